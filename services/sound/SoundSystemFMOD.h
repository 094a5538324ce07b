// CSoundSystemFMOD: the sound system on the mixer (platform/fmod). It owns
// the FMOD system, every actor and every stream record, and the listener.
// Positions and 3-D distances go to the mixer times 0.01. Its own Init fails:
// CSoundSystemWIN starts the mixer.
#pragma once

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "services/sound/ISoundSystem.h"

namespace FMOD {
class Channel;
class Sound;
class System;
}  // namespace FMOD

namespace sound {

class CSoundActorFMOD;
class CSoundStreamFMOD;

class CSoundSystemFMOD : public ISoundSystem {
public:
    // Music streams play at this share of their volume.
    static constexpr float kMusicVolumeScale = 0.7f;
    // Game units to mixer units.
    static constexpr float kDistanceScale = 0.01f;
    // Seconds at volume 0 after which a playing actor is released.
    static constexpr float kMaxSilentTime = 1.0f;
    // Most actors that may share one name.
    static constexpr int kMaxActorsPerName = 3;

    // The player's music volume of the options (0 to 1), a share of every music
    // stream's volume from the next update on; immediate streams keep theirs.
    static void SetUserMusicVolume(float fVolume) { s_fUserMusicVolume = fVolume; }
    static float GetUserMusicVolume() { return s_fUserMusicVolume; }

    CSoundSystemFMOD() = default;
    // Shuts down what is left.
    ~CSoundSystemFMOD() override;

    bool Init() override { return false; }
    void Shutdown() override;
    void SetIntSetting(int iValue) override { m_iIntSetting = iValue; }
    int GetIntSetting() const override { return m_iIntSetting; }
    ISoundActor* CreateActor(base::res::CRes* pResource, const char* szName) override;
    bool ReleaseActor(ISoundActor* pActor) override;
    bool PlayActor(ISoundActor* pActor, bool bLoop) override;
    bool StopActor(ISoundActor* pActor) override { return ReleaseActor(pActor); }
    bool IsActorPlaying(ISoundActor* pActor) override;
    void SetListener(const base::math::CVector3D& vPosition, const base::math::CVector3D& vTarget,
                     const base::math::CVector3D& vUp) override;
    void GetListener(base::math::CVector3D& vPosition, base::math::CVector3D& vTarget,
                     base::math::CVector3D& vUp) const override;
    void ReleaseMarkedActors() override;
    void Update(float fDt) override;
    float GetMasterVolume() const override;
    int SetChannelVolume(int iChannel, float fVolume) override;
    base::global::CRntString& BuildStreamPath(base::global::CRntString& sOut, const char* szName) override;
    void SetPitchScale(float fScale) override { m_fPitchScale = fScale; }
    float GetPitchScale() const override { return m_fPitchScale; }
    void MuteMaster() override;
    void UnmuteMaster() override;
    void MuteMusic() override { m_bMusicMuted = true; }
    void UnmuteMusic() override { m_bMusicMuted = false; }
    bool CreateStream(const char* szName, bool bLoop, bool bImmediate) override;
    bool StopStream(const char* szName) override;
    bool SaveStreamVolume(const char* szName) override;
    bool RestoreStreamVolume(const char* szName) override;
    bool IsStreamPresent(const char* szName) const override { return FindStream(szName) != nullptr; }
    void FadeStream(const char* szName, float fSeconds, float fVolume) override;
    void SaveAllStreamVolumes() override;
    void RestoreAllStreamVolumes() override;
    void FadeAllStreams(float fSeconds, float fVolume) override;
    void StopAllStreams() override;
    void PauseAllStreams() override { SetAllStreamsPaused(true); }
    void ResumeAllStreams() override { SetAllStreamsPaused(false); }
    float GetStreamVolume(const char* szName) const override;
    void DebugPrintStreams() override;
    int GetActiveActorCount() const override { return m_PlayingActors.GetCount(); }
    int GetStreamCount() const override { return m_Streams.GetCount(); }
    void SetFlagSetting(bool bValue) override { m_bFlagSetting = bValue; }
    bool GetFlagSetting() const override { return m_bFlagSetting; }
    void ReleaseActors(bool bAll) override;
    void DebugPrintChannels() override;

    // The stream path of a name (BuildStreamPath).
    void GetStreamPath(base::global::CRntString& sOut, const char* szName);

    // The playing actors of the sound name.
    int GetPlayingActorCount(const char* szName) const;
    // How many times an actor of the sound name was started: a short sound
    // counts even when it ended before anyone looked.
    int GetStartedActorCount(const char* szName) const;
    // The FMOD system (null before Init and after Shutdown).
    FMOD::System* GetFmodSystem() const { return m_pSystem; }
    // Whether a stream is waiting for its background open.
    bool HasPendingStream() const { return m_pPendingSound != nullptr; }
    // The stream of the name, or null (case-sensitive, first in list order).
    CSoundStreamFMOD* FindStream(const char* szName) const;

protected:
    // Logs a mixer failure to the debug log; true for FMOD_OK.
    static bool Succeeded(int iResult, const char* szCall);

    FMOD::System* m_pSystem = nullptr;

private:
    // The fade step of a playing actor on its channel; true when it has finished.
    bool StepActorFade(CSoundActorFMOD* pActor, FMOD::Channel* pChannel, float fDt);
    // The pending stream, every stream's fade and volume, and the finished streams' release.
    void UpdateStreams(float fDt);
    // Plays an opened stream sound; false (the sound not taken) on a mixer failure.
    bool StartStream(FMOD::Sound* pSound, const char* szName, bool bLoop, bool bImmediate);
    // Releases the pending stream's sound and forgets it.
    void DropPendingStream();
    // Keeps a fade for the pending stream.
    void SetPendingFade(float fSeconds, float fVolume);
    void SetAllStreamsPaused(bool bPaused);
    // Counts one start of an actor of the sound name.
    void CountStart(const char* szName);
    // Deletes an actor (its FMOD sound with it).
    static void DeleteActor(ISoundActor* pActor);

    base::math::CVector3D m_vListenerPosition;
    base::math::CVector3D m_vListenerTarget;
    base::math::CVector3D m_vListenerUp;
    float m_fPitchScale = 1.0f;
    int m_iIntSetting = 2;
    bool m_bFlagSetting = true;
    unsigned int m_uMemoryPeak = 0;
    bool m_bMusicMuted = false;
    static float s_fUserMusicVolume;
    base::global::CRntList<ISoundActor*> m_Actors;
    base::global::CRntList<ISoundActor*> m_PlayingActors;
    // The starts per sound name (one entry a name that was ever played).
    struct SStarted {
        base::global::CRntString sName;
        int iCount = 0;
    };
    base::global::CRntList<SStarted> m_Started;
    base::global::CRntList<CSoundStreamFMOD*> m_Streams;
    FMOD::Sound* m_pPendingSound = nullptr;
    base::global::CRntString m_sPendingName;
    bool m_bPendingLoop = false;
    // A fade asked for the pending stream, applied when it starts.
    bool m_bPendingFade = false;
    float m_fPendingFadeSeconds = 0.0f;
    float m_fPendingFadeVolume = 1.0f;
};

}  // namespace sound
