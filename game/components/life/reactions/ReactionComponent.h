// CReactionComponent: the abstract base of the components under "REACTION",
// which decide how their entity answers danger (blocks, dodges, counters).
// Every enabled reaction is listed in CReactionRegistry from Initialize until
// it is disabled or destroyed, and again after each enable. No members, no
// factory, no registered variables.
#pragma once

#include "game/core/entity/Component.h"

class CEntity;

class CReactionComponent : public CComponent {
    DECLARE_TYPE(CReactionComponent, CComponent)

public:
    CReactionComponent() = default;
    // Unlisted when listed.
    ~CReactionComponent() override;

    // Lists the component.
    bool Initialize() override;
    // Stores the flag; true lists the component, false unlists it.
    void SetEnabled(bool bEnabled) override;

    // An attack of the attacker is in flight toward this entity: decide a block, dodge or counter now.
    virtual void React(CEntity* pAttacker, int32_t iStrength, bool bWideAttack, float fDistance, bool bUnbreakable,
                       bool bResetCounterAttack, bool bHitUp) = 0;
    virtual bool IsBlocking() = 0;
    virtual bool StartBlock() = 0;
    virtual bool EndBlock() = 0;
    virtual float GetTimeSinceBlockStart() = 0;
    virtual float GetTimeSinceBlockEnd() = 0;
    virtual bool IsDodging() = 0;
    // Whether a dodge (forward or backward) would be allowed now.
    virtual bool CanDodge(bool bForward) = 0;
    virtual bool Dodge(bool bForward, bool bForce) = 0;
    // Whether a hit reaction is in progress; false here.
    virtual bool IsReacting();
};
