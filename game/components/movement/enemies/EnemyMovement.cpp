// CEnemyMovement: binding, the update with the player push, floating, the
// navigation's displacement, the walk phases and facing the target.
#include "game/components/movement/enemies/EnemyMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/states/AIGoToState.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const CRntString kPushPlayer("Push Player With Impulse");
const CRntString kImpulseScalar("ImpulseScalar");

// The sibling of the key and class name, as a weak target (null when missing).
CTypedObject::TWeakRefTarget* SiblingTarget(const CEntity& entity, const char* pKey, const char* pClass) {
    CComponent* pSibling = entity.GetComponentOfClass(CRntString(pKey), pClass);
    return pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr;
}

}  // namespace

DEFINE_TYPE(CEnemyMovement) {}

CEnemyMovement::~CEnemyMovement() {
    m_AI.Reset();
    m_Navigation.Reset();
    m_ModelUpdater.Reset();
}

bool CEnemyMovement::BindSiblings() {
    const bool bResult = CMovementComponent::BindSiblings();
    // Each sibling is looked up only while its reference is empty, so binding again keeps the live
    // ones and retries the others. A sibling that is not found does not change the result, which
    // is the base's alone.
    if (m_AI.Get() == nullptr) m_AI.Assign(SiblingTarget(*m_pOwner, "AI", "CAIComponent"));
    if (m_Navigation.Get() == nullptr) {
        m_Navigation.Assign(SiblingTarget(*m_pOwner, "AINAVIGATION", "CAINavigationComponent"));
    }
    if (m_ModelUpdater.Get() == nullptr) {
        m_ModelUpdater.Assign(SiblingTarget(*m_pOwner, "MODELUPDATER", "CModelUpdaterComponent"));
    }
    return bResult;
}

// The walk phase, the two gates and the bound siblings keep their values across a reset.
void CEnemyMovement::Reset() {
    m_bSeenVisible = false;
    m_fModelHiddenTime = 0.0f;
}

void CEnemyMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CAnimationComponent* pAnim = GetAnimation();
    // An enemy without an animation has nothing to move by.
    if (pAnim == nullptr) return;
    // This branch replaces the whole step: neither the player push nor the base motion runs while
    // the smart object is in use.
    if (IsUsingSmartObject()) {
        UpdateFloating(fStep);
        return;
    }
    CEntity& entity = *m_pOwner;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    // Without a player there is nobody to fight: the enemy stands.
    if (pPlayer == nullptr) return;
    const CVector3D& vEnemy = entity.GetPosition();
    const CVector3D& vPlayer = pPlayer->GetPosition();
    const float fReach = entity.GetRadius() + pPlayer->GetRadius();
    // The limit is twice the squared sum of the radii, so the push reaches about 1.41 times that
    // sum: radii of 40 and 60 give 100, a limit of 20000 and a distance of about 141. The first
    // test keeps an entity that is itself the player from pushing itself.
    if (pPlayer != &entity && vPlayer.SquaredDistance(vEnemy) <= 2.0f * fReach * fReach &&
        pAnim->HasEventAt(kPushPlayer, pAnim->GetCurrentFrame())) {
        float fScalar = 1.0f;
        if (!pAnim->GetEventParam(kPushPlayer, kImpulseScalar, pAnim->GetCurrentFrame(), fScalar, false)) {
            // Put back to 1 so that nothing a failed read may have left in the variable reaches
            // the impulse.
            fScalar = 1.0f;
        }
        CMovementComponent* pPush = CMovementComponent::From(pPlayer->GetCachedComponent(E_CACHED_PLAYER_MOVEMENT));
        // Only a player movement is pushed.
        if (pPush != nullptr) {
            // The direction is flattened to XY, so a height difference never tilts the push. Its
            // length is the event's scalar times the step: 300 at a step of 0.02 gives 6.
            const CVector3D vAway = CVector3D(vPlayer.x - vEnemy.x, vPlayer.y - vEnemy.y, 0.0f).GetNormalized();
            pPush->SetImpulseVelocity(vAway * (fScalar * fStep));
            pPush->m_fGhostTime = kPushGhostTime;
        }
    }
    CMovementComponent::Update(fStep);
    if (GetFrameSpeed() == 0.0f) {
        // Asked as the animation expects each step; the answer is not used.
        CVector3D vUnused;
        pAnim->GetRootDisplacement(vUnused, fStep);
    }
}

void CEnemyMovement::UpdateFloating(float fStep) {
    CMovementComponent::UpdateFloating(fStep);
    // Without a model there is nothing seen or hidden.
    auto* pUpdater = static_cast<CModelUpdaterComponent*>(GetModelUpdater());
    engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
    if (pModel == nullptr) return;  // the class may name no model
    if (!pModel->IsHidden()) {
        // Hidden time counts only after the model has been visible once, so an entity whose model
        // starts hidden is not destroyed for it. Becoming visible again does not clear the time:
        // the limit applies to the sum of all hidden spells.
        m_bSeenVisible = true;
        return;
    }
    if (!m_bSeenVisible) return;
    m_fModelHiddenTime += fStep;
    // This stays the last statement, as nothing here may touch the owner after Destroy; Update
    // returns straight after this call too.
    if (m_fModelHiddenTime > kHiddenFloatLimit) m_pOwner->Destroy();
}

void CEnemyMovement::ComputeDisplacement(CVector3D& vOut, const CVector3D& vFrom, float fStep) {
    // The result is a position and not an offset, so handing back vFrom means no movement. The
    // gate is tested before the navigation, which holds the entity even in the middle of a path.
    if (!m_bDisplacementGate) {
        vOut = vFrom;  // held in place (a call attack)
        return;
    }
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    if (pNavigation != nullptr && pNavigation->IsFollowingArc()) {
        // While the path has no valid point the entity waits where it stands, and the base motion
        // is still not used.
        vOut = pNavigation->IsArcPointValid() ? pNavigation->GetArcPoint() : m_pOwner->GetPosition();
        return;
    }
    CMovementComponent::ComputeDisplacement(vOut, vFrom, fStep);
}

// Null arguments leave the stored direction, facing or speed as they are. The phases below run
// when the definition asks for start or stop actions; with neither, the base picks the actions and
// m_iWalkPhase is left alone.
void CEnemyMovement::SetLocomotion(const CVector3D* pMoveDirection, const CVector3D* pFacing, const float* pSpeed) {
    if (!m_bEnabled || !m_bLocomotionGate || GetAnimation() == nullptr) return;  // a component the class does not give
    const bool bStart = PlaysStartActions();
    const bool bStop = PlaysStopActions();
    if (!bStart && !bStop) {
        CMovementComponent::SetLocomotion(pMoveDirection, pFacing, pSpeed);
        FaceTarget();
        return;
    }
    m_bTurnToFace = true;
    if (pMoveDirection != nullptr) m_vMoveDirection = *pMoveDirection;
    if (pFacing != nullptr) m_vFacingDirection = *pFacing;
    // Without a speed, or in the air, both the speed and the phase stay, though the direction and
    // facing above have already been taken.
    if (pSpeed != nullptr && !m_bAirborne) {
        m_fSpeed = *pSpeed;
        const bool bMoving = m_fSpeed != 0.0f;
        // Has to follow the two assignments above, since it compares the stored direction and
        // facing.
        const bool bSameSide = MovesToFacingSide();
        switch (m_iWalkPhase) {
            // Lasts for one call: the default loop is requested whatever the speed, and moving off
            // can begin with the next call.
            case E_WALK_START:
                RequestDefaultLoop();
                m_iWalkPhase = E_WALK_IDLE;
                break;
            case E_WALK_IDLE:
                if (!bMoving) {
                    RequestDefaultLoop();
                } else if (bSameSide) {
                    // The phase advances only when the start action's request returns true, so a
                    // refused "walkinit" is tried again on the next call. Without start actions
                    // the phase advances at once.
                    if (!bStart || RequestAction("walkinit", false)) m_iWalkPhase = E_WALK_FORWARD;
                } else {
                    if (!bStart || RequestAction("backinit", false)) m_iWalkPhase = E_WALK_BACK;
                }
                break;
            case E_WALK_FORWARD:
                if (bMoving && bSameSide) {
                    RequestAction("walk", false);
                } else {
                    // Turning round passes through idle: if the facing flips while walking
                    // forward, this call requests "walkend" (when stop actions are on) and goes
                    // idle, and the next call with a speed tries the way back.
                    if (bStop) RequestAction("walkend", false);
                    m_iWalkPhase = E_WALK_IDLE;
                }
                break;
            case E_WALK_BACK:
                // Mirrors the forward phase: standing still or moving to the facing side ends it,
                // and anything else keeps requesting "back".
                if (!bMoving || bSameSide) {
                    if (bStop) RequestAction("backend", false);
                    m_iWalkPhase = E_WALK_IDLE;
                } else {
                    RequestAction("back", false);
                }
                break;
            default: break;
        }
    }
    // Comes last, so the phase is chosen from the caller's facing before the target's direction
    // may replace it.
    FaceTarget();
}

void CEnemyMovement::SetUsingSmartObject(bool bUsing) {
    // A repeated call with the same value ends here, which keeps the entity from being lifted a
    // second time.
    if (bUsing == IsUsingSmartObject()) return;
    CMovementComponent::SetUsingSmartObject(bUsing);
    // The lift, the "float" action and switching the AI off belong to starting only; leaving is
    // handled by the base call above.
    if (!bUsing) return;
    m_pOwner->StorePosition(m_pOwner->GetPosition() + CVector3D(0.0f, kSmartObjectLift, 0.0f));
    RequestAction("float", true);
    // Only AI-driven enemies have an AI to switch off.
    if (CComponent* pAI = GetAI()) pAI->SetEnabled(false);
}

void CEnemyMovement::FaceTarget() {
    CEntity* pTarget = FaceTargetCandidate();
    if (pTarget == nullptr) return;  // no target at the moment
    const CVector3D& vOwn = m_pOwner->GetPosition();
    const CVector3D& vTarget = pTarget->GetPosition();
    // The distance counts in X alone and the limit is exclusive: with a radius of 50, a target 99
    // away is faced and one 100 away is not. The flag waives this test.
    if (!m_bAlwaysOrientOnExtraDepth && !(std::fabs(vTarget.x - vOwn.x) < 2.0f * m_pOwner->GetRadius())) return;
    m_vFacingDirection = (vTarget - vOwn).GetNormalized();
}

CEntity* CEnemyMovement::FaceTargetCandidate() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Walking back (4) lies outside the range, so an enemy backing off keeps the facing it was
    // given and is not turned by its target.
    if (m_iWalkPhase < E_WALK_START || m_iWalkPhase > E_WALK_FORWARD) return nullptr;
    if (GetLifeState() == kLifeStateFinishing) return nullptr;
    // The sign does not matter, but the limit itself is excluded: -12 passes and 10 does not.
    if (!(std::fabs(m_fExtraDepth) > kExtraDepthToFace)) return nullptr;
    if (IsAIInState(CAIGoToState::GetStaticType())) return nullptr;
    return m_pOwner->GetCurrentTarget();
}

void CEnemyMovement::RequestDefaultLoop() {
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim != nullptr) pAnim->SetAction(pAnim->GetDefaultLoop(), false, false, true);
}

bool CEnemyMovement::MovesToFacingSide() const {
    const float fMove = m_vMoveDirection.x, fFace = m_vFacingDirection.x;
    // Only the signs in X are compared: a move of 0.7 with a facing of -0.2 is false, while a move
    // of 0 with that facing is true through the second half.
    return (fMove >= 0.0f && fFace >= 0.0f) || (fMove <= 0.0f && fFace <= 0.0f);
}

// ---- Siblings and state

CComponent* CEnemyMovement::GetAI() const { return static_cast<CComponent*>(m_AI.Get()); }

// The cast relies on BindSiblings filling these references with components only.
CComponent* CEnemyMovement::GetNavigation() const { return static_cast<CComponent*>(m_Navigation.Get()); }

CComponent* CEnemyMovement::GetModelUpdater() const { return static_cast<CComponent*>(m_ModelUpdater.Get()); }

namespace {

// The enemy definition of the AI, or null (no AI, no definition, or no AI yet).
const CEnemyDefinition* DefinitionOf(CComponent* pAI) {
    const CAIComponent* pComponent = CAIComponent::From(pAI);
    return pComponent != nullptr ? pComponent->GetEnemyDefinition() : nullptr;
}

}  // namespace

// False here and in PlaysStopActions sends SetLocomotion to the base, so an enemy whose AI is not
// bound yet still moves.
bool CEnemyMovement::PlaysStartActions() const {
    const CEnemyDefinition* pDefinition = DefinitionOf(GetAI());
    return pDefinition != nullptr && pDefinition->m_bPlayWalkInit;
}

bool CEnemyMovement::PlaysStopActions() const {
    const CEnemyDefinition* pDefinition = DefinitionOf(GetAI());
    return pDefinition != nullptr && pDefinition->m_bPlayWalkEnd;
}

bool CEnemyMovement::IsAIInState(const CType* pStateClass) const {
    const CAIComponent* pAI = CAIComponent::From(GetAI());
    return pAI != nullptr && CTypedObject::IsA(pAI->GetCurrentState(), pStateClass);
}

float CEnemyMovement::GetAITimeInState() const {
    const CAIComponent* pAI = CAIComponent::From(GetAI());
    // A result of 0 does not tell a state just entered from having no state at all.
    const CAIState* pState = pAI != nullptr ? pAI->GetCurrentState() : nullptr;
    return pState != nullptr ? pState->GetTimeInState() : 0.0f;
}

int32_t CEnemyMovement::GetLifeState() const {
    const CLifeComponent* pLife = CLifeComponent::From(GetSibling(E_SIBLING_LIFE));
    return pLife != nullptr ? pLife->GetLifeState() : 0;
}
