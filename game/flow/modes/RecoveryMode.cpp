// CRecoveryMode: back to the last checkpoint, then the load again.
#include "game/flow/modes/RecoveryMode.h"

#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;

// Keeps the pending scenario request on entry, then in its update copies the checkpoint over the
// game blackboard and asks for INGAME with that same request. The player class is the one value
// carried across the copy by hand.
CRecoveryMode::CRecoveryMode() : CGameModeBase("RECOVERY") {}

void CRecoveryMode::Enter(const CRntString& /*sPrevious*/) { m_Request = CGameManager::Get().GetScenarioRequest(); }

void CRecoveryMode::Update(float /*fDt*/) {
    CGameManager* pManager = &CGameManager::Get();
    CRntString sPlayer("");
    // The player class is read before CopyFrom puts the checkpoint's contents in place, so the
    // request gets the class in use now; without a GAME section it stays empty.
    if (CBlackboard::CSection* pGame = pManager->GetGameBlackboard().GetSection(CRntString("GAME")))
        pGame->GetString(CRntString("Player"), sPlayer);
    pManager->GetGameBlackboard().CopyFrom(&pManager->GetCheckpointBlackboard());
    pManager->SaveCheckpoint(CRntString(""));

    m_Request.sPlayerClass = sPlayer;
    m_Request.bSkipRecovery = true;
    pManager->GetScenarioRequest() = m_Request;
    pManager->RequestGameMode(CRntString("INGAME"));
    CallLuaFunction("guicallbacks.OnLoadScenarioRequest", "sssb", m_Request.sLevel.CStr(), m_Request.sScenario.CStr(),
                    m_Request.sPlayerClass.CStr(), false);
}
