// Child list and unlinking of CNode.
#include "engine/scene/nodes/Node.h"

namespace engine::scene::sceneNodes {

CNode::~CNode() {
    INode* self = this;
    if (m_pParent != nullptr) m_pParent->RemoveChild(self);
    // Detach the children one by one; a child's SetParent may be overridden, so
    // the list is walked only after its own entries are taken out.
    while (!m_children.IsEmpty()) {
        INode* child = m_children.GetHead()->m_value;
        m_children.PopFront();
        if (child != nullptr && child->GetParent() == self) child->SetParent(nullptr);
    }
    m_iChildCount = 0;
}

void CNode::AddChild(INode* pChild) {
    if (!HasChild(pChild)) m_children.PushBack(pChild);
    m_iChildCount = m_children.GetCount();
}

void CNode::RemoveChild(INode* pChild) {
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) {
        if (n->m_value == pChild) {
            m_children.RemoveNode(n);
            break;
        }
    }
    m_iChildCount = m_children.GetCount();
}

bool CNode::HasChild(INode* pChild) const { return m_children.Contains(pChild); }

bool CNode::IsChildOf(INode* pParent) const {
    // No parent: no child of it.
    if (pParent == nullptr) return false;
    return pParent->HasChild(const_cast<CNode*>(this));
}

INode* CNode::GetChild(unsigned uIndex) const {
    if (uIndex >= static_cast<unsigned>(m_iChildCount)) return nullptr;
    auto* n = m_children.GetNodeAt(static_cast<int32_t>(uIndex));
    return n != nullptr ? n->m_value : nullptr;
}

}  // namespace engine::scene::sceneNodes
