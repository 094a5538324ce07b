// Free and rig placement, basis, graphics camera and frustum tests of CRenderCamera.
#include "engine/render/camera/RenderCamera.h"
#include "base/log/Assert.h"

#include <cmath>

#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/spatial/DegToRad.h"
#include "engine/spatial/Sphere.h"
#include "engine/spatial/VertexCloud.h"
#include "graphics/camera/Camera.h"
#include "graphics/items/GfxItemManager.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::spatial::DegToRad;
using engine::spatial::kRadToDeg;

namespace engine::render {

namespace {

// Places a camera, free or on a rig, derives its axes, passes the result to a graphics camera and
// answers visibility queries. Setters change the position, forward direction, distance and field
// of view, and RebuildBasis derives the right and up axes from them. Update applies the rig and is
// the step that carries values to the graphics camera, which exists only between Refresh and
// ReleaseGfxItem. The frustum tests measure points along the three axes against stored half-angle
// tangents, so they follow the item's own state. The screen aspect comes from one function pointer
// shared by all cameras.
float (*g_pfnScreenAspect)() = nullptr;

// The forward direction of a camera set up or given a projection.
constexpr CVector3D kInitialForward(0.0f, 0.0f, -1.0f);

float AtLeastOne(float f) { return f < 1.0f ? 1.0f : f; }

}  // namespace

void CRenderCamera::SetScreenAspectSource(float (*pfnSource)()) { g_pfnScreenAspect = pfnSource; }

// Until a source is set, the screen counts as square.
float CRenderCamera::GetScreenAspect() { return g_pfnScreenAspect != nullptr ? g_pfnScreenAspect() : 1.0f; }

CRenderCamera::CRenderCamera() { AddInterface("CRenderCamera", this); }

CRenderCamera::~CRenderCamera() { ReleaseGfxItem(); }

int CRenderCamera::GetCategory() { return E_RENDER_CATEGORY_CAMERA; }

qvapi::item::IGfxItem* CRenderCamera::GetGfxItem() { return nullptr; }

void CRenderCamera::Refresh() {
    // The earlier graphics camera goes first, so repeated calls leave just one registered.
    ReleaseGfxItem();
    m_pGfxCamera = base::mem::New<qvapi::camera::CCamera>(base::mem::E_ALLOC_GRX, GetScreenAspect());
    PROJECT_GUARD(m_pGfxCamera != nullptr, "render");
    m_pGfxCamera->OnCreated();
    qvapi::item::CGfxItemManager::GetInstance()->Register(m_pGfxCamera);
}

void CRenderCamera::ReleaseGfxItem() {
    if (m_pGfxCamera == nullptr) return;  // none made, or released already
    qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pGfxCamera);
    // Clearing the pointer makes a second release harmless, such as the destructor's after an
    // explicit one, and tells Update and ProjectPoint that there is no graphics camera.
    m_pGfxCamera = nullptr;
}

void CRenderCamera::LoadResource(base::res::CRes*) {}

void CRenderCamera::RebuildBasis() {
    CVector3D up(0.0f, 1.0f, 0.0f);
    // A forward direction nearly parallel to the y axis would make the cross product below vanish.
    // Past a dot product of 0.999, about 2.6 degrees from vertical, the z axis serves as the up
    // hint.
    if (std::fabs(up.Dot(m_vForward)) > 0.999f) up = CVector3D(0.0f, 0.0f, 1.0f);
    const float r = m_bRigMode ? m_fRigRoll : m_fRoll;
    // The up hint is turned about the forward axis before the cross products, so both right and up
    // carry the roll. Angles within 0.001 radians count as none.
    if (std::fabs(r) > 0.001f) {
        CMatrix4x4 roll;
        roll.SetRotationAxisAngle(m_vForward, -r);
        up = roll.TransformPoint(up);
    }
    // The order matters: right is made perpendicular to forward, then up is taken from both.
    // Forward (0, 0, -1) with the hint (0, 1, 0) gives right (1, 0, 0) and up (0, 1, 0).
    m_vRight = m_vForward.Cross(up).GetNormalized();
    m_vUp = m_vRight.Cross(m_vForward);
}

void CRenderCamera::AimAlong(const CVector3D& v) {
    // Aiming at a point 0.5 away stores a distance of 1, so GetTarget then answers a point beyond
    // the one aimed at.
    m_fDistance = AtLeastOne(v.Length());
    // Looking at the camera's own position has no direction: keep the old one.
    if (v.SquaredLength() > 0.0f) m_vForward = v.GetNormalized();
}

void CRenderCamera::Setup(float fFov, float, float fFar, const CVector3D& vPosition) {
    m_fNear = 10.0f;
    m_fFar = fFar;
    // A position with z = 250 gets the distance 250, which puts the target on the plane z = 0
    // because the camera looks down -z; z = 0.3 is raised to 1.
    m_fDistance = m_fBaseDistance = AtLeastOne(std::fabs(vPosition.z));
    m_vRight = CVector3D(-1.0f, 0.0f, 0.0f);
    m_vUp = CVector3D(0.0f, 1.0f, 0.0f);
    m_vPosition = vPosition;
    m_vForward = kInitialForward;
    SetFov(fFov);
    RebuildBasis();
}

void CRenderCamera::SetProjection(float fFov, float fNear, float fFar) {
    m_fNear = fNear;
    m_fFar = fFar;
    m_fBaseDistance = m_fDistance;
    m_vRight = CVector3D(-1.0f, 0.0f, 0.0f);
    m_vUp = CVector3D(0.0f, 1.0f, 0.0f);
    m_vForward = kInitialForward;
    SetFov(fFov);
    RebuildBasis();
}

void CRenderCamera::GetProjection(float& fFov, float& fNear, float& fFar) {
    fFov = m_fFov;
    fNear = m_fNear;
    fFar = m_fFar;
}

void CRenderCamera::SetPosition(const CVector3D& vPosition) {
    // In rig mode Update computes the position from the pivot and the eye offset.
    if (m_bRigMode) return;
    if (!m_bKeepTarget) {
        m_vPosition = vPosition;
        return;
    }
    // GetTarget derives the point from the position, so it has to be read before the position
    // changes.
    const CVector3D target = GetTarget();
    m_vPosition = vPosition;
    AimAlong(target - m_vPosition);
    RebuildBasis();
}

void CRenderCamera::SetTarget(const CVector3D& vTarget) {
    // Without keep target, Update takes the rig's direction from the target offset and would
    // overwrite whatever is aimed at here.
    if (m_bRigMode && !m_bKeepTarget) return;
    AimAlong(vTarget - m_vPosition);
    RebuildBasis();
}

CVector3D CRenderCamera::GetTarget() { return m_vPosition + m_vForward * m_fDistance; }

void CRenderCamera::SetFov(float fDegrees) {
    m_fFov = fDegrees;
    m_fTanHorizontal = std::tan(DegToRad(fDegrees) / 2.0f);
    // GetVerticalFov reads m_fFov, so that must be stored first. With 90 degrees and an aspect of
    // 2, the horizontal tangent is 1 and the vertical one 0.5.
    m_fTanVertical = std::tan(DegToRad(GetVerticalFov()) / 2.0f);
}

void CRenderCamera::SetBaseDistance(float fDistance) {
    if (m_bRigMode) return;
    m_fBaseDistance = fDistance;
}

void CRenderCamera::GetUpAndRight(CVector3D& vUp, CVector3D& vRight) {
    vUp = m_vUp;
    vRight = m_vRight;
}

void CRenderCamera::Update(float) {
    m_bRigApplied = false;
    // Taken before the rig moves the eye: with keep target the camera goes on looking at this
    // point from its new place.
    CVector3D target = GetTarget();
    const float fScreen = GetScreenAspect();
    // An aspect of 0 would divide by zero: the screen's own aspect stands in.
    float fAspect = m_fAspect != 0.0f ? fScreen * fScreen / m_fAspect : fScreen;
    float fFov = DegToRad(GetVerticalFov());

    if (m_bRigMode) {
        m_bRigApplied = true;
        CMatrix4x4 rotation;
        rotation.MakeRotation(m_vRigRotation);
        // The eye and target offsets are turned by the same rotation and stay relative to the
        // pivot, so their difference is the view direction without the pivot entering into it.
        const CVector3D e = rotation.TransformPoint(m_vRigEyeOffset);
        const CVector3D eye = m_vRigPivot + e;
        CVector3D forward;
        if (m_bKeepTarget) {
            m_vPosition = eye;
            forward = target - eye;
        } else {
            m_vPosition = eye;
            const CVector3D t = rotation.TransformPoint(m_vRigTargetOffset);
            forward = t - e;
            target = m_vRigPivot + t;
        }
        AimAlong(forward);
        // The rig's field of view replaces the one converted above and gets no conversion itself,
        // so it must already be in radians.
        fFov = m_fRigFov;
    }
    // Position and forward are final only here, and the look-at below needs the up axis that
    // results from them. Free cameras pass through here too.
    RebuildBasis();

    m_lookAt.vEye = m_vPosition;
    m_lookAt.vTarget = target;
    m_lookAt.vUp = m_vUp;
    m_projection.fFov = fFov;
    m_projection.fAspect = fAspect;
    m_projection.fNear = m_fNear;
    m_projection.fFar = m_fFar;
    if (m_pGfxCamera == nullptr) return;  // not refreshed yet: the values wait in the item
    m_pGfxCamera->m_position = m_vPosition;
    m_pGfxCamera->m_view.SetLookAt(m_lookAt.vEye, m_lookAt.vTarget, m_lookAt.vUp);
    qvapi::camera::TPerspectiveParams params;
    params.fFieldOfView = m_projection.fFov;
    params.fAspect = m_projection.fAspect;
    params.fNear = m_projection.fNear;
    params.fFar = m_projection.fFar;
    m_pGfxCamera->SetPerspective(params);
}

float CRenderCamera::GetVerticalFov() {
    // For 90 degrees and an aspect of 2: the tangent of 45 degrees is 1, halved to 0.5, whose
    // arctangent is about 26.57 degrees, doubled to about 53.13.
    return 2.0f * std::atan(std::tan(DegToRad(m_fFov) / 2.0f) / m_fAspect) * kRadToDeg;
}

bool CRenderCamera::IsPointVisible(const CVector3D& vPoint, const CVector3D* pOrigin) {
    // A given origin replaces only the position; the axes, tangents and depth range stay the
    // camera's.
    const CVector3D p = vPoint - (pOrigin != nullptr ? *pOrigin : m_vPosition);
    const float d = m_vForward.Dot(p);
    const float h = m_vRight.Dot(p);
    const float v = m_vUp.Dot(p);
    // The tangents scale with depth: with a horizontal tangent of 1, a point at depth 50 may lie
    // from -50 to 50 sideways. Behind the camera the depth is negative, the bounds swap and no
    // point fits.
    const float th = m_fTanHorizontal * d;
    const float tv = m_fTanVertical * d;
    return m_fNear <= d && d <= m_fFar && -th <= h && h <= th && -tv <= v && v <= tv;
}

bool CRenderCamera::IsSphereVisible(const engine::spatial::CSphere& sphere, const CVector3D* pOrigin) {
    const float r = sphere.GetRadius();
    // A sphere with practically no radius is reported visible wherever it lies, before its centre
    // is looked at.
    if (r < 0.0001f) return true;
    const CVector3D p = sphere.GetCenter() - (pOrigin != nullptr ? *pOrigin : m_vPosition);
    const float d = m_vForward.Dot(p);
    const float h = m_vRight.Dot(p);
    const float v = m_vUp.Dot(p);
    const float th = m_fTanHorizontal * d;
    const float tv = m_fTanVertical * d;
    // A sphere that just touches a bound stays visible: with near 10, depth 8 and radius 2 the sum
    // is 10, which is not below near.
    if (d + r < m_fNear || d - r > m_fFar) return false;
    if (-th > r + h || th < h - r) return false;
    if (-tv > r + v || tv < v - r) return false;
    return true;
}

bool CRenderCamera::IsSphereInFrustum(const engine::spatial::CSphere& sphere) {
    const float r = sphere.GetRadius();
    const CVector3D p = sphere.GetCenter() - m_vPosition;
    const float d = m_vForward.Dot(p);
    const float h = m_vRight.Dot(p);
    const float v = m_vUp.Dot(p);
    const float th = m_fTanHorizontal * d;
    const float tv = m_fTanVertical * d;
    // Here touching is not enough: near 10 with depth 8 and radius 2 fails, although
    // IsSphereVisible accepts it. A tiny radius gets no special treatment either.
    return d + r > m_fNear && d - r < m_fFar && -th < r + h && th > h - r && -tv < r + v && tv > v - r;
}

bool CRenderCamera::IsVertexCloudVisible(engine::spatial::CVertexCloud& cloud) {
    // Per slab (depth, horizontal, vertical): a counter of the vertices below
    // (-1) or above (+1) it, and whether every vertex so far lay on one side.
    int aiCounter[3] = {0, 0, 0};
    bool abOutside[3] = {true, true, true};
    const unsigned uCount = cloud.GetCount();
    for (unsigned i = 0; i < uCount; ++i) {
        const CVector3D p = *cloud.GetPoint(i) - m_vPosition;
        const float d = m_vForward.Dot(p);
        const float afValue[3] = {d, m_vRight.Dot(p), m_vUp.Dot(p)};
        const float afLower[3] = {m_fNear, -m_fTanHorizontal * d, -m_fTanVertical * d};
        const float afUpper[3] = {m_fFar, m_fTanHorizontal * d, m_fTanVertical * d};
        const int n = static_cast<int>(i) + 1;
        for (int s = 0; s < 3; ++s) {
            // Once some vertex shows that a slab does not separate the cloud, that slab is settled
            // and its counter no longer matters.
            if (!abOutside[s]) continue;
            if (afValue[s] < afLower[s]) {
                --aiCounter[s];
            } else if (afValue[s] > afUpper[s]) {
                ++aiCounter[s];
            }
            // The counter's size equals the number of vertices so far only if all lay on the same
            // side. After three vertices -3 keeps the flag, while -1 clears it; one vertex below
            // and one above cancel to 0, so a cloud that spans the slab counts as reaching it.
            abOutside[s] = std::abs(aiCounter[s]) == n;
        }
        // The three slabs may be cleared by different vertices, so the answer can be true without
        // a single vertex inside the frustum, as for a large box around the camera.
        if (!abOutside[0] && !abOutside[1] && !abOutside[2]) return true;
    }
    // Some slab has every vertex on one side. An empty cloud also ends here, as the flags start
    // out true.
    return false;
}

float CRenderCamera::GetPlaneDistance(const CVector3D& vPoint, int iPlane) {
    // The axes are derived afresh, so the distances match the current forward direction and roll.
    RebuildBasis();
    const CVector3D p = vPoint - m_vPosition;
    const float d = m_vForward.Dot(p);
    const float h = m_vRight.Dot(p);
    const float v = m_vUp.Dot(p);
    const float tv = m_fTanVertical;
    const float th = m_fTanHorizontal;
    switch (iPlane) {
        // Planes 0 and 1 bound the view above and below, 2 and 3 at the left and right, 4 and 5 at
        // near and far. The root makes the result a true distance: a vertical tangent of 0.75,
        // depth 100 and height 0 give 75 / 1.25 = 60.
        case 0: return (d * tv - v) / std::sqrt(tv * tv + 1.0f);
        case 1: return (d * tv + v) / std::sqrt(tv * tv + 1.0f);
        case 2: return (d * th + h) / std::sqrt(th * th + 1.0f);
        case 3: return (d * th - h) / std::sqrt(th * th + 1.0f);
        case 4: return d - m_fNear;
        case 5: return m_fFar - d;
        default: return -1.0f;
    }
}

CVector3D CRenderCamera::ProjectPoint(const CVector3D& vPoint) {
    if (m_pGfxCamera == nullptr) return vPoint;  // not refreshed yet
    // As the renderer draws it: the view with the aspect scale, then the
    // projection with the depth fix-up of a perspective camera, so the answer
    // is the point's place in clip space (x and y in -1 .. 1 inside the view).
    float fAspect = m_pGfxCamera->m_fAspect;
    // Written as a negated test so that a NaN is replaced as well. The screen's aspect comes next,
    // and 1 if that is unusable too, because the scale below divides by it.
    if (!(fAspect > 0.0f)) fAspect = GetScreenAspect();
    if (!(fAspect > 0.0f)) fAspect = 1.0f;
    CMatrix4x4 scale;
    // An aspect of 2 halves x and doubles y.
    scale.SetScale(1.0f / fAspect, fAspect, 1.0f);
    CMatrix4x4 view;
    CMatrix4x4::Multiply(view, scale, m_pGfxCamera->m_view);
    // Works on a copy, so the fix-up below leaves the graphics camera's own matrix alone.
    CMatrix4x4 projection = m_pGfxCamera->m_projection;
    if (m_pGfxCamera->m_bOrthographic == 0) {
        // Both elements are read before the lines below overwrite them.
        const float m22 = projection.m_af[10];
        const float m32 = projection.m_af[14];
        projection.m_af[10] = 1.0f - 2.0f * m22;
        projection.m_af[11] = -2.0f * m32;
        // Element 14 lies in the bottom row, so -1 there makes the point's w depend on its negated
        // view depth.
        projection.m_af[14] = -1.0f;
    }
    return projection.TransformPoint(view.TransformPoint(vPoint));
}

}  // namespace engine::render
