// CTransformInterpFX: the placement interpolation.
#include "gui/core/TransformInterpFX.h"

#include <cmath>

#include "base/log/Assert.h"
#include "gui/core/DisplayObject.h"

using base::math::CVector2D;

namespace GUI {

namespace {
// Start snapshots the object's local placement and stores the target; each Update then turns
// elapsed time into a fraction, eases it and writes the masked parts back to the object. Values
// are mixed from the snapshot, not from the previous step, so rounding does not build up.
constexpr float kTwoPi = 6.2831855f;
constexpr float kEndEpsilon = 1.1920929e-7f;

// At t = 1 the target is returned as it is, so the end value carries no rounding error.
float Mix(float a, float b, float t) { return t >= 1.0f ? b : (1.0f - t) * a + t * b; }
}  // namespace

CTransformInterpFX::CTransformInterpFX(CDisplayObject* pObject) : m_pObject(pObject) {
    PROJECT_ASSERT(pObject != nullptr);
}

void CTransformInterpFX::Start(const SDisplayTransform& target, int32_t iEasing, float fDuration, int32_t iMask,
                               int32_t iAnchorKindX) {
    m_start = m_pObject->GetLocal().m_transform;
    m_target = target;
    m_fDuration = fDuration;
    // A restart in mid-run begins at the placement reached so far and gets the full duration
    // again.
    m_fElapsed = 0.0f;
    m_iEasing = iEasing;
    m_iMask = iMask;
    m_iAnchorKindX = iAnchorKindX;
    m_iAnchorKindY = SDisplayTransform::E_ANCHOR_LOW_EDGE;
    m_bActive = true;
}

void CTransformInterpFX::Update(float fDt) {
    if (!m_bActive) return;
    m_fElapsed += fDt;
    // A duration of 0 or less reaches the target on the first update.
    float t = m_fDuration > 0.0f ? m_fElapsed / m_fDuration : 1.0f;
    if (t > 1.0f) t = 1.0f;
    // Half the time covers 0.75 of the way.
    if (m_iEasing == E_EASE_OUT) t = 1.0f - (1.0f - t) * (1.0f - t);
    // The object may be changed by the steps; the flag is read first.
    const bool bEnds = m_fElapsed >= m_fDuration - kEndEpsilon;
    if ((m_iMask & E_MASK_POSITION) != 0) {
        // Both ends are expressed in the same anchor kinds, otherwise the mix would combine unlike
        // coordinates.
        const CVector2D a = SDisplayTransform::GetPoint(m_start, m_iAnchorKindX, m_iAnchorKindY);
        const CVector2D b = SDisplayTransform::GetPoint(m_target, m_iAnchorKindX, m_iAnchorKindY);
        m_pObject->SetPosition(m_iAnchorKindX, m_iAnchorKindY, CVector2D(Mix(a.x, b.x, t), Mix(a.y, b.y, t)));
    }
    if ((m_iMask & E_MASK_ANGLE) != 0) {
        const float a1 = m_target.m_fAngle;
        // From 6.0 to 0.2 the start becomes about -0.28, a turn of 0.48 instead of 5.8.
        float a0 = m_start.m_fAngle;
        // The shorter way round.
        if (std::fabs(a0 + kTwoPi - a1) < std::fabs(a0 - a1)) a0 += kTwoPi;
        else if (std::fabs(a0 - kTwoPi - a1) < std::fabs(a0 - a1)) a0 -= kTwoPi;
        m_pObject->SetAngle(Mix(a0, a1, t));
    }
    if ((m_iMask & E_MASK_DEPTH) != 0) m_pObject->SetDepth(Mix(m_start.m_fDepth, m_target.m_fDepth, t));
    if (bEnds) m_bActive = false;
}

}  // namespace GUI
