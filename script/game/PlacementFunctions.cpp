// The "Game" library's placement functions: entity positions and transforms,
// teleports to start points, landmarks and raw positions, timed stops, model
// levels of detail and node moves, landmarks and the scenario's logic cameras.
//
// To place is SetPosition then SetDirection (the components are told); to store
// writes the entity's own fields only. A teleport settles the entity afterwards
// with the steps its function names (Settle).
#include <lua.hpp>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/startpoint/StartPointComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The steps of settling after a teleport.
enum ESettleSteps : uint32_t {
    // Each step is a bit of its own, so a caller can join them with |: 1 | 2 = 3 asks for both. A
    // further step would need the value 4.
    E_SETTLE_RESET_TRIGGERS = 1,  // the scenario's triggers forget what they saw
    E_SETTLE_FACING = 2,          // the movement's two facing vectors follow the direction
};

// The turn of a raw teleport's facing value (a quarter turn, as scripts give it).
constexpr float kRawFacingTurn = 1.57f;
// How far below the landmark the movement looks for a floor.
constexpr float kLandmarkFloorProbe = 1000.0f;

CEntity* FindNamed(const char* szName) { return CGameManager::Get().FindEntity(CRntString(szName)); }

// Null between levels, so callers test the result before they use it.
CScenario* CurrentScenario() { return CGameManager::Get().GetScenario(); }

// Null stands both for "no scenario" and for "no such landmark"; callers treat the two alike. The
// record is not const, and SetLandmarkTransform writes through this pointer.
SLandmark* FindLandmark(const char* szName) {
    CScenario* pScenario = CurrentScenario();
    return pScenario != nullptr ? pScenario->FindLandmark(CRntString(szName)) : nullptr;
}

// Dereferences the entity without a test, so the caller must have checked it. The result is null
// for an entity without a movement.
CMovementComponent* MovementOf(const CEntity* pEntity) {
    return pEntity->GetCachedComponentAs<CMovementComponent>(E_CACHED_MOVEMENT);
}

// Also needs a checked entity. Null means no model updater, or an updater that has no model to
// give.
engine::items::model::CSkeletalModel* ModelOf(const CEntity* pEntity) {
    auto* pUpdater = pEntity->GetCachedComponentAs<CModelUpdaterComponent>(E_CACHED_MODEL_UPDATER);
    return pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
}

// False for an entity that is no start point, which lets Teleport ask it of whatever target it was
// given.
bool StartPointSnaps(CEntity* pStart) {
    const CStartPointComponent* pStartPoint = CStartPointComponent::Of(pStart);
    return pStartPoint != nullptr && pStartPoint->SnapsToFloor();
}

// SetPosition, then SetDirection.
void Place(CEntity* pEntity, const CVector3D& vPosition, const CVector3D& vDirection) {
    pEntity->SetPosition(false, vPosition);
    pEntity->SetDirection(vDirection);
}

// The point moved onto the floor below it (the entity's own snap).
CVector3D Snapped(const CEntity* pEntity, const CVector3D& vPoint) {
    // SnapToFloor wants a vector to write into, but it is the value it returns that is handed on.
    CVector3D vOut;
    return pEntity->SnapToFloor(&vPoint, vOut);
}

// The settle steps chosen, then the timed stop and the camera snap.
void Settle(CEntity* pEntity, uint32_t uSteps, float fStopTime, bool bSnapCamera) {
    CGameManager* pManager = &CGameManager::Get();
    if ((uSteps & E_SETTLE_RESET_TRIGGERS) != 0) pManager->ResetTriggerHistory();
    if ((uSteps & E_SETTLE_FACING) != 0) {
        if (CMovementComponent* pMovement = MovementOf(pEntity)) {
            // The sign of the direction's y picks the side along x, and 0 counts as positive: y =
            // -1.57 gives (-1, 0, 0), y = 0 gives (1, 0, 0). The direction is read back from the
            // entity, so Settle has to come after Place.
            const float fSide = pEntity->GetDirection().y >= 0.0f ? 1.0f : -1.0f;
            pMovement->SetMoveDirection(CVector3D(fSide, 0.0f, 0.0f));
            pMovement->SetFacingDirection(CVector3D(fSide, 0.0f, 0.0f));
        }
    }
    // A time of 0 or less means no stop at all, which is how Teleport leaves this step out.
    if (fStopTime > 0.0f) pEntity->StopFor(fStopTime, true);
    if (bSnapCamera) {
        CEntity* pCamera = pManager->GetCamera();
        // A missing camera entity and a camera without its component both skip the snap. It comes
        // last, when the entity already stands at its new place.
        auto* pComponent =
            pCamera != nullptr ? pCamera->GetCachedComponentAs<CCameraComponent>(E_CACHED_CAMERA) : nullptr;
        if (pComponent != nullptr) pComponent->SnapActiveCtrl(true);
    }
}

int GetEntityPosition(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    CEntity* pEntity = FindNamed(szName);
    if (pEntity == nullptr) return 0;  // no entity of that name: no result
    return LuaPushResults(pState, "v", &pEntity->GetPosition());
}

// The last argument chooses between a move that the components hear of and a bare write to the
// entity's fields.
int SetEntityPosition(lua_State* pState) {
    const char* szName = nullptr;
    CVector3D* pPosition = nullptr;
    bool bApply = false;
    if (!LuaReadArgs(pState, "svb", &szName, &pPosition, &bApply)) return 0;
    CEntity* pEntity = FindNamed(szName);
    if (pEntity == nullptr) return 0;  // no entity of that name: no result
    // The reader hands out a pointer to the vector; the copy keeps the value fixed while the
    // entity is being changed.
    const CVector3D vPosition = *pPosition;
    if (bApply) {
        pEntity->SetPosition(false, vPosition);
    } else {
        pEntity->StorePosition(vPosition);
    }
    return 0;
}

// Works as SetEntityPosition does, with the direction as a third argument before the flag.
int SetEntityTransform(lua_State* pState) {
    const char* szName = nullptr;
    CVector3D* pPosition = nullptr;
    CVector3D* pDirection = nullptr;
    bool bApply = false;
    if (!LuaReadArgs(pState, "svvb", &szName, &pPosition, &pDirection, &bApply)) return 0;
    CEntity* pEntity = FindNamed(szName);
    if (pEntity == nullptr) return 0;  // no entity of that name: no result
    const CVector3D vPosition = *pPosition;
    const CVector3D vDirection = *pDirection;
    if (bApply) {
        Place(pEntity, vPosition, vDirection);
    } else {
        pEntity->StoreTransform(vPosition, vDirection);
    }
    return 0;
}

int SetEntityModelLODFactor(lua_State* pState) {
    const char* szName = nullptr;
    float fFactor = 0.0f;
    if (!LuaReadArgs(pState, "sf", &szName, &fFactor)) return 0;
    CEntity* pEntity = FindNamed(szName);
    // A missing entity, updater or model all end here as a null pointer, and the call does
    // nothing.
    if (auto* pModel = pEntity != nullptr ? ModelOf(pEntity) : nullptr) pModel->SetLODFactor(fFactor);
    return 0;
}

int ResetEntityModelLODFactor(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    CEntity* pEntity = FindNamed(szName);
    if (auto* pModel = pEntity != nullptr ? ModelOf(pEntity) : nullptr) pModel->ResetLODFactor();
    return 0;
}

int TeleportEntityToStartPoint(lua_State* pState) {
    const char* szName = nullptr;
    const char* szStart = nullptr;
    float fStopTime = 0.0f;
    bool bSnapCamera = false;
    if (!LuaReadArgs(pState, "ssfb", &szName, &szStart, &fStopTime, &bSnapCamera)) return 0;
    CEntity* pEntity = FindNamed(szName);
    CEntity* pStart = FindNamed(szStart);
    // Both names are resolved before anything moves, so one wrong name leaves the entity where it
    // was.
    if (pEntity == nullptr || pStart == nullptr) return 0;  // no entity of that name: no result
    // A copy, so the snap below shifts only the destination and not the start point. The snap is
    // done by the entity that travels, not by the start point.
    CVector3D vPosition = pStart->GetPosition();
    if (StartPointSnaps(pStart)) vPosition = Snapped(pEntity, vPosition);
    Place(pEntity, vPosition, pStart->GetDirection());
    Settle(pEntity, E_SETTLE_RESET_TRIGGERS | E_SETTLE_FACING, fStopTime, bSnapCamera);
    return 0;
}

// Stop time and camera flag come before the coordinates here, while TeleportEntityToStartPoint
// takes them last. ("Hero", 0.5, true, 10, 0, 2, -1) places at (10, 0, 2) with direction (0,
// -1.57, 0), stops for 0.5 and snaps the camera.
int TeleportEntityToRawPos(lua_State* pState) {
    const char* szName = nullptr;
    float fStopTime = 0.0f;
    bool bSnapCamera = false;
    float fX = 0.0f, fY = 0.0f, fZ = 0.0f, fFacing = 0.0f;
    if (!LuaReadArgs(pState, "sfbffff", &szName, &fStopTime, &bSnapCamera, &fX, &fY, &fZ, &fFacing)) return 0;
    CEntity* pEntity = FindNamed(szName);
    if (pEntity == nullptr) return 0;  // no entity of that name: no result
    Place(pEntity, CVector3D(fX, fY, fZ), CVector3D(0.0f, fFacing * kRawFacingTurn, 0.0f));
    // No settle steps: the trigger history stays, and the movement's facing vectors are not
    // brought in line with the new direction.
    Settle(pEntity, 0, fStopTime, bSnapCamera);
    return 0;
}

int TeleportEntityToLandmark(lua_State* pState) {
    const char* szName = nullptr;
    const char* szLandmark = nullptr;
    bool bSnapToFloor = false;
    float fStopTime = 0.0f;
    bool bSnapCamera = false;
    float fDx = 0.0f, fDy = 0.0f, fDz = 0.0f;
    if (!LuaReadArgs(pState, "ssbfbfff", &szName, &szLandmark, &bSnapToFloor, &fStopTime, &bSnapCamera, &fDx, &fDy,
                     &fDz)) {
        return 0;
    }
    CEntity* pEntity = FindNamed(szName);
    const SLandmark* pLandmark = FindLandmark(szLandmark);
    if (pEntity == nullptr || pLandmark == nullptr) return 0;  // no entity of that name: no result
    // The offset is added along the world axes and is not turned by the landmark's rotation: (10,
    // 2, 0) with offset (1, 0, 0) gives (11, 2, 0) whichever way the landmark faces.
    CVector3D vPosition = pLandmark->m_vPosition + CVector3D(fDx, fDy, fDz);
    if (bSnapToFloor) {
        if (CMovementComponent* pMovement = MovementOf(pEntity)) {
            CVector3D vFloor;
            // The probe starts from the point with the offset already added. Only a hit replaces
            // the position; with no floor found, or no movement component to ask, the entity goes
            // to the unsnapped point.
            if (pMovement->ProbeFloor(vFloor, vPosition, kLandmarkFloorProbe)) vPosition = vFloor;
        }
    }
    Place(pEntity, vPosition, pLandmark->m_vRotation);
    // Unlike the teleport to a start point, this one leaves the trigger history alone.
    Settle(pEntity, E_SETTLE_FACING, fStopTime, bSnapCamera);
    return 0;
}

// Looks the target up as an entity first and as a landmark second, so an entity hides a landmark
// of the same name. If neither is found the call still runs to its end: the entity is placed where
// it already is, and its motion, triggers and animation are reset all the same.
int Teleport(lua_State* pState) {
    const char* szName = nullptr;
    const char* szTarget = nullptr;
    bool bSnapToFloor = false;
    if (!LuaReadArgs(pState, "ssb", &szName, &szTarget, &bSnapToFloor)) return 0;
    CEntity* pEntity = FindNamed(szName);
    if (pEntity == nullptr) return 0;  // no entity of that name: no result
    // The entity's own place is the fallback that stays in force when the target name matches
    // nothing.
    CVector3D vPosition = pEntity->GetPosition();
    CVector3D vDirection = pEntity->GetDirection();
    if (CEntity* pTarget = FindNamed(szTarget)) {
        vPosition = pTarget->GetPosition();
        vDirection = pTarget->GetDirection();
        // For an entity target either the script's flag or the start point's own setting is enough
        // to snap; a landmark has only the flag.
        if (bSnapToFloor || StartPointSnaps(pTarget)) vPosition = Snapped(pEntity, vPosition);
    } else if (const SLandmark* pLandmark = FindLandmark(szTarget)) {
        vPosition = pLandmark->m_vPosition;
        vDirection = pLandmark->m_vRotation;
        if (bSnapToFloor) vPosition = Snapped(pEntity, vPosition);
    }
    Place(pEntity, vPosition, vDirection);
    // Applies only to a player's movement. It runs before Settle, so the facing vectors that
    // Settle writes come after the reset.
    if (CPlayerMovement* pMovement = CPlayerMovement::From(MovementOf(pEntity))) pMovement->ResetMotion();
    // Zero time and false: this teleport neither stops the entity nor snaps the camera.
    Settle(pEntity, E_SETTLE_RESET_TRIGGERS | E_SETTLE_FACING, 0.0f, false);
    if (auto* pAnimation = pEntity->GetCachedComponentAs<CAnimationComponent>(E_CACHED_ANIMATION)) {
        // Puts the entity on its default loop, so that the action from before the teleport is not
        // left as the current one.
        pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
    }
    return 0;
}

int StopEntityFor(lua_State* pState) {
    const char* szName = nullptr;
    float fSeconds = 0.0f;
    if (!LuaReadArgs(pState, "sf", &szName, &fSeconds)) return 0;
    // The time is passed on as given; the test for a value above 0 that Settle makes is not made
    // here.
    if (CEntity* pEntity = FindNamed(szName)) pEntity->StopFor(fSeconds, true);
    return 0;
}

// Takes all six numbers, position before rotation, and overwrites both fields. Entities placed at
// the landmark earlier do not move; later teleports read the new values.
int SetLandmarkTransform(lua_State* pState) {
    const char* szName = nullptr;
    float fX = 0.0f, fY = 0.0f, fZ = 0.0f, fOx = 0.0f, fOy = 0.0f, fOz = 0.0f;
    if (!LuaReadArgs(pState, "sffffff", &szName, &fX, &fY, &fZ, &fOx, &fOy, &fOz)) return 0;
    if (SLandmark* pLandmark = FindLandmark(szName)) {
        pLandmark->m_vPosition = CVector3D(fX, fY, fZ);
        pLandmark->m_vRotation = CVector3D(fOx, fOy, fOz);
    }
    return 0;
}

int GetLandmarkPosition(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    const SLandmark* pLandmark = FindLandmark(szName);
    if (pLandmark == nullptr) return 0;  // no landmark of that name: no result
    return LuaPushResults(pState, "v", &pLandmark->m_vPosition);
}

// Gives the same three numbers that the teleports use as the entity's direction.
int GetLandmarkOrientation(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    const SLandmark* pLandmark = FindLandmark(szName);
    if (pLandmark == nullptr) return 0;  // no landmark of that name: no result
    return LuaPushResults(pState, "v", &pLandmark->m_vRotation);
}

// Raises the table letter's key error before the caller builds anything that a
// Lua error would skip: a key that is neither a text nor a number.
void CheckTableKeys(lua_State* pState, int iArg) {
    // Something other than a table is not judged here; it is left to the caller's own argument
    // read.
    if (lua_type(pState, iArg) != LUA_TTABLE) return;
    // The nil key starts the walk. lua_next takes the key off the stack and pushes the next key
    // and value, or pushes nothing and returns 0 at the end. The pushes shift relative positions,
    // so iArg must count from the bottom of the stack.
    lua_pushnil(pState);
    while (lua_next(pState, iArg) != 0) {
        // Drops the value and leaves the key on top, both for the check and for the next step. The
        // key's type is only looked at: turning a number key into text in place would confuse
        // lua_next.
        lua_pop(pState, 1);
        const int iKeyType = lua_type(pState, -1);
        if (iKeyType != LUA_TSTRING && iKeyType != LUA_TNUMBER) {
            lua_pop(pState, 1);
            // Raises a Lua error and does not return, which is why the loop needs no exit after
            // it.
            luaL_typerror(pState, iArg, "string");
        }
    }
}

int ProceduralNodeMove(lua_State* pState) {
    const char* szName = nullptr;
    // Every error first: the property set below has a destructor.
    if (!LuaReadArgs(pState, "s_", &szName)) return 0;
    // In a Lua built as C an error jumps out without running destructors, so the keys are checked
    // while no property set is alive yet.
    CheckTableKeys(pState, 2);
    CProps params;
    // Reads the arguments a second time, now with the table; the name is simply read again from
    // the same place.
    if (!LuaReadArgs(pState, "st", &szName, &params)) return 0;
    // A static call that gets the name and the properties; no entity is looked up here.
    CModelUpdaterComponent::ProceduralNodeMove(CRntString(szName), params);
    return 0;
}

int RenameLogicCamera(lua_State* pState) {
    const char* szOld = nullptr;
    const char* szNew = nullptr;
    if (!LuaReadArgs(pState, "ss", &szOld, &szNew)) return 0;
    if (CScenario* pScenario = CurrentScenario()) pScenario->RenameLogicCamera(CRntString(szOld), CRntString(szNew));
    return 0;
}

// Tells two cases apart: false when the scenario has no such camera, no result at all when there
// is no scenario. A plain "if not" in a script takes both the same way.
int ExistsLogicCamera(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    CScenario* pScenario = CurrentScenario();
    if (pScenario == nullptr) return 0;  // between levels: no result
    return LuaPushResults(pState, "b", pScenario->FindLogicCamera(CRntString(szName)) != nullptr ? 1 : 0);
}

int DeleteLogicCamera(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    if (CScenario* pScenario = CurrentScenario()) pScenario->DeleteLogicCamera(CRntString(szName));
    return 0;
}

// Updates the named camera, or creates it when the scenario has none of that name. A script has to
// give all 23 arguments, since the whole parameter record is handed over at once.
int SetLogicCameraScenarioParams(lua_State* pState) {
    const char* szName = nullptr;
    // Read as a plain text pointer, because the reader does not fill a CRntString; it is copied
    // into the record once the scenario is known to exist.
    const char* szController = nullptr;
    SLogicCamera::SParams params;
    // References into the record, so the coordinates are read straight into it. The format letters
    // and the pointers below pair up by position and the compiler does not check them, so a new
    // field needs both at the same place.
    CVector3D& vPos = params.m_vPosition;
    CVector3D& vTarget = params.m_vTarget;
    // The arguments after the name in the camera record's own order.
    if (!LuaReadArgs(pState, "sfffffffbfffffbffffsffb", &szName, &vPos.x, &vPos.y, &vPos.z, &vTarget.x, &vTarget.y,
                     &vTarget.z, &params.m_fSwitchValue, &params.m_bFixed, &params.m_fExtraZDistance,
                     &params.m_fHorizontalOffset, &params.m_fVerticalOffset, &params.m_fHorizontalPOVOffset,
                     &params.m_fVerticalPOVOffset, &params.m_bRelativeToDirection, &params.m_fParamsBlend,
                     &params.m_fDefaultBlend, &params.m_fSafeZoneX, &params.m_fSafeZoneY, &szController,
                     &params.m_fTrackLookAngleX, &params.m_fTrackLookAngleY, &params.m_bLookDownOnJump)) {
        return 0;
    }
    CScenario* pScenario = CurrentScenario();
    if (pScenario == nullptr) return 0;  // between levels: no result
    params.m_sController = szController;
    const CRntString sName(szName);
    SLogicCamera* pCamera = pScenario->FindLogicCamera(sName);
    if (pCamera == nullptr) {
        // The new camera belongs to this function until the scenario accepts it.
        pCamera = base::mem::New<SLogicCamera>(base::mem::E_ALLOC_LOGIC, sName);
        if (pCamera == nullptr) return 0;  // no camera (or no memory): no result
        // A refused camera is still ours and is freed with the Delete that matches New; an
        // accepted one is left to the scenario.
        if (!pScenario->AddLogicCamera(pCamera)) {
            base::mem::Delete(pCamera);
            return 0;
        }
    }
    // Reached by a camera found and by one just added, so both get their parameters in the same
    // way.
    pCamera->SetScenarioParams(params);
    return 0;
}

// The texts are the names scripts call, so changing one breaks the scripts that use it; the order
// of the rows carries no meaning apart from the closing null pair.
constexpr luaL_Reg kRows[] = {{"GetEntityPosition", GetEntityPosition},
                              {"SetEntityPosition", SetEntityPosition},
                              {"SetEntityTransform", SetEntityTransform},
                              {"SetEntityModelLODFactor", SetEntityModelLODFactor},
                              {"ResetEntityModelLODFactor", ResetEntityModelLODFactor},
                              {"TeleportEntityToStartPoint", TeleportEntityToStartPoint},
                              {"TeleportEntityToRawPos", TeleportEntityToRawPos},
                              {"TeleportEntityToLandmark", TeleportEntityToLandmark},
                              {"Teleport", Teleport},
                              {"SetLandmarkTransform", SetLandmarkTransform},
                              {"GetLandmarkPosition", GetLandmarkPosition},
                              {"GetLandmarkOrientation", GetLandmarkOrientation},
                              {"ProceduralNodeMove", ProceduralNodeMove},
                              {"StopEntityFor", StopEntityFor},
                              {"RenameLogicCamera", RenameLogicCamera},
                              {"ExistsLogicCamera", ExistsLogicCamera},
                              {"DeleteLogicCamera", DeleteLogicCamera},
                              {"SetLogicCameraScenarioParams", SetLogicCameraScenarioParams},
                              {nullptr, nullptr}};

}  // namespace

// The one name here visible outside: the functions and the table sit in the unnamed namespace and
// are reached through this pointer.
const luaL_Reg* GetGamePlacementFunctions() { return kRows; }
