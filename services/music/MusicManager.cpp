// The music manager: lists, the in-game state machine, menu and credits music.
#include "services/music/MusicManager.h"

#include "base/packages/PackLoader.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "services/sound/ISoundGameState.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "services/system/IGameFlowServices.h"

using base::global::CRntString;

namespace {

constexpr const char* kTitleTrack = "streams/music/in_game/musica_pantalla_inicial.wav";
constexpr const char* kMenuTrack = "streams/music/in_game/musica_menu.wav";
constexpr const char* kCreditsTrack = "streams/music/in_game/credits.wav";
// Mode names are matched by equality, against the current mode in Update and against the reported
// mode in OnGameModeChanged.
constexpr const char* kInGameMode = "INGAME";
constexpr const char* kCreditsMode = "CREDITS";
constexpr const char* kMainMenuMode = "MAINMENU";
constexpr const char* kInGameMenuMode = "INGAME_MENU";
constexpr const char* kGrabComponent = "GRAB";

// The track name is the key and the bool only fills the value. Null names and names already listed
// are ignored, so a track has one place in the rotation.
void AddTrack(base::global::CRntHash<bool>& list, const char* szTrack) {
    if (szTrack != nullptr && list.FindByName(szTrack) == nullptr) list.Insert(szTrack, true);
}

}  // namespace

CMusicManager::CMusicManager() { Init(); }

// The sound system exists between the sound manager's Init and its Shutdown;
// music asked for outside that time plays nothing. Track names come from
// scripts and data, which may give none.
sound::ISoundSystem* CMusicManager::Sound() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

// Sets up everything Reset does not touch as well: the mode name, the title, menu and credits
// tracks, the credits clock and the names of the current tracks.
void CMusicManager::Init() {
    m_RelaxList.Clear();
    m_CombatList.Clear();
    m_fRelaxIdleTime = kRelaxGap;
    m_fIdleCountdown = kRelaxGap;
    m_fRelaxGap = kRelaxGap;
    m_eState = E_STATE_IDLE;
    m_fSingleSilence = 0.0f;
    m_fCombatTimeout = kCombatTimeout;
    m_fCombatSuppression = 0.0f;
    m_sModeName = "";
    m_sTitleTrack = kTitleTrack;
    m_sMenuTrack = kMenuTrack;
    m_sCreditsTrack = kCreditsTrack;
    m_fCreditsTime = 0.0f;
    m_sCurrentRelax = "";
    m_sCurrentCombat = "";
    m_sCurrentTrack = "";
}

// Empties both lists and returns the state machine to idle with full timers. It stops no stream
// and keeps the mode name and the configured tracks.
void CMusicManager::Reset() {
    m_RelaxList.Clear();
    m_CombatList.Clear();
    m_fIdleCountdown = kRelaxGap;
    m_fRelaxGap = kRelaxGap;
    m_fRelaxIdleTime = kRelaxGap;
    m_eState = E_STATE_IDLE;
    m_fSingleSilence = 0.0f;
    m_fCombatTimeout = kCombatTimeout;
    m_fCombatSuppression = 0.0f;
    m_sMenuTrackInUse = "";
}

void CMusicManager::AddRelaxMusic(const char* szTrack) { AddTrack(m_RelaxList, szTrack); }
void CMusicManager::AddCombatMusic(const char* szTrack) { AddTrack(m_CombatList, szTrack); }
void CMusicManager::DelRelaxMusic(const char* szTrack) {
    // Removing the track that was picked last is allowed: PickTrack then fails to find it and
    // starts again at the head of the list.
    if (szTrack != nullptr) m_RelaxList.Remove(szTrack);
}
void CMusicManager::DelCombatMusic(const char* szTrack) {
    if (szTrack != nullptr) m_CombatList.Remove(szTrack);
}

// The switch acts on the state being left, restoring its timer for the next visit. The combat
// timeout is not restored here, so code that enters E_STATE_COMBAT sets it itself. A change to the
// same state also restores the timer: stopping the music while idle restarts the idle countdown.
void CMusicManager::ChangeState(EState eState) {
    switch (m_eState) {
        case E_STATE_IDLE: m_fIdleCountdown = m_fRelaxIdleTime; break;
        case E_STATE_SINGLE: m_fSingleSilence = 0.0f; break;
        case E_STATE_RELAX: m_fRelaxGap = kRelaxGap; break;
        case E_STATE_COMBAT: break;
    }
    m_eState = eState;
}

// Plays one requested track in E_STATE_SINGLE, which holds off relax and combat music until
// StepInGame has counted enough silence. The state changes even when there is no sound system or
// no track name. A negative fade counts as 0.
void CMusicManager::PlayMusic(const char* szTrack, bool bLoop, float fFadeSeconds) {
    if (m_bSilent || !m_bEnabled) return;
    const float fFade = fFadeSeconds > 0.0f ? fFadeSeconds : 0.0f;
    if (m_eState != E_STATE_SINGLE) ChangeState(E_STATE_SINGLE);
    sound::ISoundSystem* pSound = Sound();
    if (pSound == nullptr || szTrack == nullptr) return;
    // The fade-out comes before the new stream is created, so it reaches only the streams that
    // were there before.
    pSound->FadeAllStreams(fFade, 0.0f);
    if (pSound->CreateStream(szTrack, bLoop, false)) {
        pSound->FadeStream(szTrack, fFade, 1.0f);
        // SetMusicVolume and GetMusicVolume work on this name, so it changes only once the stream
        // exists.
        m_sCurrentTrack = szTrack;
    }
}

// Ends in idle, not in a lasting stop: while the music is enabled and not silent, StepInGame
// counts down and starts relax music again.
void CMusicManager::StopMusic(float fFadeSeconds) {
    const float fFade = fFadeSeconds > 0.0f ? fFadeSeconds : 0.0f;
    if (sound::ISoundSystem* pSound = Sound()) pSound->FadeAllStreams(fFade, 0.0f);
    ChangeState(E_STATE_IDLE);
}

void CMusicManager::StopMusicNow() {
    if (sound::ISoundSystem* pSound = Sound()) pSound->StopAllStreams();
    ChangeState(E_STATE_IDLE);
}

// Chooses a track for the relax or combat state and gives null in the other states or for an empty
// list. The pointer belongs to the list's key, so it is good only while that entry stays.
const char* CMusicManager::PickTrack() const {
    const TTrackList* pList = nullptr;
    const CRntString* pCurrent = nullptr;
    if (m_eState == E_STATE_RELAX) {
        pList = &m_RelaxList;
        pCurrent = &m_sCurrentRelax;
    } else if (m_eState == E_STATE_COMBAT) {
        pList = &m_CombatList;
        pCurrent = &m_sCurrentCombat;
    } else {
        return nullptr;
    }
    if (pList->GetHead() == nullptr) return nullptr;  // the list has no track
    // A listed track whose stream is still present wins over the rotation, so returning to a state
    // while its old track is fading out picks that track up again.
    if (const sound::ISoundSystem* pSound = Sound())
        for (auto* p = pList->GetHead(); p != nullptr; p = p->GetNext())
            if (pSound->IsStreamPresent(p->GetKey().CStr())) return p->GetKey().CStr();
    const auto* pAt = pCurrent->GetLength() > 0 ? pList->Find(*pCurrent) : nullptr;
    // Takes the track after the current one and wraps at the end. With A, B, C in list order, B
    // leads to C and C to A; with no current track, or one no longer listed, it gives A.
    if (pAt == nullptr || pAt->GetNext() == nullptr) return pList->GetHead()->GetKey().CStr();
    return pAt->GetNext()->GetKey().CStr();
}

// Starts the given track, or a picked one for null, with the fades of the current state. Callers
// change the state first, since the pick, the fades and the looping depend on it.
void CMusicManager::StartStateTrack(const char* szTrack) {
    if (m_bSilent) return;
    const char* szChosen = szTrack != nullptr ? szTrack : PickTrack();
    if (szChosen == nullptr) return;  // no track to pick
    // The pick points into a list that the state change below does not touch; copy it all the same.
    const CRntString sTrack(szChosen);
    const bool bCombat = m_eState == E_STATE_COMBAT;
    const float fFadeOut = bCombat ? kCombatFadeOut : kRelaxFade;
    const float fFadeIn = bCombat ? kCombatFadeIn : kRelaxFade;
    if (sound::ISoundSystem* pSound = Sound()) {
        if (!pSound->IsStreamPresent(sTrack.CStr())) {
            pSound->FadeAllStreams(fFadeOut, 0.0f);
            // Combat tracks loop, while relax tracks play once; their end is what lets StepInGame
            // count the gap before the next one.
            if (pSound->CreateStream(sTrack.CStr(), bCombat, false)) {
                pSound->FadeStream(sTrack.CStr(), fFadeIn, 1.0f);
                m_sCurrentTrack = sTrack;
            }
        } else {
            // Everything is faded out first and the kept track faded back in after it; in the
            // other order the general fade-out would take the kept track too.
            pSound->FadeAllStreams(fFadeOut, 0.0f);
            pSound->FadeStream(sTrack.CStr(), kKeptTrackFadeIn, 1.0f);
        }
    }
    // Recorded even when no stream could be created, so the next pick moves on from this track.
    if (m_eState == E_STATE_RELAX) m_sCurrentRelax = sTrack;
    else if (bCombat) m_sCurrentCombat = sTrack;
}

void CMusicManager::StartCombatMusic() {
    // A single track has priority and is not interrupted here. Without a combat track the call
    // leaves the state alone.
    if (m_CombatList.GetCount() == 0 || m_eState == E_STATE_SINGLE || m_eState == E_STATE_COMBAT) return;
    m_fCombatTimeout = kCombatTimeout;
    ChangeState(E_STATE_COMBAT);
    StartStateTrack(nullptr);
}

void CMusicManager::StartRelaxMusic() {
    if (m_RelaxList.GetCount() == 0 || m_eState == E_STATE_SINGLE || m_eState == E_STATE_RELAX) return;
    ChangeState(E_STATE_RELAX);
    StartStateTrack(nullptr);
}

void CMusicManager::StartSpecificCombatMusic(const char* szTrack) {
    // Checks neither the combat list nor E_STATE_SINGLE, so it replaces a single track and can
    // play a track that is not listed.
    if (m_eState == E_STATE_COMBAT || szTrack == nullptr) return;
    m_fCombatTimeout = kCombatTimeout;
    ChangeState(E_STATE_COMBAT);
    StartStateTrack(szTrack);
}

void CMusicManager::SetMusicVolume(float fVolume) {
    if (sound::ISoundSystem* pSound = Sound()) pSound->FadeStream(m_sCurrentTrack.CStr(), kVolumeFade, fVolume);
}

void CMusicManager::DuckMusic(float fVolume) { SetMusicVolume(fVolume); }

// Gives -1 when there is no sound system, which a caller must tell apart from a volume.
float CMusicManager::GetMusicVolume() const {
    const sound::ISoundSystem* pSound = Sound();
    return pSound != nullptr ? pSound->GetStreamVolume(m_sCurrentTrack.CStr()) : -1.0f;
}

// Enabling starts nothing by itself; disabling cuts the streams at once and leaves the state idle,
// from where Update goes on once enabled again.
void CMusicManager::EnableMusic(bool bEnabled) {
    m_bEnabled = bEnabled;
    if (!bEnabled) StopMusicNow();
}

void CMusicManager::SetSilentMusic(bool bSilent) {
    m_bSilent = bSilent;
    // The negative fade is raised to 0 by StopMusic.
    if (bSilent) StopMusic(-1.0f);
}

// The tests run in order of priority: suppression rules out combat, then an enabled grab component
// on the player counts as combat whatever the team does, and only then does the team's combat
// count, provided no level or scenario load is under way and its intensity reaches the threshold.
bool CMusicManager::IsCombatActive() const {
    if (m_fCombatSuppression > 0.0f) return false;
    CEntity* pPlayer = sound::GetSoundGameState().GetPlayer();
    if (pPlayer == nullptr) return false;  // between levels there is no player
    const CComponent* pGrab = pPlayer->GetComponentByName(kGrabComponent);
    if (pGrab != nullptr && pGrab->IsEnabled()) return true;
    const IGameFlowServices& game = GetGameFlowServices();
    if (!game.IsTeamCombatActive()) return false;
    if (sound::GetSoundGameState().IsLevelLoading() || game.IsScenarioLoadRequested()) return false;
    return game.GetTeamCombatIntensity() >= m_fCombatThreshold;
}

void CMusicManager::StepInGame(float fDt) {
    const sound::ISoundSystem* pSound = Sound();
    const int iStreams = pSound != nullptr ? pSound->GetStreamCount() : 0;
    switch (m_eState) {
        case E_STATE_IDLE:
            // A cutscene holds the idle state completely: the countdown stands still and combat is
            // not looked at.
            if (GetGameFlowServices().IsCutscenePlaying()) return;
            if (IsCombatActive()) {
                // With an empty combat list the state still changes, but StartStateTrack finds no
                // track and returns before any fade, so the streams that are playing go on.
                ChangeState(E_STATE_COMBAT);
                m_fCombatTimeout = kCombatTimeout;
                StartStateTrack(nullptr);
                return;
            }
            m_fIdleCountdown -= fDt;
            if (m_fIdleCountdown <= 0.0f) {
                ChangeState(E_STATE_RELAX);
                StartStateTrack(nullptr);
            }
            return;
        case E_STATE_SINGLE:
            // Silence is counted only while no stream exists at all, whoever started it.
            if (iStreams != 0) return;
            m_fSingleSilence += fDt;
            if (m_fSingleSilence > kSingleTrackSilence) ChangeState(E_STATE_IDLE);
            return;
        case E_STATE_RELAX:
            // The gap runs only once the last stream has ended. It is reloaded before the next
            // start, so a start that yields no stream is tried again after a full gap and not in
            // the next frame.
            if (iStreams == 0) {
                m_fRelaxGap -= fDt;
                if (m_fRelaxGap <= 0.0f) {
                    m_fRelaxGap = kRelaxGap;
                    StartStateTrack(nullptr);
                }
            }
            if (IsCombatActive()) {
                ChangeState(E_STATE_COMBAT);
                m_fCombatTimeout = kCombatTimeout;
                StartStateTrack(nullptr);
            }
            return;
        case E_STATE_COMBAT:
            // Each frame of combat refills the timeout, so a short lull does not end the combat
            // music; only an unbroken quiet spell of the full timeout does.
            if (IsCombatActive()) {
                m_fCombatTimeout = kCombatTimeout;
                return;
            }
            m_fCombatTimeout -= fDt;
            if (m_fCombatTimeout > 0.0f) return;
            m_fCombatTimeout = 0.0f;
            if (m_RelaxList.GetCount() == 0) {
                ChangeState(E_STATE_IDLE);
            } else {
                ChangeState(E_STATE_RELAX);
                StartStateTrack(nullptr);
            }
            return;
    }
}

// Runs the state machine only in the in-game mode. The combat suppression is counted down before
// the loading checks, so it also runs out during a load.
void CMusicManager::Update(float fDt) {
    if (m_bSilent || !m_bEnabled) return;
    m_fCombatSuppression -= fDt;
    if (m_fCombatSuppression < 0.0f) m_fCombatSuppression = 0.0f;
    base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr();
    if ((pLoader != nullptr && pLoader->IsBusy()) || sound::GetSoundGameState().IsLevelLoading()) return;
    const CRntString sMode(sound::GetSoundGameState().GetCurrentModeName());
    if (sMode == kInGameMode) {
        StepInGame(fDt);
    } else if (sMode == kCreditsMode) {
        if (!GetGameFlowServices().HasCreditsStarted()) return;
        // Exactly 0 marks the first credits frame. The reset below stores exactly 0 and adding a
        // nonzero step moves it away, so the track starts once per showing.
        if (m_fCreditsTime == 0.0f) {
            // Cuts the old streams at once; PlayMusic alone would only fade them out under the
            // credits track.
            StopMusicNow();
            PlayMusic(m_sCreditsTrack.CStr(), false, kCreditsFade);
        }
        m_fCreditsTime += fDt;
    } else {
        m_fCreditsTime = 0.0f;
    }
}

bool CMusicManager::IsMenuWithMusic(const CRntString& sMode) const {
    if (sMode == kMainMenuMode) return true;
    return sMode == kInGameMenuMode && GetGameFlowServices().IsTravelBookOpen();
}

// Switches between the game's music and the menu's. Entering a menu with music pauses the existing
// streams and starts a looping menu track; leaving it fades that track out and resumes the rest.
// Reports of the same mode are ignored, so the menu track is not restarted.
void CMusicManager::OnGameModeChanged(const char* szMode) {
    const CRntString sMode(szMode != nullptr ? szMode : "");
    if (sMode == m_sModeName) return;
    sound::ISoundSystem* pSound = Sound();
    if (IsMenuWithMusic(m_sModeName) && pSound != nullptr) {
        pSound->FadeStream(m_sMenuTrackInUse.CStr(), kMenuFadeOut, 0.0f);
        pSound->ResumeAllStreams();
    }
    // Stored before the early return below, so the next change compares with the right mode even
    // while the music is silent or disabled.
    m_sModeName = sMode;
    if (!IsMenuWithMusic(sMode) || m_bSilent || !m_bEnabled || pSound == nullptr) return;
    // A menu track still fading from an earlier visit is stopped first; otherwise the pause below
    // would hold it and its name would already be present when the track is created.
    if (m_sMenuTrackInUse.GetLength() > 0 && pSound->IsStreamPresent(m_sMenuTrackInUse.CStr()))
        pSound->StopStream(m_sMenuTrackInUse.CStr());
    // Pausing comes before the menu stream is created, so that stream is not paused with the
    // others.
    pSound->PauseAllStreams();
    m_sMenuTrackInUse = sMode == kMainMenuMode ? m_sTitleTrack : m_sMenuTrack;
    if (pSound->CreateStream(m_sMenuTrackInUse.CStr(), true, false)) {
        pSound->FadeStream(m_sMenuTrackInUse.CStr(), 0.0f, 1.0f);
        m_sCurrentTrack = m_sMenuTrackInUse;
    }
}
