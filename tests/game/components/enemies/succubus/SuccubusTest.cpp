// The succubus: which attacks each phase offers, and her box, widened while
// she has multiplied and otherwise shrunk about its centre. The player "Hero"
// stands at x 0.
#include <gtest/gtest.h>

#include <string>

#include "base/math/Box.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset.h"
#include "game/components/ai/attacks/presets/AttackPreset_SuccubusElectrify.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"

using base::global::CRntString;
using base::math::CBox;

namespace {

// Checks which attacks the boss offers in each behaviour preset and how her definition changes the
// entity's box. Offered collects the candidates over many situations into one string, which the
// tests search for attack names. Multiply puts her into the last phase with the blackboard flag
// set or cleared, after which Bounds is compared with BaseBounds. Both read the entity as it is at
// that moment, so its size and phase have to be set first.
class Succubus : public DefinitionWorld {
protected:
    void SetUp() override { DefinitionWorld::SetUp(); }
    // Every attack the phase offers at any of a spread of distances, the target on the ground
    // or in the air.
    std::string Offered(CAIComponent* pAI, int32_t iPhase) {
        std::string sAll;
        // Makes twelve queries, six distances on the ground and six in the air. A name in the
        // result was offered in at least one of them, and a missing name in none.
        for (bool bAirborne : {false, true}) {
            SetTargetAirborne(bAirborne);
            for (float fDistance : {0.0f, 100.0f, 250.0f, 400.0f, 600.0f, 800.0f})
                sAll += Candidates(pAI, {.m_fNear = fDistance, .m_fFar = fDistance, .m_iPreset = iPhase}) + ";";
        }
        // Leaves the target on the ground again, so that the next query of a test does not depend
        // on this sweep.
        SetTargetAirborne(false);
        return sAll;
    }
    static CBox Bounds(CAIComponent* pAI) {
        CBox box;
        pAI->GetEnemyDefinition()->GetEntityBounds(pAI->GetOwner(), box);
        return box;
    }
    // The qualified call skips the virtual override and gives the plain box that the boss's own
    // one is measured against.
    static CBox BaseBounds(CAIComponent* pAI) {
        CBox box;
        pAI->GetEnemyDefinition()->CEnemyDefinition::GetEntityBounds(pAI->GetOwner(), box);
        return box;
    }
    // Selects phase 4 in both cases, so that only the flag differs between a widened and a shrunk
    // box.
    static void Multiply(CAIComponent* pAI, bool bMultiplied) {
        pAI->SetBehaviorPreset(4, false, false);
        pAI->GetBlackboard().SetBool(CRntString("SUCCUBUS"), CRntString("InMultiply"), bMultiplied);
    }
};

TEST_F(Succubus, EachPhaseOffersOnlyItsAttacks) {
    CAIComponent* pAI = Fighter("Boss01", -300.0f, "CEnemyDef_Succubus");
    const std::string sFirst = Offered(pAI, 0);
    EXPECT_NE(sFirst.find("ATTACKSNAKE"), std::string::npos);
    EXPECT_NE(sFirst.find("ATTACKCHARGE"), std::string::npos);
    EXPECT_EQ(sFirst.find("ELECTRIFY"), std::string::npos);
    EXPECT_EQ(sFirst.find("DISAPPEAR"), std::string::npos);
    EXPECT_EQ(Offered(pAI, 1).find("DISAPPEAR"), std::string::npos);
    // The electrification also asks the succubus attack component, which this world lacks: its
    // presets are checked instead.
    CAttackDefinition* pElectrify = pAI->GetEnemyDefinition()->FindAttack(CRntString("ELECTRIFY"));
    ASSERT_NE(pElectrify, nullptr);
    std::string sEnabled;
    for (int32_t iPhase = 0; iPhase < pElectrify->GetPresetCount(); ++iPhase)
        sEnabled += pElectrify->GetPreset(iPhase)->m_bEnabled ? "1" : "0";
    // One digit per preset, starting with phase 0: the attack is enabled in phases 1, 2 and 3 and
    // disabled in the first and the last.
    EXPECT_EQ(sEnabled, "01110");
    EXPECT_TRUE(CTypedObject::IsA(pElectrify->GetPreset(1), CAttackPreset_SuccubusElectrify::GetStaticType()));
    const std::string sLast = Offered(pAI, 4);
    for (const char* pName : {"ATTACKSNAKE", "ATTACKCHARGE", "ELECTRIFY"})
        EXPECT_EQ(sLast.find(pName), std::string::npos) << pName;
    EXPECT_NE(sLast.find("ATTACKEXPLOSIVE"), std::string::npos);
    EXPECT_NE(sLast.find("DISAPPEAR"), std::string::npos);
}

TEST_F(Succubus, TheExplosionWaitsForATargetInTheAir) {
    CAIComponent* pAI = Fighter("Boss01", -300.0f, "CEnemyDef_Succubus");
    // Both queries use the same distance of 300, so only the target's being in the air can explain
    // the different result.
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 300.0f, .m_fFar = 300.0f}).find("ATTACKEXPLOSIVE"), std::string::npos);
    SetTargetAirborne(true);
    EXPECT_NE(Candidates(pAI, {.m_fNear = 300.0f, .m_fFar = 300.0f}).find("ATTACKEXPLOSIVE"), std::string::npos);
}

TEST_F(Succubus, ThePhasesHandOverToTheCinematics) {
    CEnemyDefinition* pDefinition = Register("CEnemyDef_Succubus");
    // Stops on another count, because the lines below index the presets up to 4.
    ASSERT_EQ(pDefinition->GetPresetCount(), 5);
    EXPECT_TRUE(pDefinition->GetPreset(0)->m_sActivateFunction.IsEmpty());
    EXPECT_STREQ(pDefinition->GetPreset(1)->m_sActivateFunction.CStr(), "FirstKissCinematic");
    EXPECT_STREQ(pDefinition->GetPreset(3)->m_sActivateFunction.CStr(), "GoToThrone");
    EXPECT_STREQ(pDefinition->GetPreset(4)->m_sActivateFunction.CStr(), "LaunchMultiplyCinematic");
    EXPECT_FLOAT_EQ(pDefinition->GetPreset(4)->m_fLifeRatio, 0.25f);
    EXPECT_FLOAT_EQ(pDefinition->GetPreset(3)->m_fBlockProbability, 0.5f);
    EXPECT_TRUE(pDefinition->m_bIsBoss);
    EXPECT_FALSE(pDefinition->m_bGivePXOnDead);
    EXPECT_TRUE(pDefinition->m_bListAsFlyerUncounted);
}

TEST_F(Succubus, HerBoxWidensOnlyWhileSheHasMultiplied) {
    CAIComponent* pAI = Fighter("Boss01", -300.0f, "CEnemyDef_Succubus");
    const CBox base = BaseBounds(pAI);
    // The widened box is 1000 to each side of this centre, whatever the base width was. A base
    // from -350 to -250 has its centre at -300 and would become -1300 to 700.
    const float fCentre = 0.5f * (base.m_vMin.x + base.m_vMax.x);
    Multiply(pAI, false);
    EXPECT_LT(Bounds(pAI).m_vMax.x, base.m_vMax.x) << "not multiplied: shrunk";
    Multiply(pAI, true);
    const CBox widened = Bounds(pAI);
    EXPECT_FLOAT_EQ(widened.m_vMin.x, fCentre - 1000.0f);
    EXPECT_FLOAT_EQ(widened.m_vMax.x, fCentre + 1000.0f);
    EXPECT_FLOAT_EQ(widened.m_vMin.y, base.m_vMin.y);
    // Another phase with the flag set is not widened.
    pAI->SetBehaviorPreset(3, false, false);
    // The flag is still true here, so the phase alone is what brings back the shrunk box.
    EXPECT_LT(Bounds(pAI).m_vMax.x, base.m_vMax.x);
}

TEST_F(Succubus, ABoxAlreadyWiderStays) {
    CAIComponent* pAI = Fighter("Boss01", -300.0f, "CEnemyDef_Succubus");
    pAI->GetOwner()->SetDimensions(base::math::CVector3D(2400.0f, 100.0f, 100.0f));
    const CBox base = BaseBounds(pAI);
    // Guards the premise of the test: the base has to be wider than the 2000 that widening gives,
    // or the checks below would prove nothing.
    ASSERT_GT(base.m_vMax.x - base.m_vMin.x, 2000.0f);
    Multiply(pAI, true);
    const CBox box = Bounds(pAI);
    // Both edges stay as they were, so a wide box is neither cut down to 2000 nor shrunk while she
    // has multiplied.
    EXPECT_FLOAT_EQ(box.m_vMin.x, base.m_vMin.x);
    EXPECT_FLOAT_EQ(box.m_vMax.x, base.m_vMax.x);
}

TEST_F(Succubus, ABossFarFromTheOriginStaysInsideHerBox) {
    CAIComponent* pAI = Fighter("Boss01", 20000.0f, "CEnemyDef_Succubus");
    const CBox box = Bounds(pAI);
    const float fX = pAI->GetOwner()->GetPosition().x;
    EXPECT_LT(box.m_vMin.x, fX);
    EXPECT_GT(box.m_vMax.x, fX);
    const CBox base = BaseBounds(pAI);
    // Near 20000 neighbouring floats are about 0.002 apart, so a width taken from two such edges
    // needs the tolerance of 0.01.
    EXPECT_NEAR(box.m_vMax.x - box.m_vMin.x, 0.9f * (base.m_vMax.x - base.m_vMin.x), 0.01f);
}

}  // namespace
