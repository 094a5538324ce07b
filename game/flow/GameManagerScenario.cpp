// CGameManager: scenario requests, the scenario change and unloading.
#include "game/flow/GameManager.h"

using base::global::CRntString;

bool CGameManager::RequestScenarioLoad(const CRntString&, const CRntString&, const CRntString&, const CRntString&,
                                       bool, const CRntString&, const CRntString&) {
    return false;
}

void CGameManager::LoadScenario(const SScenarioRequest&) {}

void CGameManager::UnloadForScenarioChange() {}

void CGameManager::DestroyScenario(int32_t) {}

CEntity* CGameManager::UnloadGame() { return GetPlayer(); }

CRntString CGameManager::CallLevelScriptFunction(const char*, const char*, ...) { return CRntString(""); }

bool CGameManager::RequestLoadFromCheckpoint(const CRntString&) { return false; }

bool CGameManager::ServeScenarioRequest() { return false; }

bool CGameManager::SetDefaultPath(const CRntString& sPath) {
    m_sDefaultPath = sPath;
    return true;
}

bool CGameManager::IsSafeFlowName(const CRntString&, bool) { return true; }

bool CGameManager::IsReservedLibraryName(const CRntString&) { return false; }

void CGameManager::FlushPackDevice() {}

void CGameManager::ReleasePacks(int32_t) {}

void CGameManager::WaitForMinimumLoadTime(float) {}
