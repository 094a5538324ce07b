// The camera's questions to an entity's components.
#include "game/components/camera/CameraEntityQueries.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SEntityPlacementSeams.h"
#include "game/core/types/Props.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace camera {

CAnimationComponent* GetAnimation(CEntity* pEntity) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    if (pEntity == nullptr || pKeys == nullptr) return nullptr;
    return pEntity->GetComponent<CAnimationComponent>(pKeys->m_sANIMATION);
}

CProps* GetTrackKey(CEntity* pEntity, const char* szTrack) {
    CAnimationComponent* pAnimation = GetAnimation(pEntity);
    if (pAnimation == nullptr || pAnimation->GetCurrentAction() == nullptr) return nullptr;
    return pAnimation->GetEventParams(CRntString(szTrack), pAnimation->GetCurrentFrame());
}

int32_t GetCurrentFrame(CEntity* pEntity) {
    CAnimationComponent* pAnimation = GetAnimation(pEntity);
    return pAnimation != nullptr ? pAnimation->GetCurrentFrame() : -1;
}

namespace {

CComponent* GetSibling(CEntity* pEntity, const CRntString CGlobalRntStringsMng::*pKey) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    if (pEntity == nullptr || pKeys == nullptr) return nullptr;
    return pEntity->GetComponentByName((pKeys->*pKey).CStr());
}

}  // namespace

bool GetMovementFacing(CEntity* pEntity, CVector3D& vFacing) {
    // The movement component's facing is not reachable yet: no movement answers.
    (void)pEntity;
    (void)vFacing;
    return false;
}

bool HasMovement(CEntity* pEntity) { return GetSibling(pEntity, &CGlobalRntStringsMng::m_sMOVEMENT) != nullptr; }

bool FindFloorBelow(CEntity* pEntity, const CVector3D& vPoint, float fDistance, CVector3D& vOut) {
    CComponent* pMovement = GetSibling(pEntity, &CGlobalRntStringsMng::m_sMOVEMENT);
    if (pMovement == nullptr || g_EntityPlacementSeams.FindFloorBelow == nullptr) return false;
    return g_EntityPlacementSeams.FindFloorBelow(pMovement, vPoint, fDistance, vOut);
}

float GetModelVerticalOffset(CEntity* pEntity) {
    CComponent* pUpdater = GetSibling(pEntity, &CGlobalRntStringsMng::m_sMODELUPDATER);
    if (pUpdater == nullptr || g_EntityPlacementSeams.GetVerticalModelOffset == nullptr) return 0.0f;
    return g_EntityPlacementSeams.GetVerticalModelOffset(pUpdater);
}

bool GetNodePosition(CEntity* pEntity, const CRntString& sNode, CVector3D& vOut) {
    CComponent* pUpdater = GetSibling(pEntity, &CGlobalRntStringsMng::m_sMODELUPDATER);
    if (pUpdater == nullptr || g_EntityPlacementSeams.GetNodePosition == nullptr) return false;
    return g_EntityPlacementSeams.GetNodePosition(pUpdater, sNode, vOut);
}

bool AreCameraTracksForbidden(CEntity* pEntity) {
    // Smart objects are not built yet: none forbids the tracks.
    (void)pEntity;
    return false;
}

bool IsInZoneWithoutCombatCamera(CEntity* pPlayer) {
    // Combat zones are not built yet: the player stands in none.
    (void)pPlayer;
    return false;
}

float GetFloat(CProps& props, const char* szName, float fDefault) {
    float fValue = fDefault;
    if (!props.GetFloat(CRntString(szName), fValue, false)) return fDefault;
    return fValue;
}

bool GetText(CProps& props, const char* szName, CRntString& sOut) { return props.GetString(CRntString(szName), sOut, false); }

bool GetBool(CProps& props, const char* szName) {
    bool bValue = false;
    if (!props.GetBool(CRntString(szName), bValue, false)) return false;
    return bValue;
}

}  // namespace camera
