// ITransform: placement of a node: local position, Euler rotation (radians),
// one uniform scale and a visible flag, with the world placement its update
// computes. Changes below 0.00001 are ignored.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/scene/nodes/INode.h"

namespace engine::scene::sceneNodes {

class ITransform : public virtual INode {
public:
    // Moves the node when the new position differs from the old one.
    virtual void SetPosition(const base::math::CVector3D& vPosition) = 0;
    // Turns the node when the new angles differ from the old ones.
    virtual void SetRotation(const base::math::CVector3D& vRotation) = 0;
    // Sets the uniform scale when it differs from the old one.
    virtual void SetUniformScale(float fScale) = 0;
    // The translation of the world matrix into out.
    virtual base::math::CVector3D& GetWorldPosition(base::math::CVector3D& out) = 0;
    // The Euler angles of the world matrix into out.
    virtual base::math::CVector3D& GetWorldRotation(base::math::CVector3D& out) = 0;
    // The uniform scale.
    virtual float GetUniformScale() = 0;
    // The local position into out.
    virtual base::math::CVector3D& GetPosition(base::math::CVector3D& out) = 0;
    // The local Euler angles into out.
    virtual base::math::CVector3D& GetRotation(base::math::CVector3D& out) = 0;
    // Adds a delta longer than 0.00001 to the position.
    virtual void Translate(const base::math::CVector3D& vDelta) = 0;
    // Adds the angles to the rotation; with a pivot the position turns about it too.
    virtual void Rotate(const base::math::CVector3D& vDelta, const base::math::CVector3D* pPivot) = 0;
    // Multiplies the scale by a factor other than 1.
    virtual void Scale(float fFactor) = 0;
    // True while the node's own update runs.
    virtual bool IsVisible() = 0;
    // Shows or hides the node.
    virtual void SetVisible(bool bVisible) = 0;
    // Told by Update after the matrices were refreshed.
    virtual void OnTransformUpdated(float fTime) = 0;
    // True when the matrices are stale or the node has children.
    virtual bool NeedsUpdate() = 0;
};

}  // namespace engine::scene::sceneNodes
