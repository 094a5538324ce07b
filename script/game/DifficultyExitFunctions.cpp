// The "Game" family of the difficulty, the exit, the master volume, the
// sign-in state, the presence override, the pack listing, the achievements
// and the keyboard presets (the named key configurations of the keyboard pad).
#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "base/global/StrId.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "script/ScriptBinding.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/presence/RichPresenceManager.h"
#include "services/settings/Settings.h"
#include "services/signin/SignInManager.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundSystemFMOD.h"
#include "services/steam/SteamFacade.h"
#include "window/WindowLayer.h"

using base::global::CRntString;
using base::global::CStrId;
using input::CInputManager;
using input::CKeyboardPadXInput;

namespace {

// Buttons of a key configuration.
constexpr int kKeyButtons = 27;
// Longest key name a table takes, its end included.
constexpr size_t kKeyNameSize = 256;
// Difficulties (as the game counts them, from 0) that use the boss checkpoints.
constexpr int32_t kFirstDifficultyWithoutBossCheckpoints = 2;

// Nothing of the program sets the attract mode.
int GameIsInAttractMode(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    return LuaPushResults(pState, "b", 0);
}

int GameLogLoadedPacks(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // The pack loader and its pack list exist only once the file devices started.
    base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr();
    if (base::packages::CPackManagerDevice* pPacks = pLoader != nullptr ? pLoader->GetDevice() : nullptr)
        pPacks->Dump();
    return 0;
}

// The presence follows the game state again: {0, 0, 0, 0, 0, -1, -1}.
int GameResetOverridePresenceInfo(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CRichPresenceManager::GetInstance()->SetOverrideState(CRichPresenceManager::ClearedOverrideState());
    return 0;
}

int GameGetDifficulty(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return LuaPushResults(pState, "i", CGameManager::Get().GetDifficulty() + 1);
}

int GameApplyDifficultySettings(lua_State* pState) {
    if (!LuaReadArgs(pState, "_")) return 0;
    ScriptCheckTableKeys(pState, 1);
    CProps settings;
    if (!LuaReadArgs(pState, "t", &settings)) return 0;
    CGameManager::Get().ApplyDifficultySettings(settings);
    return 0;
}

int GameUseBossCheckpoints(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    const bool bUse = CGameManager::Get().GetDifficulty() < kFirstDifficultyWithoutBossCheckpoints;
    return LuaPushResults(pState, "b", bUse ? 1 : 0);
}

// The message pump ends at its next turn and the program shuts down. Arguments are
// ignored: a message's "OnAccept" passes its display object and properties.
int GameRequestExit(lua_State* /*pState*/) {
    SetQuitRequested();
    return 0;
}

// Stored as it is (no clamp); the music takes it at once.
int GameSetMasterVolume(lua_State* pState) {
    float fVolume = 0.0f;
    if (!LuaReadArgs(pState, "f", &fVolume)) return 0;
    sound::CSoundManager::SetMasterVolume(fVolume);
    return 0;
}

// The options' volumes, in tenths, applied at once: the master volume and the
// music's share of every music stream.
void ApplySoundSettings() {
    sound::CSoundManager::SetMasterVolume(static_cast<float>(g_iMasterVolume) / kMaxVolumeStep);
    sound::CSoundSystemFMOD::SetUserMusicVolume(static_cast<float>(g_iMusicVolume) / kMaxVolumeStep);
}

int GameGetAppSoundCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CProps sound;
    sound.SetInt(CRntString("musicvolume"), g_iMusicVolume);
    sound.SetInt(CRntString("volume"), g_iMasterVolume);
    return LuaPushResults(pState, "t", &sound);
}

// Keys of another type, and values out of 0 to 10, are ignored.
int GameSetAppSoundCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "_")) return 0;
    CProps sound;
    if (!LuaReadArgs(pState, "t", &sound)) return 0;
    const auto take = [&sound](const char* szKey, int32_t& iVolume) {
        const CRntString sKey(szKey);
        int32_t iValue = 0;
        if (sound.GetType(sKey) == 'i' && sound.GetInt(sKey, iValue, false) && iValue >= 0 && iValue <= kMaxVolumeStep)
            iVolume = iValue;
    };
    take("musicvolume", g_iMusicVolume);
    take("volume", g_iMasterVolume);
    ApplySoundSettings();
    return 0;
}

int GameLoadSoundCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    LoadSoundSettings();
    ApplySoundSettings();
    return 0;
}

int GameSaveSoundCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    SaveSoundSettings();
    return 0;
}

// The sign-in state, read under the sign-in manager's lock: 1 signed in, 2 online.
int GameIsUserSignedIn(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    return LuaPushResults(pState, "b", CSignInManager::GetInstance()->IsUserSignedIn() ? 1 : 0);
}

int GameIsUserSignedInOnline(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    return LuaPushResults(pState, "b", CSignInManager::GetInstance()->IsUserSignedInOnline() ? 1 : 0);
}

// ---- Keyboard presets

// The keyboard pad's configuration of that name, or null (no keyboard pad, or no such name).
CKeyboardPadXInput::SKeysCfg* FindPreset(const CStrId& name) {
    CKeyboardPadXInput* pKeyboard = CInputManager::GetInstance()->GetKeyboardPad();
    return pKeyboard != nullptr ? pKeyboard->FindKeysCfgRecord(name) : nullptr;
}

// Every button of the button table with the name of its key; "empty" for code 0
// and for a configuration that does not exist.
int PushPreset(lua_State* pState, const CKeyboardPadXInput::SKeysCfg* pCfg) {
    const CInputManager* pInput = CInputManager::GetInstance();
    CProps table;
    for (int iEntry = 0; iEntry < pInput->GetButtonEntryCount(); ++iEntry) {
        const int iButton = pInput->GetButtonEntryIndex(iEntry);
        const int32_t iCode = pCfg != nullptr && iButton >= 0 && iButton < kKeyButtons ? pCfg->aKeys[iButton] : 0;
        char szKey[kKeyNameSize] = "";
        if (!pInput->FindKeyName(static_cast<uint32_t>(iCode), szKey, sizeof(szKey))) szKey[0] = '\0';
        table.SetString(CRntString(pInput->GetButtonEntryName(iEntry)), szKey);
    }
    return LuaPushResults(pState, "t", &table);
}

int GameSetKeyboardPreset(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    // Another pad than the keyboard has no configurations.
    if (CKeyboardPadXInput* pKeyboard = CInputManager::GetInstance()->GetKeyboardPad())
        pKeyboard->SelectKeysCfg(CStrId(ScriptText(pszName).CStr()));
    return 0;
}

int GameGetKeyboardCurrentCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return PushPreset(pState, FindPreset(CInputManager::GetInstance()->GetKeysCfgName()));
}

int GameGetKeyboardPresetCfg(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    return PushPreset(pState, FindPreset(CStrId(ScriptText(pszName).CStr())));
}

int GameSetKeyboardPresetCfg(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s_", &pszName)) return 0;
    ScriptCheckTableKeys(pState, 2);
    CProps keys;
    if (!LuaReadArgs(pState, "st", &pszName, &keys)) return 0;
    const CStrId name(ScriptText(pszName).CStr());
    CKeyboardPadXInput* pKeyboard = CInputManager::GetInstance()->GetKeyboardPad();
    if (pKeyboard == nullptr) return 0;  // another pad has no configurations
    const CInputManager* pInput = CInputManager::GetInstance();
    // In the button table's order: of two buttons naming one key, the later keeps it.
    for (int iEntry = 0; iEntry < pInput->GetButtonEntryCount(); ++iEntry) {
        const CRntString sButton(pInput->GetButtonEntryName(iEntry));
        char szKey[kKeyNameSize] = "";
        const int32_t iType = keys.GetType(sButton);
        if (iType == 's') {
            CRntString sKey;
            keys.GetString(sButton, sKey, false);
            std::snprintf(szKey, sizeof(szKey), "%s", sKey.CStr());
        } else if (iType == 'i') {
            int32_t iNumber = 0;
            keys.GetInt(sButton, iNumber, false);
            std::snprintf(szKey, sizeof(szKey), "%d", iNumber);
        } else {
            continue;
        }
        const CInputManager::SKey* pKey = pInput->FindKey(szKey);
        if (pKey == nullptr) continue;  // no key of that name
        pKeyboard->SetKey(name, pInput->GetButtonEntryIndex(iEntry), static_cast<int32_t>(pKey->uCode));
    }
    return 0;
}

int GameResetKeyboardPresetToDefault(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    CKeyboardPadXInput::SKeysCfg* pCfg = FindPreset(CStrId(ScriptText(pszName).CStr()));
    if (pCfg == nullptr) return 0;  // no such configuration
    std::memcpy(pCfg->aKeys, pCfg->aDefaultKeys, sizeof(pCfg->aKeys));
    return 0;
}

int GameGetVirtualKeysTable(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    const CInputManager* pInput = CInputManager::GetInstance();
    CProps table;
    for (int iEntry = 0; iEntry < pInput->GetKeyEntryCount(); ++iEntry) {
        table.SetInt(CRntString(pInput->GetKeyEntryName(iEntry)),
                     static_cast<int32_t>(pInput->GetKeyEntryCode(iEntry)));
    }
    return LuaPushResults(pState, "t", &table);
}

// Every unlocked achievement cleared; nothing is stored to the servers here.
int GameSteamClearAchievements(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    SteamClearAllAchievements();
    return 0;
}

constexpr luaL_Reg kRows[] = {{"IsInAttractMode", GameIsInAttractMode},
                              {"LogLoadedPacks", GameLogLoadedPacks},
                              {"ResetOverridePresenceInfo", GameResetOverridePresenceInfo},
                              {"GetDifficulty", GameGetDifficulty},
                              {"ApplyDifficultySettings", GameApplyDifficultySettings},
                              {"UseBossCheckpoints", GameUseBossCheckpoints},
                              {"RequestExit", GameRequestExit},
                              {"SetMasterVolume", GameSetMasterVolume},
                              {"GetAppSoundCfg", GameGetAppSoundCfg},
                              {"SetAppSoundCfg", GameSetAppSoundCfg},
                              {"LoadSoundCfg", GameLoadSoundCfg},
                              {"SaveSoundCfg", GameSaveSoundCfg},
                              {"IsUserSignedIn", GameIsUserSignedIn},
                              {"IsUserSignedInOnline", GameIsUserSignedInOnline},
                              {"SetKeyboardPreset", GameSetKeyboardPreset},
                              {"GetKeyboardCurrentCfg", GameGetKeyboardCurrentCfg},
                              {"GetKeyboardPresetCfg", GameGetKeyboardPresetCfg},
                              {"SetKeyboardPresetCfg", GameSetKeyboardPresetCfg},
                              {"ResetKeyboardPresetToDefault", GameResetKeyboardPresetToDefault},
                              {"GetVirtualKeysTable", GameGetVirtualKeysTable},
                              {"SteamClearAchievements", GameSteamClearAchievements},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameDifficultyExitFunctions() { return kRows; }
