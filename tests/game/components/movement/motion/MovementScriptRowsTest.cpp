// The movement's rows of the script component's table: the position
// interpolation mode and the rotation an animation component holds.
#include <gtest/gtest.h>

#include <cstring>

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementStartup.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/script/SScriptCallArgs.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

class MovementScriptRows : public MovementWorld {
protected:
    // The placement reaches the movement as in the game.
    test::CScopedEntityMotion m_Motion;

    void SetUp() override {
        MovementWorld::SetUp();
        base::global::CGlobalRntStringsMng::GetInstance();
        StartMovementComponent();
    }
    void TearDown() override {
        StopMovementComponent();
        MovementWorld::TearDown();
    }
    // "Hero" with a script component and, when asked, an animation and an interpolation.
    void MakeHero(bool bAnimation, bool bInterpolation) {
        SParts parts;
        parts.m_pClassSource = kHeroClass;
        parts.m_bAnimation = bAnimation;
        parts.m_bModel = false;
        m_pHero = MakeEntity("Hero", parts);
        if (bInterpolation) {
            m_pInterpolation = static_cast<CInterpolationComponent*>(
                AddComponent(m_pHero, "CInterpolationComponent", "INTERPOLATION"));
        }
        m_pScript = static_cast<CScriptComponent*>(AddComponent(m_pHero, "CScriptComponent", "SCRIPT"));
        ASSERT_NE(m_pScript, nullptr);
        ASSERT_EQ(m_pScript->GetAnimation() != nullptr, bAnimation);
    }
    int SetPosInterpolation(const char* szMode, float fSeconds) {
        SScriptCallArgs args;
        std::strcpy(args.m_szLetters, "sf");
        args.m_values.WriteFormat("sf", szMode, fSeconds);
        return GetScriptMethodTable().Dispatch(*m_pScript, "SetPosInterpolation", &args, nullptr);
    }
    int RotateTo(const CVector3D& v, int iFirst, int iSecond, int iThird) {
        SScriptCallArgs args;
        std::strcpy(args.m_szLetters, "fffbbb");
        args.m_values.WriteFormat("fffbbb", v.x, v.y, v.z, iFirst, iSecond, iThird);
        return GetScriptMethodTable().Dispatch(*m_pScript, "RotateTo", &args, nullptr);
    }
    CTestEntity* m_pHero = nullptr;
    CScriptComponent* m_pScript = nullptr;
    CInterpolationComponent* m_pInterpolation = nullptr;
};

TEST_F(MovementScriptRows, SetPosInterpolationSetsTheNamedModeForTheTime) {
    MakeHero(false, true);
    ASSERT_NE(m_pInterpolation, nullptr);
    struct SCase {
        const char* m_pMode;
        int32_t m_iType;
    };
    const SCase kCases[] = {{"ACCUMULATIVE", 0}, {"linear", 1}, {"Instant", 2}, {"easy_in_easy_out", 3}};
    for (const SCase& c : kCases) {
        m_pInterpolation->Reset();
        m_pInterpolation->m_iPositionType = c.m_iType == 2 ? 1 : 2;
        m_pInterpolation->m_fPositionSpeed = 4.0f;
        EXPECT_EQ(SetPosInterpolation(c.m_pMode, 0.5f), 0) << c.m_pMode;
        EXPECT_EQ(m_pInterpolation->m_iPositionType, c.m_iType) << c.m_pMode;
        EXPECT_EQ(m_pInterpolation->m_iPreviousPositionType, c.m_iType == 2 ? 1 : 2) << c.m_pMode;
        EXPECT_EQ(m_pInterpolation->m_fPositionTimer, 0.5f) << c.m_pMode;
        EXPECT_EQ(m_pInterpolation->m_fPositionSpeed, 4.0f) << c.m_pMode;  // the speed stays
    }
    // The time runs out: back to the previous type.
    m_pInterpolation->Update(0.6f);
    EXPECT_EQ(m_pInterpolation->m_iPositionType, 2);

    // An unknown mode changes nothing.
    m_pInterpolation->m_fPositionTimer = 0.0f;
    EXPECT_EQ(SetPosInterpolation("SMOOTH", 3.0f), 0);
    EXPECT_EQ(m_pInterpolation->m_iPositionType, 2);
    EXPECT_EQ(m_pInterpolation->m_fPositionTimer, 0.0f);
    EXPECT_EQ(CInterpolationComponent::TypeFromName(nullptr), CInterpolationComponent::kUnknownType);
}

TEST_F(MovementScriptRows, SetPosInterpolationWithoutAnInterpolationDoesNothing) {
    MakeHero(false, false);
    EXPECT_EQ(SetPosInterpolation("INSTANT", 1.0f), 0);
}

TEST_F(MovementScriptRows, RotateToWithAnAnimationHoldsTheRotationForTheNextAction) {
    MakeHero(true, true);
    CAnimationComponent* pAnim = AnimationOf(m_pHero);
    const CVector3D vStart(0.0f, 0.5f, 0.0f);
    const CVector3D vTarget(0.0f, -1.5f, 0.0f);

    // First flag only: turned now through the entity, which tells the interpolation.
    m_pHero->SetDirection(vStart);
    EXPECT_EQ(RotateTo(vTarget, 1, 0, 0), 0);
    EXPECT_EQ(m_pHero->GetDirection(), vTarget);
    EXPECT_EQ(m_pInterpolation->GetVisualRotation(), vTarget);
    EXPECT_FALSE(pAnim->m_bPendingDirection);

    // No flag: the angles are written, nobody is told.
    m_pHero->SetDirection(vStart);
    EXPECT_EQ(RotateTo(vTarget, 0, 0, 0), 0);
    EXPECT_EQ(m_pHero->GetDirection(), vTarget);
    EXPECT_EQ(m_pInterpolation->GetVisualRotation(), vStart);
    EXPECT_FALSE(pAnim->m_bPendingDirection);

    // Second flag: turned now, and the present angles come back at the next action start.
    m_pHero->SetDirection(vStart);
    EXPECT_EQ(RotateTo(vTarget, 0, 1, 0), 0);
    EXPECT_EQ(m_pHero->GetDirection(), vTarget);
    EXPECT_TRUE(pAnim->m_bPendingDirection);
    EXPECT_FALSE(pAnim->m_bPendingDirectionThroughEntity);
    Play(m_pHero, "walk");
    EXPECT_EQ(m_pHero->GetDirection(), vStart);
    EXPECT_FALSE(pAnim->m_bPendingDirection);

    // Third flag: nothing now; the given angles at the next action start.
    EXPECT_EQ(RotateTo(vTarget, 1, 0, 1), 0);
    EXPECT_EQ(m_pHero->GetDirection(), vStart);
    EXPECT_TRUE(pAnim->m_bPendingDirection);
    EXPECT_TRUE(pAnim->m_bPendingDirectionThroughEntity);
    EXPECT_EQ(pAnim->m_vPendingDirection, vTarget);
    Play(m_pHero, "relax");
    EXPECT_EQ(m_pHero->GetDirection(), vTarget);
}

TEST_F(MovementScriptRows, RotateToWithoutAnAnimationKeepsTheBuiltInMeaning) {
    MakeHero(false, false);
    // Without an animation the first flag writes the angles and its absence turns through the entity.
    EXPECT_EQ(RotateTo(CVector3D(0.0f, 1.0f, 0.0f), 1, 1, 1), 0);
    EXPECT_EQ(m_pHero->GetDirection(), CVector3D(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(RotateTo(CVector3D(0.0f, -1.0f, 0.0f), 0, 0, 0), 0);
    EXPECT_EQ(m_pHero->GetDirection(), CVector3D(0.0f, -1.0f, 0.0f));
}

}  // namespace
