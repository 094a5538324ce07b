// CCameraCtrl: the safe-zone fit that keeps the chosen entities on screen.
#include <cfloat>
#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Intersection.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/CameraEntityQueries.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"

using base::math::CVector3D;

namespace {

// Moves or tests a camera position so that chosen entities stay within a given fraction of the
// view. FitSafeZone takes all living entries at once and sets the camera back along its view line
// to fit their common box, while KeepEntityInSafeZone handles one entity and slides the camera
// across the view, or just measures. Both project onto the view line to get a depth, turn it into
// a visible half span with the tangent of the half angle, and compare extents with that.
// ShiftCamera makes the slides, so one animation key can smooth them. View directions must have
// unit length, since distances are multiplied straight onto them.
constexpr float kViewLineLength = 500.0f;
constexpr float kFloorProbe = 1000000.0f;

// The point of the view line (through the camera, along the direction) nearest to p.
CVector3D ClosestOnViewLine(const CVector3D& vCamera, const CVector3D& vDirection, const CVector3D& p) {
    CVector3D q = vCamera;
    base::math::SquaredDistancePointLine(vCamera, vCamera + vDirection * kViewLineLength, p, &q);
    return q;
}

// The measure of one axis: distance out is the fraction the entity needs.
bool MeasureAxis(float fExtent, float fTangent, float fDepth, float fPct, float& fDist) {
    // Example: extent 90, tangent 1 and depth 100 need 0.9 of the half view. Against a fraction of
    // 0.8 that is outside, and fDist drops to 0.9 if it was larger.
    const float fSpan = fTangent * fDepth;
    if (fSpan <= 0.0f) return true;  // no span to measure against
    const float fNeeded = fExtent / fSpan;
    if (fNeeded <= fPct + 0.01f) {
        fDist = fPct;
        return true;
    }
    // fDist can only fall here, so the caller's starting value matters. A fraction of 1 or more
    // never reports outside, whatever the entity needs.
    fDist = std::fmin(fDist, fNeeded);
    return !(fPct < 1.0f);
}

}  // namespace

CVector3D CCameraCtrl::FitSafeZone(const CVector3D& vPosition, const CVector3D& vDirection) {
    // A controller not made by a camera component has no safe zone.
    CCameraComponent* pComponent = GetComponent();
    if (pComponent == nullptr) return vPosition;  // a controller made outside a camera component has none
    const float fFov = GetCameraFov();
    CEntity* pPlayer = GetPlayer();
    bool bAny = false;
    CVector3D vMin;
    CVector3D vMax;
    for (SSafeZoneEntity& entry : pComponent->GetSafeZoneEntities()) {
        CEntity* pEntity = entry.m_wpEntity.Get();
        if (pEntity == nullptr) continue;
        CVector3D vCentre = pEntity->GetPosition();
        vCentre.y += pEntity->GetVerticalOffset();
        float fExtent = 0.0f;
        // Radius plus height is used on all three axes, giving a cube round the centre. With the
        // flag off, entities other than the player count as bare points.
        if (m_bUseBoundingBoxForCameraDist || pEntity == pPlayer) fExtent = pEntity->GetRadius() + pEntity->GetHeight();
        const CVector3D vLow(vCentre.x - fExtent, vCentre.y - fExtent, vCentre.z - fExtent);
        const CVector3D vHigh(vCentre.x + fExtent, vCentre.y + fExtent, vCentre.z + fExtent);
        // The first living entity seeds the box; starting from the default vectors would mix a
        // point that belongs to no entity into it.
        if (!bAny) {
            vMin = vLow;
            vMax = vHigh;
            bAny = true;
            continue;
        }
        vMin = CVector3D(std::fmin(vMin.x, vLow.x), std::fmin(vMin.y, vLow.y), std::fmin(vMin.z, vLow.z));
        vMax = CVector3D(std::fmax(vMax.x, vHigh.x), std::fmax(vMax.y, vHigh.y), std::fmax(vMax.z, vHigh.z));
    }
    if (!bAny) return vPosition;
    const CVector3D c = (vMin + vMax) * 0.5f;
    const float fWidth = vMax.x - vMin.x;
    const float fHeight = vMax.y - vMin.y;
    const CVector3D q = ClosestOnViewLine(vPosition, vDirection, c);
    // With m_bMaxZoomIn the overshoot is judged at a fixed depth of 500, so whether the camera
    // must move no longer depends on how far away it stands.
    const float d = m_bMaxZoomIn ? kViewLineLength : (q - vPosition).Length();
    const float tx = std::tan(fFov * 0.5f * 3.14159265f / 180.0f);
    const float ty = GetVerticalHalfTangent(fFov);
    float fPctX = -1.0f;
    float fPctY = -1.0f;
    GetSafeZonePct(fPctX, fPctY);
    // Overshoot is half the box size minus the half span allowed at depth d; a negative fraction
    // switches its axis off through the -1. Width 400, tangent 1, fraction 0.8 and d 200 give 200
    // - 160 = 40.
    const float fOverX = fPctX >= 0.0f ? fWidth * 0.5f - fPctX * tx * d : -1.0f;
    const float fOverY = fPctY >= 0.0f ? fHeight * 0.5f - fPctY * ty * d : -1.0f;
    if (fOverX <= 0.0f && fOverY <= 0.0f) return vPosition;
    // A fraction or tangent of 0 would need an endless distance: keep the position.
    const bool bUseX = fOverX >= fOverY;
    const float fPct = bUseX ? fPctX : fPctY;
    const float fTangent = bUseX ? tx : ty;
    if (fPct <= 0.0f || fTangent <= 0.0f) return vPosition;
    // Solves the overshoot formula for the depth where it becomes zero: half width 200, fraction
    // 0.8 and tangent 1 give 250. That depth is measured back from q, so the camera stays on its
    // view line and only its distance changes.
    const float fNeeded = (bUseX ? fWidth : fHeight) * 0.5f / fPct / fTangent;
    return q - vDirection * fNeeded;
}

void CCameraCtrl::ShiftCamera(CVector3D& vPosition, const CVector3D& vShift, float fDt, CEntity* pEntity) {
    float fSpeed = -1.0f;
    if (CProps* pKey = camera::GetTrackKey(pEntity, "Interpolate Camera Limits")) {
        fSpeed = camera::GetFloat(*pKey, "Interpolation Speed", -1.0f);
    }
    // Speed 5 and a frame of 0.02 s make a tenth of the shift, and the cap at 1 stops a long frame
    // from overshooting. Speed 0 holds the camera still, while a missing key, a negative speed or
    // a zero fDt falls through to the whole shift.
    if (fSpeed >= 0.0f && fDt > 0.0f) {
        float fFraction = fSpeed * fDt;
        if (fFraction > 1.0f) fFraction = 1.0f;
        vPosition += vShift * fFraction;
        return;
    }
    vPosition += vShift;
}

void CCameraCtrl::PushWithFloor(CVector3D& vCameraPos, const CVector3D& vDirection, float fDt, CEntity* pEntity,
                                float fPctY, float fTangent) {
    CVector3D p = pEntity->GetPosition();
    p.y += pEntity->GetVerticalOffset();
    // For a view that is not vertical, r is horizontal and u points upward: direction (0, 0, 1)
    // gives r (-1, 0, 0) and u (0, 1, 0). Both are perpendicular to the view, so a shift along u
    // leaves the depth D, and with it L, unchanged.
    const CVector3D r(-vDirection.z, 0.0f, vDirection.x);
    const CVector3D u = r.Cross(vDirection);
    CVector3D q = ClosestOnViewLine(vCameraPos, vDirection, p);
    const float D = (q - vCameraPos).Length();
    const float L = fTangent * D * fPctY;
    CVector3D vOffset = p - q;
    const float e = std::fabs(vOffset.Dot(u)) + pEntity->GetRadius() + pEntity->GetHeight();
    // The plain vertical push first.
    if (e - L > 0.0f) {
        const CVector3D vUnit = vOffset.SquaredLength() > 0.0f ? vOffset.GetNormalized() : u;
        ShiftCamera(vCameraPos, (vUnit.Dot(u) >= 0.0f ? u : -u) * (e - L), fDt, pEntity);
        // The camera may have moved, so the view-line point and the offset are taken again; the
        // floor step below reads both.
        q = ClosestOnViewLine(vCameraPos, vDirection, p);
        vOffset = p - q;
    }
    if (!camera::HasMovement(pEntity)) return;
    CVector3D F;
    // With no floor found a point far below is used, and the next line raises it to
    // m_fMaxFloorDistance under the entity. A deep drop therefore cannot pull the camera down
    // without limit.
    if (!camera::FindFloorBelow(pEntity, p, kFloorProbe, F)) F = CVector3D(p.x, p.y - kFloorProbe, p.z);
    if ((F - p).Length() > m_fMaxFloorDistance) F = CVector3D(p.x, p.y - m_fMaxFloorDistance, p.z);
    const float fFloor = F.y - camera::GetModelVerticalOffset(pEntity);
    const float a = q.y - fFloor;
    if (a > 0.0f && a - L > 0.0f) {
        ShiftCamera(vCameraPos, -u * (a - L), fDt, pEntity);
        // The entity wins over the floor. With a level view and no smoothing, q.y 300, floor 0 and
        // L 200 lower the camera by 100. An entity at height 450 is then 250 from the view line,
        // 50 more than L, so the camera goes back up by 50.
        const float fOut = std::fabs(q.y - (a - L) - p.y) - L;
        if (fOut > 0.0f) {
            const CVector3D vUnit = vOffset.SquaredLength() > 0.0f ? vOffset.GetNormalized() : u;
            ShiftCamera(vCameraPos, (vUnit.Dot(u) >= 0.0f ? u : -u) * fOut, fDt, pEntity);
        }
    }
}

// Depth and offset are taken once, before any push, so a call that both applies and measures
// reports the state from before its own push.
bool CCameraCtrl::KeepEntityInSafeZone(bool bApply, CVector3D& vCameraPos, bool bMeasure, float& fDistX, float& fDistY,
                                       const CVector3D& vDirection, float fDt, CEntity* pEntity, float fPctX,
                                       float fPctY, bool bCheckFloor) {
    PROJECT_ASSERT(pEntity != nullptr);
    CVector3D p = pEntity->GetPosition();
    p.y += pEntity->GetVerticalOffset();
    const CVector3D q = ClosestOnViewLine(vCameraPos, vDirection, p);
    const float D = (q - vCameraPos).Length();
    const CVector3D vOffset = p - q;
    const CVector3D r(-vDirection.z, 0.0f, vDirection.x);
    const CVector3D u = r.Cross(vDirection);
    const CVector3D vToEntity = p - vCameraPos;
    // An entity at the camera has no direction from it: nothing changes (no divide by its distance).
    if (vToEntity.SquaredLength() <= 0.0f) return true;
    // Sliding cannot frame an entity level with or behind the camera, so no push is made even with
    // bApply set, and both distances become FLT_MAX.
    if (vToEntity.GetNormalized().Dot(vDirection) <= 0.0f) {
        fDistX = FLT_MAX;
        fDistY = FLT_MAX;
        return false;
    }
    const CVector3D n = vOffset.SquaredLength() > 0.0f ? vOffset.GetNormalized() : CVector3D(0.0f, 0.0f, 0.0f);
    const float fFov = GetCameraFov();
    bool bInside = true;
    // A fraction of 0 or less skips the axis for push and test alike. Sideways only the radius
    // counts; the vertical axis adds the height.
    if (fPctX > 0.0f) {
        const float e = std::fabs(vOffset.Dot(r)) + pEntity->GetRadius();
        const float t = std::tan(fFov * 0.5f * 3.14159265f / 180.0f);
        const float fOver = e - fPctX * t * D;
        if (bApply && fOver > 0.0f) ShiftCamera(vCameraPos, (n.Dot(r) >= 0.0f ? r : -r) * fOver, fDt, pEntity);
        if (bMeasure && !MeasureAxis(e, t, D, fPctX, fDistX)) bInside = false;
    }
    if (fPctY > 0.0f) {
        const float e = std::fabs(vOffset.Dot(u)) + pEntity->GetRadius() + pEntity->GetHeight();
        const float t = GetVerticalHalfTangent(fFov);
        if (!bCheckFloor) {
            const float fOver = e - fPctY * t * D;
            if (bApply && fOver > 0.0f) ShiftCamera(vCameraPos, (n.Dot(u) >= 0.0f ? u : -u) * fOver, fDt, pEntity);
            if (bMeasure && !MeasureAxis(e, t, D, fPctY, fDistY)) bInside = false;
        } else {
            if (bApply) PushWithFloor(vCameraPos, vDirection, fDt, pEntity, fPctY, t);
            if (bMeasure) {
                if (!MeasureAxis(e, t, D, fPctY, fDistY)) bInside = false;
                CVector3D F;
                if (camera::HasMovement(pEntity) && camera::FindFloorBelow(pEntity, p, kFloorProbe, F)) {
                    const float fFloor = F.y - camera::GetModelVerticalOffset(pEntity);
                    const float L = t * D * fPctY;
                    if (q.y - fFloor > 10.0f && q.y - fFloor - L > 10.0f) bInside = false;
                }
            }
        }
    }
    return bInside;
}
