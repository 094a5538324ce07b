// CEnemyDef_Necromancer: the necromancer boss's definition. Three fight phases
// (behaviour presets), six attacks with one preset per phase, and the twelve
// states of its machine. Its candidate collection schedules the summoning
// attacks by life thresholds; its distances keep the boss behind the creatures
// it has summoned; its bounds grow while the seal ring, the will-o'-the-wisps
// or the scythe throw are out. Shared by every necromancer; the fight's state
// lives in the AI component's blackboard.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/components/ai/definitions/EnemyDef_Boss.h"

class CEnemyDef_Necromancer : public CEnemyDef_Boss {
    DECLARE_TYPE(CEnemyDef_Necromancer, CEnemyDef_Boss)

public:
    // The blackboard sections and keys of the summoning schedule.
    static constexpr const char* kInvokeSection = "INVOKE";
    static constexpr const char* kWispSection = "WILLOTHEWISP";
    static constexpr const char* kAttackNameKey = "attack_name";
    static constexpr int32_t kSpawnPoints = 4;
    // The crowd distance never goes beyond this; the attack distance is this factor times the larger one.
    static constexpr float kMaxCrowdDistance = 1000.0f;
    static constexpr float kAttackDistanceFactor = 1.3f;

    // The registered defaults, then the boss flags.
    void ApplyDefaults() override;
    // The base collection, then the summoning schedule of the phase; true with a candidate.
    bool CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) override;
    // The twelve states and their links; false (nothing built) without a machine.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // The larger of the base distance and the crowd distance, times 1.3.
    float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity) override;
    // The base band, moved up until its near end reaches the crowd distance.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // The base bounds, grown by the seal ring, a live will-o'-the-wisp and the scythe throw.
    void GetEntityBounds(CEntity* pEntity, base::math::CBox& box) override;
    // The three phases.
    void BuildPresets() override;
    // The distance classes and the six attacks.
    void BuildAttackTable() override;

    // How far beyond the target the invoked creatures on the boss's side reach (0 for fewer
    // than two), at most 1000.
    float GetInvokedCrowdDistance(CEntity* pEntity);
    // Makes INVOKE the only candidate when the life ratio is at most the limit, the key's
    // invocation is not done and INVOKE may be performed; the key and the spawn points go to
    // the "INVOKE" section.
    bool TryInvoke(SAttackQuery& query, int32_t iPresetIndex, const char* pKey, float fLimit,
                   const char* const (&apSpawnPoints)[kSpawnPoints]);
    // As TryInvoke for the will-o'-the-wisps ("WILLOTHEWISP", key "attack_2_0", no spawn points).
    bool TryWillOTheWisp(SAttackQuery& query, int32_t iPresetIndex, float fLimit);

private:
    // The scheduled attack of the section made the only candidate (Steps of TryInvoke).
    bool TryScheduled(SAttackQuery& query, int32_t iPresetIndex, const char* pSection, const char* pAttack,
                      const char* pKey, float fLimit, const char* const* apSpawnPoints);
};
