// CGameManager: the start-up steps of its own (the overlay callback, the system
// scripts, the pad observer) and the sound statistics.
#include "game/flow/GameManager.h"

#include "app/sound/ISoundSystem.h"
#include "app/sound/SoundManager.h"
#include "app/steam/SteamManager.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/stats/StatsRegistry.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/OverlayListener.h"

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

sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

}  // namespace

void CGameManager::InstallOverlayListener() {
    using base::sys::win::steamworks::CSteamManager;
    CSteamManager* pSteam = CSteamManager::GetInstance();
    if (pSteam == nullptr) return;
    pSteam->SetOverlayListener(base::mem::New<COverlayListener>(base::mem::E_ALLOC_LOGIC, this));
}

void CGameManager::OnOverlayActivated(bool bActive) {
    sound::ISoundSystem* pSound = SoundSystem();
    if (pSound == nullptr) return;
    if (bActive) {
        pSound->PauseAllStreams();
    } else {
        pSound->ResumeAllStreams();
    }
}

void CGameManager::ImportSystemScripts() {
    if (g_pScriptState == nullptr) return;
    CLuaLibraryManager* pLibraries = CLuaLibraryManager::GetInstance();
    if (pLibraries == nullptr) return;
    // A script that is missing or fails is left out; the others still load.
    for (const SSystemScript& script : kSystemScripts) {
        const int iResult =
            pLibraries->ImportLibraryWithName(CRntString(script.szLibrary), CRntString(script.szPath), true);
        LOG_INFO("script", "system script \"%s\" (%s): %s", script.szLibrary, script.szPath,
                 iResult == 0 ? "not run" : "run");
    }
    // The start-up script's main marks Init.bStarted.
    lua_getglobal(g_pScriptState, "Init");
    if (lua_istable(g_pScriptState, -1)) {
        lua_getfield(g_pScriptState, -1, "bStarted");
        if (lua_toboolean(g_pScriptState, -1)) LOG_INFO("script", "start-up script main ran");
        lua_pop(g_pScriptState, 1);
    }
    lua_pop(g_pScriptState, 1);
}

void CGameManager::PublishSoundStats() {
    sound::ISoundSystem* pSound = SoundSystem();
    if (pSound == nullptr) return;
    pSound->Update(kStatsSoundStep);
    base::stats::SetStat("NUM_SOUNDS", static_cast<float>(pSound->GetActiveActorCount()));
}
