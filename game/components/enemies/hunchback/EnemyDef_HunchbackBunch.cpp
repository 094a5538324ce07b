// CEnemyDef_HunchbackBunch: the minion's preset, attack table and shield.
#include "game/components/enemies/hunchback/EnemyDef_HunchbackBunch.h"

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_Charge.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"

// Builds a definition's single behaviour preset and its four attacks from small constant rows.
// BuildAttackTable creates each attack, AddCharge adds the animations for the two charges, and
// AppendPreset turns a row into the attack's one preset. The preset and the table are tied by
// name, since the block counter refers to an attack that the table creates. When an allocation
// fails, building ends early and keeps what was already added.
DEFINE_TYPE(CEnemyDef_HunchbackBunch) {}

namespace {

constexpr float kMinNextAttackTime = 2.0f;
constexpr float kMaxNextAttackTime = 2.5f;
constexpr int32_t kMaxPosition = 1;

// One attack's preset values; distances of -1 are open.
struct SPresetRow {
    // When false, AppendPreset reads none of the other fields.
    bool m_bEnabled;
    float m_fMinDistance;
    float m_fMaxDistance;
    float m_fAbuseTime;
    // Short, medium and long distance.
    float m_afProbability[3];
    // One value for all three distances, unlike the normal probabilities above.
    float m_fAbuse;
    // Sets both the allow and the only flag, so an attack is either free to be chosen or reserved
    // for orders.
    bool m_bOnOrderOnly;
};

// The attack's one default preset; false when memory ran out.
bool AppendPreset(CAttackDefinition& attack, const SPresetRow& row) {
    auto* pPreset = static_cast<CAttackPreset_Default*>(
        CEnemyDefinition::CreateAttackPreset(CAttackPreset_Default::GetStaticType()));
    if (pPreset == nullptr) return false;  // no memory
    // The position limit and the next-attack times are the same for all four attacks, so they are
    // written even for a disabled row.
    pPreset->m_iMaxPosition = kMaxPosition;
    pPreset->m_fMinNextAttackTime = kMinNextAttackTime;
    pPreset->m_fMaxNextAttackTime = kMaxNextAttackTime;
    if (row.m_bEnabled) {
        pPreset->m_fMinDistance = row.m_fMinDistance;
        pPreset->m_fMaxDistance = row.m_fMaxDistance;
        pPreset->m_fAbuseTime = row.m_fAbuseTime;
        pPreset->m_fShortDistanceProb = row.m_afProbability[0];
        pPreset->m_fMediumDistanceProb = row.m_afProbability[1];
        pPreset->m_fLongDistanceProb = row.m_afProbability[2];
        pPreset->m_fAbuseShortDistanceProb = row.m_fAbuse;
        pPreset->m_fAbuseMediumDistanceProb = row.m_fAbuse;
        pPreset->m_fAbuseLongDistanceProb = row.m_fAbuse;
        pPreset->m_bAllowOnOrder = row.m_bOnOrderOnly;
        pPreset->m_bOnlyOnOrder = row.m_bOnOrderOnly;
    } else {
        // The flag is written only to switch a preset off; an enabled row keeps the value the
        // preset was created with.
        pPreset->m_bEnabled = false;
    }
    // Until AddPreset accepts it, the preset belongs to this function, which must therefore delete
    // it on refusal.
    if (!attack.AddPreset(pPreset)) {
        base::mem::Delete(pPreset);
        return false;
    }
    return true;
}

CAttackDef_Charge* AddCharge(CEnemyDefinition& definition, const char* pName, const char* pPrefix) {
    const base::global::CRntString sPrefix(pPrefix);
    // Kept in a named local because the row below only borrows its characters through CStr(), so
    // the string has to outlive the AddAttack call. The prefix "intro" gives
    // "introattackchargeinit".
    const base::global::CRntString sInit = sPrefix + "attackchargeinit";
    auto* pCharge = static_cast<CAttackDef_Charge*>(attack_rows::AddAttack(
        definition, CAttackDef_Charge::GetStaticType(), {.m_pName = pName, .m_pAnimation = sInit.CStr()}));
    if (pCharge == nullptr) return nullptr;  // allocation refused
    pCharge->m_sLoopAnimation = sPrefix + "attackchargeloop";
    pCharge->m_sEndAnimation = sPrefix + "attackchargeend";
    // Takes no prefix: both charges share one animation for being blocked.
    pCharge->m_sBlockedAnimation = "blockattackchargeinit";
    return pCharge;
}

const SPresetRow kHalberd = {true, 0.0f, 50.0f, 3.75f, {0.9f, 0.6f, 0.15f}, 0.0f, false};
// The odds run opposite to the halberd's: 0.1 at short distance and 0.85 at long, against 0.9 and
// 0.15, so the charge is favoured from afar and the chop up close.
const SPresetRow kCharge = {true, 0.0f, 500.0f, 1.75f, {0.1f, 0.4f, 0.85f}, 1.0f, false};
// The -1 values and zeros are fillers: with the row disabled they never reach the preset.
const SPresetRow kIntroCharge = {false, -1.0f, -1.0f, -1.0f, {0.0f, 0.0f, 0.0f}, 0.0f, false};
const SPresetRow kBump = {true, 0.0f, 50.0f, 3.75f, {1.0f, 1.0f, 1.0f}, 1.0f, true};

// Six times the 500 that the ordinary charge's preset has as its maximum distance.
constexpr float kIntroChargeDistance = 3000.0f;

}  // namespace

void CEnemyDef_HunchbackBunch::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    // Follows the base call, which would otherwise put the registered default back.
    m_sChaseStateClass = "CAIHunchbackBunchChaseState";
}

void CEnemyDef_HunchbackBunch::ResetEntity(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    // A class may come without a model.
    if (CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pEntity))
        pUpdater->SetMeshVisible(base::global::CStrId(kShieldMeshGroup), true);
}

void CEnemyDef_HunchbackBunch::BuildPresets() {
    CEnemyPreset* pPreset = CreateEnemyPreset(CEnemyPreset::GetStaticType());
    if (pPreset == nullptr) return;  // no memory
    pPreset->m_fReactProbability = 0.85f;
    pPreset->m_fBlockProbability = 0.0f;
    pPreset->m_fDodgeProbability = 1.0f;
    pPreset->m_fMinReactionTime = 20.0f;
    pPreset->m_fMaxReactionTime = 25.0f;
    pPreset->m_fMinBlockTime = 20.0f;
    pPreset->m_fMaxBlockTime = 25.0f;
    pPreset->m_fMinTimeBetweenDodges = 1.0f;
    pPreset->m_fAuxValue = 0.6f;
    SBlockCounterAttack counter;
    // Must match the name given to the attack in BuildAttackTable.
    counter.m_sAttack = "CHARGE";
    counter.m_fWeight = 1.0f;
    // The preset is handed over before the counter is added. On refusal it is deleted here and
    // must not be touched again, hence the return.
    if (!AddPreset(pPreset)) {
        base::mem::Delete(pPreset);
        return;
    }
    pPreset->m_BlockCounterAttacks.PushBack(counter);  // without memory the preset counters nothing
}

void CEnemyDef_HunchbackBunch::BuildAttackTable() {
    // These bounds go with the short, medium and long probabilities of the rows: 400 and 700.
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    // Each step stops the table where memory ran out.
    const CType* pPlain = CAttackDefinition::GetStaticType();
    CAttackDefinition* pHalberd = attack_rows::AddAttack(
        *this, pPlain, {.m_pName = "HALBERD", .m_pAnimation = "attackhalberda", .m_bRequireOnScreen = false});
    // A failure here leaves the attack itself in the table, without a preset, and the later
    // attacks are not created.
    if (pHalberd == nullptr || !AppendPreset(*pHalberd, kHalberd)) return;
    CAttackDef_Charge* pCharge = AddCharge(*this, "CHARGE", "");
    if (pCharge == nullptr || !AppendPreset(*pCharge, kCharge)) return;
    CAttackDef_Charge* pIntro = AddCharge(*this, "INTRO_CHARGE", "intro");
    if (pIntro == nullptr) return;  // allocation refused
    // Only the intro charge overrides this; "CHARGE" keeps the distance its class starts with.
    pIntro->m_fMaxChargeDistance = kIntroChargeDistance;
    if (!AppendPreset(*pIntro, kIntroCharge)) return;
    CAttackDefinition* pBump = attack_rows::AddAttack(
        *this, pPlain, {.m_pName = "BUMP", .m_pAnimation = "attackbump", .m_bRequireOnScreen = false});
    // Nothing follows this step, so its result needs no check.
    if (pBump != nullptr) AppendPreset(*pBump, kBump);
}
