// Corvaleth resurrected: its three stages with their attacks and markers, its
// tripled distances and its box raised in the first two stages. The boss
// stands at x -300 facing and moving right, the player "Hero" at x 0.
#include <gtest/gtest.h>

#include <string>

#include "base/math/Box.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_SonicBlast.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"

using base::global::CRntString;
using base::math::CBox;
using base::math::CVector3D;

namespace {

// A quarter turn in radians (pi / 2). SetUp stores it as the y component of the boss's direction,
// to agree with the movement direction of +x.
constexpr float kFacingRight = 1.5707964f;

class CorvalethResurrected : public DefinitionWorld {
protected:
    // The base SetUp runs first because Register, Enemy and m_pZoneComponent belong to the world
    // it prepares. BindSiblings comes last, once the attack and movement components are on the
    // entity and the boss has its direction.
    void SetUp() override {
        DefinitionWorld::SetUp();
        m_pDefinition = Register("CEnemyDef_CorvalethResurrected");
        // A fatal failure here leaves SetUp, and gtest then skips the test body, so the tests use
        // m_pDefinition without checking it again.
        ASSERT_NE(m_pDefinition, nullptr);
        m_pAI = Enemy("Boss01", -300.0f, "CEnemyDef_CorvalethResurrected");
        m_pAI->BindCombatZone(m_pZoneComponent);
        CEntity* pBoss = m_pAI->GetOwner();
        Add<CAIAttackComponent>(pBoss, "ATTACK");
        Add<CMovementComponent>(pBoss, "MOVEMENT")->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
        pBoss->StoreTransform(pBoss->GetPosition(), CVector3D(0.0f, kFacingRight, 0.0f));
        m_pAI->BindSiblings();
    }
    // Places a named landmark on the x axis. The ASSERT needs a void function and on failure
    // leaves only this helper, so the calling test still runs on.
    void Marker(const char* szName, float fX) {
        auto* pMarker = base::mem::New<SLandmark>(base::mem::E_ALLOC_LOGIC);
        pMarker->m_sName = szName;
        pMarker->m_vPosition = CVector3D(fX, 0.0f, 0.0f);
        ASSERT_TRUE(m_pScenario->AddLandmark(pMarker));
    }
    // Near and far get the same value, so the question is about one exact distance and not a span.
    // The answer is the attack names joined by commas, or an empty string when no attack fits.
    std::string At(float fDistance, int32_t iPreset) {
        return Candidates(m_pAI, {.m_fNear = fDistance, .m_fFar = fDistance, .m_iPreset = iPreset});
    }

    CEnemyDefinition* m_pDefinition = nullptr;
    CAIComponent* m_pAI = nullptr;
};

// Both markers stand at x 500, to the right of the boss at -300, which is the way it faces. They
// are placed before the first query because the expected lists depend on them.
TEST_F(CorvalethResurrected, TheLastStageStrikesAndBlastsOnly) {
    Marker("LM_AttackBeh01Right", 500.0f);
    Marker("LM_SonicBlastRight", 500.0f);
    // The distances close in on the limits: ATTACK is there at 500 and gone at 700, while
    // SONIC_BLAST lasts beyond 700 but has ended by 1501.
    EXPECT_EQ(At(500.0f, 2), "ATTACK,SONIC_BLAST");
    EXPECT_EQ(At(700.0f, 2), "SONIC_BLAST");
    EXPECT_EQ(At(1501.0f, 2), "");
    // The first stage strikes towards its own markers and jumps with its tail.
    EXPECT_EQ(At(200.0f, 0), "ATTACK,TAIL_JUMP");
    EXPECT_EQ(At(200.0f, 1), "ATTACK") << "the second stage jumps only from 300";
    EXPECT_EQ(At(400.0f, 1), "ATTACK,TAIL_JUMP");
}

TEST_F(CorvalethResurrected, TheRayWantsAViewPointAndToStandInFrontOfARayMarker) {
    CAttackDefinition* pRay = m_pDefinition->FindAttack(CRntString("PLASMA_RAY_90_DEGREES"));
    ASSERT_NE(pRay, nullptr);
    ASSERT_EQ(pRay->GetPresetCount(), 3);
    const auto* pFirst = static_cast<const CAttackPreset_Default*>(pRay->GetPreset(0));
    EXPECT_TRUE(pFirst->m_bKeepTeamDistance);
    // Both marker lists are joined into one string, front markers first, so a single comparison
    // covers the names and their order. Each name adds its own comma, which is why the expected
    // text ends with one.
    std::string sMarkers;
    for (const CRntString& sMarker : pFirst->m_FrontOfMarkers) sMarkers += std::string(sMarker.CStr()) + ",";
    for (const CRntString& sMarker : pFirst->m_AnyMarkers) sMarkers += std::string(sMarker.CStr()) + ",";
    EXPECT_EQ(sMarkers, "LM_PlasmaRayLeft,LM_PlasmaRayRight,LM_AttackViewPointLeft,LM_AttackViewPointRight,");
    // Index 2 is the last stage. This agrees with the test above, where the ray is missing from
    // that stage's candidates.
    EXPECT_FALSE(pRay->GetPreset(2)->m_bEnabled);
    EXPECT_TRUE(pRay->MatchesAnimation(CRntString("attackplasmaray90degreesbackinit")));
    auto* pBlast = static_cast<CAttackDef_SonicBlast*>(m_pDefinition->FindAttack(CRntString("SONIC_BLAST")));
    // The type is checked before the two animation fields are read, since static_cast itself
    // verifies nothing at run time.
    ASSERT_TRUE(CTypedObject::IsA(pBlast, CAttackDef_SonicBlast::GetStaticType()));
    EXPECT_STREQ(pBlast->m_sLoopAnimation.CStr(), "attacksonicblastloop");
    EXPECT_STREQ(pBlast->m_sEndAnimation.CStr(), "attacksonicblastend");
}

TEST_F(CorvalethResurrected, BothLaterStagesCallTheSameHook) {
    ASSERT_EQ(m_pDefinition->GetPresetCount(), 3);
    EXPECT_FLOAT_EQ(m_pDefinition->GetPreset(1)->m_fLifeRatio, 0.6f);
    EXPECT_FLOAT_EQ(m_pDefinition->GetPreset(2)->m_fLifeRatio, 0.3f);
    // Index 2 expects "OnStage2" as well: the hook's number does not follow the preset index.
    // Preset 0 is left out of the loop.
    for (int32_t iPreset : {1, 2}) {
        EXPECT_STREQ(m_pDefinition->GetPreset(iPreset)->m_sApplyFunction.CStr(), "OnStage2");
        EXPECT_STREQ(m_pDefinition->GetPreset(iPreset)->m_sIdleAction.CStr(), "relax");
    }
    EXPECT_FLOAT_EQ(m_pDefinition->GetPreset(2)->m_fBlockProbability, 0.0f);
    EXPECT_FALSE(m_pDefinition->m_bGivePXOnDead);
}

TEST_F(CorvalethResurrected, ItsBoxReachesAboveItInTheFirstTwoStagesAndItsDistancesAreTripled) {
    CEntity* pBoss = m_pAI->GetOwner();
    CBox box;
    m_pDefinition->GetEntityBounds(pBoss, box);
    EXPECT_FLOAT_EQ(box.m_vMax.y, pBoss->GetPosition().y + 1000.0f);
    // The stage has to change between the two measurements. With preset 2 set, the same call must
    // give the plain height instead of the boss's y plus 1000.
    m_pAI->SetBehaviorPreset(2, false, false);
    CBox base;
    // The qualified name runs the base class's own version for the same boss, which gives the
    // value to compare with. GetAttackDistance is treated the same way below, so the factor 3 is
    // tested without fixing the base distance.
    m_pDefinition->CEnemyDefinition::GetEntityBounds(pBoss, base);
    m_pDefinition->GetEntityBounds(pBoss, box);
    EXPECT_FLOAT_EQ(box.m_vMax.y, base.m_vMax.y);
    const float fBase = m_pDefinition->CEnemyDefinition::GetAttackDistance(1, 0, 0, 150.0f, pBoss);
    EXPECT_FLOAT_EQ(m_pDefinition->GetAttackDistance(1, 0, 0, 150.0f, pBoss), 3.0f * fBase);
}

}  // namespace
