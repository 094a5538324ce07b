// CShakeFX: moves the object off its rest position by an easing curve times
// an amplitude over a duration (both axes by the same amount), snapped to
// whole pixels of its stage, and puts it back at the rest position (anchored
// absolute) at the end. Idle while the easing text is empty.
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector2D.h"
#include "gui/core/DisplayObjectFX.h"

namespace GUI {

class CDisplayObject;

class CShakeFX : public IDisplayObjectFX {
public:
    explicit CShakeFX(CDisplayObject* pObject);

    void Update(float fDt) override;
    // Idle.
    bool IsActive() const override { return m_sEasing.IsEmpty(); }

    // An idle shake takes the object's resolved local position as its rest
    // position (a running one keeps its own); then curve, amplitude and
    // duration, from the start.
    void Start(const char* szEasing, float fAmplitude, float fDuration);
    const base::math::CVector2D& GetRestPosition() const { return m_vRest; }

private:
    base::global::CRntString m_sEasing;
    float m_fAmplitude = 1.0f;
    float m_fDuration = 1.0f;
    float m_fElapsed = 0.0f;
    base::math::CVector2D m_vRest = base::math::CVector2D(0.0f, 0.0f);
    CDisplayObject* m_pObject;
};

}  // namespace GUI
