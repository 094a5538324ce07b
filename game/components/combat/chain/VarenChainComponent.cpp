// CVarenChainComponent: the two whip looks.
#include "game/components/combat/chain/VarenChainComponent.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/TrailEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/combat/attack/VarenAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/MeshGroupNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;
using engine::items::effect::CCurveModelsEffect;
using engine::items::effect::CTrailEffect;

// Draws one of two whip looks by answering the base class's GetModelItem and GetTrailItem with
// either the standard pair or the second pair. The flag m_bStandardWhip steers both getters and
// the mesh groups set by ShowNodes, so a change of the flag must be followed by ShowNodes or hand
// and chain disagree. Update lets the base draw first and refreshes the choice afterwards, while
// SetEnabled and SetVisible refresh and apply it at once.
DEFINE_TYPE(CVarenChainComponent) {}

namespace {

constexpr const char* kChainItem = "ITEM_VAREN_CHAIN";
constexpr const char* kInventorySection = "PLAYER_INVENTORY";
constexpr const char* kHideWhipTrack = "Hide Varen Whip";

// "ITEM_VAREN_CHAIN" of the game blackboard's "PLAYER_INVENTORY"; 0 when either is missing.
float StoredChainItem() {
    CBlackboard& blackboard = world::GetGameBlackboard();
    auto* pElement = blackboard.GetSections().Find(CRntString(kInventorySection));
    // Starts at 0 so that a missing section reads as no item, which RefreshWhipChoice takes as the
    // standard whip.
    float fValue = 0.0f;
    if (pElement != nullptr) pElement->GetValue()->GetFloat(CRntString(kChainItem), fValue);
    return fValue;
}

}  // namespace

CVarenChainComponent::CVarenChainComponent() = default;

CVarenChainComponent::~CVarenChainComponent() {
    DestroyItem(m_pSecondTrail);
    DestroyItem(m_pSecondChainModel);
}

// The attack is held weakly and resolved by GetAttack at each use. The result is true whether or
// not it was found, since RefreshWhipChoice can fall back to the blackboard.
bool CVarenChainComponent::BindSiblings() {
    CPlayerChainComponent::BindSiblings();
    BindByKey(m_Attack, *m_pOwner, "ATTACK");
    return true;
}

CVarenAttackComponent* CVarenChainComponent::GetAttack() const { return LiveOf<CVarenAttackComponent>(m_Attack); }

// The base reads its own fields from the same cursor, so it must run first; the order of the reads
// below is the order of the record.
void CVarenChainComponent::SetParams(CRntFile& params) {
    CPlayerChainComponent::SetParams(params);
    DestroyItem(m_pSecondChainModel);
    DestroyItem(m_pSecondTrail);

    const CRntString sModel = ReadText(params);
    int32_t iMaxLinks = 0;
    float fSpacing = 0.0f;
    // Both numbers are optional: a record that ends after the model name leaves them at 0.
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("i", &iMaxLinks);
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("f", &fSpacing);
    CEngine* pEngine = CEngine::GetInstance();
    // No texture folder for the second link model: it shares the first one's.
    m_pSecondChainModel = pEngine->CreateCurveModelsEffect(sModel.CStr());
    if (m_pSecondChainModel != nullptr) {
        pEngine->AddItemToSceneSlot(m_pSecondChainModel, GetSceneSlot());
        m_pSecondChainModel->SetCurveNodes(m_ControlNodes.GetCount(), iMaxLinks, fSpacing);
        m_pSecondChainModel->SetVisible(false);
    }
    m_pSecondTrail = CreateTrail(ReadText(params), GetSceneSlot());
}

// The choice is not refreshed here, so the groups follow the flag as it stands, which is the
// standard whip from construction on.
void CVarenChainComponent::PreBeginPlay() {
    CPlayerChainComponent::PreBeginPlay();
    ShowNodes();
}

void CVarenChainComponent::Update(float fElapsed) {
    // The base frame hides only its own pair. Without these two calls the second pair would stay
    // on screen after a change back to the standard whip.
    ShowItem(m_pSecondChainModel, false);
    ShowItem(m_pSecondTrail, false);
    // Draws the look chosen before this frame's refresh.
    CPlayerChainComponent::Update(fElapsed);
    // If the upgrade arrives now, the standard pair has already been drawn: the mesh groups change
    // at once and the second pair is drawn from the next Update.
    const bool bWasStandard = m_bStandardWhip;
    RefreshWhipChoice();
    if (m_bStandardWhip != bWasStandard) ShowNodes();

    // The upgraded look stops here, which leaves the tip hidden as ShowNodes set it. In the
    // standard look the tip is set again each frame, since the track can hide it for part of an
    // action.
    if (!m_bStandardWhip || m_pOwner->GetCharClass() == nullptr) return;  // no class
    CAnimationComponent* pAnim = GetAnimation();
    CModelUpdaterComponent* pUpdater = GetModelUpdater();
    if (pAnim == nullptr || pUpdater == nullptr || pUpdater->GetModel() == nullptr)
        return;  // a component the class does not give, or no model
    static const CRntString s_sHideWhip(kHideWhipTrack);
    pUpdater->GetModel()->SetMeshGroupVisible(MeshGroupNames.varenWhipTip,
                                              !pAnim->HasEventAt(s_sHideWhip, pAnim->GetCurrentFrame()));
}

void CVarenChainComponent::SetEnabled(bool bEnabled) {
    m_bEnabled = bEnabled;
    if (!bEnabled) {
        // Only hiding is done for the base pair; when enabled again it waits for Update to find a
        // range that shows it.
        ShowItem(m_pChainModel, false);
        ShowItem(m_pTrail, false);
    }
    ShowItem(m_pSecondChainModel, bEnabled);
    ShowItem(m_pSecondTrail, bEnabled);
    RefreshWhipChoice();
    ShowNodes();
}

void CVarenChainComponent::SetVisible(bool bVisible) {
    SetItemRenderable(m_pChainModel, bVisible);
    SetItemRenderable(m_pTrail, bVisible);
    SetItemRenderable(m_pSecondChainModel, bVisible);
    SetItemRenderable(m_pSecondTrail, bVisible);
    RefreshWhipChoice();
    ShowNodes();
}

// A live attack component decides alone and the stored item is read only without one. There a
// stored 1 gives the upgraded look, and 0 the standard one.
void CVarenChainComponent::RefreshWhipChoice() {
    if (const CVarenAttackComponent* pAttack = GetAttack()) {
        m_bStandardWhip = !pAttack->HasChainUpgrade();
    } else {
        m_bStandardWhip = StoredChainItem() <= 0.0f;
    }
}

void CVarenChainComponent::ShowNodes() {
    CModelUpdaterComponent* pUpdater = GetModelUpdater();
    engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
    if (pModel == nullptr) return;  // the class may name no model
    const CStrId* const s_aStandard[] = {&MeshGroupNames.varenWhip, &MeshGroupNames.varenWhipFinal,
                                         &MeshGroupNames.varenWhipTip};
    static const CStrId s_aUpgrade[] = {CStrId("OB_Dorwin_whip"), CStrId("OB_Dorwin_whipfinal")};
    for (const CStrId* pGroup : s_aStandard) pModel->SetMeshGroupVisible(*pGroup, m_bStandardWhip);
    for (const CStrId& group : s_aUpgrade) pModel->SetMeshGroupVisible(group, !m_bStandardWhip);
}

// The base Update asks once per frame, before the choice is refreshed. Null is a valid answer when
// the chosen model was not made, and the base then draws nothing.
CCurveModelsEffect* CVarenChainComponent::GetModelItem() {
    return m_bStandardWhip ? m_pChainModel : m_pSecondChainModel;
}

CTrailEffect* CVarenChainComponent::GetTrailItem() { return m_bStandardWhip ? m_pTrail : m_pSecondTrail; }
