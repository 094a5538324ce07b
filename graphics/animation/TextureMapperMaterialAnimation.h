// CTextureMapperMaterialAnimation: animates a material's texture mapping
// (values 2 to 6 of its fifteen: scroll, rotation, scale) through up to two
// curve pairs and one single curve. The material's slot points at the
// animation's own copy of the mapping for the animation's life.
#pragma once

#include <cstdint>

#include "graphics/animation/MaterialAnimation.h"
#include "graphics/curves/KeyCurve.h"
#include "graphics/lights/CurveSet.h"
#include "graphics/materials/MaterialDefinition.h"

namespace qvapi::anim {

// Two values and their channels.
struct TCurvePair {
    float afValues[2] = {};
    TCurveChannel aChannels[2];
};

class CTextureMapperMaterialAnimation : public CMaterialAnimation {
public:
    static constexpr uint32_t kMappingValues = 15;

    // Copies the slot's mapping; the curve pair at 24 starts from values 5
    // and 6, the single curve at 28 from value 4, the pair at 32 from 2 and 3.
    CTextureMapperMaterialAnimation(const res::CImageView& image, uint32_t uRecord, const TMaterialTextureSlot& slot);
    ~CTextureMapperMaterialAnimation() override;

    // The frame, then values 5 and 6, 4, 2 and 3 from the curves present.
    void Update(float fDeltaTime) override;

    // The slot the material points at: the animation's mapping, the slot's texture.
    const TMaterialTextureSlot& GetSlot() const { return m_slot; }
    float GetValue(uint32_t i) const;
    bool HasFirstPair() const { return m_pFirstPair != nullptr; }
    bool HasSingle() const { return m_pSingle != nullptr; }
    bool HasSecondPair() const { return m_pSecondPair != nullptr; }

private:
    uint32_t m_auMapping[kMappingValues] = {};
    TCurvePair* m_pFirstPair = nullptr;
    light::TCurveChannel1* m_pSingle = nullptr;
    TCurvePair* m_pSecondPair = nullptr;
    TMaterialTextureSlot m_slot;
};

}  // namespace qvapi::anim
