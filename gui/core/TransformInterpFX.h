// CTransformInterpFX: moves the object's local placement from where it was
// toward a target over a duration, linearly or easing out: the position
// (mask 1, compared as reference points of the result anchor kinds), the
// angle (mask 4, the short way round) and the depth (mask 16).
#pragma once

#include <cstdint>

#include "gui/core/DisplayObjectFX.h"
#include "gui/core/DisplayTransform.h"

namespace GUI {

class CDisplayObject;

class CTransformInterpFX : public IDisplayObjectFX {
public:
    enum EEasing : int32_t { E_EASE_LINEAR = 1, E_EASE_OUT = 2 };
    enum EMask : int32_t { E_MASK_POSITION = 1, E_MASK_ANGLE = 4, E_MASK_DEPTH = 16 };

    explicit CTransformInterpFX(CDisplayObject* pObject);

    void Update(float fDt) override;
    // Idle.
    bool IsActive() const override { return !m_bActive; }

    // From the object's current local placement to the target; the position
    // result is anchored with the kind x and "TopY".
    void Start(const SDisplayTransform& target, int32_t iEasing, float fDuration, int32_t iMask, int32_t iAnchorKindX);
    bool IsRunning() const { return m_bActive; }
    const SDisplayTransform& GetTarget() const { return m_target; }

private:
    CDisplayObject* m_pObject;
    SDisplayTransform m_start;
    SDisplayTransform m_target;
    int32_t m_iAnchorKindX = SDisplayTransform::E_ANCHOR_LOW_EDGE;
    int32_t m_iAnchorKindY = SDisplayTransform::E_ANCHOR_LOW_EDGE;
    int32_t m_iEasing = E_EASE_LINEAR;
    int32_t m_iMask = -1;
    float m_fDuration = 0.0f;
    float m_fElapsed = 0.0f;
    bool m_bActive = false;
};

}  // namespace GUI
