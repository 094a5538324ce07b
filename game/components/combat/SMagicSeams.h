// SMagicSeams: what the game asks of the magic components, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"

class CComponent;
class CEntity;

struct SMagicSeams {
    // Magic component: turns its active power off. Empty: nothing.
    void (*DeactivateActivePower)(CEntity* pPlayer) = nullptr;
    // Magic component: current and maximum magic and its difficulty energy factor; false without one.
    bool (*GetMagic)(CEntity* pEntity, float& fMagic, float& fMaxMagic, float& fEnergyFactor) = nullptr;
    // Magic: the player's magic component takes an energy orb (it reads the orb's amount).
    void (*OnEnergyOrbCollected)(CComponent* pMagic, float fAmount) = nullptr;
    // Toggles the light power. Empty: nothing.
    void (*ToggleLightPower)(CComponent* pMagic) = nullptr;
    // Toggles the dark power. Empty: nothing.
    void (*ToggleDarkPower)(CComponent* pMagic) = nullptr;
    // Magic component: whether a power is active; RememberActivePower (the pending toggle becomes
    // the active power, light 1 or dark 2, else 0); DeactivatePower (mode 0); ApplyPendingToggle
    // (a pending light or dark toggle switches that power on, then the pending toggle is 0).
    // Empty: false, nothing.
    bool (*IsPowerActive)(CComponent* pMagic) = nullptr;
    void (*RememberActivePower)(CComponent* pMagic) = nullptr;
    void (*DeactivatePower)(CComponent* pMagic) = nullptr;
    void (*ApplyPendingToggle)(CComponent* pMagic) = nullptr;
    // Magic component: its mode (0 none, 1 light, 2 dark). Empty: 0.
    int32_t (*GetPowerMode)(CComponent* pMagic) = nullptr;
    // Magic component: whether it is in combat mode. Empty: false.
    bool (*IsInCombatMode)(CComponent* pMagic) = nullptr;
    // Magic component: whether the power (1 light, 2 dark) has been obtained. Empty: false.
    bool (*IsPowerObtained)(CComponent* pMagic, int32_t iPower) = nullptr;
    // Magic component: SetEnergy (current + amount, true), the amount kept as its last gain.
    // Empty: nothing.
    void (*GainEnergy)(CComponent* pMagic, float fAmount) = nullptr;
    // The global automatic energy recovery ("AutoRecoverEnergy"). Empty: false (off).
    bool (*IsAutoRecoverEnergy)() = nullptr;
    // Magic component: the light shield takes the hit (CanMagicBlockHit); it absorbs it, d the unit
    // vector from the player towards the attacker (MagicBlockHit). Empty: false, nothing.
    bool (*CanMagicBlockHit)(CComponent* pMagic, CLifeComponent::SDamageInfo& info) = nullptr;
    void (*MagicBlockHit)(CComponent* pMagic, const base::math::CVector3D& vToward,
                          CLifeComponent::SDamageInfo& info) = nullptr;
    // Magic component: cancels its powers and refreshes its maximum energy; sets its energy;
    // consumes energy. Empty: nothing.
    void (*CancelPowersAndRefreshMaxEnergy)(CComponent* pMagic) = nullptr;
    void (*SetEnergy)(CComponent* pMagic, float fEnergy) = nullptr;
    void (*ConsumeEnergy)(CComponent* pMagic, float fAmount) = nullptr;
    // Magic component: AddEnergy (the amount added to its energy). Empty: nothing.
    void (*AddEnergy)(CComponent* pMagic, float fAmount) = nullptr;
    // Magic component: ObtainPower (1 light, 2 dark): its item set to 1, with bFillEnergy the energy
    // at least maximum x the difficulty's energy factor, "guicallbacks.OnObtainMagicPower".
    // Empty: nothing.
    void (*ObtainPower)(CComponent* pMagic, int32_t iPower, bool bFillEnergy) = nullptr;
    // Magic component: LosePower (1 light, 2 dark): its item set to 0,
    // "guicallbacks.OnLoseMagicPower", and the power switched off when active. Empty: nothing.
    void (*LosePower)(CComponent* pMagic, int32_t iPower) = nullptr;
};

// Every entry starts empty.
extern SMagicSeams g_MagicSeams;
