// Render camera: placement, basis, the graphics camera and frustum tests.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/camera/RenderCamera.h"
#include "engine/spatial/Sphere.h"
#include "engine/spatial/VertexCloud.h"
#include "graphics/camera/Camera.h"
#include "graphics/items/GfxItemManager.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::render::CRenderCamera;
using engine::spatial::CSphere;
using engine::spatial::CVertexCloud;

namespace {

// The tolerance is absolute and suits the small coordinates used here: from 128 upwards
// neighbouring floats are already more than 1e-5 apart. The label names the vector, as a failure
// is reported at these shared lines.
void ExpectNear(const CVector3D& a, const CVector3D& b, const char* szWhat) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << szWhat;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << szWhat;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << szWhat;
}

// A camera at the origin looking down +z, 90 degrees wide, near 1, far 100.
void LookDownZ(CRenderCamera& c) {
    // Half of 90 degrees has tangent 1, so at depth d the view reaches d to either side, and as
    // far up and down at the default aspect of 1. The expected values of the frustum tests rest on
    // this.
    c.SetProjection(90.0f, 1.0f, 100.0f);
    c.SetTarget(CVector3D(0, 0, 10));
}

}  // namespace

TEST(RenderCamera, AnswersItsFamilyAndName) {
    CRenderCamera c;
    EXPECT_EQ(c.GetCategory(), 8);
    EXPECT_EQ(c.GetKind(), 1);
    // Construction makes no graphics camera; that waits for Refresh.
    EXPECT_EQ(c.GetGfxItem(), nullptr);
    EXPECT_EQ(c.GetInterface("CRenderCamera"), static_cast<void*>(&c));
    EXPECT_EQ(c.GetFov(), 45.0f);
    EXPECT_EQ(c.GetDistance(), 1000.0f);
}

TEST(RenderCamera, SetupLooksDownMinusZ) {
    CRenderCamera c;
    c.Setup(60.0f, 0.0f, 5000.0f, CVector3D(1, 2, -0.25f));
    float fFov, fNear, fFar;
    c.GetProjection(fFov, fNear, fFar);
    EXPECT_EQ(fFov, 60.0f);
    // Near was passed as 0 and comes back as 10: Setup does not keep a zero near plane.
    EXPECT_EQ(fNear, 10.0f);
    EXPECT_EQ(fFar, 5000.0f);
    EXPECT_EQ(c.GetDistance(), 1.0f);  // |z| below 1
    EXPECT_EQ(c.GetBaseDistance(), 1.0f);
    EXPECT_EQ(c.GetDirection(), CVector3D(0, 0, -1));
    CVector3D up, right;
    c.GetUpAndRight(up, right);
    ExpectNear(up, CVector3D(0, 1, 0), "up");
    // Right is direction cross up: (0, 0, -1) x (0, 1, 0) = (1, 0, 0). Looking down +z instead,
    // the same product gives -x.
    ExpectNear(right, CVector3D(1, 0, 0), "right, rebuilt from direction and up");
    // The angle given to Setup is the full horizontal one, so the tangent is that of 30 degrees,
    // 0.5235988 radians.
    EXPECT_NEAR(c.GetHorizontalTangent(), std::tan(0.5235988f), 1e-6f);
    // Aspect 1: vertical and horizontal views agree.
    EXPECT_NEAR(c.GetVerticalFov(), 60.0f, 1e-4f);
    c.SetAspect(2.0f);
    // The vertical tangent is the horizontal one divided by the aspect: 0.577 / 2 = 0.289, which
    // makes a full angle of about 32.2 degrees.
    EXPECT_NEAR(c.GetVerticalFov(), 2.0f * std::atan(std::tan(0.5235988f) / 2.0f) * 57.29578f, 1e-4f);
}

TEST(RenderCamera, TargetDistanceIsAtLeastOne) {
    CRenderCamera c;
    // The target is 0.5 away. The stored distance is raised to 1, while the direction still comes
    // out at unit length.
    c.SetTarget(CVector3D(0, 0.5f, 0));
    EXPECT_EQ(c.GetDistance(), 1.0f);
    EXPECT_EQ(c.GetDirection(), CVector3D(0, 1, 0));
    // Looking straight up takes z as the world's up.
    CVector3D up, right;
    c.GetUpAndRight(up, right);
    ExpectNear(up, CVector3D(0, 0, 1), "up");
    ExpectNear(right, CVector3D(1, 0, 0), "right");

    c.SetTarget(CVector3D(3, 0, 4));
    EXPECT_EQ(c.GetDistance(), 5.0f);
    // The target is rebuilt as position + direction * distance: (0.6, 0, 0.8) * 5 = (3, 0, 4).
    ExpectNear(c.GetTarget(), CVector3D(3, 0, 4), "target");

    // Looking at its own position keeps the direction rather than losing it.
    c.SetTarget(CVector3D(0, 0, 0));
    ExpectNear(c.GetDirection(), CVector3D(0.6f, 0, 0.8f), "direction");
}

TEST(RenderCamera, KeepTargetAndRigModeGuardThePose) {
    CRenderCamera c;
    c.SetTarget(CVector3D(0, 0, 10));
    c.SetPosition(CVector3D(5, 0, 0));
    EXPECT_EQ(c.GetDirection(), CVector3D(0, 0, 1)) << "without keep target only the position moves";

    c.SetKeepTarget(true);
    c.SetPosition(CVector3D(10, 0, 0));
    // The earlier free move carried the target along, from (0, 0, 10) to (5, 0, 10). Keep target
    // holds that point, so this move turns the camera instead.
    ExpectNear(c.GetTarget(), CVector3D(5, 0, 10), "kept target");

    c.SetRigMode(true);
    c.SetPosition(CVector3D(99, 99, 99));
    c.SetBaseDistance(7.0f);
    EXPECT_EQ(c.GetPosition(), CVector3D(10, 0, 0));
    // Still the default: the calls to SetTarget above changed the distance but not the base
    // distance, and rig mode dropped the 7.
    EXPECT_EQ(c.GetBaseDistance(), 1000.0f);
    // From (10, 0, 0) this looks straight down +z. The direction was slanted towards (5, 0, 10)
    // before, so the check shows that the call took effect.
    c.SetTarget(CVector3D(10, 0, 20));  // keep target lets it through
    ExpectNear(c.GetDirection(), CVector3D(0, 0, 1), "rig with keep target");
    c.SetKeepTarget(false);
    c.SetTarget(CVector3D(0, 50, 0));
    ExpectNear(c.GetDirection(), CVector3D(0, 0, 1), "rig without keep target");
}

TEST(RenderCamera, RollTurnsUpAboutTheDirection) {
    CRenderCamera c;
    c.SetTarget(CVector3D(0, 0, 10));
    // A quarter turn in radians. Looking down +z the right is -x, so a positive roll tips up away
    // from the right, from +y to +x.
    c.SetRoll(1.5707964f);
    c.Update(0.0f);
    CVector3D up, right;
    c.GetUpAndRight(up, right);
    ExpectNear(up, CVector3D(1, 0, 0), "rolled up");
    // A tiny roll is none.
    c.SetRoll(0.0005f);
    c.Update(0.0f);
    c.GetUpAndRight(up, right);
    ExpectNear(up, CVector3D(0, 1, 0), "unrolled up");
}

TEST(RenderCamera, UpdateFillsTheGraphicsCamera) {
    // Static, so that the lambda can read it without a capture and always returns its current
    // value.
    static float s_fScreen = 1.6f;
    // The source is shared by the whole class, not held by one camera, hence the reset to null at
    // the end of the test.
    CRenderCamera::SetScreenAspectSource([] { return s_fScreen; });
    {
        CRenderCamera c;
        c.SetProjection(90.0f, 2.0f, 500.0f);
        c.SetPosition(CVector3D(1, 2, 3));
        c.SetTarget(CVector3D(1, 2, 13));
        c.SetAspect(2.0f);
        c.Update(0.0f);  // no graphics camera yet: the records alone
        EXPECT_EQ(c.GetGfxCamera(), nullptr);
        c.Refresh();
        ASSERT_NE(c.GetGfxCamera(), nullptr);
        auto* pManager = qvapi::item::CGfxItemManager::GetInstance();
        EXPECT_TRUE(pManager->IsRegistered(c.GetGfxCamera()));
        // The graphics camera takes the screen's aspect, 1.6, and not the 2.0 set on the render
        // camera. That one enters through the projection record below.
        EXPECT_EQ(c.GetGfxCamera()->m_fAspect, 1.6f);

        c.Update(0.0f);
        EXPECT_EQ(c.GetLookAt().vEye, CVector3D(1, 2, 3));
        ExpectNear(c.GetLookAt().vTarget, CVector3D(1, 2, 13), "look-at target");
        // Screen aspect squared over the camera's own: 1.6 * 1.6 / 2 = 1.28.
        EXPECT_FLOAT_EQ(c.GetProjectionRecord().fAspect, 1.6f * 1.6f / 2.0f);
        // The record holds the vertical angle in radians, whereas SetProjection takes the
        // horizontal one in degrees.
        EXPECT_NEAR(c.GetProjectionRecord().fFov, c.GetVerticalFov() * 0.017453292f, 1e-6f);
        EXPECT_EQ(c.GetGfxCamera()->m_position, CVector3D(1, 2, 3));
        CMatrix4x4 view;
        view.SetLookAt(CVector3D(1, 2, 3), c.GetLookAt().vTarget, c.GetLookAt().vUp);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(c.GetGfxCamera()->m_view.m_af[i], view.m_af[i]);
        // A point straight ahead projects onto the centre.
        const CVector3D p = c.ProjectPoint(CVector3D(1, 2, 50));
        EXPECT_NEAR(p.x, 0.0f, 1e-5f);
        EXPECT_NEAR(p.y, 0.0f, 1e-5f);

        // Refresh renews the graphics camera, handing the old one back.
        qvapi::camera::CCamera* pOld = c.GetGfxCamera();
        c.Refresh();
        EXPECT_FALSE(pManager->IsRegistered(pOld));
        EXPECT_TRUE(pManager->IsRegistered(c.GetGfxCamera()));
        c.ReleaseGfxItem();
        EXPECT_EQ(c.GetGfxCamera(), nullptr);
        pManager->Flush();
    }
    CRenderCamera::SetScreenAspectSource(nullptr);
}

// Points on the edges of the view and on the near and far planes project
// onto the edges of clip space, as the renderer draws them.
TEST(RenderCamera, ProjectPointGivesClipSpaceAsDrawn) {
    static float s_fScreen = 1.6f;
    CRenderCamera::SetScreenAspectSource([] { return s_fScreen; });
    // In these cases the camera's aspect equals the screen's, so the recorded aspect, screen
    // squared over camera, is the screen's own: 1.6 * 1.6 / 1.6 = 1.6.
    const struct {
        const char* szCase;
        float fScreen;
        float fAspect;
    } aCases[] = {{"aspect of the screen", 1.6f, 1.6f}, {"wide screen", 2.0f, 2.0f}, {"square", 1.0f, 1.0f}};
    for (const auto& k : aCases) {
        SCOPED_TRACE(k.szCase);
        // Set before Refresh and Update, which take the screen's aspect from the source.
        s_fScreen = k.fScreen;
        CRenderCamera c;
        c.SetProjection(60.0f, 2.0f, 400.0f);
        c.SetPosition(CVector3D(5, 1, -3));
        c.SetTarget(CVector3D(5, 1, 7));
        c.SetAspect(k.fAspect);
        c.Refresh();
        c.Update(0.0f);
        ASSERT_NE(c.GetGfxCamera(), nullptr);
        // Looking down +z with y up, the camera's right is -x.
        const float tx = std::tan(30.0f * 0.017453292f);
        // At aspect 1.6 this is 0.577 / 1.6 = 0.361, so at depth 20 the view reaches about 11.5
        // sideways and 7.2 up.
        const float ty = std::tan(c.GetVerticalFov() * 0.5f * 0.017453292f);
        const float d = 20.0f;
        // A NaN depth marks a value that is not checked. The two given depths are the ends of the
        // range: z = -1 lies 2 in front of the camera, on near, and gives -1; z = 397 lies 400 in
        // front, on far, and gives 1.
        const struct {
            CVector3D point;
            CVector3D clip;
        } aPoints[] = {
            {CVector3D(5, 1, -3 + d), CVector3D(0, 0, std::nanf(""))},
            {CVector3D(5 - tx * d, 1, -3 + d), CVector3D(1, 0, std::nanf(""))},
            {CVector3D(5 + tx * d, 1, -3 + d), CVector3D(-1, 0, std::nanf(""))},
            {CVector3D(5, 1 + ty * d, -3 + d), CVector3D(0, 1, std::nanf(""))},
            {CVector3D(5, 1, -1), CVector3D(0, 0, -1)},
            {CVector3D(5 - tx * 400.0f, 1, 397), CVector3D(1, 0, 1)},
        };
        for (const auto& p : aPoints) {
            const CVector3D r = c.ProjectPoint(p.point);
            EXPECT_NEAR(r.x, p.clip.x, 1e-4f);
            EXPECT_NEAR(r.y, p.clip.y, 1e-4f);
            // NaN compares unequal to itself, so the marker has to be found with isnan.
            if (!std::isnan(p.clip.z)) {
                EXPECT_NEAR(r.z, p.clip.z, 1e-3f);
            }
        }
        c.ReleaseGfxItem();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
    }
    CRenderCamera::SetScreenAspectSource(nullptr);
}

TEST(RenderCamera, RigPlacesTheCameraFromPivotRotationAndOffsets) {
    CRenderCamera c;
    c.SetRigMode(true);
    c.SetRigPivot(CVector3D(10, 0, 0));
    c.SetRigRotation(CVector3D(0, 1.5707964f, 0));  // a quarter turn about y: +z goes to +x
    // The quarter turn takes this offset to (-5, 0, 0), and adding the pivot puts the eye at (5,
    // 0, 0). The target offset becomes (5, 0, 0) and lands on (15, 0, 0), hence a distance of 10
    // along +x.
    c.SetRigEyeOffset(CVector3D(0, 0, -5));
    c.SetRigTargetOffset(CVector3D(0, 0, 5));
    c.SetRigFov(0.7f);
    // The rig setters just store their values; the pose is built by Update.
    EXPECT_FALSE(c.IsRigApplied());
    c.Update(0.0f);
    EXPECT_TRUE(c.IsRigApplied());
    ExpectNear(c.GetPosition(), CVector3D(5, 0, 0), "eye");
    ExpectNear(c.GetDirection(), CVector3D(1, 0, 0), "direction");
    EXPECT_NEAR(c.GetDistance(), 10.0f, 1e-5f);
    ExpectNear(c.GetLookAt().vTarget, CVector3D(15, 0, 0), "target");
    // The rig's angle reaches the record unchanged: it is already in radians and is not converted
    // from horizontal to vertical.
    EXPECT_EQ(c.GetProjectionRecord().fFov, 0.7f);

    c.SetRigMode(false);
    c.Update(0.0f);
    EXPECT_FALSE(c.IsRigApplied());
}

TEST(RenderCamera, PointAndSphereTests) {
    CRenderCamera c;
    LookDownZ(c);
    // Depth must lie between 1 and 100, and at depth 10 the half width is 10, so 9.9 is in and
    // 10.1 is out.
    const struct {
        CVector3D p;
        bool bVisible;
    } points[] = {{{0, 0, 10}, true},      {{0, 0, 0.5f}, false},    {{0, 0, 101}, false}, {{9.9f, 0, 10}, true},
                  {{10.1f, 0, 10}, false}, {{0, -10.1f, 10}, false}, {{0, 0, -10}, false}};
    for (const auto& t : points)
        EXPECT_EQ(c.IsPointVisible(t.p, nullptr), t.bVisible) << t.p.x << " " << t.p.y << " " << t.p.z;
    // Depth is measured from the given origin: 5.5 - 5 = 0.5, less than near. From the camera
    // itself the point would be 5.5 deep and in view.
    const CVector3D origin(0, 0, 5);
    EXPECT_FALSE(c.IsPointVisible(CVector3D(0, 0, 5.5f), &origin)) << "nearer than near from the origin";

    EXPECT_TRUE(c.IsSphereVisible(CSphere(CVector3D(0, 0, -50), 0.0f), nullptr)) << "radius 0 is always visible";
    EXPECT_FALSE(c.IsSphereVisible(CSphere(CVector3D(0, 0, -50), 1.0f), nullptr));
    EXPECT_TRUE(c.IsSphereVisible(CSphere(CVector3D(0, 0, -0.5f), 2.0f), nullptr)) << "reaches past near";
    // The centre is (11 - 10) / sqrt(2) = 0.71 outside the side plane, less than the radius of 2.
    // At x = 13 it is 2.12 outside, and the sphere is hidden.
    EXPECT_TRUE(c.IsSphereVisible(CSphere(CVector3D(11, 0, 10), 2.0f), nullptr)) << "overlaps the side";
    EXPECT_FALSE(c.IsSphereVisible(CSphere(CVector3D(13, 0, 10), 2.0f), nullptr));
    // The frustum interface's own test is strict and has no small-radius rule.
    EXPECT_FALSE(c.IsSphereInFrustum(CSphere(CVector3D(0, 0, -50), 0.0f)));
    EXPECT_FALSE(c.IsSphereInFrustum(CSphere(CVector3D(0, 0, 0), 1.0f))) << "touching near is out";
    EXPECT_TRUE(c.IsSphereInFrustum(CSphere(CVector3D(0, 0, 10), 1.0f)));
}

TEST(RenderCamera, VertexCloudSlabs) {
    CRenderCamera c;
    LookDownZ(c);
    const struct {
        const char* szWhat;
        std::vector<CVector3D> points;
        // The points are judged together, so a cloud can be visible with no point of its own in
        // view: x = -30 and 30 at depth 10 lie beyond opposite sides. The pair (50, 0, 0.5) and
        // (500, 0, 200) lies beyond the same side, as 50 > 0.5 and 500 > 200, and is hidden.
        bool bVisible;
    } cases[] = {
        {"empty", {}, false},
        {"inside", {{0, 0, 10}}, true},
        {"before near and beyond far, straddling depth", {{0, 0, 0.5f}, {0, 0, 200}}, true},
        {"straddling depth but all right of the view", {{50, 0, 0.5f}, {500, 0, 200}}, false},
        {"all behind", {{0, 0, -1}, {1, 1, -5}}, false},
        {"left and right of a thin view", {{-30, 0, 10}, {30, 0, 10}}, true},
    };
    for (const auto& t : cases) {
        CVertexCloud cloud;
        for (const CVector3D& p : t.points) cloud.AddPoint(p);
        EXPECT_EQ(c.IsVertexCloudVisible(cloud), t.bVisible) << t.szWhat;
    }
}

TEST(RenderCamera, PlaneDistances) {
    CRenderCamera c;
    LookDownZ(c);  // tangents 1: side planes at 45 degrees
    const float fDiag = std::sqrt(2.0f);
    const CVector3D p(2, 3, 10);
    CVector3D up, right;
    c.GetUpAndRight(up, right);
    // Right is -x here, so h = -2 and v = 3. Plane 0 is then (10 - 3) / sqrt(2) = 4.95 away and
    // plane 2 (10 - 2) / sqrt(2) = 5.66.
    const float h = right.Dot(p);
    const float v = up.Dot(p);
    // Planes 0 to 3 are the sides, where sqrt(2) is the length of a normal with tangent 1. Plane 4
    // is near, 10 - 1 = 9, and plane 5 is far, 100 - 10 = 90. An index outside 0 to 5 gives -1.
    const struct {
        int iPlane;
        float fExpected;
    } cases[] = {{0, (10 - v) / fDiag},
                 {1, (10 + v) / fDiag},
                 {2, (10 + h) / fDiag},
                 {3, (10 - h) / fDiag},
                 {4, 9.0f},
                 {5, 90.0f},
                 {6, -1.0f},
                 {-1, -1.0f}};
    for (const auto& t : cases) EXPECT_NEAR(c.GetPlaneDistance(p, t.iPlane), t.fExpected, 1e-5f) << t.iPlane;
}
