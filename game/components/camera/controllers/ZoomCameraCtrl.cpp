// CZoomCameraCtrl: the zoom's start, its framing and its end.
#include "game/components/camera/controllers/ZoomCameraCtrl.h"

#include "game/components/camera/CameraComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CZoomCameraCtrl) {}

CZoomCameraCtrl::CZoomCameraCtrl() { m_iPriority = 3; }

void CZoomCameraCtrl::Activate(engine::items::camera::ICamera* pCamera) {
    CCameraCtrl::Activate(pCamera);
    m_fInterp = kInterp;
    m_bFinished = false;
}

void CZoomCameraCtrl::Deactivate() {
    CCameraCtrl::Deactivate();
    // The game manager destroys its camera last: then there is no game to give back to.
    if (CGameManager* pGame = CGameManager::GetInstancePtr()) pGame->SetSlomo(m_fSavedTimeScale, 0.0f);
    m_fInterp = 0.0f;
}

void CZoomCameraCtrl::StartZoom(const CRntString& sEntity, float fDuration, float fDistance, const CRntString& sNode,
                                float fTimeScale) {
    CGameManager& game = CGameManager::Get();
    const CEntity* pEntity = world::FindEntity(sEntity);
    // Scripts may name an entity the level lacks.
    if (pEntity == nullptr) return;
    m_sNode = sNode;
    m_fDuration = fDuration;
    m_fDistance = fDistance == 0.0f ? pEntity->GetRadius() : fDistance;
    m_fSavedTimeScale = game.GetTimeScale();
    game.SetSlomo(fTimeScale, 0.0f);
}

void CZoomCameraCtrl::UpdateDesired() {
    CCameraCtrl::UpdateDesired();
    // A controller not made by a camera component has nothing to frame.
    CCameraComponent* pComponent = GetComponent();
    if (pComponent == nullptr) return;  // a controller made outside a camera component has none
    CEntity* pTarget = pComponent->GetTargetEntity();
    if (pTarget == nullptr || m_fTimeActive > m_fDuration) {
        m_bFinished = true;
        m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
        return;
    }
    const CVector3D vFrom = m_vCurrentPos;
    // The heading toward the point; the previous direction when the camera stands on it.
    auto heading = [&](const CVector3D& vTo) {
        const CVector3D v = vTo - vFrom;
        return v.SquaredLength() > 0.0f ? v.GetNormalized() : m_vDesiredDir;
    };
    const CVector3D vTargetPos = pTarget->GetPosition();
    CVector3D vNode;
    const CAnimationComponent* pAnimation = nullptr;
    if (!m_sNode.IsEmpty()) {
        CComponent* pComponentAnim = pTarget->GetCachedComponent(E_CACHED_ANIMATION);
        if (CTypedObject::IsA(pComponentAnim, CAnimationComponent::GetStaticType()))
            pAnimation = static_cast<CAnimationComponent*>(pComponentAnim);
    }
    if (m_sNode.IsEmpty()) {
        m_vDesiredPos = vTargetPos - heading(vTargetPos) * m_fDistance;
    } else if (pAnimation != nullptr && pAnimation->QueryCurrentNode(base::global::CStrId(m_sNode.CStr()), vNode)) {
        m_vDesiredPos = vNode - heading(vNode) * m_fDistance;
    } else {
        m_vDesiredPos = vTargetPos - heading(m_vDesiredPos) * m_fDistance;
    }
    const CVector3D vTravel = m_vDesiredPos - vFrom;
    if (vTravel.SquaredLength() > 0.0f) m_vDesiredDir = vTravel.GetNormalized();
    m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
}
