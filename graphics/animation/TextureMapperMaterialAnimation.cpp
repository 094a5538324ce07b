// Texture-mapping animations.
#include "graphics/animation/TextureMapperMaterialAnimation.h"

#include <cstring>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "graphics/animation/AnimCurves.h"
#include "graphics/models/ModelResource.h"

namespace qvapi::anim {

namespace L = res::ModelLayout;

namespace {

// Animates values 2 to 6 of a texture mapping in a private copy. The constructor copies the
// mapping, points its own slot at the copy and makes the curves the file gives, starting from the
// copied values. Update moves the frame through the base class, evaluates those curves and writes
// each result to the curve object and to the mapping. The mapping is held as 32-bit words, so
// values pass through AsFloat and AsWord on the way in and out.
float AsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Copies the bits and does not convert: 1.0f becomes 0x3F800000, not 1. Going through memcpy keeps
// to the language's aliasing rules.
uint32_t AsWord(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

TCurvePair* MakePair(const res::CImageView& image, uint32_t uPair, uint32_t uWrap, float fFirst, float fSecond) {
    // A reference of 0 means the file has no such pair; the null result makes Update leave those
    // two values alone.
    if (uPair == 0) return nullptr;
    auto* pPair = base::mem::New<TCurvePair>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pPair != nullptr, "graphics", nullptr);
    const float af[2] = {fFirst, fSecond};
    for (uint32_t i = 0; i < 2; ++i) {
        pPair->afValues[i] = af[i];
        pPair->aChannels[i] = ReadChannel(image, ReadRef(image, uPair + 4 * i), uWrap, af[i]);
    }
    return pPair;
}

}  // namespace

CTextureMapperMaterialAnimation::CTextureMapperMaterialAnimation(const res::CImageView& image, uint32_t uRecord,
                                                                 const TMaterialTextureSlot& slot)
    : CMaterialAnimation(image, uRecord) {
    // Has to come before the curves are made, because GetValue reads this copy. Without a mapping
    // all fifteen values stay 0 and the curves start from 0.
    if (slot.pMapping != nullptr) std::memcpy(m_auMapping, slot.pMapping, sizeof(m_auMapping));
    // The slot points into this object, which holds because the base class forbids copying.
    m_slot.pMapping = reinterpret_cast<const uint8_t*>(m_auMapping);
    m_slot.pTexture = slot.pTexture;
    m_pFirstPair = MakePair(image, ReadRef(image, uRecord + L::kAnimCurves0), m_uWrapMode, GetValue(5), GetValue(6));
    const uint32_t uSingle = ReadRef(image, uRecord + L::kAnimCurve1);
    if (uSingle != 0) {
        m_pSingle = base::mem::New<light::TCurveChannel1>(base::mem::E_ALLOC_GRX);
        if (m_pSingle != nullptr) {
            m_pSingle->fValue = GetValue(4);
            m_pSingle->channel = ReadChannel(image, uSingle, m_uWrapMode, GetValue(4));
        }
    }
    m_pSecondPair = MakePair(image, ReadRef(image, uRecord + L::kAnimCurves2), m_uWrapMode, GetValue(2), GetValue(3));
}

CTextureMapperMaterialAnimation::~CTextureMapperMaterialAnimation() {
    base::mem::Delete(m_pFirstPair);
    base::mem::Delete(m_pSingle);
    base::mem::Delete(m_pSecondPair);
}

float CTextureMapperMaterialAnimation::GetValue(uint32_t i) const {
    return i < kMappingValues ? AsFloat(m_auMapping[i]) : 0.0f;
}

void CTextureMapperMaterialAnimation::Update(float fDeltaTime) {
    // The base class goes first so that the curves are read at the new frame. A stopped animation
    // is still evaluated, at the frame it holds.
    CMaterialAnimation::Update(fDeltaTime);
    const float t = m_fFrame;
    auto pair = [&](TCurvePair* pPair, uint32_t uFirst) {
        // A pair the data does not give stays as it is.
        if (pPair == nullptr) return;
        for (uint32_t i = 0; i < 2; ++i) {
            pPair->afValues[i] = KeyCurve::Evaluate(pPair->aChannels[i], t);
            // Writes two neighbouring values: a first index of 5 fills 5 and 6, and 2 fills 2 and
            // 3.
            m_auMapping[uFirst + i] = AsWord(pPair->afValues[i]);
        }
    };
    pair(m_pFirstPair, 5);
    if (m_pSingle != nullptr) {
        m_pSingle->fValue = KeyCurve::Evaluate(m_pSingle->channel, t);
        // The slot's mapping pointer leads to this array, so whoever reads through the slot sees
        // the new value without another step.
        m_auMapping[4] = AsWord(m_pSingle->fValue);
    }
    pair(m_pSecondPair, 2);
}

}  // namespace qvapi::anim
