// CAIGargoylePuzzleLiftState: the statue that drags the player's lift.
#include "game/components/enemies/gargoyle/AIGargoylePuzzleLiftState.h"

#include <algorithm>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/combat/magic/OfensiveSpiritComponent.h"
#include "game/components/enemies/gargoyle/GargoyleSupport.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/motion/MovementNames.h"
#include "game/components/movement/movers/ElevatorMovement.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"

using base::math::CVector3D;

// Steers a statue that wakes for a lift, flies to its chain, keeps beside it while wearing down
// its life, and goes back to its pedestal. On each Update, FindLift picks the lift and the step of
// the current phase receives it; a null lift is what sends the gargoyle home. A step changes the
// phase for the next Update, and OnDamage can change it between updates. TakeOff must save the
// pedestal pose before the first flight, because UpdateReturn flies back to it. The ways out of
// the carry all pass through StopCarrying, which undoes what the carry switched on.
DEFINE_TYPE(CAIGargoylePuzzleLiftState) {}

namespace {

// The object is a lift: an elevator movement, a model updater and life left.
bool IsLift(const CEntity& object) {
    const CLifeComponent* pLife = CLifeComponent::Of(&object);
    return CElevatorMovement::From(object.GetComponentByName("MOVEMENT")) != nullptr &&
           CModelUpdaterComponent::Of(&object) != nullptr && pLife != nullptr && pLife->GetCurrentLife() > 0.0f;
}

}  // namespace

CAIGargoylePuzzleLiftState::~CAIGargoylePuzzleLiftState() {
    m_FX.Reset();
    m_Lift.Reset();
}

void CAIGargoylePuzzleLiftState::SetDefaultName() { m_sName = "GARGOYLE_PUZZLE_LIFT"; }

void CAIGargoylePuzzleLiftState::Init(CEntity* pOwner) {
    CAIState::Init(pOwner);
    m_iHits = 0;
    // Enter leaves the phase alone, so a state entered again goes on from the phase it had; Init
    // is what brings it back to Rest.
    m_iPhase = E_PHASE_REST;
}

void CAIGargoylePuzzleLiftState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // GetFX casts this reference without a check, so the type asked for here must stay the one it
    // casts to.
    Rebind(m_FX, "FX", CFXComponent::GetStaticType());
}

CFXComponent* CAIGargoylePuzzleLiftState::GetFX() const { return static_cast<CFXComponent*>(m_FX.Get()); }

// UpdateCarry calls this on each frame with the result of its animation test, so the fire goes out
// as soon as another action plays. Repeated calls with true must therefore change nothing once the
// fire emits.
void CAIGargoylePuzzleLiftState::SetFire(bool bOn) {
    CFXComponent* pFX = GetFX();
    engine::items::effect::IEffect* pFire = pFX != nullptr ? pFX->FindEffect("fire") : nullptr;
    if (pFire == nullptr) return;  // the model may lack the fire
    pFire->SetVisible(bOn);
    if (!bOn) {
        pFire->SetEmitting(false);
        return;
    }
    // Started once: a running fire keeps its particles.
    if (pFire->IsEmitting()) return;
    pFire->Restart();
    pFire->SetEmitting(true);
}

void CAIGargoylePuzzleLiftState::Enter(CBaseState* pPrevious) {
    CAIState::Enter(pPrevious);
    if (CFXComponent* pFX = GetFX()) {
        if (engine::items::effect::IEffect* pFire = pFX->FindEffect("fire")) pFire->SetEmitting(false);
    }
    if (CCharacterLifeComponent* pLife = GetLife()) {
        // This switch is not turned off again in this state. The ignoring of hits is:
        // UpdateApproach lifts it on reaching the chain and StopCarrying restores it.
        pLife->SetKeepLife(true);
        pLife->SetHitsIgnored(true);
    }
}

// Call it once per frame, since a call that falls back on the remembered lift also advances the
// grace clock. The player's present lift wins over the remembered one and replaces it at once.
CEntity* CAIGargoylePuzzleLiftState::FindLift(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pTarget = GetTarget();
    // The reach is measured from the gargoyle to its target, not to the lift. A target that rides
    // out of reach counts as having left the lift, and the grace begins.
    if (pTarget != nullptr && pTarget->GetPosition().SquaredDistance(m_pOwner->GetPosition()) <= kPlayerReachSq) {
        const CSmartObjectUserComponent* pUser = CSmartObjectUserComponent::Of(pTarget);
        CEntity* pObject = pUser != nullptr && pUser->IsUsingSmartObject() ? pUser->GetUsedObject() : nullptr;
        if (pObject != nullptr && IsLift(*pObject)) {
            m_Lift.Assign(pObject->GetWeakRefTarget());
            m_fLostTime = 0.0f;
            return pObject;
        }
    }
    CEntity* pRemembered = m_Lift.Get();
    if (pRemembered == nullptr) return nullptr;  // no lift remembered
    // With frames of 0.2 s the lift is still returned at 0.2 and 0.4 and dropped at 0.6. The
    // reference is kept after that, but the clock goes on growing, so the lift stays dropped until
    // a lift is found in use and the clock returns to zero.
    m_fLostTime += fElapsed;
    return m_fLostTime < kLostGrace ? pRemembered : nullptr;
}

CVector3D CAIGargoylePuzzleLiftState::ChainPoint(const CEntity& lift) {
    CVector3D vBone;
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&lift);
    if (pModel != nullptr && pModel->GetNodePosition(vBone, base::global::CStrId(kChainBone))) return vBone;
    return lift.GetPosition();
}

// Call it only at rest: a call in flight would save a point in the air as the pedestal. That is
// why UpdateReturn goes back to the approach without it.
void CAIGargoylePuzzleLiftState::TakeOff() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_vRestPosition = m_pOwner->GetPosition();
    m_vRestDirection = m_pOwner->GetDirection();
    gargoyle::RequestAnimation(GetAnimation(), "statuetakeoff");
}

// Leaves m_fCarryTime as it is; UpdateApproach zeroes it when the next carry begins.
void CAIGargoylePuzzleLiftState::StopCarrying() {
    if (COfensiveSpiritComponent* pSpirit = gargoyle::PlayerOfensiveSpirit())
        pSpirit->SetPriorityTarget(nullptr, false);
    if (CCharacterLifeComponent* pLife = GetLife()) pLife->SetHitsIgnored(true);
    SetFire(false);
}

void CAIGargoylePuzzleLiftState::UpdateApproach(CEntity* pLift) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pLift == nullptr) {
        m_iPhase = E_PHASE_RETURN;
        return;
    }
    const CVector3D vOwn = m_pOwner->GetPosition();
    const CVector3D vChain = ChainPoint(*pLift);
    // A chain at x 1000, y 500 gives a goal at x 750, y 750, at the same depth.
    const CVector3D vGoal = vChain + CVector3D(kHoldOffsetX, kHoldOffsetY, 0.0f);
    if (vGoal.SquaredDistance(vOwn) >= gargoyle::kGoalReachedSq) {
        CMovementComponent* pMovement = GetMovement();
        // The present facing is the fallback. Very near the chain the direction to it could swing
        // from frame to frame, so it is used only farther out, and flattened to keep the gargoyle
        // level.
        CVector3D vFacing = pMovement != nullptr ? pMovement->GetFacingDirection() : CVector3D();
        if (vChain.SquaredDistance(vOwn) > kFacingMinSq)
            vFacing = CVector3D(vChain.x - vOwn.x, 0.0f, vChain.z - vOwn.z).GetNormalized();
        gargoyle::Move(pMovement, (vGoal - vOwn).GetNormalized(), vFacing, kApproachSpeed);
        return;
    }
    m_iPhase = E_PHASE_CARRY;
    m_fCarryTime = 0.0f;
    // Hits start to count on arrival, not during the flight, so this belongs with the change to
    // Carry.
    if (CCharacterLifeComponent* pLife = GetLife()) pLife->SetHitsIgnored(false);
}

// No call here moves the lift: the gargoyle follows the chain wherever it goes. The damage comes
// before the movement, so a lift that dies in this frame ends the carry before its chain is looked
// up.
void CAIGargoylePuzzleLiftState::UpdateCarry(CEntity* pLift, float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pLift == nullptr) {
        StopCarrying();
        m_iPhase = E_PHASE_RETURN;
        return;
    }
    m_fCarryTime += fElapsed;
    // The target is set again on each frame past the delay, so a spirit that appears later in the
    // carry is also drawn to the gargoyle.
    if (m_fCarryTime > kSpiritDelay) {
        if (COfensiveSpiritComponent* pSpirit = gargoyle::PlayerOfensiveSpirit())
            pSpirit->SetPriorityTarget(m_pOwner, true);
    }
    CAnimationComponent* pAnimation = GetAnimation();
    gargoyle::RequestAnimation(pAnimation, "throwfireflying");
    // The request above may not have taken effect yet, so the fire waits until the action is
    // really the current one.
    SetFire(pAnimation != nullptr && pAnimation->IsCurrentActionName("throwfireflying"));
    const CSmartObjectComponent* pSmart = CSmartObjectComponent::Of(pLift);
    CLifeComponent* pLiftLife = CLifeComponent::Of(pLift);
    // A lift whose use condition is empty is followed but takes no damage.
    if (pSmart != nullptr && !pSmart->GetUseCondition().IsEmpty() && pLiftLife != nullptr) {
        CLifeComponent::SDamageInfo damage;
        // Scaled by the frame time so that the wear does not depend on the frame rate: a frame of
        // 0.5 s asks for 1 point.
        damage.m_fDamage = kLiftDamagePerSecond * fElapsed;
        damage.m_pAttacker = m_pOwner;
        pLiftLife->ApplyDamage(damage, 1.0f);
        if (pLiftLife->GetCurrentLife() <= 0.0f) {
            StopCarrying();
            m_iPhase = E_PHASE_RETURN;
            return;
        }
    }
    const CVector3D vOwn = m_pOwner->GetPosition();
    const CVector3D vChain = ChainPoint(*pLift);
    // The depth is left out, so the carry corrects only x and y, unlike the approach, which closes
    // in on all three axes.
    const CVector3D vHold(vChain.x + kHoldOffsetX - vOwn.x, vChain.y + kHoldOffsetY - vOwn.y, 0.0f);
    // Stays zero when there is no animation or the event gives no value, and the factor below is
    // then zero too.
    float fFlyingSpeed = 0.0f;
    if (pAnimation != nullptr)
        pAnimation->GetEventParam(movement_names::kFlyingSpeed, movement_names::kFlyingSpeed,
                                  pAnimation->GetCurrentFrame(), fFlyingSpeed, false);
    // A still frame (dt 0) or no flying speed gives no speed at all.
    float fFactor = 0.0f;
    // Picks the share of the flying speed that covers the gap in this one frame. A gap of 40 units
    // in 0.04 s needs 1000 units per second; at a flying speed of 2000 that is 0.5. A gap of 200
    // would need 2.5 and is capped at 1.
    if (fFlyingSpeed > kMinFlyingSpeed && fElapsed > 0.0f)
        fFactor = std::min(vHold.Length() / fElapsed / fFlyingSpeed, 1.0f);
    const CVector3D vToChain(vChain.x - vOwn.x, vChain.y - vOwn.y, 0.0f);
    gargoyle::Move(GetMovement(), vHold.GetNormalized(), vToChain.GetNormalized(), fFactor);
}

void CAIGargoylePuzzleLiftState::UpdateReturn(CEntity* pLift) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A lift found on the way home turns the gargoyle round; the saved pedestal pose stays valid
    // for the next return.
    if (pLift != nullptr) {
        m_iPhase = E_PHASE_APPROACH;
        return;
    }
    const CVector3D vOwn = m_pOwner->GetPosition();
    if (m_vRestPosition.SquaredDistance(vOwn) >= gargoyle::kGoalReachedSq) {
        const CVector3D vDirection = (m_vRestPosition - vOwn).GetNormalized();
        gargoyle::Move(GetMovement(), vDirection, vDirection, 1.0f);
        return;
    }
    m_iPhase = E_PHASE_REST;
    // Arrival is accepted within a tolerance, so the exact saved pose is restored; otherwise each
    // trip could shift the statue a little.
    m_pOwner->StoreTransform(m_vRestPosition, m_vRestDirection);
    gargoyle::Move(GetMovement(), CVector3D(-1.0f, 0.0f, 0.0f), CVector3D(-1.0f, 0.0f, 0.0f), 0.0f);
    gargoyle::RequestAnimation(GetAnimation(), "statueland");
}

void CAIGargoylePuzzleLiftState::UpdateLeave() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pPlayer = world::GetPlayer();
    // Without a player there is nobody to fly away from, so the gargoyle is removed at once. It
    // also goes at exactly 3000 units, where FindLift would still accept a target.
    if (pPlayer == nullptr || !(pPlayer->GetPosition().SquaredDistance(m_pOwner->GetPosition()) < kPlayerReachSq)) {
        CGameManager::GetInstance()->DestroyEntity(m_pOwner);
        return;
    }
    // Has length 1.5 before it is normalized, which gives about (-0.67, 0.67, -0.33): the same way
    // out wherever the player stands.
    const CVector3D vAway = CVector3D(-1.0f, 1.0f, -0.5f).GetNormalized();
    gargoyle::Move(GetMovement(), vAway, vAway, kLeaveSpeed);
}

void CAIGargoylePuzzleLiftState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    // Tested before the search for a lift, so no lift can call the gargoyle back once it leaves.
    if (m_iPhase == E_PHASE_LEAVE) {
        UpdateLeave();
        return;
    }
    CEntity* pLift = FindLift(fElapsed);
    switch (m_iPhase) {
        case E_PHASE_REST:
            if (pLift != nullptr) {
                // The flight itself starts on the next Update, so the pose is saved before any
                // movement.
                TakeOff();
                m_iPhase = E_PHASE_APPROACH;
            }
            break;
        case E_PHASE_APPROACH: UpdateApproach(pLift); break;
        case E_PHASE_CARRY: UpdateCarry(pLift, fElapsed); break;
        case E_PHASE_RETURN: UpdateReturn(pLift); break;
        default: break;
    }
}

void CAIGargoylePuzzleLiftState::OnDamage(CLifeComponent::SDamageInfo& info) {
    if (info.m_iDamageType != CLifeComponent::SDamageInfo::E_DAMAGE_OFENSIVE_SPIRIT) return;
    ++m_iHits;
    // With m_iHitsToLeave at 1 the first hit already passes, as 1 is not less than 1.
    if (m_iHits < m_iHitsToLeave) return;
    // Both tests need the old phase, so the change to Leave comes last. A further hit while
    // leaving raises the count and changes nothing else.
    if (m_iPhase == E_PHASE_REST) TakeOff();
    if (m_iPhase == E_PHASE_CARRY) StopCarrying();
    m_iPhase = E_PHASE_LEAVE;
}
