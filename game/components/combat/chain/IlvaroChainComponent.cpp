// CIlvaroChainComponent.
#include "game/components/combat/chain/IlvaroChainComponent.h"

#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/TrailEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Color.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;
using engine::items::effect::CTrailEffect;

// Extends the player chain with two optional trails, whip groups switched on several body models,
// and a tint for the links. The trail names follow the player chain's fields in the same stream,
// so the base must read first. GetTrailItem weighs the active power and then the inventory on each
// call, which lets a change of either take effect without any message. The tint is written
// straight to the chain model and is not stored here.
DEFINE_TYPE(CIlvaroChainComponent) {}

namespace {

constexpr const char* kMagneticRailsItem = "ITEM_MAGNETIC_RAILS";
constexpr float kTintDark = 0.075f;
constexpr float kTintRed = 0.4f;
constexpr float kTintAlpha = 0.5f;

}  // namespace

CIlvaroChainComponent::CIlvaroChainComponent() = default;

CIlvaroChainComponent::~CIlvaroChainComponent() = default;

bool CIlvaroChainComponent::BindSiblings() {
    CPlayerChainComponent::BindSiblings();
    BindByKey(m_Magic, *m_pOwner, CMagicComponent::kKey);
    return true;
}

CMagicComponent* CIlvaroChainComponent::GetMagic() const { return LiveOf<CMagicComponent>(m_Magic); }

void CIlvaroChainComponent::SetParams(base::file::CRntFile& params) {
    CPlayerChainComponent::SetParams(params);
    m_Trails.Read(params, GetSceneSlot());
}

void CIlvaroChainComponent::Update(float fElapsed) {
    // The extra trails start each frame hidden, so the one used before a change of power or
    // inventory does not stay on screen.
    m_Trails.SetVisible(false);
    CPlayerChainComponent::Update(fElapsed);
}

void CIlvaroChainComponent::SetEnabled(bool bEnabled) {
    m_bEnabled = bEnabled;
    if (!bEnabled) {
        ShowItem(m_pChainModel, false);
        ShowItem(m_pTrail, false);
    }
    m_Trails.SetVisible(bEnabled);
}

void CIlvaroChainComponent::SetVisible(bool bVisible) {
    SetItemRenderable(m_pChainModel, bVisible);
    SetItemRenderable(m_pTrail, bVisible);
    m_Trails.SetRenderable(bVisible);
}

CTrailEffect* CIlvaroChainComponent::GetTrailItem() {
    const CMagicComponent* pMagic = GetMagic();
    if (pMagic == nullptr) return m_pTrail;  // the class may not give the entity this component
    // Light is tested before the inventory, so it wins even when the rails are owned.
    if (pMagic->GetActivePower() == E_MAGIC_POWER_LIGHT) return m_Trails.LightOr(m_pTrail);
    // The key string is built once, on the first call that gets this far, and then reused.
    static const CRntString s_sRails(kMagneticRailsItem);
    const CInventoryComponent* pInventory = CInventoryComponent::Of(m_pOwner);
    // Any amount above zero counts as owned; a missing inventory or an amount of 0 gives the base
    // trail.
    if (pInventory != nullptr && pInventory->GetItemAmount(s_sRails) > 0.0f) return m_Trails.SecondOr(m_pTrail);
    return m_pTrail;
}

void CIlvaroChainComponent::SetFormGroupsVisible(bool bVisible) const {
    // Another model updater has no forms: nothing is shown or hidden.
    const CIlvaroModelUpdater* pUpdater = LiveOf<CIlvaroModelUpdater>(m_ModelUpdater);
    if (pUpdater == nullptr) return;  // the class may not give the entity this component
    // All models are switched, not just one, so the whip's state in the hand stays the same when
    // the form changes.
    for (engine::items::model::CSkeletalModel* pModel : pUpdater->GetModels()) {
        for (const base::global::CStrId& group : m_PrimaryWeaponNodes) pModel->SetMeshGroupVisible(group, bVisible);
    }
}

void CIlvaroChainComponent::ShowNodes() { SetFormGroupsVisible(true); }

void CIlvaroChainComponent::HideNodes() { SetFormGroupsVisible(false); }

void CIlvaroChainComponent::SetChainColour(bool bFlag, float fAlpha) {
    if (m_pChainModel == nullptr) return;  // the class may name no model
    engine::spatial::CColor colour;
    // Only red depends on the flag: true gives (0.075, 0.075, 0.075), an even near-black, and
    // false gives (0.4, 0.075, 0.075), a dark red.
    colour.SetClamped(bFlag ? kTintDark : kTintRed, kTintDark, kTintDark, fAlpha);
    m_pChainModel->SetColor(colour);
}

void CIlvaroChainComponent::TintChain(bool bFlag) { SetChainColour(bFlag, kTintAlpha); }

void CIlvaroChainComponent::TintChainClear(bool bFlag) { SetChainColour(bFlag, 0.0f); }
