// CGameManager: the cutscene preloads and the cutscene player's stop at shut-down.
#include "game/flow/GameManager.h"

#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/charclass/CharClassManager.h"

using base::global::CRntString;

void CGameManager::PreloadCutscene(const CRntString& sName) { m_CutscenesToPreload.PushBack(sName); }

void CGameManager::PreloadCutscenes() {
    if (m_CutscenesToPreload.IsEmpty()) return;
    // One of a name is made once; the manager skips a listed name.
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    for (const CRntString& sName : m_CutscenesToPreload) pClasses->PreloadCutscene(sName);
    m_CutscenesToPreload.Clear();
}

void CGameManager::StopCutscenePlayer() {
    if (CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr()) pPlayer->StopCurrent();
}
