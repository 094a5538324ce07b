// CPureFollowCameraCtrl: the fixed-distance framing.
#include "game/components/camera/controllers/PureFollowCameraCtrl.h"

#include <cmath>

#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/CameraEntityQueries.h"
#include "game/core/entity/Entity.h"

using base::math::CVector3D;

DEFINE_TYPE(CPureFollowCameraCtrl) {}

CPureFollowCameraCtrl::CPureFollowCameraCtrl() {
    m_iInterpMode = E_INTERP_SMOOTHED;
    m_fUpdatePeriod = kPeriod;
}

void CPureFollowCameraCtrl::UpdateDesired() {
    CCameraCtrl::UpdateDesired();
    // A controller not made by a camera component has nothing to follow.
    CCameraComponent* pComponent = GetComponent();
    if (pComponent == nullptr) return;  // a controller made outside a camera component has none
    // No target, or one without a class, gives nothing to follow.
    CEntity* pTarget = pComponent->GetTargetEntity();
    if (pTarget == nullptr || pTarget->GetCharClass<CTypedObject>() == nullptr) return;  // no target, or no class
    const float* pOffsets = pComponent->GetCurrentOffsets();
    const float fExtraZ = pOffsets[0];
    const float fPovH = pOffsets[1];
    const float fPovV = pOffsets[2];
    const float fOffH = pOffsets[3];
    const float fOffV = pOffsets[4];

    CVector3D vFacing;
    if (!camera::GetMovementFacing(pTarget, vFacing)) vFacing = CVector3D(0.0f, 0.0f, 0.0f);
    float fx = vFacing.x;
    const float fz = vFacing.z;
    if (!pComponent->m_bRelativeToDirection) fx = std::fabs(fx);

    const CVector3D vTarget = pTarget->GetPosition();
    const CVector3D vLead(vTarget.x + kLead * fx, vTarget.y, vTarget.z + kLead * fz);
    m_vDesiredPos = CVector3D(vLead.x + fx * fOffH, vLead.y + fOffV + kLead, vLead.z + m_fFollowDistance + fExtraZ);
    m_vLookAt = CVector3D(vLead.x + fx * fPovH, vLead.y + fPovV, vLead.z);
    CVector3D vDir = m_vLookAt - m_vDesiredPos;
    if (vDir.SquaredLength() > 0.0f) vDir.Normalize();
    m_vDesiredDir = vDir;
    m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
}
