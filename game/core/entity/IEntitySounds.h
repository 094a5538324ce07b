// IEntitySounds: how an entity's positional sounds reach the positional-sound
// component of their child entities. Without an implementation installed the
// null one answers: the sound plays no name, has no fade-out, and the set-up
// and stop change nothing.
#pragma once

#include "base/global/RntString.h"
#include "base/global/StrId.h"

class CComponent;
class CEntity;

// What CEntity::CreatePositionalSound hands to the child's positional-sound component.
struct SPositionalSoundSetup {
    base::global::CRntString m_asSounds[4];  // the first is the sound to play
    float m_fMinDistance = 0.0f;
    float m_fMaxDistance = 0.0f;
    float m_fRepeatInterval = -1.0f;  // negative: no repeat
    float m_fVolume = 1.0f;
    float m_fPitch = 1.0f;
    bool m_bPlaying = true;
    bool m_bFlag = false;
    base::global::CStrId m_idNode;  // node of the owner to follow; empty: none
    float m_fFadeInTime = 0.0f;
    float m_fFadeOutTime = 0.0f;
    CEntity* m_pOwner = nullptr;  // the component keeps a counted weak reference
};

class IEntitySounds {
public:
    virtual ~IEntitySounds() = default;

    // Takes the values of a new positional sound.
    virtual void SetupPositionalSound(CComponent* /*pSound*/, const SPositionalSoundSetup& /*setup*/) {}
    // Fades the sound out over the time, mutes it and clears its playing byte.
    virtual void StopPositionalSound(CComponent* /*pSound*/, float /*fFade*/) {}
    // The name of the sound it plays, or null (no sound).
    virtual const base::global::CRntString* GetPositionalSoundName(CComponent* /*pSound*/) { return nullptr; }
    // Its fade-out time in seconds.
    virtual float GetPositionalSoundFadeOut(CComponent* /*pSound*/) { return 0.0f; }

    // The installed implementation, else the null one; never null.
    static IEntitySounds& Get();
    // Installs the implementation (null: the null one again).
    static void Install(IEntitySounds* pSounds);
    // True while an implementation other than the null one is installed.
    static bool IsInstalled();
};
