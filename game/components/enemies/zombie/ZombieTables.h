// zombie_tables: what the zombies share with other ground enemies: the attack
// distance of a rank, the distance band of the chase, the zombie state set and
// the makers of attacks and presets.
//
// The rules take the component or the state they work for, so that AI
// components and chase states of other families use them as their own:
//   bool CMyAI::ComputeAttackDistances(int32_t iRank, int32_t, int32_t) {
//       return zombie_tables::ComputeAttackDistances(*this, iRank);
//   }
//   bool CMyChase::UpdateDistanceBand(CAttackDefinition* pOrder, int32_t iRank, int32_t, int32_t, int32_t iPreset) {
//       return zombie_tables::ComputeDistanceBand(*this, pOrder, iRank, iPreset, m_fBandNear, m_fBandFar);
//   }
#pragma once

#include <cstdint>

class CAIComponent;
class CAIState;
class CAttackDefinition;
class CAttackPreset_Default;
class CEnemyDefinition;
class CEntity;
class CStateMachine;
class CType;

namespace zombie_tables {

// The AI component's attack distances for the rank: 0 near, and own radius x 2 x rank plus the
// target's radius (0 without a target) far. The definition is not asked. Always true.
bool ComputeAttackDistances(CAIComponent& ai, int32_t iRank);

// The chase band of a state: r = own radius + the target's (0 without one); near and far are r
// plus the AI component's two attack distances, or, when the order's preset for the behaviour
// preset is a default preset, r plus its distances (0 near for no minimum, the current distance
// along x far for no maximum). False, with fNear and fFar untouched, for a rank below 1 or an AI
// component without a definition.
bool ComputeDistanceBand(const CAIState& state, CAttackDefinition* pOrder, int32_t iRank, int32_t iBehaviourPreset,
                         float& fNear, float& fFar);

// The zombie state set: INITIAL (handing over to IDLE), the chase state of the class, BUMPED,
// IDLE, DEAD, IGNORED, PLAYERDEAD and CRAZY, linked as the standard set, without a combat-zone
// return and go-to orders: the chase goes IDLE outside its zone. False without a machine.
bool CreateStates(CStateMachine* pMachine, CEntity* pOwner, const CType* pChaseClass);

// An attack of kind 0 and range class 0 appended to the table; null when memory ran out.
CAttackDefinition* AddAttack(CEnemyDefinition& definition, const char* pName, const char* pAnimation,
                             bool bRequireOnScreen);
// A preset of the class (a CAttackPreset_Default or a subclass) appended to the attack, enabled
// or not; null when memory ran out (the attack then serves the earlier behaviour presets only).
CAttackPreset_Default* AddPreset(CAttackDefinition& attack, const CType* pClass, bool bEnabled = true);

}  // namespace zombie_tables
