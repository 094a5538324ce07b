// puppet_tables: the puppets' defaults, range, preset and attacks.
#include "game/components/enemies/puppet/PuppetTables.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_Landing.h"
#include "game/components/ai/attacks/kinds/AttackDef_Scissor.h"
#include "game/components/ai/attacks/kinds/AttackDef_TakeOff.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

using attack_rows::SPreset;

namespace puppet_tables {

namespace {

// Fills a puppet's definition in place with its defaults, scaled range, behaviour preset and
// attack table, for two classes that share everything but one attack. BuildAttackTable sets the
// distance limits, then appends attacks in call order, pairing each row of name and animation with
// a preset from Preset or LineChange. Ground and air moves share the one table and are told apart
// by their kind.
constexpr int32_t kAir = CAttackDefinition::kKindAir;

// A preset of the table's common terms: first in line, 1.5 to 2.0 s to the next attack,
// abuse time 1.75, the three abuse weights equal.
SPreset Preset(float fMin, float fMax, float fShort, float fMedium, float fLong, float fAbuse) {
    // Members not named here keep SPreset's own defaults; callers adjust the returned copy where
    // an attack differs. The three probabilities follow the short, medium and long distance
    // classes.
    return {.m_fMinDistance = fMin,
            .m_fMaxDistance = fMax,
            .m_iMaxPosition = 1,
            .m_fMinNextAttackTime = 1.5f,
            .m_fMaxNextAttackTime = 2.0f,
            .m_fAbuseTime = 1.75f,
            .m_afProbability = {fShort, fMedium, fLong},
            .m_afAbuse = {fAbuse, fAbuse, fAbuse}};
}

// Take-off and landing: from the second in line back, at any distance, with no wait after them.
SPreset LineChange() {
    // The minimum position of 2 is the counterpart of the maximum of 1 in Preset: the first in
    // line gets the strikes, those behind get the line changes.
    return {.m_fMinDistance = 0.0f,
            .m_iMinPosition = 2,
            .m_iMaxPosition = -1,
            .m_fMinNextAttackTime = 0.0f,
            .m_fMaxNextAttackTime = 0.0f,
            .m_fAbuseTime = -1.0f,
            .m_afProbability = {1.0f, 1.0f, 1.0f},
            .m_afAbuse = {1.0f, 1.0f, 1.0f}};
}

}  // namespace

void ApplyDefaults(CEnemyDefinition& definition) {
    definition.m_fTimeToChangeDirection = 3.0f;
    definition.m_fFlightHeightOffset = -100.0f;
    definition.m_bCanAttackByAir = true;
}

void GetDistanceRange(CEnemyDefinition& definition, int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                      CEntity* pEntity, float& fNear, float& fFar) {
    attack_rows::ScaleDistanceRange(definition, kRangeFactor, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void BuildPresets(CEnemyDefinition& definition) {
    CEnemyPreset* pPreset = skeleton_tables::AddPlainPreset(definition, 0.75f, 1.0f, 0.0f);
    // The block spacing is not among AddPlainPreset's arguments here, so it is set on the result,
    // provided a preset was made.
    if (pPreset != nullptr) pPreset->m_fMinTimeBetweenBlocks = 3.0f;
}

void BuildAttackTable(CEnemyDefinition& definition, bool bWithTwist) {
    definition.m_fShortDistance = kShortDistance;
    definition.m_fLongDistance = kLongDistance;
    const CType* pPlain = CAttackDefinition::GetStaticType();

    // A minimum of -1 lies below any distance, so only the limit of 250 counts. This is the one
    // attack with abuse weights of 0; the others use 1.
    SPreset stab = Preset(-1.0f, 250.0f, 0.75f, 0.65f, 0.65f, 0.0f);
    stab.m_bAllowOnOrder = true;
    attack_rows::AddAttack(definition, pPlain,
                           {.m_pName = "STAB", .m_pAnimation = "attackstab1", .m_bRequireOnScreen = false}, stab);
    if (bWithTwist) {
        // The second puppet also strikes from afar, and only on screen.
        attack_rows::AddAttack(definition, pPlain, {.m_pName = "TWIST", .m_pAnimation = "attacktwist"},
                               Preset(300.0f, 1000.0f, 0.75f, 0.65f, 0.65f, 1.0f));
    }
    // The back attacks strike only at a target behind the puppet.
    SPreset back = Preset(-1.0f, 200.0f, 0.75f, 0.65f, 0.65f, 1.0f);
    // Both flags change together: with the forward check left on, the target would have to be in
    // front and behind at once.
    back.m_bCheckViewDirection = false;
    back.m_bCheckNotViewDirection = true;
    attack_rows::AddAttack(definition, pPlain,
                           {.m_pName = "BACK", .m_pAnimation = "attackback", .m_bRequireOnScreen = false}, back);
    SPreset takeOff = LineChange();
    takeOff.m_bRun = false;
    attack_rows::AddAttack(definition, CAttackDef_TakeOff::GetStaticType(),
                           {.m_pName = "TAKEOFF", .m_pAnimation = "takeoff", .m_bRequireOnScreen = false}, takeOff);

    SPreset airStab = Preset(-1.0f, 250.0f, 0.75f, 0.65f, 0.65f, 1.0f);
    airStab.m_bAllowOnOrder = true;
    // AIR_STAB and AIR_BACK ask for an airborne target and AIR_SCISSOR for a standing one. Against
    // a standing target 200 units away, the scissor, with its range of 50 to 600, is therefore the
    // air strike that fits.
    airStab.m_iTargetStateFlags = CAttackPreset_Default::kTargetAirborne;
    attack_rows::AddAttack(
        definition, pPlain,
        {.m_pName = "AIR_STAB", .m_pAnimation = "airattackstab1", .m_iKind = kAir, .m_bRequireOnScreen = false},
        airStab);
    SPreset scissor = Preset(50.0f, 600.0f, 0.1f, 0.65f, 0.65f, 1.0f);
    scissor.m_iTargetStateFlags = CAttackPreset_Default::kTargetStands;
    // Added without a preset, because the returned attack is needed for the loop animation anyway;
    // the preset follows only if the attack was made. The cast matches the type requested in this
    // call.
    if (CAttackDefinition* pScissor = attack_rows::AddAttack(definition, CAttackDef_Scissor::GetStaticType(),
                                                             {.m_pName = "AIR_SCISSOR",
                                                              .m_pAnimation = "airattackscissorinit",
                                                              .m_iKind = kAir,
                                                              .m_bRequireOnScreen = false,
                                                              .m_bBelowNavPoint = true})) {
        static_cast<CAttackDef_Scissor*>(pScissor)->m_sLoopAnimation = "airattackscissor";
        attack_rows::AddPreset(*pScissor, scissor);
    }
    // Copied after the view flags were set, so AIR_BACK also strikes only behind; a change to the
    // values of back above reaches both attacks.
    SPreset airBack = back;
    airBack.m_iTargetStateFlags = CAttackPreset_Default::kTargetAirborne;
    attack_rows::AddAttack(
        definition, pPlain,
        {.m_pName = "AIR_BACK", .m_pAnimation = "airattackback", .m_iKind = kAir, .m_bRequireOnScreen = false},
        airBack);
    // Of the air kind, whereas TAKEOFF keeps the row's default kind. It takes LineChange
    // unaltered, so unlike for TAKEOFF m_bRun stays at its default.
    attack_rows::AddAttack(
        definition, CAttackDef_Landing::GetStaticType(),
        {.m_pName = "LANDING", .m_pAnimation = "landing", .m_iKind = kAir, .m_bRequireOnScreen = false}, LineChange());
}

}  // namespace puppet_tables
