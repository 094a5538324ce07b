// CEnemyDef_Morvane: the vampire lord's defaults, stages, table, attack choice and bounds.
#include "game/components/enemies/morvane/EnemyDef_Morvane.h"

#include <algorithm>

#include "base/global/RntString.h"
#include "base/math/Box.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/kinds/AttackDef_Charge.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/morvane/MorvaneAIComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/services/WorldServices.h"

using attack_rows::SPreset;
using base::global::CRntString;
using base::math::CBox;
using base::math::CVector3D;

// Builds a boss's behaviour stages and attack table from constant data, then answers the AI's
// questions about them during the fight. BuildPresets makes one enemy preset per stage and
// BuildAttackTable gives each attack one attack preset per stage; the two share the stage order 0
// to 4, so they have to be changed together. CollectAttacks narrows the candidates the base has
// gathered, and GetEntityBounds widens the base's box for the current attack and for a clone. A
// failed allocation ends either build early and keeps what was made before it.
DEFINE_TYPE(CEnemyDef_Morvane) {}

namespace {

// The one weight of the first stage's three counter attacks.
constexpr float kThirdWeight = 0.33f;

// Next-attack waits: the slow pair of the early stages and the quick pair of the late ones.
constexpr float kSlow[2] = {1.5f, 2.0f};
constexpr float kQuick[2] = {1.0f, 1.5f};

// One row becomes one attack with five presets. Only the probability and the choice of waits vary
// by stage; distance, target flags and wall check are the same in all five.
struct SRow {
    const char* m_pName;
    const char* m_pAnimation;
    float m_fMaxDistance;
    // Per stage; below 0: the stage does not use the attack.
    float m_afProbability[CEnemyDef_Morvane::kPresetCount];
    // Per stage: true for the quick waits.
    bool m_abQuick[CEnemyDef_Morvane::kPresetCount];
    int32_t m_iTargetStateFlags;
    float m_fWallCheckDistance;
};

// PresetOf tests for any value below 0, so a probability of exactly 0 would still give an enabled
// preset.
constexpr float kOff = -1.0f;
// Compared for equality in BuildAttackTable, so rows must use this constant itself; the preset
// then keeps the wall check distance it was created with.
constexpr float kNoWallCheck = -1.0f;

// The order matters: BuildAttackTable picks the charge class by row index, so a row inserted above
// CHARGE means moving kFirstCharge and kLastCharge too.
const SRow kRows[] = {
    {"WHIP", "attack1", 600.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {false, false, false, true, true}, 1, kNoWallCheck},
    {"JUMP_WHIP",
     "jumpattack1",
     1000.0f,
     {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
     {false, false, false, true, true},
     2,
     kNoWallCheck},
    {CEnemyDef_Morvane::kJumpDescent,
     "jumpattackdescent",
     1000.0f,
     {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
     {true, false, false, true, true},
     0,
     kNoWallCheck},
    {"BLOOD",
     "attackexplosiveinit",
     1400.0f,
     {0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
     {false, false, false, true, true},
     0,
     700.0f},
    {"JUMP_BLOOD",
     "jumpexplosive",
     800.0f,
     {0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
     {false, false, false, true, true},
     0,
     700.0f},
    {"CHARGE",
     "attackchargeinit",
     1000.0f,
     {kOff, 1.0f, 1.0f, 0.5f, 0.5f},
     {false, false, false, true, true},
     1,
     kNoWallCheck},
    {"JUMP_CHARGE",
     "jumpattackcharge",
     1000.0f,
     {kOff, 1.0f, 1.0f, 0.5f, 0.5f},
     {false, false, false, true, true},
     2,
     kNoWallCheck},
    {"RAISE", "attackraise", 700.0f, {kOff, kOff, kOff, 1.0f, 1.0f}, {true, true, true, true, true}, 1, kNoWallCheck},
    {"GRABILVARO",
     "grabmorvaneinit",
     600.0f,
     {kOff, kOff, kOff, 1.0f, 1.0f},
     {true, true, true, true, true},
     1,
     kNoWallCheck},
};

// Index of the first charge row; the rows from it on are charges.
constexpr int32_t kFirstCharge = 5;
// Inclusive: rows 5 and 6 are charges, while 7 and 8 (RAISE and GRABILVARO) are plain attacks
// again.
constexpr int32_t kLastCharge = 6;

// A stage without the attack still gets a preset, only a disabled one, so that preset index and
// stage number stay equal. CHARGE is disabled in stage 0; in stage 3 it has probability 0.5 at all
// three distances and waits 1.0 to 1.5 s.
SPreset PresetOf(const SRow& row, int32_t iStage) {
    const float fProbability = row.m_afProbability[iStage];
    if (fProbability < 0.0f) return {.m_bEnabled = false};
    const float* pWait = row.m_abQuick[iStage] ? kQuick : kSlow;
    return {.m_fMinDistance = -1.0f,
            .m_fMaxDistance = row.m_fMaxDistance,
            .m_iMaxPosition = 1,
            .m_iTargetStateFlags = row.m_iTargetStateFlags,
            .m_fMinNextAttackTime = pWait[0],
            .m_fMaxNextAttackTime = pWait[1],
            .m_fAbuseTime = 1.25f,
            .m_afProbability = {fProbability, fProbability, fProbability},
            .m_afAbuse = {fProbability, fProbability, fProbability}};
}

// Only ever grows the box, and a point already inside changes nothing. The box must hold real
// corners beforehand, since they take part in the minimum and maximum.
void Merge(CBox& box, const CVector3D& vPoint) {
    box.m_vMin =
        CVector3D(std::min(box.m_vMin.x, vPoint.x), std::min(box.m_vMin.y, vPoint.y), std::min(box.m_vMin.z, vPoint.z));
    box.m_vMax =
        CVector3D(std::max(box.m_vMax.x, vPoint.x), std::max(box.m_vMax.y, vPoint.y), std::max(box.m_vMax.z, vPoint.z));
}

}  // namespace

void CEnemyDef_Morvane::ApplyMorvaneDefaults(CEnemyDefinition& definition) {
    definition.m_bIsBoss = true;
    definition.m_bIgnoreCrazyConditions = true;
    definition.m_bGivePXOnDead = false;
    definition.m_fTimeToChangeDirection = 0.0f;
}

void CEnemyDef_Morvane::ApplyDefaults() {
    CEnemyDef_Boss::ApplyDefaults();
    // Comes after the base call so that these four values have the last word.
    ApplyMorvaneDefaults(*this);
}

bool CEnemyDef_Morvane::CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) {
    CEnemyDef_Boss::CollectAttacks(query, iPresetIndex);
    // Stays 0 when there are no player statistics, which leaves the base's candidates untouched.
    float fMean = 0.0f;
    if (const CPlayerStats* pStats = CPlayerStats::GetInstancePtr())
        fMean = CPlayerStats::GetAverage(pStats->GetMagicDodgeSamples(), kMagicDodgeSamples);
    // Samples of 1, 1 and 0.5 average 0.83 and pass the limit; 1, 1 and 0 average 0.67 and do not.
    if (fMean > kMagicDodgeLimit) {
        CAttackDefinition* pDescent = FindAttack(CRntString(kJumpDescent));
        // The descent must already be a candidate, so the base's own conditions for it still hold;
        // otherwise the whole list stays.
        if (pDescent != nullptr && query.m_Candidates.Contains(pDescent)) {
            query.m_Candidates.Clear();
            query.m_Candidates.PushBack(pDescent);
            return true;
        }
    }
    // The base's return value is not used; what counts is whether the list holds anything.
    return !query.m_Candidates.IsEmpty();
}

float CEnemyDef_Morvane::GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                           CEntity* pEntity) {
    return ScaleAttackDistance(CEnemyDef_Boss::GetAttackDistance(iRank, iSide, iListIndex, fBase, pEntity));
}

void CEnemyDef_Morvane::GetEntityBounds(CEntity* pEntity, CBox& box) {
    // Fills the box first, as the merges below extend what is already there.
    CEnemyDef_Boss::GetEntityBounds(pEntity, box);
    if (pEntity == nullptr) return;  // no entity given: an empty box
    const CVector3D& vAt = pEntity->GetPosition();
    if (const CAIAttackComponent* pAttack = CAIAttackComponent::Of(pEntity)) {
        if (const CAttackDefinition* pCurrent = pAttack->GetCurrentAttackDefinition()) {
            CEntity* pPlayer = world::GetPlayer();
            // Only the ground charge stretches the box; JUMP_CHARGE leaves it as it is.
            if (pCurrent->m_sName == CRntString("CHARGE")) {
                if (pPlayer != nullptr && pEntity->GetCurrentTarget() == pPlayer) {
                    const CVector3D& vPlayer = pPlayer->GetPosition();
                    // The point lies past the player as seen from the boss: from x 0 with the
                    // player at 300 it is 1300, from x 500 it is -700.
                    const float fX = vAt.x < vPlayer.x ? vPlayer.x + kChargeReach : vPlayer.x - kChargeReach;
                    Merge(box, CVector3D(fX, vPlayer.y, vPlayer.z));
                }
            } else if (pCurrent->m_sName == CRntString("RAISE")) {
                Merge(box, CVector3D(vAt.x, vAt.y + kRaiseHeight, vAt.z));
            }
        }
    }
    // The clone is looked at whatever the current attack is, even with none.
    CMorvaneAIComponent* pAI = CMorvaneAIComponent::Of(pEntity);
    if (pAI == nullptr) return;  // the class may not give the entity this component
    const CEntity* pClone = pAI->FindHunterClone();
    if (pClone == nullptr) return;  // no clone out
    const CAIComponent* pCloneAI = CAIComponent::Of(pClone);
    // A clone whose AI is missing or switched off does not widen the box.
    if (pCloneAI == nullptr || !pCloneAI->IsEnabled()) return;
    const CVector3D& vClone = pClone->GetPosition();
    // Two points give the clone room on both sides in x: at 2000 it adds 1900 to 2100.
    Merge(box, CVector3D(vClone.x - kCloneMargin, vClone.y, vClone.z));
    Merge(box, CVector3D(vClone.x + kCloneMargin, vClone.y, vClone.z));
}

void CEnemyDef_Morvane::BuildPresets() {
    struct SStage {
        float m_fLifeRatio;
        const char* m_pActivate;
        const char* m_pIdle;
        bool m_bNoReactionOnSwitch;
        int32_t m_iCounters;
        float m_fWeight;
    };
    // Each stage takes the first m_iCounters names, so the order has to follow the table: CHARGE
    // is fourth because stage 0 has it off, RAISE fifth because it is off before stage 3.
    static constexpr const char* kCounters[] = {"WHIP", kJumpDescent, "BLOOD", "CHARGE", "RAISE"};
    // The array index is the stage number the attack rows use. The weights share out a total of
    // about 1: three times 0.33, four times 0.25 or five times 0.2.
    const SStage aStages[kPresetCount] = {{-1.0f, nullptr, nullptr, false, 3, kThirdWeight},
                                          {0.8f, "OnStage1B", nullptr, true, 4, 0.25f},
                                          {0.6f, nullptr, "dropenergy", false, 4, 0.25f},
                                          {0.4f, "OnStage2", nullptr, true, 5, 0.2f},
                                          {0.2f, nullptr, "dropenergy", false, 5, 0.2f}};
    for (const SStage& stage : aStages) {
        CEnemyPreset* pPreset = CreateEnemyPreset(CEnemyPreset::GetStaticType());
        if (pPreset == nullptr) return;  // no memory
        pPreset->m_pDefinition = this;
        pPreset->m_fLifeRatio = stage.m_fLifeRatio;
        if (stage.m_pActivate != nullptr) pPreset->m_sActivateFunction = stage.m_pActivate;
        if (stage.m_pIdle != nullptr) pPreset->m_sIdleAction = stage.m_pIdle;
        pPreset->m_bNoReactionOnSwitch = stage.m_bNoReactionOnSwitch;
        pPreset->m_fReactProbability = 0.9f;
        pPreset->m_fBlockProbability = 0.5f;
        pPreset->m_fDodgeProbability = 0.5f;
        pPreset->m_fAuxValue = 0.5f;
        for (int32_t i = 0; i < stage.m_iCounters; ++i) {
            SBlockCounterAttack counter;
            counter.m_sAttack = kCounters[i];
            counter.m_fWeight = stage.m_fWeight;
            // Leaves only this loop: the preset is still added, with the counters it has so far.
            if (!pPreset->m_BlockCounterAttacks.PushBack(counter)) break;  // no memory
        }
        // The definition takes the preset over only on success; after a failure it still belongs
        // to this method and is deleted here.
        if (!AddPreset(pPreset)) {
            base::mem::Delete(pPreset);
            return;
        }
    }
}

void CEnemyDef_Morvane::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    int32_t iRow = 0;
    for (const SRow& row : kRows) {
        const bool bCharge = iRow >= kFirstCharge && iRow <= kLastCharge;
        // Counted before the body, because the continue for plain attacks would otherwise skip it.
        ++iRow;
        const CType* pClass = bCharge ? CAttackDef_Charge::GetStaticType() : CAttackDefinition::GetStaticType();
        CAttackDefinition* pAttack =
            attack_rows::AddAttack(*this, pClass, {.m_pName = row.m_pName, .m_pAnimation = row.m_pAnimation});
        if (pAttack == nullptr) return;  // no memory
        // Presets are added in stage order, disabled ones included, so GetPreset(iStage) returns
        // the one just added.
        for (int32_t iStage = 0; iStage < kPresetCount; ++iStage) {
            if (!attack_rows::AddPreset(*pAttack, PresetOf(row, iStage))) return;  // no memory
            if (row.m_fWallCheckDistance != kNoWallCheck)
                static_cast<CAttackPreset_Default*>(pAttack->GetPreset(iStage))->m_fWallCheckDistance =
                    row.m_fWallCheckDistance;
        }
        if (!bCharge) {
            if (pAttack->m_sName == CRntString("GRABILVARO")) {
                pAttack->m_sLaunchFunction = "Morvane.OnStartIlvaroGrab";
                pAttack->m_sEndFunction = "Morvane.OnEndIlvaroGrab";
            }
            continue;
        }
        // Valid because bCharge also chose CAttackDef_Charge as the class created above; plain
        // attacks have already left through the continue.
        auto* pCharge = static_cast<CAttackDef_Charge*>(pAttack);
        pCharge->m_sLaunchFunction = "Morvane.AttackChargeStart";
        pCharge->m_sEndFunction = "Morvane.AttackChargeEnd";
        const bool bAir = pCharge->m_sName == CRntString("JUMP_CHARGE");
        // Only the air charge has a second opening animation besides the one in its row.
        if (bAir && !pCharge->m_AlternateAnimations.PushBack(CRntString("airattackchargeinit"))) return;  // no memory
        pCharge->m_sLoopAnimation = bAir ? "airattackchargeloop" : "attackchargeloop";
        pCharge->m_sEndAnimation = bAir ? "airattackchargeend" : "attackchargeend";
    }
}
