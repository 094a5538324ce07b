// CFXAttachmentEntity: an effect that follows an entity.
#include "game/world/fx/FXAttachmentEntity.h"

#include "engine/items/effects/IEffect.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXPoolManager.h"

using base::math::CVector3D;
using engine::items::effect::IEffect;

CFXAttachmentEntity::CFXAttachmentEntity(IEffect* pEffect, const CVector3D& vPositionOffset,
                                         const CVector3D& vRotationOffset, CEntity* pEntity)
    : CFXAttachment(pEffect), m_vPositionOffset(vPositionOffset), m_vRotationOffset(vRotationOffset) {
    if (pEntity != nullptr) m_wpEntity.Assign(pEntity->GetWeakRefTarget());
}

CFXAttachmentEntity::~CFXAttachmentEntity() {
    if (m_bReleased && m_pEffect != nullptr) {
        // Deleted while the pools die: they may be gone.
        if (CFXPoolManager* pManager = CFXPoolManager::GetInstancePtr()) pManager->ReturnEffect(m_pEffect);
    }
}

bool CFXAttachmentEntity::Update() {
    CEntity* pEntity = m_wpEntity.Get();
    if (pEntity == nullptr || pEntity->IsFrozen()) return false;
    if (m_pEffect == nullptr) return false;  // forgotten: its effect was released directly
    if (m_bReleased && !m_pEffect->IsActive()) {
        // Forgotten first, so the release finds no attachment of it to delete under us.
        IEffect* pEffect = m_pEffect;
        m_pEffect = nullptr;
        CFXPoolManager::GetInstance()->ReleaseEffect(pEffect, 0);
        return false;
    }
    CVector3D vPosition = pEntity->GetPosition();
    if (const CInterpolationComponent* pInterpolation =
            CInterpolationComponent::From(pEntity->GetCachedComponent(E_CACHED_INTERPOLATION))) {
        vPosition = pInterpolation->GetVisualPosition();
    }
    m_pEffect->SetPosition(vPosition + m_vPositionOffset);
    m_pEffect->SetRotation(pEntity->GetDirection() + m_vRotationOffset);
    return true;
}
