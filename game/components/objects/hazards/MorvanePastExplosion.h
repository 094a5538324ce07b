// CMorvanePastExplosion: the magic blast of the vampire lord's past self.
// Started with a magic mode (1 light, 2 dark) it grows at its speed up to its
// radius, then its entity goes half a second later. The first time its front
// reaches the player it hurts him, unless his own magic mode matches; it
// never tries again. Main thread only.
#pragma once

#include <cstdint>

#include "game/components/life/LifeComponent.h"
#include "game/core/entity/Component.h"

class CMorvanePastExplosion : public CComponent {
    DECLARE_TYPE(CMorvanePastExplosion, CComponent)

public:
    // The component as an explosion, or null (null included).
    static CMorvanePastExplosion* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CMorvanePastExplosion*>(pComponent)
                                                              : nullptr;
    }

    CMorvanePastExplosion() = default;
    ~CMorvanePastExplosion() override;

    // Hit flag, elapsed time and radius back to 0.
    void Reset() override;
    // The growth and the hit.
    void Update(float fStep) override;
    // "SetDamageParams"; others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Draws nothing.
    void DebugDraw() override {}

    // Starts with the magic mode; the "explosion" model effect takes its colour.
    void Start(int32_t iMagicMode);

    float GetCurrentRadius() const { return m_fCurrentRadius; }

    // ---- Fields, in order

    float m_fRadius = 2500.0f;
    float m_fSpeed = 1000.0f;
    int32_t m_iMagicMode = 0;
    float m_fElapsed = 0.0f;
    float m_fCurrentRadius = 0.0f;
    bool m_bHit = false;
    CLifeComponent::SDamageInfo m_DamageInfo;
};
