// CGameModeBase: the base behaviour of every mode.
#include "game/flow/GameModeBase.h"

#include "services/music/MusicManager.h"

// Gives a game mode neutral defaults: its handlers do nothing and it does not update while paused,
// except that Enter passes the mode's name to the music manager. A derived mode overrides what it
// needs and must supply IsPaused and TogglePause.
CGameModeBase::CGameModeBase(const char* szName) : m_sName(szName != nullptr ? szName : "") {}

CGameModeBase::~CGameModeBase() = default;

void CGameModeBase::Update(float /*fDt*/) {}
void CGameModeBase::Reserved2() {}

void CGameModeBase::Enter(const base::global::CRntString& /*sPrevious*/) {
    // An override of Enter that skips this base version leaves the music manager uninformed.
    if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) pMusic->OnGameModeChanged(m_sName.CStr());
}

void CGameModeBase::Exit(const base::global::CRntString& /*sNext*/) {}
void CGameModeBase::Init() {}
void CGameModeBase::Reserved6() {}
void CGameModeBase::Reserved7() {}
bool CGameModeBase::UpdatesWhilePaused() const { return false; }
void CGameModeBase::OnStartPressed() {}
void CGameModeBase::OnSelectPressed() {}
void CGameModeBase::OnAnalogInput(float /*fFirst*/, float /*fSecond*/) {}
void CGameModeBase::OnBackPressed() {}
void CGameModeBase::OnLuaLibrariesReloaded(int32_t /*iUnused*/) {}
