// CTransform: the placement part of every scene object: a local and a world
// matrix rebuilt from position and Euler rotation (never the scale, which
// callers read through GetUniformScale) when the node is dirty. Registered in
// its interface table as "CTransform".
#pragma once

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "engine/scene/nodes/ITransform.h"
#include "engine/scene/nodes/Node.h"

namespace engine::scene::sceneNodes {

class CTransform : public virtual ITransform, public virtual CNode {
public:
    // Differences up to this are no change.
    static constexpr float kEpsilon = 0.00001f;

    // At the origin, unrotated, scale 1, visible and clean, identity matrices.
    CTransform();
    ~CTransform() override = default;

    // How often the node asks to be updated, in seconds.
    virtual float GetUpdateInterval();

    void SetPosition(const base::math::CVector3D& vPosition) override;
    void SetRotation(const base::math::CVector3D& vRotation) override;
    void SetUniformScale(float fScale) override;
    base::math::CVector3D& GetWorldPosition(base::math::CVector3D& out) override;
    base::math::CVector3D& GetWorldRotation(base::math::CVector3D& out) override;
    float GetUniformScale() override { return m_vScale.x; }
    base::math::CVector3D& GetPosition(base::math::CVector3D& out) override;
    base::math::CVector3D& GetRotation(base::math::CVector3D& out) override;
    void Translate(const base::math::CVector3D& vDelta) override;
    void Rotate(const base::math::CVector3D& vDelta, const base::math::CVector3D* pPivot) override;
    void Scale(float fFactor) override;
    bool IsVisible() override { return m_bVisible; }
    void SetVisible(bool bVisible) override;
    void OnTransformUpdated(float fTime) override;
    bool NeedsUpdate() override;

    // Rebuilds stale matrices, then updates the children (also while hidden).
    void Update(float dt) override;
    base::math::CMatrix4x4& GetMatrix(base::math::CMatrix4x4& out, bool bLocal) override;
    base::math::CMatrix4x4& GetMatrixByName(base::math::CMatrix4x4& out, base::global::CStrId name) override;

protected:
    // The update of Update; an attach name takes the parent's named
    // sub-node as the parent matrix, hands dt to OnTransformUpdated and keeps
    // the elapsed time and the visibility-changed flag.
    void UpdateNode(float dt, const base::global::CStrId* pAttachName);
    // out = translation x rotation (unit scale); clears the dirty flag.
    void RebuildMatrix(base::math::CMatrix4x4& out);

    base::math::CMatrix4x4 m_mLocal;
    base::math::CMatrix4x4 m_mWorld;
    base::math::CVector3D m_vPosition;
    base::math::CVector3D m_vScale{1.0f, 1.0f, 1.0f};
    base::math::CVector3D m_vRotation;
    bool m_bVisible = true;
    bool m_bDirty = false;
    bool m_bVisibilityChanged = false;
    float m_fElapsedTime = 0.0f;
};

}  // namespace engine::scene::sceneNodes
