// CGameManager: the level load of a served scenario request.
#include "game/flow/GameManager.h"

using base::global::CRntString;

void CGameManager::LoadLevel() {}

void CGameManager::StoreLevelPosition(const CRntString&, const CRntString&, const CRntString&, const CRntString&) {}

CRntString CGameManager::GetPlayerSectionName(const CRntString& sName) { return sName; }

void CGameManager::UpdateMagneticRenderParam() {}

void CGameManager::PlaceAtStartPoint(CEntity*, CEntity*) {}

void CGameManager::PlaceAtTeleporter(CEntity*, CEntity*) {}
