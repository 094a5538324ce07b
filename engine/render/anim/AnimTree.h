// CAnimTree: a pose blend tree: named nodes (owned, in registration order;
// a repeated name is registered too and lookups find the first), a root, and
// name-addressed connections and values. Its owner updates every node, then
// evaluates the root into its pose. Instantiated for
// qvapi::anim::CSkeletalAnimPose.
#pragma once

#include "base/global/RntDictionary.h"
#include "base/global/StrId.h"
#include "engine/render/anim/AnimNodeBase.h"

namespace engine::render::anim {

template <class TPose>
class CAnimTree {
public:
    using TNode = CAnimNodeBase<TPose>;

    CAnimTree() = default;
    // Destroys every node (Clear).
    virtual ~CAnimTree();
    CAnimTree(const CAnimTree&) = delete;
    CAnimTree& operator=(const CAnimTree&) = delete;

    // Takes the node (null is ignored) and registers it under its name.
    void AddNode(TNode* pNode);
    // The first node of the name, or null.
    TNode* FindNode(const base::global::CStrId& name) const;
    // False when no node has the name.
    bool SetRoot(const base::global::CStrId& name);
    // False unless both exist and the parent takes the child; a child that had
    // a parent is detached from it first (its RemoveChild is asked).
    bool Connect(const base::global::CStrId& child, const base::global::CStrId& parent);
    // The parent's RemoveChild answer; the node's parent is forgotten either way.
    // False for a node without parent.
    bool Disconnect(const base::global::CStrId& name);
    // Detaches and destroys every node; no root afterwards.
    void Clear();

    // The named node's answer; false when there is no such node.
    bool SetObject(const base::global::CStrId& node, const base::global::CStrId& value, const void* pValue);
    bool SetFloat(const base::global::CStrId& node, const base::global::CStrId& value, const float* pValue);
    bool SetBool(const base::global::CStrId& node, const base::global::CStrId& value, const bool* pValue);

    // Update of every node in registration order.
    void Update(float fDeltaTime);
    // The root evaluated into out; nothing without a root.
    void Evaluate(TPose& out);

    TNode* GetRoot() const { return m_pRoot; }
    int32_t GetNodeCount() const { return m_nodes.GetCount(); }

private:
    TNode* m_pRoot = nullptr;
    base::global::CRntDictionary<base::global::CStrId, TNode*> m_nodes;
};

}  // namespace engine::render::anim
