// The "Game" family of the play time, a few music and scenario settings, the
// secondary weapons' tuning values, the thrower trap's switch, the freeze
// clock's end, package mounting and the file cacher.
#include <lua.hpp>

#include "base/global/StrId.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "game/components/combat/WeaponTuning.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/flow/GameManager.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/world/scenario/Scenario.h"
#include "script/ScriptBinding.h"
#include "services/music/MusicManager.h"

using base::global::CRntString;
using base::packages::CPackLoader;
using base::packages::CPackManagerDevice;

namespace {

// The group of the cacher's group operations when their argument does not read.
constexpr int32_t kAllGroups = -1;

// --- Play time, music and scenario settings ---

int GameResetTotalPlayTime(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // The total is overwritten and not returned, so a script that still needs the old value has to
    // call GetTotalPlayTime first.
    CGameManager::Get().SetTotalPlayTime(0.0f);
    return 0;
}

int GameGetTotalPlayTime(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return LuaPushResults(pState, "f", CGameManager::Get().GetTotalPlayTime());
}

int GameSetRelaxMusicIdleTime(lua_State* pState) {
    float fSeconds = 0.0f;
    if (!LuaReadArgs(pState, "f", &fSeconds)) return 0;
    // Only a value that was read gets here. The 0.0 that fSeconds starts with is not passed on
    // after a failed read, so a bad call leaves the setting alone.
    CMusicManager::GetInstance()->SetRelaxMusicIdleTime(fSeconds);
    return 0;
}

// The count is read and kept nowhere, as the music manager keeps none.
int GameSetMaxRelaxMusicRepeats(lua_State* pState) {
    int32_t iCount = 0;
    if (!LuaReadArgs(pState, "i", &iCount)) return 0;
    CMusicManager::GetInstance()->SetMaxRelaxMusicRepeats(iCount);
    return 0;
}

int GameScenarioAllowsToStopMusicInPlayerDeath(lua_State* pState) {
    bool bAllowed = false;
    if (!LuaReadArgs(pState, "b", &bAllowed)) return 0;
    // The flag belongs to the scenario of the moment. A call made while there is none is dropped
    // and not remembered for the next one, so a script has to set it once its scenario exists.
    CScenario* pScenario = CGameManager::Get().GetScenario();
    if (pScenario == nullptr) return 0;  // between levels: nothing to set
    pScenario->SetMusicStopAllowed(bAllowed);
    return 0;
}

// Read their arguments and do nothing else.
int GameReadTwoTexts(lua_State* pState) {
    const char* pszFirst = nullptr;
    const char* pszSecond = nullptr;
    // The outcome of the read is ignored since both cases return no results. The row stays in the
    // table so that scripts calling OverrideResourceTextures find a function and not nil, which
    // would raise an error.
    LuaReadArgs(pState, "ss", &pszFirst, &pszSecond);
    return 0;
}

// Serves two rows, RestoreResourceTextures and PreloadSound. Giving one of them real work needs a
// function of its own, or the other would start doing the same.
int GameReadText(lua_State* pState) {
    const char* pszText = nullptr;
    LuaReadArgs(pState, "s", &pszText);
    return 0;
}

int GameActivateThrowerTrap(lua_State* pState) {
    const char* pszEntity = nullptr;
    // The flag after the bar in the format may be left out. It starts as true, so a call with the
    // entity name alone switches the trap on and only an explicit false switches it off.
    bool bActive = true;
    if (!LuaReadArgs(pState, "s|b", &pszEntity, &bActive)) return 0;
    CEntity* pEntity = CGameManager::Get().FindEntity(ScriptText(pszEntity));
    if (pEntity == nullptr) return 0;  // a name of no entity: nothing
    // The lookup goes by the key text while the type comes from the template argument, so the two
    // have to name the same component class.
    auto* pTrap = pEntity->GetComponent<CThrowerTrapComponent>(CRntString(CThrowerTrapComponent::kKey));
    if (pTrap == nullptr) return 0;  // an entity that is no thrower trap
    pTrap->SetActivated(bActive);
    return 0;
}

// --- Weapon tuning ---

template <float SWeaponTuning::*pValue>
int SetTuningFloat(lua_State* pState) {
    // The member to write is a template argument, so each row of kRows gets its own plain function
    // with the signature Lua expects. A new float setting needs only a row, no new code. A failed
    // read leaves the old value in place.
    float fValue = 0.0f;
    if (!LuaReadArgs(pState, "f", &fValue)) return 0;
    // There is one g_WeaponTuning for the whole game, so a value set by a script holds for every
    // later reader until it is written again. It is stored exactly as it was read.
    g_WeaponTuning.*pValue = fValue;
    return 0;
}

// The same scheme for whole numbers. The member's type picks the template: an int32_t member does
// not fit SetTuningFloat, so a wrong pairing in kRows fails to compile.
template <int32_t SWeaponTuning::*pValue>
int SetTuningInt(lua_State* pState) {
    int32_t iValue = 0;
    if (!LuaReadArgs(pState, "i", &iValue)) return 0;
    g_WeaponTuning.*pValue = iValue;
    return 0;
}

int GameEndFreezeClock(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // At normal speed (a world time scale of 1.0) the game manager does nothing.
    CGameManager::Get().EndFreezeClock(false);
    return 0;
}

// --- Packages ---

CPackManagerDevice* PackDevice(CPackLoader* pLoader) { return pLoader != nullptr ? pLoader->GetDevice() : nullptr; }

int GameLoadPackSync(lua_State* pState) {
    const char* pszPack = nullptr;
    // This function answers with a boolean on every path. False can therefore mean unread
    // arguments, no packs, a busy loader or a failed mount, and the script cannot tell which.
    if (!LuaReadArgs(pState, "s", &pszPack)) return LuaPushResults(pState, "b", 0);
    CPackLoader* pLoader = CPackLoader::GetInstancePtr();
    // A null loader comes back from PackDevice as a null device, so the test of pDevice below also
    // guards the call on pLoader that follows it. With the two conditions swapped, a game without
    // a loader would dereference null.
    CPackManagerDevice* pDevice = PackDevice(pLoader);
    // No loader or device: a game without packs mounts nothing.
    if (pDevice == nullptr || pLoader->IsBusy()) return LuaPushResults(pState, "b", 0);
    return LuaPushResults(pState, "b", pDevice->MountPack(base::global::CStrId(pszPack)) ? 1 : 0);
}

int GameUnloadPack(lua_State* pState) {
    const char* pszPack = nullptr;
    bool bNotify = false;
    // The pack name and the notify flag are read together. If they do not read, the device is not
    // touched and the script gets false, as it does when there is nothing to unmount.
    if (!LuaReadArgs(pState, "sb", &pszPack, &bNotify)) return LuaPushResults(pState, "b", 0);
    CPackManagerDevice* pDevice = PackDevice(CPackLoader::GetInstancePtr());
    if (pDevice == nullptr) return LuaPushResults(pState, "b", 0);  // no packs: nothing to unmount
    return LuaPushResults(pState, "b", pDevice->UnmountPack(base::global::CStrId(pszPack), bNotify) ? 1 : 0);
}

// --- File cacher (made on first use) ---

CFileCacher& Cacher() { return *CFileCacher::GetInstance(); }

// Keeps the file cacher's answers in one form. Its callers use it for failed reads too, so these
// scripts get false where other functions in the table return nothing.
int PushBool(lua_State* pState, bool bValue) { return LuaPushResults(pState, "b", bValue ? 1 : 0); }

int GameFileCacherRegisterId(lua_State* pState) {
    const char* pszId = nullptr;
    int32_t iGroup = 0;
    // Returning before Cacher() matters because the cacher is made on first use: a call with
    // unreadable arguments does not bring it into being.
    if (!LuaReadArgs(pState, "si", &pszId, &iGroup)) return PushBool(pState, false);
    return PushBool(pState, Cacher().RegisterId(ScriptText(pszId), iGroup));
}

// An operation on one id.
int IdCall(lua_State* pState, bool (CFileCacher::*pfnCall)(const CRntString&)) {
    // The operation comes in as a pointer to a member function, so the reading of the id and the
    // handling of a failed read are written once for unregister, prepare and discard.
    const char* pszId = nullptr;
    if (!LuaReadArgs(pState, "s", &pszId)) return PushBool(pState, false);
    // The parentheses around the object and the member pointer are required: a function call binds
    // tighter than the .* operator, and without them the line does not compile.
    return PushBool(pState, (Cacher().*pfnCall)(ScriptText(pszId)));
}

int GameFileCacherUnregisterId(lua_State* pState) { return IdCall(pState, &CFileCacher::UnregisterId); }
int GameFileCacherPrepare(lua_State* pState) { return IdCall(pState, &CFileCacher::Prepare); }
int GameFileCacherDiscard(lua_State* pState) { return IdCall(pState, &CFileCacher::Discard); }

// An operation on an id and a path.
int PathCall(lua_State* pState, bool (CFileCacher::*pfnCall)(const CRntString&, const CRntString&)) {
    // The id comes first and the path second, both in the script and in the member called. As the
    // two have the same type, swapping them would compile without a word.
    const char* pszId = nullptr;
    const char* pszPath = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszId, &pszPath)) return PushBool(pState, false);
    return PushBool(pState, (Cacher().*pfnCall)(ScriptText(pszId), ScriptText(pszPath)));
}

int GameFileCacherAddPack(lua_State* pState) { return PathCall(pState, &CFileCacher::AddPack); }
int GameFileCacherAddFile(lua_State* pState) { return PathCall(pState, &CFileCacher::AddFile); }

// A group operation; a group that does not read means every group.
int GroupCall(lua_State* pState, bool (CFileCacher::*pfnCall)(int32_t)) {
    int32_t iGroup = kAllGroups;
    // Set again so that the group does not depend on what a failed read left in it. A call with 2
    // works on group 2, while one whose argument does not read passes -1.
    if (!LuaReadArgs(pState, "i", &iGroup)) iGroup = kAllGroups;
    return PushBool(pState, (Cacher().*pfnCall)(iGroup));
}

int GameFileCacherUnregisterAll(lua_State* pState) { return GroupCall(pState, &CFileCacher::UnregisterAll); }
// Despite its script name, this row discards a single group when the script gives a number. Only
// an unreadable argument turns it into a discard of every group, so a mistyped argument reaches
// further than a correct one.
int GameFileCacherDiscardAll(lua_State* pState) { return GroupCall(pState, &CFileCacher::DiscardGroup); }

int GameFileCacherCommit(lua_State* pState) {
    bool bBlocking = false;
    // A failed read commits nothing and answers false. It does not fall back to the non-blocking
    // mode, although bBlocking starts as false.
    if (!LuaReadArgs(pState, "b", &bBlocking)) return PushBool(pState, false);
    // The script's flag picks between two commit modes of the cacher: true gives the blocking one,
    // false the other. The result of Commit itself goes back to the script in both cases.
    return PushBool(pState,
                    Cacher().Commit(bBlocking ? CFileCacher::E_COMMIT_LOADER_BLOCKING : CFileCacher::E_COMMIT_LOADER));
}

int GameFileCacherSetGroupIdEnabled(lua_State* pState) {
    int32_t iGroup = 0;
    bool bEnabled = false;
    // Both values are needed, and a failed read leaves the group's switch as it was. Unlike most
    // cacher functions here, this one pushes no result, so the script gets no sign of an ignored
    // group.
    if (!LuaReadArgs(pState, "ib", &iGroup, &bEnabled)) return 0;
    // The cacher ignores a group outside 0 to 7.
    Cacher().SetGroupEnabled(iGroup, bEnabled);
    return 0;
}

int GameFileCacherGetGroupIdEnabled(lua_State* pState) {
    int32_t iGroup = 0;
    // An argument that does not read answers false, the same as a disabled group, so a false alone
    // does not prove that the group was switched off.
    if (!LuaReadArgs(pState, "i", &iGroup)) return PushBool(pState, false);
    return PushBool(pState, Cacher().IsGroupEnabled(iGroup));
}

// The weapon rows bind each script name to one member of SWeaponTuning through the template
// argument, and this is the only place where the two are paired. Rows may stand in any order, but
// the null pair has to remain last.
constexpr luaL_Reg kRows[] = {{"ResetTotalPlayTime", GameResetTotalPlayTime},
                              {"GetTotalPlayTime", GameGetTotalPlayTime},
                              {"SetRelaxMusicIdleTime", GameSetRelaxMusicIdleTime},
                              {"SetMaxRelaxMusicRepeats", GameSetMaxRelaxMusicRepeats},
                              {"ScenarioAllowsToStopMusicInPlayerDeath", GameScenarioAllowsToStopMusicInPlayerDeath},
                              {"OverrideResourceTextures", GameReadTwoTexts},
                              {"RestoreResourceTextures", GameReadText},
                              {"PreloadSound", GameReadText},
                              {"ActivateThrowerTrap", GameActivateThrowerTrap},
                              {"SetVarenAxeSpeed", SetTuningFloat<&SWeaponTuning::m_fVarenAxeSpeed>},
                              {"SetMaxTimeWithoutDrop", SetTuningFloat<&SWeaponTuning::m_fMaxTimeWithoutDrop>},
                              {"SetChickenProbability", SetTuningFloat<&SWeaponTuning::m_fChickenProbability>},
                              {"SetAxeConsume", SetTuningInt<&SWeaponTuning::m_iAxeConsume>},
                              {"SetOilConsume", SetTuningInt<&SWeaponTuning::m_iOilConsume>},
                              {"SetGlaiveConsume", SetTuningInt<&SWeaponTuning::m_iGlaiveConsume>},
                              {"SetElectricBombConsume", SetTuningInt<&SWeaponTuning::m_iElectricBombConsume>},
                              {"SetBatsConsume", SetTuningInt<&SWeaponTuning::m_iBatsConsume>},
                              {"SetClockConsume", SetTuningInt<&SWeaponTuning::m_iClockConsume>},
                              {"EndFreezeClock", GameEndFreezeClock},
                              {"LoadPackSync", GameLoadPackSync},
                              {"UnloadPack", GameUnloadPack},
                              {"FileCacherRegisterId", GameFileCacherRegisterId},
                              {"FileCacherUnregisterId", GameFileCacherUnregisterId},
                              {"FileCacherUnregisterAll", GameFileCacherUnregisterAll},
                              {"FileCacherAddPack", GameFileCacherAddPack},
                              {"FileCacherAddFile", GameFileCacherAddFile},
                              {"FileCacherPrepare", GameFileCacherPrepare},
                              {"FileCacherCommit", GameFileCacherCommit},
                              {"FileCacherDiscard", GameFileCacherDiscard},
                              {"FileCacherDiscardAll", GameFileCacherDiscardAll},
                              {"FileCacherSetGroupIdEnabled", GameFileCacherSetGroupIdEnabled},
                              {"FileCacherGetGroupIdEnabled", GameFileCacherGetGroupIdEnabled},
                              {nullptr, nullptr}};

}  // namespace

// Hands out the constant table itself, not a copy, so the caller must neither change nor free it.
const luaL_Reg* GetGamePlayTimePackFunctions() { return kRows; }
