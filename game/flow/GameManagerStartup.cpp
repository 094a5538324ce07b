// CGameManager: the start-up steps of its own (the overlay callback, the system
// scripts, the pad observer) and the sound statistics.
#include "game/flow/GameManager.h"

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/stats/StatsRegistry.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptCompile.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/OverlayListener.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "services/steam/SteamManager.h"

using base::global::CRntString;

namespace {

// The system scripts, imported as libraries with their main, in this order.
struct SSystemScript {
    const char* szLibrary;
    const char* szPath;
};
constexpr SSystemScript kSystemScripts[] = {
    {"Init", "system/scripts/init.lua"},           {"Progression", "system/scripts/progression.lua"},
    {"Scenario", "system/scripts/scenario.lua"},   {"DamagePresets", "system/scripts/logicfxpresets.lua"},
    {"Cutscenes", "system/scripts/cutscenes.lua"}, {"Difficulty", "system/scripts/difficulty.lua"},
    {"Enemies", "system/scripts/enemies.lua"},     {"Sound", "system/scripts/sound.lua"},
};

// Seconds the statistics hook advances the sound system by.
constexpr float kStatsSoundStep = 0.1f;

// The sound system exists from the sound manager's Init to its Shutdown; the
// game manager also runs outside that time (tests, shut-down).
sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

}  // namespace

void CGameManager::InstallOverlayListener() {
    using base::sys::win::steamworks::CSteamManager;
    CSteamManager::GetInstance()->SetOverlayListener(base::mem::New<COverlayListener>(base::mem::E_ALLOC_LOGIC, this));
}

void CGameManager::OnOverlayActivated(bool bActive) {
    sound::ISoundSystem* pSound = SoundSystem();
    if (pSound == nullptr) return;  // no sound system outside its Init and Shutdown
    if (bActive) {
        pSound->PauseAllStreams();
    } else {
        pSound->ResumeAllStreams();
    }
}

void CGameManager::ImportSystemScripts() {
    // As with every script call, without a script state nothing runs.
    if (g_pScriptState == nullptr) return;
    CLuaLibraryManager* pLibraries = CLuaLibraryManager::GetInstance();
    // A script that is missing or fails is left out; the others still load.
    constexpr size_t kCount = sizeof(kSystemScripts) / sizeof(kSystemScripts[0]);
    bool abShipped[kCount] = {};
    bool bAnyShipped = false;
    for (size_t i = 0; i < kCount; ++i) {
        const SSystemScript& script = kSystemScripts[i];
        const int iResult =
            pLibraries->ImportLibraryWithName(CRntString(script.szLibrary), CRntString(script.szPath), true);
        LOG_INFO("script", "system script \"%s\" (%s): %s", script.szLibrary, script.szPath,
                 iResult == 0 ? "not run" : "run");
        abShipped[i] = iResult != 0 || IsScriptInData(CRntString(script.szPath));
        // The start-up script alone makes a lean data set (tests, tools); the others come as a set.
        if (i > 0 && abShipped[i]) bAnyShipped = true;
    }
    for (size_t i = 1; bAnyShipped && i < kCount; ++i) {
        if (!abShipped[i])
            LOG_ERROR("script", "the system script \"%s\" (%s) is missing from the data; the game runs without it",
                      kSystemScripts[i].szLibrary, kSystemScripts[i].szPath);
    }
    // The start-up script's main marks Init.bStarted.
    bool bStarted = false;
    bool bHasMain = false;
    lua_getglobal(g_pScriptState, "Init");
    if (lua_istable(g_pScriptState, -1)) {
        lua_getfield(g_pScriptState, -1, "bStarted");
        bStarted = lua_toboolean(g_pScriptState, -1) != 0;
        lua_pop(g_pScriptState, 1);
        lua_getfield(g_pScriptState, -1, "main");
        bHasMain = lua_isfunction(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
    }
    lua_pop(g_pScriptState, 1);
    if (bStarted) LOG_INFO("script", "start-up script main ran");
    // Missing, empty or failed: nothing of the game's own flow runs.
    if (!bHasMain)
        LOG_WARN("script",
                 "the start-up script \"%s\" has no main (missing, empty or failed); the game stays in the intro",
                 kSystemScripts[0].szPath);
}

void CGameManager::PublishSoundStats() {
    sound::ISoundSystem* pSound = SoundSystem();
    if (pSound == nullptr) return;  // no sound system outside its Init and Shutdown
    pSound->Update(kStatsSoundStep);
    base::stats::SetStat("NUM_SOUNDS", static_cast<float>(pSound->GetActiveActorCount()));
}
