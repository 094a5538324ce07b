// The "Game" family of the loading screen, the screen fades, the transitions,
// the model shake and the current scenario's id. The fades are the game
// manager's (its screen fader, always fading from and to black).
#include <lua.hpp>

#include "engine/facade/Engine.h"
#include "engine/items/hud/ScreenFade.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/GUIManager.h"
#include "script/ScriptBinding.h"

using base::global::CRntString;

namespace {

// The model updater's animation event that starts its shake ("Time", "Shake").
constexpr int32_t kShakeEvent = 59;
constexpr const char* kModelUpdaterKey = "MODELUPDATER";

int GameGetScenarioID(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager* pManager = &CGameManager::Get();
    CScenario* pScenario = pManager->GetScenario();
    if (pScenario == nullptr) return 0;  // between levels: no result
    return LuaPushResults(pState, "s", pScenario->GetScenarioID().CStr());
}

int GameIsLoadingScreenActive(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return LuaPushResults(pState, "b", CEngine::GetInstance()->IsLoadingScreenActive() ? 1 : 0);
}

int GameSetLoadingScreen(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    CEngine::GetInstance()->SetLoadingScreen(bOn);
    // The GUI manager exists once the game's start-up made it.
    if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->RefreshRoot();
    return 0;
}

int GameFadeIn(lua_State* pState) {
    float fDuration = 0.0f;
    if (!LuaReadArgs(pState, "f", &fDuration)) return 0;
    CGameManager::Get().FadeInFromBlack(fDuration);
    return 0;
}

int GameFadeOut(lua_State* pState) {
    float fDuration = 0.0f;
    if (!LuaReadArgs(pState, "f", &fDuration)) return 0;
    CGameManager::Get().FadeOutToBlack(fDuration);
    return 0;
}

int GameOneStepFaderUpdate(lua_State* pState) {
    float fSeconds = 0.0f;
    if (!LuaReadArgs(pState, "f", &fSeconds)) return 0;
    CGameManager::Get().OneStepFaderUpdate(fSeconds);
    return 0;
}

// A fade-in waiting for its delay, or a fade item still running its fade.
bool IsFadingPending() {
    CGameManager* pManager = &CGameManager::Get();
    CScreenFader* pFader = pManager->GetScreenFader();
    if (pFader == nullptr) return false;  // no fader made yet
    if (pFader->GetPendingFadeIn() != nullptr) return true;
    engine::items::hud::CScreenFade* pFade = pFader->GetFadeItem();
    return pFade != nullptr && !pFade->IsFinished();
}

int GameIsFadingPending(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return LuaPushResults(pState, "b", IsFadingPending() ? 1 : 0);
}

// The next scenario load's one-shot value; 0 or below leaves the default in use.
int GameOverrideScenarioRequestPostponeFadeInTime(lua_State* pState) {
    float fSeconds = 0.0f;
    if (!LuaReadArgs(pState, "f", &fSeconds)) return 0;
    CGameManager::Get().SetFadeInTimeOnce(fSeconds);
    return 0;
}

int GameOverrideScenarioRequestUseTransitioner(lua_State* pState) {
    bool bUse = false;
    if (!LuaReadArgs(pState, "b", &bUse)) return 0;
    CGameManager::Get().SetUseTransitioner(bUse);
    return 0;
}

int GameTransitionFadeIn(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager::Get().TransitionFadeIn();
    return 0;
}

int GameTransitionFadeOut(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager::Get().TransitionFadeOut();
    return 0;
}

int GameModelShake(lua_State* pState) {
    const char* pszEntity = nullptr;
    float fDuration = 0.0f;
    float fAmplitude = 0.0f;
    if (!LuaReadArgs(pState, "sff", &pszEntity, &fDuration, &fAmplitude)) return 0;
    CGameManager* pManager = &CGameManager::Get();
    CEntity* pEntity = pManager->FindEntity(ScriptText(pszEntity));
    if (pEntity == nullptr) return 0;  // no entity of that name: no result
    auto* pUpdater = pEntity->GetComponent<CModelUpdaterComponent>(CRntString(kModelUpdaterKey));
    if (pUpdater == nullptr) return 0;  // an entity without a model updater
    CProps params;
    params.SetFloat(CRntString("Time"), fDuration);
    params.SetFloat(CRntString("Shake"), fAmplitude);
    pUpdater->OnCallback(kShakeEvent, params);
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"GetScenarioID", GameGetScenarioID},
    {"IsLoadingScreenActive", GameIsLoadingScreenActive},
    {"SetLoadingScreen", GameSetLoadingScreen},
    {"FadeIn", GameFadeIn},
    {"FadeOut", GameFadeOut},
    {"OneStepFaderUpdate", GameOneStepFaderUpdate},
    {"IsFadingPending", GameIsFadingPending},
    {"OverrideScenarioRequestPostponeFadeInTime", GameOverrideScenarioRequestPostponeFadeInTime},
    {"OverrideScenarioRequestUseTransitioner", GameOverrideScenarioRequestUseTransitioner},
    {"TransitionFadeIn", GameTransitionFadeIn},
    {"TransitionFadeOut", GameTransitionFadeOut},
    {"ModelShake", GameModelShake},
    {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameLoadingFadeFunctions() { return kRows; }
