// CGameManager: player creation and change.
#include "game/flow/GameManager.h"

using base::global::CRntString;

CEntity* CGameManager::CreatePlayer(const CRntString&, const CRntString&) { return GetPlayer(); }

void CGameManager::ChangePlayer(const CRntString&, const CRntString&, bool) {}

void CGameManager::MarkAsPlayer(CEntity*) {}

CRntString CGameManager::MakePlayerEntityName(const CRntString& sClassName) { return sClassName; }
