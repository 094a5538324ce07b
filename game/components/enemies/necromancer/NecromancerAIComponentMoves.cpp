// CNecromancerAIComponent: the script methods, the teleports, the seal-ring
// placements and the dead-finger camera.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/log/Assert.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"
#include "game/components/enemies/necromancer/NecromancerSealRingComponent.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// +1 for a yaw above 0 (facing +x), else -1.
float FacingSign(float fYaw) { return fYaw > 0.0f ? 1.0f : -1.0f; }

// A null result covers both no scenario and no point of that name, so callers test one pointer.
// They rely on this to leave an entity where it stands when its point is absent.
const SLandmark* FindPoint(const CScenario* pScenario, const char* pName) {
    return pScenario != nullptr ? pScenario->FindLandmark(CRntString(pName)) : nullptr;
}

// A null animation component is accepted, so a teleport can end with this call without checking
// its sibling first.
void RequestForced(CAnimationComponent* pAnimation, const char* pAction) {
    if (pAnimation != nullptr) pAnimation->SetAction(CRntString(pAction), true, false, true);
}

}  // namespace

// ---- Script methods

bool CNecromancerAIComponent::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                               CScriptMethodResults& results) {
    // The base class answers first. A name it accepts does not reach the comparisons below, so a
    // method added here must not share a name with one the base handles.
    if (CAIComponent::CallScriptMethod(sName, pArgs, results)) return true;
    // 1: runs; 0: not this method or another format. A call without a record answers true unrun.
    int32_t iMatch = 0;
    // Returns whether the name matches and leaves the format result in iMatch: -1 without a
    // record, 1 when the letters match, 0 when they differ. A true result therefore does not yet
    // mean the method may run; each block has to look at iMatch before it touches pArgs.
    const auto is = [&](const char* pName, const char* pLetters) {
        if (std::strcmp(sName.CStr(), pName) != 0) return false;
        iMatch = pArgs == nullptr ? -1 : std::strncmp(pArgs->m_szLetters, pLetters, SScriptCallArgs::kLetterSize) == 0;
        return true;
    };
    // The two names share one block because they differ only in direction. The second comparison
    // runs only when the first name fails, so iMatch belongs to the name that matched.
    if (is("OnNecromancerDeadFingerDown", "s") || is("OnNecromancerDeadFingerUp", "s")) {
        if (iMatch < 0) return true;
        if (iMatch == 1) {
            // Zeroed beforehand, so a read that stores nothing leaves an empty node name instead
            // of stray characters.
            char acNode[base::file::CRntFile::kTextFieldSize] = {};
            pArgs->m_values.ReadFormatFromStart("s", acNode);
            SpawnDeadFinger(std::strcmp(sName.CStr(), "OnNecromancerDeadFingerUp") == 0, acNode);
        }
        // Still false after the finger was spawned: in this group of methods true is kept for a
        // call without a record. The return value thus does not tell the caller whether the action
        // ran.
        return false;
    }
    if (is("OnNecromancerSealRingReaperFailed", "")) {
        if (iMatch < 0) return true;
        if (iMatch == 1) SealRingReaperFailed();
        return false;
    }
    if (is("OnNecromancerWillOTheWisp", "f")) {
        if (iMatch < 0) return true;
        if (iMatch == 1) {
            float fSpacing = kDefaultWispSpacing;
            // When the read yields no value the default is put back, so the row is laid out with
            // 400 whatever the read left in the variable.
            if (pArgs->m_values.ReadFormatFromStart("f", &fSpacing) == 0) fSpacing = kDefaultWispSpacing;
            SpawnWillOTheWisps(fSpacing);
        }
        return false;
    }
    if (is("OnNecromancerDeadFingerTeleport", "")) {
        if (iMatch < 0) return true;
        if (iMatch == 1) DeadFingerTeleport();
        return false;
    }
    if (is("OnNecromancerSealRingReaper", "")) {
        if (iMatch < 0) return true;
        if (iMatch == 1) SealRingReaper();
        return false;
    }
    if (is("OnNecromancerSealRing", "")) {
        if (iMatch < 0) return true;
        if (iMatch == 1) SealRing();
        return false;
    }
    if (is("OnNecromancerLaunchSpiritCutscene", "")) {
        if (iMatch < 0) return true;
        // The cutscene only needs the invoked creatures gone; wisps and dead fingers stay in their
        // lists.
        if (iMatch == 1) KillInvokedEntities();
        return false;
    }
    if (is("OnNecromancerTeleport", "")) {
        if (iMatch < 0) return true;
        if (iMatch == 1) Teleport();
        return false;
    }
    if (is("OnNecromancerInvoke", "")) {
        // Unlike the blocks above, this one and the two after it answer true when they ran as well
        // as when there was no record, and false only for a different format.
        if (iMatch == 1) Invoke();
        return iMatch != 0;
    }
    if (is("SetDeadFingerCameraParams", "")) {
        if (iMatch == 1) SetDeadFingerCameraParams();
        return iMatch != 0;
    }
    if (is("ApplySealRingParams", "")) {
        if (iMatch == 1) {
            // The call counts as handled even when the seal ring is not bound; the parameters are
            // then left as they are.
            if (CNecromancerSealRingComponent* pSealRing = GetSealRing()) pSealRing->ApplySealRingParams();
        }
        return iMatch != 0;
    }
    return false;
}

// ---- Seal ring

void CNecromancerAIComponent::SealRingReaperFailed() {
    // The preset changes before the checks below, so the boss is back in preset 1 even when its
    // life cannot be set.
    SetBehaviorPreset(1, false, true);
    CCharacterLifeComponent* pLife = GetLife();
    const CEnemyPreset* pPreset = GetEnemyDefinition() != nullptr ? GetEnemyDefinition()->GetPreset(2) : nullptr;
    if (pLife == nullptr || pPreset == nullptr) return;  // a component the class does not give, or none in the data
    // The ratio comes from preset 2 although preset 1 is now active. With a ratio of 0.5 and a
    // maximum life of 1000, the boss gets 1000 * (0.5 + 0.2) = 700.
    pLife->SetLife(pLife->GetMaxLife() * (pPreset->m_fLifeRatio + kReaperFailedLifeBonus), true);
}

void CNecromancerAIComponent::PlaceAt(CEntity& entity, const SLandmark& point) {
    entity.SetPosition(false, point.m_vPosition);
    entity.SetDirection(point.m_vRotation);
}

void CNecromancerAIComponent::FaceAlongX(float fSign) {
    if (CMovementComponent* pMovement = GetMovement()) pMovement->SetFacingDirection(CVector3D(fSign, 0.0f, 0.0f));
}

// Entity direction and movement facing are separate state, so both are set here. Only the sign of
// the landmark's yaw reaches the movement: 1.2 gives +x, while 0 or a negative yaw gives -x.
void CNecromancerAIComponent::PlaceOwnerAt(const SLandmark& point) {
    PlaceAt(*m_pOwner, point);
    FaceAlongX(FacingSign(point.m_vRotation.y));
}

void CNecromancerAIComponent::PlaceForSealRing(const char* pTargetPoint) {
    const CScenario* pScenario = world::GetScenario();
    // The two placements are independent: a missing landmark or target skips only its own half,
    // and the other entity is still moved.
    if (const SLandmark* pPoint = FindPoint(pScenario, "LM_SealRing")) PlaceOwnerAt(*pPoint);
    CEntity* pTarget = GetTarget();
    const SLandmark* pPoint = FindPoint(pScenario, pTargetPoint);
    if (pTarget != nullptr && pPoint != nullptr) PlaceAt(*pTarget, *pPoint);
}

void CNecromancerAIComponent::SealRingReaper() {
    // This variant clears the invoked creatures and the wisps, whereas SealRing clears the dead
    // fingers. Each removes its summons before anyone is moved.
    KillInvokedEntities();
    KillWisps();
    PlaceForSealRing("LM_SealRingPlayer1");
}

void CNecromancerAIComponent::SealRing() {
    KillDeadFingers();
    PlaceForSealRing("LM_SealRingPlayer2");
}

// ---- Teleports

void CNecromancerAIComponent::DeadFingerTeleport() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    KillDeadFingers();
    const CEntity* pTarget = GetTarget();
    const CScenario* pScenario = world::GetScenario();
    const SLandmark* pLeft = FindPoint(pScenario, "LM_DeadFingerLeft");
    const SLandmark* pRight = FindPoint(pScenario, "LM_DeadFingerRight");
    if (pTarget != nullptr && pLeft != nullptr && pRight != nullptr) {
        // Halfway between the two points. With the points at -1000 and 3000 the middle is 1000, so
        // a target at 1200 sends the boss to the left point. A target exactly on the middle sends
        // it to the right one.
        const float fMiddle = pLeft->m_vPosition.x + (pRight->m_vPosition.x - pLeft->m_vPosition.x) * 0.5f;
        // The side away from the target.
        PlaceOwnerAt(fMiddle < pTarget->GetPosition().x ? *pLeft : *pRight);
    }
    // Outside the check on purpose of flow: without a target or a landmark the boss stays in
    // place, but the end animation is still requested.
    RequestForced(GetAnimation(), "attackdeadfingerteleportend");
}

void CNecromancerAIComponent::Teleport() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pTarget = GetTarget();
    const CScenario* pScenario = world::GetScenario();
    if (pTarget != nullptr && pScenario != nullptr) {
        // Taken once before the move; the height and depth read here are also those of the
        // destination, so the teleport changes x only.
        const CVector3D vOwner = m_pOwner->GetPosition();
        const float fTargetX = pTarget->GetPosition().x;
        // The free room on each side of the target, at the boss's height and depth.
        const CVector3D vFrom(fTargetX, vOwner.y, vOwner.z);
        // Probes from the target towards one side; vHit goes in as the end of the probe and comes
        // back as the hit. The boss's radius and height are taken off the distance so that it does
        // not land in the wall. A wall 900 away, with radius 50 and height 200, leaves a room of
        // 650.
        const auto room = [&](float fSign) {
            CVector3D vHit(fTargetX + fSign * kWallProbeReach, vOwner.y, vOwner.z);
            pScenario->SegmentTestWall(vFrom, vHit, m_pOwner->GetScenarioMask(), kWallThreshold, &vHit, nullptr);
            return std::fabs(vHit.x - fTargetX) - m_pOwner->GetRadius() - m_pOwner->GetHeight();
        };
        const float fLeftRoom = room(-1.0f);
        const float fRightRoom = room(1.0f);
        const float fDistance = std::fabs(fTargetX - vOwner.x);
        const bool bOwnerLeft = vOwner.x < fTargetX;
        float fDestination = 0.0f;
        float fFacing = 1.0f;
        bool bNearCrowd = false;
        // Any preset but 0 ignores the summons. A boss at 0 with the target at 1000 goes to 1400
        // and faces -x, back towards the target.
        if (GetBehaviorPresetIndex() != 0) {
            // Over to the other side of the target.
            fDestination = bOwnerLeft ? fTargetX + kJumpBeyond : fTargetX - kJumpBeyond;
            fFacing = bOwnerLeft ? -1.0f : 1.0f;
        } else {
            int32_t iRight = 0;
            int32_t iLeft = 0;
            CountInvokedBySide(fTargetX, iRight, iLeft);
            CVector3D vRightmost;
            CVector3D vLeftmost;
            // The result can be ignored: each branch below reads an extreme only after the count
            // for that side proved to be above zero.
            GetInvokedExtremes(vRightmost, vLeftmost);
            // Measured from the current distance, so a creature counts as far only when it stands
            // more than 300 farther from the target than the boss does. At a distance of 700 both
            // fFar and fLanding are 1000; at 200, fFar is 500 and the landing is held at 800.
            const float fFar = fDistance + kCrowdMargin;
            const float fLanding = std::max(kMinLanding, fFar);
            bNearCrowd = true;
            // The order of the cases decides. Two or more creatures on the opposite side win, then
            // a far creature on the boss's own side, then a single one opposite. With none of
            // these the boss stays on its side: at 0 with the target at 700 it lands at 700 - 1000
            // = -300. The facing points towards the target's side in each case.
            if (bOwnerLeft) {
                if (iRight > 1) {
                    fDestination = vRightmost.x;
                    fFacing = -1.0f;
                } else if (iLeft > 0 && std::fabs(vLeftmost.x - fTargetX) > fFar) {
                    fDestination = vLeftmost.x;
                    fFacing = 1.0f;
                } else if (iRight > 0) {
                    fDestination = vRightmost.x;
                    fFacing = -1.0f;
                } else {
                    fDestination = fTargetX - fLanding;
                    fFacing = 1.0f;
                    bNearCrowd = false;
                }
            } else {
                // Mirror of the cases above for a boss at or right of the target; a change to the
                // order or limits there has to be made here too.
                if (iLeft > 1) {
                    fDestination = vLeftmost.x;
                    fFacing = 1.0f;
                } else if (iRight > 0 && std::fabs(vRightmost.x - fTargetX) > fFar) {
                    fDestination = vRightmost.x;
                    fFacing = -1.0f;
                } else if (iLeft > 0) {
                    fDestination = vLeftmost.x;
                    fFacing = 1.0f;
                } else {
                    fDestination = fTargetX + fLanding;
                    fFacing = -1.0f;
                    bNearCrowd = false;
                }
            }
        }
        // No farther from the target than the wall room on that side.
        if (fDestination < fTargetX) fDestination = std::max(fDestination, fTargetX - fLeftRoom);
        // Applied after the choice, so it also limits a landing on a creature's x. With the target
        // at 700 and a right room of 250, a destination of 1100 becomes 950.
        if (fDestination > fTargetX) fDestination = std::min(fDestination, fTargetX + fRightRoom);
        m_pOwner->SetPosition(false, CVector3D(fDestination, vOwner.y, vOwner.z));
        m_pOwner->SetDirection(CVector3D(0.0f, fFacing * kFacingYaw, 0.0f));
        FaceAlongX(fFacing);
        // Written on each computed teleport, false included, so a true from an earlier one does
        // not linger. It is true only in phase 0 when a creature's x was chosen, even if the wall
        // room then shortened the jump.
        GetBlackboard().SetBool(CRntString("DODGE"), CRntString("invoked"), bNearCrowd);
    }
    RequestForced(GetAnimation(), "teleportend");
}

// ---- Camera

void CNecromancerAIComponent::SetDeadFingerCameraParams() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pPlayer = world::GetPlayer();
    CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera());
    if (pPlayer == nullptr || pCamera == nullptr) return;  // no player, or no game camera
    const float fOwnerX = m_pOwner->GetPosition().x;
    const float fPlayerX = pPlayer->GetPosition().x;
    // A share of the full distance, not capped at 1. At 2053 it is 0.5, which gives a horizontal
    // offset of 581, a vertical one of 358 + 184 = 542 and a vertical shift of 275.
    const float t = std::fabs(fPlayerX - fOwnerX) / kCameraFullDistance;
    const float fHorizontalPOV = kCameraHorizontalPOV * t;
    // The sign follows the side: negative with the boss left of the player, positive otherwise. At
    // equal x the share is 0, and only the base of 184 remains.
    pCamera->m_fDesiredHorizontalPOVOffset = fOwnerX < fPlayerX ? -fHorizontalPOV : fHorizontalPOV;
    pCamera->m_fDesiredVerticalPOVOffset = kCameraVerticalPOV * t + kCameraVerticalPOVBase;
    pCamera->m_fDesiredHorizontalOffset = 0.0f;
    pCamera->m_fDesiredVerticalOffset = kCameraVertical * t;
}
