// The "Game" family of the camera: the camera component's and its
// controllers' values, the rail camera, camera animations, the safe zone,
// the combat camera's forced entities and the team manager's combat distance
// and attack lock. The camera is the "CAMERA" component of the game
// manager's camera entity; without it a binding does nothing.
#include <lua.hpp>

#include <cstring>

#include "base/global/RntList.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/camera/controllers/RailCameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/core/types/SVariable.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "script/SRailCameraSetup.h"
#include "script/ScriptBinding.h"
#include "services/scoreboards/BossRush.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntList;
using base::global::CRntString;

namespace {

// The scenario in which the by-axis animation is never played during boss rush.
constexpr const char* kBossRushThroneRoom = "s920_harem_throne_room";
// The one target name that SetRailCamera does not look up as an entity: it takes the manager's
// current player instead.
constexpr const char* kPlayerTarget = "[PLAYER]";

const CGlobalRntStringsMng& Keys() { return *CGlobalRntStringsMng::GetInstance(); }

// Looked up afresh on each call, so no binding keeps a camera across calls. Null when there is no
// camera entity or it lacks the component, which each caller has to test.
CCameraComponent* Camera() {
    CEntity* pCamera = CGameManager::Get().GetCamera();
    return pCamera != nullptr ? pCamera->GetComponent<CCameraComponent>(Keys().m_sCAMERA) : nullptr;
}

// ScriptText makes a null name the empty text before the lookup.
CEntity* FindEntity(const char* pszName) { return CGameManager::Get().FindEntity(ScriptText(pszName)); }

int PushTable(lua_State* pState, CProps& props) { return LuaPushResults(pState, "t", &props); }

// ---- Values of the camera and its controllers

int GameGetCameraValues(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CProps values;
    // Without a camera the script still gets a table, only an empty one.
    if (CCameraComponent* pCamera = Camera()) pCamera->DumpVariables(values);
    return PushTable(pState, values);
}

int GameSetCameraValues(lua_State* pState) {
    CProps values;
    CCameraComponent* pCamera = Camera();
    // The arguments are read even when there is no camera, so bad ones are treated the same either
    // way.
    if (!LuaReadArgs(pState, "t", &values) || pCamera == nullptr) {
        // When only the camera is missing, values already holds the script's entries, so a fresh
        // set is pushed to show that nothing was applied.
        CProps empty;
        return PushTable(pState, empty);
    }
    pCamera->SetVariablesFromProps(values);
    // Hands back the script's own set, not a new dump of the camera's variables.
    return PushTable(pState, values);
}

int GameGetCameraCtrlValues(lua_State* pState) {
    const char* pszCtrl = nullptr;
    if (!LuaReadArgs(pState, "s", &pszCtrl)) return 0;
    const CRntString sCtrl = ScriptText(pszCtrl);
    CProps values;
    CCameraComponent* pCamera = Camera();
    // A missing camera and an unknown controller name look the same to the script: both give an
    // empty table.
    if (CCameraCtrl* pCtrl = pCamera != nullptr ? pCamera->GetCtrl(sCtrl) : nullptr) pCtrl->DumpVariables(values);
    return PushTable(pState, values);
}

int GameSetCameraCtrlValues(lua_State* pState) {
    const char* pszCtrl = nullptr;
    CProps values;
    // Unlike SetCameraValues, this gives no result, so the script cannot tell whether the
    // controller was found.
    if (!LuaReadArgs(pState, "st", &pszCtrl, &values)) return 0;
    const CRntString sCtrl = ScriptText(pszCtrl);
    CCameraComponent* pCamera = Camera();
    if (CCameraCtrl* pCtrl = pCamera != nullptr ? pCamera->GetCtrl(sCtrl) : nullptr)
        pCtrl->SetVariablesFromProps(values);
    return 0;
}

// Raw arguments: the controller name, the variable's short name, its value.
int GameSetCameraCtrlValue(lua_State* pState) {
    // luaL_checkstring raises a Lua error for anything but a text or a number, so a wrong name
    // argument does not return quietly.
    const CRntString sCtrl = ScriptText(luaL_checkstring(pState, 1));
    const CRntString sVariable = ScriptText(luaL_checkstring(pState, 2));
    CCameraComponent* pCamera = Camera();
    CCameraCtrl* pCtrl = pCamera != nullptr ? pCamera->GetCtrl(sCtrl) : nullptr;
    // The value is left on the Lua stack at index 3 because its expected type depends on the
    // variable, which no fixed argument letter could express. The answer is false when the camera
    // or controller is missing or the value is not taken.
    const bool bSet = pCtrl != nullptr && CTypedObject::SetVariableFromLua(3, pState, pCtrl, sVariable.CStr());
    return LuaPushResults(pState, "b", bSet ? 1 : 0);
}

int GameGetCameraCtrlValue(lua_State* pState) {
    const char* pszCtrl = nullptr;
    const char* pszVariable = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszCtrl, &pszVariable)) return 0;
    const CRntString sCtrl = ScriptText(pszCtrl);
    // Scripts leave out the member prefix: "fSpeed" is looked up as "m_fSpeed". The 2 is the
    // length of "m_".
    const CRntString sFullName("m_", 2, pszVariable, static_cast<int32_t>(std::strlen(pszVariable)));
    CCameraComponent* pCamera = Camera();
    CCameraCtrl* pCtrl = pCamera != nullptr ? pCamera->GetCtrl(sCtrl) : nullptr;
    const SVariable* pVariable = pCtrl != nullptr ? pCtrl->FindVariable(sFullName.CStr()) : nullptr;
    if (pVariable == nullptr) return 0;  // no such controller or variable: no result
    // The variable's own type chooses both the getter and the result letter. A getter that fails,
    // or a type without a case here, gives no result rather than a default value.
    switch (pVariable->m_iType) {
        case SVariable::kFloat: {
            float fValue = 0.0f;
            return pVariable->GetFloat(pCtrl, fValue) ? LuaPushResults(pState, "f", static_cast<double>(fValue)) : 0;
        }
        case SVariable::kInt: {
            int32_t iValue = 0;
            return pVariable->GetInt(pCtrl, iValue) ? LuaPushResults(pState, "i", iValue) : 0;
        }
        case SVariable::kBool: {
            bool bValue = false;
            // Passed as 0 or 1 because a bool in a variable argument list arrives as an int.
            return pVariable->GetBool(pCtrl, bValue) ? LuaPushResults(pState, "b", bValue ? 1 : 0) : 0;
        }
        case SVariable::kString: {
            CRntString sValue;
            // CStr points into sValue, which therefore has to live until the push is done.
            return pVariable->GetString(pCtrl, sValue) ? LuaPushResults(pState, "s", sValue.CStr()) : 0;
        }
        default: return 0;
    }
}

// ---- Rail camera

int GameSetRailCamera(lua_State* pState) {
    bool bRawChange = false;
    const char* pszTarget = nullptr;
    const char* pszBlendMode = nullptr;
    const char* pszPath = nullptr;
    const char* pszLogicCamera = nullptr;
    SRailCameraSetup setup;
    // The thirteen letters pair with the thirteen pointers in order, and the compiler does not
    // check the match, so change both together. Lower-case letters read single values; B, F and S
    // fill the lists directly in setup.
    if (!LuaReadArgs(pState, "bssffsBFFFsSS", &bRawChange, &pszTarget, &pszBlendMode, &setup.m_fFirstTuning,
                     &setup.m_fSecondTuning, &pszPath, &setup.m_Enabled, &setup.m_FirstValues, &setup.m_SecondValues,
                     &setup.m_ThirdValues, &pszLogicCamera, &setup.m_Cameras, &setup.m_SubpathCameras))
        return 0;
    // The target is kept as an owned text because it is compared and looked up only after the
    // camera checks.
    const CRntString sTarget = ScriptText(pszTarget);
    setup.m_sPath = ScriptText(pszPath);
    setup.m_sLogicCamera = ScriptText(pszLogicCamera);

    CCameraComponent* pCamera = Camera();
    if (pCamera == nullptr) return 0;  // no camera (or no memory): no result
    CCameraCtrl* pCtrl = pCamera->GetCtrl(Keys().m_sRAIL);
    // This check is what makes the downcast below valid.
    if (!CTypedObject::IsA(pCtrl, CRailCameraCtrl::GetStaticType())) return 0;  // the camera has no rail controller
    auto* pRail = static_cast<CRailCameraCtrl*>(pCtrl);
    // An unknown blend name stops the call before the rail or the camera is changed.
    setup.m_iBlendMode = CRailCameraCtrl::ModeFromName(pszBlendMode);
    if (setup.m_iBlendMode == CRailCameraCtrl::kNoMode) return 0;
    CGameManager* pManager = &CGameManager::Get();
    CEntity* pPlayer = pManager->GetPlayer();
    // A name that finds no entity leaves the rail without one to project.
    setup.m_pTarget = sTarget == kPlayerTarget ? pPlayer : FindEntity(sTarget.CStr());

    // When the rail refuses the set-up, the camera keeps its target and its active controller.
    if (!pRail->SetRail(setup)) return 0;
    // The camera's own target is the player even when the rail was given another entity to
    // project.
    if (pPlayer != nullptr) pCamera->SetTargetEntityByName(pPlayer->GetName());
    // Activated last, so the rail is already set up when it takes over.
    pCamera->ActivateCtrlByName(Keys().m_sRAIL, bRawChange);
    return 0;
}

// ---- Camera animations

bool InBossRushThroneRoom() {
    // Outside a boss rush the answer comes without asking for the manager or the scenario.
    if (!CBossRush::IsRunning()) return false;
    CGameManager* pManager = &CGameManager::Get();
    const CScenario* pScenario = pManager->GetScenario();
    return pScenario != nullptr && pScenario->GetScenarioID() == kBossRushThroneRoom;
}

int GamePlayCameraAnimation(lua_State* pState) {
    CProps params;
    if (!LuaReadArgs(pState, "t", &params)) return 0;
    // Without a camera the request is dropped, not kept for later.
    if (CCameraComponent* pCamera = Camera()) pCamera->PlayCameraAnimation(params, nullptr);
    return 0;
}

int GameStopCameraAnimation(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (CCameraComponent* pCamera = Camera()) pCamera->StopCameraAnimation();
    return 0;
}

int GamePlayCameraAnimationByAxis(lua_State* pState) {
    // Tested before the arguments are read, so in that room even malformed arguments are ignored.
    if (InBossRushThroneRoom()) return 0;
    CProps params;
    if (!LuaReadArgs(pState, "t", &params)) return 0;
    if (CCameraComponent* pCamera = Camera()) pCamera->PlayCameraAnimationByAxis(&params);
    return 0;
}

// Has no boss-rush test, unlike the play function, so a stop goes through in the throne room as
// well.
int GameStopCameraAnimationByAxis(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (CCameraComponent* pCamera = Camera()) pCamera->StopCameraAnimationByAxis();
    return 0;
}

// ---- Safe zone

int SafeZoneEntityCall(lua_State* pState, void (CCameraComponent::*pfnCall)(CEntity*)) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    CCameraComponent* pCamera = Camera();
    CEntity* pEntity = FindEntity(pszEntity);
    if (pCamera != nullptr && pEntity != nullptr) (pCamera->*pfnCall)(pEntity);
    // The answer is false whether or not the call was made, so scripts learn nothing from it about
    // the entity.
    return LuaPushResults(pState, "b", 0);
}

int GameAddEntityToCameraSafeZone(lua_State* pState) {
    return SafeZoneEntityCall(pState, &CCameraComponent::AddSafeZoneEntity);
}

int GameRemoveEntityFromCameraSafeZone(lua_State* pState) {
    return SafeZoneEntityCall(pState, &CCameraComponent::RemoveSafeZoneEntity);
}

// Shared body of the bindings without arguments. The answer is true only when bAnswer is set and a
// camera exists: remove-all and restore-all report whether there was a camera, while reset answers
// false either way.
int SafeZoneCall(lua_State* pState, void (CCameraComponent::*pfnCall)(), bool bAnswer) {
    if (!LuaReadArgs(pState, "")) return 0;
    CCameraComponent* pCamera = Camera();
    if (pCamera != nullptr) (pCamera->*pfnCall)();
    return LuaPushResults(pState, "b", bAnswer && pCamera != nullptr ? 1 : 0);
}

int GameRemoveAllEntitiesFromCameraSafeZone(lua_State* pState) {
    return SafeZoneCall(pState, &CCameraComponent::RemoveAllSafeZoneEntities, true);
}

int GameRestoreAllSafeZoneEntities(lua_State* pState) {
    return SafeZoneCall(pState, &CCameraComponent::RestoreSafeZoneEntities, true);
}

int GameResetCameraSafeZoneEntities(lua_State* pState) {
    return SafeZoneCall(pState, &CCameraComponent::ResetSafeZoneEntities, false);
}

// ---- Combat camera

int CombatForcedEntityCall(lua_State* pState, void (CCombatCameraCtrl::*pfnCall)(CEntity*)) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    CEntity* pEntity = FindEntity(pszEntity);
    CCameraComponent* pCamera = Camera();
    // The combat controller has its own getter here, not the GetCtrl used for the other
    // controllers.
    CCameraCtrl* pCombat = pCamera != nullptr ? pCamera->GetCombatCameraCtrl(Keys().m_sCOMBAT) : nullptr;
    // The cast needs the controller under the COMBAT key to be a CCombatCameraCtrl. Nothing
    // happens unless both the entity and the controller were found.
    if (pEntity != nullptr && pCombat != nullptr) (static_cast<CCombatCameraCtrl*>(pCombat)->*pfnCall)(pEntity);
    return 0;
}

int GameAddForcedEntityToCombatCamera(lua_State* pState) {
    return CombatForcedEntityCall(pState, &CCombatCameraCtrl::AddForcedEntity);
}

int GameRemoveForcedEntityToCombatCamera(lua_State* pState) {
    return CombatForcedEntityCall(pState, &CCombatCameraCtrl::RemoveForcedEntity);
}

// ---- Team manager

int GameSetMaxCombatDistance(lua_State* pState) {
    float fDistance = 0.0f;
    if (!LuaReadArgs(pState, "f", &fDistance)) return 0;
    // The distance lives in the team manager, so this works without a camera entity. The number is
    // passed on unclamped.
    CTeamManager::GetInstance()->SetMaxCombatDistance(fDistance);
    return 0;
}

int GameGetMaxCombatDistance(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CTeamManager* pTeams = CTeamManager::GetInstance();
    // The cast spells out the widening that a float undergoes anyway in a variable argument list.
    return LuaPushResults(pState, "f", static_cast<double>(pTeams->GetMaxCombatDistance()));
}

int GameResetMaxCombatDistance(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CTeamManager::GetInstance()->ResetMaxCombatDistance();
    return 0;
}

int GameLockAttacks(lua_State* pState) {
    bool bLock = false;
    if (!LuaReadArgs(pState, "b", &bLock)) return 0;
    // One binding serves both directions, as the script's flag is passed on unchanged.
    CTeamManager::GetInstance()->LockAttacks(bLock);
    return 0;
}

int GameIsAttackLocked(lua_State* pState) {
    // Arguments that do not read give no result at all, which a Lua condition treats like false.
    if (!LuaReadArgs(pState, "")) return 0;
    CTeamManager* pTeams = CTeamManager::GetInstance();
    return LuaPushResults(pState, "b", pTeams->IsAttackLocked() ? 1 : 0);
}

// Scripts know the functions by these texts, so renaming one breaks its callers, while the order
// of the rows carries no meaning. The null pair must stay last.
constexpr luaL_Reg kRows[] = {
    {"GetCameraValues", &GameGetCameraValues},
    {"SetCameraValues", &GameSetCameraValues},
    {"GetCameraCtrlValues", &GameGetCameraCtrlValues},
    {"SetCameraCtrlValues", &GameSetCameraCtrlValues},
    {"SetCameraCtrlValue", &GameSetCameraCtrlValue},
    {"GetCameraCtrlValue", &GameGetCameraCtrlValue},
    {"SetRailCamera", &GameSetRailCamera},
    {"PlayCameraAnimation", &GamePlayCameraAnimation},
    {"StopCameraAnimation", &GameStopCameraAnimation},
    {"PlayCameraAnimationByAxis", &GamePlayCameraAnimationByAxis},
    {"StopCameraAnimationByAxis", &GameStopCameraAnimationByAxis},
    {"AddEntityToCameraSafeZone", &GameAddEntityToCameraSafeZone},
    {"RemoveEntityFromCameraSafeZone", &GameRemoveEntityFromCameraSafeZone},
    {"RemoveAllEntitiesFromCameraSafeZone", &GameRemoveAllEntitiesFromCameraSafeZone},
    {"RestoreAllSafeZoneEntities", &GameRestoreAllSafeZoneEntities},
    {"ResetCameraSafeZoneEntities", &GameResetCameraSafeZoneEntities},
    {"AddForcedEntityToCombatCamera", &GameAddForcedEntityToCombatCamera},
    {"RemoveForcedEntityToCombatCamera", &GameRemoveForcedEntityToCombatCamera},
    {"SetMaxCombatDistance", &GameSetMaxCombatDistance},
    {"GetMaxCombatDistance", &GameGetMaxCombatDistance},
    {"ResetMaxCombatDistance", &GameResetMaxCombatDistance},
    {"LockAttacks", &GameLockAttacks},
    {"IsAttackLocked", &GameIsAttackLocked},
    {nullptr, nullptr},
};

}  // namespace

// Gives no count: the caller has to walk the rows up to the null pair.
const luaL_Reg* GetGameCameraFunctions() { return kRows; }
