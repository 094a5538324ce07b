// ISoundService: how code below the shell's services reaches the sound
// manager: sound banks, the three kinds of played sound and actor fades. The
// sound manager installs itself at start-up; until then (and after shut-down)
// the null service plays and loads nothing.
#pragma once

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"

class CEntity;

namespace sound {
class ISoundActor;
}

// What an entity sound is asked to play with.
struct SEntitySoundRequest {
    base::global::CWeakPtr<sound::ISoundActor>* pOut = nullptr;  // the playing actor, or null
    int iCategory = 0;
    const char* szName = nullptr;
    CEntity* pEntity = nullptr;
    float fVolume = 1.0f;
    float fMinDistance = 500.0f;
    float fMaxDistance = 2000.0f;
    float fPitch = 1.0f;
    bool bLoop = false;
    float fFadeIn = 0.0f;
};

class ISoundService {
public:
    virtual ~ISoundService() = default;

    // Loads one sound and takes a reference; false when it cannot be loaded.
    virtual bool LoadBank(const base::global::CRntString& /*sName*/) { return false; }
    // Drops one reference; the last one unloads the sound. False when not loaded.
    virtual bool UnloadBank(const base::global::CRntString& /*sName*/) { return false; }
    // A 2-D sound; the out reference is null when nothing plays.
    virtual void PlaySound(base::global::CWeakPtr<sound::ISoundActor>& out, int /*iCategory*/, const char* /*szName*/,
                           float /*fVolume*/, float /*fPitch*/, bool /*bLoop*/, float /*fFadeIn*/) {
        out.Assign(nullptr);
    }
    // A sound at a position.
    virtual void PlayPositionalSound(const char* /*szName*/, base::global::CWeakPtr<sound::ISoundActor>& out,
                                     int /*iCategory*/, const base::math::CVector3D& /*vPosition*/, float /*fVolume*/,
                                     float /*fMinDistance*/, float /*fMaxDistance*/, float /*fPitch*/,
                                     float /*fFadeIn*/) {
        out.Assign(nullptr);
    }
    // A sound at an entity's position, under the entity rules.
    virtual void PlayEntitySound(const SEntitySoundRequest& request) {
        if (request.pOut != nullptr) request.pOut->Assign(nullptr);
    }
    // Fades a playing actor out; false for null or one not playing.
    virtual bool FadeOutActor(sound::ISoundActor* /*pActor*/, float /*fSeconds*/) { return false; }
};

// Installs the sound service (null: the null service).
void SetSoundService(ISoundService* pService);
// The installed service, never null.
ISoundService& GetSoundService();
