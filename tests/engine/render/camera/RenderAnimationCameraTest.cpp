// Camera animation player: clips of ".bccam" files, selection and driving a rig camera.
#include <gtest/gtest.h>

#include "base/log/Assert.h"
#include "engine/render/camera/RenderAnimationCamera.h"
#include "engine/render/camera/RenderCamera.h"
#include "graphics/camera/CameraAnimation.h"
#include "graphics/camera/CameraAnimationResource.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/res/RenderResKindLoader.h"
#include "tests/graphics/animation/HeldRes.h"

using animtest::BuildFile;
using animtest::CHeldRes;
using base::math::CVector3D;
using engine::render::CRenderAnimationCamera;
using engine::render::CRenderCamera;

namespace {

// Two clips: a still one of 45 frames and a dolly of 30 whose eye moves along x.
const char* const kTwoClips = R"(cameras
camera Intro
length 45
position 0 5 10
aim 1 2 3
lens 0.25 0.8 1.5 0.5 200
camera Dolly
length 30
position 0 0 10
aim 0 0 0
lens 0 1 1 1 100
curve translate.x 0 0   0 0   30 60
)";

// 15 frames at 30 per second last 0.5 s. That differs from both clips of the other file, so a
// duration of 0.5 tells that this clip is the one selected.
const char* const kOneClip = R"(cameras
camera Solo
length 15
position 7 8 9
aim 0 0 0
lens 0 1 1 1 100
)";

// Installs the loader that turns a camera file into clips before a test body runs, since the tests
// call Load on their files first thing.
class RenderAnimationCameraTest : public ::testing::Test {
protected:
    void SetUp() override { qvapi::res::InstallCameraAnimationResourceLoader(); }
    // The loader table outlives the test, so the camera entry is emptied here and later tests in
    // the process do not inherit it.
    void TearDown() override { qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_CAMERA, {}); }
};

// Declared after the files and before the players: the released animations are
// deleted (dropping their references) while the files still live.
struct SFlushAtEnd {
    ~SFlushAtEnd() { qvapi::item::CGfxItemManager::GetInstance()->Flush(); }
};

}  // namespace

TEST_F(RenderAnimationCameraTest, LoadsEveryClipWithNameAndDuration) {
    CHeldRes file(BuildFile(kTwoClips));
    ASSERT_TRUE(file->Load());
    SFlushAtEnd flush;
    CRenderAnimationCamera a;
    EXPECT_EQ(a.GetCategory(), 4);
    EXPECT_NE(a.GetInterface("CRenderAnimationCamera"), nullptr);
    a.LoadResource(file.Get());
    // Asserted rather than expected: the lines below dereference GetClip(0) and GetClip(1), and
    // GetClip gives null when there is no such clip.
    ASSERT_EQ(a.GetClipCount(), 2u);
    EXPECT_STREQ(a.GetClip(0)->name.CStr(), "Intro");
    EXPECT_STREQ(a.GetClip(1)->name.CStr(), "Dolly");
    // Frames over 30 per second: 45 / 30 = 1.5 s, and 30 / 30 = 1 s for the dolly.
    EXPECT_EQ(a.GetClip(0)->fDuration, 1.5f);
    EXPECT_EQ(a.GetClip(1)->fDuration, 1.0f);
    EXPECT_TRUE(a.GetClip(0)->pAnimation->IsBuilt());
    EXPECT_TRUE(a.GetClip(1)->pAnimation->IsBuilt());
    // Clip 0 is selected: its duration and frame count.
    EXPECT_EQ(a.GetCurrentClip(), 0u);
    EXPECT_EQ(a.GetDuration(), 1.5f);
    EXPECT_EQ(a.GetFrameCount(), 45);

    EXPECT_EQ(a.FindClip("Dolly"), 1);
    EXPECT_EQ(a.FindClip("dolly"), -1) << "names compare case-sensitively";
    EXPECT_EQ(a.FindClip("Doll"), -1);
#if PROJECT_ASSERTS_ENABLED
    // The threadsafe style runs the dying statement in a freshly started copy of the test program
    // instead of directly after a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(a.FindClip(nullptr), "assertion 'pName != nullptr' failed");
#endif
    EXPECT_TRUE(a.SelectClip(1));
    EXPECT_EQ(a.GetFrameCount(), 30);
    // Index 2 equals the clip count, so it is refused and the earlier selection of clip 1 stands.
    EXPECT_FALSE(a.SelectClip(2));
    EXPECT_EQ(a.GetCurrentClip(), 1u);
}

TEST_F(RenderAnimationCameraTest, SampleEvaluatesAtTheQuantisedFrame) {
    CHeldRes file(BuildFile(kTwoClips));
    ASSERT_TRUE(file->Load());
    SFlushAtEnd flush;
    CRenderAnimationCamera a;
    a.LoadResource(file.Get());
    CVector3D eye, target;
    // Neither -1 is an expected result, so an output that was not written shows up in the checks
    // below.
    float fRoll = -1, fFov = -1;
    a.GetSample(0, 0.5f, eye, target, fRoll, fFov);
    EXPECT_EQ(eye, CVector3D(0, 5, 10));
    EXPECT_EQ(target, CVector3D(1, 2, 3));
    EXPECT_FLOAT_EQ(fRoll, 0.25f);
    EXPECT_FLOAT_EQ(fFov, 0.8f);
    // Frame 15 of the dolly (0.5 s): x = 30.
    a.GetSample(1, 0.5f, eye, target, fRoll, fFov);
    // The last pair of the dolly's curve puts x at 60 on frame 30, so half way there it is 30.
    EXPECT_NEAR(eye.x, 30.0f, 1e-4f);
    // A clip past the count leaves the outputs alone.
    CVector3D untouched(4, 4, 4);
    a.GetSample(2, 0.5f, untouched, untouched, fRoll, fFov);
    EXPECT_EQ(untouched, CVector3D(4, 4, 4));
}

TEST_F(RenderAnimationCameraTest, AnimateDrivesOnlyARigCamera) {
    CHeldRes file(BuildFile(kTwoClips));
    ASSERT_TRUE(file->Load());
    SFlushAtEnd flush;
    CRenderAnimationCamera a;
    a.LoadResource(file.Get());
    ASSERT_TRUE(a.SelectClip(1));
    CRenderCamera camera;
    a.SetCamera(&a);  // no "CRenderCamera": stays without one
    EXPECT_EQ(a.GetCamera(), nullptr);
    a.SetCamera(&camera);
    EXPECT_EQ(a.GetCamera(), &camera);

    a.Animate(0.5f, false);
    EXPECT_EQ(a.GetFramePosition(), 15.0f);
    EXPECT_EQ(camera.GetRigEyeOffset(), CVector3D(0, 0, 0)) << "free camera: untouched";

    camera.SetRigMode(true);
    // The same argument lands on frame 15 again, with x = 30. It is therefore a time within the
    // clip and not a step, which would have gone on from frame 15.
    a.Animate(0.5f, false);
    EXPECT_NEAR(camera.GetRigEyeOffset().x, 30.0f, 1e-4f);
    EXPECT_EQ(camera.GetRigTargetOffset(), CVector3D(0, 0, 0));
    EXPECT_FLOAT_EQ(camera.GetRigFov(), 1.0f);
    // Animate has written rig offsets up to here. Update turns them into the camera's position,
    // which equals the eye offset because pivot and rotation were left at their defaults.
    camera.Update(0.0f);
    EXPECT_NEAR(camera.GetPosition().x, 30.0f, 1e-4f);
    EXPECT_TRUE(camera.IsRigApplied());
}

TEST_F(RenderAnimationCameraTest, NullAndEmptyResourcesKeepTheClips) {
    CRenderAnimationCamera fresh;
    fresh.LoadResource(nullptr);
    EXPECT_EQ(fresh.GetClipCount(), 0u);
    EXPECT_FALSE(fresh.SelectClip(0));
    CRenderCamera camera;
    // Rig mode is on so that the zero offset checked below comes from having no clip, not from the
    // guard on free cameras.
    camera.SetRigMode(true);
    fresh.SetCamera(&camera);
    fresh.Animate(1.0f, false);
    EXPECT_EQ(camera.GetRigEyeOffset(), CVector3D(0, 0, 0));

    CHeldRes one(BuildFile(kOneClip));
    ASSERT_TRUE(one->Load());
    CHeldRes two(BuildFile(kTwoClips));
    ASSERT_TRUE(two->Load());
    SFlushAtEnd flush;
    CRenderAnimationCamera a;
    a.LoadResource(one.Get());
    ASSERT_EQ(a.GetClipCount(), 1u);
    EXPECT_TRUE(a.GetClip(0)->pAnimation->IsBuilt());
    EXPECT_EQ(a.GetDuration(), 0.5f);
    a.LoadResource(two.Get());  // appended after the first
    ASSERT_EQ(a.GetClipCount(), 3u);
    // Dolly is clip 1 in its own file and moves up by the one clip already loaded.
    EXPECT_EQ(a.FindClip("Dolly"), 2);
    // Moves the selection away from 0; otherwise the reset made by the null load could not be
    // seen.
    ASSERT_TRUE(a.SelectClip(2));
    a.LoadResource(nullptr);  // keeps the clips, selects clip 0 again
    EXPECT_EQ(a.GetClipCount(), 3u);
    EXPECT_EQ(a.GetCurrentClip(), 0u);
    EXPECT_EQ(a.GetDuration(), 0.5f);

    // Release hands each graphics animation to the manager.
    auto* pManager = qvapi::item::CGfxItemManager::GetInstance();
    // Taken before the release, which empties the clip list. Afterwards the pointer serves just as
    // a key for the manager's lookup and is not dereferenced.
    const qvapi::anim::CCameraAnimation* pFirst = a.GetClip(0)->pAnimation;
    EXPECT_TRUE(pManager->IsRegistered(pFirst));
    a.ReleaseGfxItem();
    EXPECT_EQ(a.GetClipCount(), 0u);
    EXPECT_FALSE(pManager->IsRegistered(pFirst));
    EXPECT_EQ(a.GetClip(0), nullptr);
    // Each clip holds a reference to its file (the manager's flush releases it).
    EXPECT_EQ(two->GetRefCount(), 3);
}
