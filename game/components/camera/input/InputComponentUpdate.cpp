// CInputComponent: the per-frame update, the ignore masks and the double-tap
// detection.
#include <cmath>

#include "base/global/GameTime.h"
#include "base/global/RntString.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/flow/cutscene/CutscenePlayer.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Turns the pad events queued since the last frame into records, action masks and stick values,
// and hands them to the sibling components. Update refreshes the ignored flags first, because
// ReadPadQueue stamps them on the records it puts in m_TempInput. HandleRecords then sends buttons
// to HandleButtonRecord and move records to DetectDoubleTap, and collects masks, direction and
// speed in members that feed the callbacks and the locomotion calls at the end. A suspended frame
// skips reading and routing but still empties the queue. A playing cutscene stops the update
// before callbacks and locomotion.
const CRntString kIgnoreInputTrack("Ignore Input");

// The "Ignore Input" properties in the order they set flags; later rows
// overwrite earlier ones, so "Ignore Digital Up" alone decides ToggleWeapon.
struct SIgnoreRow {
    const char* m_pProperty;
    EInputAction m_eAction;
};
constexpr SIgnoreRow kIgnoreRows[] = {
    {"Ignore A", E_INPUT_ALTERNATIVE_ATTACK},
    {"Ignore B", E_INPUT_JUMP},
    {"Ignore X", E_INPUT_WIDE_ATTACK},
    {"Ignore Y", E_INPUT_DIRECT_ATTACK},
    {"Ignore R", E_INPUT_USE},
    {"Ignore L", E_INPUT_BLOCK},
    {"Ignore Digital Down", E_INPUT_SECOND_WEAPON},
    {"Ignore Digital Up", E_INPUT_FIRST_WEAPON},
    {"Ignore Digital Down", E_INPUT_TOGGLE_WEAPON},
    {"Ignore Digital Up", E_INPUT_TOGGLE_WEAPON},
    {"Ignore Digital Left", E_INPUT_LIGHT_MAGIC},
    {"Ignore Digital Right", E_INPUT_DARK_MAGIC},
    {"Ignore Analog X", E_INPUT_MOVE},
    {"Ignore Analog Y", E_INPUT_LOOK},
};
// Holds each of the thirteen actions once, so the loop in UpdateIgnoreMasks leaves no flag from an
// earlier frame.
constexpr EInputAction kIgnoreOrder[kInputActionCount] = {
    E_INPUT_ALTERNATIVE_ATTACK,
    E_INPUT_JUMP,
    E_INPUT_WIDE_ATTACK,
    E_INPUT_DIRECT_ATTACK,
    E_INPUT_USE,
    E_INPUT_BLOCK,
    E_INPUT_SECOND_WEAPON,
    E_INPUT_FIRST_WEAPON,
    E_INPUT_TOGGLE_WEAPON,
    E_INPUT_LIGHT_MAGIC,
    E_INPUT_DARK_MAGIC,
    E_INPUT_MOVE,
    E_INPUT_LOOK,
};

// The actions of a pad bit; the number written into the list.
int32_t ActionsOfButton(uint32_t uButton, EInputAction aOut[2]) {
    // No bit leads to FirstWeapon or SecondWeapon. On a return of 0 the array is left unwritten,
    // so callers may read only as many entries as the count says.
    switch (uButton) {
        case 0x1u: aOut[0] = E_INPUT_ALTERNATIVE_ATTACK; return 1;
        case 0x2u: aOut[0] = E_INPUT_JUMP; return 1;
        case 0x400u: aOut[0] = E_INPUT_WIDE_ATTACK; return 1;
        case 0x800u: aOut[0] = E_INPUT_DIRECT_ATTACK; return 1;
        case 0x80000u: aOut[0] = E_INPUT_USE; return 1;
        case 0x100000u: aOut[0] = E_INPUT_BLOCK; return 1;
        case 0x1000u: aOut[0] = E_INPUT_TOGGLE_WEAPON; return 1;
        case 0x200u: aOut[0] = E_INPUT_LIGHT_MAGIC; return 1;
        case 0x100u: aOut[0] = E_INPUT_DARK_MAGIC; return 1;
        case 0x200000u:
        case 0x2000000u: aOut[0] = E_INPUT_MOVE; return 1;
        case 0x400000u:
        case 0x4000000u: aOut[0] = E_INPUT_LOOK; return 1;
        default: return 0;
    }
}

bool IsButtonAction(EInputAction eAction) {
    // Relies on the numeric order of the enum: the buttons span 1 to 1024, with Move (2048) and
    // Look (4096) above them and E_INPUT_NONE below.
    return eAction >= E_INPUT_ALTERNATIVE_ATTACK && eAction <= E_INPUT_DARK_MAGIC;
}

bool IsPadBit(uint32_t uButton) {
    // Accepts exactly one bit inside the mask; 3 fails because 3 & 2 is not 0.
    return uButton != 0 && (uButton & (uButton - 1)) == 0 && (uButton & CInputComponent::kPadBitsMask) != 0;
}

bool HasAnySecondaryWeapon(const CPlayerAttackComponent* pAttack) {
    // No attack component: no weapon.
    return pAttack != nullptr && (pAttack->CanUseSecondary(0) || pAttack->CanUseSecondary(1));
}

bool IsCutscenePlayerBusy() {
    // The cutscene player is made with the first cutscene; without it none plays.
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    return pPlayer != nullptr && pPlayer->IsPlaying();
}

}  // namespace

void CInputComponent::UpdateIgnoreMasks(float fElapsed) {
    m_bSuspended = false;
    // Counted down before the suspension is looked at, so a block also runs out while input is
    // suspended.
    if (m_fBlockTime > 0.0f) {
        m_fBlockTime -= fElapsed;
        // The list has to go together with the time: a list left behind at time 0 would act as a
        // block without end.
        if (m_fBlockTime <= 0.0f) ClearBlock();
    }
    if (m_fSuspendTime > 0.0f) {
        m_fSuspendTime -= fElapsed;
        if (m_fSuspendTime < 0.0f) m_fSuspendTime = 0.0f;
        // The frame in which the time runs out is still suspended: 0.05 s at steps of 0.033 s
        // suspends two frames, and the third is free.
        m_bSuspended = true;
    }
    for (int32_t i = 0; i < kInputActionCount; ++i) {
        // Entries become present through SetIgnored, so a suspension before the first unsuspended
        // update leaves the map empty and IsActionIgnored answers false.
        if (m_abIgnoredPresent[i]) m_abIgnored[i] = m_bSuspended;
    }
    if (m_bSuspended) return;

    bool abFlags[kInputActionCount] = {};
    CComponent* pCached = m_pOwner != nullptr ? m_pOwner->GetCachedComponent(E_CACHED_ANIMATION) : nullptr;
    auto* pAnimation = static_cast<CAnimationComponent*>(GetSibling(E_SIBLING_ANIMATION));
    // Without an animation the track contributes nothing, and only the block list can ignore
    // actions.
    if (pCached != nullptr && pAnimation != nullptr) {
        CProps* pParams = pAnimation->GetEventParams(kIgnoreInputTrack, pAnimation->GetCurrentFrame());
        if (pParams != nullptr) {
            for (const SIgnoreRow& row : kIgnoreRows) {
                bool bValue = false;
                // A property that cannot be read counts as not ignored.
                if (!pParams->GetBool(CRntString(row.m_pProperty), bValue, false)) bValue = false;
                // Shifts the action bit down to its index: 16 takes four shifts and lands on 4.
                uint32_t uBit = row.m_eAction;
                int32_t iIndex = 0;
                while ((uBit >>= 1) != 0) ++iIndex;
                abFlags[iIndex] = bValue;
            }
        }
    }
    for (EInputAction eAction : kIgnoreOrder) {
        uint32_t uBit = eAction;
        int32_t iIndex = 0;
        while ((uBit >>= 1) != 0) ++iIndex;
        // Track and block list add up: either one is enough to ignore an action. Writing the flag
        // each time is what ends an ignore once neither names the action.
        SetIgnored(eAction, abFlags[iIndex] || IsBlocked(eAction));
    }
}

void CInputComponent::ReadPadQueue(float fElapsed) {
    m_TempInput.Clear();
    m_TempPadActions.Clear();
    m_bBlockSeen = false;
    int32_t iCount = m_PadObserver.m_iEventCount;
    // A count above kMaxEvents is cut, so the loop reads no entry past that number.
    if (iCount > SPadObserverData::kMaxEvents) iCount = SPadObserverData::kMaxEvents;
    for (int32_t iEvent = 0; iEvent < iCount; ++iEvent) {
        const SPadEvent& event = m_PadObserver.m_aEvents[iEvent];
        EInputAction aActions[2];
        const int32_t iActions = ActionsOfButton(event.m_uButton, aActions);
        for (int32_t i = 0; i < iActions; ++i) m_TempPadActions.Append(aActions[i]);
        if (IsPadBit(event.m_uButton)) {
            for (int32_t i = 0; i < m_TempPadActions.GetCount(); ++i) {
                const EInputAction eAction = m_TempPadActions[i];
                const bool bIgnored = IsActionIgnored(eAction);
                if (eAction == E_INPUT_MOVE) {
                    float fValue = event.m_fValue;
                    // A push in a blocked direction is turned into rest, not dropped. With right
                    // blocked, a kind 2 event of 0.8 becomes a kind 3 record of 0, so the stick
                    // reads as let go. A kind 1 event at 0 leaves no record.
                    if ((m_bBlockRight && fValue > 0.0f) || (m_bBlockLeft && fValue < 0.0f)) fValue = 0.0f;
                    if (fValue != 0.0f) {
                        m_TempInput.Append({eAction, event.m_iKind, event.m_fTime, bIgnored, fElapsed, true, fValue});
                    } else if (event.m_iKind == 3 || event.m_iKind == 2) {
                        // A stick held at rest counts as released.
                        m_TempInput.Append({eAction, 3, event.m_fTime, bIgnored, fElapsed, true, 0.0f});
                    }
                } else {
                    // Ignored actions are recorded with their flag and not filtered out here,
                    // because later steps act on them: an ignored Block ends a block, and an
                    // ignored Move breaks off a double tap.
                    m_TempInput.Append(
                        {eAction, event.m_iKind, event.m_fTime, bIgnored, fElapsed, true, event.m_fValue});
                }
            }
        }
        // The list holds the actions of one event only; left filled, it would repeat them for the
        // next event.
        m_TempPadActions.Clear();
    }
}

void CInputComponent::HandleButtonRecord(const SInputEvent& record, bool bAttackEnabled, bool bMovementEnabled) {
    const EInputAction eAction = record.m_eAction;
    // The attack receives ignored records too, with the flag set, while the movement below gets
    // only those that were not ignored.
    if (bAttackEnabled)
        m_AttackInput.Append(
            {eAction, record.m_iKind, record.m_fTime, record.m_bIgnored, record.m_fFrameTime, false, 0.0f});
    // Starting a use is the movement's; the input completes one under way, and a press
    // that completed one does not reach the movement (it would start the use again).
    bool bCompletedUse = false;
    if (!record.m_bIgnored && eAction == E_INPUT_USE && record.m_iKind == 1) {
        if (auto* pUser = CSmartObjectUserComponent::From(GetSibling(E_SIBLING_SMART_OBJECT_USER)))
            bCompletedUse = pUser->CompleteOnInput();
    }
    if (!record.m_bIgnored && bMovementEnabled && !bCompletedUse)
        m_MovementInput.Append({eAction, record.m_iKind, record.m_fTime, false, record.m_fFrameTime, false, 0.0f});

    CPlayerReactionComponent* pReaction = GetReaction();
    // Tested after the attack has its copy. From here on an ignored button does nothing, except
    // that an ignored Block ends the block.
    if (record.m_bIgnored) {
        if (eAction == E_INPUT_BLOCK) EndReactionBlock();
        return;
    }
    switch (eAction) {
        case E_INPUT_BLOCK: {
            // Set before the early exits below, so that Update does not end the block in a frame
            // that brought a block record, even one not acted on.
            m_bBlockSeen = true;
            if (pReaction == nullptr) break;
            if (CPlayerMovement* pPlayer = CPlayerMovement::From(GetMovement())) {
                const bool bSwinging = pPlayer->IsAnimSwinging();
                // While swinging or hanging, neither press nor release reaches the reaction. The
                // held flag keeps its value until a later record changes it or a frame without a
                // block record clears it.
                if (bSwinging || pPlayer->IsHanging()) break;
            }
            // Held records try StartBlock as well, so a press that could not start a block may
            // still do so later. Only kind 1 stamps the start time, or holding the button would
            // keep moving it.
            if (record.m_iKind == 1 || record.m_iKind == 2) {
                pReaction->SetBlockHeld(true);
                if (pReaction->StartBlock() && record.m_iKind == 1 && pReaction->IsBlocking())
                    pReaction->SetBlockStartTime(base::global::GetGameTime());
            } else if (record.m_iKind == 3) {
                pReaction->SetBlockHeld(false);
                // The end time is stamped only when EndBlock succeeds and the reaction is no
                // longer blocking.
                if (pReaction->EndBlock() && !pReaction->IsBlocking())
                    pReaction->SetBlockEndTime(base::global::GetGameTime());
            }
            break;
        }
        case E_INPUT_LIGHT_MAGIC:
        case E_INPUT_DARK_MAGIC:
            // Acts on the press alone; held records would flip the power again and again.
            if (record.m_iKind == 1) {
                if (CMagicComponent* pMagic = CMagicComponent::From(GetSibling(E_SIBLING_MAGIC))) {
                    if (eAction == E_INPUT_LIGHT_MAGIC) {
                        pMagic->ToggleLightPower();
                    } else {
                        pMagic->ToggleDarkPower();
                    }
                }
            }
            break;
        case E_INPUT_TOGGLE_WEAPON:
            if (record.m_iKind == 1) {
                CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(GetSibling(E_SIBLING_ATTACK));
                // The helper also answers false for a null attack, which guards the calls below.
                // Slot 0 switches to 1, and any other active value switches to 0.
                if (HasAnySecondaryWeapon(pAttack))
                    pAttack->StartSecondaryWeapon(pAttack->GetActiveSecondaryWeapon() == 0 ? 1 : 0);
            }
            break;
        default: break;
    }
}

void CInputComponent::HandleRecords(bool bAttackEnabled, bool bMovementEnabled, float fElapsed) {
    (void)fElapsed;
    for (int32_t i = 0; i < m_TempInput.GetCount(); ++i) {
        const SInputEvent record = m_TempInput[i];
        if (IsButtonAction(record.m_eAction)) {
            HandleButtonRecord(record, bAttackEnabled, bMovementEnabled);
        } else if (record.m_eAction == E_INPUT_MOVE) {
            // An ignored stick breaks off the tap sequence. The value 2 matches no real direction,
            // so the next record that counts is taken as a change.
            if (record.m_bIgnored) {
                m_TapInput.Clear();
                m_fLastStickDirection = kNoStickDirection;
            } else {
                // Each move record overwrites the last, so the final one of the frame gives the
                // stick value.
                m_fStickX = record.m_fValue;
                // In the sprint tutorial direction and speed stay 0, while the stick value and the
                // double tap are still followed.
                if (!m_bInSprintTutorial) {
                    m_fMoveTime = record.m_fTime;
                    const float fMagnitude = std::fabs(record.m_fValue);
                    if (fMagnitude > kMoveDeadZone) {
                        m_vMoveDirection = CVector3D(record.m_fValue > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
                        // A magnitude of 0.5 gives half speed and 0.8 full speed. At 0.3 or less,
                        // speed and direction keep what the frame already had.
                        m_fSpeed = fMagnitude > kRunLimit ? 1.0f : 0.5f;
                    }
                }
                DetectDoubleTap(record.m_fValue);
            }
        } else if (record.m_eAction == E_INPUT_LOOK) {
            if (!record.m_bIgnored) m_fLook = record.m_fValue;
        }
        // Ignored records stay out of the masks, so callbacks and the "APressed" query do not see
        // them.
        if (!record.m_bIgnored) {
            if (record.m_iKind == 1) m_uPressed |= record.m_eAction;
            if (record.m_iKind == 2) m_uHeld |= record.m_eAction;
            if (record.m_iKind == 3) m_uReleased |= record.m_eAction;
        }
    }
}

// Looks for push, rest, push in one direction, with less than kTapWindow between the changes, and
// then for the stick being held. Directions 1, 0, 1 in m_TapInput set the tap state to 1; from
// then on records only feed the hold timer until it fills or the stick eases off.
void CInputComponent::DetectDoubleTap(float fValue) {
    const float fMagnitude = std::fabs(fValue);
    if (m_iTapState == 1) {
        if (fMagnitude > kSprintStickLimit) {
            // Each move record adds one update period. At a period of 0.06 the fourth record
            // brings 0.24, which passes kSprintHoldTime.
            m_fTapHoldTime += m_fUpdatePeriod > 0.0f ? m_fUpdatePeriod : 1.0f / 30.0f;
            if (m_fTapHoldTime > kSprintHoldTime) {
                m_fTapHoldTime = 0.0f;
                CMovementComponent* pMovement = GetMovement();
                // Without a movement the state stays 1 and the hold time starts over.
                if (pMovement != nullptr) {
                    // A sprint starts only while the character stands free.
                    if (CPlayerMovement* pPlayer = CPlayerMovement::From(pMovement)) pPlayer->TryStartSprint();
                    m_iTapState = 0;
                }
            }
        } else {
            // Easing to 0.75 or below cancels the attempt, and both taps are needed again.
            m_fTapHoldTime = 0.0f;
            m_iTapState = 0;
        }
        return;
    }

    // Reduces the stick to -1, 0 or 1. A magnitude of exactly 0.6 still counts as rest.
    const float fDirection = fMagnitude <= kTapDeadZone ? 0.0f : (fValue > 0.0f ? 1.0f : -1.0f);
    if (fDirection != m_fLastStickDirection) {
        const float fNow = base::global::GetGameTime();
        if (fNow - m_fLastDirectionChangeTime < kTapWindow) {
            m_fLastStickDirection = fDirection;
            // Three entries can remain when the last one was rest: 0, 1, 0 followed by 1 keeps 1,
            // 0 and becomes 1, 0, 1, a valid double tap.
            if (m_TapInput.GetCount() >= 3) m_TapInput.KeepLast(2);
            m_TapInput.Append(fDirection);
        } else {
            // A change that comes too late starts a new sequence but is not stored itself. Since 2
            // matches no direction, the next record, even with the same direction, counts as a
            // change and can become the first entry.
            m_fLastStickDirection = kNoStickDirection;
            m_TapInput.Clear();
            CPlayerMovement* pPlayer = CPlayerMovement::From(GetMovement());
            // A late change, such as letting go after a long run, also stops a sprint under way,
            // except in the sprint tutorial.
            if (pPlayer != nullptr && !m_bInSprintTutorial && pPlayer->GetAnimation() != nullptr &&
                pPlayer->IsAnimSprinting())
                pPlayer->StopSprint(true);
        }
        m_fLastDirectionChangeTime = fNow;
    }
    // Judged only on a push, as a list ending in rest may still lead to a double tap.
    if (m_TapInput.GetCount() == 3 && fDirection != 0.0f) {
        const float a = m_TapInput[0];
        const float b = m_TapInput[1];
        const float c = m_TapInput[2];
        // Exact comparison works because the list holds only -1, 0 and 1.
        if (b == 0.0f && a == c && (a == 1.0f || a == -1.0f)) m_iTapState = 1;
        // Cleared whether or not the pattern fits, so 1, 0, -1 starts over from nothing.
        m_TapInput.Clear();
        m_fLastStickDirection = kNoStickDirection;
    }
}

void CInputComponent::Update(float fElapsed) {
    if (!m_bEnabled) return;
    CComponent::Update(fElapsed);
    const bool bAttackEnabled = IsSiblingEnabled(E_SIBLING_ATTACK);
    const bool bMovementEnabled = IsSiblingEnabled(E_SIBLING_MOVEMENT);
    // Records write only what they bring, so without this a frame with no move record would repeat
    // the last direction and speed.
    m_fStickX = 0.0f;
    m_fLook = 0.0f;
    m_fMoveTime = 0.0f;
    m_fSpeed = 0.0f;
    m_vMoveDirection = CVector3D(0.0f, 0.0f, 0.0f);
    m_uPressed = m_uHeld = m_uReleased = 0;

    // Must run before ReadPadQueue, which reads the ignored flags and the direction blocks.
    UpdateIgnoreMasks(fElapsed);
    if (!m_bSuspended) {
        ReadPadQueue(fElapsed);
        HandleRecords(bAttackEnabled, bMovementEnabled, fElapsed);
        // No accepted block record this frame counts as the button being up, so a held block needs
        // a record in each unsuspended frame.
        if (!m_bBlockSeen) EndReactionBlock();
    }
    // Comes before the cutscene check, so script hears of changes during a cutscene too.
    NotifyIgnoreChanges(m_bSuspended, IsActionIgnored(E_INPUT_LIGHT_MAGIC), IsActionIgnored(E_INPUT_DARK_MAGIC),
                        IsActionIgnored(E_INPUT_FIRST_WEAPON), IsActionIgnored(E_INPUT_SECOND_WEAPON));
    // Events queued during a suspended frame are dropped.
    m_PadObserver.m_iEventCount = 0;
    // By now the records have been routed and the queue emptied. A cutscene holds back the
    // callbacks, the stick entry for the attack and the calls to movement, push and smart-object
    // user.
    if (IsCutscenePlayerBusy()) return;

    RunInputCallbacks(m_uPressed, m_uHeld, m_uReleased, m_bSuspended);
    // Adds one stick entry per frame, kind 1 while moving and kind 3 at rest. Its value is the
    // sign of the direction, not the raw stick: 0.5 to the right gives 1.
    if (!m_bSuspended && bAttackEnabled)
        m_AttackInput.Append(
            {E_INPUT_NONE, m_fSpeed > 0.0f ? 1 : 3, m_fMoveTime, false, fElapsed, true, m_vMoveDirection.x});

    // Within the dead zone a null facing is passed instead of a direction.
    const bool bFacing = std::fabs(m_fStickX) > kMoveDeadZone;
    if (CMovementComponent* pMovement = GetMovement()) {
        if (CPlayerMovement* pPlayer = CPlayerMovement::From(pMovement)) pPlayer->SetAnalogInput(m_fStickX, m_fLook);
        // Also sent in suspended frames, where the zeroed members tell the movement speed 0.
        pMovement->SetLocomotion(&m_vMoveDirection, bFacing ? &m_vMoveDirection : nullptr, &m_fSpeed);
    }
    // Gets the same values as the movement. The cast relies on the class named for "PUSH" in
    // kSiblingKeys.
    if (auto* pPush = static_cast<CMovementComponent*>(GetSibling(E_SIBLING_PUSH)))
        pPush->SetLocomotion(&m_vMoveDirection, bFacing ? &m_vMoveDirection : nullptr, &m_fSpeed);
    if (auto* pUser = CSmartObjectUserComponent::From(GetSibling(E_SIBLING_SMART_OBJECT_USER)))
        pUser->ForwardElevatorInput(m_fStickX, m_fLook, fElapsed);
}
