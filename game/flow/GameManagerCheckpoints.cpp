// CGameManager: saved-game loading, checkpoints, the reload after a death and
// the games shipped with the data ("presaveddata/").
#include "game/flow/GameManager.h"

#include <algorithm>
#include <cstring>

#include <lua.hpp>

#include "base/file/FileManager.h"
#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/log/Log.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/blackboard/BlackboardPackage.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/modes/ModeDisplay.h"
#include "services/achievements/AchievementManager.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;

namespace {

// Moves saved state between blackboards and turns a checkpoint into a scenario request. Save data,
// read from the device or from presaved files, is copied to the checkpoint and from there to the
// game blackboard; the names for the request are then read from the checkpoint. Device reads end
// in static callbacks that get the manager back through the owner pointer. A restart first waits
// for the save thread and processes its result, and only then overwrites the game blackboard.
constexpr const char* kIngameMode = "INGAME";
constexpr const char* kGameSection = "GAME";
// Device error reported when the saved game could not be read.
constexpr int32_t kDeviceErrorCode = 4;
// The minimum life fraction of a reload when the difficulty sets none.
constexpr float kDefaultMinLifePct = 0.5f;

// The section of that name, or null (none is created).
CBlackboard::CSection* FindSection(CBlackboard& blackboard, const CRntString& sSection) {
    auto* pElement = blackboard.GetSections().Find(sSection);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

bool ReadText(CBlackboard& blackboard, const CRntString& sSection, const char* szName, CRntString& sOut) {
    CBlackboard::CSection* pSection = FindSection(blackboard, sSection);
    return pSection != nullptr && pSection->GetString(CRntString(szName), sOut);
}

// A missing section and a missing value both read as zero, so in ReloadCurrentScenario a missing
// maximum gives a minimum of zero and raises nothing.
float ReadFloatOrZero(CBlackboard::CSection* pSection, const char* szName) {
    float fValue = 0.0f;
    if (pSection == nullptr || !pSection->GetFloat(CRntString(szName), fValue)) return 0.0f;
    return fValue;
}

// The text result of a dotted function called without arguments ("" for any other).
CRntString CallForText(const char* szName) {
    // As with every script call, without a script state nothing runs.
    lua_State* pState = g_pScriptState;
    if (pState == nullptr) return CRntString("");  // see above
    const int iTop = lua_gettop(pState);
    CRntString sResult("");
    // The type is tested because lua_tostring would also turn a number into text; a function
    // returning 42 therefore gives "".
    if (LuaPushDottedFunction(pState, szName) && lua_pcall(pState, 0, 1, 0) == 0 && lua_type(pState, -1) == LUA_TSTRING)
        sResult = lua_tostring(pState, -1);
    // Drops whatever the attempt left, be it a result or an error message, so the caller finds its
    // stack at the old height.
    lua_settop(pState, iTop);
    return sResult;
}

// Reads the file whole into the blackboard; false when it does not open or is damaged.
bool LoadBlackboardFile(CBlackboard& blackboard, const CRntString& sPath) {
    base::file::CRntFile file;
    if (!file.Open(base::file::CPath(sPath), CRntString("rb"))) return false;
    return blackboard.Load(file);
}

}  // namespace

// The name comes from the argument, else the current player, else the script, and last from the
// checkpoint's own "Player" value. False means that no scenario was requested, although the play
// time has been restored by then and the player may have been refreshed.
bool CGameManager::RequestLoadFromCheckpoint(const CRntString& sPlayerName) {
    RestoreTotalPlayTime(E_BLACKBOARD_CHECKPOINT);
    CEntity* pPlayer = GetPlayer();
    CRntString sName = sPlayerName;
    if (sName.IsEmpty() && pPlayer != nullptr) sName = pPlayer->GetName();
    if (sName.IsEmpty()) sName = CallForText("Scenario.GetAdventureCurrentPlayer");
    if (pPlayer != nullptr && pPlayer->GetName() == sName) {
        pPlayer->RefreshInventoryAndComponents();
        CallLuaFunction("guicallbacks.OnPlayerReinit", "");
    }
    CBlackboard& checkpoint = GetCheckpointBlackboard();
    const CRntString sGame(kGameSection);
    if (FindSection(checkpoint, sGame) == nullptr) {
        LOG_DEBUG("game", "no checkpoint taken: nothing to restart from");
        return false;
    }

    CRntString sClass = CRntString::ToLower(sName.CStr());
    // The lowered name is empty only when the name is, and just then the checkpoint supplies the
    // class.
    if (sName.IsEmpty() && (!ReadText(checkpoint, sGame, "Player", sClass) || sClass.IsEmpty())) return false;
    const CRntString sSection = GetPlayerSectionName(sClass);
    CRntString sLevel("");
    CRntString sScenario("");
    CRntString sStartPoint("");
    // All three names are required, and the first one missing ends the attempt before anything is
    // requested.
    if (!ReadText(checkpoint, sSection, "LevelID", sLevel) ||
        !ReadText(checkpoint, sSection, "ScenarioID", sScenario) ||
        !ReadText(checkpoint, sSection, "StartPoint", sStartPoint))
        return false;
    // The saved names are checked by the request itself; a refused one requests nothing.
    if (!RequestScenarioLoad(sClass, sLevel, sScenario, sStartPoint, true, CRntString(""), CRntString("")))
        return false;
    CRntString sLogicCamera("");
    // Unlike the three names above, the camera is optional, so the result of the read is not
    // tested.
    ReadText(checkpoint, sSection, "LogicCamera", sLogicCamera);
    if (!IsSafeFlowName(sLogicCamera, false)) {
        LOG_DEBUG("game", "saved logic camera '%s' refused", sLogicCamera.CStr());
        sLogicCamera = "";
    }
    // Set only once the request is accepted; a refused camera name costs the camera, not the load.
    m_ScenarioRequest.sAfterLoad = sLogicCamera;
    modes::ReloadMinimapStates(checkpoint);
    return true;
}

void CGameManager::RestartFromCheckpoint(const CRntString& sName) {
    WaitForSaveThread();
    ProcessSaveDataResult();
    GetGameBlackboard().CopyFrom(&GetCheckpointBlackboard());
    // The result is dropped: even when nothing can be requested, the game blackboard already holds
    // the checkpoint's contents.
    RequestLoadFromCheckpoint(sName);
}

// The completion is registered before the branch because both the immediate and the postponed read
// end in it. A return of 0 can mean that the read is still to come, so success is known only in
// OnSaveGameRead.
int32_t CGameManager::LoadGame(const CRntString& sChapter) {
    CSaveDataRecord::SCompletion completion;
    completion.pfn = &CGameManager::OnSaveGameRead;
    completion.pOwner = this;
    SetSaveGameRead(completion, sChapter);
    if (CAchievementManager::GetInstance()->IsWriting()) {
        // The frame update reads once the achievements are written.
        m_bLoadRequested = true;
        return 0;
    }
    return ReadSaveGame();
}

void CGameManager::OnSaveGameRead(void* pOwner, void*, const CSaveDataRecord::SResult& result) {
    PROJECT_ASSERT(pOwner != nullptr);
    auto* pManager = static_cast<CGameManager*>(pOwner);
    if (result.iResult != 0) {
        if (base::file::CFileManager* pFiles = base::file::CFileManager::GetInstancePtr())
            pFiles->ReportError(kDeviceErrorCode, pFiles->GetDefaultWriteDevice());
        return;
    }
    CRntString sChapter("");
    {
        // The lock covers just the copy of the chapter name. It ends with the block, before the
        // script call and the restart, which waits for the save thread and could stall if that
        // thread needed the same lock.
        std::lock_guard<std::recursive_mutex> lock(pManager->m_SaveRequest.GetLock());
        const auto& chapters = pManager->m_SaveRequest.GetChapterNames();
        // Only the first chapter counts; with no chapters the name stays empty and
        // RequestLoadFromCheckpoint falls back to its other sources.
        if (!chapters.IsEmpty()) sChapter = chapters.GetHead()->m_value;
    }
    // Copied before the script runs, so a change the script makes to the save data does not reach
    // the checkpoint. OnGameDataRead uses the opposite order.
    pManager->GetCheckpointBlackboard().CopyFrom(&pManager->GetSaveDataBlackboard());
    CallLuaFunction("Scenario.OnLoadGameFromSaveData", "s", sChapter.CStr());
    pManager->RestartFromCheckpoint(sChapter);
}

// Raises life and magic in the checkpoint's stored inventory rather than on the player, since the
// restart copies the checkpoint into the game blackboard.
void CGameManager::ReloadCurrentScenario() {
    // Kept aside because the restart sets the play time back to the checkpoint's; restoring it
    // afterwards keeps the time played since then.
    const float fPlayTime = m_fTotalPlayTime;
    CEntity* pPlayer = GetPlayer();
    CBlackboard& checkpoint = GetCheckpointBlackboard();
    CBlackboard::CSection* pInventory = nullptr;
    CRntString sInventory("");
    const CInventoryComponent* pItems = CInventoryComponent::Of(pPlayer);
    if (pItems != nullptr && !pItems->GetSectionName().IsEmpty()) {
        sInventory = pItems->GetSectionName();
        pInventory = FindSection(checkpoint, sInventory);
    }
    // Without a stored inventory nothing is written back: a section made here would
    // give the restarted player no life at all.
    float fLife = ReadFloatOrZero(pInventory, "ITEM_CURRENT_LIFE");
    const float fMaxLife = ReadFloatOrZero(pInventory, "ITEM_MAX_LIFE");
    float fMagic = ReadFloatOrZero(pInventory, "ITEM_CURRENT_MAGIC");
    const float fMaxMagic = ReadFloatOrZero(pInventory, "ITEM_MAX_MAGIC");

    if (CLifeComponent::Of(pPlayer) != nullptr) {
        float fMinPct = 0.0f;
        // A negative fraction means that none is set, while zero is a valid setting. With 30 of
        // 200 life stored, the default 0.5 gives 100 and a setting of 0.1 leaves 30, as the larger
        // value wins. During a boss rush the stored life is not raised.
        if (!CBossRush::IsRunning()) fMinPct = m_fMinLifePct >= 0.0f ? m_fMinLifePct : kDefaultMinLifePct;
        fLife = std::max(fLife, fMinPct * fMaxLife);
    }
    // Works like the life minimum: 40 of 100 stored with a factor of 0.6 becomes 60, while 80
    // stays 80.
    if (const CMagicComponent* pMagic = CMagicComponent::Of(pPlayer))
        fMagic = std::max(fMagic, pMagic->GetDifficultyEnergyFactor() * fMaxMagic);
    if (CPlayerLifeComponent* pPlayerLife = CPlayerLifeComponent::Of(pPlayer)) pPlayerLife->StopDeathCountdown();
    // Must come before the restart, which copies these values on.
    if (pInventory != nullptr) {
        pInventory->SetFloat(CRntString("ITEM_CURRENT_LIFE"), fLife);
        pInventory->SetFloat(CRntString("ITEM_CURRENT_MAGIC"), fMagic);
    }
    RestartFromCheckpoint(pPlayer != nullptr ? pPlayer->GetName() : CRntString(""));
    m_fTotalPlayTime = fPlayTime;
    // Both flags are set after the restart because the restart fills in this same request.
    m_ScenarioRequest.bReload = true;
    m_ScenarioRequest.bClearVolatile = false;
}

// False is returned only for a refused name, which is checked before it enters a path and before
// any blackboard is cleared. Missing files and a failed restart still give true.
bool CGameManager::LoadGameFromAssets(const CRntString& sName, bool bStart) {
    if (sName.IsEmpty() || !IsSafeFlowName(sName, false)) {
        LOG_DEBUG("game", "presaved game '%s' refused", sName.CStr());
        return false;
    }
    WaitForSaveThread();
    ProcessSaveDataResult();
    CBlackboard& profile = GetProfileBlackboard();
    CBlackboard& saved = GetSaveDataBlackboard();
    profile.Clear();
    saved.Clear();
    // A missing file leaves its blackboard empty.
    for (CBlackboard* pBlackboard : {&profile, &saved})
        LoadBlackboardFile(*pBlackboard, CRntString("presaveddata/") + sName + "/" + pBlackboard->GetFileName());
    // Marked before the copies below, so the flag travels on to the checkpoint and the game
    // blackboard.
    if (!saved.m_bReadOnly) saved.SetBool(CRntString(kGameSection), CRntString("I_AM_A_CHEATER"), true);
    GetCheckpointBlackboard().CopyFrom(&saved);
    if (bStart) {
        // Having no current mode counts as being in another one; when the game is already in this
        // mode, it is not requested again.
        if (m_pCurrentMode == nullptr || std::strcmp(GetCurrentGameModeName(), kIngameMode) != 0)
            RequestGameMode(CRntString(kIngameMode));
        CallLuaFunction("Scenario.OnLoadGameFromSaveData", "s", "");
        // Waits a second time so that a save begun since the first wait, for instance by the
        // script, is finished before the game blackboard is overwritten.
        WaitForSaveThread();
        ProcessSaveDataResult();
        GetGameBlackboard().CopyFrom(&GetCheckpointBlackboard());
        RequestLoadFromCheckpoint(CRntString(""));
    } else {
        WaitForSaveThread();
        ProcessSaveDataResult();
        GetGameBlackboard().CopyFrom(&GetCheckpointBlackboard());
    }
    // Marks every section as modified, with its package if it has one, so the loaded contents
    // count as changed in full when the profile is saved.
    for (auto* pElement = GetGameBlackboard().GetSections().GetHead(); pElement != nullptr;
         pElement = pElement->GetNext()) {
        CBlackboard::CSection* pSection = pElement->GetValue();
        pSection->m_bModified = true;
        if (CBlackboard::CPackage* pPackage = pSection->GetPackage()) pPackage->m_bModified = true;
    }
    SaveProfile(2);
    return true;
}

// An unknown source changes nothing and gives kNoSaveResult. For the two restarts, 0 does not tell
// whether a scenario was requested.
int32_t CGameManager::LoadGameFromSource(const CRntString& sSource, const CRntString& sChapter) {
    // Sources are compared exactly: "Current" is none of them.
    if (std::strcmp(sSource.CStr(), "current") == 0) {
        // Replaces the previous checkpoint with the present game state, which the restart then
        // copies back.
        GetCheckpointBlackboard().CopyFrom(&GetGameBlackboard());
        RestartFromCheckpoint(sChapter);
        return 0;
    }
    if (std::strcmp(sSource.CStr(), "checkpoint") == 0) {
        RestartFromCheckpoint(sChapter);
        return 0;
    }
    if (std::strcmp(sSource.CStr(), "savedata") == 0) return LoadGame(sChapter);
    return kNoSaveResult;
}

// Brings the save data into the checkpoint, and on request into the game blackboard, without
// requesting a scenario as LoadGame does.
int32_t CGameManager::LoadGameDataTo(bool bIntoCurrent) {
    // Any non-null context marks the copy on into the game blackboard.
    static int s_iIntoCurrent = 0;
    CSaveDataRecord::SCompletion completion;
    completion.pfn = &CGameManager::OnGameDataRead;
    completion.pOwner = this;
    // The static's address stays valid however late the read completes; its value is never used.
    completion.pContext = bIntoCurrent ? &s_iIntoCurrent : nullptr;
    SetSaveGameRead(completion, CRntString(""));
    if (CAchievementManager::GetInstance()->IsWriting()) {
        m_bLoadRequested = true;
        return 0;
    }
    return ReadSaveGame();
}

void CGameManager::OnGameDataRead(void* pOwner, void* pContext, const CSaveDataRecord::SResult& result) {
    PROJECT_ASSERT(pOwner != nullptr);
    if (result.iResult != 0) return;  // nothing read: the blackboards stay as they are
    auto* pManager = static_cast<CGameManager*>(pOwner);
    CallLuaFunction("Scenario.OnLoadGameFromSaveData", "s", "");
    // Follows the script call, so changes the script makes to the save data are copied too.
    pManager->GetCheckpointBlackboard().CopyFrom(&pManager->GetSaveDataBlackboard());
    if (pContext != nullptr) pManager->GetGameBlackboard().CopyFrom(&pManager->GetCheckpointBlackboard());
}
