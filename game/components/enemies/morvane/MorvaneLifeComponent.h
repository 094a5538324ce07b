// CMorvaneLifeComponent: the vampire lord's life. The dark hunter clone
// ("aivaren") fights beside him: its strikes, its thrown axes and bottles and
// its shock waves leave his life as it was (listeners are told of the
// restored value). A hit on his mirror block plays its own impact. Every
// other operation is the enemy life's. Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "game/components/life/EnemyLifeComponent.h"

class CMorvaneLifeComponent : public CEnemyLifeComponent {
    DECLARE_TYPE(CMorvaneLifeComponent, CEnemyLifeComponent)

public:
    static constexpr const char* kCloneClass = "aivaren";

    CMorvaneLifeComponent();
    ~CMorvaneLifeComponent() override;

    // The enemy life's damage; a hit of the hunter clone is then undone.
    int32_t ApplyDamage(SDamageInfo& info, float fMultiplier) override;
    // While the reaction blocks inside a "block" action: a hit naming its impact action plays it
    // as for any enemy; otherwise the mirror block's impact in a "mirror" action when he has it,
    // else the enemy's block impact when he has it.
    void PlayBlockedImpact(SDamageInfo& info, bool bEnergyDropped) override;

    // The attacker is the hunter clone, a weapon it threw or a shock wave it raised.
    static bool IsFromHunterClone(const CEntity& attacker);

    // The mirror block's impact action.
    base::global::CRntString m_sMirrorBlockImpact;
};
