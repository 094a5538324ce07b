// Control points and spline fitting of CRenderEffectCurve.
#include "engine/render/renderItems/RenderEffectCurve.h"

#include <cstring>

#include "base/mem/Memory.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace engine::render {

namespace {

// An empty curve: no keys, value 0.
qvapi::TCurveChannel EmptyChannel() {
    qvapi::TCurveChannel c;
    c.uWrapMode = qvapi::CURVE_WRAP_CLAMP;
    c.uKeyCount = 0;
    c.uKeyStride = sizeof(CRenderEffectCurve::SKey);
    c.uKeyFormat = qvapi::CURVE_KEYS_SLOPE;
    c.fStartTime = 0.0f;
    c.fValueBefore = 0.0f;
    c.pKeys = nullptr;
    return c;
}

}  // namespace

// The channels hand these keys to the evaluator as raw bytes with a stride of sizeof(SKey), so an
// added member or padding would shift every value it reads.
static_assert(sizeof(CRenderEffectCurve::SKey) == 12, "a key is the evaluator's slope format: time, slope, value");

CRenderEffectCurve::CRenderEffectCurve() {
    for (SCurve& c : m_aCurves) c.channel = EmptyChannel();
    AddInterface("CRenderEffectCurve", this);
}

CRenderEffectCurve::~CRenderEffectCurve() { ClearCurve(); }

uint32_t CRenderEffectCurve::GetControlPointCount() { return m_uCount; }

void CRenderEffectCurve::GetControlPoint(uint32_t uIndex, CMatrix4x4& out) {
    if (uIndex >= m_uCount) return;
    out = m_pPoints[uIndex];
}

// Only stores the matrix and marks the point; the curves keep their old values until the next
// Update.
void CRenderEffectCurve::SetControlPoint(uint32_t uIndex, const CMatrix4x4& m) {
    if (uIndex >= m_uCount) return;
    m_pPoints[uIndex] = m;
    m_pClean[uIndex] = 0;
}

// Pointers are nulled and channels reset along with the frees, so that no curve still points at
// freed keys and a second call, such as the destructor's, finds nothing left.
void CRenderEffectCurve::ClearCurve() {
    base::mem::DeleteArray(m_pPoints);
    base::mem::DeleteArray(m_pClean);
    m_pPoints = nullptr;
    m_pClean = nullptr;
    for (SCurve& c : m_aCurves) {
        base::mem::DeleteArray(c.pKeys);
        c.pKeys = nullptr;
        c.channel = EmptyChannel();
    }
    m_uCount = 0;
}

void CRenderEffectCurve::ReleaseGfxItem() { ClearCurve(); }

void CRenderEffectCurve::Refresh() {}

void CRenderEffectCurve::SetControlPointCount(uint32_t n) {
    ClearCurve();
    if (n == 0) return;
    m_pPoints = base::mem::NewArray<CMatrix4x4>(n, base::mem::E_ALLOC_GRX);
    m_pClean = base::mem::NewArray<uint8_t>(n, base::mem::E_ALLOC_GRX);
    // The key arrays stay in this local table until all of them exist; the loop below stops at the
    // first failure and the remaining entries stay null.
    SKey* apKeys[E_CURVE_COUNT] = {};
    bool bAll = m_pPoints != nullptr && m_pClean != nullptr;
    for (uint32_t c = 0; c < E_CURVE_COUNT && bAll; ++c) {
        apKeys[c] = base::mem::NewArray<SKey>(n, base::mem::E_ALLOC_GRX);
        bAll = apKeys[c] != nullptr;
    }
    if (!bAll) {
        // Out of memory: stay without points rather than half built.
        for (SKey* p : apKeys) base::mem::DeleteArray(p);
        // Frees the points and flags only: the new key arrays were not yet in m_aCurves, hence the
        // loop before it.
        ClearCurve();
        return;
    }
    m_uCount = n;
    // Five points give key parameters 0, 0.25, 0.5, 0.75 and 1. With a single point this is 0, but
    // the key loop then does not run and nothing is divided.
    const float fLast = static_cast<float>(n - 1);
    // The identity's translation and angles are all 0: every start value and key value is 0.
    for (uint32_t c = 0; c < E_CURVE_COUNT; ++c) {
        SKey* pKeys = apKeys[c];
        pKeys[0] = SKey{0.0f, 0.0f, 0.0f};
        for (uint32_t k = 1; k < n; ++k) pKeys[k] = SKey{static_cast<float>(k) / fLast, 0.0f, 0.0f};
        m_aCurves[c].pKeys = pKeys;
        // The evaluator's count includes the start key, so it is one more than GetCurveKeyCount
        // answers.
        m_aCurves[c].channel.uKeyCount = n;
        m_aCurves[c].channel.fValueBefore = 0.0f;
        m_aCurves[c].channel.pKeys = reinterpret_cast<const uint8_t*>(pKeys);
    }
    // NewArray zero-fills: every point starts changed.
    std::memset(m_pClean, 0, n);
}

void CRenderEffectCurve::StorePoint(uint32_t i) {
    const CMatrix4x4& m = m_pPoints[i];
    const CVector3D angles = m.GetEulerAngles();
    const float afValues[E_CURVE_COUNT] = {m.m_af[3], m.m_af[7], m.m_af[11], angles.x, angles.y, angles.z};
    for (uint32_t c = 0; c < E_CURVE_COUNT; ++c) {
        // Key 0 of the storage is the start; point i > 0 owns the curve's key i - 1.
        m_aCurves[c].pKeys[i].fValue = afValues[c];
        // The channel's value before its first key follows point 0, as GetCurveStartValue reads it
        // from there.
        if (i == 0) m_aCurves[c].channel.fValueBefore = afValues[c];
    }
}

// Values go first, because a tangent reads the values of both neighbours. The flags are set to
// clean only after the second loop, which still needs them.
void CRenderEffectCurve::Update(float) {
    for (uint32_t i = 0; i < m_uCount; ++i) {
        if (m_pClean[i] == 0) StorePoint(i);
    }
    for (uint32_t i = 1; i + 1 < m_uCount; ++i) {
        // The tangent of point i does not depend on its own value, only on points i - 1 and i + 1.
        if (m_pClean[i - 1] != 0 && m_pClean[i + 1] != 0) continue;
        // Neighbour values 1 and 4 give a tangent of 6. The first and last keys are outside the
        // loop and keep tangent 0.
        for (SCurve& c : m_aCurves) c.pKeys[i].fTangent = 2.0f * (c.pKeys[i + 1].fValue - c.pKeys[i - 1].fValue);
    }
    if (m_uCount > 0) std::memset(m_pClean, 1, m_uCount);
}

CVector3D CRenderEffectCurve::EvaluatePosition(float t) const {
    return CVector3D(qvapi::KeyCurve::Evaluate(m_aCurves[E_CURVE_TX].channel, t),
                     qvapi::KeyCurve::Evaluate(m_aCurves[E_CURVE_TY].channel, t),
                     qvapi::KeyCurve::Evaluate(m_aCurves[E_CURVE_TZ].channel, t));
}

float CRenderEffectCurve::GetCurveStartValue(ECurve eCurve) const {
    return eCurve < E_CURVE_COUNT ? m_aCurves[eCurve].channel.fValueBefore : 0.0f;
}

uint32_t CRenderEffectCurve::GetCurveKeyCount() const { return m_uCount > 0 ? m_uCount - 1 : 0; }

CRenderEffectCurve::SKey CRenderEffectCurve::GetCurveKey(ECurve eCurve, uint32_t k) const {
    if (eCurve >= E_CURVE_COUNT || k >= GetCurveKeyCount()) return SKey{0.0f, 0.0f, 0.0f};
    // Skips the start key: with five points, k runs from 0 to 3 and reads stored keys 1 to 4.
    return m_aCurves[eCurve].pKeys[k + 1];
}

}  // namespace engine::render
