// The camera's questions to an entity's components.
#include "game/components/camera/CameraEntityQueries.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/scenario/Scenario.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace camera {

// The camera asks about whatever entity it follows: none (null) or one without the component gives the
// empty answer.

CAnimationComponent* GetAnimation(CEntity* pEntity) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    if (pEntity == nullptr) return nullptr;  // no entity given
    return pEntity->GetComponent<CAnimationComponent>(pKeys->m_sANIMATION);
}

CProps* GetTrackKey(CEntity* pEntity, const char* szTrack) {
    CAnimationComponent* pAnimation = GetAnimation(pEntity);
    // Both tests come before the lookup, because the key is searched at the frame of the action
    // that is playing.
    if (pAnimation == nullptr || pAnimation->GetCurrentAction() == nullptr)
        return nullptr;  // a component the class does not give, or no action playing
    return pAnimation->GetEventParams(CRntString(szTrack), pAnimation->GetCurrentFrame());
}

int32_t GetCurrentFrame(CEntity* pEntity) {
    CAnimationComponent* pAnimation = GetAnimation(pEntity);
    // -1 can't be mistaken for frame 0, the start of an action.
    return pAnimation != nullptr ? pAnimation->GetCurrentFrame() : -1;
}

namespace {

// Takes a pointer to the key's member instead of the key itself, so callers name the component
// they want and the strings manager is read in this one place.
CComponent* GetSibling(CEntity* pEntity, const CRntString CGlobalRntStringsMng::*pKey) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    if (pEntity == nullptr) return nullptr;  // no entity given
    return pEntity->GetComponentByName((pKeys->*pKey).CStr());
}

// The component is found by name, and the name alone does not prove its class. The type test makes
// the cast valid; a component of another class gives null.
CMovementComponent* GetMovement(CEntity* pEntity) {
    CComponent* p = GetSibling(pEntity, &CGlobalRntStringsMng::m_sMOVEMENT);
    return CTypedObject::IsA(p, CMovementComponent::GetStaticType()) ? static_cast<CMovementComponent*>(p) : nullptr;
}

// Works like GetMovement: found by name, then checked by type before the cast.
CModelUpdaterComponent* GetModelUpdater(CEntity* pEntity) {
    CComponent* p = GetSibling(pEntity, &CGlobalRntStringsMng::m_sMODELUPDATER);
    return CTypedObject::IsA(p, CModelUpdaterComponent::GetStaticType()) ? static_cast<CModelUpdaterComponent*>(p)
                                                                         : nullptr;
}

}  // namespace

// On false vFacing keeps the caller's value, so a default can be set before the call.
bool GetMovementFacing(CEntity* pEntity, CVector3D& vFacing) {
    CMovementComponent* pMovement = GetMovement(pEntity);
    if (pMovement == nullptr) return false;  // the class may not give the entity this component
    vFacing = pMovement->GetFacingDirection();
    return true;
}

bool HasMovement(CEntity* pEntity) { return GetMovement(pEntity) != nullptr; }

bool FindFloorBelow(CEntity* pEntity, const CVector3D& vPoint, float fDistance, CVector3D& vOut) {
    CMovementComponent* pMovement = GetMovement(pEntity);
    if (pMovement == nullptr) return false;  // the class may not give the entity this component
    bool bFound = false;
    // The projection fills a local, and vOut is written only when a floor was found; a miss leaves
    // the caller's point as it was.
    CVector3D vFloor;
    pMovement->ProjectToFloor(vFloor, vPoint, fDistance, bFound);
    if (bFound) vOut = vFloor;
    return bFound;
}

float GetModelVerticalOffset(CEntity* pEntity) {
    CModelUpdaterComponent* pUpdater = GetModelUpdater(pEntity);
    // 0 lets callers add the offset without testing for a model first.
    return pUpdater != nullptr ? pUpdater->GetVerticalModelOffset() : 0.0f;
}

bool GetNodePosition(CEntity* pEntity, const CRntString& sNode, CVector3D& vOut) {
    CModelUpdaterComponent* pUpdater = GetModelUpdater(pEntity);
    // The updater is asked only if there is one; its own answer decides whether the node exists.
    return pUpdater != nullptr && pUpdater->GetNodePosition(vOut, base::global::CStrId(sNode.CStr()));
}

// Needs a smart object user that forbids them; an entity without that component has its tracks
// allowed.
bool AreCameraTracksForbidden(CEntity* pEntity) {
    const CSmartObjectUserComponent* pUser = CSmartObjectUserComponent::Of(pEntity);
    return pUser != nullptr && pUser->ForbidsCameraTracks();
}

// Goes from the player to the scenario and from there to the zone at the player's place. A missing
// link gives false, so only a zone that was found and has its combat camera off gives true.
bool IsInZoneWithoutCombatCamera(CEntity* pPlayer) {
    CScenario* pScenario = pPlayer != nullptr ? pPlayer->GetScenario() : nullptr;
    const CCombatZoneComponent* pZone =
        pScenario != nullptr ? CCombatZoneComponent::Of(pScenario->FindCombatZoneAt(pPlayer)) : nullptr;
    return pZone != nullptr && !pZone->UsesCombatCamera();
}

float GetFloat(CProps& props, const char* szName, float fDefault) {
    float fValue = fDefault;
    // Returns fDefault itself on failure, so the result does not depend on what the failed read
    // left in fValue.
    if (!props.GetFloat(CRntString(szName), fValue, false)) return fDefault;
    return fValue;
}

bool GetText(CProps& props, const char* szName, CRntString& sOut) {
    return props.GetString(CRntString(szName), sOut, false);
}

// A missing value and a stored false give the same answer; a caller that must tell them apart
// needs the props directly.
bool GetBool(CProps& props, const char* szName) {
    bool bValue = false;
    if (!props.GetBool(CRntString(szName), bValue, false)) return false;
    return bValue;
}

}  // namespace camera
