// CEnemyDef_HighVampire: the high vampire's defaults, range and tables.
#include "game/components/enemies/vampire/EnemyDef_HighVampire.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_TakeOff.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/attacks/presets/AttackPreset_Grab.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

using attack_rows::SAttack;
using attack_rows::SPreset;

// Defines an enemy with parallel ground and air attack sets, tuned by its own constants instead of
// the shared vampire tables. Presets and attacks are tied together by name: the behaviour preset
// lists block counters that refer to entries of the attack table. Most attacks start from one
// helper that fills the common timing, and are then adjusted on a local copy before being added.
DEFINE_TYPE(CEnemyDef_HighVampire) {}

namespace {

// These must match the m_pName strings in BuildAttackTable, so a renamed attack has to be changed
// here too. The front cuts, the grab and the take-off are left out.
const char* const kCounters[] = {"ATTACKCHARGE",    "ATTACKCIRCULARCUT",    "ATTACKSHOOT",
                                 "AIRATTACKCHARGE", "AIRATTACKCIRCULARCUT", "AIRATTACKSHOOT"};

// A preset of the table's common terms: first in line, 2.0 to 2.5 s to the next attack,
// abuse time 1.75, no abuse weight.
SPreset Preset(float fMin, float fMax, float fShort, float fMedium, float fLong) {
    // Members not named here keep SPreset's own defaults. Callers that need another flag, such as
    // m_bAllowOnOrder, set it on the returned value.
    return {.m_fMinDistance = fMin,
            .m_fMaxDistance = fMax,
            .m_iMaxPosition = 1,
            .m_fMinNextAttackTime = 2.0f,
            .m_fMaxNextAttackTime = 2.5f,
            .m_fAbuseTime = 1.75f,
            .m_afProbability = {fShort, fMedium, fLong}};
}

}  // namespace

void CEnemyDef_HighVampire::ApplyDefaults() {
    // Must come first: the assignments below replace values that the base call may set.
    CEnemyDef_Flyer::ApplyDefaults();
    m_fTimeToChangeDirection = 0.0f;
    m_fFlightHeightOffset = -100.0f;
    m_bPlayWalkInit = true;
    m_bPlayWalkEnd = true;
    m_bCanAttackByAir = true;
}

void CEnemyDef_HighVampire::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                             CEntity* pEntity, float& fNear, float& fFar) {
    // With the factor 1.75, a base range of 200 to 400 becomes 350 to 700, a wider stretch than
    // the 1.2 of the other vampires gives.
    attack_rows::ScaleDistanceRange(*this, kRangeFactor, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void CEnemyDef_HighVampire::BuildPresets() {
    // The three numbers are react, block and dodge, in that order.
    CEnemyPreset* pPreset = skeleton_tables::AddPlainPreset(*this, 1.0f, 0.3f, 0.7f);
    if (pPreset == nullptr) return;  // no memory
    pPreset->m_fMinTimeBetweenDodges = 2.0f;
    // Stored as the tables give it; no reader uses it.
    pPreset->m_fAuxValue = 0.7f;
    for (const char* pName : kCounters) {
        SBlockCounterAttack counter;
        counter.m_sAttack = pName;
        counter.m_fWeight = kCounterWeight;
        // A failed push ends the build but keeps the counters already added, so the preset stays
        // usable with a shorter list. With all six in place the weights add up to 1.98, so they
        // are not fractions of one whole.
        if (!pPreset->m_BlockCounterAttacks.PushBack(counter)) return;  // no memory
    }
}

void CEnemyDef_HighVampire::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    // The ground attacks below leave m_iKind at SAttack's default; the air ones must name kAir.
    constexpr int32_t kAir = CAttackDefinition::kKindAir;
    constexpr int32_t kAirborne = CAttackPreset_Default::kTargetAirborne;
    const CType* pPlain = CAttackDefinition::GetStaticType();

    // The three weights are for short, medium and long distance, here rising from 0.1 to 0.5, so
    // the charge is favoured from further away.
    attack_rows::AddAttack(*this, pPlain, {.m_pName = "ATTACKCHARGE", .m_pAnimation = "attackcharge"},
                           Preset(300.0f, 600.0f, 0.1f, 0.4f, 0.5f));
    // Reaches from contact to 600, the same outer limit as the charge, but without the charge's
    // 300 minimum, so it also covers a target standing close.
    SPreset frontCut = Preset(0.0f, 600.0f, 0.4f, 0.65f, 0.65f);
    frontCut.m_bAllowOnOrder = true;
    attack_rows::AddAttack(
        *this, pPlain, {.m_pName = "ATTACKFRONTCUT", .m_pAnimation = "attackfrontcut1", .m_bRequireOnScreen = false},
        frontCut);
    // Same outline as the front cut with half the reach, 300 instead of 600, and a short-distance
    // weight of 0.5 instead of 0.4.
    SPreset circularCut = Preset(0.0f, 300.0f, 0.5f, 0.65f, 0.65f);
    circularCut.m_bAllowOnOrder = true;
    attack_rows::AddAttack(
        *this, pPlain,
        {.m_pName = "ATTACKCIRCULARCUT", .m_pAnimation = "attackcircularcut", .m_bRequireOnScreen = false},
        circularCut);
    // The short weight of 0 keeps the shot for medium and long distance, where it rises from 0.3
    // to 0.8.
    attack_rows::AddAttack(*this, pPlain, {.m_pName = "ATTACKSHOOT", .m_pAnimation = "attackshoot"},
                           Preset(250.0f, 800.0f, 0.0f, 0.3f, 0.8f));
    // From any line position, at any distance, with no wait after it.
    attack_rows::AddAttack(*this, CAttackDef_TakeOff::GetStaticType(),
                           {.m_pName = "TAKEOFF", .m_pAnimation = "takeoff", .m_bRequireOnScreen = false},
                           {.m_fMinDistance = 0.0f,
                            .m_iMinPosition = 1,
                            .m_iMaxPosition = -1,
                            .m_bRun = false,
                            .m_fMinNextAttackTime = 0.0f,
                            .m_fMaxNextAttackTime = 0.0f,
                            .m_fAbuseTime = -1.0f,
                            .m_afProbability = {1.0f, 1.0f, 1.0f},
                            .m_afAbuse = {1.0f, 1.0f, 1.0f}});
    // Written out in full because it departs from the helper's terms: 3.0 to 3.5 s to the next
    // attack instead of 2.0 to 2.5, abuse weights of 0.35, and the grab's own fields. The long
    // weight is 0.
    attack_rows::AddAttack(*this, pPlain, {.m_pName = "GRABINIT", .m_pAnimation = "grabinit"},
                           {.m_fMinDistance = 0.0f,
                            .m_fMaxDistance = 500.0f,
                            .m_iMaxPosition = 1,
                            .m_bAllowOnOrder = true,
                            .m_fMinNextAttackTime = 3.0f,
                            .m_fMaxNextAttackTime = 3.5f,
                            .m_fAbuseTime = 1.75f,
                            .m_afProbability = {0.9f, 0.9f, 0.0f},
                            .m_afAbuse = {0.35f, 0.35f, 0.35f},
                            .m_bGrab = true,
                            .m_fWaitTimeAfterGrab = 10.0f,
                            .m_iMotionRule = CAttackPreset_Grab::E_MOTION_CLOSING});

    // Same numbers as ATTACKCHARGE; what differs is the air kind and the airborne target flag, so
    // a change to one charge's tuning does not reach the other.
    SPreset airCharge = Preset(300.0f, 600.0f, 0.1f, 0.4f, 0.5f);
    airCharge.m_iTargetStateFlags = kAirborne;
    attack_rows::AddAttack(
        *this, pPlain, {.m_pName = "AIRATTACKCHARGE", .m_pAnimation = "airattackcharge", .m_iKind = kAir}, airCharge);
    // The air cut starts at 50 where the ground one starts at 0.
    SPreset airFrontCut = Preset(50.0f, 600.0f, 0.4f, 0.65f, 0.65f);
    airFrontCut.m_bAllowOnOrder = true;
    airFrontCut.m_iTargetStateFlags = kAirborne;
    attack_rows::AddAttack(*this, pPlain,
                           {.m_pName = "AIRATTACKFRONTCUT",
                            .m_pAnimation = "airattackfrontcut1",
                            .m_iKind = kAir,
                            .m_bRequireOnScreen = false},
                           airFrontCut);
    // Leaves a band of only 150 to 300, against 0 to 300 on the ground.
    SPreset airCircularCut = Preset(150.0f, 300.0f, 0.5f, 0.65f, 0.65f);
    airCircularCut.m_bAllowOnOrder = true;
    airCircularCut.m_iTargetStateFlags = kAirborne;
    attack_rows::AddAttack(*this, pPlain,
                           {.m_pName = "AIRATTACKCIRCULARCUT",
                            .m_pAnimation = "airattackcircularcut",
                            .m_iKind = kAir,
                            .m_bRequireOnScreen = false},
                           airCircularCut);
    // The preset goes in unchanged, so this attack keeps SPreset's default target flags, unlike
    // the three air attacks above. Its weights are also closer together than the ground shot's:
    // 0.4 and 0.6 instead of 0.3 and 0.8.
    attack_rows::AddAttack(*this, pPlain,
                           {.m_pName = "AIRATTACKSHOOT", .m_pAnimation = "airattackshoot", .m_iKind = kAir},
                           Preset(250.0f, 800.0f, 0.0f, 0.4f, 0.6f));
}
