// CIlvaroLifeComponent: the life of the vampire player character. A deadly
// blow from the one enemy class named by "SetOverridenDeadBehaviorParams" is
// survived at 1 life with a survival animation; the next hit may kill.
#pragma once

#include "game/components/life/PlayerLifeComponent.h"

class CIlvaroLifeComponent : public CPlayerLifeComponent {
    DECLARE_TYPE(CIlvaroLifeComponent, CPlayerLifeComponent)

public:
    int32_t ReceiveHit(SDamageInfo& info) override;
    int32_t ApplyDamage(SDamageInfo& info, float fMultiplier) override;
    void ApplyHit(SDamageInfo& info, bool bFlag) override;
    // "SetOverridenDeadBehaviorParams" ("sss": class, floor animation, air animation); others to the player life.
    int32_t OnMessage(SComponentMessage& message) override;

    bool IsDeathOverridden() const { return m_bOverriddenDeath; }

private:
    bool m_bOverriddenDeath = false;
    base::global::CRntString m_sSurvivedClass;
    base::global::CRntString m_sSurvivalFloor;
    base::global::CRntString m_sSurvivalAir;
};
