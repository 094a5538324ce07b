// SAiSeams: what the game asks of the AI components, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;
class CTypedObject;
class CAttackDefinition;
class CScenarioPoly;

struct SAiSeams {
    // Hand-back of a level entity: resets its AI and its model updater,
    // (the player: its loop action becomes the default loop for 5 s), then
    // CAnimationComponent::StartHandBackAction with the action and the time. Empty: nothing.
    void (*StartHandBackAction)(CEntity* pEntity, const base::global::CRntString& sAction, float fTime) = nullptr;
    // Faction: the faction bits of the component. Empty: 0.
    uint32_t (*GetFactionBits)(CComponent* pFaction) = nullptr;
    // AI component ("AI", CAIComponent): the entity owning its current combat zone. Empty: null.
    CEntity* (*GetAICombatZone)(CComponent* pAI) = nullptr;
    // AI component: whether it counts as fighting. Empty: false.
    bool (*IsAIInCombat)(CComponent* pAI) = nullptr;
    // AI component: its enemy definition. Empty: null.
    CTypedObject* (*GetAIEnemyDefinition)(CComponent* pAI) = nullptr;
    // AI component: its current attack. Empty: null.
    CAttackDefinition* (*GetAICurrentAttack)(CComponent* pAI) = nullptr;
    // AI component: the attack becomes its current one, its launch state reset.
    void (*SetAICurrentAttack)(CComponent* pAI, CAttackDefinition* pAttack) = nullptr;
    // AI component: whether it has a current state and that state keeps its attack. Empty: false.
    bool (*AIStateKeepsAttack)(CComponent* pAI) = nullptr;
    // AI component: the attack its current state chooses for the slot. Empty: null.
    CAttackDefinition* (*ChooseAIAttack)(CComponent* pAI, int32_t iSlot) = nullptr;
    // AI component: AcceptsAttackSlot. Empty: false.
    bool (*AcceptsAttackSlot)(CComponent* pAI, int32_t iSlot) = nullptr;
    // AI component: the priority of attacking the player. Empty: 0.
    float (*GetAttackPriority)(CComponent* pAI) = nullptr;
    // AI component: its line value. Empty: -1.
    float (*GetAILineValue)(CComponent* pAI) = nullptr;
    // AI component: its attack ended (OnAttackFinished).
    void (*OnAttackFinished)(CComponent* pAI, bool bFlag) = nullptr;
    // AI component: the entity touched scenario geometry. Empty: nothing.
    void (*NotifyScenarioContact)(CComponent* pAI) = nullptr;
    // AI component: the entity touched a wall (|normal Y| below 0.4). Empty: nothing.
    void (*NotifyWallContact)(CComponent* pAI, CScenarioPoly* pWall) = nullptr;
    // AI component: the player bumped into its entity (the player's candidate position). Empty: nothing.
    void (*NotifyBumpedByPlayer)(CComponent* pAI, const base::math::CVector3D& vCandidate) = nullptr;
    // AI component: its entity and another bumped, the mover moving to the candidate. Empty: nothing.
    void (*NotifyBumpedByEntity)(CComponent* pAI, CEntity* pMover, const base::math::CVector3D& vCandidate) = nullptr;
    // AI component: whether its current state is of the state class or derives from it
    // ("CAIGoToState", "CAIIdleState", "CAIOutsideCombatZoneState"). Empty: false.
    bool (*IsAIStateOfClass)(CComponent* pAI, const char* pClassName) = nullptr;
    // AI component: seconds spent in its current state. Empty: 0.
    float (*GetAITimeInState)(CComponent* pAI) = nullptr;
    // AI navigation component ("AINAVIGATION", CAINavigationComponent): whether it follows a
    // path (and its entity is neither dead nor finishing). Empty: false.
    bool (*IsNavigationFollowingPath)(CComponent* pNavigation) = nullptr;
    // AI navigation component: its current path point; false when it has none. Empty: false.
    bool (*GetNavigationPathPoint)(CComponent* pNavigation, base::math::CVector3D& vOut) = nullptr;
    // AI component: its enemy definition supplies the life (the life then reads no maximum). Empty: false.
    bool (*DefinitionSuppliesLife)(CComponent* pAI) = nullptr;
    // AI component: its entity's death is reported to the spawn group at once. Empty: true.
    bool (*ReportsDeathAtOnce)(CComponent* pAI) = nullptr;
};

// Every entry starts empty.
extern SAiSeams g_AiSeams;
