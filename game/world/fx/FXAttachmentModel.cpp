// CFXAttachmentModel: an effect riding on a model item.
#include "game/world/fx/FXAttachmentModel.h"

#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/world/fx/FXPoolManager.h"

using base::math::CVector3D;
using engine::items::effect::IEffect;

CFXAttachmentModel::CFXAttachmentModel(IEffect* pEffect, engine::items::IPlaceableItem* pModel,
                                       const CVector3D& vPosition, const CVector3D& vRotation)
    : CFXAttachment(pEffect) {
    PROJECT_ASSERT(m_pEffect != nullptr);
    m_pEffect->SetPosition(vPosition);
    m_pEffect->SetRotation(vRotation);
    m_pEffect->AttachTo(pModel);
}

CFXAttachmentModel::~CFXAttachmentModel() {
    if (m_pEffect != nullptr) m_pEffect->DetachFromParent();
}

bool CFXAttachmentModel::Update() { return !m_bReleased; }

void CFXAttachmentModel::Release() {
    m_bReleased = true;
    if (m_pEffect == nullptr) return;  // forgotten: its effect was released directly
    IEffect* pEffect = m_pEffect;
    m_pEffect = nullptr;
    // Released while the pools die (their destructor deletes attachments): they may be gone.
    if (CFXPoolManager* pManager = CFXPoolManager::GetInstancePtr()) pManager->ReturnEffect(pEffect);
}
