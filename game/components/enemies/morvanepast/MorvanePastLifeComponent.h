// CMorvanePastLifeComponent: the past self's life. While the attacker fights
// by magic, a hit of no magic deals a fifth and a hit of his own magic a
// tenth, neither with a reaction: only the opposed magic hurts him fully
// (light against chaos, dark against void). A block in a mirror stance on the
// floor plays "blockmirrorimpact". The rest is the enemy life's.
//
// The AI component is a weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/life/EnemyLifeComponent.h"

class CMorvanePastAIComponent;

class CMorvanePastLifeComponent : public CEnemyLifeComponent {
    DECLARE_TYPE(CMorvanePastLifeComponent, CEnemyLifeComponent)

public:
    static constexpr const char* kMirrorBlockImpact = "blockmirrorimpact";
    // The share a resisted hit deals: no magic, and his own magic.
    static constexpr float kPlainShare = 0.2f;
    static constexpr float kOwnMagicShare = 0.1f;

    // The base binding, then the owner's AI component when it is the past self's.
    bool BindSiblings() override;
    // The resistance of his mode (see the banner), then the enemy life's damage.
    int32_t ApplyDamage(SDamageInfo& info, float fMultiplier) override;
    // The mirror block's impact on the floor; otherwise the enemy life's.
    void PlayBlockedImpact(SDamageInfo& info, bool bEnergyDropped) override;

    // The live AI component, else null.
    CMorvanePastAIComponent* GetAI() const;

private:
    base::global::CWeakPtr<CTypedObject> m_AI;
};
