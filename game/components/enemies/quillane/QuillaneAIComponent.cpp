// CQuillaneAIComponent: the saved stage, the grab permission and the stage-change teleport.
#include "game/components/enemies/quillane/QuillaneAIComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/enemies/quillane/QuillaneStateSupport.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Adds to the common AI component what this boss needs around her states. On start it restores a
// saved stage from the game blackboard, on a message it tells whether a grab may catch the target,
// and on a script call it sets the player and her apart, facing each other. Start and script calls
// go through the base first; messages reach the base only when they are not the grab question.
DEFINE_TYPE(CQuillaneAIComponent) {}

namespace {

// The fight's saved stage: 0 without the section or the value.
int32_t SavedStage() {
    int32_t iStage = 0;
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString(quillane::kSection));
    if (pSection != nullptr) pSection->GetInt(CRntString("stage"), iStage);
    return iStage;
}

}  // namespace

CQuillaneAIComponent::CQuillaneAIComponent() = default;

CQuillaneAIComponent::~CQuillaneAIComponent() = default;

void CQuillaneAIComponent::BeginPlay() {
    CAIComponent::BeginPlay();
    const int32_t iStage = SavedStage();
    // Only stages 1 and 2 need restoring; with 0 or a value out of range the base's start stands,
    // and neither preset nor camera is touched.
    if (iStage != 1 && iStage != 2) return;
    ApplyBehaviorPreset(iStage, true);
    if (CEntity* pCameraEntity = world::GetCamera()) {
        if (CCameraComponent* pCamera = CCameraComponent::Of(pCameraEntity))
            pCamera->ActivateCtrlByName(CRntString("COMBAT"), false);
    }
}

int32_t CQuillaneAIComponent::OnMessage(SComponentMessage& message) {
    if (!quillane::Is(message.m_sName, "QuillaneCanGrab")) return CAIComponent::OnMessage(message);
    // The reply is written from the start of the message's own parameters, as a single byte of 1
    // or 0.
    message.m_Parameters.Seek(0, 0);
    message.m_Parameters.WriteFormat("b", static_cast<uint8_t>(CanGrab() ? 1 : 0));
    return E_MESSAGE_HANDLED;
}

bool CQuillaneAIComponent::CanGrab() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return true;  // no target at the moment
    const CVector3D& vOwn = m_pOwner->GetPosition();
    const CVector3D& vTarget = pTarget->GetPosition();
    // Positive yaw counts as facing +x. The comparison is strict, so a target at exactly her x is
    // not in front.
    const bool bInFront = m_pOwner->GetDirection().y > 0.0f ? vTarget.x > vOwn.x : vTarget.x < vOwn.x;
    // The length covers all three axes, so a difference in height or depth also uses up reach. A
    // target at exactly kGrabReach is out.
    if (!bInFront || !((vTarget - vOwn).Length() < kGrabReach)) return false;
    // A target without a movement component is not refused for that; the same goes for the
    // reaction component below.
    const CMovementComponent* pMovement = CMovementComponent::From(pTarget->GetComponentByName("MOVEMENT"));
    if (pMovement != nullptr && pMovement->IsAirborne()) return false;
    CComponent* pReaction = pTarget->GetComponentByName("REACTION");
    if (CTypedObject::IsA(pReaction, CReactionComponent::GetStaticType()) &&
        static_cast<CReactionComponent*>(pReaction)->IsReacting())
        return false;
    return true;
}

void CQuillaneAIComponent::TeleportOnStageChange() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pPlayer = world::GetPlayer();
    const CScenario* pScenario = world::GetScenario();
    if (pPlayer == nullptr || pScenario == nullptr) return;  // no player, or no scenario
    const CVector3D vPlayer = pPlayer->GetPosition();
    const float fRadius = pPlayer->GetRadius();
    const CVector3D vOwn = m_pOwner->GetPosition();
    // +1: the player goes right and she stays on his left; -1: the mirror image.
    const float fSide = vOwn.x < vPlayer.x ? 1.0f : -1.0f;
    // The test reaches one radius beyond the player's new centre, so a wall that only his body
    // would touch is found too.
    const CVector3D vEnd(vPlayer.x + fSide * (fRadius + kTeleportDistance), vPlayer.y, vPlayer.z);
    CVector3D vHit;
    float fPlayerX = vPlayer.x + fSide * kTeleportDistance;
    float fOwnX = vOwn.x;
    // At a wall the player stops one radius short of it and she is set kTeleportDistance behind
    // him. Taking 400 for that distance, radius 50, player at 1000 and her at 800: without a wall
    // he goes to 1400 and she stays; with a wall at 1200 he stands at 1150 and she at 750.
    if (pScenario->SegmentTestWallAny(vPlayer, vEnd, kWallThreshold, &vHit, nullptr) != nullptr) {
        fPlayerX = vHit.x - fSide * fRadius;
        fOwnX = fPlayerX - fSide * kTeleportDistance;
    }
    pPlayer->SetPosition(true, CVector3D(fPlayerX, vPlayer.y, vPlayer.z));
    // The yaws are opposite, so the two face each other: with side 1 she stands at the lower x and
    // looks along +x, he looks back.
    pPlayer->SetDirection(CVector3D(0.0f, -fSide * kSideYaw, 0.0f));
    m_pOwner->SetPosition(true, CVector3D(fOwnX, vOwn.y, vOwn.z));
    m_pOwner->SetDirection(CVector3D(0.0f, fSide * kSideYaw, 0.0f));
}

bool CQuillaneAIComponent::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                            CScriptMethodResults& results) {
    // A name the base handles ends here and does not reach the cases below.
    if (CAIComponent::CallScriptMethod(sName, pArgs, results)) return true;
    const char* pLetters = pArgs != nullptr ? pArgs->m_szLetters : "";
    // Both notifications are accepted with no argument or one string, and nothing is done; other
    // argument lists count as unknown.
    if (quillane::Is(sName, "OnAnimStart") || quillane::Is(sName, "OnAnimEnd"))
        return pLetters[0] == '\0' || std::strcmp(pLetters, "s") == 0;
    if (!quillane::Is(sName, "TeleportOnStageChange") || pLetters[0] != '\0') return false;
    // A call without a record only asks whether the method exists.
    if (pArgs != nullptr) TeleportOnStageChange();
    return true;
}
