// The pose blend tree, for skeletal poses.
#include "engine/render/anim/AnimTree.h"

#include "base/mem/Memory.h"
#include "graphics/animation/SkeletalAnimPose.h"

namespace engine::render::anim {

using base::global::CStrId;

// The dictionary holds plain pointers, so the nodes have to be destroyed explicitly.
template <class TPose>
CAnimTree<TPose>::~CAnimTree() {
    Clear();
}

// The tree owns the node from this call on. If the dictionary does not accept it, the node is
// deleted at once, so the caller must not rely on its pointer afterwards without a lookup.
template <class TPose>
void CAnimTree<TPose>::AddNode(TNode* pNode) {
    if (pNode != nullptr && m_nodes.Add(pNode->GetName(), pNode) == nullptr) base::mem::Delete(pNode);
}

template <class TPose>
typename CAnimTree<TPose>::TNode* CAnimTree<TPose>::FindNode(const CStrId& name) const {
    const auto* pElement = m_nodes.Find(name);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// A failed lookup leaves the former root in place.
template <class TPose>
bool CAnimTree<TPose>::SetRoot(const CStrId& name) {
    TNode* pNode = FindNode(name);
    if (pNode == nullptr) return false;  // no such node
    m_pRoot = pNode;
    return true;
}

template <class TPose>
bool CAnimTree<TPose>::Connect(const CStrId& child, const CStrId& parent) {
    TNode* pChild = FindNode(child);
    TNode* pParent = FindNode(parent);
    // The new parent is asked before the old link is touched, so a refusal leaves the child with
    // the parent it had.
    if (pChild == nullptr || pParent == nullptr || !pParent->AddChild(pChild)) return false;
    if (pChild->GetParent() != nullptr) {
        pChild->GetParent()->RemoveChild(pChild);
        pChild->SetParent(nullptr);
    }
    pChild->SetParent(pParent);
    return true;
}

// The node stays registered and owned by the tree, so it can be found and connected again; the
// root is not changed either.
template <class TPose>
bool CAnimTree<TPose>::Disconnect(const CStrId& name) {
    TNode* pNode = FindNode(name);
    if (pNode == nullptr || pNode->GetParent() == nullptr) return false;  // no such node, or not connected
    const bool bRemoved = pNode->GetParent()->RemoveChild(pNode);
    pNode->SetParent(nullptr);
    return bRemoved;
}

template <class TPose>
void CAnimTree<TPose>::Clear() {
    // Every link is cut while all nodes still live, so no node is reached
    // after its destruction (a parent may be registered after its child).
    for (auto* p = m_nodes.GetHead(); p != nullptr; p = p->GetNext()) {
        TNode* pNode = p->GetValue();
        if (pNode->GetParent() != nullptr) {
            pNode->GetParent()->RemoveChild(pNode);
            pNode->SetParent(nullptr);
        }
        // This also cuts links seen from the parent's side. Children whose parent is already
        // forgotten are skipped, as their link was cut earlier.
        for (unsigned i = 0; i < pNode->GetChildCount(); ++i) {
            TNode* pChild = pNode->GetChild(i);
            if (pChild == nullptr || pChild->GetParent() == nullptr) continue;
            pChild->GetParent()->RemoveChild(pChild);
            pChild->SetParent(nullptr);
        }
    }
    // The dictionary still holds the deleted pointers after this loop, so it is emptied right
    // away.
    for (auto* p = m_nodes.GetHead(); p != nullptr; p = p->GetNext()) base::mem::Delete(p->GetValue());
    m_nodes.Clear();
    // Without this, Evaluate would call into a destroyed node; with null it does nothing.
    m_pRoot = nullptr;
}

// False can mean a missing node or a node that does not take the value; the two cannot be told
// apart from the answer.
template <class TPose>
bool CAnimTree<TPose>::SetObject(const CStrId& node, const CStrId& value, const void* pValue) {
    TNode* pNode = FindNode(node);
    return pNode != nullptr && pNode->SetObject(value, pValue);
}

template <class TPose>
bool CAnimTree<TPose>::SetFloat(const CStrId& node, const CStrId& value, const float* pValue) {
    TNode* pNode = FindNode(node);
    return pNode != nullptr && pNode->SetFloat(value, pValue);
}

template <class TPose>
bool CAnimTree<TPose>::SetBool(const CStrId& node, const CStrId& value, const bool* pValue) {
    TNode* pNode = FindNode(node);
    return pNode != nullptr && pNode->SetBool(value, pValue);
}

// Nodes not connected to the root advance too. Since each registered node gets its own call, a
// node that also updated its children would advance them twice.
template <class TPose>
void CAnimTree<TPose>::Update(float fDeltaTime) {
    for (auto* p = m_nodes.GetHead(); p != nullptr; p = p->GetNext()) p->GetValue()->Update(fDeltaTime);
}

// Without a root, out keeps what it held. The root alone is called here; reaching the children is
// up to the inner nodes.
template <class TPose>
void CAnimTree<TPose>::Evaluate(TPose& out) {
    if (m_pRoot != nullptr) m_pRoot->Evaluate(out);
}

// The member definitions live in this source file, so a tree of another pose type needs its own
// instantiation here or it will not link.
template class CAnimTree<qvapi::anim::CSkeletalAnimPose>;

}  // namespace engine::render::anim
