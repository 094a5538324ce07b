// CTaunt: one spoken line of a taunt component: its name (also its caption
// id), its voice, how often and when it last played, and its rules (played
// once only, waiting for an "Allow Taunt" window, the cool-down it leaves).
// The base never plays by itself: CanPlay answers false.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/core/types/TypeRegistration.h"

class CEntity;

class CTaunt : public CTypedObject {
    DECLARE_TYPE(CTaunt, CTypedObject)

public:
    CTaunt() = default;
    ~CTaunt() override = default;

    // Whether the taunt's condition holds for the entity, so that it plays by itself.
    virtual bool CanPlay(CEntity* pEntity) const;

    base::global::CRntString m_sName;
    // Empty: the caption id's own voice.
    base::global::CRntString m_sSound;
    // Frame-clock seconds.
    float m_fLastPlayedTime = 0.0f;
    int32_t m_iPlayCount = 0;
    // Removed from its component once it has played.
    bool m_bOnce = false;
    // Plays only inside an "Allow Taunt" event range of the owner's animation; otherwise waits.
    bool m_bWaitForPermission = false;
    // The component's cool-down after the taunt has played, seconds.
    float m_fCoolDown = -1.0f;
};
