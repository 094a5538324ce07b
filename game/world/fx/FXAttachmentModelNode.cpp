// CFXAttachmentModelNode: an effect riding on one node of a model.
#include "game/world/fx/FXAttachmentModelNode.h"

#include "base/log/Assert.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/models/AttachTransform.h"

using base::math::CVector3D;
using engine::items::effect::IEffect;

// Hangs the effect on an attach transform that is itself bound to a named node of a model, so the
// given position and rotation are local to that node. The constructor builds the chain from the
// model down, and the destructor takes it apart from the other end, the effect first and the
// transform last.
CFXAttachmentModelNode::CFXAttachmentModelNode(IEffect* pEffect, engine::items::IPlaceableItem* pModel,
                                               const char* pNodeName, const CVector3D& vPosition,
                                               const CVector3D& vRotation)
    : CFXAttachmentModel(pEffect) {
    PROJECT_ASSERT(m_pEffect != nullptr);
    CEngine* pEngine = CEngine::GetInstance();
    m_pTransform = pEngine->CreateAttachTransform();
    if (m_pTransform != nullptr) {
        const int iSlot = pModel != nullptr ? pModel->GetSceneSlot() : 0;
        pEngine->AddItemToSceneSlot(m_pTransform, iSlot < 0 ? 0 : iSlot);
        m_pTransform->SetNodeName(pNodeName != nullptr ? pNodeName : "");
        m_pTransform->AttachTo(pModel);
    }
    m_pEffect->SetPosition(vPosition);
    m_pEffect->SetRotation(vRotation);
    m_pEffect->AttachTo(m_pTransform);
}

CFXAttachmentModelNode::~CFXAttachmentModelNode() {
    if (m_pEffect != nullptr) {
        m_pEffect->DetachFromParent();
        m_pEffect = nullptr;  // the base destructor has nothing left to detach
    }
    if (m_pTransform != nullptr) {
        if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->DestroyItem(m_pTransform);
    }
}

bool CFXAttachmentModelNode::Update() {
    if (!m_bReleased) return true;
    // Once released, the base class holds no effect pointer, so the transform's own state decides
    // how long the attachment stays; without a transform it ends at once.
    return m_pTransform != nullptr && m_pTransform->IsActive();
}
