// CMagicComponent: the magic ("MAGIC") of every player character: its energy,
// its maximum and the light and dark powers, of which at most one is active.
// Owned powers, the energy and its maximum live in the owner's inventory
// ("ITEM_LIGHT_MAGIC", "ITEM_DARK_MAGIC", "ITEM_CURRENT_MAGIC",
// "ITEM_MAX_MAGIC"), so they travel with the saved game. The energy never
// leaves [0, maximum] and the active power goes off whenever it reaches 0.
// An active power drains energy only through the operations that use it.
//
// The characters derive from it and fill in what each power looks like and
// does through the virtual hooks. Siblings are held by weak references bound
// by key; a missing inventory counts every power as obtained, a missing script
// component skips the script events, a missing player attack skips the HUD
// wake-up and lets every orb sound play. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/entity/Component.h"

class CInventoryComponent;
class CPlayerAttackComponent;
class CScriptComponent;

// The powers; in texts for scripts and the GUI 1 is "Light" and 2 is "Dark".
enum EMagicPower : int32_t {
    E_MAGIC_POWER_NONE = 0,
    E_MAGIC_POWER_LIGHT = 1,
    E_MAGIC_POWER_DARK = 2,
    // ParseMagicPower's answers beyond the three: any power, and a name it does not know.
    E_MAGIC_POWER_ANY = 2147483646,
    E_MAGIC_POWER_UNKNOWN = 2147483647
};

class CMagicComponent : public CComponent {
    DECLARE_TYPE(CMagicComponent, CComponent)

public:
    using SDamageInfo = CLifeComponent::SDamageInfo;

    // The component's key.
    static constexpr const char* kKey = "MAGIC";
    // Refill floors by difficulty 0 to 3, as fractions of the maximum.
    static constexpr int32_t kDifficultyCount = 4;
    // Seconds between two orb-arrival sounds (the player attack keeps the clock).
    static constexpr float kOrbSoundPeriod = 0.15f;

    CMagicComponent();
    ~CMagicComponent() override;

    // The component as a magic component, or null.
    static CMagicComponent* From(CComponent* pComponent);
    // The entity's magic component under "MAGIC", or null.
    static CMagicComponent* Of(const CEntity* pEntity);
    // "any" 2147483646, "none" 0, "light" 1, "dark" 2 (any letter case); else 2147483647.
    static int32_t ParseMagicPower(const char* pText);
    // "Light", "Dark", or the empty text for another number.
    static const char* PowerText(int32_t iPower);

    // Entering combat mode ("m_bMagicCombatMode" set true) fills the energy.
    void OnVariableChanged(const SVariable* pVariable) override;
    bool Initialize() override;
    // Takes each of "LIFE", "INVENTORY", "MODELUPDATER", "SCRIPT", "ATTACK", "FX" not already held. True.
    bool BindSiblings() override;
    // Reads "f" the maximum energy (0 for an empty stream); the energy is set to it.
    void SetParams(base::file::CRntFile& params) override;
    // RefreshMaxEnergy.
    void PreBeginPlay() override;
    // Combat mode cleared.
    void OnLevelLoaded() override;
    // Active time, then the automatic regeneration while the global switch is on.
    void Update(float fElapsed) override;
    // "SetRecoverEnergyParams", "ActivePower", "Energy", "MaxEnergy", "EnergyPct", "InitFromInventory".
    int32_t OnMessage(SComponentMessage& message) override;

    // ---- Hooks the characters fill in, in slot order

    // Reads "f" the regeneration delay, then "f" the rate (each 0 when missing).
    virtual void SetRegenParams(base::file::CRntFile& params);
    // The owner's attack landed a hit; empty here.
    virtual void OnHitLanded(CEntity* pTarget, SDamageInfo& info);
    // The shield takes the hit, vToward the unit vector from the owner to the attacker; empty here.
    virtual void MagicBlockHit(const base::math::CVector3D& vToward, SDamageInfo& info);
    // Whether the shield takes the hit; false here.
    virtual bool CanMagicBlockHit(SDamageInfo& info);
    // The maximum from "ITEM_MAX_MAGIC", the energy from "ITEM_CURRENT_MAGIC" raised to the
    // difficulty's floor (full without a saved energy); nothing without an inventory.
    virtual void RefreshMaxEnergy();
    // As DeactivatePower (the flag is for the characters).
    virtual void DeactivateActivePower(bool bDismiss);
    // Remembered power dropped, then DeactivatePower.
    virtual void CancelPowers();
    // False with no energy, or while the owner's movement swims or dives (the cost is the characters').
    virtual bool CanUsePower(float fCost);
    // Keeps the spirits beside the owner; empty here.
    virtual void SyncSpiritPositions() {}
    virtual void ActivateLightPower(int32_t iPrevious);
    virtual void DeactivateLightPower(int32_t iNext);
    virtual void ActivateDarkPower(int32_t iPrevious);
    virtual void DeactivateDarkPower(int32_t iNext);
    // "ITEM_LIGHT_MAGIC", "ITEM_DARK_MAGIC", else the empty text.
    virtual base::global::CRntString GetPowerItemName(int32_t iPower) const;

    // ---- Powers

    // The magic buttons: refused (failure sound call) without the power or energy.
    void ToggleLightPower();
    void ToggleDarkPower();
    // Remembers the active power (0 when none) so that ApplyPendingToggle brings it back.
    void RememberActivePower();
    // Toggles the remembered power again and forgets it.
    void ApplyPendingToggle();
    // Switches the active power off.
    void DeactivatePower();
    // True without an inventory, for an empty item name (an unknown power) and for "any" with
    // either power owned; else the power's item amount is above 0.
    bool IsPowerObtained(int32_t iPower) const;
    // Power 1 or 2: its item set to 1, with refill the energy raised to the difficulty's floor,
    // "guicallbacks.OnObtainMagicPower". False for another number.
    bool ObtainPower(int32_t iPower, bool bRefill);
    // Power 1 or 2: its item set to 0, "guicallbacks.OnLoseMagicPower", switched off when active.
    bool LosePower(int32_t iPower);

    // ---- Energy

    void AddEnergy(float fAmount);
    // With apply loss the amount is scaled by the active power's loss multiplier (when 0 or more).
    void ConsumeEnergy(float fAmount, bool bApplyLoss);
    // Clamped to [0, maximum]; at 0 the power goes off; mirrored to "ITEM_CURRENT_MAGIC"; the HUD
    // woken with notify.
    void SetEnergy(float fValue, bool bNotify);
    // An energy orb arrived with its amount: the arrival sound (at most once per 0.15 s with a
    // player attack) and AddEnergy.
    void OnEnergyOrbCollected(float fAmount);
    // 0 in the boss rush; else the refill floor of the difficulty (1 outside 0 to 3).
    float GetDifficultyEnergyFactor() const;
    // The HUD shown and its hide countdown restarted (through the player attack).
    void ShowHUD();

    // ---- Sounds of the characters' powers (one-shot and the two loops)

    void PlayLightOnSounds();
    void PlayLightOffSounds();
    void PlayDarkOnSounds();
    void PlayDarkOffSounds();

    // ---- State

    float GetEnergy() const { return m_fEnergy; }
    float GetMaxEnergy() const { return m_fMaxEnergy; }
    // The share of the maximum; 0 when the maximum is not above the float epsilon.
    float GetEnergyPct() const;
    // Sets the maximum; the energy is not clamped (the message "MaxEnergy").
    void SetMaxEnergy(float fMax) { m_fMaxEnergy = fMax; }
    int32_t GetActivePower() const { return m_iActivePower; }
    bool IsPowerActive() const { return m_iActivePower != E_MAGIC_POWER_NONE; }
    int32_t GetRememberedPower() const { return m_iRememberedPower; }
    float GetActiveTime() const { return m_fActiveTime; }
    bool IsInCombatMode() const { return m_bMagicCombatMode; }
    void SetCombatMode(bool bOn) { m_bMagicCombatMode = bOn; }
    float GetRegenDelay() const { return m_fRegenDelay; }
    float GetRegenRate() const { return m_fRegenRate; }
    float GetRefillFactor(int32_t iDifficulty) const { return m_afRefillFactors[iDifficulty]; }
    // The six sound names: defensive loop, offensive loop, light-on, light-off, dark-on, dark-off.
    enum ESound : int32_t {
        E_SOUND_DEFENSIVE_LOOP = 0,
        E_SOUND_OFFENSIVE_LOOP,
        E_SOUND_LIGHT_ON,
        E_SOUND_LIGHT_OFF,
        E_SOUND_DARK_ON,
        E_SOUND_DARK_OFF,
        E_SOUND_COUNT
    };
    void SetSoundName(ESound eSound, const base::global::CRntString& sName) { m_asSounds[eSound] = sName; }
    CEntity* GetDefensiveLoop() const;
    CEntity* GetOffensiveLoop() const;

    // Sibling references while they live, else null.
    CInventoryComponent* GetInventory() const;
    CPlayerAttackComponent* GetPlayerAttack() const;
    CScriptComponent* GetScript() const;
    CComponent* GetLife() const;
    CComponent* GetEffects() const;
    CComponent* GetModelUpdater() const;

protected:
    // The four base activations: active time 0, the script event, the HUD, the GUI callback.
    void NotifyPowerChange(const char* pScriptEvent, const char* pGuiCallback, int32_t iPower);

    float m_fMaxEnergy = 0.0f;
    float m_afRefillFactors[kDifficultyCount] = {0.75f, 0.5f, 0.25f, 0.0f};
    float m_fEnergy = 0.0f;
    float m_fRegenDelay = 0.0f;
    float m_fRegenRate = 0.0f;
    int32_t m_iActivePower = E_MAGIC_POWER_NONE;
    int32_t m_iRememberedPower = E_MAGIC_POWER_NONE;
    float m_fActiveTime = 0.0f;
    bool m_bMagicCombatMode = false;
    base::global::CWeakPtr<CTypedObject> m_Life;
    base::global::CWeakPtr<CTypedObject> m_Inventory;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_Script;
    base::global::CWeakPtr<CTypedObject> m_Attack;
    base::global::CWeakPtr<CTypedObject> m_Effects;
    base::global::CRntString m_asSounds[E_SOUND_COUNT];
    base::global::CWeakPtr<CEntity> m_DefensiveLoop;
    base::global::CWeakPtr<CEntity> m_OffensiveLoop;

private:
    // Switches the active power off (the energy reached 0, or asked).
    void SwitchOff();
    // A one-shot at the owner when the name is not empty.
    void PlayOneShot(ESound eSound);
    // Starts the loop into the reference when none lives and the name is not empty.
    void StartLoop(ESound eSound, base::global::CWeakPtr<CEntity>& loop);
    // Stops the loop with a fade and drops the reference.
    void StopLoop(base::global::CWeakPtr<CEntity>& loop);
};
