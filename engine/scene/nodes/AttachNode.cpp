// Registration and update of CAttachNode.
#include "engine/scene/nodes/AttachNode.h"

namespace engine::scene::sceneNodes {

CAttachNode::CAttachNode() { AddInterface("CAttachNode", static_cast<CAttachNode*>(this)); }

void CAttachNode::Update(float dt) { UpdateNode(dt, &m_attachName); }

}  // namespace engine::scene::sceneNodes
