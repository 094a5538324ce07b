// CMorvaneChainComponent: the vampire lord's whip, drawn only as a stream of
// particles along the chain's curve: whenever the player chain would draw its
// links, they are hidden and the curve-particles effect takes their control
// points. Owns its particle curve. Main thread only.
#pragma once

#include "game/components/combat/chain/PlayerChainComponent.h"

namespace engine::items::effect {
class CCurveParticlesEffect;
}

class CMorvaneChainComponent : public CPlayerChainComponent {
    DECLARE_TYPE(CMorvaneChainComponent, CPlayerChainComponent)

public:
    CMorvaneChainComponent();
    // Destroys the particle curve.
    ~CMorvaneChainComponent() override;

    // The player chain's record, then the particle system file name.
    void SetParams(base::file::CRntFile& params) override;
    // The player chain's frame, then the links swapped for the particles.
    void Update(float fElapsed) override;
    // Stores the flag; switching off hides the base pair; the particle curve follows the flag.
    void SetEnabled(bool bEnabled) override;
    // The render switch of the base pair and the particle curve.
    void SetVisible(bool bVisible) override;

    engine::items::effect::CCurveParticlesEffect* GetParticleCurve() const { return m_pParticleCurve; }

private:
    engine::items::effect::CCurveParticlesEffect* m_pParticleCurve = nullptr;  // owned
};
