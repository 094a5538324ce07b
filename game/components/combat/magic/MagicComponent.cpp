// CMagicComponent: members, siblings, life cycle, messages and the per-frame
// regeneration. The powers and the energy are in MagicComponentPowers.cpp.
#include "game/components/combat/magic/MagicComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/stats/PlayerStats.h"

using base::file::CRntFile;
using base::global::CRntString;

// Connects the magic state to the entity's life cycle, its siblings and its messages. SetParams
// supplies a starting maximum and full energy; RefreshMaxEnergy, run at PreBeginPlay or on
// "InitFromInventory", then takes the inventory's amounts, so the siblings must be bound by that
// time. From there Update counts the active time and regenerates through SetEnergy, which also
// mirrors the value to the inventory. Siblings are resolved from weak references at each use, so
// one that has died simply reads as null.
DEFINE_TYPE(CMagicComponent) { TYPE_VAR(m_bMagicCombatMode, 'b', false); }

namespace {

constexpr float kEnergyPctEpsilon = 1.1920929e-07f;

void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey) {
    // A live reference is kept, so binding again only fills the gaps, and a component that was
    // missing gets another chance.
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

template <class T>
T* LiveOfType(const base::global::CWeakPtr<CTypedObject>& ref) {
    CTypedObject* p = ref.Get();
    // A key says nothing about the class behind it, so the type is checked before the cast.
    return CTypedObject::IsA(p, T::GetStaticType()) ? static_cast<T*>(p) : nullptr;
}

bool Is(const SComponentMessage& message, const char* pName) { return std::strcmp(message.m_sName.CStr(), pName) == 0; }

// The later of the player's two damage times.
float LastCombatTime() {
    const CPlayerStats* pStats = CPlayerStats::GetInstancePtr();
    // With 0 the regeneration delay counts from the zero of the game clock.
    if (pStats == nullptr) return 0.0f;  // no statistics (tools, tests)
    const float fTaken = pStats->GetEventTime(CPlayerStats::E_EVENT_PLAYER_DAMAGE);
    const float fOther = pStats->GetEventTime(CPlayerStats::E_EVENT_PLAYER_DAMAGE_OTHER);
    return fTaken > fOther ? fTaken : fOther;
}

}  // namespace

CMagicComponent::CMagicComponent() = default;

// The loop children go with the owner's positional sounds.
CMagicComponent::~CMagicComponent() = default;

CMagicComponent* CMagicComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CMagicComponent*>(pComponent) : nullptr;
}

CMagicComponent* CMagicComponent::Of(const CEntity* pEntity) {
    // Reads the entity's cached slot instead of searching by name; From still checks the class.
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_MAGIC)) : nullptr;
}

int32_t CMagicComponent::ParseMagicPower(const char* pText) {
    // A null text is replaced before lowering. sLower has to outlive p, which points into it.
    const CRntString sLower = CRntString::ToLower(pText != nullptr ? pText : "");
    const char* p = sLower.CStr();
    if (std::strcmp(p, "any") == 0) return E_MAGIC_POWER_ANY;
    if (std::strcmp(p, "none") == 0) return E_MAGIC_POWER_NONE;
    if (std::strcmp(p, "light") == 0) return E_MAGIC_POWER_LIGHT;
    if (std::strcmp(p, "dark") == 0) return E_MAGIC_POWER_DARK;
    return E_MAGIC_POWER_UNKNOWN;
}

const char* CMagicComponent::PowerText(int32_t iPower) {
    if (iPower == E_MAGIC_POWER_LIGHT) return "Light";
    if (iPower == E_MAGIC_POWER_DARK) return "Dark";
    return "";
}

CInventoryComponent* CMagicComponent::GetInventory() const { return LiveOfType<CInventoryComponent>(m_Inventory); }
CPlayerAttackComponent* CMagicComponent::GetPlayerAttack() const {
    return LiveOfType<CPlayerAttackComponent>(m_Attack);
}
CScriptComponent* CMagicComponent::GetScript() const { return LiveOfType<CScriptComponent>(m_Script); }
// This getter and the next two cast without a type check, so these references may hold nothing but
// components, as Rebind ensures.
CComponent* CMagicComponent::GetLife() const { return static_cast<CComponent*>(m_Life.Get()); }
CComponent* CMagicComponent::GetEffects() const { return static_cast<CComponent*>(m_Effects.Get()); }
CComponent* CMagicComponent::GetModelUpdater() const { return static_cast<CComponent*>(m_ModelUpdater.Get()); }
CEntity* CMagicComponent::GetDefensiveLoop() const { return m_DefensiveLoop.Get(); }
CEntity* CMagicComponent::GetOffensiveLoop() const { return m_OffensiveLoop.Get(); }

float CMagicComponent::GetEnergyPct() const {
    // The test keeps a maximum of 0 from causing a division by zero.
    return m_fMaxEnergy > kEnergyPctEpsilon ? m_fEnergy / m_fMaxEnergy : 0.0f;
}

// ---- Life cycle

void CMagicComponent::OnVariableChanged(const SVariable* pVariable) {
    CComponent::OnVariableChanged(pVariable);
    // Clearing the flag does nothing. Adding the whole maximum is enough to fill up, as SetEnergy
    // clamps: 30 of 100 becomes 130, then 100. SetCombatMode writes the flag directly and so does
    // not fill the energy.
    if (pVariable != nullptr && pVariable->m_sName == "m_bMagicCombatMode" && m_bMagicCombatMode)
        AddEnergy(m_fMaxEnergy);
}

bool CMagicComponent::Initialize() { return CComponent::Initialize(); }

bool CMagicComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_Life, *m_pOwner, "LIFE");
    Rebind(m_Inventory, *m_pOwner, "INVENTORY");
    Rebind(m_ModelUpdater, *m_pOwner, "MODELUPDATER");
    Rebind(m_Script, *m_pOwner, "SCRIPT");
    Rebind(m_Attack, *m_pOwner, "ATTACK");
    Rebind(m_Effects, *m_pOwner, "FX");
    // A missing sibling is not a failure; the users of each reference handle null themselves.
    return true;
}

void CMagicComponent::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    float fMax = 0.0f;
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("f", &fMax);
    // Written straight to the fields, not through SetEnergy, which would overwrite the saved
    // "ITEM_CURRENT_MAGIC" before RefreshMaxEnergy has read it.
    m_fMaxEnergy = fMax;
    m_fEnergy = fMax;
}

void CMagicComponent::PreBeginPlay() { RefreshMaxEnergy(); }

// Left on, the mode would stop the toggles from switching an active power off in the new level.
void CMagicComponent::OnLevelLoaded() { m_bMagicCombatMode = false; }

void CMagicComponent::SetRegenParams(CRntFile& params) {
    params.Seek(0, 0);
    float fDelay = 0.0f;
    float fRate = 0.0f;
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("f", &fDelay);
    // The cursor is tested again because the stream may end after the delay; the rate is then 0
    // and nothing regenerates.
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("f", &fRate);
    m_fRegenDelay = fDelay;
    m_fRegenRate = fRate;
}

void CMagicComponent::OnHitLanded(CEntity* /*pTarget*/, SDamageInfo& /*info*/) {}

void CMagicComponent::MagicBlockHit(const base::math::CVector3D& /*vToward*/, SDamageInfo& /*info*/) {}

bool CMagicComponent::CanMagicBlockHit(SDamageInfo& /*info*/) { return false; }

// ---- Per frame

void CMagicComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // Counted before the early returns, so the active time advances whether or not the energy
    // regenerates.
    if (m_iActivePower != E_MAGIC_POWER_NONE) m_fActiveTime += fElapsed;
    // Full energy leaves here; otherwise SetEnergy would write the item and wake the HUD on each
    // frame.
    if (!energy_pickup::IsAutoRecoverEnergy() || !(m_fEnergy < m_fMaxEnergy)) return;
    // Both damage times hold regeneration back. With the later one at 100 s and a delay of 3 s, it
    // starts once the clock has passed 103 s.
    if (!(base::global::GetGameTime() - LastCombatTime() > m_fRegenDelay)) return;
    // Scaled by the frame time: at 99.9 of 100, a rate of 10 and 0.02 s give 100.1, which is cut
    // to 100.
    float fValue = m_fEnergy + m_fRegenRate * fElapsed;
    if (fValue < 0.0f) fValue = 0.0f;
    if (fValue > m_fMaxEnergy) fValue = m_fMaxEnergy;
    SetEnergy(fValue, true);
}

// ---- Messages

int32_t CMagicComponent::OnMessage(SComponentMessage& message) {
    CRntFile& params = message.m_Parameters;
    const bool bQuery = message.m_uDirection == E_MESSAGE_QUERY;
    if (Is(message, "SetRecoverEnergyParams")) {
        SetRegenParams(params);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "InitFromInventory")) {
        RefreshMaxEnergy();
        return E_MESSAGE_HANDLED;
    }
    // These names answer queries only; sent in another direction they fall through to the base
    // class.
    if (bQuery && Is(message, "ActivePower")) {
        params.WriteFormat("i", m_iActivePower);
        return E_MESSAGE_HANDLED;
    }
    if (bQuery && Is(message, "Energy")) {
        params.WriteFormat("f", m_fEnergy);
        return E_MESSAGE_HANDLED;
    }
    if (bQuery && Is(message, "EnergyPct")) {
        params.WriteFormat("f", GetEnergyPct());
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "MaxEnergy")) {
        if (bQuery) {
            params.WriteFormat("f", m_fMaxEnergy);
            return E_MESSAGE_HANDLED;
        }
        float fMax = 0.0f;
        // An unreadable value is reported as failed and the old maximum stays.
        if (params.ReadFormatFromStart("f", &fMax) == 0) return E_MESSAGE_FAILED;
        // Only the maximum changes; the energy and both inventory items wait for a later SetEnergy
        // or refresh.
        m_fMaxEnergy = fMax;
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}
