// Sound actors on the mixer.
#include "services/sound/SoundActorFMOD.h"

#include "base/mem/Memory.h"
#include "platform/fmod/FmodSound.h"
#include "services/sound/ISoundSystem.h"

namespace sound {

CSoundActorFMOD::CSoundActorFMOD(ISoundSystem* pSystem, base::res::CRes* pResource, const char* szName)
    : m_pSystem(pSystem), m_pResource(pResource), m_sName(szName != nullptr ? szName : "") {}

CSoundActorFMOD::~CSoundActorFMOD() {
    if (m_pSound != nullptr) m_pSound->release();
    // Holders may keep the target longer than the actor lives, so it is cleared before the actor
    // gives up its own reference.
    if (m_pWeakRef != nullptr) {
        m_pWeakRef->ClearObject();
        m_pWeakRef->DropRef();
    }
}

void CSoundActorFMOD::SetVolume(float fVolume) {
    m_fVolume = fVolume;
    // Without an FMOD sound the volume is only stored.
    if (m_pSound != nullptr && m_pSystem != nullptr) m_pSystem->SetChannelVolume(m_iChannel, m_fVolume);
}

void CSoundActorFMOD::Mute() {
    m_fSavedVolume = m_fVolume;
    SetVolume(0.0f);
}

void CSoundActorFMOD::Unmute() { SetVolume(m_fSavedVolume); }

void CSoundActorFMOD::FadeIn(float fSeconds) {
    m_fFadeInDuration = fSeconds;
    m_fFadeOutDuration = 0.0f;
    m_fFadeInElapsed = 0.0f;
    m_fFadeOutElapsed = 0.0f;
}

void CSoundActorFMOD::FadeOut(float fSeconds) {
    m_fFadeOutDuration = fSeconds;
    // A zero duration switches off the opposite fade, so a fade-out replaces a running fade-in.
    m_fFadeInDuration = 0.0f;
    m_fFadeInElapsed = 0.0f;
    m_fFadeOutElapsed = 0.0f;
}

// The actor takes one reference of its own, which the destructor drops. When the allocation fails
// this returns null, and the next call tries again.
base::global::CWeakRefTarget<ISoundActor>* CSoundActorFMOD::GetWeakRef() {
    if (m_pWeakRef == nullptr) {
        m_pWeakRef = base::mem::New<base::global::CWeakRefTarget<ISoundActor>>(base::mem::E_ALLOC_SOUND, this);
        if (m_pWeakRef != nullptr) m_pWeakRef->AddRef();
    }
    return m_pWeakRef;
}

}  // namespace sound
