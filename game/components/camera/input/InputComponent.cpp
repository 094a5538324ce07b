// CInputComponent: construction, siblings, enabling, blocks and suspensions,
// the callbacks and the action names. The per-frame update is in
// InputComponentUpdate.cpp.
#include "game/components/camera/input/InputComponent.h"

#include <strings.h>
#include <cstring>

#include "base/log/Assert.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/script/ScriptCall.h"

using base::global::CRntString;

// Keeps the state that decides which player input gets through, and ties the component to its
// entity, the pad registry and the scripts. Enabling, disabling, suspending and resuming move the
// one pad observer on and off the registry. Blocks and resets pass through ResetInputState and
// SetBlock, and the per-frame update reads the result back through IsBlocked and IsActionIgnored.
// RunInputCallbacks matches the callbacks armed by SetCallback against the masks of a frame. The
// name helpers go between action bits and script names by bit index.
DEFINE_TYPE(CInputComponent) {}

namespace {

// Lookup key and class of one sibling. BindSiblings indexes the table by ESibling value, so the
// rows must keep the order of that enum.
struct SSiblingKey {
    const char* m_pKey;
    const char* m_pClass;
};
// The push component is reached as a movement.
constexpr SSiblingKey kSiblingKeys[CInputComponent::E_SIBLING_COUNT] = {
    {"MOVEMENT", "CPlayerMovement"},
    {"ATTACK", "CPlayerAttackComponent"},
    {"REACTION", "CPlayerReactionComponent"},
    {"MAGIC", "CMagicComponent"},
    {"ANIMATION", "CAnimationComponent"},
    {"PUSH", "CMovementComponent"},
    {"SMARTOBJECTUSER", "CSmartObjectUserComponent"},
};

// Entry i names the action with bit 1 << i, so the order must follow EInputAction: index 4, "Use",
// is bit 16.
constexpr const char* kActionNames[kInputActionCount] = {
    "AlternativeAttack", "Jump",         "WideAttack", "DirectAttack", "Use",  "Block", "FirstWeapon",
    "SecondWeapon",      "ToggleWeapon", "LightMagic", "DarkMagic",    "Move", "Look",
};

// Bit index of a single action bit, or -1.
int32_t ActionIndex(uint32_t uAction) {
    // Clearing the lowest set bit leaves something only when several are set: 6 & 5 is 4, so the
    // mask 6 is refused.
    if (uAction == 0 || (uAction & (uAction - 1)) != 0) return -1;
    int32_t i = 0;
    while ((uAction >>= 1) != 0) ++i;
    // Bit 4096 gives 12, the last valid index; 8192 gives 13 and is refused.
    return i < kInputActionCount ? i : -1;
}

}  // namespace

CInputComponent* CInputComponent::Of(const CEntity* pEntity) {
    CComponent* pComponent = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_INPUT) : nullptr;
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CInputComponent*>(pComponent) : nullptr;
}

CInputComponent::CInputComponent()
    : m_PadObserver("InputComponent", 0xFFFFFFFFu),
      m_TapInput("TAP_INPUT", 3),
      m_TempInput("TEMP_INPUT", 40),
      m_TempPadActions("TEMP_PAD_OBS", 27),
      m_MovementInput("MOVEMENT_INPUT", 20),
      m_AttackInput("ATTACK_INPUT", 20) {
    // No sibling is bound at this point, so the reset only sets this object's own state. The
    // all-false notification equals the stored one and is not sent to script.
    ResetInputState();
    RegisterObserver();
}

CInputComponent::~CInputComponent() { UnregisterObserver(); }

bool CInputComponent::BindSiblings() {
    if (m_pOwner != nullptr) {
        for (int32_t i = 0; i < E_SIBLING_COUNT; ++i) {
            // Living siblings are kept, so a repeated call only fills the gaps and replaces
            // references that have died.
            if (m_aSiblings[i].Get() != nullptr) continue;
            CComponent* pFound =
                m_pOwner->GetComponentOfClass(CRntString(kSiblingKeys[i].m_pKey), kSiblingKeys[i].m_pClass);
            m_aSiblings[i].Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
        }
    }
    // Only movement, attack and reaction are required. The other four may be missing.
    return GetSibling(E_SIBLING_MOVEMENT) != nullptr && GetSibling(E_SIBLING_ATTACK) != nullptr &&
           GetSibling(E_SIBLING_REACTION) != nullptr;
}

CComponent* CInputComponent::GetSibling(ESibling eWhich) const {
    return static_cast<CComponent*>(m_aSiblings[eWhich].Get());
}

CMovementComponent* CInputComponent::GetMovement() const {
    return static_cast<CMovementComponent*>(GetSibling(E_SIBLING_MOVEMENT));
}

CPlayerReactionComponent* CInputComponent::GetReaction() const {
    return static_cast<CPlayerReactionComponent*>(GetSibling(E_SIBLING_REACTION));
}

bool CInputComponent::IsSiblingEnabled(ESibling eWhich) const {
    CComponent* pSibling = GetSibling(eWhich);
    return pSibling != nullptr && pSibling->IsEnabled();
}

void CInputComponent::OnLevelLoaded() {
    // Disabling first clears state and queue and takes the observer off the registry. The second
    // call then enables the component even if it was disabled before the load.
    SetEnabled(false);
    SetEnabled(true);
}

int32_t CInputComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_QUERY) {
        const char* pName = message.m_sName.CStr();
        uint32_t uBit = 0;
        if (std::strcmp(pName, "APressed") == 0) uBit = E_INPUT_ALTERNATIVE_ATTACK;
        if (std::strcmp(pName, "BPressed") == 0) uBit = E_INPUT_JUMP;
        if (uBit != 0) {
            // m_uHeld gathers kind 2 records only, so a frame that brought just the kind 1 record
            // of a press still answers false.
            message.m_Parameters.WriteFormat("b", (m_uHeld & uBit) != 0);
            return E_MESSAGE_HANDLED;
        }
    }
    return CComponent::OnMessage(message);
}

void CInputComponent::RegisterObserver() {
    // The flag keeps the observer from being added twice. It stays false when there is no
    // registry, so a later enable or resume tries again.
    if (m_bObserverRegistered) return;
    // Without pads (no registry installed) there is nothing to observe.
    IPadObserverRegistry* pRegistry = GetPadObserverRegistry();
    if (pRegistry == nullptr) return;  // no pad registry (tools, tests)
    pRegistry->AddObserver(&m_PadObserver);
    if (m_PadObserver.m_iDelay < 1) m_PadObserver.m_iDelay = 1;
    m_bObserverRegistered = true;
}

// The destructor relies on this too: the registry holds a pointer to m_PadObserver, which dies
// with the component.
void CInputComponent::UnregisterObserver() {
    if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->RemoveObserver(&m_PadObserver);
    m_bObserverRegistered = false;
}

void CInputComponent::SetEnabled(bool bEnabled) {
    m_bEnabled = bEnabled;
    if (bEnabled) {
        RegisterObserver();
    } else {
        UnregisterObserver();
        // Emptied once the observer is off the registry, so enabling again does not replay old
        // presses.
        m_PadObserver.m_iEventCount = 0;
        ResetMovementMotion();
        ResetInputState();
    }
    // Script is told on each call, even when the value did not change.
    CallLuaFunction("guicallbacks.OnInputEnabledChanged", "b", bEnabled);
}

// Leaves m_bEnabled, blocks and timers as they are, unlike SetEnabled(false).
void CInputComponent::SuspendObserver() {
    UnregisterObserver();
    m_PadObserver.m_iEventCount = 0;
}

void CInputComponent::ResumeObserver() {
    // A component disabled during the suspension stays off the pad.
    if (m_bEnabled) RegisterObserver();
}

void CInputComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    (void)params;
    if (iCallbackId != 18) return;
    CPlayerReactionComponent* pReaction = GetReaction();
    if (pReaction != nullptr && !pReaction->IsBlockHeld()) pReaction->EndBlock();
}

void CInputComponent::ResetMovementMotion() {
    if (CPlayerMovement* pPlayer = CPlayerMovement::From(GetMovement())) pPlayer->ResetMotion();
}

void CInputComponent::EndReactionBlock() {
    // No reaction component: no block to end.
    CPlayerReactionComponent* pReaction = GetReaction();
    if (pReaction == nullptr) return;  // the class may not give the entity this component
    pReaction->SetBlockHeld(false);
    pReaction->EndBlock();
}

void CInputComponent::ResetInputState() {
    m_fSuspendTime = 0.0f;
    // The value 10 matches none of the directions -1, 0 and 1 that DetectDoubleTap compares, so
    // the first move record after a reset counts as a change.
    m_fLastStickDirection = kResetStickDirection;
    m_uPressed = m_uHeld = m_uReleased = 0;
    m_fLastDirectionChangeTime = 0.0f;
    m_fTapHoldTime = 0.0f;
    m_iTapState = 0;
    m_fBlockTime = 0.0f;
    m_TapInput.Clear();
    m_MovementInput.Clear();
    m_AttackInput.Clear();
    m_BlockedActions.Clear();
    m_bBlockRight = m_bBlockLeft = false;
    // Armed callbacks are lost here, and BlockInput and IgnoreInput come through this reset, so a
    // callback meant to work during a block has to be armed after it.
    for (SCallback& callback : m_aCallbacks) callback = SCallback();
    for (int32_t i = 0; i < kInputActionCount; ++i) {
        if (m_abIgnoredPresent[i]) m_abIgnored[i] = false;
    }
    EndReactionBlock();
    if (CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(GetSibling(E_SIBLING_ATTACK)))
        pAttack->ResetInputBuffers();
    // Reaches script only if the last report had one of the five values set.
    NotifyIgnoreChanges(false, false, false, false, false);
}

void CInputComponent::ResetInput(float fTime) {
    ResetMovementMotion();
    ResetInputState();
    // Set last, because ResetInputState zeroes the suspend time.
    m_fSuspendTime = fTime;
}

void CInputComponent::ClearBlock() {
    m_fBlockTime = 0.0f;
    m_BlockedActions.Clear();
    m_bBlockRight = m_bBlockLeft = false;
}

// Replaces the former block as a whole instead of adding to it. A null list leaves no blocked
// actions, only the two direction flags.
void CInputComponent::SetBlock(const EInputAction* pActions, int32_t iCount, float fTime, bool bBlockRight,
                               bool bBlockLeft) {
    m_fBlockTime = fTime;
    m_BlockedActions.Clear();
    for (int32_t i = 0; pActions != nullptr && i < iCount; ++i) m_BlockedActions.PushBack(pActions[i]);
    m_bBlockRight = bBlockRight;
    m_bBlockLeft = bBlockLeft;
}

void CInputComponent::BlockInput(const EInputAction* pActions, int32_t iCount, float fTime, bool bBlockRight,
                                 bool bBlockLeft, bool bResetMovement) {
    // Must not reach SetBlock: a block with time 0 has no countdown and would stay until lifted.
    if (fTime <= 0.0f) {
        ClearBlock();
        return;
    }
    // A request that names nothing skips the reset, yet with a positive time it still replaces the
    // current block with an empty one.
    if ((pActions != nullptr && iCount > 0) || bBlockRight || bBlockLeft) {
        if (bResetMovement) ResetMovementMotion();
        // Has to come before SetBlock, since the reset clears the block list.
        ResetInputState();
    }
    SetBlock(pActions, iCount, fTime, bBlockRight, bBlockLeft);
}

void CInputComponent::IgnoreInput(const EInputAction* pActions, int32_t iCount, bool bBlockRight, bool bBlockLeft) {
    if ((pActions != nullptr && iCount > 0) || bBlockRight || bBlockLeft) {
        ResetMovementMotion();
        ResetInputState();
    }
    // UpdateIgnoreMasks counts down only times above 0, so the 0 here makes the block last until
    // ResetIgnoreInput or another reset or block.
    SetBlock(pActions, iCount, 0.0f, bBlockRight, bBlockLeft);
}

void CInputComponent::ResetIgnoreInput() { ClearBlock(); }

bool CInputComponent::IsBlocked(EInputAction eAction) const { return m_BlockedActions.Contains(eAction); }

bool CInputComponent::IsActionIgnored(EInputAction eAction) const {
    const int32_t i = ActionIndex(eAction);
    // An action without a presence flag, a combined mask and E_INPUT_NONE all read as not ignored.
    return i >= 0 && m_abIgnoredPresent[i] && m_abIgnored[i];
}

void CInputComponent::SetIgnored(EInputAction eAction, bool bIgnored) {
    const int32_t i = ActionIndex(eAction);
    if (i < 0) return;
    m_abIgnoredPresent[i] = true;
    m_abIgnored[i] = bIgnored;
}

void CInputComponent::NotifyIgnoreChanges(bool bSuspended, bool bLight, bool bDark, bool bFirst, bool bSecond) {
    const bool abNow[5] = {bSuspended, bLight, bDark, bFirst, bSecond};
    // The five values are compared together with the last report, so script hears of changes and
    // not of each frame.
    if (std::memcmp(abNow, m_abLastNotified, sizeof(abNow)) == 0) return;
    std::memcpy(m_abLastNotified, abNow, sizeof(abNow));
    // The argument order differs from the parameters: suspended, second weapon, first weapon,
    // light, dark.
    CallLuaFunction("guicallbacks.OnInputIgnoredChanged", "bbbbb", bSuspended, bSecond, bFirst, bLight, bDark);
}

void CInputComponent::SetCallback(ECallback eWhich, const char* pFunction, uint32_t uMask, bool bStrict) {
    if (eWhich < 0 || eWhich >= E_CALLBACK_COUNT) return;
    SCallback& callback = m_aCallbacks[eWhich];
    // A null or empty name disarms the slot, as RunInputCallbacks skips empty names.
    callback.m_sFunction = pFunction != nullptr ? pFunction : "";
    callback.m_uMask = uMask;
    callback.m_bStrict = bStrict;
}

void CInputComponent::RunInputCallbacks(uint32_t uPressed, uint32_t uHeld, uint32_t uReleased, bool bSuspended) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Must follow the order of ECallback: the released mask comes second, and the "pressed"
    // callback is matched against the held mask.
    const uint32_t auFrameMasks[E_CALLBACK_COUNT] = {uPressed, uReleased, uHeld};
    for (int32_t i = 0; i < E_CALLBACK_COUNT; ++i) {
        SCallback& callback = m_aCallbacks[i];
        const uint32_t uFrameMask = auFrameMasks[i];
        // A strict callback passed over during a suspension stays armed.
        if (callback.m_sFunction.IsEmpty() || (callback.m_bStrict && bSuspended)) continue;
        if (callback.m_uMask == 0 || (callback.m_uMask & uFrameMask) == 0) continue;
        // The callbacks are script functions: an entity without a script calls none.
        if (m_pOwner->GetCachedComponent(E_CACHED_SCRIPT) == nullptr) continue;
        // The list names the whole frame mask, not just the actions the callback asked for:
        // callback mask 2 with frame mask 6 gives "Jump,WideAttack".
        const CRntString sActions = BuildActionList(uFrameMask, callback.m_bStrict);
        if (sActions.IsEmpty()) continue;
        // It fires once: disarm before the call, which may arm it again.
        const CRntString sFunction = callback.m_sFunction;
        callback.m_sFunction = "";
        CallLuaFunctionByName(sFunction.CStr(), "ss", m_pOwner->GetName().CStr(), sActions.CStr());
    }
}

const char* CInputComponent::ActionName(uint32_t uAction) {
    const int32_t i = ActionIndex(uAction);
    return i >= 0 ? kActionNames[i] : "";
}

EInputAction CInputComponent::ActionFromName(const char* pName) {
    // No name names no action.
    if (pName == nullptr) return E_INPUT_NONE;
    for (int32_t i = 0; i < kInputActionCount; ++i) {
        // Case is ignored: "block" matches index 5 and gives 1 << 5, which is 32.
        if (strcasecmp(pName, kActionNames[i]) == 0) return static_cast<EInputAction>(1u << i);
    }
    return E_INPUT_NONE;
}

// Like ActionFromName but case counts, so "jump" gives E_INPUT_NONE.
EInputAction CInputComponent::ActionFromNameExact(const char* pName) {
    // No name names no action.
    if (pName == nullptr) return E_INPUT_NONE;
    for (int32_t i = 0; i < kInputActionCount; ++i) {
        if (std::strcmp(pName, kActionNames[i]) == 0) return static_cast<EInputAction>(1u << i);
    }
    return E_INPUT_NONE;
}

CRntString CInputComponent::BuildActionList(uint32_t uMask, bool bDropIgnored) const {
    // The names take 113 characters and their 12 commas bring that to 125, plus the terminator.
    // Appending checks no bound, so longer names must keep the total within 256.
    char acText[256] = {};
    size_t uLength = 0;
    for (int32_t i = 0; i < kInputActionCount; ++i) {
        const EInputAction eAction = static_cast<EInputAction>(1u << i);
        // Ascending bits fix the order of the names: mask 18 gives "Jump,Use".
        if ((uMask & eAction) == 0 || (bDropIgnored && IsActionIgnored(eAction))) continue;
        const char* pName = kActionNames[i];
        const size_t uName = std::strlen(pName);
        // The thirteen names with their commas fit the buffer.
        if (uLength != 0) acText[uLength++] = ',';
        std::memcpy(acText + uLength, pName, uName);
        uLength += uName;
    }
    acText[uLength] = '\0';
    return CRntString(acText);
}
