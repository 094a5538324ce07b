// CTopViewCameraCtrl: the camera above the player.
#include "game/components/camera/controllers/TopViewCameraCtrl.h"

#include "game/core/entity/Entity.h"

using base::math::CVector3D;

DEFINE_TYPE(CTopViewCameraCtrl) {}

void CTopViewCameraCtrl::UpdateDesired() {
    CCameraCtrl::UpdateDesired();
    m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
}

void CTopViewCameraCtrl::Tick(float fDt) {
    (void)fDt;
    // No player yet: nothing to look down on.
    CEntity* pPlayer = GetPlayer();
    if (pPlayer == nullptr) return;  // no player (between levels, or not made yet)
    const CVector3D vPlayer = pPlayer->GetPosition();
    m_vCurrentPos = vPlayer + CVector3D(kTilt, kHeight, kTilt);
    CVector3D vDir = vPlayer - m_vCurrentPos;
    vDir.Normalize();
    m_vCurrentDir = vDir;
    UpdateDesired();
}
