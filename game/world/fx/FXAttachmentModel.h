// CFXAttachmentModel: the effect is a scene child of a model item, placed by
// local position and rotation. Released, it goes at the next update while
// its effect plays on under the model.
#pragma once

#include "base/math/Vector3D.h"
#include "game/world/fx/FXAttachment.h"

namespace engine::items {
class IPlaceableItem;
}

class CFXAttachmentModel : public CFXAttachment {
public:
    // Sets the effect's local placement and attaches it to the model.
    CFXAttachmentModel(engine::items::effect::IEffect* pEffect, engine::items::IPlaceableItem* pModel,
                       const base::math::CVector3D& vPosition, const base::math::CVector3D& vRotation);
    // An effect still held (never released) leaves the model.
    ~CFXAttachmentModel() override;

    // True while not released.
    bool Update() override;
    // Released: the effect goes to the live list (pooled) or the engine, and is forgotten.
    void Release() override;

protected:
    // For the node kind: only the base is set up.
    explicit CFXAttachmentModel(engine::items::effect::IEffect* pEffect) : CFXAttachment(pEffect) {}
};
