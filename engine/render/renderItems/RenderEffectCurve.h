// CRenderEffectCurve: base of the effects that follow a spline through control
// matrices. Each control point is a matrix; six Hermite curves (translation
// x, y, z, then Euler rotation x, y, z) run through the points, point 0 giving
// the curves' start values and point k + 1 key k at parameter (k + 1) / (count - 1).
// Update refits only what changed: the values of changed points and the
// tangents of their interior neighbours. Points, flags and keys are allocated
// by SetControlPointCount (tag E_ALLOC_GRX) and freed by ClearCurve.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "engine/render/renderItems/RenderEffect.h"
#include "graphics/curves/KeyCurve.h"

namespace engine::render {

class CRenderEffectCurve : public CRenderEffect {
public:
    // The six curves, in order.
    enum ECurve : uint32_t {
        E_CURVE_TX = 0,
        E_CURVE_TY,
        E_CURVE_TZ,
        E_CURVE_RX,
        E_CURVE_RY,
        E_CURVE_RZ,
        E_CURVE_COUNT
    };

    // One key of a curve as the spline holds it.
    struct SKey {
        float fParameter;
        float fTangent;
        float fValue;
    };

    // No control points; registers "CRenderEffectCurve".
    CRenderEffectCurve();
    // Frees the points, flags and keys.
    ~CRenderEffectCurve() override;

    // Number of control points.
    virtual uint32_t GetControlPointCount();
    // Copies point uIndex into out; out is left as it is past the count.
    virtual void GetControlPoint(uint32_t uIndex, base::math::CMatrix4x4& out);
    // Copies the matrix into point uIndex and marks it changed; ignored past the count.
    virtual void SetControlPoint(uint32_t uIndex, const base::math::CMatrix4x4& m);
    // Frees points, flags and keys; the count becomes 0 and the curves empty.
    virtual void ClearCurve();

    // Frees with ClearCurve.
    void ReleaseGfxItem() override;
    // Refits the spline to the changed points (dt is not used).
    void Update(float dt) override;
    // Nothing to recompute.
    void Refresh() override;

    // Replaces the points by n identity matrices, each marked changed, with
    // count - 1 zero keys per curve at their parameters.
    void SetControlPointCount(uint32_t n);
    // The translation curves at parameter t (0 at the first point, 1 at the last).
    base::math::CVector3D EvaluatePosition(float t) const;

    // Start value of a curve (the component of point 0).
    float GetCurveStartValue(ECurve eCurve) const;
    // Keys of a curve (count - 1, or 0 without points).
    uint32_t GetCurveKeyCount() const;
    // Key k of a curve; a zero key past the count.
    SKey GetCurveKey(ECurve eCurve, uint32_t k) const;

private:
    // A curve as the key-curve evaluator reads it: its start as a key at
    // parameter 0 (tangent 0), then the count - 1 keys.
    struct SCurve {
        SKey* pKeys = nullptr;
        qvapi::TCurveChannel channel;
    };

    // Writes the six components of point i into the curves.
    void StorePoint(uint32_t i);

    uint32_t m_uCount = 0;
    base::math::CMatrix4x4* m_pPoints = nullptr;
    uint8_t* m_pClean = nullptr;  // 0: changed since the last update
    SCurve m_aCurves[E_CURVE_COUNT];
};

}  // namespace engine::render
