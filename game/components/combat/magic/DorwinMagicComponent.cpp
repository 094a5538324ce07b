// CDorwinMagicComponent: the second hunter's overlays, tints, heals and costs.
#include "game/components/combat/magic/DorwinMagicComponent.h"

#include "base/log/Assert.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/effects/ModelEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/combat/chain/ChainComponent.h"
#include "game/components/combat/magic/MagicFx.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXComponent.h"

using base::global::CRntString;
using engine::items::effect::CCustomMaterialEffect;

// Switches the second hunter's look and sound with the active power and settles what a landed hit
// heals or costs. SetParams creates the two overlays, the activate and deactivate pairs lay them
// on or take them off the owner's model along with effects, tints and sounds, and OnHitLanded
// applies the rules of the power active at that moment. The base class keeps the power state and
// energy, so the overrides of its switching methods call it first. The overlay pointers are owned
// here, and the helpers accept a missing overlay, model or chain, so a switch still does the rest
// of its work.
DEFINE_TYPE(CDorwinMagicComponent) {}

namespace {

constexpr const char* kLightOverlay = "actors/characters/dorwin/models/magic_light.bcmdl";
constexpr const char* kDarkOverlay = "actors/characters/dorwin/models/magic_dark.bcmdl";
constexpr float kGrey = 0.5f;
constexpr float kChainGrey = 0.3f;

float Clamp01(float f) { return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

}  // namespace

CDorwinMagicComponent::CDorwinMagicComponent() = default;

// The overlays are engine items behind raw pointers, so they have to be handed back here or they
// would outlive their owner.
CDorwinMagicComponent::~CDorwinMagicComponent() { DestroyOverlays(); }

CDorwinMagicComponent* CDorwinMagicComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CDorwinMagicComponent*>(pComponent) : nullptr;
}

bool CDorwinMagicComponent::Initialize() {
    CMagicComponent::Initialize();
    // The names are set after the base's Initialize, so they replace whatever it put in these
    // slots. Light and dark share their on and off sounds and differ in their loops.
    SetSoundName(E_SOUND_DEFENSIVE_LOOP, CRntString("actors/dorwin/drw_defensive_loop.wav"));
    SetSoundName(E_SOUND_OFFENSIVE_LOOP, CRntString("actors/dorwin/drw_offensive_loop.wav"));
    SetSoundName(E_SOUND_LIGHT_ON, CRntString("actors/dorwin/pasada_magica_latigo11.wav"));
    SetSoundName(E_SOUND_DARK_ON, CRntString("actors/dorwin/pasada_magica_latigo11.wav"));
    SetSoundName(E_SOUND_LIGHT_OFF, CRntString("actors/dorwin/pasada_magica_latigo22.wav"));
    SetSoundName(E_SOUND_DARK_OFF, CRntString("actors/dorwin/pasada_magica_latigo22.wav"));
    return true;
}

bool CDorwinMagicComponent::BindSiblings() {
    // When the base fails, the chain reference is left untouched.
    if (!CMagicComponent::BindSiblings()) return false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pChain = m_pOwner->GetComponentByName("CHAIN");
    m_Chain.Assign(pChain != nullptr ? pChain->GetWeakRefTarget() : nullptr);
    return true;
}

CChainComponent* CDorwinMagicComponent::GetChain() const {
    CTypedObject* p = m_Chain.Get();
    return CTypedObject::IsA(p, CChainComponent::GetStaticType()) ? static_cast<CChainComponent*>(p) : nullptr;
}

CRntString CDorwinMagicComponent::GetPowerItemName(int32_t iPower) const {
    if (iPower == E_MAGIC_POWER_LIGHT) return CRntString("ITEM_MAGIC_DORWIN_LIGHT_POWER");
    if (iPower == E_MAGIC_POWER_DARK) return CRntString("ITEM_MAGIC_DORWIN_DARK_POWER");
    return CRntString("");
}

void CDorwinMagicComponent::DestroyOverlays() {
    if (m_pLightOverlay != nullptr) CEngine::GetInstance()->DestroyItem(m_pLightOverlay);
    if (m_pDarkOverlay != nullptr) CEngine::GetInstance()->DestroyItem(m_pDarkOverlay);
    // Cleared so that a second call, such as the destructor's after SetParams, does not destroy an
    // item twice.
    m_pLightOverlay = nullptr;
    m_pDarkOverlay = nullptr;
}

void CDorwinMagicComponent::SetParams(base::file::CRntFile& params) {
    CMagicComponent::SetParams(params);
    // A repeated call would otherwise overwrite the pointers and lose the earlier overlays without
    // destroying them.
    DestroyOverlays();
    CEngine* pEngine = CEngine::GetInstance();
    CreateAndPlaceCustomMaterialEffect(pEngine, kLightOverlay, &m_pLightOverlay);
    CreateAndPlaceCustomMaterialEffect(pEngine, kDarkOverlay, &m_pDarkOverlay);
}

void CDorwinMagicComponent::SetOverlayModel(CCustomMaterialEffect* pOverlay, bool bAdd) {
    engine::items::model::CSkeletalModel* pModel = CModelUpdaterComponent::GetModelOf(GetModelUpdater());
    // The overlay is made by SetParams; a model updater without a model has nothing to lay it on.
    if (pOverlay == nullptr || pModel == nullptr) return;
    if (bAdd) pOverlay->AddModel(pModel);
    else pOverlay->RemoveModel(pModel);
}

void CDorwinMagicComponent::TintWeaponModels(float fR, float fG, float fB) {
    CTypedObject* pEffects = GetEffects();
    if (!CTypedObject::IsA(pEffects, CFXComponent::GetStaticType())) return;
    for (const char* pName : {"tornadomodel", "hurricanemodel"}) {
        engine::items::effect::IEffect* pEffect = static_cast<CFXComponent*>(pEffects)->FindEffect(pName);
        // The kind test is what makes the cast below valid; an effect of another kind under the
        // same name is skipped.
        if (pEffect == nullptr || pEffect->GetKind() != engine::items::effect::CModelEffect::kKind) continue;
        // The override carries an alpha too, so the effect's own alpha is passed along, held
        // within 0 and 1, and the tint changes the colour alone.
        static_cast<engine::items::effect::CModelEffect*>(pEffect)->SetColorOverride(
            ModelMaterialNames.color.CStr(), engine::spatial::CColor(fR, fG, fB, Clamp01(pEffect->GetAlpha())));
    }
}

void CDorwinMagicComponent::SetChainColour(float fR, float fG, float fB) {
    CChainComponent* pChain = GetChain();
    if (pChain == nullptr || pChain->GetModelItem() == nullptr) return;  // no chain, or no chain model
    pChain->GetModelItem()->SetColor(engine::spatial::CColor(fR, fG, fB, 0.0f));
}

void CDorwinMagicComponent::ActivateLightPower(int32_t iPrevious) {
    CMagicComponent::ActivateLightPower(iPrevious);
    CComponent* pEffects = GetEffects();
    // The overlay and effects depend on a model updater, while the tint, the sounds and the chain
    // colour below are applied without one.
    if (GetModelUpdater() != nullptr) {
        SetOverlayModel(m_pLightOverlay, true);
        magic_fx::ShowOn(pEffects, "lightmagic");
        magic_fx::ShowOn(pEffects, "lightlightnings");
        magic_fx::Show(pEffects, "lightmagiclight");
        magic_fx::RestartShow(pEffects, "lightmagicinit");
    }
    TintWeaponModels(0.15f, 0.35f, 0.75f);
    PlayLightOnSounds();
    SetChainColour(0.15f, 0.30f, 0.45f);
}

void CDorwinMagicComponent::DeactivateLightPower(int32_t iNext) {
    CMagicComponent::DeactivateLightPower(iNext);
    CComponent* pEffects = GetEffects();
    // No model updater test is needed around this block, because SetOverlayModel returns by itself
    // when there is no model.
    SetOverlayModel(m_pLightOverlay, false);
    magic_fx::SwitchOff(pEffects, "lightmagic");
    magic_fx::SwitchOff(pEffects, "lightlightnings");
    magic_fx::Hide(pEffects, "lightmagiclight");
    // The next power is passed on so that the ending of the start-up effect can depend on what
    // follows.
    magic_fx::EndInit(pEffects, "lightmagicinit", iNext);
    // Equal grey channels take the blue cast off the weapon models; the chain goes back to its
    // own, darker grey below.
    TintWeaponModels(kGrey, kGrey, kGrey);
    PlayLightOffSounds();
    SetChainColour(kChainGrey, kChainGrey, kChainGrey);
}

void CDorwinMagicComponent::ActivateDarkPower(int32_t iPrevious) {
    CMagicComponent::ActivateDarkPower(iPrevious);
    CComponent* pEffects = GetEffects();
    if (GetModelUpdater() != nullptr) {
        SetOverlayModel(m_pDarkOverlay, true);
        magic_fx::ShowOn(pEffects, "darkmagic");
        magic_fx::ShowOn(pEffects, "darklightnings");
        magic_fx::Show(pEffects, "darkmagiclight");
        magic_fx::RestartShow(pEffects, "darkmagicinit");
    }
    // The light tint with red and blue swapped: 0.15, 0.35, 0.75 becomes 0.75, 0.35, 0.15. The
    // chain colours mirror each other in the same way.
    TintWeaponModels(0.75f, 0.35f, 0.15f);
    PlayDarkOnSounds();
    SetChainColour(0.45f, 0.30f, 0.15f);
}

void CDorwinMagicComponent::DeactivateDarkPower(int32_t iNext) {
    CMagicComponent::DeactivateDarkPower(iNext);
    CComponent* pEffects = GetEffects();
    SetOverlayModel(m_pDarkOverlay, false);
    magic_fx::SwitchOff(pEffects, "darkmagic");
    magic_fx::SwitchOff(pEffects, "darklightnings");
    magic_fx::Hide(pEffects, "darkmagiclight");
    // Mirrors the light side, so a change to one power's switch-off steps usually belongs in the
    // other as well.
    magic_fx::EndInit(pEffects, "darkmagicinit", iNext);
    TintWeaponModels(kGrey, kGrey, kGrey);
    PlayDarkOffSounds();
    SetChainColour(kChainGrey, kChainGrey, kChainGrey);
}

void CDorwinMagicComponent::CancelPowers() {
    CMagicComponent::CancelPowers();
    if (GetModelUpdater() == nullptr) return;  // the class may not give the entity this component
    CComponent* pEffects = GetEffects();
    // Both powers are cleared without asking which one was active. The effects are hidden here,
    // where a normal deactivation switches the first two off.
    SetOverlayModel(m_pDarkOverlay, false);
    for (const char* pName : {"darkmagic", "darklightnings", "darkmagiclight"}) magic_fx::Hide(pEffects, pName);
    SetOverlayModel(m_pLightOverlay, false);
    for (const char* pName : {"lightmagic", "lightlightnings", "lightmagiclight"}) magic_fx::Hide(pEffects, pName);
}

void CDorwinMagicComponent::OnHitLanded(CEntity* /*pTarget*/, SDamageInfo& info) {
    // A hit counts when its energy cost can be met and its kind is that of the power active now,
    // so a hit made under one power does nothing if it lands after a switch to the other.
    if (!CanUsePower(info.m_fEnergyCost) || info.m_iMagicKind != m_iActivePower) return;
    CLifeComponent* pLife = CLifeComponent::From(GetLife());
    if (m_iActivePower == E_MAGIC_POWER_LIGHT) {
        if (pLife == nullptr) return;  // the class may not give the entity this component
        // With 20 damage and a multiplier of 0.6 the heal is 20 * 0.6 * 0.5 = 6; in combat mode
        // the multiplier is ignored and it is 20 * 0.4 * 0.5 = 4.
        const float fFactor = m_bMagicCombatMode ? kCombatHealFactor : info.m_fMagicMultiplier;
        // The heal is tried first in both modes. Energy is spent only if TryHeal reports success,
        // and not at all in combat mode.
        if (pLife->TryHeal(info.m_fDamage * fFactor * kHealShare) && !m_bMagicCombatMode)
            ConsumeEnergy(info.m_fEnergyCost, true);
        return;
    }
    if (m_iActivePower != E_MAGIC_POWER_DARK) return;
    // In combat mode a dark hit heals by the same formula as a light one and costs nothing.
    if (m_bMagicCombatMode) {
        if (pLife != nullptr) pLife->TryHeal(info.m_fDamage * kCombatHealFactor * kHealShare);
        return;
    }
    // Outside combat mode a dark hit pays its cost without healing, and does so even if the owner
    // has no life component.
    ConsumeEnergy(info.m_fEnergyCost, true);
}
