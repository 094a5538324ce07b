// The "Game" family of the screen, graphics and keyboard settings: the held
// settings and their files are the shell's (services/settings), the display modes
// and scene slots the engine's, the brightness and the resolution change the
// game manager's.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include <lua.hpp>

#include "engine/facade/Engine.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "platform/profile/ProfileFile.h"
#include "platform/steam/SteamApi.h"
#include "script/ScriptBinding.h"
#include "services/settings/Settings.h"
#include "services/settings/SettingsPaths.h"

using base::global::CRntString;

namespace {

// Scene slots of the engine.
constexpr int32_t kSceneSlotCount = 8;
// Bytes of a "%dx%d" text and of a brightness value read from the file.
constexpr size_t kModeTextSize = 32;
constexpr uint32_t kBrightnessTextSize = 32;

// Accepts 0 to 7; -1 and 8 are refused. The bindings that take a slot call this before passing it
// on.
bool IsSceneSlot(int32_t iSlot) { return iSlot >= 0 && iSlot < kSceneSlotCount; }

// The script gives the flag first and the slot second, while the engine call takes them the other
// way round.
int GameEnableSceneDraw(lua_State* pState) {
    bool bEnable = false;
    int32_t iSlot = 0;
    if (!LuaReadArgs(pState, "bi", &bEnable, &iSlot)) return 0;
    // A slot a script gives outside the engine's eight does nothing.
    if (!IsSceneSlot(iSlot)) return 0;
    CEngine::GetInstance()->EnableSceneDraw(iSlot, bEnable);
    return 0;
}

int GameSetSceneBrightness(lua_State* pState) {
    int32_t iSlot = 0;
    int32_t iStep = 0;
    if (!LuaReadArgs(pState, "ii", &iSlot, &iStep)) return 0;
    // A negative step is dropped like a bad slot, without an error to the script. No upper limit
    // is checked here.
    if (!IsSceneSlot(iSlot) || iStep < 0) return 0;
    CGameManager::ApplySceneBrightness(iSlot, iStep);
    return 0;
}

// The engine's index is pushed as it is, without the one that GetVideoModes adds to its keys.
int GameGetDefaultVideoModeIdx(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return LuaPushResults(pState, "i", CEngine::GetInstance()->GetDefaultVideoModeIndex());
}

// Builds a table of texts such as "1280x720", keyed by the engine's index plus one in decimal
// text. SetAppScreenCfg hands its "videomode" to the engine without subtracting, so key "1" here
// belongs to videomode 0 there.
int GameGetVideoModes(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    const CEngine* pEngine = CEngine::GetInstance();
    CProps modes;
    const int iCount = pEngine->GetVideoModeCount();
    // Bounded by the engine's count and by kMaxVideoModes, whichever is lower.
    for (int i = 0; i < iCount && i < CEngine::kMaxVideoModes; ++i) {
        int iWidth = 0;
        int iHeight = 0;
        // A mode that cannot be read leaves a gap instead of moving the later ones: if index 1
        // fails, the keys run "1", "3".
        if (!pEngine->GetVideoMode(i, iWidth, iHeight)) continue;
        char szKey[16];
        // Two 32-bit numbers of up to 11 characters, the "x" and the end zero need 24 bytes, so 32
        // are enough.
        char szMode[kModeTextSize];
        std::snprintf(szKey, sizeof(szKey), "%d", i + 1);
        std::snprintf(szMode, sizeof(szMode), "%dx%d", iWidth, iHeight);
        modes.SetString(CRntString(szKey), szMode);
    }
    return LuaPushResults(pState, "t", &modes);
}

// The signed-in user's 64-bit id, unsigned, in decimal ("0" without a user).
int GameGetAppUserId(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    steam::ISteamUser* pUser = steam::SteamUser();
    const uint64_t uId = pUser != nullptr ? pUser->GetSteamID() : 0;
    // The largest 64-bit value has 20 digits, which fits with its end zero.
    char szId[32];
    std::snprintf(szId, sizeof(szId), "%" PRIu64, uId);
    return LuaPushResults(pState, "s", szId);
}

// Reports the held globals, which SetAppScreenCfg changes at once, so the values may be newer than
// those in the file.
int GameGetAppScreenCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CProps screen;
    screen.SetInt(CRntString("width"), g_iScreenWidth);
    screen.SetInt(CRntString("height"), g_iScreenHeight);
    screen.SetBool(CRntString("fullscreen"), g_bFullScreen);
    return LuaPushResults(pState, "t", &screen);
}

// Takes a table with a required integer "videomode" and an optional boolean "fullscreen". A bad
// mode or an unchanged result ends the call silently, before any global is touched.
int GameSetAppScreenCfg(lua_State* pState) {
    // Every error first: the property set below has a destructor.
    if (!LuaReadArgs(pState, "_")) return 0;
    // Runs while no CProps exists yet, because a Lua error raised by longjmp would leave the
    // function without running its destructor.
    ScriptCheckTableKeys(pState, 1);
    CProps screen;
    if (!LuaReadArgs(pState, "t", &screen)) return 0;
    const CRntString sMode("videomode");
    int32_t iMode = 0;
    // The type is tested first, so a missing key, a text or a float such as 2.0 held as a float
    // ends the call here.
    if (screen.GetType(sMode) != 'i' || !screen.GetInt(sMode, iMode, false)) return 0;
    const CEngine* pEngine = CEngine::GetInstance();
    int iWidth = 0;
    int iHeight = 0;
    if (iMode < 0 || !pEngine->GetVideoMode(iMode, iWidth, iHeight)) return 0;
    // Starts from the current state, so a table without a boolean "fullscreen" changes only the
    // resolution.
    bool bFullScreen = g_bFullScreen;
    const CRntString sFullScreen("fullscreen");
    if (screen.GetType(sFullScreen) == 'b') screen.GetBool(sFullScreen, bFullScreen, false);
    // Skips the resolution change when nothing differs. At 1280x720 in a window, choosing a mode
    // of that same size without "fullscreen" returns here.
    if (bFullScreen == g_bFullScreen && iWidth == g_iScreenWidth && iHeight == g_iScreenHeight) return 0;
    // Stored here; the file is written by SaveScreenCfg.
    g_iScreenWidth = iWidth;
    g_iScreenHeight = iHeight;
    g_bFullScreen = bFullScreen;
    // Called after the three globals are stored, so code that reads them during the change sees
    // the new values.
    CGameManager::ApplyScreenResolution(iMode, bFullScreen);
    return 0;
}

// Read from "l_config.ini" itself, not from the held settings.
int GameIsAppBrightnessInitialized(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    const char* szFile = GetScreenSettingsPath();
    // Preset to "-1" so that an empty path, which skips the read, ends as not initialized.
    char szValue[kBrightnessTextSize] = "-1";
    if (szFile[0] != '\0')
        win32::GetPrivateProfileStringA("GRAPHICS", "brightness", "-1", szValue, sizeof(szValue), szFile);
    // Zero counts as initialized and only a negative number does not: "0" and "70" give true, "-1"
    // gives false.
    return LuaPushResults(pState, "b", std::atoi(szValue) >= 0 ? 1 : 0);
}

int GameGetAppGraphicsCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CProps graphics;
    const int32_t iBrightness = g_GraphicsSettings.iBrightness;
    // A negative held value means no brightness was set, so the script gets the default instead.
    // The held value itself stays negative.
    graphics.SetInt(CRntString("brightness"), iBrightness >= 0 ? iBrightness : kDefaultBrightness);
    graphics.SetBool(CRntString("motionblur"), g_GraphicsSettings.bMotionBlur);
    graphics.SetBool(CRntString("morphologicalantialising"), g_GraphicsSettings.bAntialiasing);
    return LuaPushResults(pState, "t", &graphics);
}

int GameSetAppGraphicsCfg(lua_State* pState) {
    // Every error first: the property set below has a destructor.
    if (!LuaReadArgs(pState, "_")) return 0;
    ScriptCheckTableKeys(pState, 1);
    CProps graphics;
    if (!LuaReadArgs(pState, "t", &graphics)) return 0;
    // Works on a copy of the held settings, so keys the table lacks keep their values. A table
    // with only "motionblur" leaves brightness and antialiasing as they were, and all three are
    // applied together at the end.
    SGraphicsSettings settings = g_GraphicsSettings;
    // A key of another type (a brightness of 5.5 is a float) is ignored.
    const CRntString sBrightness("brightness");
    const CRntString sMotionBlur("motionblur");
    const CRntString sAntialiasing("morphologicalantialising");
    if (graphics.GetType(sBrightness) == 'i') graphics.GetInt(sBrightness, settings.iBrightness, false);
    if (graphics.GetType(sMotionBlur) == 'b') graphics.GetBool(sMotionBlur, settings.bMotionBlur, false);
    if (graphics.GetType(sAntialiasing) == 'b') graphics.GetBool(sAntialiasing, settings.bAntialiasing, false);
    ApplyGraphicsSettings(settings);
    return 0;
}

// Goes through the shell's held settings, so values set by SetAppScreenCfg but not yet saved may
// be replaced.
int GameLoadScreenCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    LoadScreenSettings();
    return 0;
}

int GameSaveScreenCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    SaveScreenSettings();
    return 0;
}

int GameLoadGraphicsCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    LoadGraphicsSettings();
    return 0;
}

// SetAppGraphicsCfg hands its values to the shell; a script calls this separately to request the
// write.
int GameSaveGraphicsCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    SaveGraphicsSettings();
    return 0;
}

int GameSaveKeyboardCfg(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    SaveKeyboardSettings();
    return 0;
}

// Maps script names to the bindings above. A new row goes before the null pair, which marks the
// end.
constexpr luaL_Reg kRows[] = {{"EnableSceneDraw", GameEnableSceneDraw},
                              {"SetSceneBrightness", GameSetSceneBrightness},
                              {"GetDefaultVideoModeIdx", GameGetDefaultVideoModeIdx},
                              {"GetVideoModes", GameGetVideoModes},
                              {"GetAppUserId", GameGetAppUserId},
                              {"GetAppScreenCfg", GameGetAppScreenCfg},
                              {"SetAppScreenCfg", GameSetAppScreenCfg},
                              {"IsAppBrightnessInitialized", GameIsAppBrightnessInitialized},
                              {"GetAppGraphicsCfg", GameGetAppGraphicsCfg},
                              {"SetAppGraphicsCfg", GameSetAppGraphicsCfg},
                              {"LoadScreenCfg", GameLoadScreenCfg},
                              {"SaveScreenCfg", GameSaveScreenCfg},
                              {"LoadGraphicsCfg", GameLoadGraphicsCfg},
                              {"SaveGraphicsCfg", GameSaveGraphicsCfg},
                              {"SaveKeyboardCfg", GameSaveKeyboardCfg},
                              {nullptr, nullptr}};

}  // namespace

// Hands out the constant table itself, not a copy, and it stays valid for the whole run.
const luaL_Reg* GetGameScreenSettingsFunctions() { return kRows; }
