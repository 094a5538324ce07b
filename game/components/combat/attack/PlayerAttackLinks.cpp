// CPlayerAttackComponent: the combo links of the running attack, its hold
// links with their hold times and fail attacks, and the attack cancel.
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "game/components/combat/attack/AttackEventKeys.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/charclass/Track.h"
#include "game/world/charclass/TrackRange.h"

using base::global::CRntString;
using namespace attack_keys;

namespace {

// Link tracks.
const CRntString kDirectLink("Direct Attack");
const CRntString kWideLink("Wide Attack");
const CRntString kHitUpLink("Hit Up Attack");
const CRntString kDirectHold("Direct Attack Hold");
const CRntString kWideHold("Wide Attack Hold");
const CRntString kCancelable("Attack Cancelable");
// Keys of every link track.
const CRntString kMaxDistanceToFloor("Max Distance To Floor");
const CRntString kForce("Force");
const CRntString kBlockAttack("(OPTIONAL) Block Attack");
const CRntString kBlockMin("(OPTIONAL) Block Min Attack Number");
const CRntString kBlockMax("(OPTIONAL) Block Max Attack Number");
const CRntString kBlockItem("(OPTIONAL) Block Item");
const CRntString kMinAttack("Min Attack Number");
const CRntString kMaxAttack("Max Attack Number");
const CRntString kNextAttack("Next Attack");
const CRntString kItem("Item");
const CRntString kAlternativeMin("(OPTIONAL) Alternative Min Attack Number");
const CRntString kAlternativeMax("(OPTIONAL) Alternative Max Attack Number");
const CRntString kAlternativeItem("(OPTIONAL) Alternative Item");
const CRntString kAlternativeAttack("(OPTIONAL) Alternative Attack");
const CRntString kAlternativeAnimation("(OPTIONAL) Alternative Animation");
const CRntString kResetAttackNumber("Reset Attack Number");
// Keys of the hold tracks.
const CRntString kHoldTime("Hold Time");
const CRntString kAtEndOfTrack("At End Of Track");
const CRntString kCheckTriggered("Check Triggered");
const CRntString kFailItem("(OPTIONAL) Fail Item");
const CRntString kFailAttack("(OPTIONAL) Fail Attack");
const CRntString kFailAnimation("(OPTIONAL) Fail Animation");
// Key of the cancel track, and of event 173.
const CRntString kOnlyMovement("Only Movement");
const CRntString kOnAir("On Air");

// Depth of the floor probe below the owner.
constexpr float kFloorProbe = 1000.0f;
// Seconds a hold key without a hold time needs.
constexpr float kDefaultHoldTime = 0.5f;

// The hold track of the direct (0) and wide (1) inputs.
const CRntString& HoldTrack(int32_t iInput) { return iInput == 0 ? kDirectHold : kWideHold; }

}  // namespace

// ---- Links

bool CPlayerAttackComponent::IsAttackNumberInRange(int32_t iMin, int32_t iMax) const {
    // The lower bound is inclusive, the upper one exclusive, and a negative bound leaves its side
    // open. With 2 and 4 the attack numbers 2 and 3 pass and 4 does not; with -1 and -1 every
    // number passes.
    return (iMin < 0 || m_iAttackNumber >= iMin) && (iMax < 0 || m_iAttackNumber < iMax);
}

// Probes straight down from the owner's position to kFloorProbe. Without a movement component the
// result is kNoFloorDistance, which the callers compare with their limit like a measured distance.
float CPlayerAttackComponent::FloorDistance() const {
    const CMovementComponent* pMovement = GetMovement();
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pMovement == nullptr)
        return CMovementComponent::kNoFloorDistance;  // the class may not give the entity this component
    return pMovement->GetFloorDistanceBelow(m_pOwner->GetPosition(), kFloorProbe);
}

// Picks one attack from a link key: the block attack, the next attack or the alternative. With
// bPerform false it only answers whether a link would be taken, which OfferBufferedInputs needs
// for its look at the hold track; combat mode is entered on a positive answer in both modes.
bool CPlayerAttackComponent::EvaluateLinkEvent(int32_t iKind, CProps& props, bool bPerform) {
    const float fMaxFloor = ReadFloat(props, kMaxDistanceToFloor, -1.0f);
    // A limit of zero or less, which includes the default of -1, switches the floor test off. With
    // a limit of 200 an owner 250 above the floor gets no link.
    if (fMaxFloor > 0.0f && FloorDistance() > fMaxFloor) return false;
    const bool bForce = ReadBool(props, kForce, false);

    bool bResult = false;
    const CRntString sBlock = ReadText(props, kBlockAttack);
    const CPlayerReactionComponent* pReaction = GetReaction();
    if (!sBlock.IsEmpty() && pReaction != nullptr && pReaction->IsBlockHeld()) {
        // The block attack alone decides while the block button is held.
        if (IsAttackNumberInRange(ReadInt(props, kBlockMin, -1), ReadInt(props, kBlockMax, -1)) &&
            IsUnlocked(ReadText(props, kBlockItem)))
            bResult = !bPerform || PerformAttack(sBlock, true, iKind, bForce);
    } else {
        const CRntString sNext = ReadText(props, kNextAttack);
        // The alternative gets its chance when the next attack has no name, is out of range or
        // needs a locked item. If the next attack covers 0 to 3 and the alternative starts at 3,
        // attack number 2 takes the next attack and 3 the alternative.
        if (!sNext.IsEmpty() && IsAttackNumberInRange(ReadInt(props, kMinAttack, -1), ReadInt(props, kMaxAttack, -1)) &&
            IsUnlocked(ReadText(props, kItem))) {
            // The branch is settled before PerformAttack runs, so a refused next attack gives
            // false and does not fall through to the alternative. In test mode the short circuit
            // keeps the attack from starting.
            bResult = !bPerform || PerformAttack(sNext, true, iKind, bForce);
        } else if (IsAttackNumberInRange(ReadInt(props, kAlternativeMin, -1), ReadInt(props, kAlternativeMax, -1)) &&
                   IsUnlocked(ReadText(props, kAlternativeItem))) {
            const CRntString sAlternative = ReadText(props, kAlternativeAttack);
            if (!sAlternative.IsEmpty()) {
                bResult = !bPerform || PerformAttack(sAlternative, true, iKind, bForce);
            } else {
                // Played in test mode as well; it is no link.
                const CRntString sAnimation = ReadText(props, kAlternativeAnimation);
                CAnimationComponent* pAnim = GetAnimation();
                if (!sAnimation.IsEmpty() && pAnim != nullptr) pAnim->SetAction(sAnimation, true, false, true);
            }
        }
    }
    // Comes after PerformAttack, so the reset has the last word on the number and the next link's
    // ranges are tested against 0. A test run must not touch the count.
    if (bPerform && bResult && ReadBool(props, kResetAttackNumber, false)) m_iAttackNumber = 0;
    if (bResult) EnterCombatMode();
    return bResult;
}

// Performs the press link of one input if the running action has a key for it at iFrame. Unlike
// the hold links it looks at no hold time, and it does not check the buffer; OfferBufferedInputs
// does that first.
bool CPlayerAttackComponent::TryLinkAtFrame(int32_t iFrame, int32_t iInput) {
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr || GetFaction() == nullptr || GetMovement() == nullptr)
        return false;  // the class may not give the entity this component
    const CRntString* pTrack = nullptr;
    int32_t iKind = iInput;
    switch (iInput) {
        case E_INPUT_DIRECT: pTrack = &kDirectLink; break;
        case E_INPUT_WIDE: pTrack = &kWideLink; break;
        case E_INPUT_JUMP:
            pTrack = &kHitUpLink;
            // A jump has a track of its own but no attack kind, so the hit-up attack carries on
            // with the kind of the last attack. Direct and wide pass their own input index as the
            // kind.
            iKind = m_iLastAttackKind;
            break;
        default: return false;
    }
    CTrackRange* pKey = pAnim->FindEventAt(iFrame, *pTrack);
    if (pKey == nullptr || pKey->m_pValues == nullptr) return false;  // the action may carry no such key
    return EvaluateLinkEvent(iKind, *pKey->m_pValues, true);
}

// Offers each input that still has buffer time to the link tracks, in index order. A press made a
// little before a link key opens can therefore still use it.
void CPlayerAttackComponent::OfferBufferedInputs(int32_t iFrame) {
    for (int32_t i = 0; i < E_INPUT_COUNT; ++i) {
        const SBufferedInput& input = m_aInputs[i];
        if (!(input.m_fBufferTimeLeft > 0.0f)) continue;
        // A link of an earlier input may have changed the action.
        CAnimationComponent* pAnim = GetAnimation();
        if (pAnim == nullptr) return;  // the class may not give the entity this component
        const CAction* pAction = pAnim->GetCurrentAction();
        bool bHoldLinkAhead = false;
        // Only direct and wide have hold tracks, and a hold time above zero means the button is
        // still down.
        if (input.m_fHoldTime > 0.0f && (i == E_INPUT_DIRECT || i == E_INPUT_WIDE) && pAction != nullptr &&
            pAction->m_pDefinition != nullptr) {
            // A held button waits for the hold link that would fire later.
            if (const CTrack* pTrack = pAction->m_pDefinition->GetTrack(HoldTrack(i))) {
                // Each key of the track is asked in test mode, whatever frames it covers, until
                // one passes its floor, range and unlock conditions. The hold time it asks for
                // plays no part here; TryHoldLink checks that.
                for (CTrackRange* pKey : pTrack->GetRanges()) {
                    if (pKey->m_pValues != nullptr && EvaluateLinkEvent(i, *pKey->m_pValues, false)) {
                        bHoldLinkAhead = true;
                        break;
                    }
                }
            }
        }
        // A press link taken now would replace the action before its hold link could fire. Once
        // the hold time is back at 0 and buffer time remains, the press link is offered after all.
        if (!bHoldLinkAhead) TryLinkAtFrame(iFrame, i);
    }
}

// ---- Hold links

void CPlayerAttackComponent::TrackHoldLinkEvent(int32_t iInput, const CRntString& sTrack, int32_t iFrame) {
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr || GetFaction() == nullptr) return;  // the class may not give the entity this component
    // The slot carries an end-of-track key from one call to the next, because such a key is judged
    // only when it no longer covers the frame. Each input has its own slot.
    SHoldLinkSlot& slot = m_aHoldLinks[iInput];
    CTrackRange* pKey = pAnim->FindEventAt(iFrame, sTrack);
    // A key without values counts as no key. This keeps such keys out of the slot, so the code
    // that reads a stored key can use its values without a check.
    if (pKey != nullptr && pKey->m_pValues == nullptr) pKey = nullptr;
    if (pKey != nullptr && pKey != slot.m_pKey) {
        // Two end-of-track keys may touch with no free frame between them. The old key ends here,
        // so it is tried before the new one is stored.
        if (const CTrackRange* pOld = slot.m_pKey) {
            // Emptied before the try, since a link that fires may start another action and must
            // not leave the old key pending.
            slot = SHoldLinkSlot();
            const CAction* pAction = pAnim->GetCurrentAction();
            TryHoldLink(iInput, *pOld->m_pValues);
            // A link that fired left this action's keys behind.
            if (pAnim->GetCurrentAction() != pAction) return;
        }
        if (!ReadBool(*pKey->m_pValues, kAtEndOfTrack, false)) {
            // Not stored: tried on every frame the key covers.
            TryHoldLink(iInput, *pKey->m_pValues);
            return;
        }
        // For a key over frames 10 to 20, the slot is filled at 10, an early release is watched
        // for up to 20, and the link is tried at the first tracked frame after that.
        slot.m_pKey = pKey;
        slot.m_bDone = false;
    }
    if (pKey != nullptr) {
        OnHoldLinkEarlyRelease(iInput);
    } else if (const CTrackRange* pOld = slot.m_pKey) {
        // Read before the slot is emptied. A key that has already answered an early release is
        // finished and must not fire its link as well.
        const bool bDone = slot.m_bDone;
        slot = SHoldLinkSlot();
        if (!bDone) TryHoldLink(iInput, *pOld->m_pValues);
    }
}

// Fires a hold link if its input has been held long enough and the link conditions pass. The
// return value tells OnHoldWindowEnd whether its own animation may still play.
bool CPlayerAttackComponent::TryHoldLink(int32_t iInput, CProps& props) {
    float fHold = ReadFloat(props, kHoldTime, -1.0f);
    // An end-of-track key without a time accepts any hold above zero, while other keys fall back
    // to kDefaultHoldTime. The comparison below is strict, so a hold of exactly 0.5 is still too
    // short for the fallback.
    if (fHold <= 0.0f) fHold = ReadBool(props, kAtEndOfTrack, false) ? 0.0f : kDefaultHoldTime;
    const float fMaxFloor = ReadFloat(props, kMaxDistanceToFloor, -1.0f);
    if (fMaxFloor > 0.0f && FloorDistance() > fMaxFloor) return false;
    const SBufferedInput& input = m_aInputs[iInput];
    // Such a key accepts only an input marked fresh, so a long hold alone is not enough.
    if (ReadBool(props, kCheckTriggered, false) && !input.m_bFresh) return false;
    if (input.m_bIgnored || !(input.m_fHoldTime > fHold)) return false;
    if (!EvaluateLinkEvent(iInput, props, true)) return false;
    EnterCombatMode();
    return true;
}

// Gives the fail response of a pending end-of-track key when its button is let go before the key
// ends. TrackHoldLinkEvent calls it on each frame the stored key still covers.
void CPlayerAttackComponent::OnHoldLinkEarlyRelease(int32_t iInput) {
    SHoldLinkSlot& slot = m_aHoldLinks[iInput];
    CAnimationComponent* pAnim = GetAnimation();
    if (slot.m_pKey == nullptr || slot.m_bDone || pAnim == nullptr) return;  // no hold link pending, or no animation
    // A hold time of exactly 0 stands for a released button. An action still at time 0 gets no
    // fail response yet.
    if (m_aInputs[iInput].m_fHoldTime != 0.0f || !(pAnim->GetTime() > 0.0f)) return;
    // Set before the response starts. It keeps the response from repeating on later frames and
    // keeps the hold link from being tried when the key ends.
    slot.m_bDone = true;
    CProps& props = *slot.m_pKey->m_pValues;
    const CRntString sFailAttack = ReadText(props, kFailAttack);
    // The fail animation is the fallback for a missing fail attack or a locked item. Once the
    // attack is asked for, the animation is skipped even if PerformAttack refuses.
    if (!sFailAttack.IsEmpty() && IsUnlocked(ReadText(props, kFailItem))) {
        PerformAttack(sFailAttack, true, iInput, true);
        return;
    }
    const CRntString sFailAnimation = ReadText(props, kFailAnimation);
    if (!sFailAnimation.IsEmpty()) pAnim->SetAction(sFailAnimation, true, false, true);
}

void CPlayerAttackComponent::OnHoldWindowEnd(CProps& params) {
    bool bFired = false;
    // Direct and wide must stay neighbours in the enum, as this loop walks from one to the other
    // and HoldTrack takes any index but 0 as wide.
    for (int32_t i = E_INPUT_DIRECT; i <= E_INPUT_WIDE; ++i) {
        SHoldLinkSlot& slot = m_aHoldLinks[i];
        if (slot.m_pKey == nullptr) continue;
        CAnimationComponent* pAnim = GetAnimation();
        const CTrackRange* pCovering = pAnim != nullptr ? pAnim->FindEventAt(-1, HoldTrack(i)) : nullptr;
        // A key that still covers the current point has not ended, so it stays pending. Without an
        // animation component nothing covers, and the slot is settled.
        if (pCovering == slot.m_pKey) continue;
        // The copy keeps the key and its done mark readable after the slot is emptied, which has
        // to happen before TryHoldLink can start a new attack.
        const SHoldLinkSlot old = slot;
        slot = SHoldLinkSlot();
        if (!old.m_bDone && TryHoldLink(i, *old.m_pKey->m_pValues)) bFired = true;
    }
    // A hold link that fired has chosen what plays next, and the air animation would replace it.
    if (bFired) return;
    const CRntString sOnAir = ReadText(params, kOnAir);
    const CMovementComponent* pMovement = GetMovement();
    CAnimationComponent* pAnim = GetAnimation();
    if (!sOnAir.IsEmpty() && pMovement != nullptr && pMovement->IsAirborne() && pAnim != nullptr)
        pAnim->SetAction(sOnAir, true, false, true);
}

// ---- Cancel

void CPlayerAttackComponent::ReturnToDefaultAction() {
    CAnimationComponent* pAnim = GetAnimation();
    // The caller must have checked for an animation component, as TryAttackCancel does.
    PROJECT_ASSERT(pAnim != nullptr);
    pAnim->SetAction(pAnim->GetDefaultLoop(), true, false, true);
    ClearHitLists();
    if (CMovementComponent* pMovement = GetMovement()) {
        // Facing and speed are read first and handed back with the null locomotion, so the change
        // of locomotion is given the owner's present movement.
        const base::math::CVector3D vFacing = pMovement->GetFacingDirection();
        const float fSpeed = pMovement->GetSpeed();
        pMovement->SetLocomotion(nullptr, &vFacing, &fSpeed);
    }
}

// Lets an input break off the attack while a cancel key covers iFrame. True means that a new
// attack was started, so the stick gives false even when it did end the attack.
bool CPlayerAttackComponent::TryAttackCancel(int32_t iInput, int32_t iFrame) {
    CAnimationComponent* pAnim = GetAnimation();
    CMovementComponent* pMovement = GetMovement();
    if (pAnim == nullptr || GetFaction() == nullptr || pMovement == nullptr)
        return false;  // the class may not give the entity this component
    CTrackRange* pKey = pAnim->FindEventAt(iFrame, kCancelable);
    if (pKey == nullptr) return false;  // the action may carry no such key
    // A key without values sets no limit, so it cancels into attacks as well as into movement.
    const bool bOnlyMovement = pKey->m_pValues != nullptr && ReadBool(*pKey->m_pValues, kOnlyMovement, false);
    if (iInput == E_INPUT_STICK) {
        // In the air the stick leaves the attack running; only a grounded owner drops back to the
        // default loop.
        if (!pMovement->IsAirborne()) ReturnToDefaultAction();
        return false;
    }
    return !bOnlyMovement && StartAttackForInput(iInput, true);
}
