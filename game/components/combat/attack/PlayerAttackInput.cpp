// CPlayerAttackComponent: the input records, the five buffered inputs, the
// attacks they start, the counter window, the turn towards threats and the
// hand-over of the player's hits.
#include <cmath>

#include "base/global/RntString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/SynchronizedBlockCameraCtrl.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/TrackRange.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/teams/TeamManager.h"
#include "services/input/InputManager.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The names serve two lookups: some find an event on the running action's track, while "Attack
// Rotation" and "Force Movement" are bool keys read from the block of an event already found.
const CRntString kAnimControl("Anim Control");
const CRntString kIgnoreRotation("Ignore Rotation");
const CRntString kAttackRotation("Attack Rotation");
const CRntString kForceStartAttack("Force Start Attack");
const CRntString kForceMovement("Force Movement");
const CRntString kDamageSlomoFX("Damage Slomo FX");
// These are keys into m_UnlockTable. IsUnlocked treats a name that has no entry there as locked.
const CRntString kRisingStrike("ITEM_RISING_STRIKE");
const CRntString kRisingAssault("ITEM_RISING_ASSAULT");
const CRntString kCounterStrike("ITEM_COUNTERSTRIKE");
constexpr const char* kWhipImpact = "system/fx/combat/whip_impact.bcptl";
// The pad's vibration after a synchronized block.
constexpr float kSyncVibrateTime = 0.75f;
constexpr float kSyncVibrateLeft = 0.25f;
constexpr float kSyncVibrateRight = 0.75f;

// The bool key of the block; the default when absent or of another type.
bool ReadBool(CProps* pProps, const CRntString& sKey, bool bDefault) {
    bool bValue = bDefault;
    // A failed read returns bDefault rather than bValue, so the result doesn't depend on what
    // GetBool left in bValue.
    if (pProps == nullptr || !pProps->GetBool(sKey, bValue, false)) return bDefault;
    return bValue;
}

// A null block and an absent key both give an empty string, so callers choose their fallback with
// IsEmpty alone.
CRntString ReadText(CProps* pProps, const char* pKey) {
    CRntString sValue;
    if (pProps == nullptr || !pProps->GetString(CRntString(pKey), sValue, false)) return CRntString();
    return sValue;
}

// The flag of the running action's "Anim Control" key at its frame.
bool AnimFlag(CAnimationComponent* pAnim, const char* pFlag) {
    if (pAnim == nullptr) return false;  // the class may not give the entity this component
    return ReadBool(pAnim->GetEventParams(kAnimControl, pAnim->GetCurrentFrame()), CRntString(pFlag), false);
}

// The input of an action bit; -1 for the others.
int32_t InputOfAction(EInputAction eAction) {
    // Callers must test for a result of at least 0 before indexing m_aInputs. The stick isn't
    // mapped here: ProcessInputEvents recognizes it as a pad record with E_INPUT_NONE.
    switch (eAction) {
        case E_INPUT_ALTERNATIVE_ATTACK: return CPlayerAttackComponent::E_INPUT_SECONDARY;
        case E_INPUT_JUMP: return CPlayerAttackComponent::E_INPUT_JUMP;
        case E_INPUT_WIDE_ATTACK: return CPlayerAttackComponent::E_INPUT_WIDE;
        case E_INPUT_DIRECT_ATTACK: return CPlayerAttackComponent::E_INPUT_DIRECT;
        default: return -1;
    }
}

// The four inputs whose records are seen each frame.
constexpr int32_t kSeenInputs[] = {CPlayerAttackComponent::E_INPUT_SECONDARY, CPlayerAttackComponent::E_INPUT_JUMP,
                                   CPlayerAttackComponent::E_INPUT_WIDE, CPlayerAttackComponent::E_INPUT_DIRECT};

}  // namespace

// ---- Buffers

void CPlayerAttackComponent::ClearInput(int32_t iInput) {
    // The remaining buffer time and m_bFresh are left alone, so a press can outlive its release
    // until the buffer runs out. The zero hold time makes the next BufferInput count as a fresh
    // one.
    SBufferedInput& input = m_aInputs[iInput];
    input.m_bPressed = false;
    input.m_bIgnored = false;
    input.m_fHoldTime = 0.0f;
}

// Unlike ClearInput, this also drops the buffered presses and marks the inputs as ignored.
void CPlayerAttackComponent::ResetInputBuffers() {
    for (SBufferedInput& input : m_aInputs) {
        input.m_bPressed = false;
        input.m_fHoldTime = 0.0f;
        input.m_bIgnored = true;
        input.m_bFresh = false;
        if (m_bUseInputBuffer) input.m_fBufferTimeLeft = 0.0f;
    }
    if (m_bSecondaryHeld) EndSecondaryWeapon();
    // Queued records go too, otherwise the next ProcessInputEvents would replay presses made
    // before the reset.
    if (CInputComponent* pInput = GetInput()) pInput->GetAttackInput().Clear();
}

void CPlayerAttackComponent::BufferInput(int32_t iInput, float fFrameTime, bool bIgnored) {
    SBufferedInput& input = m_aInputs[iInput];
    // The exact comparison works because clearing and pressing assign 0.0f. For example, with
    // frames of 0.02 s the first call marks the input fresh and leaves 0.02, and the second takes
    // the other branch. That branch renews only a buffer that is still running, so holding an
    // input doesn't revive a press that has expired or that PerformAttack has used up.
    if (input.m_fHoldTime == 0.0f) {
        input.m_bFresh = true;
    } else if (m_bUseInputBuffer && input.m_fBufferTimeLeft > 0.0f) {
        input.m_fBufferTimeLeft = m_fInputBufferTime;
    }
    input.m_bPressed = true;
    input.m_bIgnored = bIgnored;
    input.m_fHoldTime += fFrameTime;
}

// Kind 1 records act as presses, kind 2 as holds and kind 3 as releases. The early returns leave
// the queue and the buffers as they are, so the records wait for a later call that gets past these
// checks.
bool CPlayerAttackComponent::ProcessInputEvents() {
    CInputComponent* pInput = GetInput();
    CMovementComponent* pMovement = GetMovement();
    if (pInput == nullptr || pInput->GetSuspendTime() > 0.0f || pMovement == nullptr)
        return false;  // a component the class does not give
    if (pMovement->IsDiving() || pMovement->IsSwimming()) return false;

    CAnimationComponent* pAnim = GetAnimation();
    CPlayerMovement* pPlayerMovement = GetPlayerMovement();
    const bool bSwinging = AnimFlag(pAnim, "Is Swinging");
    const bool bHanging = AnimFlag(pAnim, "Is Hanging");
    const bool bMagnetic = AnimFlag(pAnim, "In Magnetic Field");
    const bool bSmartObject = pPlayerMovement != nullptr && pPlayerMovement->IsUsingSmartObjectNow();
    const bool bRope = pMovement->IsOnRope();

    // The direction holds for one pass only: it stays 0 unless this batch brings a stick press or
    // release.
    m_fStickDirection = 0.0f;
    bool abSeen[E_INPUT_COUNT] = {};
    CInputEventList<SInputEvent>& records = pInput->GetAttackInput();
    for (int32_t r = 0; r < records.GetCount(); ++r) {
        const SInputEvent& record = records[r];
        const int32_t iInput = InputOfAction(record.m_eAction);
        const bool bStick = record.m_eAction == E_INPUT_NONE && record.m_bFromPad;
        // On a rope, a held input is marked as seen without going through BufferInput. Its hold
        // time stops growing, yet the sweep after the loop doesn't clear it.
        if (bRope && !bSwinging && !bHanging && record.m_iKind == 2 && iInput >= 0) {
            // Held inputs skipped by the next branch aren't marked, so the sweep clears them and
            // ends a held secondary weapon.
            abSeen[iInput] = true;
        } else if (bSwinging || bHanging || bMagnetic || bSmartObject) {
            // Skipped while the movement has the player.
        } else if (record.m_iKind == 1 && !record.m_bIgnored) {
            if (iInput >= 0) {
                OnInputPressed(iInput);
            } else if (bStick) {
                m_fStickDirection = record.m_fValue;
                OnInputPressed(E_INPUT_STICK);
            }
        } else if (record.m_iKind == 2 && iInput >= 0) {
            // Only the first hold record of an input counts in a pass; a second one would add its
            // frame time to the hold time again.
            if (!abSeen[iInput]) {
                BufferInput(iInput, record.m_fFrameTime, record.m_bIgnored);
                abSeen[iInput] = true;
            }
        } else if (record.m_iKind == 3 && !record.m_bIgnored) {
            if (iInput >= 0) {
                ClearInput(iInput);
                // The secondary weapon runs for as long as its input is held, so each path that
                // clears this input must also end it.
                if (iInput == E_INPUT_SECONDARY && m_bSecondaryHeld) EndSecondaryWeapon();
            } else if (bStick) {
                m_fStickDirection = record.m_fValue;
                ClearInput(E_INPUT_STICK);
            }
        }
        // Weapon selection stands outside the chain above, so it also works while swinging,
        // hanging or using a smart object.
        if (record.m_iKind == 1 && !record.m_bIgnored) {
            if (record.m_eAction == E_INPUT_FIRST_WEAPON) StartSecondaryWeapon(0);
            if (record.m_eAction == E_INPUT_SECOND_WEAPON) StartSecondaryWeapon(1);
        }
    }
    // An input without a hold record in this batch counts as released. If a batch has just a press
    // for jump, OnInputPressed sets m_bPressed and this sweep clears it again, but the buffer time
    // survives. The stick isn't swept and waits for its release record.
    for (int32_t iInput : kSeenInputs) {
        if (abSeen[iInput]) continue;
        ClearInput(iInput);
        if (iInput == E_INPUT_SECONDARY && m_bSecondaryHeld) EndSecondaryWeapon();
    }
    records.Clear();
    // Reset only after the whole batch, so that a stick press that follows an attack press in the
    // same pass still sees the flag and can turn the player.
    m_bAttackInputTaken = false;
    return true;
}

// ---- Presses

void CPlayerAttackComponent::OnInputPressed(int32_t iInput) {
    // The press is stored before anything tries to use it, so it stays buffered even if no attack
    // can start now. Setting the hold time to 0 also restarts the hold measurement.
    SBufferedInput& input = m_aInputs[iInput];
    input.m_fHoldTime = 0.0f;
    input.m_bPressed = true;
    input.m_bIgnored = false;
    input.m_bFresh = true;
    if (m_bUseInputBuffer) input.m_fBufferTimeLeft = m_fInputBufferTime;

    if (GetAnimation() == nullptr) return;  // the class may not give the entity this component
    if (iInput == E_INPUT_STICK && m_bAttackInputTaken) TurnToStick();

    if (m_fCounterWindowLeft > 0.0f) {
        // The window survives only a direct or wide press, or a stick push towards the counter
        // target. With the target at x = 12 and the owner at x = 10, dx is 2: a stick value of 0.5
        // keeps it and -0.5 closes it. A lost target or an equal x closes it as well.
        bool bKeep = iInput == E_INPUT_DIRECT || iInput == E_INPUT_WIDE;
        if (iInput == E_INPUT_STICK) {
            const CEntity* pTarget = m_CounterTarget.Get();
            PROJECT_ASSERT(m_pOwner != nullptr);
            const float dx = pTarget != nullptr ? pTarget->GetPosition().x - m_pOwner->GetPosition().x : 0.0f;
            bKeep = pTarget != nullptr &&
                    ((dx > 0.0f && m_fStickDirection > 0.0f) || (dx < 0.0f && m_fStickDirection < 0.0f));
        }
        if (!bKeep) m_fCounterWindowLeft = 0.0f;
    }

    CPlayerReactionComponent* pReaction = GetReaction();
    const bool bBusy =
        IsAttackRunning() || (pReaction != nullptr && (pReaction->IsBlocking() || pReaction->IsDodging()));
    // While an attack, block or dodge is running, the press has to link, cancel or branch out of
    // it; otherwise it starts an attack from scratch.
    const bool bStarted = bBusy ? ContinueAttackForInput(iInput) : StartAttackForInput(iInput, false);
    if (!bStarted) return;
    // This must come after the start, because StartAttackForInput picks the counter actions by the
    // window still being open. The time left is replaced, not added to.
    if (m_fCounterWindowLeft > 0.0f && (iInput == E_INPUT_DIRECT || iInput == E_INPUT_WIDE))
        m_fCounterWindowLeft = kCounterAfterStart;
    FaceThreats(iInput);
}

// Without an "Ignore Rotation" event the player always turns. With one, the turn needs a running
// attack and an "Attack Rotation" that is false or absent; outside an attack the event alone
// blocks it.
void CPlayerAttackComponent::TurnToStick() {
    CAnimationComponent* pAnim = GetAnimation();
    PROJECT_ASSERT(pAnim != nullptr);
    CTrackRange* pKey = pAnim->FindEventAt(-1, kIgnoreRotation);
    if (pKey != nullptr) {
        // During an attack only a key that keeps the attack's rotation counts.
        if (!IsAttackRunning() || ReadBool(pKey->m_pValues, kAttackRotation, false)) return;
    }
    // The facing snaps to one side of the x axis however far the stick is pushed, and a value of 0
    // counts as left.
    ApplyFacing(CVector3D(m_fStickDirection > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f));
}

// Movement facing and entity yaw are set together so that they agree. Yaw 0 looks along +z: a
// facing of (1, 0, 0) gives atan2(1, 0), about 1.571, and (-1, 0, 0) gives about -1.571. The other
// two angles are kept.
void CPlayerAttackComponent::ApplyFacing(const CVector3D& vFacing) {
    CMovementComponent* pMovement = GetMovement();
    if (pMovement != nullptr) pMovement->SetFacingDirection(vFacing);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CVector3D vAngles = m_pOwner->GetDirection();
    vAngles.y = std::atan2(vFacing.x, vFacing.z);
    m_pOwner->SetDirection(base::math::WrapAngles(vAngles));
}

// Returns true only if an attack animation started. The stick, jump and secondary inputs leave
// iAction at -1 and so return false, even when they have had another effect on the way.
bool CPlayerAttackComponent::StartAttackForInput(int32_t iInput, bool bForce) {
    CPlayerReactionComponent* pReaction = GetReaction();
    if (pReaction != nullptr && pReaction->IsBlockHeld()) return false;

    const bool bAir = IsInAir();
    int32_t iAction = -1;
    if (m_fCounterWindowLeft > 0.0f) {
        // Without the counterstrike unlock, an open window still gives the ordinary direct or wide
        // attack, so the press isn't lost.
        const bool bCounter = IsUnlocked(kCounterStrike);
        if (iInput == E_INPUT_DIRECT) {
            iAction = bCounter ? (bAir ? E_ACTION_COUNTER_DIRECT_AIR : E_ACTION_COUNTER_DIRECT)
                               : (bAir ? E_ACTION_DIRECT_AIR : E_ACTION_DIRECT);
        } else if (iInput == E_INPUT_WIDE) {
            iAction = bCounter ? (bAir ? E_ACTION_COUNTER_WIDE_AIR : E_ACTION_COUNTER_WIDE)
                               : (bAir ? E_ACTION_WIDE_AIR : E_ACTION_WIDE);
        }
    } else if (iInput == E_INPUT_DIRECT) {
        iAction = bAir ? E_ACTION_DIRECT_AIR : E_ACTION_DIRECT;
    } else if (iInput == E_INPUT_WIDE) {
        iAction = bAir ? E_ACTION_WIDE_AIR : E_ACTION_WIDE;
    } else if (iInput == E_INPUT_SECONDARY && HasSecondaryAmmo()) {
        InitSecondaryWeapon();
    }

    // This block has to run before the iAction test below, since the stick never has an action and
    // would otherwise not reach ReturnToDefaultAction. For the other inputs the event overrides
    // the caller's bForce.
    if (CAnimationComponent* pAnim = GetAnimation()) {
        if (CTrackRange* pKey = pAnim->FindEventAt(-1, kForceStartAttack)) {
            if (iInput != E_INPUT_STICK) {
                bForce = true;
            } else if (ReadBool(pKey->m_pValues, kForceMovement, false) && !bAir) {
                ReturnToDefaultAction();
            }
        }
    }
    if (iAction < 0) return false;
    const bool bStarted = PerformAttack(m_asActions[iAction], false, iInput, bForce);
    if (bStarted) EnterCombatMode();
    return bStarted;
}

// The result tells OnInputPressed whether to reset the counter window and face threats, so
// branches that must not cause either return false.
bool CPlayerAttackComponent::ContinueAttackForInput(int32_t iInput) {
    const int32_t iFrame = CurrentFrame();
    switch (iInput) {
        case E_INPUT_JUMP: {
            if (IsInAir()) return TryLinkAtFrame(iFrame, E_INPUT_JUMP);
            int32_t iAction = -1;
            const CRntString* pItem = nullptr;
            if (m_iLastAttackKind == E_INPUT_DIRECT) {
                iAction = E_ACTION_RISING_STRIKE;
                pItem = &kRisingStrike;
            } else if (m_iLastAttackKind == E_INPUT_WIDE) {
                iAction = E_ACTION_RISING_ASSAULT;
                pItem = &kRisingAssault;
            }
            // The order matters: pItem is null exactly when iAction is still -1, so the first test
            // protects the dereference.
            if (iAction < 0 || m_asActions[iAction].IsEmpty() || !IsUnlocked(*pItem)) return false;
            // The kind passed on is that of the attack being left, not jump. m_iLastAttackKind
            // therefore stays direct or wide, and it is that input's buffer that is used up.
            if (!PerformAttack(m_asActions[iAction], false, m_iLastAttackKind, false)) return false;
            if (CPlayerMovement* pPlayerMovement = GetPlayerMovement()) {
                pPlayerMovement->SnapshotPosition();
                pPlayerMovement->SetDoubleJumpSpent(false);
            }
            if (CMovementComponent* pMovement = GetMovement()) pMovement->SetAirborne(true);
            // A rising attack leaves the ground without the right to hang; StartSyncBlock is one
            // place that grants it again.
            m_abAirFlags[E_AIR_HANG_ALLOWED] = 0;
            // PerformAttack has just raised the number, so the reset must follow it.
            m_iAttackNumber = 0;
            return true;
        }
        // The result of the cancel is dropped on purpose of the return value: a stick cancel never
        // counts as a started attack.
        case E_INPUT_STICK: TryAttackCancel(E_INPUT_STICK, iFrame); return false;
        case E_INPUT_SECONDARY:
            if (HasSecondaryAmmo()) InitSecondaryWeapon();
            return false;
        // A link has priority, and the cancel is tried only when no link was taken.
        default: return TryLinkAtFrame(iFrame, iInput) || TryAttackCancel(iInput, iFrame);
    }
}

// The attack number and the taken flag change before the animation is asked for, so they stay
// changed even if it refuses. The last kind, the air flags and the buffer change only on success.
bool CPlayerAttackComponent::PerformAttack(const CRntString& sName, bool bKeepAttack, int32_t iKind, bool bForce) {
    if (sName.IsEmpty()) return false;
    ++m_iAttackNumber;
    m_bAttackInputTaken = true;
    const bool bStarted = PlayAttackAnimation(sName, bForce, bKeepAttack);
    if (!bStarted) return false;
    if (CAnimationComponent* pAnim = GetAnimation()) {
        m_iLastAttackKind = iKind;
        // The test reads the action that is now running, so it must come after
        // PlayAttackAnimation. An air attack uses up both the air attack and the hang.
        if (pAnim->CurrentActionNameContains("attack_air")) {
            m_abAirFlags[E_AIR_ATTACK_ALLOWED] = 0;
            m_abAirFlags[E_AIR_HANG_ALLOWED] = 0;
        }
    }
    // Spending the buffer keeps the same press from counting twice, and BufferInput won't renew it
    // at 0. The range test keeps kinds that aren't inputs from indexing the array.
    if (m_bUseInputBuffer && iKind >= 0 && iKind < E_INPUT_COUNT) m_aInputs[iKind].m_fBufferTimeLeft = 0.0f;
    return true;
}

// A jump is refused where the press is meant for a rising attack instead. During a direct attack
// with the rising strike unlocked this returns false; while that is still locked, the plain jump
// stays available.
bool CPlayerAttackComponent::CanJumpDuringAttack() const {
    if (!IsAttackRunning()) return true;
    if (m_iLastAttackKind == E_INPUT_DIRECT) return !IsUnlocked(kRisingStrike);
    if (m_iLastAttackKind == E_INPUT_WIDE) return !IsUnlocked(kRisingAssault);
    return true;
}

bool CPlayerAttackComponent::IsUnlocked(const CRntString& sName) const {
    // An empty name means that nothing has to be unlocked.
    if (sName.IsEmpty()) return true;
    const auto* pElement = m_UnlockTable.Find(sName);
    return pElement != nullptr && pElement->GetValue();
}

// ---- Counter window

void CPlayerAttackComponent::StartSyncBlock(float fWindow, CEntity* pEnemy, float fCameraValue) {
    m_fCounterWindowLeft = fWindow;
    m_abAirFlags[E_AIR_ATTACK_ALLOWED] = 1;
    m_abAirFlags[E_AIR_HANG_ALLOWED] = 1;
    // The target is kept through a weak reference, so OnInputPressed has to check it for null each
    // time.
    m_CounterTarget.Assign(pEnemy != nullptr ? pEnemy->GetWeakRefTarget() : nullptr);
    // The input block is capped at the window's length, so it can't outlast the time the player
    // has to counter. A window of 0 or less takes the branch that passes zero time and no flags.
    const float fBlock = fWindow < kSyncBlockInputTime ? fWindow : kSyncBlockInputTime;
    if (CInputComponent* pInput = GetInput()) {
        if (fBlock > 0.0f) {
            pInput->BlockInput(nullptr, 0, fBlock, true, true, true);
        } else {
            pInput->BlockInput(nullptr, 0, 0.0f, false, false, false);
        }
    }
    CGameManager* pGame = CGameManager::GetInstancePtr();
    CCameraComponent* pCamera = pGame != nullptr ? CCameraComponent::Of(pGame->GetCamera()) : nullptr;
    if (pCamera != nullptr) {
        const CRntString& sSync = base::global::CGlobalRntStringsMng::GetInstance()->m_sSYNCRONIZEDBLOCK;
        CCameraCtrl* pCtrl = pCamera->GetCtrl(sSync);
        // The type check protects the cast. The opponent and time scale are set before activation
        // so that the controller starts with this block's values.
        if (CTypedObject::IsA(pCtrl, CSynchronizedBlockCameraCtrl::GetStaticType())) {
            auto* pSync = static_cast<CSynchronizedBlockCameraCtrl*>(pCtrl);
            pSync->SetOpponent(pEnemy);
            pSync->SetTimeScale(fCameraValue);
            pCamera->ActivateCtrlByName(sSync, false);
        }
    }
    if (input::CInputManager* pInputManager = input::CInputManager::GetInstancePtr())
        pInputManager->Vibrate(kSyncVibrateTime, kSyncVibrateLeft, kSyncVibrateRight);
}

// ---- Threats

void CPlayerAttackComponent::FaceThreats(int32_t iInput) {
    // A true "DoNotRotateToThreats" in the "GAME" section switches the turn off altogether,
    // including the final ApplyFacing.
    CGameManager* pGame = CGameManager::GetInstancePtr();
    if (pGame != nullptr) {
        bool bNoRotation = false;
        CBlackboard::CSection* pSection = pGame->GetGameBlackboard().GetSection(CRntString("GAME"));
        if (pSection != nullptr && pSection->GetBool(CRntString("DoNotRotateToThreats"), bNoRotation) && bNoRotation)
            return;
    }
    CTeamManager* pTeams = CTeamManager::GetInstancePtr();
    CMovementComponent* pMovement = GetMovement();
    if (pTeams == nullptr || pMovement == nullptr) return;  // no team manager, or a component the class does not give
    const int32_t a0 = int32_t(pTeams->GetLine(CTeamManager::E_GROUND_LEFT).GetCount());
    const int32_t b0 = int32_t(pTeams->GetLine(CTeamManager::E_GROUND_RIGHT).GetCount());
    const int32_t a1 = int32_t(pTeams->GetLine(CTeamManager::E_AIR_LEFT).GetCount());
    const int32_t b1 = int32_t(pTeams->GetLine(CTeamManager::E_AIR_RIGHT).GetCount());
    // Here a counts threats on the left and b those on the right. By default ground and air lines
    // both count; the branches below narrow this to the lines that matter for the input.
    int32_t a = a0 + a1;
    int32_t b = b0 + b1;
    if (!IsInAir()) {
        if (iInput == E_INPUT_DIRECT || iInput == E_INPUT_SECONDARY) {
            a = a0;
            b = b0;
        }
    } else if (iInput == E_INPUT_DIRECT) {
        a = a1;
        b = b1;
    } else if (iInput == E_INPUT_SECONDARY) {
        a = a0;
        b = b0;
    }
    CVector3D vFacing = pMovement->GetFacingDirection();
    // The player turns only if all counted threats are on one side. On the ground with two air
    // threats on the left and one ground threat on the right, a direct attack counts 0 and 1 and
    // faces right, while a wide one counts 2 and 1 and keeps its facing.
    if (a > 0 && b == 0) vFacing = CVector3D(-1.0f, 0.0f, 0.0f);
    if (a == 0 && b > 0) vFacing = CVector3D(1.0f, 0.0f, 0.0f);
    ApplyFacing(vFacing);
}

// ---- Hits

CProps* CPlayerAttackComponent::FindCurrentDamageEventProps() const {
    // A running chain event takes precedence over the volumes, which are then tried in the order
    // box, sphere, bone to bone. Null means that no damage event is current, or that the current
    // one has no properties.
    if (m_ChainEvent.m_pCurrentEvent != nullptr) return m_ChainEvent.m_pProps;
    for (EVolume eVolume : {E_VOLUME_BOX, E_VOLUME_SPHERE, E_VOLUME_BONE_TO_BONE}) {
        if (m_aVolumes[eVolume].m_pCurrentEvent != nullptr) return m_aVolumes[eVolume].m_pProps;
    }
    return nullptr;
}

int32_t CPlayerAttackComponent::ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) {
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr || pTarget == nullptr) return 0;  // a component the class does not give, or no target
    // Blocking is read before ReceiveHit, so the preset chosen below reflects the state in which
    // the hit found the target.
    CComponent* pTargetReaction = pTarget->GetCachedComponent(E_CACHED_REACTION);
    const bool bBlocking = CTypedObject::IsA(pTargetReaction, CReactionComponent::GetStaticType()) &&
                           static_cast<CReactionComponent*>(pTargetReaction)->IsBlocking();
    CLifeComponent* pLife = CLifeComponent::Of(pTarget);
    // A dead target takes only groundbreaker hits. The 0 returned here means ReceiveHit was never
    // called.
    if (pLife == nullptr || (pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD && !info.m_bGroundbreaker)) return 0;
    const int32_t iResult = pLife->ReceiveHit(info);

    bool bSlomo = iResult == 1;
    // With an empty hit list, the first hit skips these extra conditions. The list is only read
    // here, not extended.
    if (state.m_HitList.GetCount() > 0) {
        CGameManager* pGame = CGameManager::GetInstancePtr();
        // The game manager keeps no logic-effect lock: only a running preset holds a later hit back.
        bSlomo = bSlomo && !m_bOnlyFirstDamageSlomoFX && pGame != nullptr && pGame->GetRunningLogicFXID().IsEmpty();
    }
    bSlomo = bSlomo && pLife->m_bWantsLogicFXPreset;

    // Results 1 and 2 both show the impact effect, but only 1 can lead to slow motion.
    if (iResult == 1 || iResult == 2) {
        if (CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr())
            pPools->SpawnEffect(kWhipImpact, info.m_vHitPoint, base::math::DirectionToEulerAngles(info.m_vHitDirection),
                                true);
    }
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (bSlomo && m_pOwner->GetCharClassName() != nullptr) {
        if (CTrackRange* pKey = pAnim->FindEventAt(-1, kDamageSlomoFX)) {
            const CRntString sPreset = ReadText(pKey->m_pValues, "Preset");
            const CRntString sBreaker = bBlocking ? ReadText(pKey->m_pValues, "Preset Breaker") : CRntString();
            // The breaker preset wins if the target was blocking and the event names one, then
            // "Preset", then "DEFAULT". A blocking target with only "Preset" filled in therefore
            // gets the same preset as one that isn't blocking.
            const CRntString sPlay =
                !sBreaker.IsEmpty() ? sBreaker : (!sPreset.IsEmpty() ? sPreset : CRntString("DEFAULT"));
            if (CGameManager* pGame = CGameManager::GetInstancePtr())
                pGame->PlayLogicFXPreset(sPlay, info.m_vHitDirection);
        }
    }
    return iResult;
}
