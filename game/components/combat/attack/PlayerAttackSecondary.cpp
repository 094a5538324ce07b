// CPlayerAttackComponent: the secondary weapons (charge, super charge, forced
// throw, ammunition) and the combat mode with its HUD indicator.
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/fx/FXAttachmentModelNode.h"
#include "game/world/fx/FXPoolManager.h"
#include "gui/hud/HUD.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const CRntString kAmmo("ITEM_SECONDARY_WEAPON_AMMUNITION");
const CRntString kMaxAmmo("ITEM_MAX_SECONDARY_WEAPON_AMMUNITION");
const CRntString kAllowSecondWeapon("Allow Second Weapon");
constexpr const char* kConcentrateEffect = "system/fx/generic/concentrate.bcptl";

int32_t RoundedAmount(const CInventoryComponent* pInventory, const CRntString& sItem) {
    // Adding a half before the cut rounds to the nearest whole number for amounts from zero up:
    // 2.6 gives 3 and 2.4 gives 2. No inventory counts as 0.
    return pInventory != nullptr ? int32_t(pInventory->GetItemAmount(sItem) + 0.5f) : 0;
}

}  // namespace

// ---- Secondary weapons

void CPlayerAttackComponent::ReleaseConcentrate() {
    if (m_pConcentrate == nullptr) return;  // nothing concentrated
    // The pointer is dropped below even when there is no pool manager, so the effect is not handed
    // back twice.
    if (CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr()) pPools->ReleaseEffect(m_pConcentrate, 0);
    m_pConcentrate = nullptr;
}

// Begins a charge: effect on the weapon node, script notice, combat mode, and a hold time of zero.
// UpdateSecondaryHold carries the charge on from there.
void CPlayerAttackComponent::InitSecondaryWeapon() {
    // An effect from an earlier charge goes back to its pool first; its pointer is overwritten
    // below and could not be released later.
    ReleaseConcentrate();
    PROJECT_ASSERT(m_pOwner != nullptr);
    CModelUpdaterComponent* pModelUpdater = GetModelUpdater();
    CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr();
    // The effect is optional. Without a model or a pool manager the charge still starts, just
    // without it.
    if (pModelUpdater != nullptr && pModelUpdater->GetModel() != nullptr && pPools != nullptr) {
        m_pConcentrate = pPools->GetEffect(kConcentrateEffect, 0);
        if (m_pConcentrate != nullptr) {
            const CRntString sNode = GetSecondaryWeaponNode(m_iActiveSecondary);
            CFXAttachment* pAttachment = base::mem::New<CFXAttachmentModelNode>(
                base::mem::E_ALLOC_LOGIC, m_pConcentrate,
                static_cast<engine::items::IPlaceableItem*>(pModelUpdater->GetModel()), sNode.CStr(), CVector3D(),
                CVector3D());
            if (pAttachment != nullptr) pPools->AddAttachment(pAttachment);
        }
    }
    CComponent* pScript = m_pOwner->GetCachedComponent(E_CACHED_SCRIPT);
    // The cached component is held as a plain CComponent, and the type check is what makes the
    // cast below valid.
    if (CTypedObject::IsA(pScript, CScriptComponent::GetStaticType())) {
        static_cast<CScriptComponent*>(pScript)->CallNamespaceFunction("OnInitSecondaryWeapon", "si",
                                                                       m_pOwner->GetName().CStr(), m_iActiveSecondary);
    }
    EnterCombatMode();
    // A new charge starts from nothing.
    m_fHoldTime = 0.0f;
    m_bSecondaryHeld = true;
}

// Ends the charge as a throw. In the air it also counts the throw and marks the owner as having
// thrown.
void CPlayerAttackComponent::EndSecondaryWeapon() {
    ReleaseConcentrate();
    m_bSecondaryHeld = false;
    if (IsInAir()) {
        ++m_iAirThrowCount;
        m_abAirFlags[E_AIR_THROWN] = 1;
    }
}

// Drops a charge without a throw: the effect and the held mark go, but the air throw count and
// flag stay as they are.
void CPlayerAttackComponent::ClearSecondaryWeaponPrepared() {
    ReleaseConcentrate();
    m_bSecondaryHeld = false;
}

void CPlayerAttackComponent::StartSecondaryWeapon(int32_t /*iIndex*/) {
    if (CanUseSecondary(0) || CanUseSecondary(1)) EnterCombatMode();
}

CRntString CPlayerAttackComponent::GetSecondaryWeaponNode(int32_t /*iIndex*/) const { return CRntString(); }

bool CPlayerAttackComponent::CanUseSecondary(int32_t /*iIndex*/) const { return false; }

void CPlayerAttackComponent::SetActiveSecondaryWeapon(int32_t iIndex) {
    // Compared before the index is overwritten. The GUI script is called for an unchanged weapon
    // too, and this flag lets it tell the cases apart.
    const bool bChanged = iIndex != m_iActiveSecondary;
    m_iActiveSecondary = iIndex;
    CallLuaFunction("guicallbacks.OnSetSecondaryWeapon", "ib", iIndex, bChanged ? 1 : 0);
}

bool CPlayerAttackComponent::HasSecondaryAmmo() const {
    // An active index of -1 means that no weapon is chosen. The permission flag can be taken away
    // by a super charge in the air, after which this answers false whatever the ammunition.
    return m_bSecondaryAllowed && m_iActiveSecondary != -1 && GetInventory() != nullptr &&
           GetInventory()->GetItemAmount(kAmmo) > 0.0f;
}

bool CPlayerAttackComponent::IsSecondaryThrowForced() const {
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim != nullptr && pAnim->FindEventAt(-1, kAllowSecondWeapon) != nullptr) return true;
    return IsAttackRunning();
}

int32_t CPlayerAttackComponent::GetCurrentAmmo() const { return RoundedAmount(GetInventory(), kAmmo); }

int32_t CPlayerAttackComponent::GetMaxAmmo() const { return RoundedAmount(GetInventory(), kMaxAmmo); }

void CPlayerAttackComponent::SetSecondaryAmmo(int32_t iAmount) {
    CInventoryComponent* pInventory = GetInventory();
    if (pInventory == nullptr) return;  // the class may not give the entity this component
    const int32_t iMax = GetMaxAmmo();
    // The amount is cut to the maximum: with a maximum of 5, a request for 8 stores 5.
    pInventory->SetItemAmount(kAmmo, float(iAmount < iMax ? iAmount : iMax), true);
}

void CPlayerAttackComponent::SetSecondaryMaxAmmo(int32_t iAmount) {
    CInventoryComponent* pInventory = GetInventory();
    if (pInventory == nullptr) return;  // the class may not give the entity this component
    pInventory->SetItemAmount(kMaxAmmo, float(iAmount), true);
    // Lowering the maximum takes the surplus away: with 8 held and a new maximum of 5, 5 remain.
    // Raising it leaves the held amount alone.
    if (iAmount < GetCurrentAmmo()) pInventory->SetItemAmount(kAmmo, float(iAmount), true);
}

void CPlayerAttackComponent::ConsumeAmmo(int32_t iCost) { SetSecondaryAmmo(GetCurrentAmmo() - iCost); }

// Advances a running charge by the elapsed time. It passes up to two marks: the super charge at
// the minimum hold time, and the forced end at the longest one.
void CPlayerAttackComponent::UpdateSecondaryHold(float fElapsed) {
    const CMovementComponent* pMovement = GetMovement();
    // Under water and while swimming the hold time stands still, so neither mark can be reached
    // there.
    if (pMovement != nullptr && (pMovement->IsDiving() || pMovement->IsSwimming())) return;
    // Read once, so that the air flag above the hold call and the permission change after it work
    // from the same answer.
    const bool bAir = IsInAir();
    if (bAir) m_abAirFlags[E_AIR_HANG_ALLOWED] = 0;
    HoldSecondaryWeapon();
    m_fHoldTime += fElapsed;
    // The m_bSuperCharged flag limits OnSuperCharged to one call, although the condition on the
    // time stays true on later frames.
    if (m_fHoldTime > m_fThrowSecondaryMinHoldTime && !m_bSuperCharged) {
        m_bSuperCharged = true;
        OnSuperCharged();
        if (bAir) m_bSecondaryAllowed = false;
    }
    if (m_fHoldTime >= m_fForceThrowSecondaryWeaponTime) EndSecondaryWeapon();
}

// ---- Combat mode

void CPlayerAttackComponent::ShowIndicatorIfGUI(bool bOn) {
    if (m_bCombatGUI) SetHUDIndicatorActive(bOn);
}

// Switches combat mode on if needed and restarts its time. The time is refilled even when the mode
// is locked or already on, while the indicator is touched only on a real change.
void CPlayerAttackComponent::EnterCombatMode() {
    if (!m_bCombatLocked && !m_bInCombat) {
        m_bInCombat = true;
        ShowIndicatorIfGUI(true);
    }
    m_fCombatTimeLeft = m_fCombatDuration;
}

// The order is unlock, change, lock. A call that locks can therefore still set the mode first, but
// on a mode already locked its bOn has no effect: on with lock, then off with lock, stays on,
// while off without lock ends it.
void CPlayerAttackComponent::SetCombatMode(bool bOn, bool bLock) {
    if (!bLock) m_bCombatLocked = false;
    if (!m_bCombatLocked && bOn != m_bInCombat) {
        m_bInCombat = bOn;
        if (bOn) m_fCombatTimeLeft = m_fCombatDuration;
        ShowIndicatorIfGUI(bOn);
    }
    if (bLock) m_bCombatLocked = true;
}

void CPlayerAttackComponent::LeaveCombatModeIfClear() {
    // Ends the mode at once instead of waiting for the combat time to run out. A near enemy or a
    // lock prevents this.
    if (m_bEnemyNear || m_bCombatLocked || !m_bInCombat) return;
    m_bInCombat = false;
    ShowIndicatorIfGUI(false);
}

// Fixes the answer to whether an enemy is near. UpdateCombatMode skips its own search from then
// on, as CheckEnemiesNear would overwrite the value.
void CPlayerAttackComponent::LockCloseThreats(bool bNear) {
    m_bEnemyNear = bNear;
    m_bCloseThreatsLocked = true;
}

bool CPlayerAttackComponent::IsCombatModeSuppressed() const {
    const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    if (pCutscenes != nullptr && pCutscenes->GetCurrent() != nullptr && pCutscenes->IsPlaying()) return true;
    CComponent* pGrab = GetGrab();
    CGrabComponent* pGrabComponent = CGrabComponent::From(pGrab);
    // Only a grab whose partner is this owner counts, and only while the grab component is
    // enabled.
    return pGrabComponent != nullptr && pGrabComponent->IsEnabled() && pGrabComponent->FindGrabPartner() == m_pOwner;
}

// Runs the mode down over time. A lock stops all of it, the countdown included; a cutscene or a
// grab ends the mode without waiting for the time.
void CPlayerAttackComponent::UpdateCombatMode(float fElapsed) {
    if (m_bCombatLocked) return;
    if (IsCombatModeSuppressed()) {
        if (m_bInCombat) {
            m_bInCombat = false;
            ShowIndicatorIfGUI(false);
        }
        return;
    }
    if (!m_bInCombat) return;
    if (!m_bCloseThreatsLocked) {
        // The search visits a whole faction list, so it runs once per kEnemyCheckPeriod and its
        // answer is kept between runs.
        m_fEnemyCheckTimer -= fElapsed;
        if (m_fEnemyCheckTimer <= 0.0f) {
            CheckEnemiesNear();
            m_fEnemyCheckTimer = kEnemyCheckPeriod;
        }
    }
    if (m_fCombatTimeLeft > 0.0f) {
        // Without an enemy near the time drains twice as fast: 6 seconds left last 3 seconds.
        m_fCombatTimeLeft -= m_bEnemyNear ? fElapsed : 2.0f * fElapsed;
        if (m_fCombatTimeLeft <= 0.0f) {
            m_bInCombat = false;
            ShowIndicatorIfGUI(false);
        }
    }
}

// Looks for an opponent with an AI component within the near distance. The answer is cleared
// first, so it stays negative if there is no registry or no match.
void CPlayerAttackComponent::CheckEnemiesNear() {
    m_bEnemyNear = false;
    CFactionRegistry* pRegistry = CFactionRegistry::GetInstancePtr();
    if (pRegistry == nullptr) return;  // no entity registry (tools, tests)
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CFactionComponent* pFaction = GetFaction();
    const int32_t iOwn = pFaction != nullptr ? pFaction->GetFactionValue() : CFactionComponent::E_FACTION_NONE;
    int32_t iList = 0;
    // Players look through the enemies and enemies through the players; an owner of another
    // faction or of none passes 0.
    if (iOwn == CFactionComponent::E_FACTION_PLAYERS) iList = CFactionComponent::E_FACTION_ENEMIES;
    if (iOwn == CFactionComponent::E_FACTION_ENEMIES) iList = CFactionComponent::E_FACTION_PLAYERS;
    const CVector3D vOwner = m_pOwner->GetPosition();
    pRegistry->ForEach(iList, [&](CFactionComponent* pOther) {
        // The walk over the list is not broken off, so after the first match the remaining entries
        // are passed over cheaply.
        if (m_bEnemyNear) return;
        CEntity* pEntity = pOther->GetOwner();
        if (pEntity == nullptr || pEntity->GetCachedComponent(E_CACHED_AI) == nullptr) return;  // no entity, or no AI
        const CVector3D d = pEntity->GetPosition() - vOwner;
        // Squared lengths are compared, which spares a square root; the limit has to be squared as
        // well.
        if (d.x * d.x + d.y * d.y + d.z * d.z < kEnemyNearDistanceSq) m_bEnemyNear = true;
    });
}

// Any item change sends the current state to the indicator again. A change of ammunition also
// enters combat mode, which turns the indicator on if the mode was off.
void CPlayerAttackComponent::OnInventoryItemChanged(const CRntString& sItem) {
    ShowIndicatorIfGUI(m_bInCombat);
    if (sItem == kAmmo) EnterCombatMode();
}

void CPlayerAttackComponent::SetHUDIndicatorActive(bool bOn) { GUI::CHUD::SetHUDIndicatorActive(bOn); }
