// CEnemyDef_Ossivar: the lantern boss. Three behaviour stages; an attack table
// of two melee attacks, the call for creatures (CALL), the dance of lights
// (DANCING_LIGHT), their intros and the two grabs they end in. The decision
// forces CALL once below 0.55 of life in stage 1 and DANCING_LIGHT twice in
// stage 2 (below 0.3, mode 1, and below 0.2, mode 2); the once-flags live in
// the entity's AI blackboard. Its own state set adds the call, dance and grab
// states to the generic ones.
//
// Shared by every Ossivar entity; owns its attacks and presets.
#pragma once

#include <cstdint>

#include "game/components/ai/definitions/EnemyDefinition.h"

class CAttackDefinition;
class CEnemyPreset;

class CEnemyDef_Ossivar : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Ossivar, CEnemyDefinition)

public:
    // The counter-attack weight of stages 1 and 2 (a constant of its own, not one third).
    static constexpr float kCounterWeight = 0.33f;
    // Life ratios below which the call and the dance are forced.
    static constexpr float kCallLifeRatio = 0.55f;
    static constexpr float kFirstDanceLifeRatio = 0.3f;
    static constexpr float kSecondDanceLifeRatio = 0.2f;
    // The factor on the base attack distance.
    static constexpr float kAttackDistanceFactor = 1.3f;
    // How far the box reaches above the entity while CALL runs.
    static constexpr float kCallBoundsRaise = 500.0f;

    // The AI blackboard's sections and keys of the forced attacks.
    static constexpr const char* kCallSection = "Call";
    static constexpr const char* kCallFlagName = "call_attack";
    static constexpr const char* kCallDone = "attack_50";
    static constexpr const char* kDanceSection = "DancingLight";
    static constexpr const char* kDanceFlagName = "dancinglight_attack";
    static constexpr const char* kDanceMode = "dancinglight_mode";
    static constexpr const char* kFirstDanceDone = "attack_u";
    static constexpr const char* kSecondDanceDone = "attack_infinite";

    CEnemyDef_Ossivar() = default;
    ~CEnemyDef_Ossivar() override = default;

    // The registered defaults, then the boss's drop, experience, boss and crazy switches.
    void ApplyDefaults() override;
    // The base collection, then the forced CALL (stage 1) or DANCING_LIGHT (stage 2).
    bool CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) override;
    // INITIAL, CHASE, BUMPED, DEAD, IGNORED, PLAYERDEAD, CALL, DANCING_LIGHT, GRAB and CRAZY with
    // their links; false (nothing built) without a machine.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // The base distance times 1.3.
    float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity) override;
    // The base box, 500 higher while the entity's CALL attack runs.
    void GetEntityBounds(CEntity* pEntity, base::math::CBox& box) override;
    // The three stages.
    void BuildPresets() override;
    // The distance classes and the nine attacks.
    void BuildAttackTable() override;

private:
    // A stage with its life ratio, hook and counter-attacks (null when it cannot be made).
    CEnemyPreset* AddStage(float fLifeRatio, const char* pHook);
    // An attack of the type appended to the table with its three presets (null when it cannot be made).
    CAttackDefinition* AddOssivarAttack(const CType* pType, const char* pName, const char* pAnimation);
};
