// CEnemyDef_Vampire: the vampire's defaults, range and tables.
#include "game/components/enemies/vampire/EnemyDef_Vampire.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_Landing.h"
#include "game/components/ai/attacks/kinds/AttackDef_TakeOff.h"
#include "game/components/ai/attacks/presets/AttackPreset_Grab.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/vampire/VampireTables.h"

using attack_rows::SAttack;
using attack_rows::SPreset;

// Gives one enemy an air set and a ground set of attacks, with two further attacks that move it
// between the levels. The line position divides the work: strikes are limited to position 1, while
// landing and take-off begin at position 2. The bite, the behaviour preset and the distance values
// come from the shared vampire tables, so changing them there also affects the other biters.
DEFINE_TYPE(CEnemyDef_Vampire) {}

void CEnemyDef_Vampire::ApplyDefaults() {
    // Runs before the flag is set, so that the base cannot overwrite it.
    CEnemyDef_Flyer::ApplyDefaults();
    m_bCanAttackByAir = true;
}

bool CEnemyDef_Vampire::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    // Calls CEnemyDefinition's version by name, passing over any that CEnemyDef_Flyer may have.
    return CEnemyDefinition::CreateStates(pMachine, pOwner);
}

void CEnemyDef_Vampire::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                         CEntity* pEntity, float& fNear, float& fFar) {
    // A base range of 250 to 500 comes out as 300 to 600.
    attack_rows::ScaleDistanceRange(*this, vampire_tables::kRangeFactor, iRank, iSide, iListIndex, fBase, pEntity,
                                    fNear, fFar);
}

void CEnemyDef_Vampire::BuildPresets() { vampire_tables::AddScavenPreset(*this); }

void CEnemyDef_Vampire::BuildAttackTable() {
    // These two are members of the definition, not of an attack, so they hold for the whole table
    // below.
    m_fShortDistance = vampire_tables::kShortDistance;
    m_fLongDistance = vampire_tables::kLongDistance;
    constexpr int32_t kAir = CAttackDefinition::kKindAir;
    constexpr int32_t kGround = CAttackDefinition::kKindGround;
    const CType* pPlain = CAttackDefinition::GetStaticType();
    // Landing and take-off: from the second in line back, with no wait after them.
    const SPreset kLineChange = {.m_fMinDistance = 0.0f,
                                 .m_iMinPosition = 2,
                                 .m_fMinNextAttackTime = 0.0f,
                                 .m_fMaxNextAttackTime = 0.0f,
                                 .m_fAbuseTime = -1.0f,
                                 .m_afProbability = {1.0f, 1.0f, 1.0f},
                                 .m_afAbuse = {1.0f, 1.0f, 1.0f}};
    // A copy, because the landing uses kLineChange as it stands; the take-off differs from it in
    // m_bRun alone.
    SPreset takeOff = kLineChange;
    takeOff.m_bRun = false;
    // Added exactly as shared, with no local changes, so it is the same bite as the air vampire's.
    attack_rows::AddAttack(*this, pPlain, vampire_tables::kBite, vampire_tables::kBitePreset);
    // Covers the same 100 to 900 as the bite, but its weights rise with distance, 0.25, 0.35, 0.5,
    // while the bite's fall from 0.75 to 0.65. Close up the bite is favoured three to one; at long
    // distance the two are much nearer.
    attack_rows::AddAttack(
        *this, pPlain,
        {.m_pName = "AIR_DESCENT", .m_pAnimation = "attackdescent", .m_iKind = kAir, .m_bCheckCanDodge = true},
        {.m_fMinDistance = 100.0f,
         .m_fMaxDistance = 900.0f,
         .m_iMaxPosition = 1,
         .m_fMinNextAttackTime = 3.0f,
         .m_fMaxNextAttackTime = 3.5f,
         .m_fAbuseTime = 1.75f,
         .m_afProbability = {0.25f, 0.35f, 0.5f},
         .m_afAbuse = {1.0f, 1.0f, 1.0f}});
    // Needs its own attack type, not the plain one. The kind is air because the attack starts from
    // there; its counterpart TAKEOFF is a ground attack for the same reason.
    attack_rows::AddAttack(*this, CAttackDef_Landing::GetStaticType(),
                           {.m_pName = "LANDING", .m_pAnimation = "fallinit", .m_iKind = kAir}, kLineChange);
    // The closest strike of the table, ending at 50 units. It is also the one entry here that sets
    // m_bAllowOnOrder and that drops the on-screen requirement.
    attack_rows::AddAttack(
        *this, pPlain,
        {.m_pName = "SWIPE", .m_pAnimation = "attackswipe1", .m_iKind = kGround, .m_bRequireOnScreen = false},
        {.m_fMinDistance = 0.0f,
         .m_fMaxDistance = 50.0f,
         .m_iMaxPosition = 1,
         .m_bAllowOnOrder = true,
         .m_fMinNextAttackTime = 3.0f,
         .m_fMaxNextAttackTime = 3.5f,
         .m_fAbuseTime = 1.75f,
         .m_afProbability = {0.5f, 0.5f, 0.0f}});
    // Picks up where the swipe is too short, reaching 500, and doubles its weight from 0.25 to 0.5
    // at long distance.
    attack_rows::AddAttack(*this, pPlain, {.m_pName = "SHOVE", .m_pAnimation = "attackshove", .m_iKind = kGround},
                           {.m_fMinDistance = 0.0f,
                            .m_fMaxDistance = 500.0f,
                            .m_iMaxPosition = 1,
                            .m_fMinNextAttackTime = 3.0f,
                            .m_fMaxNextAttackTime = 3.5f,
                            .m_fAbuseTime = 1.75f,
                            .m_afProbability = {0.25f, 0.25f, 0.5f},
                            .m_afAbuse = {0.65f, 0.65f, 0.65f}});
    // Shares the shove's range, timing and first two weights, but its long weight is 0, so it is
    // not favoured from afar as the shove is. The 10.0 is a wait that follows a grab, separate
    // from the 3.0 to 3.5 before the next attack.
    attack_rows::AddAttack(*this, pPlain, {.m_pName = "GRABINIT", .m_pAnimation = "grabinit", .m_iKind = kGround},
                           {.m_fMinDistance = 0.0f,
                            .m_fMaxDistance = 500.0f,
                            .m_iMaxPosition = 1,
                            .m_fMinNextAttackTime = 3.0f,
                            .m_fMaxNextAttackTime = 3.5f,
                            .m_fAbuseTime = 1.75f,
                            .m_afProbability = {0.25f, 0.25f, 0.0f},
                            .m_afAbuse = {0.35f, 0.35f, 0.35f},
                            .m_bGrab = true,
                            .m_fWaitTimeAfterGrab = 10.0f,
                            .m_iMotionRule = CAttackPreset_Grab::E_MOTION_CLOSING});
    attack_rows::AddAttack(*this, CAttackDef_TakeOff::GetStaticType(),
                           {.m_pName = "TAKEOFF", .m_pAnimation = "takeoff", .m_iKind = kGround}, takeOff);
}
