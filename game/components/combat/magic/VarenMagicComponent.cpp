// CVarenMagicComponent: the first hunter's spirits, blocks and aura effects.
#include "game/components/combat/magic/VarenMagicComponent.h"

#include "base/log/Assert.h"
#include "game/components/combat/magic/DefensiveSpiritComponent.h"
#include "game/components/combat/magic/MagicFx.h"
#include "game/components/combat/magic/OfensiveSpiritComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/charclass/CharClassManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// The defaults repeat the member initialisers in the header; change both together.
DEFINE_TYPE(CVarenMagicComponent) {
    TYPE_VAR(m_bDefensiveLockMagic, 'b', false);
    TYPE_VAR(m_bDefensiveUseDamage, 'b', false);
    TYPE_VAR(m_fDefensiveDamageNormalFactor, 'f', 1.0f);
    TYPE_VAR(m_fDefensiveDamageUnbloqueableFactor, 'f', 1.5f);
    TYPE_VAR(m_fDefensiveDamageNormalEnergy, 'f', 20.0f);
    TYPE_VAR(m_fDefensiveDamageUnbloqueableEnergy, 'f', 25.0f);
}

namespace {

constexpr const char* kDefensiveName = "defensivespirit";
constexpr const char* kOfensiveName = "ofensivespirit";
// The spirits' turn when they are made.
const CVector3D kSpiritDirection(0.0f, 1.5707964f, 0.0f);

}  // namespace

CVarenMagicComponent::CVarenMagicComponent() = default;

CVarenMagicComponent::~CVarenMagicComponent() = default;

CVarenMagicComponent* CVarenMagicComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CVarenMagicComponent*>(pComponent) : nullptr;
}

// The spirits are made ahead of use. ActivateLightPower and ActivateDarkPower call the same makers
// again, so a spirit that could not be made here does not fail the start-up.
bool CVarenMagicComponent::Initialize() {
    CMagicComponent::Initialize();
    SetSoundName(E_SOUND_DEFENSIVE_LOOP, CRntString("actors/defensivespirit/vrn_defensive_loop.wav"));
    SetSoundName(E_SOUND_OFFENSIVE_LOOP, CRntString("actors/ofensivespirit/vrn_offensive_loop.wav"));
    SetSoundName(E_SOUND_LIGHT_ON, CRntString("actors/dorwin/pasada_magica_latigo11.wav"));
    SetSoundName(E_SOUND_DARK_ON, CRntString("actors/dorwin/pasada_magica_latigo11.wav"));
    SetSoundName(E_SOUND_LIGHT_OFF, CRntString("actors/dorwin/pasada_magica_latigo22.wav"));
    SetSoundName(E_SOUND_DARK_OFF, CRntString("actors/dorwin/pasada_magica_latigo22.wav"));
    // CreateSpirit asserts m_pOwner and reads its position, so the component must already belong
    // to an entity when Initialize runs.
    CreateDefensiveSpirit();
    CreateOfensiveSpirit();
    return true;
}

bool CVarenMagicComponent::BindSiblings() {
    CMagicComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Siblings are found by key and held weakly, so one that is destroyed later reads as null
    // instead of dangling. A missing sibling assigns null and is no error.
    CComponent* pFaction = m_pOwner->GetComponentByName("FACTION");
    m_Faction.Assign(pFaction != nullptr ? pFaction->GetWeakRefTarget() : nullptr);
    CComponent* pAttack = m_pOwner->GetComponentByName("ATTACK");
    m_PlayerAttack.Assign(pAttack != nullptr ? pAttack->GetWeakRefTarget() : nullptr);
    return true;
}

CRntString CVarenMagicComponent::GetPowerItemName(int32_t iPower) const {
    if (iPower == E_MAGIC_POWER_LIGHT) return CRntString("ITEM_MAGIC_VAREN_LIGHT_POWER");
    if (iPower == E_MAGIC_POWER_DARK) return CRntString("ITEM_MAGIC_VAREN_DARK_POWER");
    return CRntString("");
}

// Looked up anew at each call, because the spirit is an entity of its own and may be gone before
// its owner. Callers must test for null.
CDefensiveSpiritComponent* CVarenMagicComponent::GetDefensiveSpiritComponent() const {
    CEntity* pSpirit = m_DefensiveSpirit.Get();
    return pSpirit != nullptr
               ? CDefensiveSpiritComponent::From(pSpirit->GetComponentByName(CDefensiveSpiritComponent::kKey))
               : nullptr;
}

COfensiveSpiritComponent* CVarenMagicComponent::GetOfensiveSpiritComponent() const {
    CEntity* pSpirit = m_OfensiveSpirit.Get();
    // The offensive spirit's component sits under the general "MOVEMENT" key, so From has to
    // narrow it to the spirit's own type.
    return pSpirit != nullptr ? COfensiveSpiritComponent::From(pSpirit->GetComponentByName("MOVEMENT")) : nullptr;
}

// ---- Spirits

void CVarenMagicComponent::CreateSpirit(base::global::CWeakPtr<CEntity>& spirit, const char* pName) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // At most one live entity is kept per spirit, which lets the makers be called at every
    // activation without piling up copies.
    if (spirit.Get() != nullptr) return;
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    const CRntString sName(pName);
    // The spirits' classes are data: without one the powers switch without that spirit.
    if (pClasses->FindCharClass(sName) == nullptr) return;
    CEntity* pSpirit = pClasses->CreateEntity(sName, sName, true, true, false, false);
    if (pSpirit == nullptr) return;  // its class may be missing from the data
    // A new spirit starts with all its components hidden, so making it before its power is
    // switched on does not put it on screen.
    for (CComponent* pComponent : pSpirit->GetComponents()) pComponent->SetVisible(false);
    pSpirit->SetDirection(kSpiritDirection);
    pSpirit->SetPosition(false, m_pOwner->GetPosition());
    // Only the weak reference is kept. Once the entity is gone Get returns null, and the next call
    // passes the test at the top and makes a new one.
    spirit.Assign(pSpirit->GetWeakRefTarget());
}

void CVarenMagicComponent::CreateDefensiveSpirit() { CreateSpirit(m_DefensiveSpirit, kDefensiveName); }

void CVarenMagicComponent::CreateOfensiveSpirit() { CreateSpirit(m_OfensiveSpirit, kOfensiveName); }

// Showing passes over components that were enabled manually and leaves both their flags alone;
// hiding reaches every component. bEnable can only switch components on, so a hide with bEnable
// false leaves their enabled state as it was.
void CVarenMagicComponent::ShowSpirit(CEntity& spirit, bool bVisible, bool bEnable) {
    for (CComponent* pComponent : spirit.GetComponents()) {
        if (bVisible && pComponent->IsEnabledManually()) continue;
        pComponent->SetVisible(bVisible);
        if (bEnable) pComponent->SetEnabled(true);
    }
}

void CVarenMagicComponent::DismissSpirits() {
    if (COfensiveSpiritComponent* pOfensive = GetOfensiveSpiritComponent()) {
        // The state is set first, then an update with zero elapsed time applies it at once instead
        // of waiting for the next frame.
        pOfensive->SetState(COfensiveSpiritComponent::E_STATE_HIDDEN);
        pOfensive->UpdateFadeAndShoot(0.0f);
    }
    if (CDefensiveSpiritComponent* pDefensive = GetDefensiveSpiritComponent()) {
        pDefensive->SetState(CDefensiveSpiritComponent::E_STATE_HIDDEN);
        pDefensive->UpdateFade(0.0f);
    }
}

void CVarenMagicComponent::SyncSpiritPositions() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CEntity* pSpirit = m_OfensiveSpirit.Get()) pSpirit->SetPosition(false, m_pOwner->GetPosition());
    if (CEntity* pSpirit = m_DefensiveSpirit.Get()) pSpirit->SetPosition(false, m_pOwner->GetPosition());
}

// Hiding covers both spirits whatever the active power is. Showing touches only the active power's
// spirit and leaves the other as it stands, so that an idle spirit does not appear together with
// the owner.
void CVarenMagicComponent::SetVisible(bool bVisible) {
    CMagicComponent::SetVisible(bVisible);
    CEntity* pDefensive = m_DefensiveSpirit.Get();
    CEntity* pOfensive = m_OfensiveSpirit.Get();
    if (!bVisible) {
        if (pDefensive != nullptr) ShowSpirit(*pDefensive, false, false);
        if (pOfensive != nullptr) ShowSpirit(*pOfensive, false, false);
        return;
    }
    // Stays null when neither power is active or when the active power's spirit does not exist;
    // nothing is shown then.
    CEntity* pActive = m_iActivePower == E_MAGIC_POWER_LIGHT  ? pDefensive
                       : m_iActivePower == E_MAGIC_POWER_DARK ? pOfensive
                                                              : nullptr;
    if (pActive != nullptr)
        for (CComponent* pComponent : pActive->GetComponents()) pComponent->SetVisible(true);
}

// ---- Blocks

bool CVarenMagicComponent::CanMagicBlockHit(SDamageInfo& info) {
    if (m_iActivePower != E_MAGIC_POWER_LIGHT) return false;
    // A negative m_fMagicOnBlocked means that the hit names no price of its own, and its damage is
    // the amount tested. Zero counts as a price.
    return CanUsePower(info.m_fMagicOnBlocked >= 0.0f ? info.m_fMagicOnBlocked : info.m_fDamage);
}

// The first rule that applies wins: the hit's own price, then the free block of
// m_bDefensiveLockMagic, then a cost by damage, then a flat one. As the hit's price is tested
// first, it is charged even with m_bDefensiveLockMagic set. With the default values and no own
// price, a hit of 30 damage costs 30 by damage, or 45 when unbreakable (30 * 1.5); flat, it costs
// 20, or 25 when unbreakable.
float CVarenMagicComponent::GetBlockCost(const SDamageInfo& info) const {
    if (info.m_fMagicOnBlocked >= 0.0f) return info.m_fMagicOnBlocked;
    if (m_bDefensiveLockMagic) return 0.0f;
    if (m_bDefensiveUseDamage)
        return info.m_fDamage *
               (info.m_bUnbreakable ? m_fDefensiveDamageUnbloqueableFactor : m_fDefensiveDamageNormalFactor);
    return info.m_bUnbreakable ? m_fDefensiveDamageUnbloqueableEnergy : m_fDefensiveDamageNormalEnergy;
}

void CVarenMagicComponent::MagicBlockHit(const CVector3D& vToward, SDamageInfo& info) {
    CDefensiveSpiritComponent* pSpirit = GetDefensiveSpiritComponent();
    // Energy is spent only when the spirit exists and reports the hit as blocked. The cost is
    // worked out after BlockHit, from info as it stands then.
    if (pSpirit == nullptr || !pSpirit->BlockHit(vToward, info)) return;
    // An attacker counts as an enemy when it has an "AI" component; a hit without an attacker does
    // not.
    const bool bEnemy = info.m_pAttacker != nullptr && info.m_pAttacker->GetComponentByName("AI") != nullptr;
    ConsumeEnergy(GetBlockCost(info), bEnemy);
}

// ---- Powers

void CVarenMagicComponent::DeactivateActivePower(bool bDismiss) {
    CMagicComponent::DeactivateActivePower(bDismiss);
    // Dismissal follows the base call so that HIDDEN is the last state set. In the other order, a
    // DeactivateDarkPower run by the base could no longer find the offensive spirit PRESENT.
    if (bDismiss) DismissSpirits();
}

void CVarenMagicComponent::ActivateLightPower(int32_t iPrevious) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CMagicComponent::ActivateLightPower(iPrevious);
    CComponent* pEffects = GetEffects();
    magic_fx::ShowOn(pEffects, "defensive_aura");
    magic_fx::ShowOn(pEffects, "defensive_lines");
    magic_fx::RestartShow(pEffects, "defensiveinit");
    // Replaces a spirit that has died since Initialize. If its class does not exist the reference
    // stays null, and the power still gets its effects and sounds.
    CreateDefensiveSpirit();
    if (CEntity* pSpirit = m_DefensiveSpirit.Get()) {
        ShowSpirit(*pSpirit, true, true);
        if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pSpirit))
            pAnimation->SetAction(CRntString("initial"), true, false, true);
        // The spirit is a separate entity and would otherwise show up where it was last placed.
        pSpirit->SetPosition(false, m_pOwner->GetPosition());
    }
    PlayLightOnSounds();
}

// Handles the effects and sounds only; the spirit entity itself is not touched in this body.
void CVarenMagicComponent::DeactivateLightPower(int32_t iNext) {
    CMagicComponent::DeactivateLightPower(iNext);
    CComponent* pEffects = GetEffects();
    magic_fx::SwitchOff(pEffects, "defensive_aura");
    magic_fx::SwitchOff(pEffects, "defensive_lines");
    magic_fx::EndInit(pEffects, "defensiveinit", iNext);
    PlayLightOffSounds();
}

void CVarenMagicComponent::ActivateDarkPower(int32_t iPrevious) {
    CMagicComponent::ActivateDarkPower(iPrevious);
    CComponent* pEffects = GetEffects();
    magic_fx::ShowOn(pEffects, "offensive_aura");
    magic_fx::ShowOn(pEffects, "offensive_lines");
    magic_fx::RestartShow(pEffects, "offensiveinit");
    CreateOfensiveSpirit();
    if (CEntity* pSpirit = m_OfensiveSpirit.Get()) {
        // The components are enabled but not made visible here, unlike the defensive spirit's in
        // ActivateLightPower. Those enabled manually are left alone.
        for (CComponent* pComponent : pSpirit->GetComponents())
            if (!pComponent->IsEnabledManually()) pComponent->SetEnabled(true);
    }
    PlayDarkOnSounds();
}

void CVarenMagicComponent::DeactivateDarkPower(int32_t iNext) {
    CMagicComponent::DeactivateDarkPower(iNext);
    CComponent* pEffects = GetEffects();
    magic_fx::SwitchOff(pEffects, "offensive_aura");
    magic_fx::SwitchOff(pEffects, "offensive_lines");
    magic_fx::EndInit(pEffects, "offensiveinit", iNext);
    COfensiveSpiritComponent* pSpirit = GetOfensiveSpiritComponent();
    // Only a spirit that is PRESENT starts to disappear. One that is HIDDEN keeps its state, so it
    // does not play a departure without having been there.
    if (pSpirit != nullptr && pSpirit->GetState() == COfensiveSpiritComponent::E_STATE_PRESENT)
        pSpirit->SetState(COfensiveSpiritComponent::E_STATE_DISAPPEARING);
    PlayDarkOffSounds();
}
