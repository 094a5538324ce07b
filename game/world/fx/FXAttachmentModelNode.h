// CFXAttachmentModelNode: the effect is a child of an attach transform that
// follows a named node of a model. Released, it lives while the transform
// still carries the effect and is bound; its deletion destroys the transform.
#pragma once

#include "game/world/fx/FXAttachmentModel.h"

namespace engine::items::transform {
class CAttachTransform;
}

class CFXAttachmentModelNode : public CFXAttachmentModel {
public:
    // Makes the attach transform in the model's scene slot (0 without a model), names its
    // node, binds it to the model, then places the effect locally on it.
    CFXAttachmentModelNode(engine::items::effect::IEffect* pEffect, engine::items::IPlaceableItem* pModel,
                           const char* pNodeName, const base::math::CVector3D& vPosition,
                           const base::math::CVector3D& vRotation);
    // An effect still held leaves the transform; the transform is destroyed through the engine.
    ~CFXAttachmentModelNode() override;

    // True while not released; released, true while the transform is still alive.
    bool Update() override;

    engine::items::transform::CAttachTransform* GetAttachTransform() const { return m_pTransform; }

private:
    engine::items::transform::CAttachTransform* m_pTransform = nullptr;
};
