// CInputComponent: the player's pad turned into input actions. The component
// under "INPUT" marks its entity as the player. It owns a pad observer, drains
// its queue once a frame, maps the pad bits to EInputAction, filters them
// through the current action's "Ignore Input" track, script blocks and
// suspensions, and hands the result on: records for the player attack
// ("ATTACK_INPUT") and the player movement ("MOVEMENT_INPUT"), the per-frame
// masks, the stick to the movement, the push and smart-object-user components,
// direct calls for use, block, magic and weapon toggling, one-shot script
// callbacks and two GUI notifications.
//
// Created by class name (tag E_ALLOC_LOGIC), enabled, with its observer
// registered. Siblings are held by weak references bound by key and class;
// a dead one makes the step that needs it do nothing. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/input/EInputAction.h"
#include "game/components/camera/input/InputEventList.h"
#include "game/components/camera/input/SInputEvent.h"
#include "game/core/entity/Component.h"
#include "game/core/input/SPadObserverData.h"

class CAnimationComponent;
class CMovementComponent;
class CPlayerReactionComponent;

class CInputComponent : public CComponent {
    DECLARE_TYPE(CInputComponent, CComponent)

public:
    // One-shot script callback: the function fires once when a frame's mask
    // holds one of its actions.
    struct SCallback {
        base::global::CRntString m_sFunction;
        uint32_t m_uMask = 0;
        bool m_bStrict = false;
    };
    enum ECallback : int32_t { E_CALLBACK_TRIGGERED, E_CALLBACK_RELEASED, E_CALLBACK_PRESSED, E_CALLBACK_COUNT };

    // Sibling references, bound by key and class.
    enum ESibling : int32_t {
        E_SIBLING_MOVEMENT,
        E_SIBLING_ATTACK,
        E_SIBLING_REACTION,
        E_SIBLING_MAGIC,
        E_SIBLING_ANIMATION,
        E_SIBLING_PUSH,
        E_SIBLING_SMART_OBJECT_USER,
        E_SIBLING_COUNT
    };

    // The pad bits that carry actions: 1 up to 0x4000000.
    static constexpr uint32_t kPadBitsMask = 0x7FFFFFFu;
    static constexpr float kResetStickDirection = 10.0f;
    static constexpr float kNoStickDirection = 2.0f;
    static constexpr float kTapWindow = 0.4f;
    static constexpr float kTapDeadZone = 0.6f;
    static constexpr float kSprintStickLimit = 0.75f;
    static constexpr float kSprintHoldTime = 0.2f;
    static constexpr float kMoveDeadZone = 0.3f;
    static constexpr float kRunLimit = 0.7f;
    static constexpr float kLookDeadZone = 0.5f;

    // Builds the lists and the observer, resets the state and registers the observer.
    CInputComponent();
    // Unregisters the observer.
    ~CInputComponent() override;
    // The entity's input component, or null.
    static CInputComponent* Of(const CEntity* pEntity);

    bool BindSiblings() override;
    // Disabled, then enabled again.
    void OnLevelLoaded() override;
    void Update(float fElapsed) override;
    // Queries "APressed" and "BPressed": the held bits of AlternativeAttack (1) and Jump (2).
    int32_t OnMessage(SComponentMessage& message) override;
    void SetEnabled(bool bEnabled) override;
    // Event 18 (block end): ends the reaction's block unless the button holds it.
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // Clears every piece of input state (timers, buffers, blocks, callbacks, ignored actions), ends a
    // held block and empties the attack's input buffers.
    void ResetInputState();
    // Resets the movement's motion and the state, then suspends input for the time.
    void ResetInput(float fTime);
    // Blocks the actions and directions for the time (not above 0 lifts any block).
    void BlockInput(const EInputAction* pActions, int32_t iCount, float fTime, bool bBlockRight, bool bBlockLeft,
                    bool bResetMovement);
    // Blocks the actions and directions until lifted.
    void IgnoreInput(const EInputAction* pActions, int32_t iCount, bool bBlockRight, bool bBlockLeft);
    // Lifts any block.
    void ResetIgnoreInput();
    // The ignored map's value, false for an action not in it.
    bool IsActionIgnored(EInputAction eAction) const;
    // Fires the armed callbacks whose masks meet the frame's masks.
    void RunInputCallbacks(uint32_t uPressed, uint32_t uHeld, uint32_t uReleased, bool bSuspended);
    // Off the pad while the file cacher loads or a cutscene has control (the enabled flag stays), and back.
    void SuspendObserver();
    void ResumeObserver();
    // Arms a callback (function name, actions, strict flag).
    void SetCallback(ECallback eWhich, const char* pFunction, uint32_t uMask, bool bStrict);

    // Names of the actions.
    static const char* ActionName(uint32_t uAction);
    static EInputAction ActionFromName(const char* pName);
    static EInputAction ActionFromNameExact(const char* pName);
    // The names of the mask's bits in ascending order, joined by ",".
    base::global::CRntString BuildActionList(uint32_t uMask, bool bDropIgnored) const;

    // Masks of this frame's records that were not ignored.
    uint32_t GetPressedActions() const { return m_uPressed; }
    uint32_t GetHeldActions() const { return m_uHeld; }
    uint32_t GetReleasedActions() const { return m_uReleased; }
    float GetSuspendTime() const { return m_fSuspendTime; }
    void SetSuspendTime(float fTime) { m_fSuspendTime = fTime; }
    bool IsSuspended() const { return m_bSuspended; }
    float GetBlockTime() const { return m_fBlockTime; }
    // The action is in the block's list.
    bool IsBlocked(EInputAction eAction) const;
    // The block also ignores moving right (left).
    bool IsRightBlocked() const { return m_bBlockRight; }
    bool IsLeftBlocked() const { return m_bBlockLeft; }
    bool IsInSprintTutorial() const { return m_bInSprintTutorial; }
    void SetInSprintTutorial(bool bOn) { m_bInSprintTutorial = bOn; }
    const SCallback& GetCallback(ECallback eWhich) const { return m_aCallbacks[eWhich]; }
    int32_t GetTapState() const { return m_iTapState; }
    float GetLastStickDirection() const { return m_fLastStickDirection; }
    bool IsObserverRegistered() const { return m_bObserverRegistered; }

    SPadObserverData& GetPadObserver() { return m_PadObserver; }
    CInputEventList<SInputEvent>& GetMovementInput() { return m_MovementInput; }
    CInputEventList<SInputEvent>& GetAttackInput() { return m_AttackInput; }
    const CInputEventList<SInputEvent>& GetTempInput() const { return m_TempInput; }
    const CInputEventList<float>& GetTapInput() const { return m_TapInput; }

    // The sibling while it lives, else null.
    CComponent* GetSibling(ESibling eWhich) const;
    CMovementComponent* GetMovement() const;
    CPlayerReactionComponent* GetReaction() const;

private:
    // A live sibling that is enabled.
    bool IsSiblingEnabled(ESibling eWhich) const;
    void RegisterObserver();
    void UnregisterObserver();
    void ResetMovementMotion();
    void SetBlock(const EInputAction* pActions, int32_t iCount, float fTime, bool bBlockRight, bool bBlockLeft);
    void ClearBlock();
    void SetIgnored(EInputAction eAction, bool bIgnored);
    // Steps 1 to 6 of the ignore masks.
    void UpdateIgnoreMasks(float fElapsed);
    void ReadPadQueue(float fElapsed);
    void HandleRecords(bool bAttackEnabled, bool bMovementEnabled, float fElapsed);
    void HandleButtonRecord(const SInputEvent& record, bool bAttackEnabled, bool bMovementEnabled);
    void DetectDoubleTap(float fValue);
    void EndReactionBlock();
    void NotifyIgnoreChanges(bool bSuspended, bool bLight, bool bDark, bool bFirst, bool bSecond);

    SPadObserverData m_PadObserver;
    bool m_bObserverRegistered = false;
    uint32_t m_uPressed = 0;
    uint32_t m_uHeld = 0;
    uint32_t m_uReleased = 0;
    float m_fTapHoldTime = 0.0f;
    CInputEventList<float> m_TapInput;
    float m_fLastStickDirection = kResetStickDirection;
    float m_fLastDirectionChangeTime = 0.0f;
    int32_t m_iTapState = 0;
    CInputEventList<SInputEvent> m_TempInput;
    CInputEventList<EInputAction> m_TempPadActions;
    CInputEventList<SInputEvent> m_MovementInput;
    CInputEventList<SInputEvent> m_AttackInput;
    float m_fSuspendTime = 0.0f;
    base::global::CRntList<EInputAction> m_BlockedActions;
    bool m_bBlockRight = false;
    bool m_bBlockLeft = false;
    float m_fBlockTime = 0.0f;
    bool m_bSuspended = false;
    // The ignored map over the thirteen actions: present flag and value by bit index.
    bool m_abIgnoredPresent[kInputActionCount] = {};
    bool m_abIgnored[kInputActionCount] = {};
    SCallback m_aCallbacks[E_CALLBACK_COUNT];
    bool m_bInSprintTutorial = false;
    bool m_abLastNotified[5] = {};
    base::global::CWeakPtr<CTypedObject> m_aSiblings[E_SIBLING_COUNT];

    // Per-frame values of an update.
    float m_fStickX = 0.0f;
    float m_fLook = 0.0f;
    float m_fMoveTime = 0.0f;
    float m_fSpeed = 0.0f;
    base::math::CVector3D m_vMoveDirection;
    bool m_bBlockSeen = false;
};
