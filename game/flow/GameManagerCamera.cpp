// CGameManager: the main camera entity.
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr const char* kMainCameraName = "MainCamera";
constexpr const char* kCameraClass = "CCameraComponent";
constexpr const char* kCameraScriptClass = "CCameraScriptComponent";
constexpr const char* kCameraKey = "CAMERA";
constexpr const char* kScriptKey = "SCRIPT";
constexpr int32_t kCameraPriority = 5000;
// The engine camera's field of view and planes, and the controllers' start placement.
constexpr float kCameraFov = 45.0f;
constexpr float kCameraNear = 100.0f;
constexpr float kCameraFar = 60000.0f;
const CVector3D kStartPosition(0.0f, 0.0f, 15000.0f);
const CVector3D kStartDirection(0.0f, 0.0f, -1.0f);
// The first controller starts this far from the player along the third axis.
constexpr float kPlayerDistance = 2000.0f;
constexpr const char* kFollowCtrl = "PUREFOLLOW";

// A component of the class under the key; null when the class is not registered.
CComponent* AddComponentOfClass(CEntity* pEntity, const char* szClass, const char* szKey) {
    CComponent* pComponent = CreateComponent<CComponent>(FindType(CRntString(szClass)));
    if (pComponent == nullptr) return nullptr;  // a program without the class
    pComponent->Setup(CRntString(szKey), kCameraPriority, 0.0f);
    if (pEntity->AddComponent(pComponent) == nullptr) {
        base::mem::Delete(pComponent);
        return nullptr;
    }
    return pComponent;
}

// Targets the player (when there is one) from the first controller's start beside it,
// then runs "PUREFOLLOW".
void AimCameraAtPlayer(CCameraComponent* pCameraComponent, CEntity* pPlayer) {
    if (pPlayer != nullptr) {
        pCameraComponent->SetTargetEntityByName(pPlayer->GetName());
        CVector3D vPosition = pPlayer->GetPosition();
        vPosition.z += kPlayerDistance;
        pCameraComponent->PlaceFirstCtrl(vPosition, kStartDirection);
    }
    pCameraComponent->ActivateCtrlByName(CRntString(kFollowCtrl), false);
}

// The component as the game's camera component, or null.
CCameraComponent* AsCamera(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CCameraComponent::GetStaticType()) ? static_cast<CCameraComponent*>(pComponent)
                                                                            : nullptr;
}

}  // namespace

void CGameManager::CreateMainCamera() {
    CEntity* pExisting = FindEntity(CRntString(kMainCameraName));
    if (pExisting != nullptr && !IsBeingDestroyed(pExisting)) return;
    CEntity* pCamera = CreateEntity(kMainCameraName, true);
    if (pCamera == nullptr) return;  // out of memory
    // The frame's entity update runs the camera last, itself.
    pCamera->SetUpdatedElsewhere(true);
    CCameraComponent* pCameraComponent = AsCamera(AddComponentOfClass(pCamera, kCameraClass, kCameraKey));
    AddComponentOfClass(pCamera, kCameraScriptClass, kScriptKey);
    pCamera->InitializeComponents();
    if (pCameraComponent == nullptr) return;  // the camera class is not linked in

    pCameraComponent->Init(kCameraFov, kCameraNear, kCameraFar, kStartPosition, kStartDirection);
    AimCameraAtPlayer(pCameraComponent, GetPlayer());
}

void CGameManager::FollowPlayerWithIdleCamera() {
    CEntity* pCamera = GetCamera();
    CEntity* pPlayer = GetPlayer();
    // Between levels there is no player; a camera may lack its component.
    if (pCamera == nullptr || pPlayer == nullptr) return;
    CComponent* pCameraComponent = pCamera->GetCachedComponent(E_CACHED_CAMERA);
    if (pCameraComponent == nullptr) return;  // see above
    if (CTypedObject::IsA(pCameraComponent, CCameraComponent::GetStaticType()) &&
        static_cast<CCameraComponent*>(pCameraComponent)->GetTopCtrl() != nullptr) {
        return;
    }
    if (CCameraComponent* pCameraOfPlayer = AsCamera(pCameraComponent)) AimCameraAtPlayer(pCameraOfPlayer, pPlayer);
}
