// CMagicComponent: toggling, the powers owned, the energy, the orbs and the
// sounds of the powers.
#include "base/log/Assert.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/GameManager.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;

namespace {

// Decides which power is active and how much energy is left. The toggles and SwitchOff write
// m_iActivePower first and then call the virtual activation hooks, where a character adds its
// looks and sounds, so hook code already sees the new state. Adding, consuming, refilling and
// refreshing energy all end in SetEnergy, which clamps, switches the power off at 0 and mirrors
// the result to the inventory. RefreshMaxEnergy reads that same item back, which is how the energy
// survives a reload.
const CRntString kCurrentMagic("ITEM_CURRENT_MAGIC");
const CRntString kMaxMagic("ITEM_MAX_MAGIC");
const CRntString kLightItem("ITEM_LIGHT_MAGIC");
const CRntString kDarkItem("ITEM_DARK_MAGIC");

constexpr const char* kOrbSound = "generic/energyarrive1.wav";
constexpr float kOrbSoundMinDistance = 500.0f;
constexpr float kOrbSoundMaxDistance = 50000.0f;
constexpr float kPowerSoundMinDistance = 500.0f;
constexpr float kPowerSoundMaxDistance = 1000.0f;
constexpr float kLoopMinDistance = 1000.0f;
constexpr float kLoopMaxDistance = 5000.0f;
constexpr float kLoopFade = 0.5f;

// Keeps the two special answers of ParseMagicPower, any and unknown, away from code that needs one
// real power.
bool IsKnownPower(int32_t iPower) { return iPower == E_MAGIC_POWER_LIGHT || iPower == E_MAGIC_POWER_DARK; }

}  // namespace

// ---- Toggling

void CMagicComponent::ToggleLightPower() {
    // The test guards both directions: without energy, or while swimming or diving, the button can
    // neither switch the power on nor off.
    if (!IsPowerObtained(E_MAGIC_POWER_LIGHT) || !CanUsePower(0.0f)) {
        CallLuaFunction("Sound.OnMagicChangeFailure", "");
        return;
    }
    CallLuaFunction("Sound.OnMagicChanged", "");
    switch (m_iActivePower) {
        case E_MAGIC_POWER_NONE:
            m_iActivePower = E_MAGIC_POWER_LIGHT;
            ActivateLightPower(E_MAGIC_POWER_NONE);
            break;
        case E_MAGIC_POWER_LIGHT:
            // In combat mode the active power cannot be put out by its own button; changing to the
            // other power still works.
            if (m_bMagicCombatMode) break;
            m_iActivePower = E_MAGIC_POWER_NONE;
            DeactivateLightPower(E_MAGIC_POWER_NONE);
            break;
        case E_MAGIC_POWER_DARK:
            // For a direct switch the state jumps from 2 to 1 without passing 0. The dark hook
            // runs first and learns that light follows; run last, it could undo the form and
            // effects light has just set up.
            m_iActivePower = E_MAGIC_POWER_LIGHT;
            DeactivateDarkPower(E_MAGIC_POWER_LIGHT);
            ActivateLightPower(E_MAGIC_POWER_DARK);
            break;
        default: break;
    }
}

void CMagicComponent::ToggleDarkPower() {
    if (!IsPowerObtained(E_MAGIC_POWER_DARK) || !CanUsePower(0.0f)) {
        CallLuaFunction("Sound.OnMagicChangeFailure", "");
        return;
    }
    CallLuaFunction("Sound.OnMagicChanged", "");
    switch (m_iActivePower) {
        case E_MAGIC_POWER_NONE:
            m_iActivePower = E_MAGIC_POWER_DARK;
            ActivateDarkPower(E_MAGIC_POWER_NONE);
            break;
        case E_MAGIC_POWER_DARK:
            // The same combat-mode rule as for light.
            if (m_bMagicCombatMode) break;
            m_iActivePower = E_MAGIC_POWER_NONE;
            DeactivateDarkPower(E_MAGIC_POWER_NONE);
            break;
        case E_MAGIC_POWER_LIGHT:
            m_iActivePower = E_MAGIC_POWER_DARK;
            // Off before on here too: the light hook gets 2 as the next power, then the dark hook
            // gets 1 as the previous one.
            DeactivateLightPower(E_MAGIC_POWER_DARK);
            ActivateDarkPower(E_MAGIC_POWER_LIGHT);
            break;
        default: break;
    }
}

void CMagicComponent::RememberActivePower() {
    // Overwrites what was remembered before, so a call with no active power forgets the older one.
    m_iRememberedPower = IsKnownPower(m_iActivePower) ? m_iActivePower : E_MAGIC_POWER_NONE;
}

void CMagicComponent::ApplyPendingToggle() {
    // This is a toggle, not a set: the remembered power should be off by now, since one still
    // active would be switched off instead.
    const int32_t iPower = m_iRememberedPower;
    if (iPower == E_MAGIC_POWER_LIGHT) {
        ToggleLightPower();
    } else if (iPower == E_MAGIC_POWER_DARK) {
        ToggleDarkPower();
    }
    // Forgotten even when the toggle was refused, so there is no second attempt later.
    m_iRememberedPower = E_MAGIC_POWER_NONE;
}

void CMagicComponent::SwitchOff() {
    if (m_iActivePower == E_MAGIC_POWER_LIGHT) {
        // Cleared before the hook runs, so a nested call, such as a hook that brings the energy to
        // 0, finds no active power and the hook does not run twice.
        m_iActivePower = E_MAGIC_POWER_NONE;
        DeactivateLightPower(E_MAGIC_POWER_NONE);
    } else if (m_iActivePower == E_MAGIC_POWER_DARK) {
        m_iActivePower = E_MAGIC_POWER_NONE;
        DeactivateDarkPower(E_MAGIC_POWER_NONE);
    }
}

void CMagicComponent::DeactivatePower() { SwitchOff(); }

void CMagicComponent::DeactivateActivePower(bool /*bDismiss*/) { SwitchOff(); }

void CMagicComponent::CancelPowers() {
    // Dropped as well, or a later ApplyPendingToggle would bring the cancelled power back.
    m_iRememberedPower = E_MAGIC_POWER_NONE;
    SwitchOff();
}

bool CMagicComponent::CanUsePower(float /*fCost*/) {
    // Written as a negated comparison so that a NaN energy is refused too.
    if (!(m_fEnergy > 0.0f)) return false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The cast result is not dereferenced until IsA has confirmed the class. An owner without a
    // movement component passes this test.
    const auto* pMovement = static_cast<const CMovementComponent*>(m_pOwner->GetCachedComponent(E_CACHED_MOVEMENT));
    const bool bMover = CTypedObject::IsA(pMovement, CMovementComponent::GetStaticType());
    return !(bMover && (pMovement->IsDiving() || pMovement->IsSwimming()));
}

// ---- The four base activations

void CMagicComponent::NotifyPowerChange(const char* pScriptEvent, const char* pGuiCallback, int32_t iPower) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Restarts on deactivation as well as activation, so a direct switch, which comes through here
    // twice, begins the new power at 0.
    m_fActiveTime = 0.0f;
    CScriptComponent* pScript = GetScript();
    // The script event needs a script component with a namespace; the HUD and the GUI callback do
    // not depend on either.
    if (pScript != nullptr && !pScript->GetLuaNamespace().IsEmpty())
        pScript->CallNamespaceFunction(pScriptEvent, "s", m_pOwner->GetName().CStr());
    ShowHUD();
    CallLuaFunction(pGuiCallback, "ss", m_pOwner->GetName().CStr(), PowerText(iPower));
}

void CMagicComponent::ActivateLightPower(int32_t /*iPrevious*/) {
    NotifyPowerChange("OnLightPowerActivated", "guicallbacks.OnActivePower", E_MAGIC_POWER_LIGHT);
}

void CMagicComponent::DeactivateLightPower(int32_t /*iNext*/) {
    NotifyPowerChange("OnLightPowerDeactivated", "guicallbacks.OnDeactivePower", E_MAGIC_POWER_LIGHT);
}

void CMagicComponent::ActivateDarkPower(int32_t /*iPrevious*/) {
    NotifyPowerChange("OnDarkPowerActivated", "guicallbacks.OnActivePower", E_MAGIC_POWER_DARK);
}

void CMagicComponent::DeactivateDarkPower(int32_t /*iNext*/) {
    NotifyPowerChange("OnDarkPowerDeactivated", "guicallbacks.OnDeactivePower", E_MAGIC_POWER_DARK);
}

CRntString CMagicComponent::GetPowerItemName(int32_t iPower) const {
    // Characters may override these names, so the inventory code asks this method and does not use
    // the constants directly.
    if (iPower == E_MAGIC_POWER_LIGHT) return kLightItem;
    if (iPower == E_MAGIC_POWER_DARK) return kDarkItem;
    return CRntString("");
}

// ---- Powers owned

bool CMagicComponent::IsPowerObtained(int32_t iPower) const {
    const CInventoryComponent* pInventory = GetInventory();
    if (pInventory == nullptr) return true;  // the class may not give the entity this component
    // Handled before the item lookup because "any" has no item of its own; the two calls ask for
    // real powers, so the recursion is one level deep.
    if (iPower == E_MAGIC_POWER_ANY) return IsPowerObtained(E_MAGIC_POWER_LIGHT) || IsPowerObtained(E_MAGIC_POWER_DARK);
    const CRntString sItem = GetPowerItemName(iPower);
    if (sItem.IsEmpty()) return true;
    return pInventory->HasItem(sItem);
}

bool CMagicComponent::ObtainPower(int32_t iPower, bool bRefill) {
    if (!IsKnownPower(iPower)) return false;
    if (CInventoryComponent* pInventory = GetInventory())
        pInventory->SetItemAmount(GetPowerItemName(iPower), 1.0f, true);
    if (bRefill) {
        const float fFloor = GetDifficultyEnergyFactor() * m_fMaxEnergy;
        // Refilling never lowers the energy. With a maximum of 200 on difficulty 1 the floor is
        // 0.5 * 200 = 100: an energy of 60 rises to 100, one of 150 stays. In the boss rush the
        // floor is 0, so nothing is added.
        SetEnergy(m_fEnergy > fFloor ? m_fEnergy : fFloor, true);
    }
    CallLuaFunction("guicallbacks.OnObtainMagicPower", "s", PowerText(iPower));
    return true;
}

bool CMagicComponent::LosePower(int32_t iPower) {
    if (!IsKnownPower(iPower)) return false;
    if (CInventoryComponent* pInventory = GetInventory())
        pInventory->SetItemAmount(GetPowerItemName(iPower), 0.0f, true);
    CallLuaFunction("guicallbacks.OnLoseMagicPower", "s", PowerText(iPower));
    // Comes after the item is set to 0, so the deactivation hook already finds the power lost. If
    // the other power is active, it stays on.
    if (m_iActivePower == iPower) SwitchOff();
    return true;
}

// ---- Energy

void CMagicComponent::SetEnergy(float fValue, bool bNotify) {
    // With a maximum of 100, 120 becomes 100 and -5 becomes 0; the negated test turns NaN into 0
    // as well.
    m_fEnergy = !(fValue > 0.0f) ? 0.0f : (fValue < m_fMaxEnergy ? fValue : m_fMaxEnergy);
    // The exact comparison works because the clamp above yields a plain 0 for anything not
    // positive. The hooks run before the item is written.
    if (m_fEnergy == 0.0f) SwitchOff();
    if (CInventoryComponent* pInventory = GetInventory()) pInventory->SetItemAmount(kCurrentMagic, m_fEnergy, true);
    if (bNotify) ShowHUD();
}

void CMagicComponent::AddEnergy(float fAmount) { SetEnergy(m_fEnergy + fAmount, true); }

void CMagicComponent::ConsumeEnergy(float fAmount, bool bApplyLoss) {
    if (bApplyLoss) {
        float fFactor = 1.0f;
        const CGameManager& game = CGameManager::Get();
        // A negative multiplier means none is set, and the factor stays 1; 0 makes the power free.
        // With 0.5, a cost of 10 takes 5. The power active before the loss decides which
        // multiplier counts.
        if (m_iActivePower == E_MAGIC_POWER_LIGHT && game.GetLightMagicLossMultiplier() >= 0.0f) {
            fFactor = game.GetLightMagicLossMultiplier();
        } else if (m_iActivePower == E_MAGIC_POWER_DARK && game.GetDarkMagicLossMultiplier() >= 0.0f) {
            fFactor = game.GetDarkMagicLossMultiplier();
        }
        fAmount *= fFactor;
    }
    SetEnergy(m_fEnergy - fAmount, true);
    if (m_fEnergy == 0.0f) SwitchOff();
}

void CMagicComponent::OnEnergyOrbCollected(float fAmount) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CPlayerAttackComponent* pAttack = GetPlayerAttack();
    // The turn limits only the sound: when several orbs arrive together, each still adds its
    // energy below.
    if (pAttack == nullptr || pAttack->TakeOrbSoundTurn()) {
        base::global::CWeakPtr<sound::ISoundActor> sound;
        GetSoundService().PlayPositionalSound(kOrbSound, sound, 0, m_pOwner->GetPosition(), 1.0f, kOrbSoundMinDistance,
                                              kOrbSoundMaxDistance, 1.0f, 0.0f);
    }
    AddEnergy(fAmount);
}

float CMagicComponent::GetDifficultyEnergyFactor() const {
    // A floor of 0 means the boss rush goes on with exactly the saved energy.
    if (CBossRush::IsRunning()) return 0.0f;
    const int32_t iDifficulty = CGameManager::Get().GetDifficulty();
    // The range test protects the array index; an unknown difficulty gets the full maximum as its
    // floor.
    return iDifficulty >= 0 && iDifficulty < kDifficultyCount ? m_afRefillFactors[iDifficulty] : 1.0f;
}

void CMagicComponent::RefreshMaxEnergy() {
    CInventoryComponent* pInventory = GetInventory();
    if (pInventory == nullptr) return;  // the class may not give the entity this component
    float fAmount = 0.0f;
    // Without the item the maximum read by SetParams stays in force.
    if (pInventory->FindItemAmount(kMaxMagic, fAmount)) {
        m_fMaxEnergy = fAmount;
        if (m_fEnergy > m_fMaxEnergy) m_fEnergy = m_fMaxEnergy;
    }
    float fValue = m_fMaxEnergy;
    if (pInventory->FindItemAmount(kCurrentMagic, fAmount)) {
        const float fFloor = GetDifficultyEnergyFactor() * m_fMaxEnergy;
        // Saved energy 20 with a maximum of 100 becomes 75 on difficulty 0 (floor 0.75) and stays
        // 20 on difficulty 3 (floor 0).
        fValue = fAmount > fFloor ? fAmount : fFloor;
    }
    // Loading should not pop up the HUD, hence no notify, but the item is still written, and a
    // result of 0 still switches the power off.
    SetEnergy(fValue, false);
}

void CMagicComponent::ShowHUD() {
    if (CPlayerAttackComponent* pAttack = GetPlayerAttack()) pAttack->WakeUpHUD();
}

// ---- Sounds

void CMagicComponent::PlayOneShot(ESound eSound) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString& sName = m_asSounds[eSound];
    if (sName.IsEmpty()) return;
    // The reference is local and dropped on return, so a one-shot cannot be stopped from here
    // later.
    base::global::CWeakPtr<sound::ISoundActor> sound;
    GetSoundService().PlayPositionalSound(sName.CStr(), sound, 0, m_pOwner->GetPosition(), 1.0f, kPowerSoundMinDistance,
                                          kPowerSoundMaxDistance, 1.0f, 0.0f);
}

void CMagicComponent::StartLoop(ESound eSound, base::global::CWeakPtr<CEntity>& loop) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString& sName = m_asSounds[eSound];
    // A loop that still lives is kept, so activating twice does not stack two loops.
    if (loop.Get() != nullptr || sName.IsEmpty()) return;
    CEntity* pChild = m_pOwner->CreatePositionalSound(sName, 1.0f, 1.0f, kLoopMinDistance, kLoopMaxDistance,
                                                      CRntString(""), true, 0.0f, kLoopFade);
    // A failed creation leaves the reference null, and the next activation tries again.
    loop.Assign(pChild != nullptr ? pChild->GetWeakRefTarget() : nullptr);
}

void CMagicComponent::StopLoop(base::global::CWeakPtr<CEntity>& loop) {
    if (CEntity* pChild = loop.Get()) m_pOwner->StopPositionalSound(pChild, kLoopFade);
    // Dropped at once, even though the child may still be fading, so StartLoop is free to begin a
    // new loop.
    loop.Assign(nullptr);
}

void CMagicComponent::PlayLightOnSounds() {
    PlayOneShot(E_SOUND_LIGHT_ON);
    StartLoop(E_SOUND_DEFENSIVE_LOOP, m_DefensiveLoop);
    // Stops the other power's loop too, so the two do not overlap even if the dark power's off
    // sounds were not played.
    StopLoop(m_OffensiveLoop);
}

void CMagicComponent::PlayLightOffSounds() {
    PlayOneShot(E_SOUND_LIGHT_OFF);
    StopLoop(m_DefensiveLoop);
}

void CMagicComponent::PlayDarkOnSounds() {
    PlayOneShot(E_SOUND_DARK_ON);
    StartLoop(E_SOUND_OFFENSIVE_LOOP, m_OffensiveLoop);
    // The mirror case: the defensive loop ends here whether or not the light power's off sounds
    // came first.
    StopLoop(m_DefensiveLoop);
}

void CMagicComponent::PlayDarkOffSounds() {
    PlayOneShot(E_SOUND_DARK_OFF);
    StopLoop(m_OffensiveLoop);
}
