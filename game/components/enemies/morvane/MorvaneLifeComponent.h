// CMorvaneLifeComponent: the vampire lord's life. The dark hunter clone
// ("aivaren") fights beside him: its strikes, its thrown axes and bottles and
// its shock waves leave his life as it was (listeners are told of the
// restored value). Every other operation is the enemy life's. Main thread
// only.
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

    // The attacker is the hunter clone, a weapon it threw or a shock wave it raised.
    static bool IsFromHunterClone(const CEntity& attacker);

    // The mirror block's impact action.
    base::global::CRntString m_sMirrorBlockImpact;
};
