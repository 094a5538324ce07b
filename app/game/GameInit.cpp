// The start-up and shut-down orders of the game.
#include "app/game/GameInit.h"

#include <lua.hpp>

#include "app/game/FileDevices.h"
#include "app/settings/Settings.h"
#include "app/system/FrameLoop.h"
#include "app/system/FrameTimer.h"
#include "app/system/SSystemSeams.h"
#include "app/system/WindowLayer.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/global/StringAllocStats.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "game/core/script/ScriptState.h"

namespace {

constexpr const char* kTextureSearchFolder = "maps/textures/";

// One incremental step of the script collector.
void StepScriptCollector() {
    if (g_pScriptState != nullptr) lua_gc(g_pScriptState, LUA_GCSTEP, 0);
}

}  // namespace

void OpenMainWindowWithoutEngine() { CreateMainWindow(g_iScreenWidth, g_iScreenHeight, &RunFrame); }

void CloseMainWindowWithoutEngine() {
    DestroyMainWindow();
    WindowHooks.FrameHook = nullptr;
}

void InitGame() {
    base::mem::InstallGlobalAllocator();
    base::global::CGlobalRntStringsMng::GetInstance();

    // Packages, the pack loader, the table of contents and the pack sets join
    // the file step once the package device and the pack loader exist.
    InitFileDevices();

    // The file cacher, the save-data manager and its thread, and the sound and
    // music managers start here once they exist.

    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    if (pResources != nullptr) pResources->PushSearchPath(base::global::CStrId(kTextureSearchFolder));

    OpenMainWindowWithoutEngine();

    // The input manager with its keyboard pad, text entry and the pad
    // observers come here once they exist.

    CreateScriptState(false, base::global::CRntString(""));
    g_SystemSeams.StepScriptCollector = &StepScriptCollector;

    CFrameTimer::GetInstance()->InitTicks();

    // The cutscene director, the game manager (with the first mode,
    // "INTROLOGOS"), sign-in, rich presence and the scoreboards come here.

    base::math::SRand(0);

    // The GUI manager, subtitles, the boss-rush state and the version text come here.

    base::global::ResetStringAllocStats();
}

void ShutdownGame() {
    // The loading screen, the pack loader and save-data threads, input, the game
    // recorder, sign-in, rich presence, the GUI and save-data managers, the game
    // manager, the cutscene director, scoreboards, entity pools, character
    // classes, subtitles, the minimap registry, boss rush, pad observers, text
    // entry, input, music and sound stop here, in this order, once they exist.

    CloseMainWindowWithoutEngine();

    // The statistics registry is destroyed here once it exists.
    CFrameTimer::DestroyInstance();

    // The GUI manager and the type registry are destroyed here once they exist.

    g_SystemSeams.StepScriptCollector = nullptr;
    DestroyScriptState();

    base::res::CResManager::Shutdown();

    // The file cacher and the pack loader are deleted here once they exist.

    ShutdownFileDevices();
    base::global::CGlobalRntStringsMng::DestroyInstance();
}
