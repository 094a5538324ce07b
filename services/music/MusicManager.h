// CMusicManager: decides which music track plays. Outside the game it plays
// the title music in the main menu, the menu music while the in-game menu's
// travel book is open, and the credits music; in the game it runs a state
// machine (idle, single track, relax, combat) that switches between the relax
// and combat tracks the level's scripts registered, with fades, silence gaps
// and a round-robin over each list. Tracks are streams of the sound system,
// played and faded by name. Main thread only.
#pragma once

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "game/core/sound/IMusicService.h"

namespace sound {
class ISoundSystem;
}

class CMusicManager : public IMusicService, public base::global::ISingleton<CMusicManager> {
public:
    enum EState : int { E_STATE_IDLE = 0, E_STATE_SINGLE = 1, E_STATE_RELAX = 2, E_STATE_COMBAT = 3 };

    static constexpr float kRelaxGap = 20.0f;           // silence between relax tracks
    static constexpr float kCombatTimeout = 10.0f;      // combat music after the combat ends
    static constexpr float kSingleTrackSilence = 1.0f;  // silence after a single track before idle
    static constexpr float kCombatFadeOut = 0.5f;
    static constexpr float kCombatFadeIn = 0.25f;
    static constexpr float kRelaxFade = 5.0f;
    static constexpr float kKeptTrackFadeIn = 0.5f;  // a track already playing fades back in
    static constexpr float kVolumeFade = 0.25f;      // SetMusicVolume, DuckMusic
    static constexpr float kMenuFadeOut = 1.0f;
    static constexpr float kCreditsFade = 1.0f;

    CMusicManager(const CMusicManager&) = delete;
    CMusicManager& operator=(const CMusicManager&) = delete;

    // Everything to its start values, the three fixed tracks set.
    void Init();
    // A level loads: lists emptied, countdowns and state back to start.
    void Reset();

    // Relax and combat lists: a name is added once, removed, or all are.
    void AddRelaxMusic(const char* szTrack);
    void AddCombatMusic(const char* szTrack);
    void DelRelaxMusic(const char* szTrack);
    void DelCombatMusic(const char* szTrack);
    void ClearRelaxMusics() { m_RelaxList.Clear(); }
    void ClearCombatMusics() { m_CombatList.Clear(); }

    // A single track: every stream fades out, the track fades in over the same time.
    void PlayMusic(const char* szTrack, bool bLoop, float fFadeSeconds) override;
    // Every stream fades out (negative seconds: at once); idle.
    void StopMusic(float fFadeSeconds) override;
    // Every stream stops at once; idle.
    void StopMusicNow();
    void StartCombatMusic();
    void StartRelaxMusic();
    // Combat with this track, unless combat music plays already.
    void StartSpecificCombatMusic(const char* szTrack);
    // The current track fades to the volume over 0.25 s.
    void SetMusicVolume(float fVolume);
    void DuckMusic(float fVolume) override;
    float GetMusicVolume() const override;
    // Off stops the music at once.
    void EnableMusic(bool bEnabled);
    bool IsMusicEnabled() const { return m_bEnabled; }
    // Accepted and ignored.
    void SetMaxRelaxMusicRepeats(int /*iCount*/) {}
    void SetRelaxMusicIdleTime(float fSeconds) { m_fRelaxIdleTime = fSeconds; }
    void SetCombatSuppression(float fSeconds) override { m_fCombatSuppression = fSeconds; }
    // Set: the music stops at once and nothing starts until cleared.
    void SetSilentMusic(bool bSilent);
    bool IsSilentMusic() const { return m_bSilent; }
    // The menu music follows the game mode.
    void OnGameModeChanged(const char* szMode);
    void Update(float fDt) override;
    // Whether combat music is called for now.
    bool IsCombatActive() const;

    EState GetState() const { return m_eState; }
    const base::global::CRntString& GetCurrentTrack() const { return m_sCurrentTrack; }
    const base::global::CRntString& GetCurrentRelaxTrack() const { return m_sCurrentRelax; }
    const base::global::CRntString& GetCurrentCombatTrack() const { return m_sCurrentCombat; }
    const base::global::CRntString& GetMenuTrackInUse() const { return m_sMenuTrackInUse; }
    const base::global::CRntString& GetTitleTrack() const { return m_sTitleTrack; }
    const base::global::CRntString& GetMenuTrack() const { return m_sMenuTrack; }
    const base::global::CRntString& GetCreditsTrack() const { return m_sCreditsTrack; }
    float GetIdleCountdown() const { return m_fIdleCountdown; }
    float GetRelaxGap() const { return m_fRelaxGap; }
    float GetCombatTimeout() const { return m_fCombatTimeout; }
    float GetCombatSuppression() const { return m_fCombatSuppression; }
    float GetCreditsTime() const { return m_fCreditsTime; }
    int32_t GetRelaxCount() const { return m_RelaxList.GetCount(); }
    int32_t GetCombatCount() const { return m_CombatList.GetCount(); }

private:
    friend class base::global::ISingleton<CMusicManager>;
    CMusicManager();
    ~CMusicManager() override = default;

    using TTrackList = base::global::CRntHash<bool>;

    static sound::ISoundSystem* Sound();
    // Leaves the old state, then enters the new one.
    void ChangeState(EState eState);
    // The track of the state (picked when null) faded in.
    void StartStateTrack(const char* szTrack);
    // The state's next track, or null.
    const char* PickTrack() const;
    void StepInGame(float fDt);
    bool IsMenuWithMusic(const base::global::CRntString& sMode) const;

    base::global::CRntString m_sTitleTrack;
    base::global::CRntString m_sMenuTrack;
    base::global::CRntString m_sCreditsTrack;
    TTrackList m_RelaxList{37};
    TTrackList m_CombatList{37};
    EState m_eState = E_STATE_IDLE;
    float m_fRelaxIdleTime = kRelaxGap;
    float m_fIdleCountdown = kRelaxGap;
    float m_fSingleSilence = 0.0f;
    float m_fRelaxGap = kRelaxGap;
    bool m_bEnabled = true;
    float m_fCombatThreshold = 1.0f;
    base::global::CRntString m_sModeName;
    float m_fCombatTimeout = kCombatTimeout;
    float m_fCombatSuppression = 0.0f;
    bool m_bSilent = false;
    float m_fCreditsTime = 0.0f;
    base::global::CRntString m_sCurrentRelax;
    base::global::CRntString m_sCurrentCombat;
    base::global::CRntString m_sMenuTrackInUse;
    base::global::CRntString m_sCurrentTrack;
};
