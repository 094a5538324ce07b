// The "Game" family of sounds (two-dimensional, at a point, at an entity,
// positional children), the script stream, captions with their voices, the
// music manager's lists and playback, the listener override and the game time.
#include <strings.h>

#include <lua.hpp>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/flow/GameManager.h"
#include "script/ScriptBinding.h"
#include "services/music/MusicManager.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;

namespace {

// Sound categories of the script sounds.
constexpr int kGameCategory = 0;
// Used by PlayGUISound alone. The other sound calls here that take a category pass kGameCategory.
constexpr int kGUICategory = 4;
// The music's fade-in of PlayMusic, and the volume fade of SetMusicVolume.
constexpr float kMusicFadeIn = 5.0f;
// In seconds: SetMusicVolume reaches the new volume over a quarter of a second.
constexpr float kMusicVolumeFade = 0.25f;
// Listener override modes of the camera component.
constexpr int32_t kListenerDefault = 0;
// The mode is separate from the override's on and off switch. Mode 0 is sent both with the
// override on, for the word "Default", and with it off, for the reset.
constexpr int32_t kListenerOnCamera = 1;
constexpr int32_t kListenerOnTarget = 2;

// The sound manager; a game without sound (no device, the tests) has none.
sound::CSoundManager* Sounds() { return sound::CSoundManager::GetInstancePtr(); }

// The sound system streams play on; null without sound.
sound::ISoundSystem* SoundSystem() {
    // Null can come from either level, a missing manager or a manager without a system, and
    // callers need only one test for both.
    sound::CSoundManager* pSounds = Sounds();
    return pSounds != nullptr ? pSounds->GetSoundSystem() : nullptr;
}

// The music manager, made on first use (without sound it plays nothing).
CMusicManager* Music() { return CMusicManager::GetInstance(); }

// The one stream these bindings play: the name of the last one started.
CRntString& ScriptStream() {
    // One name shared by PlayStream, PlayStreamSound and the fade and stop functions. Fading out
    // or stopping does not clear it, so it can name a stream that is already silent or gone.
    static CRntString s_sStream("");
    return s_sStream;
}

// --- Sounds ---

int PlayFlatSound(lua_State* pState, int iCategory) {
    // Shared by the two flat sounds, which differ only in their category. The script gives the
    // name, the volume and the pitch, in that order.
    const char* pszSound = nullptr;
    float fVolume = 0.0f;
    float fPitch = 0.0f;
    if (!LuaReadArgs(pState, "sff", &pszSound, &fVolume, &fPitch)) return 0;
    sound::CSoundManager* pSounds = Sounds();
    if (pSounds == nullptr) return 0;  // no sound
    // Local to this call and given up on return, so the script gets no handle to the sound. The
    // pointer is weak, so letting it go does not by itself destroy the actor.
    base::global::CWeakPtr<sound::ISoundActor> actor;
    pSounds->PlaySound(actor, iCategory, pszSound, fVolume, fPitch, false, 0.0f);
    return 0;
}

int GamePlaySound(lua_State* pState) { return PlayFlatSound(pState, kGameCategory); }
int GamePlayGUISound(lua_State* pState) { return PlayFlatSound(pState, kGUICategory); }

int GamePlayPosSound(lua_State* pState) {
    const char* pszSound = nullptr;
    // Values 0 to 2 are the point; 3 to 6 go on to the sound manager in the order the script gave
    // them. The format holds one letter f for each element, so the array size, the format and the
    // address list have to change together.
    float afValues[7] = {};
    if (!LuaReadArgs(pState, "sfffffff", &pszSound, &afValues[0], &afValues[1], &afValues[2], &afValues[3],
                     &afValues[4], &afValues[5], &afValues[6]))
        return 0;
    sound::CSoundManager* pSounds = Sounds();
    if (pSounds == nullptr) return 0;  // no sound
    base::global::CWeakPtr<sound::ISoundActor> actor;
    pSounds->PlayPositionalSound(pszSound, actor, kGameCategory,
                                 base::math::CVector3D(afValues[0], afValues[1], afValues[2]), afValues[3], afValues[4],
                                 afValues[5], afValues[6], 0.0f);
    return 0;
}

// The script's order is volume, minimum distance, maximum distance, pitch.
// CreateEntityPositionalSound takes the pitch before the distances, so argument lists cannot be
// copied from one to the other.
int GamePlayEntitySound(lua_State* pState) {
    const char* pszSound = nullptr;
    const char* pszEntity = nullptr;
    SEntitySoundRequest request;
    if (!LuaReadArgs(pState, "ssffff", &pszSound, &pszEntity, &request.fVolume, &request.fMinDistance,
                     &request.fMaxDistance, &request.fPitch))
        return 0;
    CEntity* pEntity = CGameManager::Get().FindEntity(ScriptText(pszEntity));
    if (pEntity == nullptr) return 0;  // a name of no entity: nothing
    sound::CSoundManager* pSounds = Sounds();
    if (pSounds == nullptr) return 0;  // no sound
    // The four numbers were read straight into the request above; the rest is filled in only after
    // the entity and the sound manager are known to exist.
    request.iCategory = kGameCategory;
    request.szName = pszSound;
    request.pEntity = pEntity;
    pSounds->PlayEntitySound(request);
    return 0;
}

// Makes a child entity that carries the sound and answers with the child's name. In both early
// exits nothing is pushed, so a script that assigns the result gets nil, not an empty text.
int GameCreateEntityPositionalSound(lua_State* pState) {
    const char* pszEntity = nullptr;
    float fVolume = 0.0f;
    float fPitch = 0.0f;
    float fMinDistance = 0.0f;
    float fMaxDistance = 0.0f;
    const char* pszSound = nullptr;
    const char* pszAttachment = nullptr;
    bool bFlag = false;
    float fFirst = 0.0f;
    float fSecond = 0.0f;
    if (!LuaReadArgs(pState, "sffffssbff", &pszEntity, &fVolume, &fPitch, &fMinDistance, &fMaxDistance, &pszSound,
                     &pszAttachment, &bFlag, &fFirst, &fSecond))
        return 0;
    CEntity* pEntity = CGameManager::Get().FindEntity(ScriptText(pszEntity));
    if (pEntity == nullptr) return 0;  // a name of no entity: no result
    // There is no test for a missing sound manager here, unlike in the calls above: the entity
    // does the work itself, and a null child is the only failure this function sees.
    CEntity* pChild = pEntity->CreatePositionalSound(ScriptText(pszSound), fVolume, fPitch, fMinDistance, fMaxDistance,
                                                     ScriptText(pszAttachment), bFlag, fFirst, fSecond);
    if (pChild == nullptr) return 0;  // it plays that sound already
    // The name is the script's only way to address the child. Stopping the sound does not need it,
    // since StopEntityPositionalSound takes an entity and the sound's name.
    return LuaPushResults(pState, "s", pChild->GetName().CStr());
}

int GameStopEntityPositionalSound(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszSound = nullptr;
    float fFade = 0.0f;
    if (!LuaReadArgs(pState, "ssf", &pszEntity, &pszSound, &fFade)) return 0;
    CEntity* pEntity = CGameManager::Get().FindEntity(ScriptText(pszEntity));
    if (pEntity == nullptr) return 0;  // a name of no entity: nothing
    // The sound is found by its name on that entity, so the script has to give the same entity and
    // sound names it started with. The fade goes on unchanged.
    pEntity->StopPositionalSoundByName(ScriptText(pszSound), fFade);
    return 0;
}

// --- Listener ---

CCameraComponent* Camera() {
    // The camera is looked up on each call and not kept, so a camera replaced in the meantime is
    // not reached through an old pointer. The answer can be null, which both callers test.
    CEntity* pCamera = CGameManager::Get().GetCamera();
    return CCameraComponent::Of(pCamera);
}

int GameOverrideSoundListener(lua_State* pState) {
    const char* pszMode = nullptr;
    if (!LuaReadArgs(pState, "s", &pszMode)) return 0;
    CCameraComponent* pCamera = Camera();
    if (pCamera == nullptr) return 0;  // no camera: no listener to move
    // The words are compared without regard to case. A word that matches none of the three changes
    // nothing; it does not fall back to "Default".
    if (strcasecmp(pszMode, "OnCamera") == 0) {
        pCamera->SetSoundListenerOverride(true, kListenerOnCamera);
    } else if (strcasecmp(pszMode, "OnTarget") == 0) {
        pCamera->SetSoundListenerOverride(true, kListenerOnTarget);
    } else if (strcasecmp(pszMode, "Default") == 0) {
        // Keeps the override switched on, with the default mode. Only ResetOverrideSoundListener
        // switches it off.
        pCamera->SetSoundListenerOverride(true, kListenerDefault);
    }
    return 0;
}

int GameResetOverrideSoundListener(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CCameraComponent* pCamera = Camera();
    if (pCamera == nullptr) return 0;  // no camera: nothing overridden
    pCamera->SetSoundListenerOverride(false, kListenerDefault);
    return 0;
}

// --- The script stream ---

// The stream before it fades out at once; the name plays with the loop flag at the volume.
void StartStream(const CRntString& sName, bool bLoop, float fVolume) {
    sound::ISoundSystem* pSystem = SoundSystem();
    if (pSystem == nullptr) return;  // no sound
    CRntString& sCurrent = ScriptStream();
    // Has to come before the name is replaced, because the old name is the only hold on the
    // running stream. A time of 0 with volume 0 silences it at once, also when the same stream is
    // being started again.
    if (!sCurrent.IsEmpty()) pSystem->FadeStream(sCurrent.CStr(), 0.0f, 0.0f);
    // Remembered before the stream is created, so the later fade and stop calls address the new
    // one.
    sCurrent = sName;
    pSystem->CreateStream(sName.CStr(), bLoop, false);
    // CreateStream is given no volume, so a fade that lasts 0 seconds sets it, and the stream has
    // to be created first. Starting "b" at 0.5 after "a" gives: fade "a" to 0, create "b", fade
    // "b" to 0.5.
    pSystem->FadeStream(sName.CStr(), 0.0f, fVolume);
}

int GamePlayStreamSound(lua_State* pState) {
    const char* pszStream = nullptr;
    bool bLoop = false;
    float fVolume = 0.0f;
    if (!LuaReadArgs(pState, "sbf", &pszStream, &bLoop, &fVolume)) return 0;
    const CRntString sStream = ScriptText(pszStream);
    // Without this test a nameless call would silence the running stream and replace its
    // remembered name.
    if (sStream.IsEmpty()) return 0;  // no name: nothing
    StartStream(sStream, bLoop, fVolume);
    return 0;
}

// Takes two names for one stream and plays when they agree or when only one is given. A refused
// call returns before StartStream, so the stream that was playing goes on.
int GamePlayStream(lua_State* pState) {
    const char* pszStream = nullptr;
    const char* pszExpected = nullptr;
    bool bLoop = false;
    float fVolume = 0.0f;
    if (!LuaReadArgs(pState, "ssbf", &pszStream, &pszExpected, &bLoop, &fVolume)) return 0;
    const CRntString sStream = ScriptText(pszStream);
    const CRntString sExpected = ScriptText(pszExpected);
    // Two names that disagree: the caller's stream is not the expected one.
    if (!sStream.IsEmpty() && !sExpected.IsEmpty() && strcasecmp(sStream.CStr(), sExpected.CStr()) != 0) return 0;
    // The first name wins whenever it is there. "Theme" with "theme" agree apart from case and
    // play as "Theme"; an empty first name with "theme" plays "theme"; "a" with "b" was turned
    // away above.
    const CRntString& sName = sStream.IsEmpty() ? sExpected : sStream;
    if (sName.IsEmpty()) return 0;  // no name at all: nothing to play
    StartStream(sName, bLoop, fVolume);
    return 0;
}

int GameFadeOutStream(lua_State* pState) {
    float fSeconds = 0.0f;
    if (!LuaReadArgs(pState, "f", &fSeconds)) return 0;
    sound::ISoundSystem* pSystem = SoundSystem();
    if (pSystem == nullptr) return 0;  // no sound
    // The name stays remembered after the fade. The next start therefore cuts this stream off at
    // once, even if its fade has not finished.
    pSystem->FadeStream(ScriptStream().CStr(), fSeconds, 0.0f);
    return 0;
}

int GameStopStream(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    sound::ISoundSystem* pSystem = SoundSystem();
    if (pSystem == nullptr) return 0;  // no sound
    // Ends the stream without a fade, where FadeOutStream lowers it over the given seconds. The
    // remembered name is kept here as well.
    pSystem->StopStream(ScriptStream().CStr());
    return 0;
}

// --- Captions ---

int GamePlayCaptionSound(lua_State* pState) {
    const char* pszCaption = nullptr;
    const char* pszVoice = nullptr;
    bool bInterrupt = false;
    bool bAsStream = false;
    float fVolume = 0.0f;
    if (!LuaReadArgs(pState, "ssbbf", &pszCaption, &pszVoice, &bInterrupt, &bAsStream, &fVolume))
        return LuaPushResults(pState, "b", 0);
    // Unlike the plain sounds, a caption reports whether it started, and arguments that do not
    // read count as not started. The script therefore gets a boolean on every path.
    const bool bStarted = CSubtitleManager::GetInstance()->PlayCaption(ScriptText(pszCaption), ScriptText(pszVoice),
                                                                       bInterrupt, bAsStream, fVolume, nullptr, true);
    return LuaPushResults(pState, "b", bStarted ? 1 : 0);
}

// Caption, voice, speaker's name, node, interrupt, volume, minimum and maximum distance.
int GamePlayCaptionSoundPositional(lua_State* pState) {
    // The texts arrive as caption, voice, speaker and node, but the subtitle manager wants the
    // node first. The call below therefore passes elements 3, 0 and 1, and element 2 serves only
    // to find the speaker.
    const char* apszText[4] = {};
    bool bInterrupt = false;
    float afValues[3] = {};
    if (!LuaReadArgs(pState, "ssssbfff", &apszText[0], &apszText[1], &apszText[2], &apszText[3], &bInterrupt,
                     &afValues[0], &afValues[1], &afValues[2]))
        return LuaPushResults(pState, "b", 0);
    CEntity* pSpeaker = CGameManager::Get().FindEntity(ScriptText(apszText[2]));
    // The speaker is tested first, so for an unknown name the subtitle manager is not called and
    // the answer is false.
    const bool bStarted =
        pSpeaker != nullptr && CSubtitleManager::GetInstance()->PlayCaptionPositional(
                                   ScriptText(apszText[3]), ScriptText(apszText[0]), ScriptText(apszText[1]), pSpeaker,
                                   bInterrupt, afValues[0], afValues[1], afValues[2], true);
    return LuaPushResults(pState, "b", bStarted ? 1 : 0);
}

// --- Music ---

int MusicList(lua_State* pState, void (CMusicManager::*pfnChange)(const char*)) {
    // Serves the music operations that take one name; the wrapper chooses the operation through a
    // member pointer. A new one fits here only if it takes a single text and returns nothing.
    const char* pszMusic = nullptr;
    if (!LuaReadArgs(pState, "s", &pszMusic)) return 0;
    CMusicManager* pMusic = Music();
    (pMusic->*pfnChange)(pszMusic);
    return 0;
}

int GameAddCombatMusic(lua_State* pState) { return MusicList(pState, &CMusicManager::AddCombatMusic); }
int GameAddRelaxMusic(lua_State* pState) { return MusicList(pState, &CMusicManager::AddRelaxMusic); }
int GameDelCombatMusic(lua_State* pState) { return MusicList(pState, &CMusicManager::DelCombatMusic); }
int GameDelRelaxMusic(lua_State* pState) { return MusicList(pState, &CMusicManager::DelRelaxMusic); }
// Starts playback instead of changing a list, but it takes one name like the others and so uses
// the same helper.
int GameStartSpecificCombatMusic(lua_State* pState) {
    return MusicList(pState, &CMusicManager::StartSpecificCombatMusic);
}

// A music operation without arguments.
int MusicCall(lua_State* pState, void (CMusicManager::*pfnCall)()) {
    // The counterpart of MusicList for operations that take nothing. Arguments that do not read
    // end the call before the music manager is asked for.
    if (!LuaReadArgs(pState, "")) return 0;
    CMusicManager* pMusic = Music();
    (pMusic->*pfnCall)();
    return 0;
}

int GameClearCombatMusics(lua_State* pState) { return MusicCall(pState, &CMusicManager::ClearCombatMusics); }
int GameClearRelaxMusics(lua_State* pState) { return MusicCall(pState, &CMusicManager::ClearRelaxMusics); }
int GameStartCombatMusic(lua_State* pState) { return MusicCall(pState, &CMusicManager::StartCombatMusic); }
int GameStartRelaxMusic(lua_State* pState) { return MusicCall(pState, &CMusicManager::StartRelaxMusic); }
// Reaches StopMusicNow, which takes no fade time. StopMusic and StopMusicWithFade both go through
// CMusicManager::StopMusic with a number instead.
int GameRawStopMusic(lua_State* pState) { return MusicCall(pState, &CMusicManager::StopMusicNow); }

int GameSetMusicVolume(lua_State* pState) {
    float fVolume = 0.0f;
    if (!LuaReadArgs(pState, "f", &fVolume)) return 0;
    // Fetched before the test for sound, so this call can create the music manager even in a game
    // without sound.
    CMusicManager* pMusic = Music();
    sound::ISoundSystem* pSystem = SoundSystem();
    if (pSystem == nullptr) return 0;  // no sound
    // The fade goes straight to the sound system under the current track's name. The music manager
    // is not told the new volume, and only that one stream is addressed, not a track that starts
    // later.
    pSystem->FadeStream(pMusic->GetCurrentTrack().CStr(), kMusicVolumeFade, fVolume);
    return 0;
}

// The script gives the name and the flag, the wrapper the fade-in: 5 seconds for PlayMusic, 0 for
// PlayMusicWithoutFadeIn. Both are otherwise the same call.
int PlayMusic(lua_State* pState, float fFadeIn) {
    const char* pszMusic = nullptr;
    bool bFlag = false;
    if (!LuaReadArgs(pState, "sb", &pszMusic, &bFlag)) return 0;
    CMusicManager* pMusic = Music();
    pMusic->PlayMusic(pszMusic, bFlag, fFadeIn);
    return 0;
}

int GamePlayMusic(lua_State* pState) { return PlayMusic(pState, kMusicFadeIn); }
int GamePlayMusicWithoutFadeIn(lua_State* pState) { return PlayMusic(pState, 0.0f); }

int GameStopMusicWithFade(lua_State* pState) {
    float fSeconds = 0.0f;
    if (!LuaReadArgs(pState, "f", &fSeconds)) return 0;
    CMusicManager* pMusic = Music();
    // The script's number is passed on without a check. The same method serves GameStopMusic, so a
    // script that gives -1 here gets exactly what StopMusic does.
    pMusic->StopMusic(fSeconds);
    return 0;
}

int GameStopMusic(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CMusicManager* pMusic = Music();
    // The script has no say in the fade; a fixed -1 takes the place of the seconds.
    pMusic->StopMusic(-1.0f);
    return 0;
}

int GameEnableMusic(lua_State* pState) {
    bool bEnabled = false;
    if (!LuaReadArgs(pState, "b", &bEnabled)) return 0;
    CMusicManager* pMusic = Music();
    // Only a change counts: a second switch-off stops nothing.
    if (bEnabled != pMusic->IsMusicEnabled()) pMusic->EnableMusic(bEnabled);
    return 0;
}

int GameIsMusicEnabled(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // Arguments that do not read give no result at all, not false as the captions do, so a script
    // then sees nil. In a condition the two act alike, but a comparison with false tells them
    // apart.
    return LuaPushResults(pState, "b", Music()->IsMusicEnabled() ? 1 : 0);
}

int GameGetTimeStamp(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // Read from the frame timer's game time, so scripts can subtract two results to learn how much
    // game time lies between them.
    return LuaPushResults(pState, "f", CFrameTimer::GetInstance()->GetGameTime());
}

// Fading and stopping the script stream are each listed under two names with the same handler.
// Since PlayStream and PlayStreamSound share one remembered stream, either name works on whichever
// was started last. The row of nulls ends the list and has to stay last.
constexpr luaL_Reg kRows[] = {{"PlaySound", GamePlaySound},
                              {"PlayGUISound", GamePlayGUISound},
                              {"PlayPosSound", GamePlayPosSound},
                              {"PlayEntitySound", GamePlayEntitySound},
                              {"CreateEntityPositionalSound", GameCreateEntityPositionalSound},
                              {"StopEntityPositionalSound", GameStopEntityPositionalSound},
                              {"OverrideSoundListener", GameOverrideSoundListener},
                              {"ResetOverrideSoundListener", GameResetOverrideSoundListener},
                              {"PlayStreamSound", GamePlayStreamSound},
                              {"PlayStream", GamePlayStream},
                              {"FadeOutStream", GameFadeOutStream},
                              {"FadeOutStreamSound", GameFadeOutStream},
                              {"StopStream", GameStopStream},
                              {"StopStreamSound", GameStopStream},
                              {"PlayCaptionSound", GamePlayCaptionSound},
                              {"PlayCaptionSoundPositional", GamePlayCaptionSoundPositional},
                              {"AddCombatMusic", GameAddCombatMusic},
                              {"AddRelaxMusic", GameAddRelaxMusic},
                              {"DelCombatMusic", GameDelCombatMusic},
                              {"DelRelaxMusic", GameDelRelaxMusic},
                              {"ClearCombatMusics", GameClearCombatMusics},
                              {"ClearRelaxMusics", GameClearRelaxMusics},
                              {"SetMusicVolume", GameSetMusicVolume},
                              {"PlayMusic", GamePlayMusic},
                              {"PlayMusicWithoutFadeIn", GamePlayMusicWithoutFadeIn},
                              {"StartCombatMusic", GameStartCombatMusic},
                              {"StartRelaxMusic", GameStartRelaxMusic},
                              {"StartSpecificCombatMusic", GameStartSpecificCombatMusic},
                              {"StopMusicWithFade", GameStopMusicWithFade},
                              {"StopMusic", GameStopMusic},
                              {"RawStopMusic", GameRawStopMusic},
                              {"EnableMusic", GameEnableMusic},
                              {"IsMusicEnabled", GameIsMusicEnabled},
                              {"GetTimeStamp", GameGetTimeStamp},
                              {nullptr, nullptr}};

}  // namespace

// Hands out the static table itself, so the pointer holds for the whole run and the caller must
// not free it.
const luaL_Reg* GetGameSoundMusicFunctions() { return kRows; }
