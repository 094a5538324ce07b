// The camera handle and its scene camera: the field-of-view conversions,
// set-up, the view-volume rules, locks, the scene camera's update and the
// camera animation binding.
#include <gtest/gtest.h>

#include <cmath>

#include "base/mem/Memory.h"
#include "engine/items/camera/Camera.h"
#include "engine/items/camera/FovConversion.h"
#include "engine/items/models/CameraAnimation.h"
#include "engine/render/camera/RenderAnimationCamera.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/scene/camera/SceneCamera.h"
#include "engine/spatial/Sphere.h"

using base::math::CVector3D;
using engine::items::camera::CCamera;
using engine::items::camera::HorizontalToVerticalFov;
using engine::items::camera::VerticalToHorizontalFov;
using engine::render::CRenderCamera;
using engine::scene::services::ISceneCamera;
using engine::spatial::CSphere;

namespace {

// A camera at z = 100 looking down -z with a 60 degree field of view, far 1000.
class CameraHandleTest : public ::testing::Test {
protected:
    // Init has to come before Setup, which configures the cameras. The arguments of Setup are the
    // field of view, the aspect, the far distance and the position; the near distance is not among
    // them.
    void SetUp() override {
        m_camera.Init();
        m_camera.Setup(60.0f, 1.0f, 1000.0f, CVector3D(0.0f, 0.0f, 100.0f));
    }
    void TearDown() override { m_camera.Release(); }
    // Dereferences the handle's render camera, so it may only be used between Init and Release.
    CRenderCamera& Render() { return *m_camera.GetRenderCamera(); }

    CCamera m_camera{7};
};

TEST(FovConversionTest, ConvertsBothWays) {
    // The horizontal angle follows from tan(h / 2) = tan(v / 2) * aspect. For 60 degrees at 16:9
    // that is 0.5774 * 1.7778 = 1.0264, whose arc tangent of 45.746 degrees doubles to 91.493. At
    // aspect 1 both angles are equal.
    const struct {
        float fFov;
        float fAspect;
        float fHorizontal;
    } kCases[] = {{60.0f, 16.0f / 9.0f, 91.4928f}, {90.0f, 1.0f, 90.0f}, {45.0f, 4.0f / 3.0f, 57.8224f}};
    for (const auto& c : kCases) {
        const float h = VerticalToHorizontalFov(c.fFov, c.fAspect);
        EXPECT_NEAR(h, c.fHorizontal, 1e-3f) << c.fFov << " " << c.fAspect;
        EXPECT_NEAR(HorizontalToVerticalFov(h, c.fAspect), c.fFov, 1e-3f);
    }
}

TEST_F(CameraHandleTest, SetupKeepsNearAtTenAndTakesDistances) {
    EXPECT_EQ(m_camera.GetKind(), 7);
    EXPECT_EQ(m_camera.GetFlags(), 1u);
    EXPECT_TRUE(m_camera.IsRenderable());
    EXPECT_FLOAT_EQ(Render().GetNear(), 10.0f);
    EXPECT_FLOAT_EQ(Render().GetFar(), 1000.0f);
    // The focus distance is the distance from the position to the origin, here 100, and the camera
    // looks towards the origin.
    EXPECT_FLOAT_EQ(m_camera.GetFocusDistance(), 100.0f);
    EXPECT_FLOAT_EQ(m_camera.GetFov(), 60.0f);
    EXPECT_EQ(Render().GetPosition(), CVector3D(0.0f, 0.0f, 100.0f));
    CVector3D local;
    EXPECT_EQ(m_camera.GetSceneCamera()->GetPosition(local), CVector3D(0.0f, 0.0f, 100.0f));
    ASSERT_NE(m_camera.GetDirection(), nullptr);
    EXPECT_EQ(*m_camera.GetDirection(), CVector3D(0.0f, 0.0f, -1.0f));
    // Near the eye the distance is at least 1.
    m_camera.Setup(60.0f, 1.0f, 1000.0f, CVector3D(0.0f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(m_camera.GetFocusDistance(), 1.0f);
}

TEST_F(CameraHandleTest, ViewVolumeRules) {
    // On the axis: the near distance is in view, slightly nearer is not.
    EXPECT_TRUE(m_camera.IsPointInView(CVector3D(0.0f, 0.0f, 90.0f), nullptr));
    // The eye is at z = 100 and the near distance is 10, so the near plane lies at z = 90 and
    // counts as inside. At 90.01 the point is only 9.99 away.
    EXPECT_FALSE(m_camera.IsPointInView(CVector3D(0.0f, 0.0f, 90.01f), nullptr));
    // The far plane lies at 100 - 1000 = -900, so this point is one unit beyond it.
    EXPECT_FALSE(m_camera.IsPointInView(CVector3D(0.0f, 0.0f, -901.0f), nullptr));
    // An eye given explicitly replaces the position.
    const CVector3D eye(0.0f, 0.0f, 200.0f);
    // Seen from z = 200 the point is 50 units ahead. From the camera's own position at z = 100 it
    // would be behind the eye, so the result depends on the given eye being used.
    EXPECT_TRUE(m_camera.IsPointInView(CVector3D(0.0f, 0.0f, 150.0f), &eye));
    // A sphere of radius 0 is always in view; a large one reaching the view is.
    EXPECT_TRUE(m_camera.IsSphereInView(CSphere(CVector3D(0.0f, 0.0f, 5000.0f), 0.0f), nullptr));
    EXPECT_FALSE(m_camera.IsSphereInView(CSphere(CVector3D(0.0f, 0.0f, 5000.0f), 1.0f), nullptr));
    // The centre is only 5 units in front of the eye and so short of the near plane at z = 90, but
    // the radius of 10 carries the sphere to z = 85, into the view.
    EXPECT_TRUE(m_camera.IsSphereInView(CSphere(CVector3D(0.0f, 0.0f, 95.0f), 10.0f), nullptr));

    const CVector3D p(0.0f, 0.0f, 50.0f);
    // Index 4 is the near plane and 5 the far plane. The point is 50 units ahead, hence 50 - 10 =
    // 40 and 1000 - 50 = 950. Indices from 6 upwards give -1, including the largest unsigned
    // value.
    EXPECT_FLOAT_EQ(m_camera.GetPlaneDistance(p, 4), 40.0f);
    EXPECT_FLOAT_EQ(m_camera.GetPlaneDistance(p, 5), 950.0f);
    EXPECT_FLOAT_EQ(m_camera.GetPlaneDistance(p, 6), -1.0f);
    EXPECT_FLOAT_EQ(m_camera.GetPlaneDistance(p, 0xffffffffu), -1.0f);
    // On the axis the four side planes are equally far, the pairs by their tangent.
    EXPECT_NEAR(m_camera.GetPlaneDistance(p, 0), m_camera.GetPlaneDistance(p, 1), 1e-4f);
    EXPECT_NEAR(m_camera.GetPlaneDistance(p, 2), m_camera.GetPlaneDistance(p, 3), 1e-4f);
    EXPECT_GT(m_camera.GetPlaneDistance(p, 0), 0.0f);
}

TEST_F(CameraHandleTest, LockIgnoresMovesAndFocusUntilReleased) {
    m_camera.SetLocked(true);
    EXPECT_TRUE(m_camera.IsLocked());
    // The position is set on the render camera directly, not through the handle, and is still
    // ignored, so the lock also holds at that level.
    Render().SetPosition(CVector3D(5.0f, 0.0f, 100.0f));
    m_camera.SetFocusDistance(42.0f);
    EXPECT_EQ(Render().GetPosition(), CVector3D(0.0f, 0.0f, 100.0f));
    EXPECT_FLOAT_EQ(m_camera.GetFocusDistance(), 100.0f);
    // Look-at is ignored too, unless keep-target is set.
    m_camera.LookAt(CVector3D(100.0f, 0.0f, 100.0f));
    EXPECT_EQ(*m_camera.GetDirection(), CVector3D(0.0f, 0.0f, -1.0f));
    // Keep-target lets LookAt through while the lock stays on. The same call that was ignored
    // above now turns the camera from -z to +x.
    m_camera.SetKeepTarget(true);
    m_camera.LookAt(CVector3D(100.0f, 0.0f, 100.0f));
    EXPECT_NEAR(m_camera.GetDirection()->x, 1.0f, 1e-5f);
    m_camera.SetKeepTarget(false);

    m_camera.SetLocked(false);
    Render().SetPosition(CVector3D(5.0f, 0.0f, 100.0f));
    m_camera.SetFocusDistance(42.0f);
    EXPECT_EQ(Render().GetPosition(), CVector3D(5.0f, 0.0f, 100.0f));
    EXPECT_FLOAT_EQ(m_camera.GetFocusDistance(), 42.0f);
}

TEST_F(CameraHandleTest, LookAtAndDirectionFromTheWorldPosition) {
    m_camera.SetPosition(CVector3D(0.0f, 10.0f, 100.0f));
    // SetPosition changes only the scene item's transform. The update turns it into the world
    // position from which LookAt works, so it has to run first.
    m_camera.GetSceneItem()->Update(0.01f);
    m_camera.LookAt(CVector3D(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(Render().GetPosition(), CVector3D(0.0f, 10.0f, 100.0f));
    EXPECT_NEAR(m_camera.GetDirection()->z, -1.0f, 1e-5f);
    EXPECT_NEAR(Render().GetDistance(), 100.0f, 1e-4f);
    // A direction looks 10 units along it, normalised.
    m_camera.SetDirection(CVector3D(0.0f, -3.0f, 0.0f));
    // The length of the given vector does not matter: (0, -3, 0) becomes (0, -1, 0), and the
    // target is set 10 units away, which the distance below confirms.
    EXPECT_NEAR(m_camera.GetDirection()->y, -1.0f, 1e-5f);
    EXPECT_NEAR(Render().GetDistance(), 10.0f, 1e-4f);
    CVector3D up;
    CVector3D right;
    // Both vectors are filled in, and the returned reference is the second argument itself, not a
    // copy.
    CVector3D& answer = m_camera.GetAxes(up, right);
    EXPECT_EQ(&answer, &right);
    // The camera looks straight down here, so a fixed up vector along y would be parallel to the
    // view. The up axis must be perpendicular even in this case.
    EXPECT_NEAR(up.Dot(*m_camera.GetDirection()), 0.0f, 1e-5f);
}

TEST_F(CameraHandleTest, SceneCameraFollowsItsTransform) {
    auto* pScene = m_camera.GetSceneCamera();
    ASSERT_NE(pScene, nullptr);
    // The look-up by name must give the same address as the cast. The cast is needed because a
    // base class pointer may differ from the pointer to the whole object.
    EXPECT_EQ(pScene->GetInterface(ISceneCamera::kInterfaceName), static_cast<ISceneCamera*>(pScene));
    EXPECT_EQ(static_cast<ISceneCamera*>(pScene)->GetRenderItem(), pScene->GetRenderItem());
    EXPECT_NE(pScene->GetRenderItem()->GetInterface("CRenderCamera"), nullptr);
    m_camera.SetPosition(CVector3D(3.0f, 4.0f, 100.0f));
    // The scene camera's update copies its world position into the render camera; setting the
    // position on the handle does not do so by itself.
    pScene->Update(0.01f);
    EXPECT_EQ(Render().GetPosition(), CVector3D(3.0f, 4.0f, 100.0f));
    // Refresh runs the same step at once.
    m_camera.SetPosition(CVector3D(6.0f, 4.0f, 100.0f));
    m_camera.Refresh();
    EXPECT_EQ(Render().GetPosition(), CVector3D(6.0f, 4.0f, 100.0f));
    // Hidden, the camera stays where it was.
    m_camera.SetVisible(false);
    m_camera.SetPosition(CVector3D(9.0f, 4.0f, 100.0f));
    // The new x of 9 stays in the scene item, but the update of an invisible camera does not pass
    // it on, so the render camera remains at 6.
    pScene->Update(0.01f);
    EXPECT_EQ(Render().GetPosition(), CVector3D(6.0f, 4.0f, 100.0f));
}

TEST_F(CameraHandleTest, AspectFromTheSlotRenewsTheVerticalTangent) {
    // Set up square, then given a wide viewport by its slot.
    static_cast<ISceneCamera*>(m_camera.GetSceneCamera())->SetAspect(2.0f);
    EXPECT_FLOAT_EQ(m_camera.GetAspect(), 2.0f);
    // The 60 degrees are kept as the horizontal angle and the vertical one is derived from the
    // aspect: tan(30 degrees) / 2 is about 0.289, half of the square view's 0.577.
    const float fExpected = std::tan(HorizontalToVerticalFov(60.0f, 2.0f) * 0.5f * 3.14159265f / 180.0f);
    EXPECT_NEAR(Render().GetVerticalTangent(), fExpected, 1e-5f);
    // A point just inside the square view's top edge is outside the wide one.
    EXPECT_FALSE(m_camera.IsPointInView(CVector3D(0.0f, 50.0f, 0.0f), nullptr));
    // The point is 100 units ahead and 50 up. The square view reaches about 57.7 up at that
    // distance and the wide one about 28.9, so only the square view contains it.
    m_camera.SetAspect(1.0f);
    EXPECT_TRUE(m_camera.IsPointInView(CVector3D(0.0f, 50.0f, 0.0f), nullptr));
}

TEST_F(CameraHandleTest, ExtraVectorsAndAnimationBinding) {
    EXPECT_EQ(m_camera.SetExtraVector1(CVector3D(1.0f, 2.0f, 3.0f)), CVector3D(1.0f, 2.0f, 3.0f));
    m_camera.SetExtraVector2(CVector3D(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(*m_camera.GetExtraVector1(), CVector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(*m_camera.GetExtraVector2(), CVector3D(4.0f, 5.0f, 6.0f));

    engine::items::animation::CCameraAnimation animation(8);
    animation.Init();
    EXPECT_FALSE(m_camera.IsAnimated());
    m_camera.BindAnimation(&animation);
    // Binding hands the handle's render camera to the animation, which then drives it directly.
    EXPECT_EQ(animation.GetCameraAnimation()->GetCamera(), m_camera.GetRenderCamera());
    m_camera.BindAnimation(nullptr);
    // Without a resource there are no tracks.
    EXPECT_EQ(animation.FindTrack("Intro"), -1);
    EXPECT_FALSE(animation.SelectTrack(0));
    CVector3D first(1.0f, 1.0f, 1.0f);
    CVector3D second;
    float fThird = 7.0f;
    float fFourth = 8.0f;
    // The outputs start with markers because sampling without tracks must leave them as they are;
    // a caller cannot tell from the call itself that nothing was sampled.
    animation.SampleTrack(0, 0.5f, first, second, fThird, fFourth);
    EXPECT_EQ(first, CVector3D(1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(fThird, 7.0f);
    animation.Release();
}

TEST(CameraBindingTest, DestroyedCameraLeavesItsAnimationSafe) {
    // The camera is on the heap so that it can be deleted while the animation it is bound to is
    // still alive.
    auto* pCamera = base::mem::New<CCamera>(base::mem::E_ALLOC_GRX, 1u);
    pCamera->Init();
    engine::items::animation::CCameraAnimation animation(2);
    animation.Init();
    pCamera->BindAnimation(&animation);
    pCamera->BindAnimation(&animation);
    // Binding the same pair twice is recorded once, so a single removal is enough when the camera
    // goes.
    EXPECT_EQ(animation.GetBindingCount(), 1u);
    pCamera->Release();
    base::mem::Delete(pCamera);
    EXPECT_EQ(animation.GetBindingCount(), 0u);
    ASSERT_NE(animation.GetCameraAnimation(), nullptr);
    // The animation must drop its pointer to the render camera along with the binding; otherwise
    // the Play call below would work on a deleted camera.
    EXPECT_EQ(animation.GetCameraAnimation()->GetCamera(), nullptr);
    EXPECT_EQ(animation.GetCameraAnimation()->GetPlaybackSetting(), 2);
    animation.Play(0.5f, false);
    animation.Release();

    // The other way round: the camera forgets a destroyed animation.
    CCamera camera(3);
    camera.Init();
    auto* pAnimation = base::mem::New<engine::items::animation::CCameraAnimation>(base::mem::E_ALLOC_GRX, 4u);
    pAnimation->Init();
    camera.BindAnimation(pAnimation);
    pAnimation->Release();
    base::mem::Delete(pAnimation);
    // The animation has been deleted by now, so this release works only if the camera dropped its
    // pointer when the animation went.
    camera.Release();
}

}  // namespace
