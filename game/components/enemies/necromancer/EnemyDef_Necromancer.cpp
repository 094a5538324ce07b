// CEnemyDef_Necromancer: the defaults, the three phases, the attack table and the state set.
#include "game/components/enemies/necromancer/EnemyDef_Necromancer.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_Invoke.h"
#include "game/components/ai/attacks/kinds/AttackDef_ThrowReaper.h"
#include "game/components/ai/attacks/kinds/AttackDef_WillOTheWisp.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/enemies/necromancer/AINecromancerChaseState.h"
#include "game/components/enemies/necromancer/AINecromancerDeadFingerState.h"
#include "game/components/enemies/necromancer/AINecromancerSealRingState.h"
#include "game/core/state/StateMachine.h"

using base::global::CRntString;

// Builds the boss's definition from constant tables: the fight phases, the attacks with their
// presets for each phase, and the links between its states. The phase index ties the tables
// together, since row i of kPhases and column i of an attack's m_apPresets describe the same
// phase, so both must keep the same order. Objects are created here and handed over through
// AddPreset or AddAttack; one that is refused is deleted on the spot. CreateStates lets the base
// build its states first, then adds two of its own and wires them.
DEFINE_TYPE(CEnemyDef_Necromancer) {}

namespace {

// One attack preset's values; "off" presets are the defaults with the enabled flag down.
struct SPresetValues {
    bool m_bEnabled;
    float m_fMinDistance;
    float m_fMaxDistance;
    int32_t m_iMaxPosition;
    float m_fMinNextAttackTime;
    float m_fMaxNextAttackTime;
    float m_fAbuseTime;
    float m_fProbability;       // short, medium and long
    float m_fAbuseProbability;  // the three abuse probabilities
};

constexpr SPresetValues kSetA = {true, -1.0f, -1.0f, 1, 2.0f, 2.5f, 3.0f, 0.5f, 0.5f};
constexpr SPresetValues kSetB = {true, 0.0f, 350.0f, 1, 2.0f, 2.5f, 3.0f, 0.5f, 0.5f};
// Carries values although it is disabled: TryScheduled raises m_bIgnoreEnabled while it asks
// CanPerform, so the down flag does not by itself stop a scheduled INVOKE.
constexpr SPresetValues kSetC = {false, -1.0f, 1000.0f, -1, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f};
constexpr SPresetValues kSetD = {true, -1.0f, 1000.0f, 1, 2.0f, 2.5f, -1.0f, 0.5f, 0.5f};
constexpr SPresetValues kSetE = {true, -1.0f, -1.0f, -1, 2.0f, 2.5f, 1.25f, 0.5f, 0.5f};

struct SAttackRow {
    const char* m_pName;
    // A function rather than the type itself, so GetStaticType is called when BuildAttackTable
    // runs and not while this table is being initialised.
    const CType* (*m_pClass)();
    const char* m_pAnimation;
    int32_t m_iKind;
    // The preset of each phase; null: off.
    const SPresetValues* m_apPresets[3];
    bool m_bBelowNavPoint;
    bool m_bRequireOnScreen;
    // The two names used in the table equal kInvokeSection and kWispSection, the sections
    // TryScheduled writes to, so they must change together.
    const char* m_pBlackboardSection;
    const char* m_pLaunchFunction;
};

const CType* BaseAttack() { return CAttackDefinition::GetStaticType(); }
const CType* ThrowReaper() { return CAttackDef_ThrowReaper::GetStaticType(); }
const CType* Invoke() { return CAttackDef_Invoke::GetStaticType(); }
const CType* WillOTheWisp() { return CAttackDef_WillOTheWisp::GetStaticType(); }

// Names are looked up elsewhere in the definition: FindAttack needs "INVOKE" and "WILLOTHEWISP",
// CollectAttacks compares the last launch with "INVOKE", and GetEntityBounds compares the running
// attack with "THROW".
const SAttackRow kAttacks[] = {
    {"THROW", ThrowReaper, "attackthrow", 1, {&kSetA, &kSetA, nullptr}, true, true, "", ""},
    {"REAPER", BaseAttack, "attackreaper", 1, {&kSetB, &kSetB, nullptr}, false, false, "", ""},
    {"INVOKE", Invoke, "attackinvoke", 1, {&kSetC, &kSetC, nullptr}, false, true, "INVOKE", ""},
    {"WILLOTHEWISP",
     WillOTheWisp,
     "attackwillothewisp",
     1,
     {nullptr, &kSetD, nullptr},
     false,
     true,
     "WILLOTHEWISP",
     "Necromancer.OnStartWillOTheWisp"},
    {"DEAD_FINGER_DOWN", BaseAttack, "attackdeadfingerdown", 0, {nullptr, nullptr, &kSetE}, false, true, "", ""},
    {"DEAD_FINGER_UP", BaseAttack, "attackdeadfingerup", 0, {nullptr, nullptr, &kSetE}, false, true, "", ""},
};

// With null values only the enabled flag is touched and the other fields keep what the preset was
// created with. Otherwise one probability is spread over three distances, so kSetA gives 0.5 to
// short, medium and long alike.
void Fill(CAttackPreset_Default& preset, const SPresetValues* pValues) {
    if (pValues == nullptr) {
        preset.m_bEnabled = false;
        return;
    }
    preset.m_bEnabled = pValues->m_bEnabled;
    preset.m_fMinDistance = pValues->m_fMinDistance;
    preset.m_fMaxDistance = pValues->m_fMaxDistance;
    preset.m_iMaxPosition = pValues->m_iMaxPosition;
    preset.m_fMinNextAttackTime = pValues->m_fMinNextAttackTime;
    preset.m_fMaxNextAttackTime = pValues->m_fMaxNextAttackTime;
    preset.m_fAbuseTime = pValues->m_fAbuseTime;
    preset.m_fShortDistanceProb = preset.m_fMediumDistanceProb = preset.m_fLongDistanceProb = pValues->m_fProbability;
    preset.m_fAbuseShortDistanceProb = preset.m_fAbuseMediumDistanceProb = preset.m_fAbuseLongDistanceProb =
        pValues->m_fAbuseProbability;
}

// The state of the class in the machine, or null.
CBaseState* StateOf(CStateMachine& machine, const CType* pType) {
    // The machine's states are keyed by class name, so the type's own name is the key to search
    // for.
    auto* pElement = machine.GetStates().Find(CRntString(pType->GetName()));
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// StateOf can hand in null, and a state need not be a CAIState; the type test has to turn both
// away before the cast.
void Link(CBaseState* pFrom, const char* pLink, CBaseState* pTo) {
    if (!CTypedObject::IsA(pFrom, CAIState::GetStaticType())) return;
    // The call stands outside the assertion, so the link is made whether or not assertions are
    // evaluated.
    const bool bKnown = static_cast<CAIState*>(pFrom)->SetStateLink(pLink, pTo);
    PROJECT_ASSERT(bKnown);  // every link named here is one of its state's
}

}  // namespace

void CEnemyDef_Necromancer::ApplyDefaults() {
    // Runs first because the lines below replace some of the values it sets.
    CEnemyDef_Boss::ApplyDefaults();
    m_bCanAttackByAir = true;
    m_bDropEnergyByEvent = true;
    m_bIsBoss = true;
    m_bIgnoreCrazyConditions = true;
    m_bGivePXOnDead = false;
    // CreateStates later searches for the chase state under this same class name to give it its
    // link to the seal ring.
    m_sChaseStateClass = CAINecromancerChaseState::GetStaticType()->GetName();
}

void CEnemyDef_Necromancer::BuildPresets() {
    struct SPhase {
        float m_fLifeRatio;
        const char* m_pIdleAction;
        const char* m_pActivateFunction;
        bool m_bNoReactionOnSwitch;
        float m_fReactProbability;
    };
    static constexpr SPhase kPhases[] = {
        {-1.0f, "", "", true, 0.5f},
        {0.59f, "", "LaunchSpiritCutscene", true, 0.5f},
        {0.17f, "sealringreaperinit", "OnSealRingReaper", false, 0.0f},
    };
    for (int32_t i = 0; i < 3; ++i) {
        CEnemyPreset* pPreset = CreateEnemyPreset(CEnemyPreset::GetStaticType());
        if (pPreset == nullptr) return;  // no memory: the phases made so far
        const SPhase& phase = kPhases[i];
        pPreset->m_fLifeRatio = phase.m_fLifeRatio;
        pPreset->m_sIdleAction = phase.m_pIdleAction;
        pPreset->m_sActivateFunction = phase.m_pActivateFunction;
        pPreset->m_bNoReactionOnSwitch = phase.m_bNoReactionOnSwitch;
        pPreset->m_fReactProbability = phase.m_fReactProbability;
        // The third phase is left with the block, dodge and auxiliary values its preset was
        // created with.
        if (i < 2) {
            pPreset->m_fBlockProbability = 1.0f;
            pPreset->m_bAuxFlag = false;
            pPreset->m_fDodgeProbability = 0.0f;
        }
        // Stopping here, instead of going on to the next row, keeps the index of every added
        // preset equal to its phase.
        if (!AddPreset(pPreset)) {
            base::mem::Delete(pPreset);
            return;
        }
    }
}

void CEnemyDef_Necromancer::BuildAttackTable() {
    m_fShortDistance = 400.0f;
    m_fLongDistance = 700.0f;
    for (const SAttackRow& row : kAttacks) {
        CAttackDefinition* pAttack = CreateAttackDefinition(row.m_pClass());
        if (pAttack == nullptr) return;  // no memory: the attacks made so far
        // The attack is handed over before it is filled in; the pointer stays in use below, but
        // from here on only a refused attack is deleted by this method.
        if (!AddAttack(pAttack)) {
            base::mem::Delete(pAttack);
            return;
        }
        pAttack->m_sName = row.m_pName;
        pAttack->m_sAnimation = row.m_pAnimation;
        pAttack->m_iKind = row.m_iKind;
        pAttack->m_iRangeClass = 0;
        pAttack->m_bBelowNavPoint = row.m_bBelowNavPoint;
        pAttack->m_bRequireOnScreen = row.m_bRequireOnScreen;
        pAttack->m_sBlackboardSection = row.m_pBlackboardSection;
        pAttack->m_sLaunchFunction = row.m_pLaunchFunction;
        // A null column still adds a disabled preset, which keeps the position equal to the phase.
        // WILLOTHEWISP gets off, kSetD, off; if the first null were skipped, kSetD would land in
        // phase 0.
        for (const SPresetValues* pValues : row.m_apPresets) {
            auto* pPreset =
                static_cast<CAttackPreset_Default*>(CreateAttackPreset(CAttackPreset_Default::GetStaticType()));
            // Leaves only the inner loop: this attack keeps the presets it has, and the next row
            // is still tried.
            if (pPreset == nullptr) break;
            Fill(*pPreset, pValues);
            if (!pAttack->AddPreset(pPreset)) {
                base::mem::Delete(pPreset);
                break;
            }
        }
    }
}

bool CEnemyDef_Necromancer::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    // Has to come first: it refuses a null machine before the dereference below, and the chase
    // state and the initial state linked further down are taken from the machine it fills.
    if (!BuildStandardStates(pMachine, pOwner, true)) return false;
    CStateMachine& machine = *pMachine;
    // Both states are made before any link is set, because each one is a target of the other.
    CBaseState* pDeadFinger = MakeState<CAINecromancerDeadFingerState>(machine, pOwner);
    CBaseState* pSealRing = MakeState<CAINecromancerSealRingState>(machine, pOwner);
    CBaseState* pInitial = machine.GetInitialState();
    Link(StateOf(machine, CAINecromancerChaseState::GetStaticType()), "m_SealRingState", pSealRing);
    Link(pDeadFinger, "m_CrazyState", pSealRing);
    Link(pDeadFinger, "m_LeaveState", pInitial);
    Link(pSealRing, "m_SuccessState", pDeadFinger);
    Link(pSealRing, "m_FailState", pInitial);
    Link(pSealRing, "m_CrazyEndedState", pDeadFinger);
    return true;
}
