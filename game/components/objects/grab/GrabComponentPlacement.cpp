// The grab component's frame: the placement of both parties, the grab's own
// collision and push-out, the reposition, and the player's grab chain.
#include <cmath>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Bezier.h"
#include "base/math/Matrix4x4.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// Each update places the owner by its part in a grab, first as grabber, then as grabbed party,
// using class track ranges for the current action and frame. A party whose range marks the
// position moves by its own displacement; otherwise, if the partner's range marks it, the owner is
// fitted to the partner's pose. Both ways yield one position, which Update stores. A missing track
// range cancels the grab and nothing is stored. The player's chain is drawn last, from the time
// and the reached flag that SetChainDrawn resets.
constexpr const char* kGrabberTrack = "Grabber Track";
constexpr const char* kGrabbedTrack = "Grabbed Track";
constexpr const char* kInvertViewDir = "Invert Grab View Dir";
constexpr const char* kGrabCollision = "Enable Collision In Grab";
constexpr const char* kDrawChain = "Draw Chain";
// The whip nodes that the chain places, from the tip's side.
// The whip's nodes from the tip back to the hand's neighbour.
const CStrId* const kWhipNodes[] = {&NodeNames.whip[3], &NodeNames.whip[2], &NodeNames.whip[1]};
// The player's grab actions that draw the chain (stored names), and those named without prefix.
constexpr const char* kChainActions[] = {"airgrab", "grab", "grabfar", "airgrabfar"};
constexpr const char* kShieldChainActions[] = {"grabvarensuccubusshield", "airgrabvarensuccubusshield"};

// One wave of every grab chain while it reaches out.
float s_fChainPhase = 0.0f;

bool ReadBool(const CProps* pRange, const char* pName, bool bDefault) {
    bool b = bDefault;
    if (pRange != nullptr) const_cast<CProps*>(pRange)->GetBool(CRntString(pName), b, false);
    return b;
}

float ReadFloat(const CProps* pRange, const char* pName, float fDefault) {
    float f = fDefault;
    if (pRange != nullptr) const_cast<CProps*>(pRange)->GetFloat(CRntString(pName), f, false);
    return f;
}

CRntString ReadText(const CProps* pRange, const char* pName) {
    CRntString s("");
    if (pRange != nullptr) const_cast<CProps*>(pRange)->GetString(CRntString(pName), s, false);
    return s;
}

// The range of the entity's class track for the action at the frame, or null.
CProps* TrackRange(const CEntity& entity, const CRntString& sAction, const char* pTrack, int32_t iFrame) {
    const CCharClass* pClass = entity.GetCharClass();
    return pClass != nullptr ? pClass->GetTrackRangeValue(sAction, CRntString(pTrack), iFrame) : nullptr;
}

// The range of the entity's class track for its own current action at its current frame, or null.
CProps* CurrentTrackRange(const CEntity& entity, const char* pTrack) {
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity);
    if (pAnimation == nullptr || pAnimation->GetCurrentAction() == nullptr)
        return nullptr;  // a component the class does not give, or no action playing
    return TrackRange(entity, pAnimation->GetCurrentActionName(), pTrack, pAnimation->GetCurrentFrame());
}

// The world position of a node of the entity's model; false without model or node.
bool NodePosition(const CEntity& entity, const CStrId& id, CVector3D& vOut) {
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&entity);
    // vOut stays untouched when the model, the id or the node is missing, because the lookup that
    // writes it comes last.
    if (pModel == nullptr || id.IsEmpty()) return false;
    return pModel->HasNode(id) && pModel->GetNodePosition(vOut, id);
}
bool NodePosition(const CEntity& entity, const CRntString& sNode, CVector3D& vOut) {
    return NodePosition(entity, CStrId(sNode.CStr()), vOut);
}

// The partner's animation decides whether the model's rotation is inverted.
void FollowViewInversion(const CEntity& owner, const CEntity& partner) {
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(&partner);
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&owner);
    if (pAnimation == nullptr || pModel == nullptr) return;  // a component the class does not give, or no model
    // Written on each call, with false as well as true, so the inversion ends once the partner's
    // frame has left the event.
    pModel->SetForcedRotationInversion(
        pAnimation->HasEventAt(CRntString(kInvertViewDir), pAnimation->GetCurrentFrame()));
}

// The entity collision's correction of a placement.
void ResolveAgainstEntities(const CEntity& owner, CVector3D& vPosition) {
    CEntityCollisionComponent* pCollision = CEntityCollisionComponent::EnabledOf(owner);
    if (pCollision != nullptr && CEntityCollisionComponent::ResolveMovement(*pCollision, vPosition))
        vPosition = pCollision->GetResolvedPosition();
}

// The action's time plus the step, at most its duration.
float TimeAhead(const CAnimationComponent& animation, float fStep) {
    // Keeps a look-ahead query inside the action: time 0.95 plus a step of 0.1 with a duration of
    // 1.0 gives 1.0, not 1.05.
    const float fDuration = GetActionDuration(animation.GetCurrentAction());
    const float fTime = animation.GetTime() + fStep;
    return fTime < fDuration ? fTime : fDuration;
}

}  // namespace

// ---- The frame

void CGrabComponent::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_vPreviousPosition = m_pOwner->GetPosition();
    m_vPreviousDirection = m_pOwner->GetDirection();

    bool bPlaced = true;
    CVector3D vPosition;
    // If the grabber's part cancels the grab, the second part is skipped. When both run, the
    // position from PlaceGrabbed replaces the one from PlaceGrabber.
    if (FindGrabbedEntity() != nullptr) bPlaced = PlaceGrabber(fStep, vPosition);
    if (bPlaced && FindGrabPartner() != nullptr) bPlaced = PlaceGrabbed(fStep, vPosition);
    // A zero vector means that no party marked the position, so the owner stays where it was
    // instead of jumping to the world's origin.
    if (vPosition == CVector3D()) vPosition = m_vPreviousPosition;
    if (bPlaced) m_pOwner->StorePosition(vPosition);

    const CEntity* pPlayer = world::GetPlayer();
    const CAnimationComponent* pAnimation = GetAnimation();
    bool bChainAction = false;
    if (m_pOwner == pPlayer && pAnimation != nullptr) {
        for (const char* pName : kChainActions)
            bChainAction = bChainAction || pAnimation->GetCurrentActionName() == pName;
        for (const char* pName : kShieldChainActions)
            bChainAction = bChainAction || pAnimation->IsCurrentAction(CRntString(pName));
    }
    // bChainAction can be true only if pAnimation was not null, so no further check is needed.
    // Outside the event's frames the whip nodes go back to the animation.
    if (bChainAction && pAnimation->HasEventAt(CRntString(kDrawChain), pAnimation->GetCurrentFrame())) {
        // Resets the chain's time only on the change from hidden to drawn, so the chain keeps
        // growing between frames. It must precede DrawGrabChain, which reads that time.
        SetChainDrawn(true, false);
        DrawGrabChain(fStep);
    } else {
        SetChainDrawn(false, false);
    }
}

// Places the owner as grabber and drives the partner's animation from the owner's. Returns false
// only after CancelGrab; true with a zero vector means that nothing was marked.
bool CGrabComponent::PlaceGrabber(float fStep, CVector3D& vOut) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pGrabbed = FindGrabbedEntity();
    PROJECT_ASSERT(pGrabbed != nullptr);
    CAnimationComponent* pAnimation = GetAnimation();
    CAction* pAction = pAnimation != nullptr ? pAnimation->GetCurrentAction() : nullptr;
    const int32_t iFrame = pAnimation != nullptr ? pAnimation->GetCurrentFrame() : 0;
    CProps* pRange = pAction != nullptr ? TrackRange(*m_pOwner, pAction->m_sName, kGrabberTrack, iFrame) : nullptr;
    // A frame outside the track's ranges ends the grab. Past this point pAction and pAnimation are
    // not null, because a range is looked up only with an action.
    if (pRange == nullptr) {
        CancelGrab();
        return false;
    }
    const bool bMarksPosition = ReadBool(pRange, "Marks Position", false);
    const CRntString sAction = pAction->m_sName;

    // The grabbed party plays the same action at the grabber's time.
    CAnimationComponent* pGrabbedAnimation = CAnimationComponent::Of(pGrabbed);
    if (pGrabbedAnimation != nullptr) {
        // The node name below is read through CurrentTrackRange, which uses the grabbed party's
        // own action and frame, so both are brought in step first.
        pGrabbedAnimation->SetAction(sAction, true, false, true);
        pGrabbedAnimation->SetActionTime(pAnimation->GetTime(), true);
    }
    const CProps* pGrabbedRange = TrackRange(*pGrabbed, sAction, kGrabbedTrack, iFrame);
    const bool bGrabbedMarksPosition = ReadBool(pGrabbedRange, "Marks Position", false);
    const bool bGrabbedMarksRotation = ReadBool(pGrabbedRange, "Marks Rotation", false);

    CVector3D vPosition;
    // The owner's mark wins: when both ranges mark the position, the owner moves by itself and no
    // node is fitted.
    if (bMarksPosition) {
        ComputeDisplacement(vPosition, m_vPreviousPosition, fStep);
    } else if (bGrabbedMarksPosition && pGrabbedAnimation != nullptr) {
        CVector3D vGrabbedNode;
        if (NodePosition(*pGrabbed, ReadText(CurrentTrackRange(*pGrabbed, kGrabbedTrack), "Grabbed Node"),
                         vGrabbedNode)) {
            CVector3D vOwnNode, vRoot;
            NodePosition(*m_pOwner, ReadText(pRange, "Grabber Node"), vOwnNode);
            NodePosition(*m_pOwner, NodeNames.root, vRoot);
            // Brings the owner's node onto the partner's. With the partner's node at x 300, the
            // own node at 120 and the root at 100, the offset is 20 and the owner goes to 280.
            vPosition = vGrabbedNode - (vOwnNode - vRoot);
        } else {
            vPosition = m_vPreviousPosition;
        }
    }
    // (0, 0, 0) stands for "not placed": neither the entities nor the height limit move it.
    const bool bPlaced = !(vPosition == CVector3D());
    if (bPlaced) ResolveAgainstEntities(*m_pOwner, vPosition);
    if (bGrabbedMarksRotation && pGrabbedAnimation != nullptr) FollowViewInversion(*m_pOwner, *pGrabbed);
    // Comes after the collision correction, so this limit decides the height. With m_fGrabDistance
    // 50, a change from 100 to 180 is replaced by m_fGrabHeight, while one to 140 stands. A
    // distance of zero turns the limit off.
    if (bPlaced && m_fGrabDistance > 0.0f && std::fabs(vPosition.y - m_vPreviousPosition.y) > m_fGrabDistance)
        vPosition.y = m_fGrabHeight;
    vOut = vPosition;
    return true;
}

// Mirrors PlaceGrabber for the grabbed party, but leaves the partner's action and time alone and
// has no height limit. The action "grab" is placed from animation queries instead of model nodes.
bool CGrabComponent::PlaceGrabbed(float fStep, CVector3D& vOut) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pGrabber = FindGrabPartner();
    PROJECT_ASSERT(pGrabber != nullptr);
    CAnimationComponent* pAnimation = GetAnimation();
    CAction* pAction = pAnimation != nullptr ? pAnimation->GetCurrentAction() : nullptr;
    const int32_t iFrame = pAnimation != nullptr ? pAnimation->GetCurrentFrame() : 0;
    CProps* pRange = pAction != nullptr ? TrackRange(*m_pOwner, pAction->m_sName, kGrabbedTrack, iFrame) : nullptr;
    if (pRange == nullptr) {
        CancelGrab();
        return false;
    }
    pAnimation->m_bDrivenFromOutside = true;
    const bool bMarksPosition = ReadBool(pRange, "Marks Position", false);
    const CRntString sAction = pAction->m_sName;
    const CProps* pGrabberRange = TrackRange(*pGrabber, sAction, kGrabberTrack, iFrame);
    const bool bGrabberMarksPosition = ReadBool(pGrabberRange, "Marks Position", false);
    const bool bGrabberMarksRotation = ReadBool(pGrabberRange, "Marks Rotation", false);
    const CAnimationComponent* pGrabberAnimation = CAnimationComponent::Of(pGrabber);

    CVector3D vPosition;
    if (bMarksPosition) {
        ComputeDisplacement(vPosition, m_vPreviousPosition, fStep);
    } else if (bGrabberMarksPosition && pGrabberAnimation != nullptr) {
        CVector3D vGrabberNode;
        if (pAnimation->IsCurrentAction(CRntString("grab"))) {
            // The pair's shared action: own class without "_", "grab", the grabber's class.
            const CRntString* pOwnClass = m_pOwner->GetCharClassName();
            const CRntString* pGrabberClass = pGrabber->GetCharClassName();
            CRntString sPair("");
            // Only the owner's class loses its underscores: an owner of class night_guard and a
            // grabber of class player give nightguardgrabplayer. A missing class name adds
            // nothing.
            for (const char* p = pOwnClass != nullptr ? pOwnClass->CStr() : ""; *p != '\0'; ++p)
                if (*p != '_') sPair.Append(p, 1);
            sPair += "grab";
            if (pGrabberClass != nullptr) sPair += *pGrabberClass;
            CVector3D vTheirs, vOwn;
            pGrabberAnimation->QueryActionNode(sPair, NodeNames.grabbed, kImmediateStep, vTheirs, false, true);
            pAnimation->QueryActionNode(sPair, NodeNames.grabbed, kImmediateStep, vOwn, false, true);
            vPosition = vTheirs - (vOwn - vTheirs);
        } else if (NodePosition(*pGrabber, ReadText(CurrentTrackRange(*pGrabber, kGrabberTrack), "Grabber Node"),
                                vGrabberNode)) {
            CVector3D vOwnNode, vRoot;
            NodePosition(*m_pOwner, ReadText(pRange, "Grabbed Node"), vOwnNode);
            NodePosition(*m_pOwner, NodeNames.root, vRoot);
            vPosition = vGrabberNode - (vOwnNode - vRoot);
        } else {
            vPosition = m_vPreviousPosition;
        }
    }
    // A correction of the zero vector would turn it into a position that Update no longer
    // recognises as unplaced.
    if (!(vPosition == CVector3D())) ResolveAgainstEntities(*m_pOwner, vPosition);
    if (bGrabberMarksRotation && pGrabberAnimation != nullptr) FollowViewInversion(*m_pOwner, *pGrabber);
    vOut = vPosition;
    return true;
}

// ---- Own motion of a party that marks the position

void CGrabComponent::ComputeDisplacement(CVector3D& vOut, const CVector3D& vFrom, float fStep) {
    // A running reposition replaces the base motion and the collision work below. The callers pass
    // the previous frame's position as vFrom, so the shares compound: with duration 0.5 and step
    // 0.1 the first call covers 0.2 of the way and the second 0.4 of the rest, 0.52 in all.
    if (m_fRepositionDuration > 0.0f) {
        m_fRepositionElapsed += fStep;
        float fT = m_fRepositionElapsed / m_fRepositionDuration;
        // The cap makes the last call land exactly on the target even when the step overshoots.
        // Clearing both times then hands later calls back to the base motion.
        if (fT > 1.0f) fT = 1.0f;
        vOut = m_vRepositionTarget * fT + vFrom * (1.0f - fT);
        if (fT >= 1.0f) m_fRepositionDuration = m_fRepositionElapsed = 0.0f;
        return;
    }
    CMovementComponent::ComputeDisplacement(vOut, vFrom, fStep);

    PROJECT_ASSERT(m_pOwner != nullptr);
    const CAnimationComponent* pAnimation = GetAnimation();
    if (m_pOwner->GetCharClass() == nullptr || pAnimation == nullptr)
        return;  // no class, or a component the class does not give
    const int32_t iFrame = pAnimation->GetCurrentFrame();
    if (!pAnimation->HasEventAt(CRntString(kGrabCollision), iFrame)) return;
    const CProps* pRange = pAnimation->GetEventParams(CRntString(kGrabCollision), iFrame);
    const float fRadius = ReadFloat(pRange, "Collision Radius", 0.0f);
    CVector3D vPivot;
    if (ReadBool(pRange, "Use Entities Middle Point", false)) {
        for (const CEntity* pPartner :
             {static_cast<const CEntity*>(FindGrabPartner()), static_cast<const CEntity*>(FindGrabbedEntity())})
            if (pPartner != nullptr) vPivot += (m_pOwner->GetPosition() + pPartner->GetPosition()) * 0.5f;
    } else if (!NodePosition(*m_pOwner, ReadText(pRange, "Pivot Node"), vPivot)) {
        vPivot = m_pOwner->GetPosition();
    }
    // Between levels there are no walls.
    const CScenario* pScenario = world::GetScenario();
    if (pScenario != nullptr) {
        const CVector3D vReach(fRadius, 0.0f, 0.0f);
        CVector3D vContact;
        // The sweep starts and ends at the pivot, so it tests for overlap at rest; the segment
        // adds a check along x from one side of the radius to the other. Either hit discards this
        // frame's whole displacement.
        if (pScenario->SweepSphereWallAny(vPivot, vPivot, fRadius, kWallThreshold, &vContact) != nullptr ||
            pScenario->SegmentTestWallAny(vPivot - vReach, vPivot + vReach, kWallThreshold, nullptr, nullptr) !=
                nullptr)
            vOut = vFrom;
    }
    if (ReadBool(pRange, "Push Other Entities Out Of Collision", true)) PushOthersOut(vPivot, fRadius);
}

void CGrabComponent::PushOthersOut(const CVector3D& vCentre, float fRadius) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    const CEntity* pPlayer = world::GetPlayer();
    const CEntity* pGrabber = FindGrabPartner();
    const CEntity* pGrabbed = FindGrabbedEntity();
    // A copy: the actions started below may change the scenario's list.
    const CScenario::TEntityList entities(pScenario->GetEntities());
    for (CEntity* pEntity : entities) {
        if (pEntity == m_pOwner || pEntity == pGrabber || pEntity == pGrabbed) continue;
        CMovementComponent* pMovement = CMovementComponent::From(pEntity->GetCachedComponent(E_CACHED_MOVEMENT));
        if (pMovement == nullptr) continue;
        const float fReach = pEntity->GetRadius() + fRadius;
        // Squares avoid a root: an entity of radius 40 with fRadius 100 is pushed when its centre
        // is less than 140 away, so below 19600 squared. Exactly 140 does not count.
        if (pEntity->GetPosition().SquaredDistance(vCentre) >= fReach * fReach) continue;
        // The push runs along x only, away from the centre. An entity at the same x as the centre
        // goes to the negative side.
        const float fSide = pEntity->GetPosition().x > vCentre.x ? 1.0f : -1.0f;
        const bool bPlayer = pEntity == pPlayer;
        pMovement->SetImpulseVelocity(CVector3D(fSide * (bPlayer ? kPlayerPushSpeed : kOtherPushSpeed), 0.0f, 0.0f));
        if (!bPlayer) {
            if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity))
                pAnimation->SetAction(CRntString("impactmedium"), false, false, true);
        }
    }
}

// ---- The chain

void CGrabComponent::SetChainDrawn(bool bDrawn, bool bForce) {
    // Update calls this every frame, so an unchanged state must return here; otherwise the time
    // would restart each frame and the chain would never reach out.
    if (bDrawn == m_bChainDrawn && !bForce) return;
    m_bChainDrawn = bDrawn;
    if (bDrawn) {
        m_bChainReached = false;
        m_fChainTime = 0.0f;
    }
    auto* pModel = static_cast<CModelUpdaterComponent*>(GetSibling(E_SIBLING_MODEL_UPDATER));
    if (pModel == nullptr) return;  // the class may name no model
    // While the chain is drawn these nodes are released from the animation, because DrawGrabChain
    // writes their world matrices itself.
    for (const CStrId* pNode : kWhipNodes) pModel->SetNodeAnimated(*pNode, !bDrawn);
}

// Lays the whip nodes on a curve between the player's hand and the grabbed party's node. The tip
// first travels out from the hand while the curve waves, then stays on the target.
void CGrabComponent::DrawGrabChain(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pGrabbed = FindGrabbedEntity();
    const CAnimationComponent* pGrabbedAnimation = CAnimationComponent::Of(pGrabbed);
    const CAnimationComponent* pAnimation = GetAnimation();
    auto* pModel = static_cast<CModelUpdaterComponent*>(GetSibling(E_SIBLING_MODEL_UPDATER));
    CVector3D vTarget;
    // The node lookup stands last because it dereferences the partner. Hiding the chain here
    // clears the drawn state, so the next frame that draws it starts again from time zero.
    if (m_pOwner != world::GetPlayer() || pGrabbedAnimation == nullptr || pAnimation == nullptr || pModel == nullptr ||
        !NodePosition(*pGrabbed, NodeNames.grabber, vTarget)) {
        SetChainDrawn(false, false);
        return;
    }
    pGrabbedAnimation->QueryCurrentNodeAtTime(NodeNames.grabber, TimeAhead(*pGrabbedAnimation, fStep), vTarget);
    CVector3D vHand;
    pAnimation->QueryCurrentNodeAtTime(NodeNames.whip[0], TimeAhead(*pAnimation, fStep), vHand);

    // The tip needs 0.5 of chain time to arrive: at 0.25 fReach is 0.5 and the tip is halfway
    // between hand and target.
    float fReach = m_fChainTime * 2.0f;
    if (fReach > 1.0f) fReach = 1.0f;
    const CVector3D vTip = m_bChainReached ? vTarget : vTarget * fReach + vHand * (1.0f - fReach);
    // Once the tip has come close enough it stays on the target, even if that moves, until
    // SetChainDrawn resets the flag.
    if ((vTip - vTarget).SquaredLength() < kChainReachedSquared) m_bChainReached = true;
    CVector3D vControl = (vTip + vHand) * 0.5f;
    // At 0.33 the control point weighs 2 * 0.33 * 0.67, about 0.44, so a swing of 100 moves that
    // node by about 44. Without the swing the control point is the midpoint and the curve is a
    // straight line.
    if (!m_bChainReached) vControl.y += 100.0f * std::sin(s_fChainPhase);

    CVector3D vDirection = vTip - vHand;
    vDirection.Normalize();
    const CVector3D vAngles = base::math::DirectionToEulerAngles(vDirection);
    const CVector3D vOne(1.0f, 1.0f, 1.0f);
    const CVector3D avPoints[] = {base::math::GetQuadraticBezierPoint(vTip, vControl, vHand, 0.33f),
                                  base::math::GetQuadraticBezierPoint(vTip, vControl, vHand, 0.66f), vTip};
    for (int i = 0; i < 3; ++i) {
        base::math::CMatrix4x4 matrix;
        matrix.Compose(avPoints[i], vAngles, vOne);
        pModel->SetNodeWorldMatrix(*kWhipNodes[i], matrix);
    }
    // The phase is not reset with the chain, so a new chain continues the old wave; at 20 radians
    // per unit of time one wave takes about 0.31. Both values advance after drawing, so a new
    // chain starts with its tip at the hand.
    s_fChainPhase += fStep * 20.0f;
    m_fChainTime += fStep;
}
