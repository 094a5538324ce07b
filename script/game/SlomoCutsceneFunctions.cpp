// The "Game" family of slow motion and its end callback, the cutscene
// launches and the cutscene player, scheduled calls, the grab, and the
// scenario's collision ids and surface types.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "base/global/StringAllocCountPause.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/LuaScheduledCall.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/modes/CutsceneMode.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "script/ScriptBinding.h"
#include "script/types/EntityScriptType.h"

using base::global::CRntString;

namespace {

// Lua handlers that turn script calls into calls on the game manager, the cutscene player, the
// subtitles, the scheduler and single entity components, gathered in one name table that the
// getter at the end hands out. The usual handler reads its arguments by a format, stops without a
// result when they do not read, and forwards to one service. The slow-motion callback with values
// and the scheduled calls work on the raw Lua arguments instead. The four cutscene launches meet
// in one helper, which picks the player or the cutscene mode by the game mode that runs. The code
// keeps no state of its own, so what a call changes lives in the services it reaches.
constexpr const char* kInGameMode = "INGAME";
constexpr const char* kCutsceneMode = "CUTSCENE";
constexpr const char* kSkipMessageHide = "start_to_skip_message.Hide";
// The grab looks its components up by a key and a class name together, so each of these pairs has
// to stay matched; the scenario collision further down is found by its key alone.
constexpr const char* kGrabKey = "GRAB";
constexpr const char* kGrabClass = "CGrabComponent";
constexpr const char* kAttackKey = "ATTACK";
constexpr const char* kAttackClass = "CAttackComponent";
constexpr const char* kScenarioCollisionKey = "SCENARIOCOLLISION";
// The first value argument of CallbackOnEndSlomoWithParams.
constexpr int kFirstSlomoValueArg = 3;

// --- Slow motion ---

int GameSetSlomo(lua_State* pState) {
    float fScale = 0.0f;
    if (!LuaReadArgs(pState, "f", &fScale)) return 0;
    // The script chooses only the scale here, the second argument is fixed at 0. A slow motion
    // with a duration goes through GameSetSlomoFor.
    CGameManager::Get().SetSlomo(fScale, 0.0f);
    return 0;
}

// The scale comes first and the duration second. Both read as plain floats, so swapped arguments
// pass unnoticed.
int GameSetSlomoFor(lua_State* pState) {
    float fScale = 0.0f;
    float fDuration = 0.0f;
    if (!LuaReadArgs(pState, "ff", &fScale, &fDuration)) return 0;
    CGameManager::Get().SetSlomoFor(fScale, fDuration);
    return 0;
}

// Shares SetSlomoEndCallback with the variant that takes values, but hands over a null block, so
// no parameters travel with the function name.
int GameCallbackOnEndSlomo(lua_State* pState) {
    const char* pszFunction = nullptr;
    if (!LuaReadArgs(pState, "s", &pszFunction)) return 0;
    CGameManager::Get().SetSlomoEndCallback(pszFunction, "", nullptr);
    return 0;
}

// Checks the value of each known letter from argument 3 on (raising the argument errors).
void CheckSlomoValues(lua_State* pState, const char* pszLetters) {
    // Arguments 1 and 2 are the function name and the letters, so the values begin at 3.
    int iArg = kFirstSlomoValueArg;
    for (const char* p = pszLetters; *p != '\0'; ++p) {
        switch (*p) {
            case 'b': break;  // any value: its truth
            case 'f': luaL_checknumber(pState, iArg); break;
            case 'i': LuaCheckInteger(pState, iArg); break;
            case 's': luaL_checkstring(pState, iArg); break;
            default: continue;  // reads nothing
        }
        // Reached only for a known letter, because the default case goes straight on to the next
        // one. With the letters "fxi" the f checks argument 3, the x uses up nothing, and the i
        // checks argument 4.
        ++iArg;
    }
}

// Stores one value per known letter under "Param" + the letter's position.
void FillSlomoValues(lua_State* pState, const char* pszLetters, CProps& params) {
    // Walks the letters exactly as CheckSlomoValues does, so each value read here has passed the
    // same check before and cannot raise now. A letter added to one switch must be added to the
    // other with the same Lua check.
    int iArg = kFirstSlomoValueArg;
    int iPosition = 0;
    for (const char* p = pszLetters; *p != '\0'; ++p) {
        char szName[32];
        // The position counts every letter, also an unknown one, while iArg moves only for known
        // letters. "fxi" therefore stores argument 3 as "Param1" and argument 4 as "Param3", and
        // no "Param2" exists. The name takes at most 15 characters with a 32-bit int, well within
        // the buffer.
        std::snprintf(szName, sizeof(szName), "Param%d", ++iPosition);
        const CRntString sName(szName);
        switch (*p) {
            // Lua's own truth rule: nil, false and a missing argument store false, anything else
            // stores true, the number 0 included.
            case 'b': params.AddBool(sName, lua_toboolean(pState, iArg) != 0); break;
            // The number is narrowed to a float, so a large whole number can lose its last digits:
            // 16777217 is stored as 16777216. The letter i keeps such a value as an integer.
            case 'f': params.AddFloat(sName, static_cast<float>(luaL_checknumber(pState, iArg))); break;
            case 'i': params.AddInt(sName, LuaCheckInteger(pState, iArg)); break;
            case 's': params.AddString(sName, luaL_checkstring(pState, iArg)); break;
            default: continue;
        }
        ++iArg;
    }
}

// Raw arguments: the function name, the letters, one value per known letter.
int GameCallbackOnEndSlomoWithParams(lua_State* pState) {
    // Raises a Lua error when the argument is neither a string nor a number. At this point nothing
    // is allocated yet.
    const char* pszFunction = luaL_checkstring(pState, 1);
    const char* pszLetters = luaL_checkstring(pState, 2);
    // All checks that can raise come before the allocation. A Lua error leaves this function at
    // once, and a raw block made earlier would then have nobody to free it.
    CheckSlomoValues(pState, pszLetters);
    // Nothing below raises: the block cannot be left behind.
    CProps* pParams = base::mem::New<CProps>(base::mem::E_ALLOC_LUA, static_cast<uint32_t>(base::mem::E_ALLOC_RNTHASH),
                                             static_cast<uint32_t>(base::mem::E_ALLOC_APP));
    if (pParams == nullptr) return 0;  // no memory: the callback stays as it was
    {
        // The pause ends with this inner block, so it covers the parameter names and values but
        // not the registration that follows.
        base::global::CStringAllocCountPause pause;
        FillSlomoValues(pState, pszLetters, *pParams);
    }
    // The letters go along with the block because they describe the values in it. This function
    // does not delete the block after the call, so its release lies with the game manager.
    CGameManager::Get().SetSlomoEndCallback(pszFunction, pszLetters, pParams);
    return 0;
}

// --- Grab, collision ids, surface types, flags ---

int GameGrab(lua_State* pState) {
    // The order is the grabber, the grabbed entity, then the action. Every missing piece ends the
    // call without a result, so the script cannot tell a refused grab from one that began.
    const char* pszGrabber = nullptr;
    const char* pszGrabbed = nullptr;
    const char* pszAction = nullptr;
    if (!LuaReadArgs(pState, "sss", &pszGrabber, &pszGrabbed, &pszAction)) return 0;
    CGameManager& manager = CGameManager::Get();
    CEntity* pGrabber = manager.FindEntity(ScriptText(pszGrabber));
    CEntity* pGrabbed = manager.FindEntity(ScriptText(pszGrabbed));
    if (pGrabber == nullptr || pGrabbed == nullptr) return 0;  // a name of no entity: nothing
    CGrabComponent* pGrab = CGrabComponent::From(pGrabber->GetComponentOfClass(CRntString(kGrabKey), kGrabClass));
    if (pGrab == nullptr) return 0;  // a grabber that cannot grab
    // The attack component is optional: a grabber without one grabs all the same.
    CAttackComponent* pAttack =
        CAttackComponent::From(pGrabber->GetComponentOfClass(CRntString(kAttackKey), kAttackClass));
    // The flag is up only around the Grab call and is taken down whatever the grab did. A return
    // added between the two calls would leave it set on the attack component.
    if (pAttack != nullptr) pAttack->SetGrabStarting(true);
    pGrab->Grab(pGrabbed, ScriptText(pszAction));
    if (pAttack != nullptr) pAttack->SetGrabStarting(false);
    return 0;
}

// Both directions share this body; the wrappers below fix bEnabled and the script gives only the
// id.
int EnableCollisionID(lua_State* pState, bool bEnabled) {
    const char* pszID = nullptr;
    if (!LuaReadArgs(pState, "s", &pszID)) return 0;
    // The scenario is asked for on every call. A change requested while there is none is dropped
    // here, not kept for the next level.
    CScenario* pScenario = CGameManager::Get().GetScenario();
    if (pScenario == nullptr) return 0;  // between levels: no polygons
    pScenario->EnableCollisionID(ScriptText(pszID), bEnabled);
    return 0;
}

// A Lua C function receives nothing but the state, so each direction needs a wrapper of its own.
int GameEnableCollisionID(lua_State* pState) { return EnableCollisionID(pState, true); }
int GameDisableCollisionID(lua_State* pState) { return EnableCollisionID(pState, false); }

// The change needs readable arguments, an entity of that name and its scenario collision
// component. The script gets no result in any of these cases, so a miss looks the same as a
// success.
int GameSetSurfaceTypeID(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszType = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszType)) return 0;
    CEntity* pEntity = CGameManager::Get().FindEntity(ScriptText(pszEntity));
    if (pEntity == nullptr) return 0;  // a name of no entity: nothing
    auto* pCollision = CScenarioCollisionComponent::From(pEntity->GetComponentByName(kScenarioCollisionKey));
    if (pCollision == nullptr) return 0;  // an entity without scenario collision
    pCollision->SetSurfaceType(ScriptText(pszType));
    return 0;
}

int GameSetShowingRollingText(lua_State* pState) {
    bool bShowing = false;
    if (!LuaReadArgs(pState, "b", &bShowing)) return 0;
    CGameManager::Get().SetShowingRollingText(bShowing);
    return 0;
}

int GameSetShowingPresentationSlates(lua_State* pState) {
    bool bShowing = false;
    if (!LuaReadArgs(pState, "b", &bShowing)) return 0;
    CGameManager::Get().SetShowingPresentationSlates(bShowing);
    return 0;
}

// --- Cutscenes ---

bool IsModeCurrent(const CGameManager& manager, const char* pszMode) {
    // The mode pointer is tested first, so the name is only compared while a mode runs; without
    // one the answer is false for every name. Case does not matter: "InGame" matches "INGAME".
    return manager.GetCurrentGameMode() != nullptr && strcasecmp(manager.GetCurrentGameModeName(), pszMode) == 0;
}

// Finds the mode by its name, whether or not it is the current one. The answer is null both when
// no such mode exists and when the mode found is of another class, so callers test it before use.
CCutsceneMode* FindCutsceneMode(const CGameManager& manager) {
    return dynamic_cast<CCutsceneMode*>(manager.GetGameMode(CRntString(kCutsceneMode)));
}

// Counts only outside "INGAME". While that mode runs, Launch does not look at the kind, and a
// viewer launch plays just like a normal one.
enum class ELaunch { E_NORMAL, E_VIEWER, E_AT_FRAME };

// In "INGAME" the cutscene player plays it; elsewhere the cutscene mode takes it (or,
// at a frame, the player plays it all the same) and the mode is requested.
void Launch(const CRntString& sName, ELaunch eLaunch, int32_t iStartFrame, int32_t iLoadMode) {
    CGameManager& manager = CGameManager::Get();
    if (IsModeCurrent(manager, kInGameMode)) {
        // The one path for all launches during play, and the only one where the choice between
        // synchronous and asynchronous loading makes a difference. A normal launch arrives here
        // with start frame 0.
        CCutscenePlayer::GetInstance()->Play(sName, iStartFrame, false, iLoadMode);
    } else if (eLaunch == ELaunch::E_AT_FRAME) {
        // The mode is requested first and the player started directly after it. The cutscene mode
        // itself is not told the name, as RequestCutscene has no place for a start frame.
        manager.RequestGameMode(CRntString(kCutsceneMode));
        CCutscenePlayer::GetInstance()->Play(sName, iStartFrame, false, iLoadMode);
    } else {
        // The start frame and the load mode are not passed on along this path, so LaunchCutscene
        // and LaunchCutsceneSyncLoad do the same here.
        const bool bViewer = eLaunch == ELaunch::E_VIEWER;
        // The cutscene is handed over before the mode is requested, so the mode already has it
        // when the switch comes. A normal launch passes false for both flags, a viewer launch true
        // for both; the first of them is the one SetCutsceneMode calls the preparation flag. If
        // the mode is not found, it is still requested below.
        if (CCutsceneMode* pMode = FindCutsceneMode(manager)) pMode->RequestCutscene(sName, bViewer, bViewer);
        manager.RequestGameMode(CRntString(kCutsceneMode));
    }
    // A speech of the subtitles still streaming stops.
    if (CSubtitleManager* pSubtitles = CSubtitleManager::GetInstancePtr()) pSubtitles->StopStream();
}

int GameLaunchCutscene(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Launch(ScriptText(pszName), ELaunch::E_NORMAL, 0, CCutscenePlayer::kCacherAsync);
    return 0;
}

int GameLaunchCutsceneSyncLoad(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Launch(ScriptText(pszName), ELaunch::E_NORMAL, 0, CCutscenePlayer::kCacherSync);
    return 0;
}

int GameLaunchCutsceneInViewerMode(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Launch(ScriptText(pszName), ELaunch::E_VIEWER, 0, CCutscenePlayer::kCacherAsync);
    return 0;
}

int GameLaunchCutsceneAtFrame(lua_State* pState) {
    const char* pszName = nullptr;
    int32_t iFrame = 0;
    if (!LuaReadArgs(pState, "si", &pszName, &iFrame)) return 0;
    // The frame goes on as the script gave it, without clamping. A launch at frame 120 calls Play
    // with start frame 120 in every mode, and outside "INGAME" the cutscene mode is requested
    // before that.
    Launch(ScriptText(pszName), ELaunch::E_AT_FRAME, iFrame, CCutscenePlayer::kCacherAsync);
    return 0;
}

// "s" and an optional value: the preparation flag is true unless it is a boolean false.
int SetCutsceneMode(lua_State* pState, bool bForceUnloadPacks) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s|_", &pszName)) return 0;
    // Only a real boolean can turn preparation off. A missing argument, nil, 0 and the text
    // "false" are not booleans and all give true, which differs from Lua's usual truth rule for
    // nil.
    const bool bPrepare = lua_type(pState, 2) == LUA_TBOOLEAN ? lua_toboolean(pState, 2) != 0 : true;
    CGameManager& manager = CGameManager::Get();
    if (CCutsceneMode* pMode = FindCutsceneMode(manager)) pMode->RequestCutscene(ScriptText(pszName), bPrepare, false);
    // While "CUTSCENE" already runs, the plain variant only hands the mode its next cutscene and
    // requests no switch. The forced variant requests the mode in either case.
    if (bForceUnloadPacks || !IsModeCurrent(manager, kCutsceneMode)) manager.RequestGameMode(CRntString(kCutsceneMode));
    // Set for the forced variant only; the plain one leaves the release mode as it was.
    if (bForceUnloadPacks) manager.SetPackReleaseMode(1);
    return 0;
}

int GameSetCutsceneMode(lua_State* pState) { return SetCutsceneMode(pState, false); }
int GameSetCutsceneModeForceUnloadPacks(lua_State* pState) { return SetCutsceneMode(pState, true); }

int GameForceSkipCutscene(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CCutscenePlayer::GetInstance()->ForceSkip();
    // The script's own function takes the skip message away, with 0 as its argument. It is called
    // after each forced skip, without asking whether a cutscene was playing.
    CallLuaFunction(kSkipMessageHide, "f", 0.0f);
    return 0;
}

int GameDeleteUndesiredEntities(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CCutscenePlayer::DeleteUndesiredEntities();
    return 0;
}

// Adding and removing both go by the entity's name at the time of the call. Once no entity answers
// to that name, a script can no longer take it off the player's list through here.
int UpdateInCutscene(lua_State* pState, bool bAdd) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    CEntity* pEntity = CGameManager::Get().FindEntity(ScriptText(pszEntity));
    if (pEntity == nullptr) return 0;  // a name of no entity: nothing
    if (bAdd) {
        CCutscenePlayer::GetInstance()->AddEntityToUpdate(pEntity);
    } else {
        CCutscenePlayer::GetInstance()->RemoveEntity(pEntity);
    }
    return 0;
}

int GameAddEntityToUpdateInCutscene(lua_State* pState) { return UpdateInCutscene(pState, true); }
int GameRemoveEntityToUpdateInCutscene(lua_State* pState) { return UpdateInCutscene(pState, false); }

// The debug listings print nothing.
int GameDebugListing(lua_State* pState) {
    // The result of the read is ignored because both outcomes end the same way. Two rows of the
    // table use this handler.
    LuaReadArgs(pState, "");
    return 0;
}

// DeletePreloadedCutscenes is the counterpart and empties the whole list; no binding here drops a
// single preloaded cutscene.
int GamePreloadCutscene(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    CGameManager::Get().PreloadCutscene(ScriptText(pszName));
    return 0;
}

int GameDeletePreloadedCutscenes(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // A preloaded cutscene that plays stops first: its data goes with the list.
    CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstance();
    // The null test has to come first, since IsPreloaded is asked about the current cutscene. One
    // that plays without being preloaded is left running.
    if (pPlayer->GetCurrent() != nullptr && CCutscenePlayer::IsPreloaded(pPlayer->GetCurrent())) pPlayer->StopCurrent();
    CCharClassManager::GetInstance()->DeleteCutsceneList();
    return 0;
}

// The lookups raise for a missing entity; their frames own nothing.
int GameGetCutsceneEntity(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    // The plain text is passed on, not a CRntString made from it. A Lua error can leave this frame
    // without running destructors, and a string object living here would then not be released.
    return PushCutsceneEntityText(pszName, pState, false);
}

// Differs from GameGetCutsceneEntity only in the last flag. The text stays a plain pointer here
// too, for the same reason.
int GameGetCutsceneEntityLike(lua_State* pState) {
    const char* pszText = nullptr;
    if (!LuaReadArgs(pState, "s", &pszText)) return 0;
    return PushCutsceneEntityText(pszText, pState, true);
}

int GameGetLastCutsceneCameraPos(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // The vector is handed over by address, so the getter has to return a reference to one that
    // outlives this call; a getter that returns by value would leave nothing to point at.
    return LuaPushResults(pState, "v", &CCutscenePlayer::GetInstance()->GetLastCameraPosition());
}

int GameGetLastCutsceneCameraDir(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return LuaPushResults(pState, "v", &CCutscenePlayer::GetInstance()->GetLastCameraDirection());
}

int GameGetLastCutsceneCameraFOV(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return LuaPushResults(pState, "f", CCutscenePlayer::GetInstance()->GetLastCameraFov());
}

int GameSetCinematicMode(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    CEngine::GetInstance()->SetCinematicMode(bOn);
    return 0;
}

int GameHideSubtitles(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // The pointer may be null, and then there are no subtitles to hide. StopStream in Launch is
    // guarded in the same way.
    if (CSubtitleManager* pSubtitles = CSubtitleManager::GetInstancePtr()) pSubtitles->HideSubtitles();
    return 0;
}

// --- Scheduled calls (raw arguments: delay, function, letters, values) ---

int GameAddSF(lua_State* pState) { return LuaPushResults(pState, "i", LuaAddScheduledCall(pState, false, false)); }
// The three ways to add a call differ only in two flags: AddSF passes false and false, AddPSF true
// and false, AddGUISF true and true. Each gives the script the integer from LuaAddScheduledCall as
// its single result.
int GameAddPSF(lua_State* pState) { return LuaPushResults(pState, "i", LuaAddScheduledCall(pState, true, false)); }
int GameAddGUISF(lua_State* pState) { return LuaPushResults(pState, "i", LuaAddScheduledCall(pState, true, true)); }

// Removes by text, while DelSFByID removes by number. Neither tells the script whether anything
// was there to remove.
int GameDelSF(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    CScheduledFunctionManager::GetInstance()->DeleteByName(pszName);
    return 0;
}

int GameDelSFByID(lua_State* pState) {
    int32_t iId = 0;
    if (!LuaReadArgs(pState, "i", &iId)) return 0;
    CScheduledFunctionManager::GetInstance()->DeleteById(iId);
    return 0;
}

// The text of each row is the name scripts use, so renaming a C++ function is harmless but
// changing a text breaks the scripts that call it. The row of nulls marks the end for whoever
// walks the list and has to stay last.
constexpr luaL_Reg kRows[] = {{"SetSlomo", GameSetSlomo},
                              {"SetSlomoFor", GameSetSlomoFor},
                              {"CallbackOnEndSlomo", GameCallbackOnEndSlomo},
                              {"CallbackOnEndSlomoWithParams", GameCallbackOnEndSlomoWithParams},
                              {"Grab", GameGrab},
                              {"EnableCollisionID", GameEnableCollisionID},
                              {"DisableCollisionID", GameDisableCollisionID},
                              {"SetSurfaceTypeID", GameSetSurfaceTypeID},
                              {"SetShowingRollingText", GameSetShowingRollingText},
                              {"SetShowingPresentationSlates", GameSetShowingPresentationSlates},
                              {"ForceSkipCutscene", GameForceSkipCutscene},
                              {"LaunchCutscene", GameLaunchCutscene},
                              {"LaunchCutsceneSyncLoad", GameLaunchCutsceneSyncLoad},
                              {"LaunchCutsceneInViewerMode", GameLaunchCutsceneInViewerMode},
                              {"LaunchCutsceneAtFrame", GameLaunchCutsceneAtFrame},
                              {"SetCutsceneMode", GameSetCutsceneMode},
                              {"SetCutsceneModeForceUnloadPacks", GameSetCutsceneModeForceUnloadPacks},
                              {"DeleteUndesiredEntities", GameDeleteUndesiredEntities},
                              {"AddEntityToUpdateInCutscene", GameAddEntityToUpdateInCutscene},
                              {"RemoveEntityToUpdateInCutscene", GameRemoveEntityToUpdateInCutscene},
                              {"PrintEntitiesToUpdateInCutscene", GameDebugListing},
                              {"PreloadCutscene", GamePreloadCutscene},
                              {"DeletePreloadedCutscenes", GameDeletePreloadedCutscenes},
                              {"PrintPreloadedCutscenes", GameDebugListing},
                              {"GetCutsceneEntity", GameGetCutsceneEntity},
                              {"GetCutsceneEntityLike", GameGetCutsceneEntityLike},
                              {"GetLastCutsceneCameraPos", GameGetLastCutsceneCameraPos},
                              {"GetLastCutsceneCameraDir", GameGetLastCutsceneCameraDir},
                              {"GetLastCutsceneCameraFOV", GameGetLastCutsceneCameraFOV},
                              {"SetCinematicMode", GameSetCinematicMode},
                              {"HideSubtitles", GameHideSubtitles},
                              {"AddSF", GameAddSF},
                              {"AddPSF", GameAddPSF},
                              {"AddGUISF", GameAddGUISF},
                              {"DelSF", GameDelSF},
                              {"DelSFByID", GameDelSFByID},
                              {nullptr, nullptr}};

}  // namespace

// The one function here visible outside the unnamed namespace. The table is static, so the pointer
// stays valid for the whole run and must not be freed.
const luaL_Reg* GetGameSlomoCutsceneFunctions() { return kRows; }
