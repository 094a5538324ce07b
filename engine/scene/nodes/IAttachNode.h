// IAttachNode: a transform that follows a named sub-node of its parent (a
// bone of a skeletal model) instead of the parent's own world matrix.
#pragma once

#include "base/global/StrId.h"
#include "engine/scene/nodes/ITransform.h"

namespace engine::scene::sceneNodes {

class IAttachNode : public virtual ITransform {
public:
    // Names the parent's sub-node to follow.
    virtual void SetAttachName(base::global::CStrId name) = 0;
    // The followed sub-node's name.
    virtual base::global::CStrId GetAttachName() = 0;
};

}  // namespace engine::scene::sceneNodes
