// CSignOutMode: hands over to the main menu.
#include "game/flow/modes/SignOutMode.h"

#include "game/flow/GameManager.h"

CSignOutMode::CSignOutMode() : CGameModeBase("SIGNOUT") {}

void CSignOutMode::Update(float /*fDt*/) { CGameManager::Get().RequestGameMode("MAINMENU"); }
