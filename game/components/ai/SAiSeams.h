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

// The reaction values of a behaviour preset, with the defaults of a preset as constructed.
struct SAIReactionPreset {
    float m_fReactProbability = 0.0f;
    float m_fDodgeProbability = 0.0f;
    bool m_bDodgePathCheck = true;
    float m_fBlockProbability = 0.0f;
    float m_fAnimBlockDurationMin = 1.0f;
    float m_fAnimBlockDurationMax = 1.5f;
    float m_fHitBlockDurationMin = 2.0f;
    float m_fHitBlockDurationMax = 3.5f;
    float m_fCounterProbability = 0.7f;
    float m_fHitUpDodgeProbability = 1.0f;
    float m_fDodgeInterval = 5.0f;
    float m_fBlockCooldown = 5.0f;
};

struct SAiSeams {
    // Hand-back of a level entity: resets its AI and its model updater,
    // (the player: its loop action becomes the default loop for 5 s), then
    // CAnimationComponent::StartHandBackAction with the action and the time. Empty: nothing.
    void (*StartHandBackAction)(CEntity* pEntity, const base::global::CRntString& sAction, float fTime) = nullptr;
    // AI component ("AI", CAIComponent): the entity owning its current combat zone. Empty: null.
    CEntity* (*GetAICombatZone)(CComponent* pAI) = nullptr;
    // AI component: the box it wants the combat camera to frame (minimum and maximum corners);
    // false for none. Empty: false (the camera's box does not grow).
    bool (*GetAIFramingBox)(CComponent* pAI, base::math::CVector3D& vMin, base::math::CVector3D& vMax) = nullptr;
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
    // AI component: switches to its next behaviour preset (index + 1, with its activation
    // test); true when it switched, with the new preset's final flag. Empty: false.
    bool (*SwitchToNextAIPreset)(CComponent* pAI, bool& bFinal) = nullptr;
    // AI component: its current behaviour preset index. Empty: 0.
    int32_t (*GetAIPresetIndex)(CComponent* pAI) = nullptr;
    // AI component: SetBehaviorPreset (index, with or without the activation test). Empty: false.
    bool (*SetAIBehaviorPreset)(CComponent* pAI, int32_t iIndex, bool bCheck) = nullptr;
    // AI component: the block delay of its current behaviour preset. Empty: 0.
    float (*GetAIBlockDelay)(CComponent* pAI) = nullptr;
    // AI component: its current state is told of a taken hit (attacker, damage). Empty: nothing.
    void (*NotifyAIStateOfHit)(CComponent* pAI, CEntity* pAttacker, float fDamage) = nullptr;
    // Non-dead AI component: a groundbreaker hit on the dead entity; true when it destroyed
    // the remains. Empty: false.
    bool (*DestroyRemains)(CComponent* pAI, CEntity* pAttacker) = nullptr;
    // Target component ("TARGETCOMP", CTargetComponent): the entity it targets. Empty: null.
    CEntity* (*GetTargetEntity)(CComponent* pTarget) = nullptr;
    // Target component: its "TargetOnlyPlayer" flag. Empty: false.
    bool (*IsTargetOnlyPlayer)(CComponent* pTarget) = nullptr;
    // Target component: told of a taken hit. Empty: nothing.
    void (*NotifyTargetOfHit)(CComponent* pTarget, CEntity* pAttacker) = nullptr;
    // AI component: the reaction values of its current behaviour preset (CEnemyPreset); false
    // without a preset. Empty: false.
    bool (*GetAIReactionPreset)(CComponent* pAI, SAIReactionPreset& preset) = nullptr;
    // AI component: the entry of its preset's block counter attacks (attack animation, weight);
    // false past the last. Empty: false.
    bool (*GetAIBlockCounterAttack)(CComponent* pAI, int32_t iIndex, base::global::CRntString& sAnimation,
                                    float& fWeight) = nullptr;
    // AI component: its target entity. Empty: null.
    CEntity* (*GetAITarget)(CComponent* pAI) = nullptr;
    // AI component: its hold flag. Empty: false.
    bool (*IsAIHolding)(CComponent* pAI) = nullptr;
    // AI component: it has a current attack that is still running. Empty: false.
    bool (*IsAIAttackRunning)(CComponent* pAI) = nullptr;
    // AI component's definition: FindAttackByAnimation. Empty: null.
    CAttackDefinition* (*FindAIAttackByAnimation)(CComponent* pAI,
                                                  const base::global::CRntString& sAnimation) = nullptr;
    // AI component's definition: keeps the candidates it can perform now and orders them by its
    // weighted choice (preset index, distance test on); the count kept. Empty: the count as given.
    int32_t (*ChooseAIAttacks)(CComponent* pAI, CAttackDefinition** ppAttacks, int32_t iCount) = nullptr;
    // AI component: the attack launch; true when it accepted the attack. Empty: false.
    bool (*LaunchAIAttack)(CComponent* pAI, CAttackDefinition* pAttack) = nullptr;
    // IsEntityBlockedInDirection (entity, direction, distance, navigation component). Empty: false.
    bool (*IsEntityBlockedInDirection)(CEntity* pEntity, const base::math::CVector3D& vDirection, float fDistance,
                                       CComponent* pNavigation) = nullptr;
    // The high vampire's swept path test from the entity's position to the point. Empty: true (clear).
    bool (*IsSweptPathClear)(CEntity* pEntity, const base::math::CVector3D& vTo, float fRadius) = nullptr;
};

// Every entry starts empty.
extern SAiSeams g_AiSeams;
