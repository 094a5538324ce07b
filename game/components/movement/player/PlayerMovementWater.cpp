// CPlayerMovement: swimming on the surface of water volumes and diving in them:
// finding and entering the water, the two modes of the update, the splashes,
// the gasp on surfacing, leaving the water and the jump out of it.
#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/BreathComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/sound/ISoundService.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"

using base::global::CRntString;
using base::math::CVector3D;
using engine::items::effect::IEffect;

namespace {

constexpr const char* kSplashIn = "system/fx/water/splash_in.bcptl";
constexpr const char* kSplashOut = "system/fx/water/splash_out.bcptl";
// The gasps of the two characters that have one, and the jump-out sound of every character.
constexpr const char* kDorwinGasp = "sounds/dorwin/gasp.ogg";
constexpr const char* kVarenGasp = "sounds/varen/gasp.ogg";
constexpr const char* kJumpOutSound = "actors/dorwin/swimstart.wav";
constexpr float kSoundMinDistance = 500.0f;
constexpr float kSoundMaxDistance = 2000.0f;
// The surface lies this far up the water's box on entry, and while swimming.
constexpr float kEntrySurfaceFactor = 0.45f;
// This differs from the entry factor, so the first swim step sees a changed surface. A box 200
// high whose owner is at y 100 gives 190 on entry and 200 while swimming.
constexpr float kSwimSurfaceFactor = 0.5f;
// The swimmer's height follows the surface at this rate, faster in a frame in which it moved.
constexpr float kSurfaceFollowRate = 2.0f;
constexpr float kSurfaceChangeRate = 8.0f;
// Push-out of a swimmer from a wall, in radii, and the set-back of a blocked dive.
constexpr float kSwimPushOut = 1.01f;
// Unlike the push-out above, this is a plain distance in world units and does not grow with the
// radius.
constexpr float kDivePushBack = 1.05f;

const CRntString kIgnoreRotation("Ignore Rotation");

using TWaterFlag = bool (CTriggerComponent::*)() const;

// Null when the entity has no such component, so both splash methods test the result before they
// look up an effect.
CFXComponent* EffectsOf(CEntity* pEntity) { return pEntity->GetComponent<CFXComponent>(CRntString("FX")); }

// The water as its trigger; null for another component.
const CTriggerComponent* AsTrigger(const CComponent* pWater) {
    return CTypedObject::IsA(pWater, CTriggerComponent::GetStaticType()) ? static_cast<const CTriggerComponent*>(pWater)
                                                                         : nullptr;
}

// The height of the water's box (0 for a component that is no trigger).
float WaterHeight(const CComponent* pWater) {
    // The height comes from the trigger's dimensions. With 0 for other components, the computed
    // surface falls back to the height of the owner itself.
    const CTriggerComponent* pTrigger = AsTrigger(pWater);
    return pTrigger != nullptr ? pTrigger->GetDimensions().y : 0.0f;
}

float WaterY(CComponent* pWater) { return pWater->GetOwner()->GetPosition().y; }

// The first enabled water volume of the flag holding the point, or null.
CComponent* FindWater(const CEntity& entity, const CVector3D& vPoint, TWaterFlag pHasFlag) {
    CScenario* pScenario = entity.GetScenario();
    // Outside a scenario there is no water.
    if (pScenario == nullptr) return nullptr;
    // The first match wins, so where volumes of the same flag overlap, the order of the scenario's
    // list decides which one becomes the current water.
    for (CEntity* pVolume : pScenario->GetWaterTriggers()) {
        CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pVolume);
        // A listed entity may have lost its trigger, or have it switched off.
        if (pTrigger == nullptr || !pTrigger->IsTriggerEnabled() || !(pTrigger->*pHasFlag)()) continue;
        // The tolerance is handed to the containment test, so the swim and the dive checks judge a
        // point at the edge of a volume by the same measure.
        if (pTrigger->ContainsPoint(vPoint, CMovementComponent::kWaterTolerance)) return pTrigger;
    }
    return nullptr;
}

// Stops a playing sound and drops the handle.
void StopAndRelease(base::global::CWeakPtr<sound::ISoundActor>& handle) {
    sound::ISoundActor* pActor = handle.Get();
    if (pActor == nullptr) return;  // no actor given
    // Without a sound manager the game runs silent.
    const sound::CSoundManager* pManager = sound::CSoundManager::GetInstancePtr();
    sound::ISoundSystem* pSystem = pManager != nullptr ? pManager->GetSoundSystem() : nullptr;
    // An actor that has already finished is not stopped again. The handle is reset in either case,
    // also when there is no sound system.
    if (pSystem != nullptr && pSystem->IsActorPlaying(pActor)) pSystem->StopActor(pActor);
    handle.Reset();
}

// From t = 1 on the result is exactly b, so a long frame cannot carry the swimmer past the
// surface. From 100 towards 110 with t = 0.4 it gives 0.6 * 100 + 0.4 * 110 = 104.
float LerpClamped(float a, float b, float t) { return t >= 1.0f ? b : (1.0f - t) * a + t * b; }

void SpawnAt(const char* pPath, const CVector3D& vPosition) {
    CFXPoolManager::GetInstance()->SpawnEffect(pPath, vPosition, CVector3D(), true);
}

}  // namespace

// The handle is weak, so callers must expect null once the water is destroyed or left. The cast
// relies on both entry methods filling the handle from a CComponent.
CComponent* CPlayerMovement::GetCurrentWater() const { return static_cast<CComponent*>(m_CurrentWater.Get()); }

// True means that swim water holds the point, not that the mode changed: EnterSwimWater may still
// return early, for instance during a grab. UpdateDiving uses the result to decide whether the
// character is still in water.
bool CPlayerMovement::CheckSwimWater(const CVector3D& vPoint) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pWater = FindWater(*m_pOwner, vPoint, &CTriggerComponent::IsSwimTrigger);
    if (pWater == nullptr) return false;  // no water here
    EnterSwimWater(pWater);
    return true;
}

// As with the swim check, true reports water at the point, even if the character was already
// diving or the entry was refused.
bool CPlayerMovement::CheckDiveWater(const CVector3D& vPoint) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pWater = FindWater(*m_pOwner, vPoint, &CTriggerComponent::IsDiveTrigger);
    if (pWater == nullptr) return false;  // no water here
    EnterDiveWater(pWater);
    return true;
}

namespace {

// What an entry into the water forgets: grip points, the magnetic surface, the
// quick-hang point (without its release notice) and the platforms.
void ForgetHolds(CPlayerMovement& movement) {
    movement.m_GripPoint.Reset();
    movement.m_LastGripEntity.Reset();
    movement.m_pMagneticSurface = nullptr;
    movement.m_QuickHangPoint.Reset();
    movement.m_Platform.Reset();
    movement.m_PreviousPlatform.Reset();
}

// The magic sibling remembers an active power and turns it off.
void SuspendPower(CMagicComponent& magic) {
    // The order matters: once the power is deactivated there is no active one left to remember.
    magic.RememberActivePower();
    magic.DeactivatePower();
}

int32_t LifeStateOf(CComponent* pLife) {
    // Without a life component the state is 0. The callers compare the result with kLifeStateDead
    // and nothing else.
    const CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
    return pLifeComponent != nullptr ? pLifeComponent->GetLifeState() : 0;
}

}  // namespace

// Switches to surface swimming, either from outside the water or from a dive. Coming up from a
// dive can play a gasp but requests no entry action and makes no splash. Coming from outside does
// both, unless the start animation is held back, and also suspends the magic power. Both ways end
// by setting the "swim" prefix.
void CPlayerMovement::EnterSwimWater(CComponent* pWater) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (IsGrabActive() || pWater == nullptr || IsSwimming()) return;
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnim = GetAnimation();
    m_CurrentWater.Assign(pWater->GetWeakRefTarget());
    OnLanded(true);

    // Read before the prefix is changed at the end, because the choice between gasp and splash
    // below depends on the mode being left.
    const bool bFromDive = IsDiving();
    const char* pEntry = "swimwalk";
    // A character dropping in gets the plunge action. UpdateSwimming recognises "swimstart" and
    // does not pull the swimmer to the surface while it runs.
    if (!bFromDive && pAnim != nullptr &&
        (pAnim->CurrentActionNameContains("fall") || pAnim->CurrentActionNameContains("stomp"))) {
        pEntry = "swimstart";
    }
    // Returning here leaves the grip points, the air state and the animation prefix as they were.
    if (HasEventNow(CRntString("Ignore Swim Detection"))) return;
    if (LifeStateOf(GetSibling(E_SIBLING_LIFE)) == kLifeStateDead) pEntry = "divedeath";
    ForgetHolds(*this);
    // Set before the splash is placed, since the splash below uses this height. An owner at y 100
    // with a box 200 high gives 100 + 0.45 * 200 = 190.
    m_fWaterSurfaceHeight = WaterY(pWater) + kEntrySurfaceFactor * WaterHeight(pWater);
    ClearAirState(true);
    m_fHangTimer = 1.0f;

    if (bFromDive) {
        // Only a character with a breath component runs short of breath.
        const CBreathComponent* pBreath = CBreathComponent::Of(&entity);
        // The limit itself counts as short of breath. The sound goes into m_BreathSound so that
        // EnterDiveWater can cut it off when the character goes under again.
        if (pBreath != nullptr && pBreath->GetOxygen() <= kGaspOxygen) {
            const char* pGasp = nullptr;
            if (entity.GetName() == "Varen") pGasp = kVarenGasp;
            if (entity.GetName() == "Dorwin") pGasp = kDorwinGasp;
            // Other characters surface silently.
            if (pGasp != nullptr) {
                GetSoundService().PlayPositionalSound(pGasp, m_BreathSound, 0, entity.GetPosition(), 1.0f,
                                                      kSoundMinDistance, kSoundMaxDistance, 1.0f, 0.0f);
            }
        }
    } else {
        // The splash belongs on the surface, so it takes x and z from the entity but the height
        // from the water.
        const CVector3D vSplash(entity.GetPosition().x, m_fWaterSurfaceHeight, entity.GetPosition().z);
        // The flag holds back the start for one entry: that entry goes straight to "swimrelax"
        // without a splash, and the flag is set again below.
        if (!m_bAllowStartSwimAnimation) {
            pEntry = "swimrelax";
        } else {
            PlaySplashIn(vSplash);
        }
        RequestAction(pEntry, true);
        m_bAllowStartSwimAnimation = true;
        // A character without magic has no power to suspend.
        if (CMagicComponent* pMagic = CMagicComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_MAGIC)))
            SuspendPower(*pMagic);
    }
    // Without an animation there is no prefix to carry the swimming.
    if (pAnim != nullptr) {
        pAnim->SetDefaultLoop(CRntString("relax"));
        pAnim->m_sPrefix = CRntString("swim");
    }
}

// Switches to diving, from the surface or from outside. A swimmer going under makes no splash.
// Someone falling in from outside does, unless placed too recently or already in "divewalk". No
// power is suspended here; UpdateDiving does that in its own step.
void CPlayerMovement::EnterDiveWater(CComponent* pWater) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A dive without water would never end: refused like a grab.
    if (IsGrabActive() || pWater == nullptr) return;
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnim = GetAnimation();
    // Assigned before the test for an ongoing dive, so a diver passing from one volume into the
    // next gets the new one as current water without repeating the entry.
    m_CurrentWater.Assign(pWater->GetWeakRefTarget());
    if (IsDiving()) return;
    if (HasEventNow(CRntString("Ignore Dive Detection"))) return;

    const char* pEntry = "divewalk";
    if (!IsSwimming()) {
        CVector3D vSplash = entity.GetPosition();
        // A surface height of 0 is not used, and the splash then stays at the entity's own height.
        if (m_fWaterSurfaceHeight != 0.0f) vSplash.y = m_fWaterSurfaceHeight;
        // The delay keeps a character that has just been placed in the water from splashing and
        // playing the plunge; it starts in "divewalk" instead.
        if (m_fTimeSincePlacement > kDiveSplashDelay && (pAnim == nullptr || !pAnim->IsCurrentActionName("divewalk"))) {
            pEntry = "swimstart";
            PlaySplashIn(vSplash);
        }
    }
    if (LifeStateOf(GetSibling(E_SIBLING_LIFE)) == kLifeStateDead) pEntry = "divedeath";
    // A gasp from the last surfacing must not go on under water.
    StopAndRelease(m_BreathSound);
    ForgetHolds(*this);
    ClearAirState(true);
    m_fHangTimer = 1.0f;
    // StartJumpFromWater requests "diveimpulse" for a push downwards. Requesting the entry action
    // as well would interrupt that move.
    if (pAnim == nullptr || !pAnim->IsCurrentActionName("diveimpulse")) RequestAction(pEntry, true);
    // Without an animation there is no prefix to carry the dive.
    if (pAnim != nullptr) {
        pAnim->SetDefaultLoop(CRntString("relax"));
        pAnim->m_sPrefix = CRntString("dive");
    }
}

namespace {

// The free modes' rotation: yaw from the facing, pitch along it while moving.
void TurnAlongFacing(CPlayerMovement& movement, CEntity& entity) {
    const CVector3D vFacing = movement.GetFacingDirection();
    const float fYaw = std::atan2(vFacing.x, vFacing.z);
    float fPitch = 0.0f;
    // The second argument is the size of x whichever side is faced, so left and right pitch alike.
    // Facing (0.6, 0.8, 0) or (-0.6, 0.8, 0) both give atan2(-0.8, 0.6), about -0.93 radians. At
    // rest the pitch stays 0.
    if (movement.GetSpeed() > 0.0f) fPitch = std::atan2(-vFacing.y, fYaw > 0.0f ? vFacing.x : -vFacing.x);
    entity.SetDirection(CVector3D(fPitch, fYaw, 0.0f));
    // Writes back the vector read at the top, so the facing after the turn is the one the angles
    // were computed from.
    movement.SetFacingDirection(vFacing);
}

}  // namespace

// One step on the surface: compute a candidate position, draw it to the surface height, resolve
// entities, climbing and walls, then apply the rail and store it. The order matters, because the
// turn, the dive check and the velocity work on the resolved result.
void CPlayerMovement::UpdateSwimming(float fStep) {
    CComponent* pWater = GetCurrentWater();
    // The water may have gone with its entity.
    if (pWater == nullptr) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnim = GetAnimation();
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());

    CVector3D vCandidate;
    ComputeDisplacement(vCandidate, m_vPreviousPosition, fStep);
    const float fSurface = WaterY(pWater) + kSwimSurfaceFactor * WaterHeight(pWater);
    float fRate = kSurfaceFollowRate;
    // The surface is computed anew in each step, so a moving volume carries the swimmer along. The
    // faster rate lasts for the steps in which the height differs from the stored one.
    if (fSurface != m_fWaterSurfaceHeight) {
        m_fWaterSurfaceHeight = fSurface;
        fRate = kSurfaceChangeRate;
    }
    // Steering down leaves the computed height alone, which is how a swimmer can get below the
    // surface into dive water. The plunge action keeps its own height for the same reason.
    if (m_vMoveDirection.y >= 0.0f && (pAnim == nullptr || !pAnim->IsCurrentActionName("swimstart"))) {
        vCandidate.y = LerpClamped(m_vPreviousPosition.y, m_fWaterSurfaceHeight, fRate * fStep);
    }
    // Set by PlaySplashIn when the character has a "swim" effect, and cleared by PlaySplashOut. It
    // is placed at the position from before this step.
    if (m_pSurfaceEffect != nullptr) {
        m_pSurfaceEffect->SetPosition(CVector3D(m_vPreviousPosition.x, m_fWaterSurfaceHeight, m_vPreviousPosition.z));
    }
    ApplyFreeMotion(vCandidate, fStep);

    CScenario* pScenario = entity.GetScenario();
    auto* pCollision = CEntityCollisionComponent::From(GetSibling(E_SIBLING_ENTITY_COLLISION));
    // A hit on an entity takes precedence: the resolved position is used, and neither the climb
    // nor the wall sweep is tried in this step.
    if (vCandidate != m_vPreviousPosition && pCollision != nullptr &&
        CEntityCollisionComponent::ResolveMovement(*pCollision, vCandidate)) {
        vCandidate = pCollision->GetResolvedPosition();
        m_vImpulseVelocity.x = 0.0f;
    } else if (vCandidate != m_vPreviousPosition) {
        // The climb is tried before the sweep, so that a bank which can be climbed is not first
        // handled as a wall that pushes the swimmer away.
        if (!TryClimbOutOfWater(vCandidate) && pScenario != nullptr) {
            // The sweep runs at the height of the body's sphere, not at the entity's origin. The
            // offset is taken off again when the result becomes a position.
            const CVector3D vRaise(0.0f, entity.GetVerticalOffset(), 0.0f);
            const float fRadius = entity.GetRadius();
            CVector3D vContact, vNormal;
            if (pScenario->SweepSphere(m_vPreviousPosition + vRaise, vCandidate + vRaise, fRadius,
                                       entity.GetScenarioMask(), &vContact, &vNormal) != nullptr) {
                // With a radius of 50 the centre lands 50.5 from the contact along the normal. The
                // extra 0.5 keeps the sphere from touching the same wall in the test that follows.
                const CVector3D vOut = vContact + vNormal * (kSwimPushOut * fRadius);
                // In a narrow corner the push-out can end in another wall. The step is then given
                // up and the swimmer stays where it was.
                vCandidate = pScenario->SphereTest(vOut, fRadius, entity.GetScenarioMask(), nullptr, nullptr) != nullptr
                                 ? m_vPreviousPosition
                                 : vOut - vRaise;
            }
        }
    }
    // Kept from before the rail correction, because the water check below uses the unconstrained
    // point.
    const CVector3D vUnconstrained = vCandidate;
    ConstrainToRail(vCandidate);
    entity.StorePosition(vCandidate);
    // The event counts only for an entity with both an animation and a character class; otherwise
    // the body turns with the facing.
    if (!(pAnim != nullptr && entity.GetCharClass<CTypedObject>() != nullptr && HasEventNow(kIgnoreRotation))) {
        TurnAlongFacing(*this, entity);
    }
    UpdateModeSmoothing(fStep);
    // The result is not needed: if no dive volume holds the point, the character simply goes on
    // swimming.
    CheckDiveWater(vUnconstrained);
    // A step not above 0 measures no velocity.
    SetVelocity(fStep > 0.0f ? (entity.GetPosition() - m_vPreviousPosition) / fStep : CVector3D());
    SetWhipOverride(false, false);
    CMagicComponent* pMagic = CMagicComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_MAGIC));
    // Repeated in each step because a power may become active while in the water. The test avoids
    // remembering again when none is active.
    if (pMagic != nullptr && pMagic->IsPowerActive()) SuspendPower(*pMagic);
}

// One step under water. It differs from swimming in that nothing pulls towards a surface, walls
// are slid along, and the end of the step decides between surfacing, diving on and leaving the
// water.
void CPlayerMovement::UpdateDiving(float fStep) {
    // The water may have gone with its entity.
    if (GetCurrentWater() == nullptr) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnim = GetAnimation();
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());

    CVector3D vCandidate;
    ComputeDisplacement(vCandidate, m_vPreviousPosition, fStep);
    // A faster fall brought into the water is raised to this limit before the free motion is
    // applied.
    if (m_vImpulseVelocity.y < kDiveSinkLimit) m_vImpulseVelocity.y = kDiveSinkLimit;
    ApplyFreeMotion(vCandidate, fStep);

    CScenario* pScenario = entity.GetScenario();
    auto* pCollision = CEntityCollisionComponent::From(GetSibling(E_SIBLING_ENTITY_COLLISION));
    if (vCandidate != m_vPreviousPosition && pCollision != nullptr &&
        CEntityCollisionComponent::ResolveMovement(*pCollision, vCandidate)) {
        vCandidate = pCollision->GetResolvedPosition();
        m_vImpulseVelocity.x = 0.0f;
    } else if (vCandidate != m_vPreviousPosition && pScenario != nullptr) {
        const CVector3D vRaise(0.0f, entity.GetVerticalOffset(), 0.0f);
        CVector3D vContact, vNormal;
        if (pScenario->SweepSphere(m_vPreviousPosition + vRaise, vCandidate + vRaise, entity.GetRadius(),
                                   entity.GetScenarioMask(), &vContact, &vNormal) != nullptr) {
            CVector3D vSlide;
            // Sliding keeps a diver moving along a wall. If no slide is found, the candidate is
            // replaced by a short step backwards.
            if (SlideAlongWalls(vContact, vNormal, vSlide)) {
                vCandidate = vSlide;
            } else {
                CVector3D vBack = (m_vPreviousPosition - vCandidate).GetNormalized();
                // Cleared after normalising, so the set-back stays in the x-y plane. A blocked
                // move of 3 along x gives (-1, 0, 0) and ends 1.05 behind the previous position.
                vBack.z = 0.0f;
                vCandidate = m_vPreviousPosition + vBack * kDivePushBack;
            }
        }
    }
    const CVector3D vUnconstrained = vCandidate;
    ConstrainToRail(vCandidate);
    entity.StorePosition(vCandidate);
    if (!(pAnim != nullptr && entity.GetCharClass<CTypedObject>() != nullptr && HasEventNow(kIgnoreRotation))) {
        TurnAlongFacing(*this, entity);
    }
    UpdateModeSmoothing(fStep);
    // Swim water is asked first, so a diver who reaches it surfaces. The dive check then runs only
    // when there is none, and merely refreshes the current water. With neither, the character is
    // out of the water.
    if (!CheckSwimWater(vUnconstrained) && !CheckDiveWater(vUnconstrained)) LeaveWater();
    // A step not above 0 measures no velocity.
    SetVelocity(fStep > 0.0f ? (entity.GetPosition() - m_vPreviousPosition) / fStep : CVector3D());
    SetWhipOverride(false, false);
    CMagicComponent* pMagic = CMagicComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_MAGIC));
    if (pMagic != nullptr && pMagic->IsPowerActive()) SuspendPower(*pMagic);
}

// Ends either water mode and brings the free directions back to the side-on ones of normal
// movement. Anything needed from the current water must be read before this call, since the handle
// is reset first.
void CPlayerMovement::LeaveWater() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    m_CurrentWater.Reset();
    if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
        pInterpolation->m_iPositionType = CInterpolationComponent::E_TYPE_BLEND;
    }
    m_fSmoothingTime = 0.0f;
    m_bDoubleJumpSpent = false;
    // Only the side is kept, at full length: (-0.3, 0.9, 0) becomes (-1, 0, 0), and a purely
    // vertical direction becomes zero.
    m_vMoveDirection =
        m_vMoveDirection.x != 0.0f ? CVector3D(m_vMoveDirection.x > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f) : CVector3D();
    // Straight up or down the facing has no side: it keeps its value.
    CVector3D vFacing = m_vFacingDirection;
    if (vFacing.x != 0.0f) vFacing = CVector3D(vFacing.x > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
    // Drops the pitch that TurnAlongFacing gave the body and keeps the yaw, so the character does
    // not walk on tilted.
    entity.SetDirection(CVector3D(0.0f, entity.GetDirection().y, 0.0f));
    m_vFacingDirection = vFacing;
    if (CAnimationComponent* pAnim = GetAnimation()) pAnim->m_sPrefix = CRntString("");
    if (CMagicComponent* pMagic = CMagicComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_MAGIC)))
        pMagic->ApplyPendingToggle();
}

void CPlayerMovement::PlaySplashIn(const CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A dead character entering the water makes no splash and gets no surface effect.
    if (LifeStateOf(GetSibling(E_SIBLING_LIFE)) == kLifeStateDead) return;
    SpawnAt(kSplashIn, vPosition);
    CFXComponent* pEffects = EffectsOf(m_pOwner);
    // A character without effects makes only the splash.
    if (pEffects == nullptr) return;
    if (IEffect* pDive = pEffects->FindEffect("dive")) {
        pDive->SetVisible(true);
        pDive->Restart();
    }
    if (IEffect* pSwim = pEffects->FindEffect("swim")) {
        pSwim->SetVisible(true);
        pSwim->Restart();
        pSwim->SetPosition(vPosition);
        // Remembered so that UpdateSwimming can keep the effect on the surface above the swimmer.
        m_pSurfaceEffect = pSwim;
    }
}

void CPlayerMovement::PlaySplashOut(const CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    SpawnAt(kSplashOut, vPosition);
    // Cleared before the early return, so that the surface effect stops following even if the
    // effects component is gone.
    m_pSurfaceEffect = nullptr;
    CFXComponent* pEffects = EffectsOf(m_pOwner);
    // A character without effects has nothing to let finish.
    if (pEffects == nullptr) return;
    for (const char* pName : {"dive", "swim"}) {
        IEffect* pEffect = pEffects->FindEffect(pName);
        // A missing effect is null and fails the cast as well. Stopping the emission, rather than
        // hiding the effect, lets the particles already in the air finish.
        if (dynamic_cast<engine::items::effect::CParticleSystemEffect*>(pEffect) != nullptr)
            pEffect->SetEmitting(false);
    }
}

// True means the character has been put on the surface and has left the water. False leaves it in
// the water, either because it pushes down instead or because there is no swim water or no room
// above.
bool CPlayerMovement::StartJumpFromWater() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    // Strictly below half deflection: -0.6 starts the downward push, while -0.5 still counts as a
    // jump out.
    if (m_fAnalogInputValueY < -0.5f) {
        m_vImpulseVelocity = CVector3D();
        RequestAction("diveimpulse", false);
        return false;
    }
    CComponent* pWater = GetCurrentWater();
    if (pWater == nullptr || AsTrigger(pWater) == nullptr || !AsTrigger(pWater)->IsSwimTrigger()) return false;
    const float fSurface = WaterY(pWater) + 0.5f * WaterHeight(pWater);
    const CVector3D& vAt = entity.GetPosition();
    const CVector3D vTop(vAt.x, fSurface + kJumpOutClearance, vAt.z);
    const CVector3D vBottom(vAt.x, fSurface - kJumpOutDepth, vAt.z);
    // Tests the vertical path from below the surface to above it, so that a ceiling or a floor
    // over the water blocks the jump before anything has been changed.
    if (!IsScenarioPathClear(vBottom, vTop, entity, nullptr)) return false;
    const CVector3D vOut(vAt.x, fSurface, vAt.z);
    // The jump starts from the surface whatever depth the swimmer had, and the splash and the
    // sound are placed there too.
    entity.StorePosition(vOut);
    PlaySplashOut(vOut);
    LeaveWater();
    // A local handle, dropped on return: unlike the gasp, this sound is not kept for a later stop.
    base::global::CWeakPtr<sound::ISoundActor> sound;
    GetSoundService().PlayPositionalSound(kJumpOutSound, sound, 0, entity.GetPosition(), 1.0f, kSoundMinDistance,
                                          kSoundMaxDistance, 1.0f, 0.0f);
    return true;
}
