// CPlayerAttackComponent: the members, siblings, life cycle, messages, entity
// events and the per-frame update. The input and the attacks are in
// PlayerAttackInput.cpp, the secondary weapons and the combat mode in
// PlayerAttackSecondary.cpp, the experience in PlayerAttackProgression.cpp.
#include "game/components/combat/attack/PlayerAttackComponent.h"

#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/WeaponTuning.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/ProgressionDefinition.h"

using base::file::CRntFile;
using base::global::CRntString;

// These defaults repeat the members' initialisers in the class, so a change to one has to be made
// to the other as well.
DEFINE_TYPE(CPlayerAttackComponent) {
    TYPE_VAR(m_bOnlyFirstDamageSlomoFX, 'b', false);
    TYPE_VAR(m_fThrowSecondaryMinHoldTime, 'f', 1.0f);
    TYPE_VAR(m_fForceThrowSecondaryWeaponTime, 'f', 2.0f);
    TYPE_VAR(m_fInputBufferTime, 'f', 0.2f);
    TYPE_VAR(m_bUseInputBuffer, 'b', true);
}

namespace {

// The longest time without a drop of the characters that change it.
constexpr float kVarenMaxTimeWithoutDrop = 500.0f;
constexpr float kOtherMaxTimeWithoutDrop = 1500.0f;

// Casts without checking the type, so it suits only a type that whatever was bound is sure to
// have; the grab is read through it as a plain CComponent.
template <class T>
T* Live(const base::global::CWeakPtr<CTypedObject>& ref) {
    return static_cast<T*>(ref.Get());
}

// A live reference is left alone, which makes repeated binding cheap and harmless to what is
// already bound. An empty or dead one is looked up again and stays empty when the entity has no
// component under the key.
void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey) {
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// The key a sibling was bound by does not prove its class, so the type is checked on each read.
// Callers have to expect null, for a dead sibling as well as for one of another class.
template <class T>
T* LiveOfType(const base::global::CWeakPtr<CTypedObject>& ref) {
    CTypedObject* p = ref.Get();
    return CTypedObject::IsA(p, T::GetStaticType()) ? static_cast<T*>(p) : nullptr;
}

const CRntString kDirectAttackHold("Direct Attack Hold");
const CRntString kWideAttackHold("Wide Attack Hold");

bool Is(const SComponentMessage& message, const char* pName) { return std::strcmp(message.m_sName.CStr(), pName) == 0; }

}  // namespace

CPlayerAttackComponent::CPlayerAttackComponent() : m_UnlockTable(37, false) {}

CPlayerAttackComponent::~CPlayerAttackComponent() {
    ReleaseConcentrate();
    FreeAttackCache();
}

CPlayerAttackComponent* CPlayerAttackComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CPlayerAttackComponent*>(pComponent) : nullptr;
}

// The cached slot may hold an attack component of another class, so the result goes through the
// type check in From.
CPlayerAttackComponent* CPlayerAttackComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_PLAYER_ATTACK)) : nullptr;
}

CInputComponent* CPlayerAttackComponent::GetInput() const { return LiveOfType<CInputComponent>(m_Input); }
CPlayerMovement* CPlayerAttackComponent::GetPlayerMovement() const {
    return LiveOfType<CPlayerMovement>(m_PlayerMovement);
}
CPlayerReactionComponent* CPlayerAttackComponent::GetReaction() const {
    return LiveOfType<CPlayerReactionComponent>(m_Reaction);
}
CInventoryComponent* CPlayerAttackComponent::GetInventory() const {
    return LiveOfType<CInventoryComponent>(m_Inventory);
}
CComponent* CPlayerAttackComponent::GetGrab() const { return Live<CComponent>(m_Grab); }

// ---- Life cycle

bool CPlayerAttackComponent::Initialize() {
    if (m_bCombatGUI) SetHUDIndicatorActive(false);
    return true;
}

// Only the base decides the result. A player sibling that is not found does not make the binding
// fail; its getter just returns null.
bool CPlayerAttackComponent::BindSiblings() {
    const bool bResult = CAttackComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_Magic, *m_pOwner, "MAGIC");
    Rebind(m_PlayerMovement, *m_pOwner, "MOVEMENT");
    Rebind(m_Reaction, *m_pOwner, "REACTION");
    Rebind(m_PlayerModelUpdater, *m_pOwner, "MODELUPDATER");
    Rebind(m_Grab, *m_pOwner, "GRAB");
    Rebind(m_Input, *m_pOwner, "INPUT");
    Rebind(m_Inventory, *m_pOwner, "INVENTORY");
    return bResult;
}

void CPlayerAttackComponent::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    for (CRntString& sAction : m_asActions) {
        // A stream with fewer than ten names sets the first ones, in the order of EAction, and
        // leaves the others as they were.
        if (params.GetCursor() >= params.GetSize()) break;
        char acName[CRntFile::kTextFieldSize] = {};
        params.ReadString(acName);
        sAction = CRntString(acName);
    }
}

void CPlayerAttackComponent::PreBeginPlay() {
    UpdateNextProgressionItem();
    BuildAttackCache();
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString& sName = m_pOwner->GetName();
    // The tuning is one global shared by all weapons, so the character that begins play last among
    // these names decides it; any other name leaves the value as it stands.
    if (sName == "Varen") {
        g_WeaponTuning.m_fMaxTimeWithoutDrop = kVarenMaxTimeWithoutDrop;
    } else if (sName == "Ilvaro" || sName == "Dorwin") {
        g_WeaponTuning.m_fMaxTimeWithoutDrop = kOtherMaxTimeWithoutDrop;
    }
}

// The call is virtual, so a character's own override runs, such as the one of
// CIlvaroAttackComponent.
void CPlayerAttackComponent::BeginPlay() { StartSecondaryWeapon(0); }

void CPlayerAttackComponent::Reinitialize() {
    if (!IsEnabled()) SetEnabled(true);
    m_bCombatLocked = false;
}

// Unlike Reinitialize, this keeps the combat-mode lock as it was.
void CPlayerAttackComponent::OnLevelLoaded() {
    if (!IsEnabled()) SetEnabled(true);
}

void CPlayerAttackComponent::DebugDraw() { CAttackComponent::DebugDraw(); }

void CPlayerAttackComponent::SetControlTaken(bool bTaken) {
    // Done for both directions, so a press or a held weapon from before the change does not carry
    // over to the other side of it.
    ResetInputBuffers();
    SetEnabled(!bTaken);
}

// ---- Per frame

int32_t CPlayerAttackComponent::CurrentFrame() const {
    CAnimationComponent* pAnim = GetAnimation();
    return pAnim != nullptr ? pAnim->GetCurrentFrame() : 0;
}

// Without a movement component the owner counts as standing on the ground.
bool CPlayerAttackComponent::IsInAir() const {
    const CMovementComponent* pMovement = GetMovement();
    return pMovement != nullptr && pMovement->IsAirborne();
}

// The order matters. Buffers age before new input is read, so a press buffered by that reading is
// not shortened by the same frame. Input comes before the animation frame is taken, because a
// press may start another action. Damage and link events then work on that frame.
void CPlayerAttackComponent::Update(float fElapsed) {
    CAttackComponent::Update(fElapsed);
    if (m_bUseInputBuffer) {
        for (SBufferedInput& input : m_aInputs) {
            // The time may end slightly below zero, for example 0.01 - 0.016 = -0.006, and is then
            // left alone; zero or less means nothing is buffered.
            if (input.m_fBufferTimeLeft > 0.0f) input.m_fBufferTimeLeft -= fElapsed;
        }
    }
    m_fOrbSoundTimer += fElapsed;
    // When the records were not read, they are dropped so that they do not pile up and act in a
    // later frame.
    if (!ProcessInputEvents()) {
        if (CInputComponent* pInput = GetInput()) pInput->GetAttackInput().Clear();
    }
    if (CAnimationComponent* pAnim = GetAnimation()) {
        const int32_t iFrame = CurrentFrame();
        if (IsAttackRunning()) {
            m_fOpenAttackTimer += fElapsed;
            // Closes an attack that is still marked as running although the animation is back in
            // its default loop. The timer counts the whole attack, not only the time in the loop:
            // an attack of 0.8 s is closed in the first update that finds the loop, one of 0.3 s
            // only once 0.5 s have passed.
            if (m_fOpenAttackTimer > kOpenAttackLimit && pAnim->GetCurrentActionName() == pAnim->GetDefaultLoop()) {
                EndAttack();
                m_fOpenAttackTimer = 0.0f;
            }
        } else {
            m_fOpenAttackTimer = 0.0f;
        }
        // The chain goes first because the link events after it may switch to another action, for
        // which iFrame would no longer be the right frame.
        TrackChainDamageEvent(iFrame);
        TrackHoldLinkEvent(E_INPUT_DIRECT, kDirectAttackHold, iFrame);
        TrackHoldLinkEvent(E_INPUT_WIDE, kWideAttackHold, iFrame);
        if (m_bUseInputBuffer) OfferBufferedInputs(iFrame);
    }
    if (m_fCounterWindowLeft > 0.0f) m_fCounterWindowLeft -= fElapsed;
    // Both marks are needed: the button is still down, and a weapon was actually readied by that
    // press.
    if (m_aInputs[E_INPUT_SECONDARY].m_bPressed && m_bSecondaryHeld) UpdateSecondaryHold(fElapsed);
    UpdateCombatMode(fElapsed);
}

// ---- Attacks end

void CPlayerAttackComponent::EndAttack() {
    // An attack that is to be kept leaves everything untouched, including the recorded end time,
    // so a caller cannot rely on the attack being over afterwards.
    if (IsKeepAttack()) return;
    CAttackComponent::EndAttack();
    m_iLastAttackKind = -1;
    m_fLastAttackEndTime = base::global::GetGameTime();
    m_bAttackEndRecorded = true;
}

// A separate flag tells whether an attack has ended yet, since no value of the time itself could
// say so; on false the caller's variable is not written.
bool CPlayerAttackComponent::GetRecordedAttackTime(float& fTime) const {
    if (!m_bAttackEndRecorded) return false;
    fTime = m_fLastAttackEndTime;
    return true;
}

// Forgetting the current key means its remaining frames are not applied, and the next key found
// counts as new even if it is the same one. That lets a repeated action hit the same targets
// again.
void CPlayerAttackComponent::ClearHitLists() {
    CAttackComponent::ClearHitLists();
    m_ChainEvent.m_HitList.Clear();
    m_ChainEvent.m_pCurrentEvent = nullptr;
    m_ChainEvent.m_pProps = nullptr;
    m_sChainAction = CRntString();
    m_bChainNewKey = true;
    m_iChainLastFrame = 0;
    for (SHoldLinkSlot& slot : m_aHoldLinks) slot = SHoldLinkSlot();
}

// Restores the values the members are initialised with, so a landing leaves the air state of a
// fresh component.
void CPlayerAttackComponent::ResetAirState() {
    m_abAirFlags[E_AIR_ATTACK_ALLOWED] = 1;
    m_abAirFlags[E_AIR_HANG_ALLOWED] = 1;
    m_abAirFlags[E_AIR_THROWN] = 0;
    m_iAirThrowCount = 0;
    m_bSecondaryAllowed = true;
    m_iAirComboHits = 0;
    m_iAttackNumber = 0;
}

// ---- Messages and events

int32_t CPlayerAttackComponent::OnMessage(SComponentMessage& message) {
    CRntFile& params = message.m_Parameters;
    const bool bQuery = message.m_uDirection == E_MESSAGE_QUERY;
    // Rewinds before writing, so the answer takes the place of the request in the same stream and
    // the sender reads it from the start.
    auto answer = [&params](auto write) {
        params.Seek(0, 0);
        write();
        return E_MESSAGE_HANDLED;
    };
    if (bQuery && Is(message, "CurrentAmmo")) return answer([&] { params.WriteFormat("i", GetCurrentAmmo()); });
    if (bQuery && Is(message, "MaxAmmo")) return answer([&] { params.WriteFormat("i", GetMaxAmmo()); });
    if (bQuery && Is(message, "HasAnySecondaryWeapon")) {
        // Only weapons 0 and 1 are asked, through the character's own CanUseSecondary; a character
        // with a further weapon would need it added here.
        return answer([&] { params.WriteFormat("b", CanUseSecondary(0) || CanUseSecondary(1) ? 1 : 0); });
    }
    if (bQuery && Is(message, "ActiveSecondaryWeapon")) {
        return answer([&] { params.WriteFormat("i", m_iActiveSecondary); });
    }
    if (!bQuery && Is(message, "CombatGUI")) {
        params.Seek(0, 0);
        uint8_t uOn = 0;
        // Here an unreadable value fails the message and keeps the flag. "SetCombatModeParams"
        // below also keeps its flag in that case but still reports the message as handled.
        if (params.ReadFormat("b", &uOn) == 0) return E_MESSAGE_FAILED;
        m_bCombatGUI = uOn != 0;
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetCombatModeParams")) {
        params.Seek(0, 0);
        uint8_t uOn = 0;
        if (params.GetCursor() < params.GetSize() && params.ReadFormat("b", &uOn) != 0) m_bCombatModeParams = uOn != 0;
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetSecondaryWeaponMaxAmmo")) {
        params.Seek(0, 0);
        int32_t iAmount = 0;
        // An empty stream is not an error: the amount stays 0 and the maximum is set to 0.
        if (params.GetCursor() < params.GetSize()) params.ReadFormat("i", &iAmount);
        SetSecondaryMaxAmmo(iAmount);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetSecondaryWeaponAmmo")) {
        params.Seek(0, 0);
        int32_t iAmount = 0;
        params.ReadFormat("i", &iAmount);
        SetSecondaryAmmo(iAmount);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "InitFromInventory")) {
        UpdateNextProgressionItem();
        return E_MESSAGE_HANDLED;
    }
    if (bQuery && Is(message, "PctPX")) return answer([&] { params.WriteFormat("f", GetPctPX()); });
    // The index counts from 0 and the answer from 1, so index 3 is reported as level 4.
    if (bQuery && Is(message, "Level")) return answer([&] { params.WriteFormat("i", m_iLevelIndex + 1); });
    // Names not matched above end here, and so does a query-only name that was sent as something
    // other than a query.
    return CAttackComponent::OnMessage(message);
}

void CPlayerAttackComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    // The base sees every event first, including the two handled below.
    CAttackComponent::OnCallback(iCallbackId, params);
    if (iCallbackId == kEventHoldWindowEnd) {
        OnHoldWindowEnd(params);
        return;
    }
    if (iCallbackId == kEventClearFresh) {
        int32_t iType = 0;
        // An event without a "Type" clears the direct input's flag, since 0 is E_INPUT_DIRECT.
        if (!params.GetInt(CRntString("Type"), iType, false)) iType = 0;
        // A type outside the five inputs names no buffer.
        if (iType >= 0 && iType < E_INPUT_COUNT) m_aInputs[iType].m_bFresh = false;
    }
}

CProgressionDefinition* CPlayerAttackComponent::GetNextProgressionItem() const {
    return LiveOfType<CProgressionDefinition>(m_NextProgressionItem);
}

// Held weakly, so the component does not keep the definition alive, and the getter gives null once
// it is gone.
void CPlayerAttackComponent::SetNextProgressionItem(CProgressionDefinition* pItem) {
    m_NextProgressionItem.Assign(pItem != nullptr ? pItem->GetWeakRefTarget() : nullptr);
}
