// The shared steps of the script bindings.
#include "script/ScriptBinding.h"

#include <strings.h>

#include "game/flow/GameManager.h"

using base::global::CRntString;

int ScriptNoOp(lua_State*) { return 0; }

CRntString ScriptText(const char* pszText) { return CRntString(pszText != nullptr ? pszText : ""); }

void RequestInGameFirst(CGameManager& manager) {
    const CGameModeBase* pMode = manager.GetCurrentGameMode();
    if (pMode != nullptr && strcasecmp(manager.GetCurrentGameModeName(), "INGAME") == 0) return;
    manager.RequestGameMode(CRntString("INGAME"));
}
