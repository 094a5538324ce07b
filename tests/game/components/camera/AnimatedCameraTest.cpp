// The animated cameras: the easing, the set-up block, the side choice of a
// relative animation, raw and blended starts, the duration cap, the exit into
// the next controller, and the by-axis time along x. The animations are
// camera-animation files built from small readable sources.
#include <gtest/gtest.h>

#include <cmath>

#include "base/mem/Memory.h"
#include "engine/items/camera/ICamera.h"
#include "engine/items/models/CameraAnimation.h"
#include "engine/render/camera/RenderAnimationCamera.h"
#include "game/components/camera/controllers/AnimatedByAxisCameraCtrl.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "graphics/camera/CameraAnimationResource.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/res/RenderResKindLoader.h"
#include "tests/game/components/camera/CameraTestWorld.h"
#include "tests/graphics/animation/HeldRes.h"

using base::global::CRntString;
using base::math::CVector3D;
using engine::items::animation::CCameraAnimation;

namespace {

// Three cameras of one second: a still one, and the two sides of a relative take.
const char* const kTakes = R"(cameras
camera Still
length 30
position 0 0 -1000
aim 0 0 0
lens 0 0.5 1 1 100
camera CameraLeft
length 30
position -100 0 0
aim 0 0 0
lens 0 0.5 1 1 100
camera CameraRight
length 30
position 100 0 0
aim 0 0 0
lens 0 0.5 1 1 100
)";

TEST(AnimatedCameraEasing, EaseInOutQuad) {
    const struct {
        float m_fX, m_fY;
    } kCases[] = {{0.0f, 0.0f}, {0.25f, 0.125f}, {0.5f, 0.5f}, {0.75f, 0.875f}, {1.0f, 1.0f}};
    for (const auto& c : kCases) EXPECT_FLOAT_EQ(CAnimatedCameraCtrl::EaseInOutQuad(c.m_fX), c.m_fY) << c.m_fX;
}

// Fixture that builds the three takes into one camera animation and lends it to the animated and
// the by-axis controller of the world's camera. The takes run 30 frames in one second, so a frame
// number divided by 30 is the time in seconds used in the checks.
class AnimatedCameraTest : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        // Registered before the file is loaded and replaced by an empty loader in TearDown, so it
        // does not stay behind for other tests.
        qvapi::res::InstallCameraAnimationResourceLoader();
        m_pFile = new animtest::CHeldRes(animtest::BuildFile(kTakes));
        ASSERT_TRUE((*m_pFile)->Load());
        m_pAnimation = base::mem::New<CCameraAnimation>(base::mem::E_ALLOC_GRX, 900u);
        m_pAnimation->Init();
        ASSERT_NE(m_pAnimation->GetCameraAnimation(), nullptr);
        m_pAnimation->GetCameraAnimation()->LoadResource(m_pFile->Get());
        // One clip for each camera in kTakes. A mistake in that text stops the set-up here instead
        // of showing up later as a wrong camera index.
        ASSERT_EQ(m_pAnimation->GetCameraAnimation()->GetClipCount(), 3u);
        m_pAnimated = CAnimatedCameraCtrl::Of(m_pCamera);
        m_pByAxis = CAnimatedByAxisCameraCtrl::Of(m_pCamera);
        ASSERT_TRUE(m_pAnimated != nullptr && m_pByAxis != nullptr);
    }
    // Takes things down from user to used: controllers, animation, item manager, then the file
    // resource the animation was loaded from, the loader, and the world with the camera last.
    void TearDown() override {
        // The controllers let the borrowed animation go before it is destroyed.
        m_pAnimated->SetUp(nullptr, nullptr, nullptr);
        m_pAnimation->Release();
        base::mem::Delete(m_pAnimation);
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        delete m_pFile;
        qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_CAMERA, {});
        CameraWorld::TearDown();
    }
    // Plays the take with the block's values through the component.
    void Play(CProps& params, CEntity* pRelative = nullptr) {
        // The block is handed over before the activation, because activating is what starts the
        // take and reads the values set here.
        m_pAnimated->SetUp(&params, pRelative, m_pAnimation);
        bool bRaw = false;
        // The raw flag is needed in two places, in the block for the controller and as the
        // activation argument for the component. Reading it back from the block keeps the two
        // equal; without the key it is false.
        params.GetBool(CRntString("RawChange"), bRaw, false);
        m_pCamera->ActivateCtrl(m_pAnimated, bRaw);
    }

    animtest::CHeldRes* m_pFile = nullptr;
    CCameraAnimation* m_pAnimation = nullptr;
    CAnimatedCameraCtrl* m_pAnimated = nullptr;
    CAnimatedByAxisCameraCtrl* m_pByAxis = nullptr;
};

TEST_F(AnimatedCameraTest, RawChangeJumpsToTheFirstFrame) {
    // Gives the take a running controller to replace, so a missing blend is the effect of
    // RawChange and not of an empty list.
    m_pCamera->ActivateCtrl(m_pFraming, true);
    CProps params;
    params.SetBool(CRntString("RawChange"), true);
    Play(params);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pAnimated);
    EXPECT_FALSE(m_pAnimated->IsBlendingThroughBase());
    // -1 stands for no entry blend; a blended start reports its length in seconds instead.
    EXPECT_FLOAT_EQ(m_pAnimated->GetEntryBlendTime(), -1.0f);
    EXPECT_EQ(m_pAnimated->GetState(), CAnimatedCameraCtrl::E_PLAYING);
    EXPECT_EQ(m_pAnimated->GetInterpMode(), CCameraCtrl::E_INTERP_IMMEDIATE);
    // A step of zero samples the take at its first frame without moving the time on.
    m_pCamera->Update(0.0f);
    EXPECT_NEAR(m_pAnimated->m_vCurrentPos.z, -1000.0f, 0.01f);
    // Still stands at z -1000 and aims at the origin, so it looks along +z and its focus depth is
    // the distance to the aim, 1000.
    EXPECT_NEAR(m_pAnimated->m_vCurrentDir.z, 1.0f, 1e-4f);
    EXPECT_NEAR(m_pAnimated->m_fCurrentFocusDepth, 1000.0f, 0.01f);
    // The vertical 0.5 rad widened by the screen's aspect.
    const float fAspect = m_pCamera->GetCameraItem()->GetAspect();
    // Half the angle is 0.25 rad; its tangent is scaled by the aspect, turned back into an angle,
    // doubled and converted to degrees. With an aspect of 16:9 that would be about 48.8 degrees.
    EXPECT_NEAR(m_pAnimated->m_fCurrentFov, 2.0f * std::atan(std::tan(0.25f) * fAspect) * 57.2957795f, 0.01f);
}

TEST_F(AnimatedCameraTest, BlendedStartEasesFromTheActivationCamera) {
    // This framing differs from the Still camera in y alone, so the desired y shows the blend
    // weight directly: 500 * (1 - k).
    m_pFraming->m_vFrame = CVector3D(0.0f, 500.0f, -1000.0f);
    m_pCamera->ActivateCtrl(m_pFraming, true);
    m_pCamera->Update(0.0f);
    CProps params;
    Play(params);
    // The empty block names no blend time, so this is the default, half a second.
    EXPECT_FLOAT_EQ(m_pAnimated->GetEntryBlendTime(), 0.5f);
    // At time 0 the blend stands on the camera it replaces.
    m_pAnimated->UpdateDesired();
    EXPECT_NEAR(m_pAnimated->m_vDesiredPos.y, 500.0f, 0.01f);
    // A quarter in (k = EaseInOutQuad(0.5) = 0.5) it is half way.
    m_pAnimated->SetTime(0.25f);
    m_pAnimated->UpdateDesired();
    EXPECT_NEAR(m_pAnimated->m_vDesiredPos.y, 250.0f, 0.01f);
    // Past the 0.5 s blend the old camera has no weight left and the take's own y of 0 remains.
    m_pAnimated->SetTime(0.6f);
    m_pAnimated->UpdateDesired();
    EXPECT_NEAR(m_pAnimated->m_vDesiredPos.y, 0.0f, 0.01f);
}

TEST_F(AnimatedCameraTest, DurationCapEndsEarlyWithTheEndCallbackAndHandsBack) {
    m_pCamera->ActivateCtrl(m_pFraming, true);
    CProps params;
    params.SetBool(CRntString("RawChange"), true);
    // Half of the one second take, so the cap and not the end of the animation decides the length.
    params.SetFloat(CRntString("Duration"), 0.5f);
    Play(params);
    EXPECT_FLOAT_EQ(m_pAnimated->GetLength(), 0.5f);
    // Four steps of 0.1 s reach 0.4 s at most, short of the 0.5 s cap. The loop also leaves on an
    // early finish, which the check after it then reports.
    for (int32_t i = 0; i < 4 && m_pAnimated->GetState() != CAnimatedCameraCtrl::E_FINISHED; ++i)
        m_pCamera->Update(0.1f);
    EXPECT_NE(m_pAnimated->GetState(), CAnimatedCameraCtrl::E_FINISHED);
    // Carries the time to 0.6 s, past the cap.
    m_pCamera->Update(0.2f);
    EXPECT_EQ(m_pAnimated->GetState(), CAnimatedCameraCtrl::E_FINISHED);
    // Finishing disables the controller, and a disabled top is replaced at an update. That is why
    // the test runs one more before it looks for the framing controller.
    EXPECT_TRUE(m_pAnimated->IsDisabled());
    m_pCamera->Update(0.1f);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pFraming) << "the next controller takes the camera";
}

TEST_F(AnimatedCameraTest, ExitBlendHeadsForTheNextControllersFraming) {
    // The framing controller stays in the list below the take and is what the exit blend aims at.
    // Its y of 800 against the take's 0 makes the weight readable.
    m_pFraming->m_vFrame = CVector3D(0.0f, 800.0f, -1000.0f);
    m_pCamera->ActivateCtrl(m_pFraming, true);
    CProps params;
    params.SetBool(CRntString("RawChange"), true);
    params.SetFloat(CRntString("ExitInterpTime"), 0.4f);
    Play(params);
    // Half a second is left here, more than the 0.4 s exit time; the exit blend starts at 0.6 s.
    m_pAnimated->SetTime(0.5f);
    m_pAnimated->UpdateDesired();
    EXPECT_NEAR(m_pAnimated->m_vDesiredPos.y, 0.0f, 0.01f) << "before the exit blend";
    // 0.2 s before the end: k = EaseInOutQuad(0.5) = 0.5.
    m_pAnimated->SetTime(0.8f);
    m_pAnimated->UpdateDesired();
    // Half way through the exit the height is 0 + 0.5 * 800 = 400.
    EXPECT_NEAR(m_pAnimated->m_vDesiredPos.y, 400.0f, 0.1f);
}

// The sign of the entity's facing picks the side: positive takes CameraRight with a yaw of +90
// degrees, negative CameraLeft with -90. InvertSide swaps camera and yaw together, as if the
// entity faced the other way, while InvertAng keeps the camera and turns just the yaw around.
TEST_F(AnimatedCameraTest, RelativeEntityChoosesItsSide) {
    const struct {
        float m_fFacing;
        bool m_bInvertSide;
        bool m_bInvertAngle;
        const char* m_pCamera;
        float m_fYaw;
    } kCases[] = {
        {1.0f, false, false, "CameraRight", 1.5707963f},
        {-1.0f, false, false, "CameraLeft", -1.5707963f},
        {-1.0f, true, false, "CameraRight", 1.5707963f},
        {1.0f, false, true, "CameraRight", -1.5707963f},
    };
    for (const auto& c : kCases) {
        m_pHero->SetDirection(CVector3D(0.0f, c.m_fFacing, 0.0f));
        CProps params;
        params.SetBool(CRntString("InvertSide"), c.m_bInvertSide);
        params.SetBool(CRntString("InvertAng"), c.m_bInvertAngle);
        // The same controller is set up again for each row, so a side or yaw kept from the row
        // before would show as a failure.
        m_pAnimated->SetUp(&params, m_pHero, m_pAnimation);
        EXPECT_EQ(m_pAnimated->GetCameraIndex(), m_pAnimation->FindTrack(c.m_pCamera)) << c.m_pCamera;
        EXPECT_NEAR(m_pAnimated->GetRelativeRotation().y, c.m_fYaw, 1e-5f) << c.m_pCamera;
    }
    // "AnimID" takes the first camera without a side.
    CProps params;
    // "Take" is not the name of a camera in kTakes, yet the first one is chosen. The last row left
    // CameraRight and a yaw behind, so index 0 and the zero rotation also show that both were
    // replaced, even with the hero passed in.
    params.SetString(CRntString("AnimID"), "Take");
    m_pAnimated->SetUp(&params, m_pHero, m_pAnimation);
    EXPECT_EQ(m_pAnimated->GetCameraIndex(), 0);
    EXPECT_EQ(m_pAnimated->GetRelativeRotation(), CVector3D(0.0f, 0.0f, 0.0f));
}

// IniFrame 15 of a 30 frame second puts the time at 0.5 s, and there it has to stay.
TEST_F(AnimatedCameraTest, ManuallyControlledNeverAdvancesOrFinishes) {
    CProps params;
    params.SetBool(CRntString("ManuallyControlled"), true);
    params.SetBool(CRntString("RawChange"), true);
    params.SetInt(CRntString("IniFrame"), 15);
    Play(params);
    EXPECT_FLOAT_EQ(m_pAnimated->GetTime(), 0.5f);
    // Three seconds of updates, three times the length of the take, so a time that moved at all
    // would also have run out.
    for (int32_t i = 0; i < 30; ++i) m_pCamera->Update(0.1f);
    EXPECT_FLOAT_EQ(m_pAnimated->GetTime(), 0.5f);
    EXPECT_NE(m_pAnimated->GetState(), CAnimatedCameraCtrl::E_FINISHED);
    // Time cannot end a manual take, but a stop from outside does.
    m_pCamera->StopCameraAnimation();
    EXPECT_EQ(m_pAnimated->GetState(), CAnimatedCameraCtrl::E_FINISHED);
}

// A null animation is accepted by SetUp; the activation itself then goes straight to the finished
// state, and the next update gives the camera back to the framing controller.
TEST_F(AnimatedCameraTest, WithoutAnAnimationItFinishesAtOnce) {
    m_pCamera->ActivateCtrl(m_pFraming, true);
    CProps params;
    m_pAnimated->SetUp(&params, nullptr, nullptr);
    m_pCamera->ActivateCtrl(m_pAnimated, true);
    EXPECT_EQ(m_pAnimated->GetState(), CAnimatedCameraCtrl::E_FINISHED);
    m_pCamera->Update(0.1f);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pFraming);
}

// The x between InitX and EndX is mapped linearly onto the time between the two frames. Frames 6
// and 24 are 0.2 s and 0.8 s, so x 200 is half way: 0.2 + 0.5 * 0.6 = 0.5. Positions outside the
// range are held at the nearer end, as 900 gives 0.8 and -50 gives 0.2.
TEST_F(AnimatedCameraTest, ByAxisTimeFollowsTheTargetBetweenItsTwoX) {
    CProps params;
    params.SetFloat(CRntString("InitX"), 100.0f);
    params.SetFloat(CRntString("EndX"), 300.0f);
    params.SetInt(CRntString("IniFrame"), 6);
    params.SetInt(CRntString("EndFrame"), 24);
    m_pByAxis->SetUp(&params);
    const struct {
        float m_fX, m_fTime;
    } kCases[] = {{100.0f, 0.2f}, {200.0f, 0.5f}, {300.0f, 0.8f}, {900.0f, 0.8f}, {-50.0f, 0.2f}};
    for (const auto& c : kCases) EXPECT_FLOAT_EQ(m_pByAxis->TimeForX(c.m_fX), c.m_fTime) << c.m_fX;
    // Running toward a smaller x the same holds.
    params.SetFloat(CRntString("InitX"), 300.0f);
    params.SetFloat(CRntString("EndX"), 100.0f);
    m_pByAxis->SetUp(&params);
    // With the axis reversed, 350 lies before the start and 0 beyond the end, so the clamping has
    // to follow the direction and not the larger x.
    EXPECT_FLOAT_EQ(m_pByAxis->TimeForX(350.0f), 0.2f);
    EXPECT_FLOAT_EQ(m_pByAxis->TimeForX(200.0f), 0.5f);
    EXPECT_FLOAT_EQ(m_pByAxis->TimeForX(0.0f), 0.8f);
    // Both ends at one x: the start frame.
    params.SetFloat(CRntString("InitX"), 100.0f);
    // The range is now zero wide, so there is no fraction to divide out and the start time is the
    // answer for an x away from it too.
    params.SetFloat(CRntString("EndX"), 100.0f);
    m_pByAxis->SetUp(&params);
    EXPECT_FLOAT_EQ(m_pByAxis->TimeForX(250.0f), 0.2f);

    // Played: the target's x sets the time, and the animation is sampled there.
    params.SetFloat(CRntString("EndX"), 300.0f);
    m_pByAxis->SetUp(&params);
    m_pByAxis->SetAnimation(m_pAnimation, false);
    m_pCamera->SetTargetEntityByName(m_pHero->GetName());
    // Well past EndX, so the played time has to come out clamped at 0.8.
    m_pHero->SetPosition(false, CVector3D(900.0f, 0.0f, 0.0f));
    m_pCamera->ActivateCtrl(m_pByAxis, true);
    // Activation alone does not read the target; the first update does, and moves the state on to
    // following.
    EXPECT_EQ(m_pByAxis->GetState(), CAnimatedByAxisCameraCtrl::E_BEFORE_START);
    m_pCamera->Update(0.1f);
    EXPECT_FLOAT_EQ(m_pByAxis->GetTime(), 0.8f);
    EXPECT_EQ(m_pByAxis->GetState(), CAnimatedByAxisCameraCtrl::E_FOLLOWING);
    // Still keeps z -1000 for its whole length, so this shows that the animation drives the
    // camera, while the time is checked above.
    EXPECT_NEAR(m_pByAxis->m_vCurrentPos.z, -1000.0f, 0.01f);
    // Stopped from outside it lets the animation go.
    m_pCamera->StopCameraAnimationByAxis();
    EXPECT_EQ(m_pByAxis->GetState(), CAnimatedByAxisCameraCtrl::E_FINISHED);
    EXPECT_EQ(m_pByAxis->GetAnimation(), nullptr);
}

TEST_F(AnimatedCameraTest, LevelLoadRestartEmptiesTheByAxisSetUpWithoutActivating) {
    m_pCamera->ActivateCtrl(m_pFraming, true);
    CProps params;
    params.SetFloat(CRntString("EndX"), 300.0f);
    params.SetInt(CRntString("EndFrame"), 24);
    m_pByAxis->SetUp(&params);
    // A null block wipes the set-up and leaves the active list alone, so the framing controller
    // keeps the camera.
    m_pCamera->PlayCameraAnimationByAxis(nullptr);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pFraming);
    // With the set-up still in place x 300 would give frame 24, or 0.8 s.
    EXPECT_FLOAT_EQ(m_pByAxis->TimeForX(300.0f), 0.0f) << "no axis left";
    // The animated camera's stop on the same load: only a running one finishes.
    m_pCamera->StopCameraAnimation();
    // The animated controller was not activated in this test, so the stop has to leave it idle
    // instead of marking it finished.
    EXPECT_EQ(m_pAnimated->GetState(), CAnimatedCameraCtrl::E_IDLE);
}

}  // namespace
