// INode: a node of the scene graph: parent, children in insertion order, the
// owning scene and a name, with the per-frame update and the node's matrices.
// The first fourteen operations are CNode's; Update and the matrix queries
// belong to the transform (CTransform).
#pragma once

#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "engine/spatial/IMultiInterface.h"

namespace engine::scene {
class CScene;
}

namespace engine::scene::sceneNodes {

class INode : public virtual engine::utils::IMultiInterface {
public:
    // Stores the parent; the parent's child list is left as it is.
    virtual void SetParent(INode* pParent) = 0;
    // The parent, null for a root.
    virtual INode* GetParent() const = 0;
    // Appends a child that is not there yet.
    virtual void AddChild(INode* pChild) = 0;
    // Removes the child's first entry; nothing when absent.
    virtual void RemoveChild(INode* pChild) = 0;
    // True when the child is in the list.
    virtual bool HasChild(INode* pChild) const = 0;
    // True when the given node lists this one as a child; false for null.
    virtual bool IsChildOf(INode* pParent) const = 0;
    // Number of children.
    virtual int GetChildCount() const = 0;
    // The child at the index in list order; null past the end.
    virtual INode* GetChild(unsigned uIndex) const = 0;
    // Stores the owning scene.
    virtual void SetScene(CScene* pScene) = 0;
    // The owning scene, null outside a scene.
    virtual CScene* GetScene() = 0;
    // The owning scene, through a const view.
    virtual const CScene* GetScene() const = 0;
    // Forgets the owning scene.
    virtual void ClearScene() = 0;
    // Stores the name.
    virtual void SetName(base::global::CStrId name) = 0;
    // The name.
    virtual base::global::CStrId GetName() const = 0;
    // Per-frame update of the node and its children.
    virtual void Update(float dt) = 0;
    // The local (true) or world matrix into out.
    virtual base::math::CMatrix4x4& GetMatrix(base::math::CMatrix4x4& out, bool bLocal) = 0;
    // The world matrix of the named sub-node into out (plain nodes: their own world matrix).
    virtual base::math::CMatrix4x4& GetMatrixByName(base::math::CMatrix4x4& out, base::global::CStrId name) = 0;
};

}  // namespace engine::scene::sceneNodes
