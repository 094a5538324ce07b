// The push movement: begin and end, the support and breakable floors, the displacement and the push walks.
#include "game/components/objects/push/PushComponent.h"

#include <cmath>
#include <limits>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Box.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/CapsuleOverlap.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/MovementNames.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/smartobjects/SSmartObjectStage.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;
using base::math::CVector3D;

// Moves a player together with the object it holds, for as long as the animation flag "Is Pushing"
// stays on. BeginPush switches the main movement off and takes the held object and the direction
// towards it; Update then checks the flag and the floor under the object, works out a step, moves
// the object and lets the player follow. EndPush hands control back to the main movement, and Stop
// ends a running QTE and the object's use before calling it. The blocked flag ties the frames
// together: a contact sets it and halts the push, and a request for a different walk clears it.
DEFINE_TYPE(CPushComponent) {}

namespace {

const CRntString kIsPushing("Is Pushing");

// Animation and model updater brought to the current pose.
void RefreshPose(CEntity& entity) {
    // The animation goes before the model updater, which then works from the refreshed pose; the
    // step of 0 lets no time pass.
    if (CComponent* pAnimation = entity.GetCachedComponent(E_CACHED_ANIMATION)) pAnimation->Update(0.0f);
    if (CComponent* pModel = entity.GetCachedComponent(E_CACHED_MODEL_UPDATER)) pModel->Update(0.0f);
}

void SetInterpolationEnabled(CEntity& entity, bool bEnabled) {
    if (CComponent* pInterpolation = entity.GetCachedComponent(E_CACHED_INTERPOLATION))
        pInterpolation->SetEnabled(bEnabled);
}

// An object without scenario collision owns no polygon, so a wall hit then counts as foreign.
bool IsOwnPolygon(const CEntity& object, const CScenarioPoly* pPolygon) {
    const CScenarioCollisionComponent* pCollision = CScenarioCollisionComponent::GetOf(&object);
    return pCollision != nullptr && pCollision->OwnsPolygon(pPolygon);
}

}  // namespace

CPushComponent::CPushComponent() = default;

CPushComponent::~CPushComponent() {
    m_wpInput.Reset();
    m_wpObject.Reset();
    m_wpMainMovement.Reset();
}

CPushComponent* CPushComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CPushComponent>(CRntString("PUSH")) : nullptr;
}

bool CPushComponent::Initialize() {
    // Stays off until BeginPush, so that it does not compete with the main movement.
    CComponent::SetEnabled(false);
    m_fPushAnimSpeed = kPushAnimSpeed;
    m_bBreakFloors = true;
    // The threshold is the speed at which one update covers a whole radius: a radius of 40 and a
    // period of 0.02 give 2000. Without an owner the radius counts as 0.
    const float fRadius = m_pOwner != nullptr ? m_pOwner->GetRadius() : 0.0f;
    // A period of 0 never sweeps: no division.
    m_fTunnellingSpeed = m_fUpdatePeriod > 0.0f ? fRadius / m_fUpdatePeriod : std::numeric_limits<float>::max();
    return true;
}

bool CPushComponent::BindSiblings() {
    CMovementComponent::BindSiblings();
    // Looked up only while the reference is empty, so a repeated call keeps the input already
    // bound. The owner must be set by then.
    if (m_wpInput.Get() == nullptr) {
        CComponent* pInput = m_pOwner->GetCachedComponent(E_CACHED_INPUT);
        m_wpInput.Assign(pInput != nullptr ? pInput->GetWeakRefTarget() : nullptr);
    }
    return true;
}

int32_t CPushComponent::OnMessage(SComponentMessage& message) {
    // Only a query is answered here; a message of the same name in another direction goes on to
    // the base.
    if (message.m_uDirection == E_MESSAGE_QUERY && message.m_sName == "IsColliding") {
        message.m_Parameters.WriteFormat("b", m_bBlocked ? 1 : 0);
        return E_MESSAGE_HANDLED;
    }
    return CMovementComponent::OnMessage(message);
}

void CPushComponent::SetLocomotion(const CVector3D* pMoveDirection, const CVector3D* /*pFacing*/,
                                   const float* /*pSpeed*/) {
    // Null keeps the earlier direction. The facing passed in is ignored: it stays as BeginPush set
    // it, which is how ChoosePushAnimation tells forwards from backwards.
    if (pMoveDirection != nullptr) m_vMoveDirection = *pMoveDirection;
    m_fSpeed = 0.0f;
}

// ---- Begin and end

void CPushComponent::BeginPush() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& player = *m_pOwner;
    CComponent::SetEnabled(true);
    m_bBlocked = false;
    CMovementComponent* pMain = CMovementComponent::From(player.GetCachedComponent(E_CACHED_MOVEMENT));
    m_wpMainMovement.Assign(pMain != nullptr ? pMain->GetWeakRefTarget() : nullptr);
    if (pMain != nullptr) {
        // The depths are taken over before the main movement goes off, so the push starts from the
        // same values.
        m_fRailDepth = pMain->GetRailDepth();
        m_fExtraDepth = pMain->GetExtraDepth();
        pMain->SetEnabled(false);
    }
    const CSmartObjectUserComponent* pUser = CSmartObjectUserComponent::Of(&player);
    CEntity* pObject = pUser != nullptr ? pUser->GetHeldObject() : nullptr;
    m_wpObject.Assign(pObject != nullptr ? pObject->GetWeakRefTarget() : nullptr);
    if (pObject == nullptr) return;  // nothing held: the first update ends the push
    // The object at x 350 and the player at x 300 give a side of 50 and so the direction (1, 0,
    // 0); with equal x the direction is zero.
    const float fSide = pObject->GetPosition().x - player.GetPosition().x;
    const CVector3D vDirection(fSide > 0.0f ? 1.0f : (fSide < 0.0f ? -1.0f : 0.0f), 0.0f, 0.0f);
    m_vFacingDirection = vDirection;
    m_vMoveDirection = vDirection;
    if (pMain != nullptr) {
        pMain->SetFacingDirection(vDirection);
        pMain->SetMoveDirection(vDirection);
    }
    SetInterpolationEnabled(*pObject, false);
    RefreshPose(player);
    RefreshPose(*pObject);
}

void CPushComponent::EndPush() {
    if (auto* pMain = static_cast<CComponent*>(m_wpMainMovement.Get())) pMain->SetEnabled(true);
    // Interpolation must come back on before the reference is reset, since the object can't be
    // reached afterwards. An object or main movement that has gone in the meantime is skipped.
    if (CEntity* pObject = m_wpObject.Get()) SetInterpolationEnabled(*pObject, true);
    m_wpObject.Reset();
    CComponent::SetEnabled(false);
}

void CPushComponent::Stop() {
    if (CQTEManager* pQTEs = CQTEManager::GetInstancePtr()) {
        if (pQTEs->IsQTERunning()) pQTEs->FinishCurrentQTE();
    }
    // The stage is success whatever ended the push: the flag, a lost object or a missing floor.
    if (CSmartObjectUserComponent* pUser = CSmartObjectUserComponent::Of(m_pOwner))
        pUser->SetUseStage(E_USE_STAGE_SUCCESS);
    EndPush();
}

// ---- Update

void CPushComponent::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& player = *m_pOwner;
    // Kept as the place to fall back to when the object can't move.
    m_vPreviousPosition = player.GetPosition();
    CEntity* pObject = m_wpObject.Get();
    if (GetAnimation() == nullptr || !ReadAnimFlag(movement_names::kAnimControl, kIsPushing, false, false) ||
        pObject == nullptr) {
        Stop();
        return;
    }

    // The support: a box under the object, within its footprint, meets a floor.
    CScenario* pScenario = pObject->GetScenario();
    // The box keeps the object's height but is lowered by kSupportDrop, so it reaches that far
    // below the object's underside. The object's own name is excluded from the test, as otherwise
    // it could count as its own floor.
    const base::math::CBox box = pObject->GetBoundingBox();
    const CVector3D vCentre = (box.m_vMin + box.m_vMax) * 0.5f - CVector3D(0.0f, kSupportDrop, 0.0f);
    const CVector3D vSize((box.m_vMax.x - box.m_vMin.x) * kSupportFootprint, box.m_vMax.y - box.m_vMin.y,
                          (box.m_vMax.z - box.m_vMin.z) * kSupportFootprint);
    CScenarioPoly* pFloor =
        pScenario != nullptr ? pScenario->BoxTestExcluding(vCentre, vSize, pObject->GetName(), nullptr) : nullptr;
    // Returns before any displacement, so neither player nor object moves in this frame. Stop
    // comes first, so the main movement is already on again when StopFor is called.
    if (pFloor == nullptr) {
        Stop();
        player.StopFor(kStopTime, false);
        return;
    }

    // The floor's collision ID serves as the name of the entity to break. Testing the current
    // action keeps "break" from restarting, and the script from being called again, in each frame
    // the animation plays.
    if (m_bBreakFloors && !pFloor->GetCollisionID().IsEmpty()) {
        CEntity* pBreakable = IEntityRegistry::Get().FindEntity(pFloor->GetCollisionID());
        CAnimationComponent* pAnimation = CAnimationComponent::Of(pBreakable);
        if (pAnimation != nullptr && !pAnimation->IsCurrentActionName("break") &&
            pAnimation->HasAction(CRntString("break"))) {
            pAnimation->SetAction(CRntString("break"), true, false, false);
            CallLuaFunction("CurrentScenario.OnBreakableFloorBroken", "s", pBreakable->GetName().CStr());
        }
    }

    CVector3D vTarget = player.GetPosition();
    bool bContact = false;
    // While blocked the target stays at the player's position, so the displacement is zero and
    // nothing moves until ChoosePushAnimation clears the flag.
    if (!m_bBlocked) ComputePushDisplacement(vTarget, player.GetPosition(), fStep, bContact);
    const CVector3D vDisplacement = vTarget - player.GetPosition();
    // The object moves first; if a wall holds it, the player stays too and the two don't run into
    // each other.
    if (vDisplacement.SquaredLength() > 0.0f && !TryMoveObject(*pObject, vDisplacement)) vTarget = m_vPreviousPosition;

    // The contact is latched after the step was worked out, so this frame's shortened move still
    // happens and the halt starts with the next update.
    m_bBlocked = m_bBlocked || bContact;
    player.SetPosition(false, vTarget);
    ChoosePushAnimation();
}

bool CPushComponent::TryMoveObject(CEntity& object, const CVector3D& vDisplacement) {
    CScenario* pScenario = object.GetScenario();
    const base::math::CBox box = object.GetBoundingBox();
    // A sphere of half the box's width in x is swept from its centre: a box 120 wide sweeps a
    // radius of 60.
    const CVector3D vFrom = (box.m_vMin + box.m_vMax) * 0.5f;
    const float fHalfWidth = (box.m_vMax.x - box.m_vMin.x) * 0.5f;
    CVector3D vContact;
    const CScenarioPoly* pWall =
        pScenario != nullptr
            ? pScenario->SweepSphereWallAny(vFrom, vFrom + vDisplacement, fHalfWidth, kWallTolerance, &vContact)
            : nullptr;
    // Only a wall facing the move blocks. A normal of (-1, 0, 0) against a displacement of (5, 0,
    // 0) gives -5 and blocks; moving away gives 5 and passes.
    const bool bFacesMove = pWall != nullptr && pWall->GetPlane().m_vNormal.Dot(vDisplacement) < 0.0f;
    if (bFacesMove && !IsOwnPolygon(object, pWall)) return false;
    const CVector3D vNew = object.GetPosition() + vDisplacement;
    object.StorePosition(vNew);
    // The scenario collision has to follow the object, or its polygons would stay behind at the
    // old place.
    if (CScenarioCollisionComponent* pCollision = CScenarioCollisionComponent::GetOf(&object))
        pCollision->SetPosition(vNew, false);
    return true;
}

void CPushComponent::ComputePushDisplacement(CVector3D& vTarget, const CVector3D& vPosition, float fStep,
                                             bool& bContact) {
    // The free step comes first; the tests below only report a contact or pull x back.
    ComputeDisplacement(vTarget, vPosition, fStep);
    bContact = false;
    CEntity& player = *m_pOwner;
    const float fRadius = player.GetRadius();
    if (const CEntity* pObject = m_wpObject.Get()) {
        // The player's entity collision at the target overlaps the object's (both enabled).
        if (CEntityCollisionComponent::EnabledOf(player) != nullptr &&
            CEntityCollisionComponent::EnabledOf(*pObject) != nullptr) {
            // The player at its target is tested against the object where it stands now, before
            // TryMoveObject. An overlap reports contact but leaves the target alone, and the early
            // returns below keep that result.
            bContact = ComputeCapsuleOverlap(EntityCapsuleAt(player, vTarget),
                                             EntityCapsuleAt(*pObject, pObject->GetPosition()), nullptr, nullptr);
        }
    }
    if (IgnoresWallCollision()) return;
    CScenario* pScenario = player.GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    CVector3D vContact;
    const CScenarioPoly* pWall = pScenario->SweepSphereWallAny(vPosition, vTarget, fRadius, kWallTolerance, &vContact);
    if (pWall == nullptr) return;  // no wall to push
    const CEntity* pObject = m_wpObject.Get();
    // The pushed object's own polygons are no obstacle, or the object would block its own push.
    if (pObject != nullptr && IsOwnPolygon(*pObject, pWall)) return;
    const float fNormalX = pWall->GetPlane().m_vNormal.x;
    const float fMove = m_vMoveDirection.x;
    // Equal signs mean that the move leads away from the wall's face; a zero on either side does
    // not count as equal.
    const bool bSameSign = (fNormalX > 0.0f && fMove > 0.0f) || (fNormalX < 0.0f && fMove < 0.0f);
    if (bSameSign && IgnoresSameDirectionWallCollision()) return;
    // Sets the player back on the side the normal points to: contact at x 400, radius 40 and
    // normal x -1 give 400 - 40 * kWallSetBack. Height and depth keep their computed values.
    vTarget.x = vContact.x + fRadius * fNormalX * kWallSetBack;
    bContact = true;
}

void CPushComponent::ChoosePushAnimation() {
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return;  // the class may not give the entity this component
    // Facing 1 and moving 1 give 1, a walk forwards; moving -1 gives -1, a walk backwards. The
    // "limit" actions count as the walk already playing, so they are not interrupted.
    const float fProduct = m_vMoveDirection.x * m_vFacingDirection.x;
    const char* szRequest = nullptr;
    if (fProduct > 0.0f) {
        if (!pAnimation->IsCurrentActionName("pushwalk") && !pAnimation->IsCurrentActionName("pushwalklimit"))
            szRequest = "pushwalk";
    } else if (fProduct < 0.0f) {
        if (!pAnimation->IsCurrentActionName("pushwalkback") && !pAnimation->IsCurrentActionName("pushwalkbacklimit"))
            szRequest = "pushwalkback";
    } else if (m_vMoveDirection.x == 0.0f && !pAnimation->IsCurrentActionName("pushrelax")) {
        szRequest = "pushrelax";
    }
    if (szRequest == nullptr) return;  // no animation wanted
    // Asking for another action lifts the block, so a player halted at a wall can turn back.
    // Keeping the same walk requests nothing and stays blocked.
    m_bBlocked = false;
    const CRntString sBefore = pAnimation->GetCurrentActionName();
    RequestAction(szRequest, false);
    // An unchanged name means that the request did not switch the action, so the speed factor is
    // left as it is.
    if (pAnimation->GetCurrentActionName() == sBefore) return;
    ApplyPushAnimSpeed();
}

void CPushComponent::ApplyPushAnimSpeed() {
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return;  // a player without animation plays no walk
    // Only the two plain walks get the push speed; "pushrelax" and the "limit" actions keep the
    // factor they have.
    if (pAnimation->CurrentActionNameContains("push") &&
        (pAnimation->IsCurrentActionName("pushwalk") || pAnimation->IsCurrentActionName("pushwalkback")))
        pAnimation->m_fSpeedFactor = m_fPushAnimSpeed;
}
