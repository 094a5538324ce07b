// CIlvaroChainComponent: the vampire player's whip. Its ribbon is the light
// trail in light mode, the second trail while "ITEM_MAGNETIC_RAILS" is owned,
// the base trail otherwise (or when the record made no trail for the case).
// The hand's whip groups are shown and hidden on every form's model, and the
// chain takes a dark tint for the magic and the scripts. Main thread only.
#pragma once

#include "game/components/combat/chain/MagicChainTrails.h"
#include "game/components/combat/chain/PlayerChainComponent.h"

class CMagicComponent;

class CIlvaroChainComponent : public CPlayerChainComponent {
    DECLARE_TYPE(CIlvaroChainComponent, CPlayerChainComponent)

public:
    CIlvaroChainComponent();
    ~CIlvaroChainComponent() override;

    // The player chain's, then "MAGIC".
    bool BindSiblings() override;
    // The player chain's record, then the optional light and second trail names.
    void SetParams(base::file::CRntFile& params) override;
    // Both extra trails hidden, then the player chain's frame.
    void Update(float fElapsed) override;
    // Stores the flag; switching off hides the base pair; the extra trails follow the flag.
    void SetEnabled(bool bEnabled) override;
    // The render switch of the base pair and both extra trails.
    void SetVisible(bool bVisible) override;
    // The primary weapon groups on every model of the vampire's model updater.
    void ShowNodes() override;
    void HideNodes() override;
    // By the magic's active power and the magnetic rails.
    engine::items::effect::CTrailEffect* GetTrailItem() override;

    // "Constant0Color" of the chain model: (r, 0.075, 0.075, 0.5), r 0.075 with the flag, else 0.4.
    void TintChain(bool bFlag);
    // The same colour with alpha 0.
    void TintChainClear(bool bFlag);

    const CMagicChainTrails& GetMagicTrails() const { return m_Trails; }

private:
    CMagicComponent* GetMagic() const;
    // The models of the owner's vampire model updater shown or hidden in the primary weapon groups.
    void SetFormGroupsVisible(bool bVisible) const;
    void SetChainColour(bool bFlag, float fAlpha);

    CMagicChainTrails m_Trails;
    base::global::CWeakPtr<CTypedObject> m_Magic;
};
