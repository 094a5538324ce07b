// Program entry and the order of start-up and shut-down around the game.
#include "app/main/GameMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "app/replay/ReplaySession.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "platform/profile/DocumentsFolder.h"
#include "platform/profile/ProfileFile.h"
#include "platform/win32/HeadlessFrames.h"
#include "platform/win32/Window.h"
#include "services/settings/Settings.h"
#include "services/settings/SettingsPaths.h"
#include "services/steam/SteamFacade.h"
#include "services/steam/SteamManager.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::sys::win::steamworks::CSteamManager;

bool IsSafeModeCommandLine(int argc, char** argv) {
    return argc >= 2 && argv != nullptr && argv[1] != nullptr && std::strcmp(argv[1], kSafeModeOption) == 0;
}

bool InitSettingsPaths() {
    char szDocuments[win32::MAX_PATH];
    if (win32::SHGetFolderPathA(nullptr, win32::CSIDL_PERSONAL, nullptr, win32::SHGFP_TYPE_CURRENT, szDocuments) !=
        win32::S_OK) {
        // No folder to build on: the settings keep their defaults rather than land in the file system's root.
        ClearSettingsPaths();
        return false;
    }
    const CSteamManager* pSteam = CSteamManager::GetInstancePtr();
    return BuildSettingsPaths(szDocuments, pSteam != nullptr ? pSteam->GetUserId() : 0);
}

void CreateApplication() {
    ClearScreenSizes();
    InitGame();
}

void DestroyApplication() {
    WindowHooks.FocusLostHook = nullptr;
    WindowHooks.FocusGainedHook = nullptr;
    WindowHooks.RepaintHook = nullptr;
    WindowHooks.RepaintQueryHook = nullptr;
    ShutdownGame();
    SteamStop();
    WindowHooks.OverlayCallbacksHook = nullptr;
    WindowHooks.OverlayActiveHook = nullptr;
    // The character hook keeps its value.
    WindowHooks.FrameHook = nullptr;
    WindowHooks.MouseMoveHook = nullptr;
    WindowHooks.MouseDownHook = nullptr;
    WindowHooks.MouseUpHook = nullptr;
    WindowHooks.MouseWheelHook = nullptr;
    WindowHooks.ActivateHook = nullptr;
    WindowHooks.SetCursorHook = nullptr;
    base::mem::ShutdownGlobalAllocator();
}

bool CheckHeadlessFrames() {
    uint32_t uFrames = 0;
    if (win32::ReadHeadlessFrames(&uFrames) != win32::EHeadlessFrames::Invalid) return true;
    LOG_ERROR("main", "%s='%s' is no number of frames: give a whole number from 1 to 4294967295",
              win32::kHeadlessFramesVariable, std::getenv(win32::kHeadlessFramesVariable));
    return false;
}

// Scripts that ran out of their memory leave the game in no state to go on;
// the limit kept the engine's reserve, so the run still ends in order.
bool ScriptMemoryLeft() {
    if (!IsScriptMemoryExhausted()) return true;
    if (!IsQuitOnError()) {
        LOG_ERROR("script", "the scripts used up their %zu MiB of memory, the game ends",
                  kScriptMemoryLimitBytes >> 20);
        SetQuitOnError();
    }
    return false;
}

// A read error from any thread becomes its dialog on the main thread, before the frame.
// A replay gives the frame its input and checks its marks after it; its end ends the run.
int RunGameFrame() {
    DeliverFileDeviceError();
    // A read error that ends the game (no dialog to show) came in the frame before: no further frame.
    if (IsQuitRequested()) return 1;
    CReplaySession& replay = CReplaySession::Get();
    replay.BeforeFrame();
    const int iResult = RunFrame();
    ScriptMemoryLeft();
    if (!replay.AfterFrame()) return 0;
    return iResult;
}

bool CheckStartup() {
    bool bOk = ScriptMemoryLeft();
    bOk = CheckStartupData() && bOk;
    if (!IsStartupScriptLoaded()) {
        LOG_ERROR("main", "the start-up script \"system/scripts/init\" could not be run");
        bOk = false;
    }
    if (GetMainWindow() == nullptr) {
        LOG_ERROR("main", "the main window could not be created");
        bOk = false;
    }
    return bOk;
}

int GameMain(int argc, char** argv) {
    const bool bSafeMode = IsSafeModeCommandLine(argc, argv);
    if (!base::log::ReadLevelFromEnvironment())
        LOG_WARN("main", "DUSKMERE_LOG: unknown level, kept '%s'", base::log::LevelName(base::log::GetLevel()));
    LOG_INFO("main", "start-up%s", bSafeMode ? " in safe mode" : "");
    if (!CheckHeadlessFrames()) return kErrorExitCode;
    CReplaySession& replay = CReplaySession::Get();
    if (!replay.ReadEnvironment()) return kErrorExitCode;
    base::mem::InstallGlobalAllocator();

    if (!SteamStart()) {
        LOG_ERROR("main", "the Steam layer could not start");
        return STEAM_START_FAILED_EXIT_CODE;
    }
    LOG_INFO("main", "steam started");
    WindowHooks.OverlayCallbacksHook = &SteamRunCallbacks;
    WindowHooks.OverlayActiveHook = &SteamIsOverlayActive;
    SteamEnableCloud();
    SteamEnableAchievements();
    SteamEnableLeaderboards();

    if (!InitSettingsPaths()) LOG_WARN("main", "no settings folder: the settings keep their defaults");
    // Writes of a killed run leave their new text beside the file.
    win32::RemoveProfileLeftovers(GetScreenSettingsPath());
    win32::RemoveProfileLeftovers(GetKeyboardSettingsPath());
    LOG_INFO("main", "settings folder '%s'", GetSettingsFolder());
    // The save-data device's root lives in this frame for the whole run.
    char szSaveDataFolder[kSettingsPathSize];
    std::snprintf(szSaveDataFolder, sizeof(szSaveDataFolder), "%s", GetSettingsFolder());
    SetSaveDataFolder(szSaveDataFolder);

    // A replay plays the same whether its window has the focus or not.
    if (!replay.IsActive()) {
        WindowHooks.FocusLostHook = &OnFocusLost;
        WindowHooks.FocusGainedHook = &OnFocusGained;
    }
    WindowHooks.RepaintHook = &RepaintPaused;
    WindowHooks.RepaintQueryHook = &IsRepaintOnly;

    if (bSafeMode) {
        g_iScreenWidth = kSafeModeWidth;
        g_iScreenHeight = kSafeModeHeight;
        g_bFullScreen = false;
        SaveScreenSettings();
    } else {
        LoadScreenSettings();
    }
    replay.BeforeStartup();

    CreateApplication();
    LOG_INFO("main", "game initialised");
    replay.AfterStartup();
    // A close asked for during start-up (SIGINT, SIGTERM) is no failure: the pump ends at once.
    const bool bStarted = win32::WasCloseSignalled() || CheckStartup();

    // A replay's window size stays out of the user's settings.
    replay.SaveScreenSettingsOfUser();
    LoadKeyboardSettings();
    if (bSafeMode) {
        SGraphicsSettings settings;
        settings.iBrightness = kSafeModeBrightness;
        settings.bMotionBlur = false;
        settings.bAntialiasing = false;
        ApplyGraphicsSettings(settings);
        SaveGraphicsSettings();
    } else {
        LoadGraphicsSettings();
    }

    WindowHooks.FrameHook = &RunGameFrame;
    if (bStarted) {
        LOG_INFO("main", "frame loop running");
        PumpMessages();
    }
    const bool bFileError = HasQuitOnFileError();
    const bool bGameError = IsQuitOnError();
    const bool bReplayError = !replay.Finish();

    const CGameManager* pGame = CGameManager::GetInstancePtr();
    LOG_INFO("main", "%u frames run, %d game-manager updates; ending: %s", GetFramesRun(),
             pGame != nullptr ? pGame->GetUpdateCount() : 0,
             !bStarted      ? "failed start"
             : bFileError   ? "read error"
             : bGameError   ? "game error"
             : bReplayError ? "replay check failed"
                            : "window closed");
    LOG_INFO("main", "shutting down");
    DestroyApplication();
    SetSaveDataFolder(nullptr);
    if (!bStarted || bFileError || bGameError || bReplayError) {
        LOG_ERROR("main", "the game ended because of an error");
        return kErrorExitCode;
    }
    return 0;
}
