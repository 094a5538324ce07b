// CAttachNode: a transform whose parent matrix is the parent's
// GetMatrixByName of the attach name. Registered as "CTransform" and
// "CAttachNode".
#pragma once

#include "base/global/StrId.h"
#include "engine/scene/nodes/IAttachNode.h"
#include "engine/scene/nodes/Transform.h"

namespace engine::scene::sceneNodes {

class CAttachNode : public IAttachNode, public CTransform {
public:
    // No attach name yet.
    CAttachNode();
    ~CAttachNode() override = default;

    void SetAttachName(base::global::CStrId name) override { m_attachName = name; }
    base::global::CStrId GetAttachName() override { return m_attachName; }

    // The transform update against the parent's named sub-node; hands dt to
    // OnTransformUpdated and keeps the elapsed time and visibility-changed flag.
    void Update(float dt) override;

protected:
    base::global::CStrId m_attachName;
};

}  // namespace engine::scene::sceneNodes
