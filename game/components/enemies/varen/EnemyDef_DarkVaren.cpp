// CEnemyDef_DarkVaren: the dark clone's presets, table and forced attacks.
#include "game/components/enemies/varen/EnemyDef_DarkVaren.h"

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/varen/DarkVarenAIComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"

using base::global::CRntString;

// Builds the dark clone's presets and attacks and narrows down which attack it may use next.
// CollectAttacks lets the base gather candidates, then tries to reduce them to one: the attack a
// preset introduces until the blackboard marks it performed and, in presets 1 and 2, the type
// CDarkVarenAIComponent has drawn after that. Where neither applies, the base's candidates stand.
// The preset index links the presets, the probability columns and the cases of CollectAttacks.
DEFINE_TYPE(CEnemyDef_DarkVaren) {}

namespace {

// A preset's probability (all six), or off.
constexpr float kOff = -1.0f;

struct SDarkAttack {
    const char* m_pName;
    const char* m_pAnimation;
    float m_afProbability[CEnemyDef_DarkVaren::kPresetCount];
    // 0: not set.
    int32_t m_iTargetStateFlags;
};

// Each probability column is one preset: the axe is off in preset 0 and has 0.5 in presets 1 and
// 2, the bottle is on only in preset 2. CollectAttacks never forces ATTACK_TO_AIR, so it can come
// only from the base's candidates.
const SDarkAttack kAttacks[] = {
    {CEnemyDef_DarkVaren::kAttackD, "attack_d_init", {0.5f, 0.5f, 1.0f}, 1},
    {CEnemyDef_DarkVaren::kAxe, "throwaxeinit", {kOff, 0.5f, 0.5f}, 0},
    {CEnemyDef_DarkVaren::kBottle, "throwbottleinit", {kOff, kOff, 0.5f}, 1},
    {"ATTACK_TO_AIR", "attackjump", {0.5f, 0.5f, 0.5f}, 2},
};

// Every enabled preset's distances, times and position.
constexpr float kMinDistance = -1.0f;
constexpr float kMaxDistance = 600.0f;
constexpr float kMinNextAttackTime = 1.5f;
constexpr float kMaxNextAttackTime = 2.0f;
constexpr float kAbuseTime = 1.25f;

// A missing section, a failed read and a stored false all mean not performed, so the attack keeps
// being forced until the flag is true.
bool Performed(CDarkVarenAIComponent& ai, const char* pAttack) {
    bool bPerformed = false;
    CBlackboard::CSection* pSection = ai.GetBlackboard().GetSection(CRntString(pAttack));
    return pSection != nullptr && pSection->GetBool(CRntString(CEnemyDef_DarkVaren::kPerformed), bPerformed) &&
           bPerformed;
}

}  // namespace

void CEnemyDef_DarkVaren::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    m_fTimeToChangeDirection = 0.0f;
    m_bDropEnergyOnSyncBlock = false;
}

float CEnemyDef_DarkVaren::GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                             CEntity* pEntity) {
    // Scales the base's finished result, so its handling of rank, side and list index is kept.
    return CEnemyDefinition::GetAttackDistance(iRank, iSide, iListIndex, fBase, pEntity) * kAttackDistanceFactor;
}

bool CEnemyDef_DarkVaren::Force(SAttackQuery& query, const char* pName) const {
    CAttackDefinition* pAttack = FindAttack(CRntString(pName));
    if (pAttack == nullptr) return false;  // the class may not give the entity this component
    // Cleared only after the attack was found, so a failed lookup leaves the candidates as they
    // were.
    query.m_Candidates.Clear();
    return query.m_Candidates.PushBack(pAttack) != nullptr;
}

bool CEnemyDef_DarkVaren::ForceCandidate(SAttackQuery& query, const char* pName) const {
    CAttackDefinition* pAttack = FindAttack(CRntString(pName));
    // Unlike Force it respects the base's selection: an attack the base did not collect is not
    // brought in, and the list stays unchanged.
    return pAttack != nullptr && query.m_Candidates.Contains(pAttack) && Force(query, pName);
}

bool CEnemyDef_DarkVaren::CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) {
    CEnemyDefinition::CollectAttacks(query, iPresetIndex);
    CDarkVarenAIComponent* pAI = CDarkVarenAIComponent::Of(query.GetOwner());
    if (pAI != nullptr) {
        using EType = CDarkVarenAIComponent::EDarkVarenAttackTypes;
        const int32_t iNext = pAI->GetNextAttackType();
        if (iPresetIndex == 0) {
            if (!Performed(*pAI, kAttackD) && Force(query, kAttackD)) {
                pAI->SetNextAttackType(EType::E_TYPE_ATTACK_D);
                return true;
            }
        } else if (iPresetIndex == 1) {
            // The axe is new in preset 1 and comes before the mix. The next type must be set with
            // it, because OnAttackFinished stores that type in the history and the quotas would
            // otherwise count a different attack.
            if (!Performed(*pAI, kAxe) && Force(query, kAxe)) {
                pAI->SetNextAttackType(EType::E_TYPE_AXE);
                return true;
            }
            // A drawn axe takes the axe; any other type, a bottle left over from preset 2
            // included, takes the sword attack.
            if (ForceCandidate(query, iNext == EType::E_TYPE_AXE ? kAxe : kAttackD)) return true;
        } else if (iPresetIndex == 2) {
            if (!Performed(*pAI, kBottle) && Force(query, kBottle)) {
                pAI->SetNextAttackType(EType::E_TYPE_BOTTLE);
                return true;
            }
            const char* pNext =
                iNext == EType::E_TYPE_BOTTLE ? kBottle : (iNext == EType::E_TYPE_AXE ? kAxe : kAttackD);
            if (ForceCandidate(query, pNext)) return true;
        }
    }
    return !query.m_Candidates.IsEmpty();
}

void CEnemyDef_DarkVaren::BuildPresets() {
    // The order of adding must match the columns of kAttacks and the indices tested in
    // CollectAttacks.
    for (int32_t i = 0; i < kPresetCount; ++i) {
        CEnemyPreset* pPreset = CreateEnemyPreset(CEnemyPreset::GetStaticType());
        if (pPreset == nullptr) return;  // no memory
        // No life ratio: only scripts switch the presets.
        pPreset->m_sActivateFunction = kPresetFunction;
        if (!AddPreset(pPreset)) {
            base::mem::Delete(pPreset);
            return;
        }
    }
}

void CEnemyDef_DarkVaren::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    for (const SDarkAttack& row : kAttacks) {
        CAttackDefinition* pAttack = attack_rows::AddAttack(*this, CAttackDefinition::GetStaticType(),
                                                            {.m_pName = row.m_pName, .m_pAnimation = row.m_pAnimation});
        if (pAttack == nullptr) return;  // no memory: the attacks made so far
        for (const float fProbability : row.m_afProbability) {
            auto* pPreset =
                static_cast<CAttackPreset_Default*>(CreateAttackPreset(CAttackPreset_Default::GetStaticType()));
            if (pPreset == nullptr) return;  // the data may name none
            // The exact comparison works because the table stores this same constant. The disabled
            // preset is still added: skipping it would shift the later ones, and the axe's 0.5 for
            // preset 1 would land on preset 0.
            if (fProbability == kOff) {
                pPreset->m_bEnabled = false;
            } else {
                pPreset->m_fMinDistance = kMinDistance;
                pPreset->m_fMaxDistance = kMaxDistance;
                pPreset->m_fMinNextAttackTime = kMinNextAttackTime;
                pPreset->m_fMaxNextAttackTime = kMaxNextAttackTime;
                pPreset->m_iMaxPosition = 1;
                pPreset->m_fAbuseTime = kAbuseTime;
                // Short, medium and long distance get the same number, so distance does not change
                // the odds: ATTACK_D has 1.0 at all three in preset 2.
                pPreset->m_fShortDistanceProb = pPreset->m_fMediumDistanceProb = pPreset->m_fLongDistanceProb =
                    fProbability;
                pPreset->m_fAbuseShortDistanceProb = pPreset->m_fAbuseMediumDistanceProb =
                    pPreset->m_fAbuseLongDistanceProb = fProbability;
                // Zero leaves the value the preset was created with.
                if (row.m_iTargetStateFlags != 0) pPreset->m_iTargetStateFlags = row.m_iTargetStateFlags;
            }
            if (!pAttack->AddPreset(pPreset)) {
                base::mem::Delete(pPreset);
                return;
            }
        }
    }
}
