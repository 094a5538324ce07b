// CFXPool: a small set of preloaded effect items of one resource, handed out
// and taken back instead of loaded and destroyed. At most 32 effects: bit i
// of the used-slot mask is set while effect i is handed out. A new pool has
// no effects and every bit set.
#pragma once

#include <cstdint>

#include "base/global/RntVector.h"

namespace engine::items::effect {
class IEffect;
}

// Effect kinds the pools and the effect component load (the component's kind numbers).
enum EFXKind : int32_t {
    E_FX_KIND_PARTICLES = 0,
    E_FX_KIND_RAGDOLL = 1,
    E_FX_KIND_LIGHT = 2,
    E_FX_KIND_MODEL = 3,
    E_FX_KIND_CUSTOM_MATERIAL = 4,
    E_FX_KIND_LIGHTNING = 5,
    E_FX_KIND_CURVE_PARTICLES = 7
};

class CFXPool {
public:
    // The mask's width: a pool never holds more effects.
    static constexpr uint32_t kMaxEffects = 32;

    // Empty, every bit set; Fill makes effects of the kind.
    explicit CFXPool(EFXKind eKind = E_FX_KIND_PARTICLES);
    // Frees the storage only: Clear destroys the effects.
    ~CFXPool() = default;
    CFXPool(const CFXPool&) = delete;
    CFXPool& operator=(const CFXPool&) = delete;

    // The free effect of the lowest index, restarted and marked taken; null when none is free.
    engine::items::effect::IEffect* Acquire();
    // Hides, stops and frees an effect of this pool; false when the pool does not hold it.
    bool Release(engine::items::effect::IEffect* pEffect);
    // Grows to the target (at most 32) with new invisible effects in scene slot 0;
    // a load that fails (no item, or no resource behind it) ends the fill, so the pool
    // keeps only effects that exist and know their path.
    void Fill(const char* pPath, uint32_t uTarget);
    // Destroys every effect through the engine; empty, every bit set.
    void Clear();

    uint32_t GetCount() const { return m_effects.GetCount(); }
    engine::items::effect::IEffect* GetEffect(uint32_t i) const { return i < GetCount() ? m_effects[i] : nullptr; }
    uint32_t GetUsedMask() const { return m_uUsedMask; }
    EFXKind GetKind() const { return m_eKind; }
    // True when the pool holds the effect.
    bool Contains(engine::items::effect::IEffect* pEffect) const;

private:
    base::global::CRntVector<engine::items::effect::IEffect*> m_effects;
    uint32_t m_uUsedMask = 0xFFFFFFFFu;
    EFXKind m_eKind;
};
