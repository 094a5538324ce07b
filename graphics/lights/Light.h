// CLight: the graphics item of one light, bound to a light record of a light
// set ("QLTG") and animated by the record's curves. Unbound it holds zeros
// and a factor of 1; the render side updates it every frame and copies it
// into its light records.
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"
#include "graphics/items/GfxItem.h"
#include "graphics/lights/CurveSet.h"

namespace qvapi::light {

struct TLightData;

// Light kinds as the light records store them.
enum ELightKind : int32_t {
    LIGHT_DIRECTIONAL = 1,
    LIGHT_SPOT = 2,
    LIGHT_OMNI = 3,
    LIGHT_AMBIENT = 4,
};

class CLight : public item::IGfxItem {
public:
    // The range of a light without one.
    static constexpr float kUnlimitedRange = 10000000.0f;

    // Unbound: zeros, factor 1, no curves.
    CLight() = default;
    // Frees the curves.
    ~CLight() override;

    // Binds the light to its record when the resource is attached.
    void OnResourceAttached() override { Bind(); }

    // Binds to the first record of the light set (the item's name empty) or to
    // the first whose name equals the item's name in any case; no light set,
    // an empty one or no match leaves the light as it is.
    void Bind();
    // Evaluates the curves at fTime seconds, brought into the light's length
    // by its loop mode (0 holds the end, 1 wraps, others run on).
    void Update(float fTime);

    // The position, and the distance end for a spot or omni light whose end
    // is larger than 1.5, else kUnlimitedRange.
    void GetRange(base::math::CVector3D& position, float& fRange) const;
    // The smaller and larger value of each attenuation pair.
    float GetDistanceStart() const;
    float GetDistanceEnd() const;
    float GetAngleStart() const;
    float GetAngleEnd() const;
    // Fills the render side's record: kind, position, direction, colours 2 and
    // 3 (red, green, blue), then both attenuation pairs ordered.
    void FillLightData(TLightData& data) const;

    // Colours: 0 as stored; 1, 2 and 3 adjusted toward their grey.
    static void AdjustColour(float afColour[4]);

    bool IsBound() const { return m_bBound; }
    int32_t GetKind() const { return m_iKind; }
    const base::math::CVector3D& GetPosition() const { return m_position; }
    const base::math::CVector3D& GetDirection() const { return m_direction; }
    const float* GetColour(uint32_t uIndex) const;
    float GetFactor() const { return m_fFactor; }
    int32_t GetLoopMode() const { return m_iLoopMode; }
    float GetLength() const { return m_fLength; }
    // The time of the last update, after its loop mode.
    float GetTime() const { return m_fTime; }
    // The raw pairs as bound (start, end).
    float GetRawDistanceStart() const { return m_fDistanceStart; }
    float GetRawDistanceEnd() const { return m_fDistanceEnd; }
    const TCurveChannel1* GetDistanceStartCurve() const { return m_pDistanceStartCurve; }
    const TCurveChannel1* GetDistanceEndCurve() const { return m_pDistanceEndCurve; }
    // True when the bound record animates any value.
    bool HasCurves() const;

    // The render side's writes (the render light is where the engine changes a light).
    void SetKind(int32_t iKind) { m_iKind = iKind; }
    void SetPosition(const base::math::CVector3D& v) { m_position = v; }
    void SetDirection(const base::math::CVector3D& v) { m_direction = v; }
    // Colour uIndex (0 to 3, as GetColour) from four floats, unclamped.
    void SetColour(uint32_t uIndex, const float afColour[4]);
    void SetRawDistanceStart(float f) { m_fDistanceStart = f; }
    void SetRawDistanceEnd(float f) { m_fDistanceEnd = f; }
    void SetRawAngleStart(float f) { m_fAngleStart = f; }
    void SetRawAngleEnd(float f) { m_fAngleEnd = f; }
    float GetRawAngleStart() const { return m_fAngleStart; }
    float GetRawAngleEnd() const { return m_fAngleEnd; }
    void SetFactor(float f) { m_fFactor = f; }
    // The casts-shadows byte (cleared by every bind).
    void SetCastsShadows(bool b) { m_bCastsShadows = b ? 1 : 0; }
    bool GetCastsShadows() const { return m_bCastsShadows != 0; }

private:
    void FreeCurves();

    int32_t m_iKind = 0;
    base::math::CVector3D m_position;
    base::math::CVector3D m_direction;
    float m_afColour1[4] = {};
    float m_afColour0[4] = {};
    float m_afColour2[4] = {};
    float m_afColour3[4] = {};
    float m_fDistanceStart = 0.0f;
    float m_fDistanceEnd = 0.0f;
    float m_fAngleStart = 0.0f;
    float m_fAngleEnd = 0.0f;
    uint8_t m_bCastsShadows = 0;
    float m_fFactor = 1.0f;
    int32_t m_iLoopMode = 0;
    float m_fLength = 0.0f;
    TCurveChannel1* m_pDistanceStartCurve = nullptr;
    TCurveChannel1* m_pDistanceEndCurve = nullptr;
    TCurveSet3* m_pPositionCurves = nullptr;
    TCurveSet4* m_pColour1Curves = nullptr;
    TCurveSet4* m_pColour0Curves = nullptr;
    TCurveSet4* m_pColour2Curves = nullptr;
    TCurveSet4* m_pColour3Curves = nullptr;
    TCurveSet3* m_pDirectionCurves = nullptr;
    float m_fTime = 0.0f;
    bool m_bBound = false;
};

}  // namespace qvapi::light
