// CParticleAttributePatternModifier: picks a frame from the sampler's number
// and writes the texture offset of its atlas cell, ((c - 1) / 2 - cell mod c,
// (r - 1) / 2 - cell div c); with texture scale (1/c, 1/r) that shows one
// cell of a c x r atlas. A frame past the table (numbers from 1 on, or at
// -1 and below) writes nothing. The frame
// table is read in place; the modifier owns its sampler.
#pragma once

#include <cmath>
#include <cstring>

#include "base/math/Vector2D.h"
#include "base/mem/Memory.h"
#include "graphics/particles/ParticleAttributeAnimSampler.h"
#include "graphics/particles/ParticleAttributeModifier.h"

namespace qvapi::particle {

class CParticleAttributePatternModifier : public CParticleAttributeModifierT<base::math::CVector2D> {
public:
    // Takes the sampler; pTable holds uFrames 32-bit cells; columns and rows are at least 1.
    CParticleAttributePatternModifier(CParticleAttribute<base::math::CVector2D>* pTarget,
                                      CParticleAttributeAnimSampler* pSampler, uint32_t uFrames, uint32_t uColumns,
                                      uint32_t uRows, const uint8_t* pTable)
        : CParticleAttributeModifierT(pTarget),
          m_pSampler(pSampler),
          m_uFrames(uFrames),
          m_uColumns(uColumns),
          m_uRows(uRows),
          m_pTable(pTable) {}
    ~CParticleAttributePatternModifier() override { base::mem::Delete(m_pSampler); }
    bool Apply(uint32_t uSlot) override {
        const float fFrame = std::trunc(m_pSampler->Sample(*m_pTarget->GetSet(), uSlot) * float(m_uFrames));
        // A frame outside the table (or NaN) writes nothing.
        if (!(fFrame >= 0.0f && fFrame < float(m_uFrames))) return true;
        uint32_t uCell = 0;
        std::memcpy(&uCell, m_pTable + 4 * static_cast<uint32_t>(fFrame), 4);
        m_pTarget->Set(uSlot, base::math::CVector2D(float(m_uColumns - 1) / 2.0f - float(uCell % m_uColumns),
                                                    float(m_uRows - 1) / 2.0f - float(uCell / m_uColumns)));
        return true;
    }

private:
    CParticleAttributeAnimSampler* m_pSampler;
    uint32_t m_uFrames;
    uint32_t m_uColumns;
    uint32_t m_uRows;
    const uint8_t* m_pTable;
};

}  // namespace qvapi::particle
