// CColorMaterialAnimation: animates one colour of a material's parameter
// blocks through four curves (red, green, blue, alpha). The material's block
// points at the animation's colour for the animation's life.
#pragma once

#include <cstdint>

#include "graphics/animation/MaterialAnimation.h"
#include "graphics/lights/CurveSet.h"

namespace qvapi::anim {

class CColorMaterialAnimation : public CMaterialAnimation {
public:
    // Copies the four floats at pColour; the four-curve set at 24 starts from them.
    CColorMaterialAnimation(const res::CImageView& image, uint32_t uRecord, const uint8_t* pColour);
    ~CColorMaterialAnimation() override;

    // The frame, then with curves: playing, the colour at the frame; stopped
    // without a fixed frame, 0, 0, 0, 0; stopped with one, unchanged.
    void Update(float fDeltaTime) override;

    const float* GetColor() const { return m_afColor; }
    bool HasCurves() const { return m_pCurves != nullptr; }

private:
    float m_afColor[4] = {};
    light::TCurveSet4* m_pCurves = nullptr;
};

}  // namespace qvapi::anim
