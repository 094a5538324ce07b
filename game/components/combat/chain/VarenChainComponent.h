// CVarenChainComponent: the first hunter's whip, with two looks: the standard
// whip, and the upgraded chain once "ITEM_VAREN_CHAIN" is owned. Each look has
// its chain model and trail; the hand shows the matching whip mesh groups.
// The choice is made again every frame and drawn from the next. Main thread only.
#pragma once

#include "game/components/combat/chain/PlayerChainComponent.h"

class CVarenAttackComponent;

class CVarenChainComponent : public CPlayerChainComponent {
    DECLARE_TYPE(CVarenChainComponent, CPlayerChainComponent)

public:
    CVarenChainComponent();
    // Destroys the second chain model and trail.
    ~CVarenChainComponent() override;

    // The player chain's, then "ATTACK".
    bool BindSiblings() override;
    // The player chain's record, then the second link model, its cap and spacing, and the second trail.
    void SetParams(base::file::CRntFile& params) override;
    // ShowNodes.
    void PreBeginPlay() override;
    // The second pair hidden, the player chain's frame, the choice refreshed, "Hide Varen Whip".
    void Update(float fElapsed) override;
    // Stores the flag; switching off hides the base pair; the second pair follows the flag.
    void SetEnabled(bool bEnabled) override;
    // The render switch of all four items, then the choice refreshed.
    void SetVisible(bool bVisible) override;

    // The whip groups of the chosen look shown, the other look's hidden.
    void ShowNodes() override;
    // The base pair for the standard whip, else the second pair.
    engine::items::effect::CCurveModelsEffect* GetModelItem() override;
    engine::items::effect::CTrailEffect* GetTrailItem() override;

    // The standard whip unless the attack reports the chain upgrade (or, without an attack,
    // the game blackboard's "PLAYER_INVENTORY" holds "ITEM_VAREN_CHAIN" above 0).
    void RefreshWhipChoice();

    bool IsStandardWhip() const { return m_bStandardWhip; }
    engine::items::effect::CCurveModelsEffect* GetSecondChainModel() const { return m_pSecondChainModel; }
    engine::items::effect::CTrailEffect* GetSecondTrail() const { return m_pSecondTrail; }

private:
    CVarenAttackComponent* GetAttack() const;

    bool m_bStandardWhip = true;
    engine::items::effect::CCurveModelsEffect* m_pSecondChainModel = nullptr;  // owned
    engine::items::effect::CTrailEffect* m_pSecondTrail = nullptr;             // owned
    base::global::CWeakPtr<CTypedObject> m_Attack;
};
