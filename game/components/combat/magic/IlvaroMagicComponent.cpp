// CIlvaroMagicComponent: the vampire player's forms, mist effect, chain tint and costs.
#include "game/components/combat/magic/IlvaroMagicComponent.h"

#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/combat/chain/IlvaroChainComponent.h"
#include "game/components/combat/magic/MagicFx.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPool.h"

using base::global::CRntString;

// Gives each power of the base magic its visible and audible side. A power hook first runs the
// base's, which resets the active time and notifies the script and the GUI, then changes the
// model, the effects, the sounds and the chain's tint. Both deactivations put the human model
// back, so in a direct switch the old power must go off before the new one sets its form. The
// sound names from Initialize and the mist effect from SetParams have to be in place before the
// light power is used.
DEFINE_TYPE(CIlvaroMagicComponent) {}

namespace {

constexpr const char* kMistEffect = "actors/characters/ilvaro/fx/mist_ragdoll.bcptl";
constexpr const char* kMistRoot = "Bip_Ilvaro";

}  // namespace

CIlvaroMagicComponent::CIlvaroMagicComponent() = default;

CIlvaroMagicComponent::~CIlvaroMagicComponent() = default;

CIlvaroMagicComponent* CIlvaroMagicComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CIlvaroMagicComponent*>(pComponent) : nullptr;
}

bool CIlvaroMagicComponent::Initialize() {
    CMagicComponent::Initialize();
    SetSoundName(E_SOUND_DEFENSIVE_LOOP, CRntString("actors/ilvaro/ilv_defensive_loop.wav"));
    SetSoundName(E_SOUND_OFFENSIVE_LOOP, CRntString(""));
    SetSoundName(E_SOUND_LIGHT_ON, CRntString("actors/dorwin/pasada_magica_latigo11.wav"));
    SetSoundName(E_SOUND_DARK_ON, CRntString("actors/dorwin/pasada_magica_latigo11.wav"));
    SetSoundName(E_SOUND_LIGHT_OFF, CRntString("actors/dorwin/pasada_magica_latigo22.wav"));
    SetSoundName(E_SOUND_DARK_OFF, CRntString("actors/dorwin/pasada_magica_latigo22.wav"));
    return true;
}

bool CIlvaroMagicComponent::BindSiblings() {
    if (!CMagicComponent::BindSiblings()) return false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pChain = m_pOwner->GetComponentByName("CHAIN");
    // Assigned even when no chain is found, which clears an older reference; the base's siblings
    // instead keep a reference that is still live.
    m_Chain.Assign(pChain != nullptr ? pChain->GetWeakRefTarget() : nullptr);
    return true;
}

CIlvaroChainComponent* CIlvaroMagicComponent::GetChain() const {
    CTypedObject* p = m_Chain.Get();
    // The reference is untyped, so its class is checked at each use, and callers must expect null.
    return CTypedObject::IsA(p, CIlvaroChainComponent::GetStaticType()) ? static_cast<CIlvaroChainComponent*>(p)
                                                                        : nullptr;
}

CRntString CIlvaroMagicComponent::GetPowerItemName(int32_t iPower) const {
    // The base asks for these names through the virtual call, so IsPowerObtained, ObtainPower and
    // LosePower work on the vampire's own items.
    if (iPower == E_MAGIC_POWER_LIGHT) return CRntString("ITEM_MAGIC_ILVARO_LIGHT_POWER");
    if (iPower == E_MAGIC_POWER_DARK) return CRntString("ITEM_MAGIC_ILVARO_DARK_POWER");
    return CRntString("");
}

void CIlvaroMagicComponent::SetForm(int32_t iModel) {
    CTypedObject* pModel = GetModelUpdater();
    // With an updater of another class the form numbers have no known meaning, so the model is
    // left as it is.
    if (CTypedObject::IsA(pModel, CIlvaroModelUpdater::GetStaticType()))
        static_cast<CIlvaroModelUpdater*>(pModel)->SetCurrentModel(iModel);
}

void CIlvaroMagicComponent::TintChain(bool bVisible) {
    CIlvaroChainComponent* pChain = GetChain();
    if (pChain == nullptr) return;  // the class may not give the entity this component
    const CInventoryComponent* pInventory = GetInventory();
    const bool bRails = pInventory != nullptr && pInventory->GetItemAmount(CRntString("ITEM_MAGNETIC_RAILS")) > 0.0f;
    if (bVisible) pChain->TintChain(bRails);
    else pChain->TintChainClear(bRails);
}

void CIlvaroMagicComponent::SetParams(base::file::CRntFile& params) {
    CMagicComponent::SetParams(params);
    CTypedObject* pEffects = GetEffects();
    if (!CTypedObject::IsA(pEffects, CFXComponent::GetStaticType())) return;
    CFXComponent* pFx = static_cast<CFXComponent*>(pEffects);
    // The effect is linked by node name while the mist form is current. The human form comes back
    // below even when no effect could be made, and the early return above happens before any
    // switch.
    SetForm(kMistModel);
    engine::items::effect::IEffect* pMist = pFx->CreateEffect(kMistEffect, E_FX_KIND_RAGDOLL);
    if (pMist != nullptr) {
        pFx->AttachEffect("", 0, pMist, CFXComponent::E_LINK_MODEL_NODE, base::math::CVector3D(),
                          base::math::CVector3D(), kMistRoot);
        pFx->SetNamedEffect("mist", pMist);
        // Hidden until ActivateLightPower shows it by its registered name.
        pMist->SetVisible(false);
    }
    SetForm(kHumanModel);
}

void CIlvaroMagicComponent::RefreshMaxEnergy() {
    CMagicComponent::RefreshMaxEnergy();
    // Comes after the base's refresh, which may switch a power off at 0 energy and clear the tint
    // on the way; the visible tint therefore wins.
    TintChain(true);
}

void CIlvaroMagicComponent::ActivateLightPower(int32_t iPrevious) {
    CMagicComponent::ActivateLightPower(iPrevious);
    // Without a model updater the mist effects are skipped along with the form, while the sounds
    // and the tint still follow.
    if (GetModelUpdater() != nullptr) {
        SetForm(kMistModel);
        magic_fx::ShowOn(GetEffects(), "mist");
        magic_fx::RestartShow(GetEffects(), "mistinit");
    }
    PlayLightOnSounds();
    TintChain(true);
}

void CIlvaroMagicComponent::DeactivateLightPower(int32_t iNext) {
    CMagicComponent::DeactivateLightPower(iNext);
    SetForm(kHumanModel);
    PlayLightOffSounds();
    magic_fx::SwitchOff(GetEffects(), "mist");
    // iNext is 0 for a plain switch-off and 2 when dark takes over at once.
    magic_fx::EndInit(GetEffects(), "mistinit", iNext);
    TintChain(false);
}

void CIlvaroMagicComponent::ActivateDarkPower(int32_t iPrevious) {
    CMagicComponent::ActivateDarkPower(iPrevious);
    SetForm(kWolfModel);
    magic_fx::RestartShow(GetEffects(), "wolfinit");
    PlayDarkOnSounds();
    TintChain(false);
}

void CIlvaroMagicComponent::DeactivateDarkPower(int32_t iNext) {
    CMagicComponent::DeactivateDarkPower(iNext);
    SetForm(kHumanModel);
    PlayDarkOffSounds();
    magic_fx::EndInit(GetEffects(), "wolfinit", iNext);
    TintChain(false);
}

void CIlvaroMagicComponent::OnHitLanded(CEntity* /*pTarget*/, SDamageInfo& info) {
    // Both tests are needed: a hit may land after the power has changed or gone. With energy 5, a
    // cost of 10 and a loss factor of 1, the first hit brings the energy to 0 and ends the wolf
    // form, so a second hit costs nothing.
    if (m_iActivePower == E_MAGIC_POWER_DARK && info.m_iMagicKind == m_iActivePower)
        ConsumeEnergy(info.m_fEnergyCost, true);
}
