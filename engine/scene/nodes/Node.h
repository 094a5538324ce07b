// CNode: the tree part of every scene object. A node neither owns nor deletes
// its children; callers pair SetParent with the parent's AddChild and
// RemoveChild. A node destroyed while still linked unlinks itself: it leaves
// its parent's list and its children lose it as their parent, so no freed node
// is reached through the tree.
#pragma once

#include "base/global/RntList.h"
#include "base/global/StrId.h"
#include "engine/scene/nodes/INode.h"
#include "engine/spatial/MultiInterface.h"

namespace engine::scene::sceneNodes {

class CNode : public virtual INode, public virtual engine::utils::CMultiInterface {
public:
    // A root with no children, no scene and an empty name.
    CNode() = default;
    // Unlinks the node from its parent and its children; deletes none of them.
    ~CNode() override;

    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;

    void SetParent(INode* pParent) override { m_pParent = pParent; }
    INode* GetParent() const override { return m_pParent; }
    void AddChild(INode* pChild) override;
    void RemoveChild(INode* pChild) override;
    bool HasChild(INode* pChild) const override;
    bool IsChildOf(INode* pParent) const override;
    int GetChildCount() const override { return m_iChildCount; }
    INode* GetChild(unsigned uIndex) const override;
    void SetScene(CScene* pScene) override { m_pScene = pScene; }
    CScene* GetScene() override { return m_pScene; }
    const CScene* GetScene() const override { return m_pScene; }
    void ClearScene() override { m_pScene = nullptr; }
    void SetName(base::global::CStrId name) override { m_name = name; }
    base::global::CStrId GetName() const override { return m_name; }

protected:
    INode* m_pParent = nullptr;
    base::global::CRntList<INode*> m_children;
    CScene* m_pScene = nullptr;
    base::global::CStrId m_name;
    int m_iChildCount = 0;
};

}  // namespace engine::scene::sceneNodes
