// IRenderModelSkeletal: the skeleton of a render model: node matrices,
// overrides, look-at, animated flags and attachment points. Every operation
// that takes a node name answers false (or 0) without gfx model, skeleton or
// node of that name.
#pragma once

#include "base/global/RntHash.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "engine/render/model/IRenderModel.h"

namespace engine::render {

struct TAttachPoint;

class IRenderModelSkeletal : public virtual IRenderModel {
public:
    virtual int GetNodeCount() = 0;
    // The empty id for an index out of range.
    virtual const base::global::CStrId& GetNodeName(int iIndex) = 0;
    // Takes the node off the animation, then sets its world matrix.
    virtual bool OverrideNodeMatrix(const base::global::CStrId& node, const base::math::CMatrix4x4& world) = 0;
    // Turns the node's forward axis toward the target (axis codes 0-2: x, y, z; 3-5 reversed).
    virtual void PointNodeAt(const base::global::CStrId& node, const base::math::CVector3D& target, int, int, int,
                             int iForwardAxis, int iUpAxis) = 0;
    virtual bool CopyNodeMatrix(const base::global::CStrId& destination, const base::global::CStrId& source) = 0;
    // Puts the node back on the animation.
    virtual bool ReleaseNodeOverride(const base::global::CStrId& node) = 0;
    virtual bool GetNodeMatrix(const base::global::CStrId& node, base::math::CMatrix4x4& world) = 0;
    // Only for a node off the animation.
    virtual bool SetNodeMatrix(const base::global::CStrId& node, const base::math::CMatrix4x4& world) = 0;
    // The bind matrices of the node and its ancestors, times the scale.
    virtual bool GetNodeBindMatrix(const base::global::CStrId& node, base::math::CMatrix4x4& out) = 0;
    virtual bool IsNodeAnimated(const base::global::CStrId& node, bool& bAnimated) = 0;
    virtual bool SetNodeAnimated(const base::global::CStrId& node, bool bAnimated) = 0;
    // Takes the node and all its descendants off the animation.
    virtual bool FreezeNodeSubtree(const base::global::CStrId& node, int) = 0;
    virtual void SetReferenceNode(const base::global::CStrId& node) = 0;
    // Clears the updated flag, then Update.
    virtual void ForceUpdate(float fDeltaTime) = 0;
    virtual void ClearUpdated() = 0;
    // The skeleton is composed again at the next update.
    virtual void ClearSkeletonFlag() = 0;
    virtual base::global::CRntHash<TAttachPoint*>& GetAttachmentPoints() = 0;
};

}  // namespace engine::render
