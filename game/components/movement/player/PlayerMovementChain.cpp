// CPlayerMovement: the whip chain, the launched entities, the input block and
// the secondary-weapon cancel.
#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Matrix4x4.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/charclass/TrackRange.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// Quadratic curve from h (s = 0) to t (s = 1), pulled towards c without passing through it. The
// three weights sum to 1; at s = 0.5 they are 0.25, 0.5 and 0.25, so moving c shifts the middle of
// the curve by half as much.
CVector3D Bezier(const CVector3D& h, const CVector3D& c, const CVector3D& t, float s) {
    const float u = 1.0f - s;
    return h * (u * u) + c * (2.0f * s * u) + t * (s * s);
}

}  // namespace

// Shared by the reach and the retract. Two nodes sit on the curve at fixed fractions and the third
// on the tip itself; whip[0] is only read, by HandOf, because the hand end follows the model. The
// tip is stored before the model check, so m_vChainTip is current even when no node can be moved.
void CPlayerMovement::PlaceChainNodes(const CVector3D& vHand, const CVector3D& vTip, const CVector3D& vControl) {
    m_vChainTip = vTip;
    auto* pModel = static_cast<CModelUpdaterComponent*>(GetSibling(E_SIBLING_MODEL_UPDATER));
    // No model updater: no chain nodes to place.
    if (pModel == nullptr) return;
    // One orientation, that of the straight line from hand to tip, serves all three nodes: the
    // curve changes their positions, not their angles.
    const CVector3D vAngles = base::math::DirectionToEulerAngles((vTip - vHand).GetNormalized());
    const CVector3D vScale(1.0f, 1.0f, 1.0f);
    base::math::CMatrix4x4 m;
    m.Compose(Bezier(vHand, vControl, vTip, kChainFirstNode), vAngles, vScale);
    pModel->SetNodeWorldMatrix(NodeNames.whip[1], m);
    m.Compose(Bezier(vHand, vControl, vTip, kChainSecondNode), vAngles, vScale);
    pModel->SetNodeWorldMatrix(NodeNames.whip[2], m);
    m.Compose(vTip, vAngles, vScale);
    pModel->SetNodeWorldMatrix(NodeNames.whip[3], m);
}

namespace {

// The hand end of the whip, or the entity position when the model lacks it.
CVector3D HandOf(const CModelUpdaterComponent* pModel, const CEntity& entity) {
    CVector3D vHand = entity.GetPosition();
    if (pModel != nullptr) pModel->GetNodePosition(vHand, NodeNames.whip[0]);
    return vHand;
}

}  // namespace

// Draws the chain from the hand to the held object while the "Draw Chain" track is active. It also
// records that object in m_ChainTarget, which is what UpdateChainRetract later pulls the tip back
// from.
void CPlayerMovement::UpdateSmartObjectChain(float fStep) {
    const auto* pUser = CSmartObjectUserComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_SMART_OBJECT_USER));
    CEntity* pObject = pUser != nullptr ? pUser->GetHeldObject() : nullptr;
    PROJECT_ASSERT(m_pOwner != nullptr);
    // No smart-object user, or nothing held: no chain.
    const CSmartObjectComponent* pSmart = pUser != nullptr ? pUser->GetSmartObject() : nullptr;
    if (pObject == nullptr || pSmart == nullptr) return;  // no object in use, or not a smart object
    // The entity position is the fallback; the object's grab node replaces it when there is a
    // model to ask.
    CVector3D vGrab = pObject->GetPosition();
    if (const auto* pObjectModel = pObject->GetComponent<CModelUpdaterComponent>(CRntString("MODELUPDATER"))) {
        pObjectModel->GetNodePosition(vGrab, NodeNames.grabbed);
    }
    const bool bDraws = pSmart->UsesProceduralChain();
    const int32_t iState = pSmart->GetUseStage();
    // Leaving here touches neither the whip override nor m_ChainTarget, so an earlier target stays
    // in place for the retract.
    if (!bDraws || iState == 3) return;

    // The override and the target are set before the animation checks, so they also hold on frames
    // where no chain is drawn.
    SetWhipOverride(true, false);
    m_ChainTarget.Assign(pObject->GetWeakRefTarget());
    const CVector3D vHand =
        HandOf(static_cast<const CModelUpdaterComponent*>(GetSibling(E_SIBLING_MODEL_UPDATER)), *m_pOwner);
    // Without an animation there is no chain track.
    const CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr) return;  // the class may not give the entity this component
    const int32_t iFrame = pAnim->GetCurrentFrame();
    // No chain drawn at this frame.
    const CTrackRange* pRange = pAnim->FindEventAt(iFrame, CRntString("Draw Chain"));
    if (pRange == nullptr) return;  // the action may carry no such key
    const float fStart = static_cast<float>(pRange->m_iStart), fEnd = static_cast<float>(pRange->m_iEnd);
    // A window of one frame (E = S) reaches the grab node at once.
    float t = 1.0f;
    // Both divisions by 30 cancel out, leaving the fraction of the window that has passed, times
    // kReachSpeed. With a window of 10 to 30 and frame 15, t is 0.25 * kReachSpeed. The cap at 1
    // keeps the tip from overshooting the grab point.
    if (fEnd > fStart)
        t = std::fmin(((static_cast<float>(iFrame) - fStart) / 30.0f) * kReachSpeed / ((fEnd - fStart) / 30.0f), 1.0f);
    const CVector3D vTip = vGrab * t + vHand * (1.0f - t);
    // The control point swings along x about the midpoint of hand and tip, so the ends stay put
    // while the middle sways.
    const CVector3D vControl = (vHand + vTip) * 0.5f + CVector3D(std::sin(ms_fReachPhase) * kReachWobbleX, 0.0f, 0.0f);
    PlaceChainNodes(vHand, vTip, vControl);
    // The phase advances only on steps that draw the chain; the early returns above leave it where
    // it was.
    ms_fReachPhase += kReachPhaseRate * fStep;
}

// Brings the tip from the target back to the hand during the first quarter of the current action,
// then forgets the target. With no target it only switches the override off, so it can be called
// when no chain is out.
void CPlayerMovement::UpdateChainRetract(float fStep) {
    CEntity* pTarget = m_ChainTarget.Get();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // No target, or it has died: the whip goes back.
    if (pTarget == nullptr) {
        SetWhipOverride(false, true);
        return;
    }
    SetWhipOverride(true, false);
    const CVector3D vHand =
        HandOf(static_cast<const CModelUpdaterComponent*>(GetSibling(E_SIBLING_MODEL_UPDATER)), *m_pOwner);
    const CAnimationComponent* pAnim = GetAnimation();
    const CAction* pAction = pAnim != nullptr ? pAnim->GetCurrentAction() : nullptr;
    const float fDuration = pAction != nullptr ? GetActionDuration(pAction) : 0.0f;
    // For an action of 2 s, r is 0.5 at 0.25 s and 1 at 0.5 s. No animation, no action or a
    // duration of zero gives 1, which ends the retract at once. pAnim is read only when fDuration
    // is positive, which implies that it exists.
    const float r = fDuration > 0.0f ? 4.0f * pAnim->GetTime() / fDuration : 1.0f;
    // The finished retract places no nodes and leaves the override on. The next call finds no
    // target and takes the branch above, which switches it off.
    if (!(r < 1.0f)) {
        m_ChainTarget.Reset();
        return;
    }
    // The blend runs opposite to the reach: r = 0 puts the tip on the target, r = 1 in the hand.
    // It starts from the target's entity position, not from its grab node.
    const CVector3D vTip = vHand * r + pTarget->GetPosition() * (1.0f - r);
    // Sine on x and z with cosine on y carries the control point round a closed loop about the
    // midpoint, where the reach only swings it sideways.
    const CVector3D vWobble(std::sin(ms_fRetractPhase) * kRetractWobbleXZ, std::cos(ms_fRetractPhase) * kRetractWobbleY,
                            std::sin(ms_fRetractPhase) * kRetractWobbleXZ);
    PlaceChainNodes(vHand, vTip, (vHand + vTip) * 0.5f + vWobble);
    ms_fRetractPhase += kRetractPhaseRate * fStep;
}

// Drops the chain at once, with no retract. The second override flag is false here but true when
// UpdateChainRetract runs out of target.
void CPlayerMovement::ClearChainTarget() {
    m_ChainTarget.Reset();
    SetWhipOverride(false, false);
}

// Each call first prunes the whole list, then adds the entity if it is not listed yet. A null
// entity therefore just prunes, and adding the same one twice keeps a single entry.
void CPlayerMovement::AddLaunchedEntity(CEntity* pEntity) {
    bool bListed = false;
    auto* pNode = m_LaunchedEntities.GetHead();
    while (pNode != nullptr) {
        // A launched entity that died, or has landed, leaves the list.
        CEntity* pListed = pNode->m_value.Get();
        const auto* pMovement =
            pListed != nullptr ? pListed->GetComponent<CMovementComponent>(CRntString("MOVEMENT")) : nullptr;
        if (pListed == nullptr || pMovement == nullptr || pMovement->GetLauncher() == nullptr) {
            // The walk goes on from the node RemoveNode returns, because the removed node's own
            // link must not be read afterwards.
            pNode = m_LaunchedEntities.RemoveNode(pNode);
            continue;
        }
        if (pListed == pEntity) bListed = true;
        pNode = pNode->m_pNext;
    }
    if (pEntity != nullptr && !bListed) {
        // The list holds weak references, so it does not keep a launched entity alive; that is why
        // readers must check Get() for null.
        base::global::CWeakPtr<CEntity> reference;
        reference.Assign(pEntity->GetWeakRefTarget());
        m_LaunchedEntities.PushBack(reference);
    }
}

void CPlayerMovement::ReleaseLaunchedEntities() {
    for (const base::global::CWeakPtr<CEntity>& reference : m_LaunchedEntities) {
        CEntity* pListed = reference.Get();
        auto* pMovement =
            pListed != nullptr ? pListed->GetComponent<CMovementComponent>(CRntString("MOVEMENT")) : nullptr;
        // An entity that has since got another launcher keeps it; only links that still point at
        // this owner are cut. The list is emptied either way.
        if (pMovement != nullptr && m_pOwner != nullptr && pMovement->GetLauncher() == m_pOwner) {
            pMovement->m_Launcher.Reset();
        }
    }
    m_LaunchedEntities.Clear();
}

// A positive time blocks the actions in m_InputActions for that long, after resetting the input
// state. Zero or a negative time passes an empty list and no duration instead, and leaves the
// input state alone.
void CPlayerMovement::BlockInputActions(float fSeconds) {
    CInputComponent* pInput = GetInput();
    // No input component: nothing to block.
    if (pInput == nullptr) return;
    if (fSeconds > 0.0f) {
        EInputAction aActions[E_PLAYER_SIBLING_COUNT + 8];
        int32_t iCount = 0;
        for (EInputAction eAction : m_InputActions) {
            // The bound keeps the copy inside the array; actions beyond its capacity are not
            // passed on.
            if (iCount < static_cast<int32_t>(sizeof(aActions) / sizeof(aActions[0]))) aActions[iCount++] = eAction;
        }
        pInput->ResetInputState();
        pInput->BlockInput(aActions, iCount, fSeconds, true, true, false);
    } else {
        pInput->BlockInput(nullptr, 0, 0.0f, false, false, false);
    }
}

void CPlayerMovement::CancelSecondaryWeaponPrepare() {
    CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(GetSibling(E_SIBLING_ATTACK));
    // No player attack component: no secondary weapon.
    if (pAttack == nullptr) return;
    // Only a weapon that is held but not yet committed loses its prepared state; a committed one
    // runs on. The HUD indicator below is switched off in both cases.
    if (pAttack->IsSecondaryHeld() && !pAttack->IsSecondaryWeaponCommitted()) pAttack->ClearSecondaryWeaponPrepared();
    if (pAttack->HasCombatGUI()) pAttack->SetHUDIndicatorActive(false);
}
