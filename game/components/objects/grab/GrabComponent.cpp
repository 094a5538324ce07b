// The grab component's life cycle, messages, events, the start and the end of a grab.
#include "game/components/objects/grab/GrabComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs a grab as a link between two components that hold each other's entity name. Grab writes the
// target's name on the grabber's side and the grabber's name on the target's side, then suspends
// normal movement and the AI of everyone else. CancelGrab can be called on either side: it follows
// the names to the partner, undoes both halves and switches both components off. The enabled flag
// doubles as the sign that a grab runs, so it has to change together with the names. Partners are
// looked up afresh by name, and each step on a partner first checks that it was found.
DEFINE_TYPE(CGrabComponent) {}

namespace {

// The classes whose grabbers keep their height within the grab distance.
constexpr const char* kSmallClasses[] = {"hunchbackbunch", "skeleton_light"};
// The facing angle the grabbed party turns to.
constexpr float kHalfTurn = 1.57f;

CComponent* MovementOf(const CEntity& entity) { return entity.GetCachedComponent(E_CACHED_MOVEMENT); }

void SetMovementEnabled(const CEntity& entity, bool bEnabled) {
    // An entity without a mover of its own has nothing to switch.
    if (CComponent* pMovement = MovementOf(entity)) pMovement->SetEnabled(bEnabled);
}

void ClearRotationInversion(const CEntity& entity) {
    if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&entity)) pModel->SetForcedRotationInversion(false);
}

void ReleaseAnimationTiming(const CEntity& entity) {
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity)) pAnimation->m_bDrivenFromOutside = false;
}

// The type check comes before the cast, so an empty slot or a component of another type gives null
// and the callers simply skip their effect work.
CFXComponent* EffectsOf(const CEntity& entity) {
    CComponent* pEffects = entity.GetCachedComponent(E_CACHED_EFFECTS);
    return CTypedObject::IsA(pEffects, CFXComponent::GetStaticType()) ? static_cast<CFXComponent*>(pEffects) : nullptr;
}

void StopCrazyEffect(const CEntity& entity) {
    CFXComponent* pEffects = EffectsOf(entity);
    if (pEffects == nullptr) return;  // the class may not give the entity this component
    if (engine::items::effect::IEffect* pCrazy = pEffects->FindEffect("crazy")) pEffects->StopEffect(pCrazy);
}

void HideOverlay(const CEntity& entity) {
    if (CFXComponent* pEffects = EffectsOf(entity)) pEffects->HideOverlayModel();
}

CPlayerAttackComponent* PlayerAttackOf(const CEntity& entity) {
    return CPlayerAttackComponent::From(entity.GetCachedComponent(E_CACHED_PLAYER_ATTACK));
}

CMagicComponent* MagicOf(const CEntity& entity) {
    return CMagicComponent::From(entity.GetCachedComponent(E_CACHED_MAGIC));
}

void PlayAction(const CEntity& entity, const CRntString& sAction) {
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity))
        pAnimation->SetAction(sAction, true, false, true);
}

bool IsSmallClass(const CEntity& entity) {
    const CRntString* pClass = entity.GetCharClassName();
    if (pClass == nullptr) return false;  // an entity may have no class
    for (const char* pName : kSmallClasses)
        if (*pClass == pName) return true;
    return false;
}

}  // namespace

CGrabComponent* CGrabComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_GRAB)) : nullptr;
}

CGrabComponent::CGrabComponent() {
    m_bEnabledManually = true;
    m_sGrabbedByName = "";
    m_sGrabbingName = "";
    m_sCachedAction = "";
}

CGrabComponent::~CGrabComponent() = default;

// ---- Component operations

bool CGrabComponent::Initialize() {
    CMovementComponent::Initialize();
    // Enabled means that a grab runs here, so the component must start off; CancelGrab would
    // otherwise go through its whole release with no partner.
    SetEnabled(false);
    return true;
}

bool CGrabComponent::BindSiblings() {
    CMovementComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The lookup runs only while the reference is empty, so binding again keeps an inventory that
    // was already found. The reference is weak: CanGrabFar has to test it on each use.
    if (m_Inventory.Get() == nullptr) {
        CComponent* pInventory = m_pOwner->GetComponentOfClass(CRntString("INVENTORY"), "CInventoryComponent");
        m_Inventory.Assign(pInventory != nullptr ? pInventory->GetWeakRefTarget() : nullptr);
    }
    return true;
}

void CGrabComponent::Reset() {
    m_sGrabbedByName = "";
    m_sGrabbingName = "";
    m_sCachedAction = "";
    m_bChainReached = false;
    m_fChainTime = 0.0f;
    m_fLastEvaluation = 0.0f;
    ClearReposition();
    m_bEnabledManually = true;
}

int32_t CGrabComponent::OnMessage(SComponentMessage& message) {
    if (message.m_sName == "AddGrabCondition") {
        // The buffers start zeroed, so a text that the message does not fill stays an empty
        // string.
        char acClass[base::file::CRntFile::kTextFieldSize] = {};
        char acAction[base::file::CRntFile::kTextFieldSize] = {};
        char acText[base::file::CRntFile::kTextFieldSize] = {};
        message.m_Parameters.ReadFormatFromStart("sss", acClass, acAction, acText);
        CGrabCondition condition;
        condition.m_sGrabberClass = acClass;
        condition.m_sAction = acAction;
        // Further texts are appended without a separator: "c" followed by "d" becomes the
        // condition "cd", so any space needed between them must be part of the texts.
        condition.m_sCondition = acText;
        // Every further text continues the condition.
        while (message.m_Parameters.ReadString(acText) > 0) condition.m_sCondition += acText;
        // A pooled entity taken again gets its class's messages again.
        const bool bTakenBefore = m_pOwner != nullptr && m_pOwner->GetPoolTakes() > 0;
        // Reset leaves the conditions in place, so without the test the list would grow by one
        // copy each time the pooled entity is reused. On an entity's first life nothing is
        // filtered, and a condition sent twice is stored twice.
        if (!bTakenBefore || !m_Conditions.Contains(condition)) m_Conditions.PushBack(condition);
        return E_MESSAGE_HANDLED;
    }
    if (message.m_sName == "GrabbedCharClass") {
        CEntity* pGrabbed = FindGrabbedEntity();
        const CRntString* pClass = pGrabbed != nullptr ? pGrabbed->GetCharClassName() : nullptr;
        // The answer goes back through the message's own parameters. It is written even when
        // nobody is grabbed or the grabbed entity has no class; the sender then reads an empty
        // string.
        message.m_Parameters.WriteFormat("s", pClass != nullptr ? pClass->CStr() : "");
        return E_MESSAGE_HANDLED;
    }
    return CMovementComponent::OnMessage(message);
}

void CGrabComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    switch (iCallbackId) {
        case kEventCancelGrab: CancelGrab(); break;
        case kEventGrabAttempt: AttemptGrab(params); break;
        case kEventStartReposition: StartReposition(params); break;
        default: break;
    }
}

// ---- Partners

CEntity* CGrabComponent::FindGrabPartner() const {
    return m_sGrabbedByName.IsEmpty() ? nullptr : world::FindEntity(m_sGrabbedByName);
}

CEntity* CGrabComponent::FindGrabbedEntity() const {
    return m_sGrabbingName.IsEmpty() ? nullptr : world::FindEntity(m_sGrabbingName);
}

bool CGrabComponent::CanGrabFar() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_pOwner->GetName() == "Aurec") return true;
    // The weak reference may be empty and From accepts null, so an owner without an inventory just
    // fails the test below. An amount of exactly 0 does not count as holding the item.
    const CInventoryComponent* pInventory = CInventoryComponent::From(static_cast<CComponent*>(m_Inventory.Get()));
    return pInventory != nullptr && pInventory->GetItemAmount(CRntString("ITEM_GRIP")) > 0.0f;
}

void CGrabComponent::RaiseEvent(CEntity* pEntity, const char* pEvent, const CRntString& sFirst,
                                const CRntString& sSecond) {
    if (pEntity == nullptr) return;  // no entity given
    // The calls in Grab and CancelGrab pass the receiver's own name first and the partner's
    // second. An entity without a script component is skipped silently.
    if (auto* pScript = pEntity->GetCachedComponentAs<CScriptComponent>(E_CACHED_SCRIPT))
        pScript->CallNamespaceFunction(pEvent, "ss", sFirst.CStr(), sSecond.CStr());
}

// ---- Start

void CGrabComponent::SuspendPlayer(CEntity& player) {
    // The vampire player's running freeze is kept and ended; the end of the grab starts it again.
    CGameManager::Get().SaveFreezeState();
    // Has to follow the save, which would otherwise record a freeze that has already ended.
    // CancelGrab restores the saved state.
    CGameManager::Get().EndFreezeClock(false);
    if (CPlayerAttackComponent* pAttack = PlayerAttackOf(player)) {
        pAttack->ResetInputBuffers();
        pAttack->HideSecondaryWeaponProps();
        pAttack->SetEnabled(false);
    }
    if (CMagicComponent* pMagic = MagicOf(player)) {
        // The power is remembered before it is switched off, while there is still an active one to
        // record.
        pMagic->RememberActivePower();
        pMagic->DeactivatePower();
    }
    if (CPlayerMovement* pMovement = player.GetPlayerMovement()) pMovement->ReleaseLaunchedEntities();
}

void CGrabComponent::Grab(CEntity* pTarget, const CRntString& sAction) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pTarget == nullptr) return;  // no target at the moment
    // A target that cannot be grabbed stops nothing of the player's.
    CGrabComponent* pTargetGrab = Of(pTarget);
    // This test stands before the first change to either party, so a refused grab leaves no
    // half-suspended player and no one-sided link.
    if (pTargetGrab == nullptr) return;  // the target cannot be grabbed

    // The target's class decides, not the owner's. For a small class the distance becomes 80 and
    // the owner's current y is recorded as the grab height; for others the distance is 0 and the
    // height is left as it was.
    if (IsSmallClass(*pTarget)) {
        m_fGrabDistance = kSmallClassGrabDistance;
        m_fGrabHeight = m_pOwner->GetPosition().y;
    } else {
        m_fGrabDistance = 0.0f;
    }
    CGameManager& manager = CGameManager::Get();
    CEntity* pPlayer = world::GetPlayer();
    // The player may be on either side of the grab. A grab between two other entities leaves the
    // player's attack, magic and freeze clock running.
    if (pPlayer != nullptr && (pPlayer == pTarget || pPlayer == m_pOwner)) SuspendPlayer(*pPlayer);
    StopCrazyEffect(*m_pOwner);
    StopCrazyEffect(*pTarget);

    if (CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera())) pCamera->DropGrabCoveredCtrls();
    PlayAction(*m_pOwner, sAction);

    // Both names must be written, since each side finds its partner only through its own:
    // FindGrabbedEntity reads this one, FindGrabPartner the one set on the target.
    m_sGrabbingName = pTarget->GetName();
    pTargetGrab->m_sGrabbedByName = m_pOwner->GetName();
    pTargetGrab->SetEnabled(true);
    // Only x is compared. A target at x 100 with the owner at x 300 gets +1.57; at x 500, or at
    // the same x as the owner, it gets -1.57.
    const float fYaw = pTarget->GetPosition().x < m_pOwner->GetPosition().x ? kHalfTurn : -kHalfTurn;
    pTarget->SetDirection(CVector3D(0.0f, fYaw, 0.0f));
    // The target plays the action of the same name as the owner. Its fired events are reset after
    // the action is set, a step PlayAction does not do for the owner.
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pTarget)) {
        pAnimation->SetAction(sAction, true, false, true);
        pAnimation->ResetFiredEvents();
    }
    HideOverlay(*m_pOwner);
    HideOverlay(*pTarget);

    SetEnabled(true);
    SetMovementEnabled(*m_pOwner, false);
    SetMovementEnabled(*pTarget, false);
    const char* const apNames[] = {m_pOwner->GetName().CStr(), pTarget->GetName().CStr()};
    // The count must match the array. The two parties keep their AI while the others lose it,
    // until CancelGrab switches it on again for everyone.
    manager.SetAIEnabledExcept(false, 2, apNames);

    // Raised once the names, enabled flags and movers are all switched, so a script called here
    // finds the grab already running.
    RaiseEvent(m_pOwner, "OnStartGrab", m_pOwner->GetName(), pTarget->GetName());
    RaiseEvent(pTarget, "OnGrabbedBy", pTarget->GetName(), m_pOwner->GetName());
    // Both parties advance at once by one step of 1/30 second instead of waiting for their next
    // regular update. The grabber goes first because the grabbed party's action time follows it.
    m_pOwner->Update(kImmediateStep, false);
    pTarget->Update(kImmediateStep, false);
}

// ---- End

void CGrabComponent::ClearReposition() {
    m_fRepositionElapsed = 0.0f;
    m_fRepositionDuration = 0.0f;
    m_vRepositionTarget = CVector3D();
}

// Serves a partner in either role. Clearing the partner's name and switching its grab component
// off stays with CancelGrab, because which name to clear depends on the role.
void CGrabComponent::ReleasePartner(CEntity& partner) {
    SetMovementEnabled(partner, true);
    ClearRotationInversion(partner);
}

void CGrabComponent::CancelGrab() {
    // A cancel switches off both sides, so a second one, from the partner's event or from a script
    // called below, ends here.
    if (!IsEnabled()) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    ClearReposition();
    CGameManager& manager = CGameManager::Get();
    CEntity* pPlayer = world::GetPlayer();
    if (pPlayer != nullptr) {
        manager.RestoreFreezeState();
        if (CPlayerAttackComponent* pAttack = PlayerAttackOf(*pPlayer)) {
            // Emptied before the attack component is switched on again, so input buffered earlier
            // is not acted on after the grab.
            pAttack->ResetInputBuffers();
            pAttack->SetEnabled(true);
        }
        if (CMagicComponent* pMagic = MagicOf(*pPlayer)) pMagic->ApplyPendingToggle();
    }
    SetChainDrawn(false, true);
    SetMovementEnabled(*m_pOwner, true);
    ClearRotationInversion(*m_pOwner);

    // A copy, because the member is cleared before the end events are raised and they still need
    // the name.
    const CRntString sOldGrabbing = m_sGrabbingName;
    CEntity* pGrabbed = FindGrabbedEntity();
    if (pGrabbed != nullptr) {
        // The time is stamped only when the player was the one grabbed. This covers a cancel from
        // the grabber's side; the same test on the owner further down covers one from the player's
        // own side.
        if (pGrabbed == pPlayer) CPlayerStats::GetInstance()->SetLastGrabTime();
        ReleasePartner(*pGrabbed);
        if (CGrabComponent* pGrab = Of(pGrabbed)) {
            pGrab->m_sGrabbedByName = "";
            pGrab->SetEnabled(false);
        }
        ReleaseAnimationTiming(*pGrabbed);
    }
    m_sGrabbingName = "";
    // Independent of the branch above, so an owner that both grabs and is grabbed releases both
    // partners.
    CEntity* pGrabber = FindGrabPartner();
    if (pGrabber != nullptr) {
        if (m_pOwner == pPlayer) CPlayerStats::GetInstance()->SetLastGrabTime();
        ReleasePartner(*pGrabber);
        if (CGrabComponent* pGrab = Of(pGrabber)) {
            pGrab->m_sGrabbingName = "";
            pGrab->SetEnabled(false);
        }
        // The grabbed side's own action was timed by the grabber: it runs on its own again.
        ReleaseAnimationTiming(*m_pOwner);
    }
    m_sGrabbedByName = "";

    SetEnabled(false);
    manager.SetAIEnabled(true);
    // Only the grabbing side has a name here, so a cancel made by the grabbed party raises no end
    // events. The entity is looked up again, and both events are dropped if it is gone. By now
    // both components are off and the names cleared.
    if (CEntity* pOld = sOldGrabbing.IsEmpty() ? nullptr : world::FindEntity(sOldGrabbing)) {
        RaiseEvent(m_pOwner, "OnEndGrab", m_pOwner->GetName(), sOldGrabbing);
        RaiseEvent(pOld, "OnEndGrabbedBy", sOldGrabbing, m_pOwner->GetName());
    }
    // Runs last, when the movement components are on again, so the parties take their first 1/30
    // second step after the grab under their normal movers. Partners that were not found are
    // skipped.
    if (pGrabber != nullptr) pGrabber->Update(kImmediateStep, true);
    if (pGrabbed != nullptr) pGrabbed->Update(kImmediateStep, true);
    m_pOwner->Update(kImmediateStep, true);
}
