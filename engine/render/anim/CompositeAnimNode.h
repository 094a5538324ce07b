// CCompositeAnimNode: a node with an ordered list of children. AddChild
// appends; RemoveChild removes nothing and answers false (the model's tree
// relies on it: a node connected twice stays twice in the list).
#pragma once

#include "base/global/RntVector.h"
#include "engine/render/anim/AnimNodeBase.h"

namespace engine::render::anim {

template <class TPose>
class CCompositeAnimNode : public CAnimNodeBase<TPose> {
public:
    using TNode = CAnimNodeBase<TPose>;

    CCompositeAnimNode(const base::global::CStrId& name, uint32_t uCapacity) : TNode(name), m_children(uCapacity, 10) {}

    unsigned GetChildCount() const override { return m_children.GetCount(); }
    TNode* GetChild(unsigned uIndex) override { return uIndex < m_children.GetCount() ? m_children[uIndex] : nullptr; }
    const TNode* GetChild(unsigned uIndex) const override {
        return uIndex < m_children.GetCount() ? m_children[uIndex] : nullptr;
    }
    // Appends the child; false only when memory is exhausted.
    bool AddChild(TNode* pChild) override { return pChild != nullptr && m_children.PushBack(pChild); }
    // Forgets every child; true.
    virtual bool ClearChildren() {
        m_children.Resize(0);
        return true;
    }

private:
    base::global::CRntVector<TNode*> m_children;
};

}  // namespace engine::render::anim
