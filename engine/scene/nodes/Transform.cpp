// Dirty rules, matrix rebuild and the node update of CTransform.
#include "engine/scene/nodes/Transform.h"

using base::math::AbsF;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace engine::scene::sceneNodes {

namespace {
// Holds a node's position, Euler angles and scale and turns the first two into matrices. Setters
// only store a value and raise m_bDirty; the matrices change when UpdateNode runs, so the matrix
// and world getters answer with the last update's placement until then. UpdateNode refreshes a
// visible node before it walks the children, because they multiply with its world matrix.
bool Differs(const CVector3D& a, const CVector3D& b) { return (a - b).Length() > CTransform::kEpsilon; }
}  // namespace

CTransform::CTransform() { AddInterface("CTransform", static_cast<CTransform*>(this)); }

float CTransform::GetUpdateInterval() { return 0.2f; }

void CTransform::SetPosition(const CVector3D& vPosition) {
    // Compared with the stored value, so slow creep is not lost: from 0, a request for 0.000006 is
    // ignored, but a following one for 0.000012 is taken.
    if (!Differs(vPosition, m_vPosition)) return;
    m_vPosition = vPosition;
    m_bDirty = true;
}

void CTransform::SetRotation(const CVector3D& vRotation) {
    if (!Differs(vRotation, m_vRotation)) return;
    m_vRotation = vRotation;
    m_bDirty = true;
}

void CTransform::SetUniformScale(float fScale) {
    const CVector3D scale(fScale, fScale, fScale);
    if (!Differs(scale, m_vScale)) return;
    m_vScale = scale;
    m_bDirty = true;
}

CVector3D& CTransform::GetWorldPosition(CVector3D& out) {
    out = m_mWorld.GetTranslation();
    return out;
}

CVector3D& CTransform::GetWorldRotation(CVector3D& out) {
    out = m_mWorld.GetEulerAngles();
    return out;
}

CVector3D& CTransform::GetPosition(CVector3D& out) {
    out = m_vPosition;
    return out;
}

CVector3D& CTransform::GetRotation(CVector3D& out) {
    out = m_vRotation;
    return out;
}

void CTransform::Translate(const CVector3D& vDelta) {
    if (vDelta.Length() <= kEpsilon) return;
    m_vPosition += vDelta;
    m_bDirty = true;
}

void CTransform::Rotate(const CVector3D& vDelta, const CVector3D* pPivot) {
    if (vDelta.Length() <= kEpsilon) return;
    if (pPivot != nullptr) {
        CMatrix4x4 rotation;
        rotation.MakeRotation(vDelta);
        // The offset from the pivot is turned and the pivot added back: with position (3,0,0),
        // pivot (1,0,0) and a half turn about z, (2,0,0) becomes (-2,0,0) and the node lands at
        // (-1,0,0).
        const CVector3D p = m_vPosition - *pPivot;
        const float* m = rotation.m_af;
        const CVector3D turned(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                               m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
        m_vPosition = turned + *pPivot;
    }
    m_vRotation += vDelta;
    m_bDirty = true;
}

void CTransform::Scale(float fFactor) {
    if (AbsF(fFactor - 1.0f) <= kEpsilon) return;
    m_vScale *= fFactor;
    m_bDirty = true;
}

void CTransform::SetVisible(bool bVisible) {
    if (bVisible == m_bVisible) return;
    m_bVisible = bVisible;
    // Hiding raises this too, and it stays up until a visible update without an attach name clears
    // it.
    m_bVisibilityChanged = true;
}

void CTransform::OnTransformUpdated(float) {}

bool CTransform::NeedsUpdate() { return m_bDirty || m_iChildCount > 0; }

void CTransform::Update(float dt) { UpdateNode(dt, nullptr); }

void CTransform::UpdateNode(float dt, const base::global::CStrId* pAttachName) {
    // Taken before OnTransformUpdated, so a first child added by that hook waits for the next
    // update.
    const bool hadChildren = m_iChildCount > 0;
    if (m_bVisible) {
        m_fElapsedTime += dt;
        if (m_pParent != nullptr) {
            if (m_bDirty) RebuildMatrix(m_mLocal);
            CMatrix4x4 parent;
            if (pAttachName != nullptr) m_pParent->GetMatrixByName(parent, *pAttachName);
            else m_pParent->GetMatrix(parent, false);
            // Runs even when this node is clean, since the parent may have moved.
            CMatrix4x4::Multiply(m_mWorld, parent, m_mLocal);
        } else if (m_bDirty) {
            RebuildMatrix(m_mWorld);
            m_mLocal = m_mWorld;
        }
        if (pAttachName != nullptr) {
            OnTransformUpdated(dt);
        } else {
            OnTransformUpdated(m_fElapsedTime);
            m_bVisibilityChanged = false;
            m_fElapsedTime = 0.0f;
        }
    }
    // Children of a hidden node are still walked and use its world matrix from the last visible
    // update.
    if (!hadChildren) return;
    // The next entry is taken first, so a child that leaves the list during
    // its own update does not break the walk.
    for (auto* n = m_children.GetHead(); n != nullptr;) {
        auto* next = n->m_pNext;
        if (n->m_value != nullptr) n->m_value->Update(dt);
        n = next;
    }
}

CMatrix4x4& CTransform::GetMatrix(CMatrix4x4& out, bool bLocal) {
    out = bLocal ? m_mLocal : m_mWorld;
    return out;
}

CMatrix4x4& CTransform::GetMatrixByName(CMatrix4x4& out, base::global::CStrId) {
    // The name is ignored, so an attach node under a plain transform follows that transform
    // itself.
    out = m_mWorld;
    return out;
}

void CTransform::RebuildMatrix(CMatrix4x4& out) {
    out.Compose(m_vPosition, m_vRotation, CVector3D(1.0f, 1.0f, 1.0f));
    // One flag covers both matrices, so a caller has to bring m_mLocal and m_mWorld up to date
    // after this.
    m_bDirty = false;
}

}  // namespace engine::scene::sceneNodes
