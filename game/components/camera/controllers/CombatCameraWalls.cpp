// CCombatCameraCtrl: the combat zone's walls, scanned left and right of the
// player, and the pushes that keep them out of the view.
#include <cmath>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Intersection.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/Scenario.h"

using base::math::CVector3D;

namespace {

// Finds how far the view may reach left and right in the player's combat zone and shifts the
// camera back when it reaches farther. ScanWalls stores a limit and a found flag for each side,
// and MeasureWalls turns a camera pose into the gap between each limit and the edge of the view.
// PushFromWalls uses those gaps on the desired camera whenever a wall shows, but on the current
// camera only for a wall that has already been out of view. UpdateWallVisibility keeps track of
// that, and the hooks at the end connect these steps to the base controller.
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kViewLineLength = 500.0f;
// Floors have a normal y above this, walls one below it in magnitude.
constexpr float kSlopeLimit = 0.1f;
constexpr int32_t kWallMask = 1;

}  // namespace

// The weak reference holds a general object, so the type is checked on each call; a zone that no
// longer exists gives null.
CCombatZoneComponent* CCombatCameraCtrl::GetScannedZone() const {
    CTypedObject* pZone = m_wpScannedZone.Get();
    return CTypedObject::IsA(pZone, CCombatZoneComponent::GetStaticType()) ? static_cast<CCombatZoneComponent*>(pZone)
                                                                           : nullptr;
}

// Guards the pushes and the visibility update but not ScanWalls: a controller not listed under
// that name still learns its zone, yet never moves the camera for a wall.
bool CCombatCameraCtrl::IsRegisteredCombat() const {
    const CCameraComponent* pComponent = GetComponent();
    return pComponent != nullptr &&
           pComponent->GetCtrl(base::global::CGlobalRntStringsMng::GetInstance()->m_sCOMBAT) == this;
}

void CCombatCameraCtrl::ForgetWalls() {
    m_wpScannedZone.Reset();
    // In view is the starting state: it holds back pushes on the current camera until a wall has
    // been measured outside the view.
    m_bLeftWallInView = m_bRightWallInView = true;
    m_fLeftLimit = m_fRightLimit = 0.0f;
    m_bLeftWallFound = m_bRightWallFound = false;
}

void CCombatCameraCtrl::ScanWalls() {
    CEntity* pPlayer = GetPlayer();
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    CEntity* pZoneEntity = pPlayer != nullptr && pScenario != nullptr ? pScenario->FindCombatZoneAt(pPlayer) : nullptr;
    CCombatZoneComponent* pZone = CCombatZoneComponent::Of(pZoneEntity);
    if (pZone == nullptr) {
        ForgetWalls();
        return;
    }
    const base::math::CBox& box = pZone->GetZoneBox();
    // Scans from the middle of the zone in x and y but at the player's depth, so the walls found
    // are those beside the player.
    CVector3D vOrigin((box.m_vMin.x + box.m_vMax.x) * 0.5f, (box.m_vMin.y + box.m_vMax.y) * 0.5f,
                      pPlayer->GetPosition().z);
    CVector3D vHit;
    if (pScenario->SegmentTestFloor(vOrigin, vOrigin - CVector3D(0.0f, kFloorProbe, 0.0f), kWallMask, kSlopeLimit,
                                    &vHit, nullptr) != nullptr)
        vOrigin = vHit;
    // Lifts the sideways tests above the floor that was hit, or above the middle of the box when
    // there was none.
    vOrigin.y += kScanRaise;
    // Has to be compared before the new zone is stored at the end of the scan.
    const bool bSameZone = GetScannedZone() == pZone;

    if (pScenario->SegmentTestWall(vOrigin, vOrigin - CVector3D(kFloorProbe, 0.0f, 0.0f), kWallMask, kSlopeLimit, &vHit,
                                   nullptr) != nullptr) {
        // The limit lies one margin behind the wall, so a strip of wall may show. A hit at -1000
        // with a margin of 100 gives -1100.
        const float n = vHit.x - m_fLeftMargin;
        // An unchanged limit in the same zone is left alone, so a rescan does not forget that the
        // wall has already left the view.
        if (!bSameZone || n != m_fLeftLimit) {
            // Never lies farther out than the zone box plus the margin, even when the wall that
            // was hit stands beyond the box.
            m_fLeftLimit = std::fmax(n, box.m_vMin.x - m_fLeftMargin);
            m_bLeftWallFound = true;
            m_bLeftWallInView = true;
        }
    } else {
        // The limit still gets a value from the box, but the cleared flag keeps it out of pushes,
        // shift and safe zone.
        m_fLeftLimit = box.m_vMin.x - m_fLeftMargin;
        m_bLeftWallFound = false;
        m_bLeftWallInView = true;
    }
    if (pScenario->SegmentTestWall(vOrigin, vOrigin + CVector3D(kFloorProbe, 0.0f, 0.0f), kWallMask, kSlopeLimit, &vHit,
                                   nullptr) != nullptr) {
        const float n = vHit.x + m_fRightMargin;
        if (!bSameZone || n != m_fRightLimit) {
            m_fRightLimit = std::fmin(n, box.m_vMax.x + m_fRightMargin);
            m_bRightWallFound = true;
            m_bRightWallInView = true;
        }
    } else {
        m_fRightLimit = box.m_vMax.x + m_fRightMargin;
        m_bRightWallFound = false;
        m_bRightWallInView = true;
    }
    m_wpScannedZone.Assign(pZone->GetWeakRefTarget());
}

// Gives the gap between each limit and the view's edge at the player's depth; zero or less means
// the view reaches the limit. On false the outputs are left untouched.
bool CCombatCameraCtrl::MeasureWalls(const CVector3D& vPos, const CVector3D& vDir, CEntity* pPlayer, float& fLeft,
                                     float& fRight) {
    const float fFov = GetCameraFov();
    CVector3D vCentre = pPlayer->GetPosition();
    vCentre.y += pPlayer->GetVerticalOffset();
    const CVector3D vToPlayer = vCentre - vPos;
    // A player at the camera, or behind it, gives no view line to measure along.
    if (vToPlayer.SquaredLength() <= 0.0f || vDir.Dot(vToPlayer.GetNormalized()) <= 0.0f) return false;
    CVector3D q = vPos;
    base::math::SquaredDistancePointLine(vPos, vPos + vDir * kViewLineLength, vCentre, &q);
    // Half the view's width at that distance. With a field of view of 45 degrees and a distance of
    // 900 it is about 373, so a left limit 300 away gives a gap of -73.
    const float w = std::tan(fFov * 0.5f * kDegrees) * (q - vPos).Length();
    fLeft = std::fabs(m_fLeftLimit - q.x) - w;
    fRight = std::fabs(m_fRightLimit - q.x) - w;
    return true;
}

void CCombatCameraCtrl::PushFromWalls(CVector3D& vPos, const CVector3D& vDir, CEntity* pPlayer, float fDt,
                                      bool bLeftViewOnly) {
    float fLeft = 0.0f;
    float fRight = 0.0f;
    if (!MeasureWalls(vPos, vDir, pPlayer, fLeft, fRight)) return;
    // The zone is narrower than the view: neither wall can be pushed out.
    if (m_bLeftWallFound && m_bRightWallFound && fLeft <= 0.0f && fRight <= 0.0f) return;
    // At most one of the two can be true, because the case of both walls showing has already
    // returned.
    const bool bLeft = m_bLeftWallFound && (!bLeftViewOnly || !m_bLeftWallInView) && fLeft <= 0.0f;
    const bool bRight = m_bRightWallFound && (!bLeftViewOnly || !m_bRightWallInView) && fRight <= 0.0f;
    // For a camera looking along -z this is +x, so a gap of -73 on the left asks for a shift of 73
    // to the right, and a negative right gap for one to the left.
    const CVector3D vRight = vDir.Cross(CVector3D(0.0f, 1.0f, 0.0f));
    if (bLeft) ShiftCamera(vPos, vRight * -fLeft, fDt, pPlayer);
    else if (bRight) ShiftCamera(vPos, vRight * fRight, fDt, pPlayer);
}

void CCombatCameraCtrl::CorrectDesiredForWalls(float fDt) {
    CEntity* pPlayer = GetPlayer();
    if (pPlayer == nullptr || GetScannedZone() == nullptr || !(m_bLeftWallFound || m_bRightWallFound)) return;
    if (!IsRegisteredCombat()) return;
    PushFromWalls(m_vDesiredPos, m_vDesiredDir, pPlayer, fDt, false);
}

void CCombatCameraCtrl::UpdateWallVisibility() {
    CEntity* pPlayer = GetPlayer();
    if (pPlayer == nullptr || GetScannedZone() == nullptr || !(m_bLeftWallFound || m_bRightWallFound)) return;
    if (!IsRegisteredCombat()) return;
    float fLeft = 0.0f;
    float fRight = 0.0f;
    if (!MeasureWalls(m_vCurrentPos, m_vCurrentDir, pPlayer, fLeft, fRight)) return;
    // These flags are only ever lowered here; a scan that finds a changed or missing wall,
    // ForgetWalls or Reset raises them again.
    if (m_bLeftWallFound && fLeft > 0.0f) m_bLeftWallInView = false;
    if (m_bRightWallFound && fRight > 0.0f) m_bRightWallInView = false;
}

void CCombatCameraCtrl::CorrectCurrentForWalls(float fDt) {
    // The flags are brought up to date first. A wall that was in view from the start is tolerated
    // until it leaves by itself, which spares the current camera a sudden jump; after that it is
    // kept out.
    UpdateWallVisibility();
    if (m_bLeftWallInView && m_bRightWallInView) return;
    CEntity* pPlayer = GetPlayer();
    if (pPlayer == nullptr || GetScannedZone() == nullptr || !IsRegisteredCombat()) return;
    PushFromWalls(m_vCurrentPos, m_vCurrentDir, pPlayer, fDt, true);
}

// Three hooks repeat the same correction on the desired camera. A repeat does no harm: once both
// gaps are positive nothing is pushed.
void CCombatCameraCtrl::PostSafeZoneDesired(float fDt) { CorrectDesiredForWalls(fDt); }

void CCombatCameraCtrl::PostUpdate(float fDt) { CorrectDesiredForWalls(fDt); }

void CCombatCameraCtrl::PostPrepare(float fDt) { CorrectDesiredForWalls(fDt); }

void CCombatCameraCtrl::PreSafeZoneCurrent(float fDt) { CorrectCurrentForWalls(fDt); }

void CCombatCameraCtrl::PostActivate(float fDt) {
    (void)fDt;
    // Only records which walls are already out of view at the start; nothing is moved here.
    UpdateWallVisibility();
}
