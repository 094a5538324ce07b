// CParticleAttributeMultiplicativeModifier: runs its child on the same attribute,
// then writes the old value times the child's, per component. Owns the child.
#pragma once

#include "base/mem/Memory.h"
#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleValue.h"

namespace qvapi::particle {

template <class T>
class CParticleAttributeMultiplicativeModifier : public CParticleAttributeModifierT<T> {
public:
    CParticleAttributeMultiplicativeModifier(CParticleAttribute<T>* pTarget, CParticleAttributeModifier* pChild)
        : CParticleAttributeModifierT<T>(pTarget), m_pChild(pChild) {}
    ~CParticleAttributeMultiplicativeModifier() override { base::mem::Delete(m_pChild); }
    bool Apply(uint32_t uSlot) override {
        using V = TParticleValue<T>;
        const T old = this->m_pTarget->Get(uSlot);
        m_pChild->Apply(uSlot);
        T value = this->m_pTarget->Get(uSlot);
        for (uint32_t i = 0; i < V::kComponents; ++i) V::Set(value, i, V::Get(old, i) * V::Get(value, i));
        this->m_pTarget->Set(uSlot, value);
        return true;
    }

private:
    CParticleAttributeModifier* m_pChild;
};

}  // namespace qvapi::particle
