// CPlayerMovement: grip points (finding, taking, letting go, hanging from
// them), the Use button, the quick hang, the wall slow fall and the push out
// of the scenario.
#include <cmath>
#include <cstring>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/level/GripPointComponent.h"
#include "game/components/combat/level/QuickHangComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntList;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Unlike SideOf, a difference of 0 stays 0, so a direction built from it can be zero and callers
// have to allow for that.
int32_t StrictSign(float f) { return f > 0.0f ? 1 : (f < 0.0f ? -1 : 0); }
// The side of a difference: +1 for 0.
float SideOf(float f) { return f < 0.0f ? -1.0f : 1.0f; }
float RandomSide() { return base::math::Rand() % 2 == 0 ? -1.0f : 1.0f; }

// A rappel grip taken from a hang this close.
constexpr float kRappelFromHangReach = 300.0f;
// Normal threshold of the wall tests.
constexpr float kWallThreshold = 0.4f;
// The floor test below a slow-fall wall.
constexpr float kSlowFallFloorDepth = 150.0f;
constexpr float kFloorNormal = 0.1f;
// Life state of a character that cannot act.
constexpr int32_t kLifeStateNoSlowFall = 4;
// The jump-off after a broken wall.
constexpr float kJumpOffGhostTime = 0.2f;
// A quick hang from a grip point hangs this far above the point, a plain one this far below.
constexpr float kGripQuickHangRaise = 25.0f;
constexpr float kQuickHangDrop = 10.0f;
// Vertical stick below this: no upward ungrip impulse.
constexpr float kUngripStickDown = -0.5f;

bool IsCurrent(const CAnimationComponent* pAnimation, const char* pName) {
    return pAnimation != nullptr && pAnimation->IsCurrentActionName(pName);
}

}  // namespace

CGripPointComponent* CPlayerMovement::GetGrip() const { return CGripPointComponent::From(GetGripComponent()); }

// On false, out is left untouched. On true it is reset first, so a field that is not filled here
// has its default and not a value from an earlier grip.
bool CPlayerMovement::GetGripData(SGripPointData& out) const {
    const CGripPointComponent* pGrip = GetGrip();
    if (pGrip == nullptr) return false;  // no grip held
    out = SGripPointData();
    out.m_bRappel = pGrip->IsRappel();
    out.m_fMinRopeLength = pGrip->GetMinDistance();
    out.m_fMaxRopeLength = pGrip->GetRopeLength();
    out.m_fReach = pGrip->GetReachDistance();
    out.m_fMaxSwingSpeed = pGrip->GetSwingSpeed();
    // An angle cosine of exactly 0 counts as the -1 side.
    out.m_fWallSide = pGrip->GetAngleCosine() > 0.0f ? 1.0f : -1.0f;
    out.m_fArcLimit = pGrip->GetAngleCosine();
    out.m_fArcMargin = pGrip->GetAngleMargin();
    return true;
}

// The angle limit comes from the grip itself, and the caller chooses just the margin. A component
// that is not a grip point gives false.
bool CPlayerMovement::IsInArc(CComponent* pGrip, const CVector3D& vPoint, float fMargin) const {
    const CGripPointComponent* pPoint = CGripPointComponent::From(pGrip);
    return pPoint != nullptr && pPoint->IsInAngleWindow(vPoint, fMargin, pPoint->GetAngleCosine());
}

CEntity* CPlayerMovement::GetLastGripEntity() const { return m_LastGripEntity.Get(); }

bool CPlayerMovement::HasGripItem() const {
    const CInventoryComponent* pInventory = CInventoryComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_INVENTORY));
    return pInventory != nullptr && pInventory->GetItemAmount(CRntString("ITEM_GRIP")) > 0.0f;
}

// One press of Use goes down a list of actions, and the first that applies ends it: grabbing an
// object, using a smart object, the magnetic grab, leaving the magnetic field, letting go of a
// grip, taking a grip, and last dropping from a hang or a rope. Moving a branch therefore changes
// which action wins when several are possible.
void CPlayerMovement::OnUsePressed() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_fTimeSincePlacement < kUseDelayAfterPlacement || (m_bDeepDrop && !IsOnRope()) || IsAnimDucking()) return;
    // The swing and smart object states are read once here, before the calls below, so each branch
    // decides on the state at the time of the press.
    const bool bSwinging = IsAnimSwinging();
    CComponent* pUser = GetPlayerSibling(E_PLAYER_SIBLING_SMART_OBJECT_USER);
    const bool bUsing = IsUsingSmartObjectNow();

    // The grab component is optional: only some characters grab objects.
    CGrabComponent* pGrab = CGrabComponent::From(m_pOwner->GetComponent<CComponent>(CRntString("GRAB")));
    const bool bGrabActive = pGrab != nullptr && pGrab->IsEnabled();
    // A new object is looked for only while no grab is active and the player neither swings nor
    // uses a smart object. An active grab also keeps the press from taking a grip further down.
    if (pGrab != nullptr && !bGrabActive && !bSwinging && !bUsing) {
        const SGrabCandidate candidate = pGrab->SelectGrabCandidate();
        if (candidate.m_pEntity != nullptr) {
            // A dotted name is a script function of the level data.
            if (std::strchr(candidate.m_sAction.CStr(), '.') != nullptr) {
                CallLuaFunction(candidate.m_sAction.CStr(), "ss", m_pOwner->GetName().CStr(),
                                candidate.m_pEntity->GetName().CStr());
            } else {
                pGrab->Grab(candidate.m_pEntity, candidate.m_sAction);
            }
            return;
        }
    }
    if (CSmartObjectUserComponent* pUserComponent = CSmartObjectUserComponent::From(pUser)) {
        if (pUserComponent->UseSmartObject(false, false)) return;
    }
    // Holding the stick down skips the magnetic grab, so that press can go on to the release from
    // the field below.
    if (!(m_fAnalogInputValueY < 0.0f) && !bUsing && TryMagneticGrab()) return;
    if (IsAnimInMagneticField()) {
        ReleaseMagneticField();
        return;
    }
    if (bSwinging) {
        Ungrip(false);
        return;
    }
    if (!bGrabActive && StartGrip(nullptr)) {
        BlockInputActions(kGripInputBlock);
        return;
    }
    if (IsAnimHanging()) {
        DropFromHang();
    } else if (IsOnRope()) {
        DropFromRope();
    }
}

// Picks a grip point for the player, or null. The list comes sorted by distance, so the first
// entry that passes the tests is the nearest. The grip used last is passed over when there is
// another choice: with the last grip A at 200 and B at 300 the result is B, but if A is the only
// one, it is A.
CEntity* CPlayerMovement::FindGripPoint() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return nullptr;  // outside a scenario
    const CVector3D vPlayer = entity.GetPosition();
    CRntList<CEntity*> grips;
    pScenario->CollectGripEntitiesByDistance(vPlayer, grips);
    const bool bHanging = IsHanging();
    CComponent* pHeld = GetGripComponent();
    CEntity* pLast = GetLastGripEntity();

    CEntity* pFirst = nullptr;
    CEntity* pFirstNotLast = nullptr;
    int32_t iCount = 0;
    for (CEntity* pEntity : grips) {
        CGripPointComponent* pGrip = CGripPointComponent::Of(pEntity);
        if (pGrip == nullptr || pGrip == pHeld || !pGrip->IsEnabled()) continue;
        const CVector3D vGrip = pEntity->GetPosition();
        const float fDistance2 = (vGrip - vPlayer).SquaredLength();
        const float fReach2 = pGrip->GetReachDistance() * pGrip->GetReachDistance();
        if (pGrip->IsRappel()) {
            // From a hang, being below the grip and within reach is enough. Otherwise the grip
            // must be higher than the player by more than the box height, more than 10 units away
            // (100 is that distance squared) and within reach.
            const bool bInReach =
                bHanging ? vPlayer.y < vGrip.y && fDistance2 < fReach2
                         : vGrip.y - vPlayer.y > m_vBoxDimensions.y && fDistance2 > 100.0f && fDistance2 < fReach2;
            if (!bInReach || !pGrip->IsInApproachBox(vPlayer)) continue;
        } else if (!IsInArc(pGrip, vPlayer, pGrip->GetAngleMargin())) {
            continue;
        }
        CVector3D vHit, vNormal;
        // Scenario geometry between the player and the grip rules it out.
        if (pScenario->SegmentTest(vPlayer, vGrip, entity.GetScenarioMask(), false, &vHit, &vNormal) != nullptr) {
            continue;
        }
        ++iCount;
        if (pFirst == nullptr) pFirst = pEntity;
        if (pFirstNotLast == nullptr && pEntity != pLast) pFirstNotLast = pEntity;
    }
    CEntity* pResult = iCount == 1 ? pFirst : pFirstNotLast;
    // Without the grip item no point is returned, whatever was found.
    return pResult != nullptr && HasGripItem() ? pResult : nullptr;
}

// Takes the grip that FindGripPoint chooses and returns true only if the player now holds it. If
// the choice is pExclude, the call fails and does not try the next one. Ungrip relies on this to
// avoid taking back the grip it has just left.
bool CPlayerMovement::StartGrip(CEntity* pExclude) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CEntity* pEntity = FindGripPoint();
    if (pEntity == nullptr || pEntity == pExclude) return false;
    CGripPointComponent* pGrip = CGripPointComponent::Of(pEntity);
    if (pGrip == nullptr) return false;  // no grip point given
    m_bSwingDownMark = false;
    m_bSwingImpulseMark = false;
    const CVector3D vPlayer = entity.GetPosition();
    const CVector3D vGrip = pEntity->GetPosition();
    CComponent* pAttack = GetSibling(E_SIBLING_ATTACK);

    // The steps shared by both ways of taking a grip. They clear m_bAirborne, so anything that
    // depends on it, such as the choice of the starting action, must come before this call.
    auto hold = [&](float fRopeLength) {
        m_GripPoint.Assign(pGrip->GetWeakRefTarget());
        m_fRopeLength = fRopeLength;
        pGrip->OnGrip(&entity);
        m_bAirborne = false;
        DetachFromPlatform(false);
        if (CPlayerAttackComponent* pPlayerAttack = CPlayerAttackComponent::From(pAttack))
            pPlayerAttack->SetGripMark(true);
    };

    // A rappel grip close to a hanging player is taken directly: no attach point is searched, the
    // rope gets the present distance as its length, and the swing starts at rest with its tangent
    // pointing down. Ungrip checks for phase 5 to keep the facing of such a grip.
    if (pGrip->IsRappel() && IsHanging() && (vGrip - vPlayer).Length() < kRappelFromHangReach) {
        m_vMoveDirection = CVector3D(float(StrictSign(vGrip.x - vPlayer.x)), 0.0f, 0.0f);
        RequestAction("hangrappelinit", true);
        m_fHangTimer = 0.5f;
        m_iSwingPhase = 5;
        m_fSwingingTime = 0.0f;
        m_vSwingTangent = CVector3D(0.0f, -1.0f, 0.0f);
        hold((vPlayer - vGrip).Length());
        m_vSwingVelocity = CVector3D();
        // With the last grip forgotten, FindGripPoint has none to pass over until the next
        // release.
        m_LastGripEntity.Reset();
        m_vWhipAnchor = vGrip;
        SetWhipOverride(true, true);
        return true;
    }

    CVector3D vAttach;
    const float fDistance =
        pGrip->IsRappel() ? FindRappelAttachPoint(pGrip, vAttach, true) : FindSwingAttachPoint(pGrip, vAttach, true);
    // The rope and the magnetic field are left only after an attach point is found, so a failed
    // search does not make the player drop from them. A distance of exactly 0 counts as failure
    // too.
    if (fDistance <= 0.0f) return false;
    if (IsOnRope()) DropFromRope();
    if (IsAnimInMagneticField()) ReleaseMagneticField();

    // The player is not moved here. The start and the attach position are recorded as the two ends
    // of the way to the swing.
    m_vSwingStart = vPlayer;
    m_vAttachPosition = vAttach;
    RequestAction(m_bAirborne ? "swinginit" : "swinginitfloor", true);
    SetWhipOverride(true, true);
    CancelSecondaryWeaponPrepare();
    m_fSwingingTime = 0.0f;
    m_iSwingPhase = 0;
    m_vSwingTangent = CVector3D();
    // The horizontal impulse is read before the grip is taken and becomes the first swing
    // velocity, so a running jump carries over into the swing. The vertical part is not carried
    // over.
    const float fImpulseX = m_vImpulseVelocity.x;
    // The rope length is measured from the attach point and not from where the player stands now.
    hold((vAttach - vGrip).Length());
    m_vSwingVelocity = CVector3D(fImpulseX, 0.0f, 0.0f);
    m_BreakableWall.Reset();
    m_bRappelBreakShown = false;
    return true;
}

// Returns the distance to the nearest arc point on the grip's side of the player, or -1 if none is
// closer than kAttachReach. With the player at x = 100 and the grip at x = 300, points with x
// below 100 are left out. On -1, vOut and the facing stay unchanged.
float CPlayerMovement::FindSwingAttachPoint(CComponent* pGrip, CVector3D& vOut, bool bSetFacing) {
    PROJECT_ASSERT(m_pOwner != nullptr && pGrip != nullptr);
    const CVector3D vPlayer = m_pOwner->GetPosition();
    const float fSide = SideOf(pGrip->GetOwner()->GetPosition().x - vPlayer.x);
    const CGripPointComponent* pPoint = CGripPointComponent::From(pGrip);
    PROJECT_ASSERT(pPoint != nullptr);
    const CRntList<CVector3D>& points = pPoint->GetArcPoints();
    const CVector3D* pBest = nullptr;
    // Starting from the squared reach makes one comparison do both jobs, the reach limit and the
    // search for the nearest. A point exactly at the reach is refused.
    float fBest2 = kAttachReach * kAttachReach;
    for (const CVector3D& vPoint : points) {
        if (SideOf(vPoint.x - vPlayer.x) != fSide) continue;
        const float fDistance2 = (vPoint - vPlayer).SquaredLength();
        if (fDistance2 < fBest2) {
            fBest2 = fDistance2;
            pBest = &vPoint;
        }
    }
    if (pBest == nullptr) return -1.0f;  // no attach point in reach
    vOut = *pBest;
    if (bSetFacing) {
        m_vMoveDirection = CVector3D(fSide, 0.0f, 0.0f);
        m_vFacingDirection = m_vMoveDirection;
    }
    return std::sqrt(fBest2);
}

// Works like FindSwingAttachPoint but without a distance limit: here the player has to be in the
// approach box of a rappel grip, or in the arc of another one. The chosen point is also moved
// clear of the scenario.
float CPlayerMovement::FindRappelAttachPoint(CComponent* pGrip, CVector3D& vOut, bool bSetFacing) {
    PROJECT_ASSERT(m_pOwner != nullptr && pGrip != nullptr);
    CEntity& entity = *m_pOwner;
    const CVector3D vPlayer = entity.GetPosition();
    const CGripPointComponent* pPoint = CGripPointComponent::From(pGrip);
    PROJECT_ASSERT(pPoint != nullptr);
    const bool bReachable =
        pPoint->IsRappel() ? pPoint->IsInApproachBox(vPlayer) : IsInArc(pGrip, vPlayer, pPoint->GetAngleMargin());
    if (!bReachable) return -1.0f;
    const float fSide = SideOf(pGrip->GetOwner()->GetPosition().x - vPlayer.x);
    const CRntList<CVector3D>& points = pPoint->GetArcPoints();
    const CVector3D* pBest = nullptr;
    float fBest2 = 0.0f;
    for (const CVector3D& vPoint : points) {
        if (SideOf(vPoint.x - vPlayer.x) != fSide) continue;
        const float fDistance2 = (vPoint - vPlayer).SquaredLength();
        if (pBest == nullptr || fDistance2 < fBest2) {
            fBest2 = fDistance2;
            pBest = &vPoint;
        }
    }
    if (pBest == nullptr) return -1.0f;  // no attach point in reach
    vOut = *pBest;
    if (CScenario* pScenario = entity.GetScenario()) {
        CVector3D vContact, vNormal;
        const float fRadius = entity.GetRadius();
        // If a sphere of the player's size would touch the scenario at the arc point, the attach
        // point is set one radius from the contact along its normal.
        if (pScenario->SphereTest(vOut, fRadius, entity.GetScenarioMask(), &vContact, &vNormal) != nullptr) {
            vOut = vContact + vNormal * fRadius;
        }
    }
    if (bSetFacing) {
        m_vMoveDirection = CVector3D(fSide, 0.0f, 0.0f);
        m_vFacingDirection = m_vMoveDirection;
    }
    // This is the distance to the arc point as listed, before the scenario moved it.
    return std::sqrt(fBest2);
}

// Lets go of the grip and turns the swing into a jump. The impulse has to be worked out first,
// because ReleaseGrip clears the grip and the swing velocity it is made from. With bJumpOff the
// player is thrown back the other way. If jumping is not possible, the grip is kept.
void CPlayerMovement::Ungrip(bool bJumpOff) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CGripPointComponent* pGrip = GetGrip();
    if (!CanJump() || pGrip == nullptr) return;  // cannot jump, or no grip held
    CEntity& entity = *m_pOwner;
    CEntity* pGripEntity = pGrip->GetOwner();

    m_BreakableWall.Reset();
    HideRappelBreakMessage();
    if (CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(GetSibling(E_SIBLING_ATTACK)))
        pAttack->ResetAirState();
    CComponent* pReaction = GetPlayerSibling(E_PLAYER_SIBLING_REACTION);
    if (CTypedObject::IsA(pReaction, CPlayerReactionComponent::GetStaticType())) {
        static_cast<CPlayerReactionComponent*>(pReaction)->OnLanded();
    }

    const CVector3D vPlayer = entity.GetPosition();
    const float fSign = float(StrictSign(m_vSwingTangent.x));
    // Points from the grip to the player: with the grip at x = 300 and the player at x = 100 it is
    // -1. Directly below the grip it is 0.
    const float fAway = -float(StrictSign(pGripEntity->GetPosition().x - vPlayer.x));
    CAnimationComponent* pAnimation = GetAnimation();
    CVector3D vImpulse;
    if (pAnimation != nullptr && pAnimation->CurrentActionNameContains("rappelimpulse")) {
        vImpulse.x = 1.5f * m_fJumpImpulseXRunning * fSign;
        vImpulse.y = m_vUngripMultiplier.y * m_fJumpImpulseY;
        m_vFacingDirection.x = fSign;
    } else {
        if (IsInArc(pGrip, vPlayer, pGrip->GetAngleMargin())) {
            const float fRise = m_vSwingTangent.y;
            vImpulse.x = m_vSwingVelocity.x * fSign;
            // The rise is scaled here and once more below (kept as it plays).
            vImpulse.y = fRise < 0.0f ? 0.0f : m_fJumpImpulseY * fRise * 2.5f * m_fJumpImpulseScale;
            // The swing may not throw the player sideways faster than a running jump. The sign is
            // kept.
            if (std::fabs(vImpulse.x) > m_fJumpImpulseXRunning) {
                vImpulse.x = vImpulse.x < 0.0f ? -m_fJumpImpulseXRunning : m_fJumpImpulseXRunning;
            }
            // Above the jump impulse, the value is replaced by the scaled one and not just cut.
            // With a scale of 1 that happens from a rise above 0.4: for a jump impulse of 600, a
            // rise of 0.2 gives 300, while 0.5 gives 750 and is replaced by 600 times the
            // multiplier.
            if (vImpulse.y > m_fJumpImpulseY) vImpulse.y = m_vUngripMultiplier.y * m_fJumpImpulseY;
        } else {
            vImpulse.x = m_fJumpImpulseXRunning * fAway * m_vUngripMultiplier.x;
            vImpulse.y = m_vUngripMultiplier.y * m_fJumpImpulseY;
        }
        if (m_iSwingPhase != 5) m_vFacingDirection.x = fAway;
        // On a short rope the sideways impulse is halved. With rope limits of 100 and 500, this
        // applies below a length of 300.
        if (m_fRopeLength < 0.5f * (pGrip->GetMinDistance() + pGrip->GetRopeLength())) vImpulse.x *= 0.5f;
    }
    // An impulse of (400, 600) becomes (-800, 300), and the facing turns with it.
    if (bJumpOff) {
        m_fGhostTime = kJumpOffGhostTime;
        vImpulse.y *= 0.5f;
        vImpulse.x *= -2.0f;
        m_vFacingDirection.x = -m_vFacingDirection.x;
    }
    vImpulse.y *= m_fJumpImpulseScale;
    // This comes after all the scaling, so holding the stick down gives a plain drop whichever
    // branch made the impulse.
    if (m_fAnalogInputValueY < kUngripStickDown) vImpulse.y = 0.0f;
    m_vImpulseVelocity.x = vImpulse.x;
    m_vImpulseVelocity.y = vImpulse.y;

    ReleaseGrip(!bJumpOff);
    m_bDoubleJumpSpent = false;
    // Must be set before StartGrip, which reads it to start the next swing from the air and clears
    // it again once a new grip is taken.
    m_bAirborne = true;
    if (StartGrip(pGripEntity)) BlockInputActions(kGripInputBlock);
    // Below the grip both directions can be zero. A random side gives the player a direction to
    // move and face.
    if (m_vMoveDirection.x == 0.0f && m_vFacingDirection.x == 0.0f) {
        const float fSide = RandomSide();
        m_vMoveDirection.x = fSide;
        m_vFacingDirection.x = fSide;
    }
}

// Ends the hold on a grip, tells the grip, and turns the entity to its facing. bPlayEnd asks for
// the closing swing action, and callers that have requested another action pass false so that it
// is not replaced. Without a grip, just the whip wave is reset.
void CPlayerMovement::ReleaseGrip(bool bPlayEnd) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CGripPointComponent* pGrip = GetGrip()) {
        CEntity& entity = *m_pOwner;
        SnapshotPosition();
        pGrip->OnUngrip(&entity);
        m_fSwingingTime = -1.0f;
        // Remembered so that FindGripPoint can prefer a different grip next time.
        m_LastGripEntity.Assign(pGrip->GetOwner()->GetWeakRefTarget());
        m_GripPoint.Reset();
        const CVector3D vFacing = m_vFacingDirection;
        entity.SetDirection(base::math::WrapAngles(CVector3D(0.0f, std::atan2(vFacing.x, vFacing.z), 0.0f)));
        m_vFacingDirection = vFacing;
        SetWhipOverride(false, false);
        if (bPlayEnd) RequestAction("swingend", true);
        m_vImpulseVelocity.z = 0.0f;
        m_vSwingVelocity = CVector3D();
    }
    m_fWhipWavePhase = 0.0f;
}

// Goes from a swing to a hang, on an edge at the grip's height or else on a quick hang point.
// vPosition is both input and result: on false it is unchanged, on true it is the hang position,
// which is left to the caller to store. An attack in progress prevents the change.
bool CPlayerMovement::HangFromGrip(CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CComponent* pAttack = GetSibling(E_SIBLING_ATTACK);
    CComponent* pGrip = GetGripComponent();
    const CAttackComponent* pAttackComponent = CAttackComponent::From(pAttack);
    if (pGrip == nullptr || (pAttackComponent != nullptr && pAttackComponent->IsAttackRunning())) {
        return false;
    }
    const float fRadius = entity.GetRadius();
    // The edge is looked for half a radius ahead of the player at the height of the grip, not at
    // the height of the player.
    const CVector3D vProbe(vPosition.x + 0.5f * fRadius * m_vFacingDirection.x, pGrip->GetOwner()->GetPosition().y,
                           vPosition.z);
    CVector3D vEdgeTop, vWallNormal, vHang;
    CScenarioPoly* pWall = nullptr;
    CScenarioPoly* pTop = nullptr;
    const bool bEdge = FindEdge(vProbe, m_vFacingDirection, vEdgeTop, vWallNormal, vHang, pWall, pTop);
    auto noHang = [](const CScenarioPoly* p) {
        return p != nullptr && (p->GetFlags() & CScenarioPoly::E_FLAG_NOHANG) != 0;
    };
    // An edge whose wall or top is flagged against hanging counts as no edge, so the quick hang
    // gets its chance. A missing polygon does not forbid the hang.
    if (!bEdge || noHang(pWall) || noHang(pTop)) {
        CScenario* pScenario = entity.GetScenario();
        CComponent* pPoint =
            pScenario != nullptr ? QuickHangOf(pScenario->FindQuickHangAt(vPosition, 2.0f * fRadius)) : nullptr;
        if (pPoint == nullptr) {
            SetQuickHangPoint(nullptr);
            return false;
        }
        vPosition = pPoint->GetOwner()->GetPosition() + CVector3D(0.0f, kGripQuickHangRaise, 0.0f);
        m_vImpulseVelocity = CVector3D();
        m_bFromWallJump = false;
        RequestAction("quickhang", true);
        SetQuickHangPoint(pPoint);
        const float fFacing = CQuickHangComponent::From(pPoint)->GetHangSide();
        m_vFacingDirection = CVector3D(fFacing, 0.0f, 0.0f);
        SnapshotPosition();
        SetPlacementAnchor(nullptr);
        m_bDoubleJumpSpent = false;
    } else {
        // The height comes from the top of the edge and the rest from the hang point: an edge at
        // 400 with an offset of 90 puts the player at 310.
        vPosition = CVector3D(vHang.x, vEdgeTop.y - m_fEdgeHangOffset, vHang.z);
        m_vImpulseVelocity = CVector3D();
        m_bFromWallJump = false;
        RequestAction(IsWallAlong(vPosition, m_vFacingDirection, 2.0f) ? "hanginitcol" : "hanginit", true);
        FinishEdgeGrab(pTop);
        SetPlacementAnchor(nullptr);
    }
    // Released after the new facing is set, because ReleaseGrip turns the entity to it, and
    // without the closing action, so that the hang just requested stands.
    if (GetGripComponent() != nullptr) ReleaseGrip(false);
    BlockInputActions(kGripInputBlock);
    return true;
}

void CPlayerMovement::TryQuickHang() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    QuickHangFrom(m_pOwner->GetPosition(), false, false);
}

// Puts the player on a quick hang point within two radii of vSearch. If none is found, the stored
// point is cleared.
void CPlayerMovement::QuickHangFrom(const CVector3D& vSearch, bool bAtPoint, bool bRequestTwice) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    CComponent* pPoint =
        pScenario != nullptr ? QuickHangOf(pScenario->FindQuickHangAt(vSearch, 2.0f * entity.GetRadius())) : nullptr;
    if (pPoint == nullptr) {
        SetQuickHangPoint(nullptr);
        return;
    }
    const float fFacing = CQuickHangComponent::From(pPoint)->GetHangSide();
    // A player who already hangs may change only to a point on the side it is facing. A point with
    // side 0 is refused in that case, and the stored point stays as it was.
    if (IsHanging() && (StrictSign(fFacing) == 0 || StrictSign(fFacing) != StrictSign(m_vFacingDirection.x))) return;
    if (bAtPoint) {
        entity.SetPosition(false, pPoint->GetOwner()->GetPosition());
    } else {
        entity.StorePosition(pPoint->GetOwner()->GetPosition() - CVector3D(0.0f, kQuickHangDrop, 0.0f));
    }
    m_vImpulseVelocity = CVector3D();
    m_bFromWallJump = false;
    if (bRequestTwice) RequestAction("quickhang", true);
    RequestAction("quickhang", true);
    SetQuickHangPoint(pPoint);
    m_vFacingDirection = CVector3D(fFacing, 0.0f, 0.0f);
}

// Starts, keeps or ends the slow slide down a wall. vOut begins as a copy of vPosition, and its x
// changes only when a slide starts from the air.
void CPlayerMovement::CheckWallSlowFall(const CVector3D& vPosition, CVector3D& vOut, bool bCheckHead) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    vOut = vPosition;
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnimation = GetAnimation();
    const CLifeComponent* pLife = CLifeComponent::From(GetSibling(E_SIBLING_LIFE));
    const int32_t iLifeState = pLife != nullptr ? pLife->GetLifeState() : 0;
    // A rising player does not slide: the upward impulse has to be used up first.
    if (m_bPanicFall || !HasSlowFallItem() || iLifeState == kLifeStateNoSlowFall || m_vImpulseVelocity.y > 0.0f ||
        !(m_bAirborne || IsAnimHanging()) || IsCurrent(pAnimation, "impact")) {
        return;
    }
    CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    const int32_t iMask = entity.GetScenarioMask();
    const CVector3D vAhead = m_vFacingDirection * (2.0f * entity.GetRadius());
    CVector3D vContact, vNormal;
    // With bCheckHead, the wall must reach head height too, so a wall lower than that starts no
    // slide and ends a running one. The "hangto" action skips this test.
    if (!IsCurrent(pAnimation, "hangto") && bCheckHead) {
        const CVector3D vHead = vPosition + CVector3D(0.0f, m_vBoxDimensions.y, 0.0f);
        if (pScenario->SegmentTestWall(vHead, vHead + vAhead, iMask, kWallThreshold, &vContact, &vNormal) == nullptr) {
            ResetFallIfSlowFalling();
            return;
        }
    }
    CScenarioPoly* pWall =
        pScenario->SegmentTestWall(vPosition, vPosition + vAhead, iMask, kWallThreshold, &vContact, &vNormal);
    if (pWall != nullptr && pWall->IsSlowFall()) {
        // The polygon's own speed cap is used if it is above 0, otherwise the default one.
        m_fFallSpeedCap = pWall->GetSlowFallValue() > 0.0f ? pWall->GetSlowFallValue() : m_fDefaultSlowFallMaxSpeed;
        CVector3D vFloor, vFloorNormal;
        // The slide needs open space below. A floor within 150 units leads to the reset at the
        // end, and so does a wall that is not a slow-fall one.
        if (pScenario->SegmentTestFloor(vPosition, vPosition - CVector3D(0.0f, kSlowFallFloorDepth, 0.0f), iMask,
                                        kFloorNormal, &vFloor, &vFloorNormal) == nullptr) {
            // A wall jump asked for this frame starts with the animation's next update, which
            // gives its impulse: the slide must not take its place before that.
            if (IsCurrent(pAnimation, "slowfall") || IsCurrent(pAnimation, "walljump")) return;
            SnapshotPosition();
            if (IsCurrent(pAnimation, "hang")) {
                RequestAction(m_vFacingDirection.x > 0.0f ? "hangtoslowfallright" : "hangtoslowfallleft", true);
            } else {
                // The player is set one radius off the wall: a contact at x = 500 with normal x =
                // -1 and a radius of 40 gives 460. Coming from a hang, the position is left alone.
                vOut.x = vContact.x + entity.GetRadius() * vNormal.x;
                RequestAction("slowfallinit", true);
            }
            return;
        }
    }
    ResetFallIfSlowFalling();
}

void CPlayerMovement::PushOutOfScenario() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    const float fRadius = entity.GetRadius();
    CVector3D vContact, vNormal;
    if (pScenario->SphereTest(entity.GetPosition(), fRadius, entity.GetScenarioMask(), &vContact, &vNormal) ==
        nullptr) {
        return;
    }
    // Only x is moved out by the radius, while y and z are taken from the contact. A contact at x
    // = 200 with normal x = 1 and a radius of 40 gives 240.1, with the small margin added.
    entity.StorePosition(CVector3D(vContact.x + fRadius * vNormal.x, vContact.y, vContact.z) +
                         CVector3D(0.1f, 0.1f, 0.1f));
}
