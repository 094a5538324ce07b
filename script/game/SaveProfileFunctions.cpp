// The "Game" family of the saved games, the profiles and the save-data
// device. The game manager does the work (and waits for the save thread
// before each request); the bindings choose the blackboard copies and pass
// the request codes on.
#include <cstring>

#include <lua.hpp>

#include "game/core/script/LuaArgs.h"
#include "game/core/script/blackboard/ProfileBlackboardLibrary.h"
#include "game/flow/GameManager.h"
#include "script/ScriptBinding.h"
#include "services/presence/RichPresenceManager.h"
#include "services/savedata/SaveDataManager.h"

using base::global::CRntString;

namespace {

// The answer of CreateProfile and LoadProfile when their arguments do not read.
constexpr int32_t kReadFailedCode = 5;
// The player whose chapter load of "current" sets the new-game presence.
constexpr const char* kNewGamePlayer = "aurec";

// A request the save-data manager took: done at once, or handed to its thread.
bool IsAccepted(int32_t iCode) {
    // A queued request counts as accepted, so a true answer means the load was taken on, not that
    // its data has arrived.
    return iCode == CSaveDataRequest::E_RESULT_DONE || iCode == CSaveDataRequest::E_RESULT_QUEUED;
}

// Shared by LoadChapter and SaveNewGame, so that both ways into a new game set the same presence
// state.
void SetNewGamePresence() {
    CRichPresenceManager::GetInstance()->SetOverrideState(CRichPresenceManager::NewGameOverrideState());
}

// LoadGame and LoadChapter: "INGAME" first, then the kind (exact); true when a load started.
bool LoadFromKind(const char* pszKind, const char* pszPlayer) {
    CGameManager& manager = CGameManager::Get();
    // This runs before the kind is checked, so an unknown kind still makes this request and then
    // answers false.
    RequestInGameFirst(manager);
    const bool bKnown = std::strcmp(pszKind, "current") == 0 || std::strcmp(pszKind, "checkpoint") == 0 ||
                        std::strcmp(pszKind, "savedata") == 0;
    // The comparison is case-sensitive: "Current" matches none of the three kinds and stops here,
    // before the manager is asked to load.
    if (!bKnown) return false;
    // The kind goes on as text and the manager picks the source from it. The result code is
    // reduced to accepted or not.
    return IsAccepted(manager.LoadGameFromSource(CRntString(pszKind), ScriptText(pszPlayer)));
}

// Answers false in three cases: the argument does not read, the kind is unknown, or the manager
// does not accept the request. The player is passed as an empty text, which is the only difference
// from the load that LoadChapter makes.
int GameLoadGame(lua_State* pState) {
    const char* pszKind = nullptr;
    if (!LuaReadArgs(pState, "s", &pszKind)) return LuaPushResults(pState, "b", 0);
    const bool bStarted = LoadFromKind(pszKind, "");
    return LuaPushResults(pState, "b", bStarted ? 1 : 0);
}

// Takes the kind and the player, both required. The load goes the same way as in LoadGame, but
// with the player's text passed on.
int GameLoadChapter(lua_State* pState) {
    const char* pszKind = nullptr;
    const char* pszPlayer = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszKind, &pszPlayer)) return LuaPushResults(pState, "b", 0);
    const bool bStarted = LoadFromKind(pszKind, pszPlayer);
    // The presence depends on the two texts alone and bStarted is not consulted. It is set after
    // the load request, and "checkpoint" or "savedata" leaves it as it was.
    if (std::strcmp(pszKind, "current") == 0 && std::strcmp(pszPlayer, kNewGamePlayer) == 0) SetNewGamePresence();
    return LuaPushResults(pState, "b", bStarted ? 1 : 0);
}

// The pushed value is false on both paths, so a script cannot learn from it whether the load was
// requested.
int GameLoadGameFromAssets(lua_State* pState) {
    const char* pszName = nullptr;
    if (LuaReadArgs(pState, "s", &pszName)) CGameManager::Get().LoadGameFromAssets(ScriptText(pszName), true);
    return LuaPushResults(pState, "b", 0);
}

// Makes the same manager call as LoadGameFromAssets with the last flag false, and also pushes
// false on both paths.
int GameLoadGameFromAssetsWithoutLoad(lua_State* pState) {
    const char* pszName = nullptr;
    if (LuaReadArgs(pState, "s", &pszName)) CGameManager::Get().LoadGameFromAssets(ScriptText(pszName), false);
    return LuaPushResults(pState, "b", 0);
}

// Only the exact text "current" passes true. Every other text passes false, so "checkpoint" and a
// misspelt kind have the same effect.
int GameLoadGameDataTo(lua_State* pState) {
    const char* pszKind = nullptr;
    if (!LuaReadArgs(pState, "s", &pszKind)) return 0;
    CGameManager::Get().LoadGameDataTo(std::strcmp(pszKind, "current") == 0);
    return 0;
}

// Stricter than IsAccepted: only the done code answers true, so a queued code would be reported as
// false. The name must still read as a string, or the manager is not called.
int GameLoadGameDataPackage(lua_State* pState) {
    const char* pszPackage = nullptr;
    if (!LuaReadArgs(pState, "s", &pszPackage)) return LuaPushResults(pState, "b", 0);
    // The saved game is read whole; the name only selects the call.
    const int32_t iCode = CGameManager::Get().LoadGameDataPackage();
    return LuaPushResults(pState, "b", iCode == CSaveDataRequest::E_RESULT_DONE ? 1 : 0);
}

// Takes kind, key, start point and force flag, and pushes nothing. "savedata" always goes to
// SaveGame, "checkpoint" goes to SaveGame or PrepareSaveData, and any other kind falls through
// both branches without effect.
int GameSaveGame(lua_State* pState) {
    const char* pszKind = nullptr;
    const char* pszKey = nullptr;
    const char* pszStartPoint = nullptr;
    bool bForce = false;
    if (!LuaReadArgs(pState, "sssb", &pszKind, &pszKey, &pszStartPoint, &bForce)) return 0;
    CGameManager& manager = CGameManager::Get();
    const CRntString sKey = ScriptText(pszKey);
    const CRntString sStartPoint = ScriptText(pszStartPoint);
    if (std::strcmp(pszKind, "savedata") == 0) {
        manager.SaveGame(sKey, sStartPoint, bForce);
    } else if (std::strcmp(pszKind, "checkpoint") == 0) {
        // The manager's setting decides whether a checkpoint is saved now or only prepared. Both
        // calls get the same three values, so the script does not need to know which one applies.
        if (manager.IsSaveAtCheckpoint()) {
            manager.SaveGame(sKey, sStartPoint, bForce);
        } else {
            manager.PrepareSaveData(sKey, sStartPoint, bForce);
        }
    }
    return 0;
}

// The order matters: wait for the thread, take up its result, empty both blackboards, then save.
// Emptying them after SaveNewGame would let the save start with the old game's values still in
// place.
int GameSaveNewGame(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager& manager = CGameManager::Get();
    // The save below waits for the thread first; nothing may be running while these empty.
    manager.WaitForSaveThread();
    // Taken up before the two Clear calls, so that the result of an earlier request is dealt with
    // while the old contents are still there and not after they were emptied.
    manager.ProcessSaveDataResult();
    manager.GetSaveDataBlackboard().Clear();
    manager.GetCheckpointBlackboard().Clear();
    manager.SaveNewGame();
    SetNewGamePresence();
    return 0;
}

// The flag becomes a request code for the manager: true gives 2, false gives 0. No result is
// pushed, so a script has to follow the save through IsSaveDataBusy.
int GameSaveProfile(lua_State* pState) {
    bool bWithGame = false;
    if (!LuaReadArgs(pState, "b", &bWithGame)) return 0;
    CGameManager::Get().SaveProfile(bWithGame ? 2 : 0);
    return 0;
}

int GameSaveDataToNewDevice(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager::Get().SaveDataToNewDevice();
    return 0;
}

// Pushes the manager's code unchanged. Arguments that do not read give 5 instead, so the script
// gets a number on either path.
int GameCreateProfile(lua_State* pState) {
    const char* pszSlot = nullptr;
    if (!LuaReadArgs(pState, "s", &pszSlot)) return LuaPushResults(pState, "i", kReadFailedCode);
    const int32_t iCode = CGameManager::Get().CreateProfile(ScriptText(pszSlot));
    return LuaPushResults(pState, "i", iCode);
}

// Needs the slot and the flag together; a missing flag gives code 5 without calling the manager.
// Otherwise the manager's own code is pushed, as in CreateProfile.
int GameLoadProfile(lua_State* pState) {
    const char* pszSlot = nullptr;
    bool bWithGame = false;
    if (!LuaReadArgs(pState, "sb", &pszSlot, &bWithGame)) return LuaPushResults(pState, "i", kReadFailedCode);
    const int32_t iCode = CGameManager::Get().LoadProfile(ScriptText(pszSlot), bWithGame);
    return LuaPushResults(pState, "i", iCode);
}

// Pushes nothing, so the script gets no code back, unlike with CreateProfile and LoadProfile.
int GameDeleteProfile(lua_State* pState) {
    const char* pszSlot = nullptr;
    if (!LuaReadArgs(pState, "s", &pszSlot)) return 0;
    CGameManager::Get().DeleteProfile(ScriptText(pszSlot));
    return 0;
}

int GameGetProfileName(lua_State* pState) {
    const char* pszSlot = nullptr;
    if (!LuaReadArgs(pState, "s", &pszSlot)) return 0;
    // The local string owns the text that CStr() points to, so it has to outlive the push below.
    const CRntString sName = CGameManager::GetProfileName(ScriptText(pszSlot));
    return LuaPushResults(pState, "s", sName.CStr());
}

// The description of the game now; the slot is read and not used.
int GameGetProfileDescription(lua_State* pState) {
    const char* pszSlot = nullptr;
    if (!LuaReadArgs(pState, "s", &pszSlot)) return 0;
    const CRntString sText = CGameManager::Get().GetProfileDescription();
    return LuaPushResults(pState, "s", sText.CStr());
}

int GameRetrieveSlotsInfo(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager::Get().RetrieveSlotsInfo();
    return 0;
}

// Settles the save thread and its last result first, in the same order as SaveNewGame, so that the
// start of the save data does not overlap a request still running.
int GameInitSaveData(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager& manager = CGameManager::Get();
    manager.WaitForSaveThread();
    manager.ProcessSaveDataResult();
    manager.InitSaveData();
    return 0;
}

// Arguments that do not read push nothing, while a missing device pushes 0. A script can therefore
// tell the two apart.
int GameGetRequiredDiskSpaceKB(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    ISaveDataRequestHandler* pDevice = CSaveDataManager::GetInstance()->GetHandler();
    // No device before the save data was started: no space is needed.
    return LuaPushResults(pState, "i", pDevice != nullptr ? pDevice->GetRequiredDiskSpaceKB() : 0);
}

int GameCommitSaveDataDeviceSelection(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // No device before the save data was started: nothing to commit.
    if (ISaveDataRequestHandler* pDevice = CSaveDataManager::GetInstance()->GetHandler())
        pDevice->CommitDeviceSelection();
    return 0;
}

int GameIsSaveDataInDummyMode(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    return LuaPushResults(pState, "b", CSaveDataManager::GetInstance()->IsSaveDataInDummyMode() ? 1 : 0);
}

// Waits for the save thread before switching, so that a running request does not have the mode
// changed under it.
int GameSetSaveDataDummyMode(lua_State* pState) {
    bool bDummy = false;
    if (!LuaReadArgs(pState, "b", &bDummy)) return 0;
    CGameManager::Get().WaitForSaveThread();
    CSaveDataManager::GetInstance()->SetSaveDataDummyMode(bDummy);
    return 0;
}

// Reports busy for longer than the save-data manager alone does: a finished request still counts
// until its result has been handled.
int GameIsSaveDataBusy(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    CSaveDataRecord& record = CGameManager::Get().GetSaveRecord();
    // Done and not yet handled. For example, with the manager idle, IsDone() true and IsHandled()
    // false, the script still reads busy; once the record is handled it reads false.
    const bool bHeld = record.IsDone() && !record.IsHandled();
    const bool bBusy = CSaveDataManager::GetInstance()->IsSaveDataBusy() || bHeld;
    return LuaPushResults(pState, "b", bBusy ? 1 : 0);
}

int GameApplySettingsFromProfileBlackboard(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager::Get().ApplySettingsFromProfile();
    return 0;
}

// Each row pairs the name scripts use with its binding. ResetProfileBlackboard is the one row
// whose function comes from the profile blackboard library. The null pair ends the table and must
// stay last, because readers of a luaL_Reg array stop there.
constexpr luaL_Reg kRows[] = {{"LoadGame", GameLoadGame},
                              {"LoadChapter", GameLoadChapter},
                              {"LoadGameFromAssets", GameLoadGameFromAssets},
                              {"LoadGameFromAssetsWithoutLoad", GameLoadGameFromAssetsWithoutLoad},
                              {"LoadGameDataTo", GameLoadGameDataTo},
                              {"LoadGameDataPackage", GameLoadGameDataPackage},
                              {"SaveGame", GameSaveGame},
                              {"SaveNewGame", GameSaveNewGame},
                              {"SaveProfile", GameSaveProfile},
                              {"SaveDataToNewDevice", GameSaveDataToNewDevice},
                              {"CreateProfile", GameCreateProfile},
                              {"LoadProfile", GameLoadProfile},
                              {"DeleteProfile", GameDeleteProfile},
                              {"GetProfileName", GameGetProfileName},
                              {"GetProfileDescription", GameGetProfileDescription},
                              {"RetrieveSlotsInfo", GameRetrieveSlotsInfo},
                              {"InitSaveData", GameInitSaveData},
                              {"GetRequiredDiskSpaceKB", GameGetRequiredDiskSpaceKB},
                              {"CommitSaveDataDeviceSelection", GameCommitSaveDataDeviceSelection},
                              {"IsSaveDataInDummyMode", GameIsSaveDataInDummyMode},
                              {"SetSaveDataDummyMode", GameSetSaveDataDummyMode},
                              {"IsSaveDataBusy", GameIsSaveDataBusy},
                              {"ResetProfileBlackboard", ProfileBlackboardReset},
                              {"ApplySettingsFromProfileBlackboard", GameApplySettingsFromProfileBlackboard},
                              {nullptr, nullptr}};

}  // namespace

// The table is constant and lives as long as the program, so the caller may keep the pointer and
// must not free it.
const luaL_Reg* GetGameSaveProfileFunctions() { return kRows; }
