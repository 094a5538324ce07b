// CParticleAttributeCurveModifier: each component is its key curve at
// scale x the sampler's number. The curves read their keys in place; the
// modifier owns its sampler.
#pragma once

#include "base/mem/Memory.h"
#include "graphics/curves/KeyCurve.h"
#include "graphics/particles/ParticleAttributeAnimSampler.h"
#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleValue.h"

namespace qvapi::particle {

template <class T>
class CParticleAttributeCurveModifier : public CParticleAttributeModifierT<T> {
public:
    using V = TParticleValue<T>;

    // Takes the sampler; one curve per component.
    CParticleAttributeCurveModifier(CParticleAttribute<T>* pTarget, CParticleAttributeAnimSampler* pSampler,
                                    float fScale, const TCurveChannel* pCurves)
        : CParticleAttributeModifierT<T>(pTarget), m_pSampler(pSampler), m_fScale(fScale) {
        for (uint32_t i = 0; i < V::kComponents; ++i) m_aCurves[i] = pCurves[i];
    }
    ~CParticleAttributeCurveModifier() override { base::mem::Delete(m_pSampler); }
    bool Apply(uint32_t uSlot) override {
        const float fTime = m_fScale * m_pSampler->Sample(*this->m_pTarget->GetSet(), uSlot);
        T value{};
        for (uint32_t i = 0; i < V::kComponents; ++i) V::Set(value, i, KeyCurve::Evaluate(m_aCurves[i], fTime));
        this->m_pTarget->Set(uSlot, value);
        return true;
    }

private:
    CParticleAttributeAnimSampler* m_pSampler;
    float m_fScale;
    TCurveChannel m_aCurves[V::kComponents];
};

}  // namespace qvapi::particle
