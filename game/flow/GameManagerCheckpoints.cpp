// CGameManager: saved-game loading, checkpoints and reload.
#include "game/flow/GameManager.h"

using base::global::CRntString;

void CGameManager::RestartFromCheckpoint(const CRntString&) {}

int32_t CGameManager::LoadGame(const CRntString&) { return kNoSaveResult; }

void CGameManager::OnSaveGameRead(void*, void*, const CSaveDataRecord::SResult&) {}

void CGameManager::ReloadCurrentScenario() {}

bool CGameManager::LoadGameFromAssets(const CRntString&, bool) { return false; }

int32_t CGameManager::LoadGameFromSource(const CRntString&, const CRntString&) { return kNoSaveResult; }
