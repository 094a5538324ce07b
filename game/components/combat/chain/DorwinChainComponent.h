// CDorwinChainComponent: the second hunter's whip. Its ribbon follows the
// active magic power every frame: the light trail in light mode, the dark
// trail in dark mode, the base trail otherwise (or when the record made no
// trail for that mode). The magic component colours the chain itself.
// Main thread only.
#pragma once

#include "game/components/combat/chain/MagicChainTrails.h"
#include "game/components/combat/chain/PlayerChainComponent.h"

class CMagicComponent;

class CDorwinChainComponent : public CPlayerChainComponent {
    DECLARE_TYPE(CDorwinChainComponent, CPlayerChainComponent)

public:
    CDorwinChainComponent();
    ~CDorwinChainComponent() override;

    // The player chain's, then "MAGIC".
    bool BindSiblings() override;
    // The player chain's record, then the optional light and dark trail names.
    void SetParams(base::file::CRntFile& params) override;
    // Both extra trails hidden, then the player chain's frame.
    void Update(float fElapsed) override;
    // Stores the flag; switching off hides the base pair; the extra trails follow the flag.
    void SetEnabled(bool bEnabled) override;
    // The render switch of the base pair and both extra trails.
    void SetVisible(bool bVisible) override;
    // By the magic's active power.
    engine::items::effect::CTrailEffect* GetTrailItem() override;

    const CMagicChainTrails& GetMagicTrails() const { return m_Trails; }

protected:
    CMagicComponent* GetMagic() const;

    CMagicChainTrails m_Trails;
    base::global::CWeakPtr<CTypedObject> m_Magic;
};
