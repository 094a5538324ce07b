// The grab component's choice of what to grab: the player's candidate, the
// grab action of a pair, the grab attempt of event 42 and the reposition of
// event 179.
#include <strings.h>

#include <cstring>

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/expression/Condition.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Decides who may be grabbed and with which action. For the player's candidate, the target's own
// grab component holds a list of conditions, and GetGrabAction returns the action of the first one
// that fits the grabber, turning the grabber toward the target. For an event, AttemptGrab takes
// action, class and condition from the parameters, checks the owner's current target against them
// and starts the grab or calls a script. StartReposition only stores a target and a duration,
// which ComputeDisplacement uses up frame by frame.
constexpr float kQuarterTurn = 1.57f;
// The condition texts of a grab attempt, joined in this order.
constexpr const char* kConditionNames[] = {"Condition",  "Condition2", "Condition3", "Condition4",
                                           "Condition5", "Condition6", "Condition7", "Condition8"};

// Zero already counts as scheduled; only a negative countdown means that no destruction is
// pending.
bool IsScheduledForDestruction(const CEntity& entity) { return entity.GetDestroyCountdown() >= 0.0f; }

bool IsInPool(const CEntity& entity) {
    // Without a pool manager no entity is pooled.
    const CEntityPoolManager* pPools = CEntityPoolManager::GetInstancePtr();
    return pPools != nullptr && pPools->IsInPool(&entity);
}

bool ContainsIgnoringCase(const CRntString& sText, const char* pPart) {
    return strcasestr(sText.CStr(), pPart) != nullptr;
}

// The actions that need the grip (or the past self).
bool NeedsFarGrab(const CRntString& sAction) {
    // "airgrabfar" matches through its part "grabfar", whereas "grab" and "airgrab" must be the
    // whole name. A longer name such as "grabvarensuccubusshield" therefore needs no far grab.
    return ContainsIgnoringCase(sAction, "grabfar") || sAction == "grab" || sAction == "airgrab";
}

CRntString ReadText(CProps& params, const char* pName) {
    CRntString s("");
    params.GetString(CRntString(pName), s, false);
    return s;
}

float ReadFloat(CProps& params, const char* pName) {
    float f = 0.0f;
    params.GetFloat(CRntString(pName), f, false);
    return f;
}

// The grabber is turned toward the target unless it faces it already.
void TurnToward(CEntity& grabber, const CEntity& target) {
    // A positive yaw looks toward larger x. A grabber at x 100 with positive yaw already faces a
    // target at 300 and is left alone; for a target at 50 it is turned to the negative quarter
    // turn, and its move direction becomes -1 along x.
    const float fYaw = grabber.GetDirection().y;
    const bool bBelow = grabber.GetPosition().x < target.GetPosition().x;
    const bool bFaces = (fYaw > 0.0f && bBelow) || (fYaw < 0.0f && !bBelow);
    if (bFaces) return;
    CMovementComponent* pMovement = CMovementComponent::From(grabber.GetCachedComponent(E_CACHED_MOVEMENT));
    const bool bRight = fYaw > 0.0f;
    grabber.SetDirection(CVector3D(0.0f, bRight ? -kQuarterTurn : kQuarterTurn, 0.0f));
    if (pMovement != nullptr) pMovement->SetMoveDirection(CVector3D(bRight ? -1.0f : 1.0f, 0.0f, 0.0f));
    if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&grabber)) pModel->Update(0.0f);
}

}  // namespace

// ---- The player's candidate

SGrabCandidate CGrabComponent::SelectOdrinaGrab() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    SGrabCandidate candidate;
    CEntity* pOdrina = world::FindEntity(CRntString("odrina"));
    CGrabComponent* pGrab = Of(pOdrina);
    if (pGrab == nullptr) return candidate;  // the class may not give the entity this component
    CRntString sAction = GetGrabAction(*pGrab, *m_pOwner);
    if (sAction.IsEmpty()) return candidate;
    candidate.m_pEntity = pOdrina;
    candidate.m_sAction = sAction;
    return candidate;
}

SGrabCandidate CGrabComponent::SelectGrabCandidate() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CGameManager& manager = CGameManager::Get();
    bool bSuccubusMap = false;
    // Only looked up: a use press must not add the section to the saved blackboard.
    const CBlackboard::TSectionTable::SElement* pFound =
        world::GetGameBlackboard().GetSections().Find(CRntString("SUCCUBUS"));
    CBlackboard::CSection* pSection = pFound != nullptr ? pFound->m_value : nullptr;
    // Inside this map the choice ends here, whatever the result: the pending finish enemy is not
    // considered even when no grab is found.
    if (pSection != nullptr && pSection->GetBool(CRntString("InSuccubusMap"), bSuccubusMap) && bSuccubusMap)
        return SelectOdrinaGrab();

    SGrabCandidate candidate;
    CEntity* pEnemy = manager.GetPendingFinishEnemy();
    if (pEnemy == nullptr || pEnemy->IsFrozen() || IsScheduledForDestruction(*pEnemy) || pEnemy == m_pOwner)
        return candidate;
    CGrabComponent* pGrab = Of(pEnemy);
    if (pGrab == nullptr) return candidate;  // the class may not give the entity this component
    CRntString sAction = GetGrabAction(*pGrab, *m_pOwner);
    // CanGrabFar is asked only for actions that need it. GetGrabAction may already have turned the
    // owner toward the enemy by then, even if the candidate is refused here.
    if (sAction.IsEmpty() || (NeedsFarGrab(sAction) && !CanGrabFar())) return candidate;
    candidate.m_pEntity = pEnemy;
    candidate.m_sAction = sAction;
    return candidate;
}

// The target's component supplies conditions and cache, while the grabber supplies class, position
// and scenario mask. An empty action tells both selecting methods that there is no grab.
CRntString CGrabComponent::GetGrabAction(CGrabComponent& target, CEntity& grabber) {
    CEntity* pTarget = target.GetOwner();
    PROJECT_ASSERT(pTarget != nullptr);
    // Stands before the cache, so that a recent answer is not repeated for a target that has since
    // been scheduled for destruction or returned to its pool.
    if (IsScheduledForDestruction(*pTarget) || IsInPool(*pTarget)) return CRntString("");
    const float fNow = base::global::GetGameTime();
    if (fNow - target.m_fLastEvaluation < kActionCacheTime) return target.m_sCachedAction;
    target.m_fLastEvaluation = fNow;

    const CRntString* pTargetClass = pTarget->GetCharClassName();
    const bool bSuccubus = pTargetClass != nullptr && ContainsIgnoringCase(*pTargetClass, "succubus");
    const CRntString* pGrabberClass = grabber.GetCharClassName();
    // Targets whose class name contains "succubus" skip the movement, life and line-of-way checks
    // and go straight to the conditions.
    if (!bSuccubus) {
        if (grabber.GetCachedComponent(E_CACHED_MOVEMENT) == nullptr ||
            pTarget->GetCachedComponent(E_CACHED_MOVEMENT) == nullptr)
            return CRntString("");
        const CLifeComponent* pLife = CLifeComponent::Of(pTarget);
        if (pLife != nullptr && pLife->GetCurrentLife() <= 0.0f) return CRntString("");
        if (pGrabberClass == nullptr) return CRntString("");  // the grabber has no class
        const CVector3D& vFrom = grabber.GetPosition();
        const CVector3D& vTo = pTarget->GetPosition();
        if (!IsPathClearOfTeamEntities(grabber, vFrom, pTarget, vTo)) return CRntString("");
        // Between levels there is no scenario to block the way.
        const CScenario* pScenario = world::GetScenario();
        // Tests the straight line between the two positions against the scenario, with the
        // grabber's own mask. A single hit refuses the grab.
        if (pScenario != nullptr &&
            pScenario->SegmentTest(vFrom, vTo, grabber.GetScenarioMask(), true, nullptr, nullptr) != nullptr)
            return CRntString("");
    }
    // The first fitting entry wins, so the order of the list is its priority.
    for (const CGrabCondition& condition : target.m_Conditions) {
        // The null test is still needed here, because a succubus target reaches the loop without
        // the earlier check of the grabber's class.
        if (pGrabberClass == nullptr || !(condition.m_sGrabberClass == *pGrabberClass)) continue;
        if (!EvaluateCondition(condition.m_sCondition.CStr(), pTarget)) continue;
        TurnToward(grabber, *pTarget);
        target.m_sCachedAction = condition.m_sAction;
        return target.m_sCachedAction;
    }
    target.m_sCachedAction = "";
    return target.m_sCachedAction;
}

// ---- Event 42

CEntity* CGrabComponent::FindTargetForEvent(const CRntString& sClass, const CRntString& sCondition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return nullptr;  // no target at the moment
    const CLifeComponent* pLife = CLifeComponent::Of(pTarget);
    if (pLife != nullptr && pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD) return nullptr;
    if (pTarget->IsFrozen() || IsScheduledForDestruction(*pTarget)) return nullptr;
    const CRntString* pClass = pTarget->GetCharClassName();
    // Requiring a grab component here is what lets AttemptGrab use Of(pTarget) without a null
    // check.
    if (pClass == nullptr || !(*pClass == sClass) || Of(pTarget) == nullptr)
        return nullptr;  // no class, another class, or it cannot be grabbed
    // The condition is evaluated for the owner, the one who grabs; GetGrabAction evaluates its
    // conditions for the target.
    return EvaluateCondition(sCondition.CStr(), m_pOwner) ? pTarget : nullptr;
}

void CGrabComponent::AttemptGrab(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString sAction = ReadText(params, "Grab Action");
    const CRntString sClass = ReadText(params, "Grabbed CharClass");
    CRntString sCondition("");
    // The parts are joined without a separator, so one condition can be split anywhere: "a > " and
    // "5" become "a > 5". Any space needed between two parts has to be in the texts.
    for (const char* pName : kConditionNames) sCondition += ReadText(params, pName);

    CEntity* pTarget = FindTargetForEvent(sClass, sCondition);
    if (pTarget == nullptr) {
        RaiseEvent(m_pOwner, "OnGrabFailed", m_pOwner->GetName(), m_sGrabbingName);
        return;
    }
    // A target already in a grab is left alone.
    if (Of(pTarget)->IsEnabled()) return;
    CPlayerStats::GetInstance()->SetLastGrabTime();
    // A dot in the action selects a script function, which receives the names of owner and target;
    // a name such as "grab" without a dot goes to Grab. The grab time is recorded in both cases.
    if (std::strchr(sAction.CStr(), '.') != nullptr) {
        CallLuaFunction(sAction.CStr(), "ss", m_pOwner->GetName().CStr(), pTarget->GetName().CStr());
    } else {
        Grab(pTarget, sAction);
    }
}

// ---- Event 179

void CGrabComponent::StartReposition(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fRadius = ReadFloat(params, "Collision Radius");
    const float fTime = ReadFloat(params, "Reposition Time (only in grab)");
    const float fPushOut = ReadFloat(params, "Push Out Distance");
    // Between levels there are no walls.
    const CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    const CVector3D vAt = m_pOwner->GetPosition();
    const CVector3D vReach(fRadius, 0.0f, 0.0f);
    CVector3D vHitA, vNormalA, vHitB, vNormalB;
    // Two opposite segments cover the same stretch along x, one entered from the left end and one
    // from the right, so each reports the wall that it meets first from its side.
    const bool bA = pScenario->SegmentTestWallAny(vAt - vReach, vAt + vReach, kWallThreshold, &vHitA, &vNormalA);
    const bool bB = pScenario->SegmentTestWallAny(vAt + vReach, vAt - vReach, kWallThreshold, &vHitB, &vNormalB);
    if (!bA && !bB) return;
    // The nearer contact is chosen: with hits 30 and 80 away the one at 30 wins, and at equal
    // distance the second segment's hit is used.
    const bool bChooseA = bA && (!bB || vHitB.SquaredDistance(vAt) > vHitA.SquaredDistance(vAt));
    // The target lies off the wall by the push-out distance along its normal: a hit at x 200 with
    // normal -1 and distance 50 gives 150.
    m_vRepositionTarget = bChooseA ? vHitA + vNormalA * fPushOut : vHitB + vNormalB * fPushOut;
    // Restarts the count, so a reposition still under way is replaced. With a duration of zero
    // ComputeDisplacement ignores the target.
    m_fRepositionElapsed = 0.0f;
    m_fRepositionDuration = fTime;
}
