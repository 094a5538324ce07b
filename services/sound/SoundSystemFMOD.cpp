// The sound system on the mixer: actors, streams, listener and the per-frame sweep.
// The mixer (m_pSystem) is missing when it could not start (no sound device):
// every call then answers its empty result, as no sound is no failure. Sound
// and stream names come from scripts and data: an unknown or missing one finds
// nothing and the call answers false or null.
#include "services/sound/SoundSystemFMOD.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/file/IBuffer.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "platform/fmod/Fmod.h"
#include "services/sound/ISoundGameState.h"
#include "services/sound/SoundActorFMOD.h"
#include "services/sound/SoundStreamFMOD.h"

namespace sound {

// Loaded sounds and music files become mixer sounds here, start on mixer channels and are followed
// each frame until they end, fade out or are stopped. A sound effect goes through CreateActor into
// m_Actors and through PlayActor into m_PlayingActors, which holds second pointers to actors that
// m_Actors owns. A looping or plain stream opens in the background in the single pending slot and
// enters m_Streams once ready, while an immediate one starts inside CreateStream. Update drives
// both kinds: it reads channel state through the stored channel index, steps the fades and deletes
// what has finished. Deletion waits until each list has been walked, because removing a node
// during the walk would break the iteration.
float CSoundSystemFMOD::s_fUserMusicVolume = 1.0f;

using base::global::CRntList;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr const char* kLog = "sound";
constexpr const char* kInGameMode = "INGAME";
constexpr int kDebugChannelCount = 256;
// FMOD blends between plain 2-D at 0 and full 3-D at 1, so at 0.3 a positional sound keeps most of
// its 2-D panning and distance changes it only in part.
constexpr float kActorPanLevel = 0.3f;
// Channel user data of streams started at once.
void* const kImmediateUserData = reinterpret_cast<void*>(uintptr_t(1));

// Positions go through this scale, and PlayActor scales the minimum and maximum distance by the
// same factor; changing one without the other would shift every falloff. Directions such as
// forward and up are not scaled.
FMOD_VECTOR ToMixer(const CVector3D& v) {
    return FMOD_VECTOR{v.x * CSoundSystemFMOD::kDistanceScale, v.y * CSoundSystemFMOD::kDistanceScale,
                       v.z * CSoundSystemFMOD::kDistanceScale};
}

// Removes the first match only and returns at once, so the removed node is never read again.
// Callers rely on a value being in a list at most once.
template <class T>
bool RemoveValue(CRntList<T>& list, const T& value) {
    for (auto* pNode = list.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == value) {
            list.RemoveNode(pNode);
            return true;
        }
    }
    return false;
}

// The cast is unchecked. It holds because the actors in m_Actors are made by CreateActor as
// CSoundActorFMOD; another ISoundActor type passed in would be undefined behaviour.
CSoundActorFMOD* AsFmod(ISoundActor* pActor) { return static_cast<CSoundActorFMOD*>(pActor); }

}  // namespace

CSoundSystemFMOD::~CSoundSystemFMOD() { Shutdown(); }

// Turns an FMOD result into a bool and logs a failure at debug level. Where the caller ignores the
// answer, as in Update, the call is wrapped for the log line alone.
bool CSoundSystemFMOD::Succeeded(int iResult, const char* szCall) {
    if (iResult == FMOD_OK) return true;
    LOG_DEBUG(kLog, "%s: %s", szCall, FMOD_ErrorString(iResult));
    return false;
}

void CSoundSystemFMOD::DeleteActor(ISoundActor* pActor) { base::mem::Delete(AsFmod(pActor)); }

// Sounds go first and the mixer last, since FMOD sounds belong to the system that made them. A
// second call finds empty lists and a null mixer and does nothing, so the destructor can follow an
// explicit Shutdown.
void CSoundSystemFMOD::Shutdown() {
    for (ISoundActor* pActor : m_Actors) DeleteActor(pActor);
    m_Actors.Clear();
    m_PlayingActors.Clear();
    m_Started.Clear();
    for (CSoundStreamFMOD* pStream : m_Streams) {
        // A stream record does not release its FMOD sound when it is destroyed, so each place that
        // deletes a record releases the sound first.
        if (pStream->GetSound() != nullptr) pStream->GetSound()->release();
        base::mem::Delete(pStream);
    }
    m_Streams.Clear();
    DropPendingStream();
    if (m_pSystem != nullptr) {
        m_pSystem->close();
        m_pSystem->release();
        m_pSystem = nullptr;
    }
}

namespace {

// A damaged sound is named once, not at each play.
void ReportOnce(const base::res::CRes* pResource, const char* szName, const char* szWhat, const char* szWhy) {
    // Keyed by the CRC of the resource name, not by szName: two sound names on one damaged
    // resource give a single warning. The list is static, so it lasts beyond Shutdown and the
    // warning is not repeated after a restart of the sound system.
    static std::vector<uint32_t> s_reported;
    const uint32_t uCrc = pResource->GetName().GetCrc();
    if (std::find(s_reported.begin(), s_reported.end(), uCrc) != s_reported.end()) return;
    s_reported.push_back(uCrc);
    LOG_WARN(kLog, "sound \"%s\" (\"%s\") %s%s", szName, pResource->GetName().CStr(), szWhat, szWhy);
}

}  // namespace

// Builds an actor that is ready but silent; PlayActor gives it a channel. The new actor is owned
// by m_Actors and ends in ReleaseActor, ReleaseActors or Shutdown. Null means no mixer, no
// resource, too many actors of the name, unusable data or a failed allocation.
ISoundActor* CSoundSystemFMOD::CreateActor(base::res::CRes* pResource, const char* szName) {
    if (pResource == nullptr || m_pSystem == nullptr) return nullptr;
    CRntString sName(szName != nullptr ? szName : "");
    // The cap counts existing actors of the name, whether they play or not, so actors created and
    // never played use up places until they are released.
    int iSameName = 0;
    for (ISoundActor* pActor : m_Actors)
        if (pActor->GetName() == sName) ++iSameName;
    if (iSameName >= kMaxActorsPerName) return nullptr;
    base::file::IBuffer* pBuffer = pResource->GetBuffer();
    if (pBuffer == nullptr || !pBuffer->IsValid() || pBuffer->GetSize() == 0) {
        ReportOnce(pResource, sName.CStr(), "is empty; it is not played", "");
        return nullptr;
    }
    // FMOD cannot know the size of a block in memory, so the length must be given here, and cbsize
    // tells it which layout of the structure is used.
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = pBuffer->GetSize();
    FMOD::Sound* pSound = nullptr;
    // FMOD_OPENMEMORY makes the mixer keep its own copy of the data. The 2-D and no-loop flags are
    // only a start: PlayActor sets the final mode on the channel, so one resource can serve flat,
    // positional and looping plays.
    int iResult = m_pSystem->createSound(static_cast<const char*>(pBuffer->GetData()),
                                         FMOD_OPENMEMORY | FMOD_HARDWARE | FMOD_2D | FMOD_LOOP_OFF, &info, &pSound);
    if (!Succeeded(iResult, "System::createSound")) {
        ReportOnce(pResource, sName.CStr(), "cannot be played: ", FMOD_ErrorString(iResult));
        return nullptr;
    }
    CSoundActorFMOD* pActor = base::mem::New<CSoundActorFMOD>(base::mem::E_ALLOC_SOUND, this, pResource, sName.CStr());
    if (pActor == nullptr) {
        // No actor holds the sound yet, so it has to be released by hand here.
        pSound->release();
        return nullptr;
    }
    pActor->SetSound(pSound);
    if (m_Actors.PushBack(pActor) == nullptr) {
        base::mem::Delete(pActor);
        return nullptr;
    }
    return pActor;
}

// The pointer is only compared by address before it is known to be in m_Actors, so a stale one is
// not dereferenced. False means null or not one of this system's actors.
bool CSoundSystemFMOD::ReleaseActor(ISoundActor* pActor) {
    if (pActor == nullptr) return false;
    // Only an actor of this system is deleted: a stale pointer must not be freed twice.
    if (!RemoveValue(m_Actors, pActor)) return false;
    // The playing list must lose the pointer before the actor is deleted, otherwise the next
    // Update would walk over freed memory.
    RemoveValue(m_PlayingActors, pActor);
    DeleteActor(pActor);
    return true;
}

// Starts the actor on a free channel in paused state, applies mode, position, volume and pitch,
// and only then lets it run, so no part is heard with default settings. The channel index stored
// at the end is how Update, IsActorPlaying and ReleaseActors find the channel again.
bool CSoundSystemFMOD::PlayActor(ISoundActor* pActorBase, bool bLoop) {
    if (pActorBase == nullptr || m_pSystem == nullptr) return false;
    CSoundActorFMOD* pActor = AsFmod(pActorBase);
    if (pActor->GetSound() == nullptr) return false;
    FMOD::Sound* pSub = nullptr;
    // The sound made from the resource is treated as a container, and its first entry is the one
    // that plays.
    if (!Succeeded(pActor->GetSound()->getSubSound(0, &pSub), "Sound::getSubSound")) return false;
    FMOD::Channel* pChannel = nullptr;
    if (!Succeeded(m_pSystem->playSound(FMOD_CHANNEL_FREE, pSub, true, &pChannel), "System::playSound")) return false;
    // The mode has to be chosen before the 3-D attributes below, as these calls only work on a
    // channel in 3-D mode.
    FMOD_MODE mode = (pActor->IsPositional() ? (FMOD_3D | FMOD_3D_LINEARROLLOFF) : FMOD_2D) |
                     (bLoop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF) | FMOD_HARDWARE;
    if (!Succeeded(pChannel->setMode(mode), "Channel::setMode")) return false;
    if (pActor->IsPositional()) {
        FMOD_VECTOR position = ToMixer(pActor->GetPosition());
        FMOD_VECTOR velocity{0.0f, 0.0f, 0.0f};
        float fMax = 0.0f, fMin = 0.0f;
        pActor->GetDistanceRange(fMax, fMin);
        if (!Succeeded(pChannel->set3DAttributes(&position, &velocity), "Channel::set3DAttributes")) return false;
        if (!Succeeded(pChannel->set3DMinMaxDistance(fMin * kDistanceScale, fMax * kDistanceScale),
                       "Channel::set3DMinMaxDistance"))
            return false;
        if (!Succeeded(pChannel->set3DPanLevel(kActorPanLevel), "Channel::set3DPanLevel")) return false;
    }
    if (!Succeeded(pChannel->setVolume(pActor->GetVolume()), "Channel::setVolume")) return false;
    // Pitch and time scale count only in the "INGAME" mode; in other modes the sound keeps its own
    // frequency. With an actor pitch of 1.2 and m_fPitchScale 0.5 the factor is 0.6, so a 44100 Hz
    // channel is set to 26460 Hz. An actor that ignores the time scale would get 1.2 and 52920 Hz.
    float fPitch = 1.0f;
    if (std::strcmp(GetSoundGameState().GetCurrentModeName(), kInGameMode) == 0)
        fPitch = pActor->GetPitch() * (pActor->GetIgnoreTimeScale() ? 1.0f : m_fPitchScale);
    if (fPitch != 1.0f) {
        float fFrequency = 0.0f;
        if (!Succeeded(pChannel->getFrequency(&fFrequency), "Channel::getFrequency")) return false;
        if (!Succeeded(pChannel->setFrequency(fFrequency * fPitch), "Channel::setFrequency")) return false;
    }
    if (!Succeeded(pChannel->setPaused(false), "Channel::setPaused")) return false;
    int iIndex = -1;
    if (!Succeeded(pChannel->getIndex(&iIndex), "Channel::getIndex")) return false;
    pActor->SetChannelIndex(iIndex);
    // An actor played again must not enter the list twice: ReleaseActor removes one entry only,
    // and a second would be left pointing at a deleted actor.
    if (!m_PlayingActors.Contains(pActorBase) && m_PlayingActors.PushBack(pActorBase) == nullptr) return false;
    CountStart(pActorBase->GetName().CStr());
    return true;
}

// Counts starts per name, with a linear search through the names seen so far. Playing the same
// actor again counts again, and the end of an actor does not lower the number.
void CSoundSystemFMOD::CountStart(const char* szName) {
    for (auto* pNode = m_Started.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (std::strcmp(pNode->m_value.sName.CStr(), szName) == 0) {
            ++pNode->m_value.iCount;
            return;
        }
    }
    m_Started.PushBack(SStarted{base::global::CRntString(szName), 1});
}

int CSoundSystemFMOD::GetStartedActorCount(const char* szName) const {
    if (szName == nullptr) return 0;  // no name: no actor has it
    for (const SStarted& started : m_Started)
        if (std::strcmp(started.sName.CStr(), szName) == 0) return started.iCount;
    return 0;
}

// Unlike GetStartedActorCount this counts entries in m_PlayingActors, so an actor whose sound has
// just ended is still included until the next sweep removes it.
int CSoundSystemFMOD::GetPlayingActorCount(const char* szName) const {
    if (szName == nullptr) return 0;  // no name: no actor has it
    int iCount = 0;
    for (ISoundActor* pActor : m_PlayingActors)
        if (std::strcmp(pActor->GetName().CStr(), szName) == 0) ++iCount;
    return iCount;
}

bool CSoundSystemFMOD::IsActorPlaying(ISoundActor* pActor) {
    if (pActor == nullptr || m_pSystem == nullptr) return false;
    FMOD::Channel* pChannel = nullptr;
    bool bPlaying = false;
    // An actor that never played has no valid channel index, so the lookup fails and the answer is
    // false. The failure is expected and therefore not logged.
    if (m_pSystem->getChannel(AsFmod(pActor)->GetChannelIndex(), &pChannel) != FMOD_OK) return false;
    pChannel->isPlaying(&bPlaying);
    return bPlaying;
}

void CSoundSystemFMOD::SetListener(const CVector3D& vPosition, const CVector3D& vTarget, const CVector3D& vUp) {
    m_vListenerPosition = vPosition;
    m_vListenerTarget = vTarget;
    m_vListenerUp = vUp;
}

void CSoundSystemFMOD::GetListener(CVector3D& vPosition, CVector3D& vTarget, CVector3D& vUp) const {
    vPosition = m_vListenerPosition;
    vTarget = m_vListenerTarget;
    vUp = m_vListenerUp;
}

void CSoundSystemFMOD::ReleaseMarkedActors() {
    // ReleaseActor takes nodes out of m_Actors, so the marked actors are gathered first and
    // released in a second pass.
    CRntList<ISoundActor*> marked;
    for (ISoundActor* pActor : m_Actors)
        if (pActor->IsCutsceneSound()) marked.PushBack(pActor);
    for (ISoundActor* pActor : marked) ReleaseActor(pActor);
}

float CSoundSystemFMOD::GetMasterVolume() const { return ReadMasterVolume(); }

// Answers the raw FMOD result code, not a bool: FMOD_OK is 0, so a nonzero value means failure.
int CSoundSystemFMOD::SetChannelVolume(int iChannel, float fVolume) {
    if (m_pSystem == nullptr) return FMOD_ERR_UNINITIALIZED;
    FMOD::Channel* pChannel = nullptr;
    int iResult = m_pSystem->getChannel(iChannel, &pChannel);
    if (iResult != FMOD_OK) return iResult;
    return pChannel->setVolume(fVolume);
}

CRntString& CSoundSystemFMOD::BuildStreamPath(CRntString& sOut, const char* szName) {
    const char* szText = szName != nullptr ? szName : "";
    // The name is cut at its first dot, not its last, and the result is lower case with forward
    // slashes. "Music\Theme.wav" gives "sounds/music/theme.ogg", and "a.b.wav" gives
    // "sounds/a.ogg". A null name gives "sounds/.ogg".
    const char* szDot = std::strchr(szText, '.');
    int32_t iStem = szDot != nullptr ? int32_t(szDot - szText) : int32_t(std::strlen(szText));
    CRntString sPath("sounds/");
    sPath.Append(szText, iStem);
    sPath += ".ogg";
    sOut = CRntString::ToLower(sPath.CStr()).ReplaceChar('\\', '/');
    return sOut;
}

void CSoundSystemFMOD::GetStreamPath(CRntString& sOut, const char* szName) { BuildStreamPath(sOut, szName); }

void CSoundSystemFMOD::MuteMaster() {
    FMOD::ChannelGroup* pMaster = nullptr;
    if (m_pSystem != nullptr && Succeeded(m_pSystem->getMasterChannelGroup(&pMaster), "System::getMasterChannelGroup"))
        Succeeded(pMaster->setVolume(0.0f), "ChannelGroup::setVolume");
}

void CSoundSystemFMOD::UnmuteMaster() {
    FMOD::ChannelGroup* pMaster = nullptr;
    if (m_pSystem != nullptr && Succeeded(m_pSystem->getMasterChannelGroup(&pMaster), "System::getMasterChannelGroup"))
        Succeeded(pMaster->setVolume(GetMasterVolume()), "ChannelGroup::setVolume");
}

void CSoundSystemFMOD::Update(float fDt) {
    if (m_pSystem == nullptr) return;
    // During a loading screen only the streams advance, so music can open and fade. Actors, the
    // listener and the master volume stay as they are until the screen is gone.
    if (GetSoundGameState().IsLoadingScreenActive()) {
        UpdateStreams(fDt);
        return;
    }
    // The master volume is written again each frame, so a changed setting is heard at once and a
    // MuteMaster lasts only until the next Update outside a loading screen.
    UnmuteMaster();
    FMOD_VECTOR position = ToMixer(m_vListenerPosition);
    FMOD_VECTOR velocity{0.0f, 0.0f, 0.0f};
    CVector3D vForward = (m_vListenerTarget - m_vListenerPosition).GetNormalized();
    FMOD_VECTOR forward{vForward.x, vForward.y, -vForward.z};
    FMOD_VECTOR up{m_vListenerUp.x, m_vListenerUp.y, m_vListenerUp.z};
    Succeeded(m_pSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up),
              "System::set3DListenerAttributes");
    // The listener is set before this call because FMOD applies 3-D changes and frees ended
    // channels in its update; the playing checks below then see the current state.
    Succeeded(m_pSystem->update(), "System::update");

    bool bPaused = GetSoundGameState().IsCurrentModePaused();
    CRntList<ISoundActor*> release;
    for (ISoundActor* pActorBase : m_PlayingActors) {
        CSoundActorFMOD* pActor = AsFmod(pActorBase);
        FMOD::Channel* pChannel = nullptr;
        bool bPlaying = false;
        // The comma expression calls isPlaying for its output and tests only bPlaying. An actor
        // without a channel, with a channel that FMOD no longer knows, or with a finished sound
        // goes to the release list.
        if (pActor->GetChannelIndex() == -1 || m_pSystem->getChannel(pActor->GetChannelIndex(), &pChannel) != FMOD_OK ||
            (pChannel->isPlaying(&bPlaying), !bPlaying)) {
            release.PushBack(pActorBase);
            continue;
        }
        // A looping sound at volume 0 would hold its channel forever, so silent time adds up and
        // the actor is released past kMaxSilentTime. Any audible frame starts the count again, and
        // a paused mode does not add to it.
        if (!bPaused) {
            float fVolume = 0.0f;
            pChannel->getVolume(&fVolume);
            if (fVolume > 0.0f) {
                pActor->ResetSilentTime();
            } else {
                pActor->AddSilentTime(fDt);
                if (pActor->GetSilentTime() > kMaxSilentTime) {
                    LOG_DEBUG(kLog, "actor \"%s\" silent for more than %.0f s: released", pActor->GetName().CStr(),
                              double(kMaxSilentTime));
                    release.PushBack(pActorBase);
                    continue;
                }
            }
        }
        // The position is sent each frame so the sound follows an actor that moves. The result is
        // ignored, since a 2-D channel refuses 3-D attributes.
        FMOD_VECTOR actorPosition = ToMixer(pActor->GetPosition());
        pChannel->set3DAttributes(&actorPosition, &velocity);
        if (StepActorFade(pActor, pChannel, fDt)) release.PushBack(pActorBase);
    }

    UpdateStreams(fDt);
    for (ISoundActor* pActor : release) ReleaseActor(pActor);
}

// Moves the actor's fade on by one frame and answers true when the actor should be released: its
// channel failed, stopped playing or faded out to zero. A fade-in with a positive duration takes
// precedence over a fade-out.
bool CSoundSystemFMOD::StepActorFade(CSoundActorFMOD* pActor, FMOD::Channel* pChannel, float fDt) {
    bool bPlaying = false;
    float fFactor = 0.0f;
    bool bFadeOut = false;
    if (pActor->GetFadeInDuration() > 0.0f) {
        pActor->SetFadeInElapsed(pActor->GetFadeInElapsed() + fDt);
        fFactor = pActor->GetFadeInElapsed() / pActor->GetFadeInDuration();
    } else if (pActor->GetFadeOutDuration() > 0.0f) {
        pActor->SetFadeOutElapsed(pActor->GetFadeOutElapsed() + fDt);
        // The factor scales the actor's own volume. At volume 0.8, 0.5 s into a 2 s fade, a
        // fade-in gives 0.25 and volume 0.2, while a fade-out gives 0.75 and volume 0.6.
        fFactor = 1.0f - pActor->GetFadeOutElapsed() / pActor->GetFadeOutDuration();
        bFadeOut = true;
    } else {
        return pChannel->isPlaying(&bPlaying) != FMOD_OK || !bPlaying;
    }
    // A frame can step past the end of a fade: 2.1 s into a 2 s fade-out gives -0.05, which
    // becomes 0 and so meets the release test below.
    fFactor = fFactor < 0.0f ? 0.0f : (fFactor > 1.0f ? 1.0f : fFactor);
    float fVolume = pActor->GetVolume() * fFactor;
    if (pChannel->setVolume(fVolume) != FMOD_OK) return true;
    if (bFadeOut && fVolume <= 0.0f) return true;
    return pChannel->isPlaying(&bPlaying) != FMOD_OK || !bPlaying;
}

// First moves a pending stream into the list once it has opened, then steps each stream and passes
// its volume to the channel. Needs a mixer; Update has checked for it.
void CSoundSystemFMOD::UpdateStreams(float fDt) {
    if (m_pPendingSound != nullptr) {
        FMOD_OPENSTATE eState = FMOD_OPENSTATE_LOADING;
        int iResult = m_pPendingSound->getOpenState(&eState, nullptr, nullptr);
        if (iResult != FMOD_OK) {
            LOG_WARN(kLog, "stream \"%s\" does not open: %s", m_sPendingName.CStr(), FMOD_ErrorString(iResult));
            DropPendingStream();
        } else if (eState == FMOD_OPENSTATE_READY) {
            FMOD::Sound* pSound = m_pPendingSound;
            // The slot is emptied before the start, as the sound now passes to the stream. If
            // StartStream fails, the sound is still this function's to release.
            m_pPendingSound = nullptr;
            if (!StartStream(pSound, m_sPendingName.CStr(), m_bPendingLoop, false)) pSound->release();
            else if (m_bPendingFade) m_Streams.GetTail()->m_value->FadeTo(m_fPendingFadeSeconds, m_fPendingFadeVolume);
            m_sPendingName = "";
            m_bPendingFade = false;
        }
    }

    CRntList<CSoundStreamFMOD*> release;
    for (CSoundStreamFMOD* pStream : m_Streams) {
        pStream->Update(fDt);
        FMOD::Channel* pChannel = nullptr;
        // A stream that was stopped, or whose fade reached 0 in the Update just above, counts as
        // finished and is released in this same pass. One that ran to its end is only marked below
        // and leaves in the next pass.
        if (m_pSystem->getChannel(pStream->GetChannelIndex(), &pChannel) != FMOD_OK || pStream->IsFinished()) {
            release.PushBack(pStream);
            continue;
        }
        bool bPlaying = false;
        pChannel->isPlaying(&bPlaying);
        if (!bPlaying) {
            pStream->MarkFinished();
            continue;
        }
        void* pUserData = nullptr;
        // The mark that StartStream puts on the channel separates immediate streams from music:
        // they ignore the music mute, the music scale and the user's music volume.
        bool bImmediate = pChannel->getUserData(&pUserData) == FMOD_OK && pUserData == kImmediateUserData;
        float fVolume = bImmediate
                            ? pStream->GetVolume()
                            : (m_bMusicMuted ? 0.0f : pStream->GetVolume() * kMusicVolumeScale * s_fUserMusicVolume);
        pChannel->setVolume(fVolume);
    }
    for (CSoundStreamFMOD* pStream : release) {
        RemoveValue(m_Streams, pStream);
        if (pStream->GetSound() != nullptr) pStream->GetSound()->release();
        base::mem::Delete(pStream);
    }
}

// Plays an opened sound on a channel and records it in m_Streams. On true the record holds the
// sound until it leaves the list; on false the channel has been stopped if there was one, and the
// caller must release the sound.
bool CSoundSystemFMOD::StartStream(FMOD::Sound* pSound, const char* szName, bool bLoop, bool bImmediate) {
    FMOD::Channel* pChannel = nullptr;
    if (!Succeeded(m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, true, &pChannel), "System::playSound")) return false;
    if (!Succeeded(pChannel->setMode(FMOD_2D | FMOD_HARDWARE | (bLoop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)),
                   "Channel::setMode") ||
        !Succeeded(pChannel->setPriority(0), "Channel::setPriority") ||
        !Succeeded(pChannel->setVolume(0.0f), "Channel::setVolume")) {
        pChannel->stop();
        return false;
    }
    int iIndex = -1;
    if (!Succeeded(pChannel->getIndex(&iIndex), "Channel::getIndex") || iIndex < 0) {
        pChannel->stop();
        return false;
    }
    CSoundStreamFMOD* pStream = base::mem::New<CSoundStreamFMOD>(base::mem::E_ALLOC_SOUND, szName);
    if (pStream == nullptr) {
        pChannel->stop();
        return false;
    }
    pStream->SetSound(pSound);
    pStream->SetChannelIndex(iIndex);
    if (m_Streams.PushBack(pStream) == nullptr) {
        base::mem::Delete(pStream);
        pChannel->stop();
        return false;
    }
    pChannel->setPaused(false);
    pStream->SetImmediate(bImmediate);
    pChannel->setUserData(bImmediate ? kImmediateUserData : nullptr);
    return true;
}

// Releases a sound that is still opening and clears its name, loop flag and fade, so nothing
// carries over to the next request. With an empty slot it only resets these values.
void CSoundSystemFMOD::DropPendingStream() {
    if (m_pPendingSound != nullptr) m_pPendingSound->release();
    m_pPendingSound = nullptr;
    m_sPendingName = "";
    m_bPendingLoop = false;
    m_bPendingFade = false;
}

// An immediate stream opens while the caller waits. Any other opens in the background: true then
// means only that the request was accepted, and an open error shows up later in UpdateStreams.
bool CSoundSystemFMOD::CreateStream(const char* szName, bool bLoop, bool bImmediate) {
    if (m_pSystem == nullptr || szName == nullptr) return false;
    CRntString sPath;
    GetStreamPath(sPath, szName);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.suggestedsoundtype = FMOD_SOUND_TYPE_OGGVORBIS;
    FMOD::Sound* pSound = nullptr;
    if (bImmediate) {
        if (!Succeeded(m_pSystem->createStream(sPath.CStr(), FMOD_CREATESTREAM, &info, &pSound),
                       "System::createStream"))
            return false;
        // Speech and jingles never loop.
        if (!StartStream(pSound, szName, false, true)) pSound->release();
        return true;
    }
    if (!Succeeded(m_pSystem->createStream(sPath.CStr(), FMOD_CREATESTREAM | FMOD_NONBLOCKING, &info, &pSound),
                   "System::createStream"))
        return false;
    // A newer request replaces a pending one, which never starts: its sound is released.
    DropPendingStream();
    // The slot is filled after DropPendingStream, which would otherwise release the new sound. A
    // fade asked for the old request is gone as well.
    m_pPendingSound = pSound;
    m_sPendingName = szName;
    m_bPendingLoop = bLoop;
    return true;
}

// Compares the name exactly as it was given to CreateStream, with case and extension, and answers
// the first match. A stream still opening is not in the list, which is why FadeStream looks at the
// pending name itself.
CSoundStreamFMOD* CSoundSystemFMOD::FindStream(const char* szName) const {
    if (szName == nullptr) return nullptr;
    for (CSoundStreamFMOD* pStream : m_Streams)
        if (std::strcmp(pStream->GetName().CStr(), szName) == 0) return pStream;
    return nullptr;
}

bool CSoundSystemFMOD::StopStream(const char* szName) {
    CSoundStreamFMOD* pStream = FindStream(szName);
    if (pStream == nullptr) return false;
    // Only marks the record; its sound is released, and so falls silent, at the next
    // UpdateStreams.
    pStream->Stop();
    return true;
}

bool CSoundSystemFMOD::SaveStreamVolume(const char* szName) {
    CSoundStreamFMOD* pStream = FindStream(szName);
    if (pStream == nullptr) return false;
    pStream->SaveVolume();
    return true;
}

bool CSoundSystemFMOD::RestoreStreamVolume(const char* szName) {
    CSoundStreamFMOD* pStream = FindStream(szName);
    if (pStream == nullptr) return false;
    pStream->RestoreVolume();
    return true;
}

// A fade to 0 also ends the stream: once its volume snaps to the target, the record stops itself
// and is released.
void CSoundSystemFMOD::FadeStream(const char* szName, float fSeconds, float fVolume) {
    if (CSoundStreamFMOD* pStream = FindStream(szName)) pStream->FadeTo(fSeconds, fVolume);
    else if (szName != nullptr && m_pPendingSound != nullptr && std::strcmp(m_sPendingName.CStr(), szName) == 0)
        SetPendingFade(fSeconds, fVolume);
}

void CSoundSystemFMOD::SetPendingFade(float fSeconds, float fVolume) {
    // A stream still opening fades once it plays, so a fade-in asked with its creation is kept.
    m_bPendingFade = true;
    m_fPendingFadeSeconds = fSeconds;
    m_fPendingFadeVolume = fVolume;
}

void CSoundSystemFMOD::SaveAllStreamVolumes() {
    for (CSoundStreamFMOD* pStream : m_Streams) pStream->SaveVolume();
}

void CSoundSystemFMOD::RestoreAllStreamVolumes() {
    for (CSoundStreamFMOD* pStream : m_Streams) pStream->RestoreVolume();
}

void CSoundSystemFMOD::FadeAllStreams(float fSeconds, float fVolume) {
    for (CSoundStreamFMOD* pStream : m_Streams) pStream->FadeTo(fSeconds, fVolume);
    if (m_pPendingSound != nullptr) SetPendingFade(fSeconds, fVolume);
}

void CSoundSystemFMOD::StopAllStreams() {
    for (CSoundStreamFMOD* pStream : m_Streams) pStream->Stop();
    // A stream still opening would start after the stop: it never starts.
    DropPendingStream();
}

// Pauses the channels only. FMOD still reports a paused channel as playing, so UpdateStreams does
// not take the stream for finished.
void CSoundSystemFMOD::SetAllStreamsPaused(bool bPaused) {
    if (m_pSystem == nullptr) return;
    for (CSoundStreamFMOD* pStream : m_Streams) {
        FMOD::Channel* pChannel = nullptr;
        if (m_pSystem->getChannel(pStream->GetChannelIndex(), &pChannel) == FMOD_OK) pChannel->setPaused(bPaused);
    }
}

float CSoundSystemFMOD::GetStreamVolume(const char* szName) const {
    CSoundStreamFMOD* pStream = FindStream(szName);
    // -1 stands for no such stream, as 0 is a valid volume. The value is the stream's own, without
    // the music scale or mute.
    return pStream != nullptr ? pStream->GetVolume() : -1.0f;
}

// With bAll each actor's channel is stopped and the actor deleted; otherwise only actors outside
// m_PlayingActors go, and running sounds play on.
void CSoundSystemFMOD::ReleaseActors(bool bAll) {
    if (bAll) {
        for (ISoundActor* pActor : m_Actors) {
            CSoundActorFMOD* pFmod = AsFmod(pActor);
            FMOD::Channel* pChannel = nullptr;
            if (m_pSystem != nullptr && pFmod->GetSound() != nullptr && pFmod->GetChannelIndex() >= 0 &&
                m_pSystem->getChannel(pFmod->GetChannelIndex(), &pChannel) == FMOD_OK)
                pChannel->stop();
            // Deletes directly rather than through ReleaseActor, which would remove nodes from the
            // list being walked. Both lists are cleared right after, so no deleted pointer stays
            // in them.
            DeleteActor(pActor);
        }
        m_Actors.Clear();
        m_PlayingActors.Clear();
        return;
    }
    CRntList<ISoundActor*> idle;
    for (ISoundActor* pActor : m_Actors)
        if (!m_PlayingActors.Contains(pActor)) idle.PushBack(pActor);
    for (ISoundActor* pActor : idle) ReleaseActor(pActor);
}

void CSoundSystemFMOD::DebugPrintStreams() {
    if (m_pSystem == nullptr) return;
    for (CSoundStreamFMOD* pStream : m_Streams) {
        FMOD::Channel* pChannel = nullptr;
        if (m_pSystem->getChannel(pStream->GetChannelIndex(), &pChannel) != FMOD_OK) continue;
        bool bPlaying = false, bPaused = false;
        pChannel->isPlaying(&bPlaying);
        pChannel->getPaused(&bPaused);
        LOG_DEBUG(kLog, "%s%s %s %.3f", bPlaying ? "[playing]" : "[not playing]", bPaused ? " [paused]" : "",
                  pStream->GetName().CStr(), double(pStream->GetVolume()));
    }
}

void CSoundSystemFMOD::DebugPrintChannels() {
    if (m_pSystem == nullptr) return;
    unsigned int uMemory = 0;
    // The peak is taken only when this print runs, so it is the highest value seen at a print and
    // can miss higher ones in between.
    if (m_pSystem->getMemoryInfo(&uMemory) == FMOD_OK && uMemory > m_uMemoryPeak) m_uMemoryPeak = uMemory;
    int iPlaying = 0;
    m_pSystem->getChannelsPlaying(&iPlaying);
    LOG_DEBUG(kLog, "channels playing: %d, memory %u (peak %u)", iPlaying, uMemory, m_uMemoryPeak);
    for (int i = 0; i < kDebugChannelCount; ++i) {
        FMOD::Channel* pChannel = nullptr;
        if (m_pSystem->getChannel(i, &pChannel) != FMOD_OK) continue;
        bool bPlaying = false, bVirtual = false;
        float fVolume = 0.0f;
        pChannel->isPlaying(&bPlaying);
        pChannel->getVolume(&fVolume);
        pChannel->isVirtual(&bVirtual);
        // The owner is the first actor in m_Actors with this channel index; a second one marks the
        // channel as shared. The playing list is then checked against that owner, which exposes
        // entries missing from m_Actors or sitting on another actor's channel.
        CSoundActorFMOD* pOwner = nullptr;
        bool bShared = false;
        for (ISoundActor* pActor : m_Actors) {
            if (AsFmod(pActor)->GetChannelIndex() != i) continue;
            if (pOwner != nullptr) bShared = true;
            else pOwner = AsFmod(pActor);
        }
        CRntString sLine;
        for (ISoundActor* pActor : m_PlayingActors) {
            if (AsFmod(pActor)->GetChannelIndex() != i) continue;
            sLine += " (active) ";
            if (pOwner == nullptr) sLine += " active actor not in sound actors list";
            else if (pOwner != pActor) sLine += " should not be in this channel";
        }
        if (bShared) sLine += "channel used by more than one actor";
        LOG_DEBUG(kLog, "%3d %s %.3f%s%s", i, bPlaying ? "playing" : "stopped", double(fVolume),
                  bVirtual ? " [VIRTUAL]" : "", sLine.CStr());
    }
}

}  // namespace sound
