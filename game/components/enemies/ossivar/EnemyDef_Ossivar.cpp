// CEnemyDef_Ossivar: tuning, stages, the attack table, the forced attacks, distances and bounds.
#include "game/components/enemies/ossivar/EnemyDef_Ossivar.h"

#include <algorithm>
#include <utility>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/kinds/AttackDef_Call.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;
using base::math::CVector3D;

// Describes the boss as data and then bends the choice of attacks while he fights. BuildPresets
// makes three stages by life ratio, and BuildAttackTable gives each attack one preset for each
// stage, so the two share their indices. Only the melee attacks are enabled there; CollectAttacks
// puts the call and the dances in by force when life falls low enough. It passes the flag name and
// the dance mode through the blackboard to the states, and the flags tell it which forced attacks
// are done.
DEFINE_TYPE(CEnemyDef_Ossivar) {}

namespace {

// Must cover the highest stage index in use: the dance sets up preset 2, which would not exist
// with a smaller count.
constexpr int32_t kStageCount = 3;

// The enabled presets of the two melee attacks.
void SetMeleePreset(CAttackPreset_Default& preset) {
    preset.m_fMinDistance = 0.0f;
    preset.m_fMaxDistance = 600.0f;
    preset.m_iMaxPosition = 1;
    preset.m_fMinNextAttackTime = 1.0f;
    preset.m_fMaxNextAttackTime = 1.5f;
    preset.m_fAbuseTime = 1.25f;
    preset.m_fShortDistanceProb = 0.5f;
    preset.m_fMediumDistanceProb = 0.5f;
    preset.m_fLongDistanceProb = 0.5f;
    preset.m_fAbuseShortDistanceProb = 0.5f;
    preset.m_fAbuseMediumDistanceProb = 0.5f;
    preset.m_fAbuseLongDistanceProb = 0.5f;
}

// The preset of a forced call or dance of its own stage: weighed fully at every distance.
void SetForcedPreset(CAttackPreset_Default& preset) {
    // The preset is not enabled here and stays as AddOssivarAttack left it; CollectAttacks makes
    // the attack a candidate by itself.
    preset.m_fAbuseTime = -1.0f;
    preset.m_fShortDistanceProb = 1.0f;
    preset.m_fMediumDistanceProb = 1.0f;
    preset.m_fLongDistanceProb = 1.0f;
}

// The bool of the section (false when missing).
bool FlagOf(CBlackboard::CSection& section, const char* pKey) {
    bool bValue = false;
    section.GetBool(CRntString(pKey), bValue);
    return bValue;
}

// The query's candidates become the attack alone.
void ForceAttack(SAttackQuery& query, CAttackDefinition* pAttack) {
    // Whatever the base collected is thrown away, so no other attack can be drawn. The query gets
    // a plain pointer to an attack of this definition's table; callers check it for null first.
    query.m_Candidates.Clear();
    query.m_Candidates.PushBack(pAttack);
}

}  // namespace

void CEnemyDef_Ossivar::ApplyDefaults() {
    // The base goes first, so that the boss's values below are the ones that remain.
    CEnemyDefinition::ApplyDefaults();
    m_fDropEnergyVelocityFactor = 1.1f;
    m_bDropEnergyByEvent = true;
    m_bDropEnergyInFront = true;
    m_bGivePXOnDead = false;
    m_bIsBoss = true;
    m_bIgnoreCrazyConditions = true;
}

CEnemyPreset* CEnemyDef_Ossivar::AddStage(float fLifeRatio, const char* pHook) {
    CEnemyPreset* pPreset = CreateEnemyPreset(CEnemyPreset::GetStaticType());
    if (pPreset == nullptr) return nullptr;  // no memory: the stage is skipped
    // A refused preset still belongs to this method and has to be deleted here; an accepted one is
    // owned by the definition and can be filled in afterwards through the same pointer.
    if (!AddPreset(pPreset)) {
        base::mem::Delete(pPreset);
        return nullptr;
    }
    pPreset->m_fLifeRatio = fLifeRatio;
    pPreset->m_sActivateFunction = pHook;
    pPreset->m_fReactProbability = 0.5f;
    pPreset->m_fBlockProbability = 0.0f;
    pPreset->m_fDodgeProbability = 1.0f;
    pPreset->m_fAuxValue = 0.75f;
    return pPreset;
}

void CEnemyDef_Ossivar::BuildPresets() {
    // Takes a null stage quietly, so BuildPresets can go on with the other stages when AddStage
    // fails.
    const auto counter = [](CEnemyPreset* pPreset, const char* pAttack, float fWeight) {
        if (pPreset == nullptr) return;  // the data may name none
        SBlockCounterAttack entry;
        entry.m_sAttack = pAttack;
        entry.m_fWeight = fWeight;
        pPreset->m_BlockCounterAttacks.PushBack(entry);
    };
    // The order of the three AddStage calls gives the stage indices 0, 1 and 2 on which the attack
    // presets and CollectAttacks rely. The second stage's limit is a life ratio of 0.7 and the
    // third's is 0.4.
    CEnemyPreset* pStage0 = AddStage(-1.0f, "");
    counter(pStage0, "LANTERN", 0.4f);
    counter(pStage0, "SWEEP", 0.4f);
    CEnemyPreset* pStage1 = AddStage(0.7f, "OnStage2");
    counter(pStage1, "LANTERN", kCounterWeight);
    counter(pStage1, "SWEEP", kCounterWeight);
    counter(pStage1, "CALL", kCounterWeight);
    CEnemyPreset* pStage2 = AddStage(0.4f, "OnStage3");
    counter(pStage2, "LANTERN", kCounterWeight);
    counter(pStage2, "SWEEP", kCounterWeight);
    counter(pStage2, "DANCING_LIGHT", kCounterWeight);
}

CAttackDefinition* CEnemyDef_Ossivar::AddOssivarAttack(const CType* pType, const char* pName, const char* pAnimation) {
    CAttackDefinition* pAttack = attack_rows::AddAttack(*this, pType, {.m_pName = pName, .m_pAnimation = pAnimation});
    if (pAttack == nullptr) return nullptr;  // no memory: the attack is skipped
    // One preset for each stage, in stage order. On a failure the loop stops instead of skipping
    // one, so the presets that do exist keep the index of their stage.
    for (int32_t i = 0; i < kStageCount; ++i) {
        CAttackPreset* pPreset = CreateAttackPreset(CAttackPreset_Default::GetStaticType());
        if (pPreset == nullptr) break;  // no memory: the later stages have no preset
        if (!pAttack->AddPreset(pPreset)) {
            base::mem::Delete(pPreset);
            break;
        }
        // Each attack starts out disabled in every stage; BuildAttackTable enables the ones meant
        // for the ordinary choice.
        pPreset->m_bEnabled = false;
    }
    return pAttack;
}

void CEnemyDef_Ossivar::BuildAttackTable() {
    m_fShortDistance = 400.0f;
    m_fLongDistance = 700.0f;
    const CType* pPlain = CAttackDefinition::GetStaticType();
    const std::pair<const char*, const char*> kMelee[] = {{"LANTERN", "attacklantern1"}, {"SWEEP", "attacksweep"}};
    for (const auto& melee : kMelee) {
        CAttackDefinition* pAttack = AddOssivarAttack(pPlain, melee.first, melee.second);
        if (pAttack == nullptr) continue;
        pAttack->m_bRequireOnScreen = false;
        // The count is asked for because AddOssivarAttack may have stopped early. The cast below
        // holds because that method creates its presets as CAttackPreset_Default.
        for (int32_t i = 0; i < pAttack->GetPresetCount(); ++i) {
            auto* pPreset = static_cast<CAttackPreset_Default*>(pAttack->GetPreset(i));
            pPreset->m_bEnabled = true;
            SetMeleePreset(*pPreset);
        }
    }
    // Both stay disabled in every stage. CAIOssivarChaseState knows these names and hands over to
    // the call state when one of them runs, so a new name here needs the same change there.
    AddOssivarAttack(pPlain, "CALL_CUTSCENE", "intro");
    AddOssivarAttack(pPlain, "CALL_INTRO", "attackcallintro");
    const auto addCall = [this](const char* pName, const char* pRight, const char* pLeft, int32_t iStage) {
        // The single animation name is left blank because this kind has one for each side, set
        // below. The cast keeps a null result null, so the check after it still works.
        auto* pCall = static_cast<CAttackDef_Call*>(AddOssivarAttack(CAttackDef_Call::GetStaticType(), pName, ""));
        if (pCall == nullptr) return;  // allocation refused
        pCall->m_sRightAnimation = pRight;
        pCall->m_sLeftAnimation = pLeft;
        // Only the attack's own stage gets the forced weights: 1 for the call, 2 for the dance.
        // The index is checked because the presets may have run short.
        if (iStage < pCall->GetPresetCount())
            SetForcedPreset(*static_cast<CAttackPreset_Default*>(pCall->GetPreset(iStage)));
    };
    addCall("CALL", "attackcallright", "attackcallleft", 1);
    AddOssivarAttack(pPlain, "DANCING_LIGHT_INTRO", "attackdancinglightintro");
    addCall("DANCING_LIGHT", "attackdancinglightright", "attackdancinglightleft", 2);
    // The grabs stay disabled too; the call and dance states launch them by name as they end.
    AddOssivarAttack(pPlain, "GRABLEFT", "grabossivarvarenleftinit");
    AddOssivarAttack(pPlain, "GRABRIGHT", "grabossivarvarenrightinit");
}

bool CEnemyDef_Ossivar::CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) {
    const bool bFound = CEnemyDefinition::CollectAttacks(query, iPresetIndex);
    // Stage 0 has no forced attack, so the base's answer stands.
    if (iPresetIndex != 1 && iPresetIndex != 2) return bFound;
    CEntity* pOwner = query.GetOwner();
    const CLifeComponent* pLife = CLifeComponent::Of(pOwner);
    CAIComponent* pAI = CAIComponent::Of(pOwner);
    if (pLife == nullptr || pAI == nullptr) return bFound;  // the class may not give the entity this component
    const float fRatio = pLife->GetLifeRatio();
    CBlackboard& blackboard = pAI->GetBlackboard();
    if (iPresetIndex == 1) {
        CBlackboard::CSection* pCall = blackboard.GetSection(CRntString(kCallSection));
        CAttackDefinition* pAttack = FindAttack(CRntString("CALL"));
        // The call is forced only below the life limit, not at it, and only while its done flag is
        // missing or false.
        if (pCall == nullptr || pAttack == nullptr || !(fRatio < kCallLifeRatio) || FlagOf(*pCall, kCallDone))
            return bFound;
        ForceAttack(query, pAttack);
        // Writes the name of the flag, not the flag itself; the call state handles the named flag
        // when it is entered. Until the flag is set, each further query in this stage forces the
        // call again.
        blackboard.SetString(CRntString(kCallSection), CRntString(kCallFlagName), kCallDone);
        return true;
    }
    CBlackboard::CSection* pDance = blackboard.GetSection(CRntString(kDanceSection));
    CAttackDefinition* pAttack = FindAttack(CRntString("DANCING_LIGHT"));
    // No dance written yet, or the table has no dancing attack.
    if (pDance == nullptr || pAttack == nullptr) return bFound;
    const char* pFlag = nullptr;
    int32_t iMode = 0;
    // The order of the branches is the order of the dances. If one heavy hit takes life below both
    // limits, the first dance still comes first with mode 1; once its flag is set, a later query
    // reaches the second with mode 2.
    if (fRatio < kFirstDanceLifeRatio && !FlagOf(*pDance, kFirstDanceDone)) {
        pFlag = kFirstDanceDone;
        iMode = 1;
    } else if (fRatio < kSecondDanceLifeRatio && !FlagOf(*pDance, kSecondDanceDone)) {
        pFlag = kSecondDanceDone;
        iMode = 2;
    }
    if (pFlag == nullptr) return bFound;  // no flag in the blackboard
    ForceAttack(query, pAttack);
    // The dance state's Enter reads both values from this section, so they have to be written
    // before the attack starts. The mode then picks the row of mini-attacks: 1 the second row, 2
    // the third.
    blackboard.SetString(CRntString(kDanceSection), CRntString(kDanceFlagName), pFlag);
    blackboard.SetInt(CRntString(kDanceSection), CRntString(kDanceMode), iMode);
    return true;
}

float CEnemyDef_Ossivar::GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                           CEntity* pEntity) {
    // The factor is applied to the base's finished result, so it scales whatever rank, side and
    // list index have added to the distance.
    return CEnemyDefinition::GetAttackDistance(iRank, iSide, iListIndex, fBase, pEntity) * kAttackDistanceFactor;
}

void CEnemyDef_Ossivar::GetEntityBounds(CEntity* pEntity, base::math::CBox& box) {
    CEnemyDefinition::GetEntityBounds(pEntity, box);
    const CAIAttackComponent* pAttack = CAIAttackComponent::Of(pEntity);
    if (pAttack == nullptr || !pAttack->IsAttackRunning()) return;
    const CAttackDefinition* pCurrent = pAttack->GetCurrentAttackDefinition();
    // Only the call itself changes the box; "CALL_INTRO" and "CALL_CUTSCENE" keep the base's
    // bounds.
    if (pCurrent == nullptr || !(pCurrent->m_sName == "CALL")) return;
    // The point lies straight above the box's upper corner, so taking it in stretches the box
    // upward and leaves its width and depth alone. With a top at 300 and a raise of 100, the new
    // top would be 400 and the bottom would stay.
    const CVector3D vPoint(box.m_vMax.x, box.m_vMax.y + kCallBoundsRaise, box.m_vMax.z);
    box.m_vMin =
        CVector3D(std::min(box.m_vMin.x, vPoint.x), std::min(box.m_vMin.y, vPoint.y), std::min(box.m_vMin.z, vPoint.z));
    box.m_vMax =
        CVector3D(std::max(box.m_vMax.x, vPoint.x), std::max(box.m_vMax.y, vPoint.y), std::max(box.m_vMax.z, vPoint.z));
}
