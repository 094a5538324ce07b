// SSmartObjectSeams: what the game asks of smart objects, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

struct SSmartObjectSeams {
    // Smart-object user component: its busy flag while a cutscene holds control. Empty: nothing.
    void (*SetSmartObjectUserBusy)(CEntity* pPlayer, bool bBusy) = nullptr;
    // Smart-object user component ("SMARTOBJECTUSER"): the entity it is using, or null. Empty: null.
    CEntity* (*GetUsedSmartObject)(CEntity* pPlayer) = nullptr;
    // Smart object: whether it is used from one side only. Empty: false.
    bool (*IsSmartObjectOneSided)(CComponent* pSmartObject) = nullptr;
    // Smart object: the score of the user (below 1: not usable). Empty: 0.
    int32_t (*GetSmartObjectScore)(CComponent* pSmartObject, CEntity* pUser) = nullptr;
    // Smart-object user: its smart object in use draws a procedural chain and its use state
    // is 1, 2 or 3. Empty: false.
    bool (*IsDrawingProceduralChain)(CComponent* pUser) = nullptr;
    // Smart-object user: the entity of the smart object it holds, or null. Empty: null.
    CEntity* (*GetHeldSmartObject)(CComponent* pUser) = nullptr;
    // Smart object entity: whether its component draws a procedural chain, and its use state.
    // Empty: false, 0.
    bool (*DrawsProceduralChain)(CEntity* pSmartObject) = nullptr;
    int32_t (*GetSmartObjectUseState)(CEntity* pSmartObject) = nullptr;
    // The use button went down. Empty: nothing.
    void (*UseSmartObject)(CComponent* pUser) = nullptr;
    // The user's UseSmartObject(first, second): true when it took an object into use. Empty: false.
    bool (*TryUseSmartObject)(CComponent* pUser, int32_t iFirst, int32_t iSecond) = nullptr;
    // The stick (x, y) of this frame with the elapsed seconds. Empty: nothing.
    void (*SetSmartObjectStick)(CComponent* pUser, float fX, float fY, float fElapsed) = nullptr;
    // Whether the user is using a smart object. Empty: false.
    bool (*IsUsingSmartObject)(CComponent* pUser) = nullptr;
    // Whether the smart-object user uses a smart object that forbids camera tracks. Empty: false.
    bool (*ForbidsCameraTracks)(CComponent* pUser) = nullptr;
    // The entity of the live smart object in use (use state not idle). Empty: null.
    CEntity* (*GetUsedSmartObjectEntity)(CComponent* pUser) = nullptr;
    // Smart-object user: the progress of the smart object it uses; false when it uses none. Empty: false.
    bool (*GetUsedSmartObjectProgress)(CComponent* pUser, float& fProgress) = nullptr;
    // Smart object: its availability flag (usable or not). Empty: nothing.
    void (*SetSmartObjectAvailable)(CComponent* pSmartObject, bool bAvailable) = nullptr;
    // Smart object: it is in use (its current-use text is not empty). Empty: false.
    bool (*IsSmartObjectInUse)(CComponent* pSmartObject) = nullptr;
    // Smart-object user: its use state (0 idle ... 4 failure). Empty: nothing.
    void (*SetSmartObjectUserUseState)(CComponent* pUser, int32_t iState) = nullptr;
    // Push component ("PUSH"): whether it reports a collision. Empty: false.
    bool (*IsPushColliding)(CComponent* pPush) = nullptr;
    // Smart object: Disable (marked disabled; one with a persistent state writes false under its
    // key into the current scenario's section of the game blackboard). Empty: nothing.
    void (*DisableSmartObject)(CComponent* pSmartObject) = nullptr;
};

// Every entry starts empty.
extern SSmartObjectSeams g_SmartObjectSeams;
