// CPlayerMovement: the per-frame dispatcher, the ground path and the services
// that run before the mode choice.
#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/platforms/MovingPlatform.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/teams/TeamManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Runs the player's frame. Update handles input, the stuck-fall check and timers, then gives the
// frame to one mode: swimming, diving, flying, swinging, magnetic field, smart object or, failing
// these, the ground path. Swimming and diving end the frame there; after the others, velocity is
// derived from the distance moved and the whip is drawn. UpdateGround works on a proposed position
// that the carry, movement, takeover checks, collisions and guards correct in turn before it is
// stored, with m_vPreviousPosition as the starting point throughout.
int32_t LifeStateOf(CComponent* pLife) {
    const CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
    return pLifeComponent != nullptr ? pLifeComponent->GetLifeState() : 0;
}

bool IsAttackUnderWay(CComponent* pAttack) {
    const CAttackComponent* pAttackComponent = CAttackComponent::From(pAttack);
    return pAttackComponent != nullptr && pAttackComponent->IsAttackRunning();
}

int32_t StrictSign(float f) { return f > 0.0f ? 1 : (f < 0.0f ? -1 : 0); }

}  // namespace

void CPlayerMovement::Update(float fStep) {
    // Cleared first, so that a placement made during this frame can be told from an older one when
    // the velocity is worked out.
    m_bPlaced = false;
    m_bJumpPressedNow = false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Between levels there is no scenario to move in.
    if (IEntityRegistry::Get().GetScenario() == nullptr) return;
    CEntity& entity = *m_pOwner;

    m_fTimeSincePlacement += fStep;
    const float fFrameStep = CFrameTimer::GetInstance()->GetStep();
    // The speed that covers one radius per frame: radius 50 and a frame of 0.02 s give 2500. Above
    // it, a single step can carry the player past thin geometry. The timer's step is used, not
    // fStep, and a step of zero gets a fixed value instead of a division.
    m_fTunnellingSpeed = fFrameStep > 0.0f ? entity.GetRadius() / fFrameStep : kNoTunnellingSpeed;
    m_bFast = m_fFrameSpeed > m_fTunnellingSpeed;

    // Input and the stuck-fall check run before the enabled test, so they work for a disabled
    // component too.
    ProcessInputEvents();
    CheckStuckFall(fStep);
    if (!IsEnabled()) return;

    // Back to its default every frame, so a changed scale lasts no longer than the frame that set
    // it.
    m_fJumpImpulseScale = kJumpImpulseScale;
    CComponent::Update(fStep);
    UpdateGhost(fStep);
    UpdateCombatRelax();
    UpdateTimers(fStep);

    if (LifeStateOf(GetSibling(E_SIBLING_LIFE)) == kLifeStateDead) CheckDeathInAir();

    // Read once, so the choice of mode below stays the same even if a mode's own update changes
    // the state.
    const bool bSwimming = IsSwimming(), bDiving = IsDiving(), bFlying = IsAnimFlying();
    const bool bSwinging = IsAnimSwinging(), bMagnetic = IsAnimInMagneticField();
    const bool bSmartObject = IsUsingSmartObjectNow();
    if (bSwimming || bDiving || bFlying || bSwinging || bMagnetic || bSmartObject || IsOnRope() || IsAnimHanging() ||
        IsAnimDucking()) {
        // In these states nobody carries the player; without the reset, UpdateGround would still
        // apply the carry on a rope, while hanging or while ducking.
        m_Launcher.Reset();
    }

    // The mode of the frame: the first that holds.
    if (bSwimming) {
        UpdateSwimming(fStep);
        return;
    }
    if (bDiving) {
        UpdateDiving(fStep);
        return;
    }
    if (bFlying) {
        UpdateFlying(fStep);
    } else {
        // Taken before the player moves: the sweeps start here, and the velocity is measured from
        // here.
        m_vPreviousPosition = entity.GetPosition();
        m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());
        if (m_pCustomMagneticEffect != nullptr) UpdateMagneticEffect();
        if (bSwinging) {
            CVector3D vNew = UpdateSwing(m_vPreviousPosition, fStep);
            ConstrainToRail(vNew);
            entity.StorePosition(vNew);
        } else if (bMagnetic) {
            entity.StorePosition(UpdateMagneticField(m_vPreviousPosition, fStep));
        } else if (bSmartObject) {
            CVector3D vNew;
            ComputeDisplacement(vNew, m_vPreviousPosition, fStep);
            entity.StorePosition(vNew);
        } else {
            UpdateGround(fStep);
        }
    }

    // A move of 12 units in 1/60 s gives 720 units per second. After a placement the velocity is
    // zero, so the jump to the new spot does not count as speed.
    if (fStep > 0.0f && !m_bPlaced) {
        SetVelocity((entity.GetPosition() - m_vPreviousPosition) / fStep);
    } else {
        SetVelocity(CVector3D());
    }

    // Held by a grip point, the player is placed by the grip.
    if (m_GripPoint.Get() != nullptr) return;
    // Once the grip is gone and the swing time is back at zero, "swingend" still has the whip to
    // reel in, and no other whip drawing runs that frame.
    if (m_LastGripEntity.Get() != nullptr && m_fSwingingTime <= 0.0f && GetAnimation() != nullptr &&
        GetAnimation()->IsCurrentActionName("swingend")) {
        UpdateWhipAfterSwing(fStep);
        return;
    }

    if (IsDrawingChainOnSmartObject()) {
        UpdateSmartObjectChain(fStep);
    } else if (m_ChainTarget.Get() != nullptr) {
        UpdateChainRetract(fStep);
    } else {
        // Nothing draws the whip this frame, so an override left on by UpdateWhipAfterSwing is
        // switched off.
        SetWhipOverride(false, false);
    }
}

// Lifts the player along with the character that launched it, changing vPosition in place. The
// carry lasts while the player plays "hitup" and the launcher is still striking upwards. Failing a
// condition clears the launcher, so the carry does not resume by itself on a later frame.
void CPlayerMovement::UpdateLauncherCarry(CVector3D& vPosition) {
    CEntity* pLauncher = GetLauncher();
    CAnimationComponent* pAnim = GetAnimation();
    // No launcher, or it has died.
    if (pLauncher == nullptr) return;
    // Without an animation the player is never carried.
    if (pAnim == nullptr || !pAnim->IsCurrentActionName("hitup")) {
        m_Launcher.Reset();
        return;
    }
    const auto* pLauncherAnim = pLauncher->GetComponent<CAnimationComponent>(CRntString("ANIMATION"));
    const auto* pLauncherMovement = pLauncher->GetComponent<CMovementComponent>(CRntString("MOVEMENT"));
    CComponent* pLauncherAttack = pLauncher->GetComponentByName("ATTACK");
    // A launcher without a class or an animation carries nothing.
    if (pLauncher->GetCharClass<CTypedObject>() == nullptr || pLauncherAnim == nullptr) {
        m_Launcher.Reset();
        return;
    }
    // Either the launcher's animation has its "Hit Up" event on this frame, or a launching player
    // is airborne in an air attack.
    bool bCarries = pLauncherAnim->HasEventAt(CRntString("Hit Up"), pLauncherAnim->GetCurrentFrame());
    const CPlayerAttackComponent* pLauncherPlayerAttack = CPlayerAttackComponent::From(pLauncherAttack);
    if (!bCarries && pLauncherPlayerAttack != nullptr && pLauncherMovement != nullptr &&
        pLauncherMovement->IsAirborne()) {
        bCarries = pLauncherPlayerAttack->IsAirAttackRunning();
    }
    if (!bCarries) {
        m_Launcher.Reset();
        return;
    }
    const float dx = m_pOwner->GetPosition().x - pLauncher->GetPosition().x;
    const float fFacing = pLauncherMovement != nullptr ? pLauncherMovement->GetFacingDirection().x : 0.0f;
    // The player has to be on the side the launcher faces: at x 300 with the launcher at 200, its
    // facing must be positive. Exactly the same x fails. A "raise" action lifts the player on
    // either side.
    const bool bSameSide = StrictSign(dx) != 0 && StrictSign(dx) == StrictSign(fFacing);
    if (!bSameSide && !pLauncherAnim->CurrentActionNameContains("raise")) {
        m_Launcher.Reset();
        return;
    }
    CVector3D vCarried = vPosition;
    // Height alone follows the launcher; x and z keep the player's own movement. The vertical
    // impulse is cleared so that it does not work against the lift.
    vCarried.y = pLauncher->GetVisualPosition().y;
    m_vImpulseVelocity.y = 0.0f;
    // If scenery lies between the carried and the original position, the player keeps its own
    // position and the carry ends.
    if (IsScenarioPathClear(vCarried, vPosition, *m_pOwner, nullptr)) {
        vPosition = vCarried;
    } else {
        m_Launcher.Reset();
    }
}

void CPlayerMovement::UpdateGround(float fStep) {
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    const float fRadius = entity.GetRadius();
    const CVector3D vRaise(0.0f, entity.GetVerticalOffset(), 0.0f);
    CAnimationComponent* pAnim = GetAnimation();
    CComponent* pAttack = GetSibling(E_SIBLING_ATTACK);

    CVector3D vNew;
    ComputeDisplacement(vNew, m_vPreviousPosition, fStep);
    // Comes after the displacement, because the carry replaces the height worked out there.
    UpdateLauncherCarry(vNew);

    const bool bHanging = IsAnimHanging();
    bool bStandingStill = false;
    if (IsOnRope()) {
        UpdateRope(vNew, fStep);
    } else if (bHanging) {
        UpdateHang(vNew);
    } else if (IsAnimDucking()) {
        Move(vNew, fStep);
        if (pScenario != nullptr) {
            // While ducking, the head is tested with a smaller sphere, 60 units lower, plus a
            // segment at normal height. A hit takes back x alone, so the player can still move
            // vertically.
            const CVector3D vLower(0.0f, -60.0f, 0.0f);
            CVector3D vContact, vNormal, vHit;
            const bool bHead = pScenario->SweepSphereFiltered(m_vPreviousPosition + vLower, vNew + vLower,
                                                              fRadius - 20.0f, entity.GetScenarioMask(),
                                                              kWallSweepThreshold, &vContact, &vNormal) != nullptr ||
                               pScenario->SegmentTestWall(m_vPreviousPosition, vNew, entity.GetScenarioMask(),
                                                          kWallSweepThreshold, &vHit, &vNormal) != nullptr;
            if (bHead) vNew.x = m_vPreviousPosition.x;
        }
    } else {
        const bool bWasRiding = m_bRiding;
        m_bRiding = GetPlatform() != nullptr;
        Move(vNew, fStep);
        // The type is checked before the cast; a previous platform of another type counts as none.
        const auto* pPrevious = static_cast<CMovementComponent*>(
            CTypedObject::IsA(GetPreviousPlatform(), CMovementComponent::GetStaticType()) ? GetPreviousPlatform()
                                                                                          : nullptr);
        // When the riding state changes in the air and the player moves the platform's way, it is
        // pushed half a radius further that way: 25 units for a radius of 50.
        if (m_bRiding != bWasRiding && m_bAirborne && pPrevious != nullptr) {
            const float fPlatformX = pPrevious->GetFrameVelocity().x;
            if ((m_fSpeed > 0.0f && fPlatformX < 0.0f && m_vMoveDirection.x < 0.0f) ||
                (fPlatformX > 0.0f && m_vMoveDirection.x > 0.0f)) {
                vNew.x += 0.5f * fRadius * static_cast<float>(StrictSign(fPlatformX));
            }
        }
        CheckCrushed(vNew);
        const CPlayerAttackComponent* pPlayerAttack = CPlayerAttackComponent::From(pAttack);
        const bool bHoldStill = pPlayerAttack != nullptr && pPlayerAttack->IsHoldingStill();
        // Exact equality is meant: the smallest movement restarts the count. Platforms, water
        // triggers and attacks that hold the player still do not count as standing still.
        if (vNew == m_vPreviousPosition && GetPlatform() == nullptr && !bHoldStill &&
            FindWaterTriggerAtPoint(entity.GetPosition()) == nullptr) {
            bStandingStill = true;
            m_fStandStillTime += fStep;
            if (m_fStandStillTime > kStandStillLimit) {
                m_fStandStillTime = 0.0f;
                // A fall animation that has not moved for this long is marked as airborne again,
                // and no longer as a jump from a run.
                if (pAnim != nullptr &&
                    (pAnim->IsCurrentActionName("fall") || pAnim->IsCurrentActionName("sprintfall"))) {
                    m_bAirborne = true;
                    m_bJumpFromRun = false;
                }
            }
        } else {
            m_fStandStillTime = 0.0f;
        }
        // The edge grab and edge checks, a rope, a border and the water volumes may take the frame over.
        if (!bStandingStill && !CheckEdgesOnGround(vNew) && !TryGrabRope(vNew) && !TryClimbBorder(vNew) &&
            !CheckSwimWater(vNew) && !CheckDiveWater(vNew)) {
            // Reached when the player moved and none of the checks above took the frame. They run
            // in order and stop at the first that answers, so a grabbed rope is not followed by a
            // water check.
            OnHeadBump(vNew);
            auto* pCollision = CEntityCollisionComponent::From(GetSibling(E_SIBLING_ENTITY_COLLISION));
            // A correction by the entity collision replaces the wall sweep below. Air time in
            // contact adds up while corrections continue and drops to zero on the first frame
            // without one.
            const bool bCorrected =
                pCollision != nullptr && CEntityCollisionComponent::ResolveMovement(*pCollision, vNew);
            if (bCorrected) {
                vNew = pCollision->GetResolvedPosition();
                if (m_bAirborne) m_fWallContactAirTime += fStep;
            } else {
                m_fWallContactAirTime = 0.0f;
            }
            if (!bCorrected && !IgnoresWallCollision() && pScenario != nullptr) {
                CVector3D vContact, vNormal;
                CScenarioPoly* pHit =
                    pScenario->SweepSphereFiltered(m_vPreviousPosition + vRaise, vNew + vRaise, fRadius,
                                                   entity.GetScenarioMask(), kWallSweepThreshold, &vContact, &vNormal);
                if (pHit != nullptr) {
                    // Damage comes before the direction test, so a harmful polygon hurts even when
                    // its collision is then ignored.
                    if ((pHit->GetFlags() & CScenarioPoly::E_FLAG_DAMAGE) != 0) ApplyPolygonDamage(pHit);
                    // A normal pointing the way the player moves means it is leaving the wall, and
                    // some states may ignore such a hit.
                    const bool bSameDirection =
                        StrictSign(vNormal.x) != 0 && StrictSign(vNormal.x) == StrictSign(m_vFrameVelocity.x);
                    if (!(bSameDirection && IgnoresSameDirectionWallCollision())) {
                        if (m_bAirborne) {
                            // Only x is corrected, so a fall along the wall goes on. At a
                            // slow-fall polygon the player keeps its previous x; elsewhere it is
                            // set about one radius out along the normal.
                            vNew.x = pHit->IsSlowFall() ? m_vPreviousPosition.x
                                                        : vContact.x + fRadius * vNormal.x * kWallPushOut;
                            // With no stick input the sideways impulse is dropped, or it would
                            // press the player into the wall again next frame.
                            if (m_vMoveDirection.x == 0.0f) m_vImpulseVelocity.x = 0.0f;
                        } else {
                            vNew.x = vContact.x + fRadius * vNormal.x * kWallPushOut;
                        }
                    }
                }
            }
            // The method writes its result to vNew, so the input is a copy that cannot change
            // while it works.
            const CVector3D vChecked = vNew;
            CheckWallSlowFall(vChecked, vNew, true);
        }
    }

    // Tunnelling guard.
    const float fDistance = (vNew - m_vPreviousPosition).Length();
    // In a panic fall, a step longer than the radius could skip past geometry the sweeps miss, so
    // the straight path is tested and a blocked step is undone.
    if (!bHanging && m_QuickHangPoint.Get() == nullptr && fDistance > fRadius && m_bPanicFall &&
        m_vImpulseVelocity.y > m_fPanicFallStartSpeed &&
        !IsScenarioPathClear(m_vPreviousPosition, vNew, entity, nullptr)) {
        vNew = m_vPreviousPosition;
    }
    // Applies in every ground state, hanging included: a step beyond this limit is refused whole,
    // not shortened.
    if (fDistance > kMaxStep) vNew = m_vPreviousPosition;

    ConstrainToRail(vNew);
    entity.StorePosition(vNew);

    if (!HasEventNow(CRntString("Ignore Rotation"))) {
        const CVector3D vCurrent = entity.GetDirection();
        // Only the yaw follows the facing: x 1 and z 0 give about 1.571. The other two angles stay
        // as they are.
        const CVector3D vAngles = base::math::WrapAngles(
            CVector3D(vCurrent.x, std::atan2(m_vFacingDirection.x, m_vFacingDirection.z), vCurrent.z));
        const CVector3D vFacing = m_vFacingDirection;
        entity.SetDirection(vAngles);
        m_vFacingDirection = vFacing;
    }

    // The stick has to point clearly down and not sideways. The new position is already stored
    // when this runs.
    if (m_fAnalogInputValueY < -0.5f && std::fabs(m_vMoveDirection.x) < 0.5f) TryHangFromEdge();

    if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
        pInterpolation->m_iRotationType = CInterpolationComponent::E_TYPE_EASE;
        // The body turns slowest in the air, faster during an attack and fastest otherwise.
        if (m_bAirborne && !IsAnimHanging()) {
            pInterpolation->m_fRotationSpeed = 4.0f;
        } else {
            pInterpolation->m_fRotationSpeed = IsAttackUnderWay(pAttack) ? 6.0f : 10.0f;
        }
    }
}

void CPlayerMovement::ProcessInputEvents() {
    CInputComponent* pInput = GetInput();
    // Input arrives through the input component, which the player may lack (a cutscene actor).
    if (m_fTimeSincePlacement < kInputDelayAfterPlacement || pInput == nullptr || pInput->GetSuspendTime() > 0.0f) {
        return;
    }
    CInputEventList<SInputEvent>& events = pInput->GetMovementInput();
    for (int32_t i = 0; i < events.GetCount(); ++i) {
        const SInputEvent& event = events[i];
        // Kind 1 is handled as a press and kind 2 as a button being held; other kinds are passed
        // over.
        if (event.m_iKind == 1) {
            if (event.m_eAction == E_INPUT_JUMP) {
                m_bJumpPressedNow = true;
                OnJumpPressed();
            } else if (event.m_eAction == E_INPUT_USE) {
                OnUsePressed();
            }
        } else if (event.m_iKind == 2) {
            if (event.m_eAction == E_INPUT_JUMP) {
                OnJumpHeld(GetTimeStepOrDefault(*pInput));
            } else if (event.m_eAction == E_INPUT_BLOCK) {
                OnBlockHeld();
            }
        }
    }
    // Emptied after the loop so that no event is handled again next frame.
    events.SetCount(0);
}

void CPlayerMovement::UpdateTimers(float fStep) {
    auto countDown = [fStep](float& fTimer) {
        // Stops at exactly 0 and never goes below, so a timer can be compared with zero: 0.01 less
        // a step of 0.02 gives 0.
        if (fTimer > 0.0f) fTimer = fTimer - fStep > 0.0f ? fTimer - fStep : 0.0f;
    };
    countDown(m_fGhostTime);
    countDown(m_fHangTimer);
    countDown(m_fSecondTimer);
    if (IsAnimSwinging()) m_fSwingingTime += fStep;
    if (IsAnimSprinting()) {
        m_fSprintTime += fStep;
        if (m_fSprintTime > kSprintLimit) StopSprint(false);
    }
    // One of the two times is always zero, so the other tells how long the current state has
    // lasted.
    if (m_bAirborne) {
        m_fTimeOnAir += fStep;
        m_fTimeOnGround = 0.0f;
    } else {
        m_fTimeOnGround += fStep;
        m_fTimeOnAir = 0.0f;
    }
}

void CPlayerMovement::UpdateCombatRelax() {
    if (IsOnRope() || IsSwimming() || IsDiving()) return;
    // Any combatant known to the team manager is enough, even if the player is not attacking. The
    // loop time is renewed every frame, so the combat stance outlasts the fight by that time.
    const bool bEngaged = CTeamManager::GetInstance()->GetCombatants().GetCount() > 0;
    if (!bEngaged && !IsAttackUnderWay(GetSibling(E_SIBLING_ATTACK))) return;
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim != nullptr && !IsAnimDucking()) pAnim->SetDefaultLoopForTime(CRntString("relaxcombat"), kCombatRelaxTime);
}

// Ends a fall that hangs in place. Once per period the position is compared with the last sample,
// and each match adds a full period: with a period of 0.5, three matches count 1.5 s. Beyond the
// limit the player is made to land.
void CPlayerMovement::CheckStuckFall(float fStep) {
    m_fStuckFallAccumulator += fStep;
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_fStuckFallAccumulator < m_fStuckFallPeriod) return;
    m_fStuckFallAccumulator = 0.0f;
    const CAnimationComponent* pAnim = GetAnimation();
    const CVector3D& vPosition = m_pOwner->GetPosition();
    const bool bFalling = pAnim != nullptr &&
                          (pAnim->IsCurrentActionName("fall") || pAnim->IsCurrentActionName("sprintfall") ||
                           pAnim->IsCurrentActionName("attack_gwfall") || pAnim->IsCurrentActionName("attack_gdfall"));
    // Exact equality again; a fall that still creeps along is not stuck.
    if (bFalling && vPosition == m_vStuckFallPosition) {
        m_fStuckFallCounter += m_fStuckFallPeriod;
        if (m_fStuckFallCounter > kStuckFallLimit) {
            m_fStuckFallCounter = 0.0f;
            RequestAction("fallend", true);
            SetPlacementAnchor(nullptr);
            ClearAirState(true);
            OnLanded(true);
        }
        return;
    }
    // Moving or leaving the fall animations starts the count over and makes this position the new
    // sample.
    m_fStuckFallCounter = 0.0f;
    m_vStuckFallPosition = vPosition;
}

// Changes a dead player's animation to the death in the air when the floor is far enough below.
// Update calls it every frame while the life state is dead, but it acts on frames that carry the
// event.
void CPlayerMovement::CheckDeathInAir() {
    CAnimationComponent* pAnim = GetAnimation();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Without an animation there is no air death to play.
    if (pAnim == nullptr) return;
    float fDistance = 0.0f;
    const CRntString sTrack("Check Death Anim On Air");
    const int32_t iFrame = pAnim->GetCurrentFrame();
    if (!pAnim->HasEventAt(sTrack, iFrame)) return;
    // An event without a readable distance counts as 0, so any gap above the floor is enough.
    if (!pAnim->GetEventParam(sTrack, CRntString("Distance"), iFrame, fDistance, false)) fDistance = 0.0f;
    if (!(fDistance < GetFloorDistanceBelow(m_pOwner->GetPosition(), kDeathInAirProbe))) return;
    RequestAction("deathairinit", true);
    DetachFromPlatform(false);
    CMovingPlatform::DetachEntitiesFromAllPlatforms();
}
