// The interpolation component: blend source, mode timers, blend factor,
// timed turns, its "Pos" and "Ang" messages and the placement seams it answers.
#include <gtest/gtest.h>

#include <cmath>

#include "base/global/GameTime.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Angles.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementStartup.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Checks how the place and rotation an entity is drawn with are worked out apart from its stored
// ones. The tests set what the component reads: the game time, the movement's update period and
// last update time, and the frame of the current action. Update turns these into visual values
// that the tests read back, while events and messages go straight to the component and take effect
// without an update.
const char* const kTurnClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim turn 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Interpolate Rotation"
range 10 20
prop "Type" i 3
anim turnback 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Interpolate Rotation"
range 10 20
prop "Type" i 3
prop "Direction" i 1
)";

// With this property off the blend factor leaves out the world time scale: at scale 0.5 it stays
// 0.3 instead of 0.15.
const char* const kUnclockedClass = R"(
class Mage
prop "Affected by Ilvaro Clock" b 0
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

class Interpolation : public MovementWorld {
protected:
    // Game time and world time scale are global and outlive the test's entities. A leftover scale
    // of 0.5 would halve the blend factors of a later test.
    void TearDown() override {
        base::global::PublishGameTime(0.0f);
        CGameManager::SetWorldTimeScale(1.0f);
        MovementWorld::TearDown();
    }
    // An entity with a movement and an interpolation.
    CInterpolationComponent* Make(const char* szName, const char* szClass, bool bAnimation) {
        SParts parts;
        parts.m_pClassSource = szClass;
        parts.m_bAnimation = bAnimation;
        parts.m_bModel = false;
        m_pEntity = MakeEntity(szName, parts);
        return static_cast<CInterpolationComponent*>(
            AddComponent(m_pEntity, "CInterpolationComponent", "INTERPOLATION"));
    }
    // The event block of a mode event.
    static void ModeEvent(CInterpolationComponent& c, int32_t iId, int32_t iType, float fTime, float fSpeed) {
        CProps props;
        props.SetInt(CRntString("Type"), iType);
        props.SetFloat(CRntString("Time"), fTime);
        props.SetFloat(CRntString("Interpolation Speed"), fSpeed);
        c.OnCallback(iId, props);
    }
    CTestEntity* m_pEntity = nullptr;
};

// The clock stands still between the two updates, so the difference comes from the blend source
// alone. At first it is the entity's current place, which gives 100 at any factor. Then it is
// m_vPreviousPosition, and (1.05 - 1.0) / 0.1 = 0.5 gives 50.
TEST_F(Interpolation, FirstUpdateBlendsFromTheCurrentPositionNotFromZero) {
    CInterpolationComponent* p = Make("Hero", nullptr, false);
    CMovementComponent* pMove = MovementOf(m_pEntity);
    pMove->SetUpdatePeriod(0.1f);
    pMove->SetLastUpdateTime(1.0f);
    pMove->m_vPreviousPosition = CVector3D(0.0f, 0.0f, 0.0f);
    base::global::PublishGameTime(1.05f);  // half way
    m_pEntity->StorePosition(CVector3D(100.0f, 0.0f, 0.0f));

    p->Update(kFrame);
    EXPECT_NEAR(p->GetVisualPosition().x, 100.0f, 1e-3f);
    // From then on the blend runs from the driver's previous position.
    p->Update(kFrame);
    EXPECT_NEAR(p->GetVisualPosition().x, 50.0f, 1e-2f);
}

TEST_F(Interpolation, ModeTimersReturnToThePreviousTypeAfterTheTime) {
    CInterpolationComponent* p = Make("Hero", nullptr, false);
    // Both modes run side by side, each with its own type, speed and timer. Two steps of 0.25 s
    // add up to exactly 0.5 in floating point, so both timers run out on the second update.
    ModeEvent(*p, CInterpolationComponent::kEventPositionMode, CInterpolationComponent::E_TYPE_EASE, 0.5f, 3.0f);
    ModeEvent(*p, CInterpolationComponent::kEventRotationMode, CInterpolationComponent::E_TYPE_SNAP, 0.5f, 2.0f);
    EXPECT_EQ(p->m_iPositionType, CInterpolationComponent::E_TYPE_EASE);
    EXPECT_FLOAT_EQ(p->m_fPositionSpeed, 3.0f);
    EXPECT_EQ(p->m_iRotationType, CInterpolationComponent::E_TYPE_SNAP);

    p->Update(0.25f);
    EXPECT_EQ(p->m_iPositionType, CInterpolationComponent::E_TYPE_EASE);
    p->Update(0.25f);  // 0.5 s used up
    EXPECT_EQ(p->m_iPositionType, CInterpolationComponent::E_TYPE_BLEND);
    EXPECT_EQ(p->m_iRotationType, CInterpolationComponent::E_TYPE_BLEND);

    // A type set without a timer stays; the same type again changes only the speed.
    p->m_iRotationType = CInterpolationComponent::E_TYPE_EASE;
    p->Update(0.25f);
    EXPECT_EQ(p->m_iRotationType, CInterpolationComponent::E_TYPE_EASE);
    // The position is already back to BLEND, so the 2 s of this event start no timer.
    ModeEvent(*p, CInterpolationComponent::kEventPositionMode, CInterpolationComponent::E_TYPE_BLEND, 2.0f, 7.0f);
    EXPECT_FLOAT_EQ(p->m_fPositionTimer, 0.0f);
    EXPECT_FLOAT_EQ(p->m_fPositionSpeed, 7.0f);

    p->m_fPositionTimer = 3.0f;
    p->m_iPositionType = 0;
    p->m_iTurnStartFrame = 4;
    // A pooled entity comes back following, whoever held it.
    p->m_bFollow = false;
    p->m_fFollowRate = 0.5f;
    p->Reset();
    EXPECT_FLOAT_EQ(p->m_fPositionTimer, 0.0f);
    EXPECT_EQ(p->m_iPositionType, CInterpolationComponent::E_TYPE_BLEND);
    EXPECT_EQ(p->m_iTurnStartFrame, -1);
    EXPECT_TRUE(p->m_bFollow);
    EXPECT_FLOAT_EQ(p->m_fFollowRate, 1.0f);
}

// The factor is the time since the last movement update divided by the period, times the world
// time scale, capped at 1. Here 0.01 s have passed: over 0.1 s that is 0.1, over 1/30 s it is 0.3,
// with scale 0.5 it is 0.15, and over 0.001 s the raw 10 becomes 1.
TEST_F(Interpolation, BlendFactorPeriodAndWorldTimeScale) {
    struct SCase {
        const char* m_pClass;
        float m_fPeriod;
        float m_fWorldScale;
        float m_fExpected;
    } const kCases[] = {
        {nullptr, 0.1f, 1.0f, 0.1f},   {nullptr, 0.0f, 1.0f, 0.3f},  // a period of 0 stands for 1/30 s
        {nullptr, 0.0f, 0.5f, 0.15f},  {kUnclockedClass, 0.0f, 0.5f, 0.3f},
        {nullptr, 0.001f, 1.0f, 1.0f},  // never past 1
    };
    int i = 0;
    for (const SCase& c : kCases) {
        SCOPED_TRACE(i);
        const std::string sName = "E" + std::to_string(i++);
        CInterpolationComponent* p = Make(sName.c_str(), c.m_pClass, false);
        CMovementComponent* pMove = MovementOf(m_pEntity);
        pMove->SetUpdatePeriod(c.m_fPeriod);
        pMove->SetLastUpdateTime(1.0f);
        base::global::PublishGameTime(1.01f);
        CGameManager::SetWorldTimeScale(c.m_fWorldScale);
        EXPECT_NEAR(p->GetBlendFactor(), c.m_fExpected, 1e-3f);
    }
    // Early in the game the factor shrinks with the last update time.
    CInterpolationComponent* p = Make("Early", nullptr, false);
    MovementOf(m_pEntity)->SetUpdatePeriod(0.1f);
    MovementOf(m_pEntity)->SetLastUpdateTime(0.01f);
    base::global::PublishGameTime(0.06f);
    CGameManager::SetWorldTimeScale(1.0f);
    // 0.05 s into a period of 0.1 s would give 0.5; the early last update time of 0.01 s cuts this
    // to 0.3 of it, 0.15.
    EXPECT_NEAR(p->GetBlendFactor(), 0.5f * 0.3f, 1e-3f);
}

// The event spans frames 10 to 20, so frame f has the progress (f - 10) / 10. The expected yaws
// fit a quadratic ease in and out: 2 * 0.2 * 0.2 = 0.08 at frame 12, 0.5 at frame 15 and 1 - 2 *
// 0.3 * 0.3 = 0.82 at frame 17.
TEST_F(Interpolation, TimedTurnEasesOverTheEventFramesAndTheDirectionPicksTheWayRound) {
    struct SCase {
        const char* m_pAction;
        float m_fFrom;
        float m_fTo;
        int32_t m_iFrame;
        float m_fExpected;
    } const kCases[] = {
        {"turn", 0.0f, 1.0f, 12, 0.08f},
        {"turn", 0.0f, 1.0f, 15, 0.5f},
        {"turn", 0.0f, 1.0f, 17, 0.82f},
        // From 2.5 to -2.5: the short way through pi, or with "Direction" 1 the long way through 0.
        {"turn", 2.5f, -2.5f, 15, 3.14159f},
        {"turnback", 2.5f, -2.5f, 15, 0.0f},
    };
    int i = 0;
    for (const SCase& c : kCases) {
        SCOPED_TRACE(i);
        const std::string sName = "T" + std::to_string(i++);
        CInterpolationComponent* p = Make(sName.c_str(), kTurnClass, true);
        CMovementComponent* pMove = MovementOf(m_pEntity);
        CAnimationComponent* pAnim = AnimationOf(m_pEntity);
        // The entity already has the target yaw, now and as its previous direction, so a plain
        // blend would end at m_fTo. The visual yaw is set afterwards because turning the entity
        // can carry the visual rotation along.
        m_pEntity->SetDirection(CVector3D(0.0f, c.m_fTo, 0.0f));
        pMove->m_vPreviousDirection = CVector3D(0.0f, c.m_fTo, 0.0f);
        p->SetVisualRotation(CVector3D(0.0f, c.m_fFrom, 0.0f));
        Play(m_pEntity, c.m_pAction);
        // The half frame keeps rounding from dropping the time into the frame before. This update
        // at frame 10 must come first: it takes the visual yaw of that moment as the start of the
        // turn.
        pAnim->SetActionTime((10.0f + 0.5f) / 30.0f, false);
        p->Update(kFrame);
        EXPECT_NEAR(p->GetVisualRotation().y, c.m_fFrom, 1e-4f);
        pAnim->SetActionTime((float(c.m_iFrame) + 0.5f) / 30.0f, false);
        p->Update(kFrame);
        const float fYaw = p->GetVisualRotation().y;
        // Half of the short way is (2 pi - 5) / 2 = 0.64, and 2.5 + 0.64 lands on pi, where the
        // yaw may come out as pi or -pi. Wrapping the difference accepts both.
        EXPECT_NEAR(std::fabs(base::math::WrapAngle(fYaw - c.m_fExpected)), 0.0f, 2e-3f) << fYaw;
        if (c.m_fFrom == 0.0f) {
            EXPECT_NEAR(fYaw, c.m_fExpected, 1e-3f);
        }
    }
}

TEST_F(Interpolation, PosAndAngMessagesPassTheAddressOfTheVisualValues) {
    CInterpolationComponent* p = Make("Hero", nullptr, false);
    p->SetVisualPosition(CVector3D(1.0f, 2.0f, 3.0f));

    // Lower-case "pos" is answered just as "Pos" is, so the case of a message name does not
    // matter.
    SComponentMessage query(CRntString("INTERPOLATION"), CRntString("pos"), E_MESSAGE_QUERY);
    ASSERT_EQ(p->OnMessage(query), E_MESSAGE_HANDLED);
    const CVector3D* pAnswer = nullptr;
    ASSERT_EQ(query.m_Parameters.ReadFormatFromStart("o", &pAnswer), base::file::CRntFile::kObjectRefSize);
    // The answer points at the component's own vector, not at a copy, so a receiver sees later
    // changes and must not keep the address longer than the component lives.
    EXPECT_EQ(pAnswer, &p->GetVisualPosition());

    const CVector3D vAngles(0.1f, 0.2f, 0.3f);
    SComponentMessage set(CRntString("INTERPOLATION"), CRntString("Ang"), E_MESSAGE_SET);
    set.m_Parameters.WriteFormat("o", &vAngles);
    EXPECT_EQ(p->OnMessage(set), E_MESSAGE_HANDLED);
    EXPECT_FLOAT_EQ(p->GetVisualRotation().z, 0.3f);

    // A stream with only a float, or a null address: failed, nothing copied.
    SComponentMessage shortSet(CRntString("INTERPOLATION"), CRntString("Pos"), E_MESSAGE_SET);
    shortSet.m_Parameters.WriteFormat("f", 5.0f);
    EXPECT_EQ(p->OnMessage(shortSet), E_MESSAGE_FAILED);
    SComponentMessage nullSet(CRntString("INTERPOLATION"), CRntString("Pos"), E_MESSAGE_SET);
    nullSet.m_Parameters.WriteFormat("o", nullptr);
    EXPECT_EQ(p->OnMessage(nullSet), E_MESSAGE_FAILED);
    EXPECT_FLOAT_EQ(p->GetVisualPosition().x, 1.0f);

    SComponentMessage other(CRntString("INTERPOLATION"), CRntString("Unknown"), E_MESSAGE_QUERY);
    EXPECT_EQ(p->OnMessage(other), E_MESSAGE_NOT_HANDLED);
}

TEST_F(Interpolation, PlacementSeamsReachTheInterpolationAndThePlayerInterpolation) {
    base::global::CGlobalRntStringsMng::GetInstance();
    StartMovementComponent();
    test::CScopedEntityMotion motion;
    for (const char* szClass : {"CInterpolationComponent", "CPlayerInterpolation"}) {
        SParts parts;
        parts.m_bAnimation = false;
        parts.m_bModel = false;
        CTestEntity* pEntity = MakeEntity(szClass, parts);
        // Both classes sit under the same key and are used through the base pointer, so the seams
        // have to give the same answers for either.
        auto* p = static_cast<CInterpolationComponent*>(AddComponent(pEntity, szClass, "INTERPOLATION"));
        ASSERT_NE(p, nullptr);
        // Placing and turning the entity move the visual values with it.
        pEntity->SetPosition(false, CVector3D(10.0f, 20.0f, 30.0f));
        EXPECT_EQ(p->GetVisualPosition(), CVector3D(10.0f, 20.0f, 30.0f)) << szClass;
        pEntity->SetDirection(CVector3D(0.0f, 1.5f, 0.0f));
        EXPECT_EQ(p->GetVisualRotation(), CVector3D(0.0f, 1.5f, 0.0f)) << szClass;
        // The drawn place is the visual one while the component is enabled.
        p->SetVisualPosition(CVector3D(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(pEntity->GetVisualPosition(), CVector3D(1.0f, 2.0f, 3.0f)) << szClass;
        p->SetEnabled(false);
        // The drawn place falls back to the stored one. That this is still 10, 20, 30 also shows
        // that SetVisualPosition does not move the entity itself.
        EXPECT_EQ(pEntity->GetVisualPosition(), CVector3D(10.0f, 20.0f, 30.0f)) << szClass;
    }
    StopMovementComponent();
}

}  // namespace
