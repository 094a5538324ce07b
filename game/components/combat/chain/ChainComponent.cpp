// CChainComponent: the parameter record, the messages and the per-frame curve.
#include "game/components/combat/chain/ChainComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Matrix4x4.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/CharClass.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;
using engine::items::effect::CCurveModelsEffect;

// Builds a chain of links from a parameter record and poses it on the owner's skeleton each frame.
// SetParams reads the stream in a fixed order, creates the effect and leaves it hidden; Update
// then copies one node matrix into each curve point. The sibling components are held weakly, so
// until BindSiblings has found an animation component Update keeps the chain hidden. Visibility
// and renderability are separate switches: Update rewrites the first every frame, while SetVisible
// drives the second.
DEFINE_TYPE(CChainComponent) {}

namespace {

bool Is(const SComponentMessage& message, const char* pName) { return std::strcmp(message.m_sName.CStr(), pName) == 0; }

}  // namespace

CChainComponent::CChainComponent() = default;

CChainComponent::~CChainComponent() { DestroyItem(m_pChainModel); }

CChainComponent* CChainComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CChainComponent>(CRntString(kKey)) : nullptr;
}

// ---- Helpers

CRntString CChainComponent::TextureFolderOf(const char* pName) {
    const char* pSlash = pName != nullptr ? std::strrchr(pName, '/') : nullptr;
    if (pSlash == nullptr) return CRntString();  // a name without folder
    // The + 1 keeps the slash itself: in "models/whip" it stands at index 6, so 7 characters are
    // taken and the result is "models/textures/".
    CRntString sFolder = CRntString(pName).SubString(0, static_cast<int32_t>(pSlash - pName) + 1);
    sFolder += "textures/";
    return sFolder;
}

CRntString CChainComponent::ReadText(CRntFile& params) {
    char acText[CRntFile::kTextFieldSize] = {};
    // At the end of the stream nothing is read and the zeroed buffer gives the empty text, so a
    // short record is tolerated.
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("s", acText);
    // The last byte is forced to zero so that the string stays bounded even when a field fills the
    // whole buffer.
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    return CRntString(acText);
}

void CChainComponent::DestroyEngineItem(engine::items::IItem* pItem) {
    if (pItem != nullptr) CEngine::GetInstance()->DestroyItem(pItem);
}

void CChainComponent::ShowItem(engine::items::IPlaceableItem* pItem, bool bVisible) {
    if (pItem != nullptr) pItem->SetVisible(bVisible);
}

void CChainComponent::SetItemRenderable(engine::items::IPlaceableItem* pItem, bool bRenderable) {
    if (pItem != nullptr) pItem->SetRenderable(bRenderable);
}

// ---- Siblings

void CChainComponent::BindByKey(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey) {
    // A live reference is kept as it is, so calling this repeatedly costs no second lookup; a
    // missing component leaves the reference null and the next call tries again.
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

bool CChainComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    BindByKey(m_Animation, *m_pOwner, "ANIMATION");
    BindByKey(m_ModelUpdater, *m_pOwner, "MODELUPDATER");
    return true;
}

// LiveOf also checks the type, so a component of another class under the same key counts as
// missing.
CAnimationComponent* CChainComponent::GetAnimation() const { return LiveOf<CAnimationComponent>(m_Animation); }

CModelUpdaterComponent* CChainComponent::GetModelUpdater() const {
    return LiveOf<CModelUpdaterComponent>(m_ModelUpdater);
}

// ---- Parameters

void CChainComponent::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    // The old model goes first, because the pointer is overwritten below and a second record would
    // otherwise leave the earlier item without an owner.
    DestroyItem(m_pChainModel);
    m_sModelFileName = ReadText(params);
    // These zeros stand for any field the record is too short to hold.
    int32_t iMaxLinks = 0;
    float fSpacing = 0.0f;
    int32_t iNodes = 0;
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("i", &iMaxLinks);
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("f", &fSpacing);
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("i", &iNodes);
    m_iMaxLinks = iMaxLinks;
    m_fLinkSpacing = fSpacing;
    // The names add to those of an earlier record; a negative count reads none.
    for (int32_t i = 0; i < iNodes && params.GetCursor() < params.GetSize(); ++i) {
        m_ControlNodes.PushBack(CStrId(ReadText(params).CStr()));
    }

    CEngine* pEngine = CEngine::GetInstance();
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    const CRntString sFolder = TextureFolderOf(m_sModelFileName.CStr());
    // The link model's textures are looked up beside it while it is created. The same test guards
    // the pop, and the pop comes before the null return, so the path stack stays balanced even
    // when creation fails.
    if (!sFolder.IsEmpty()) pResources->PushSearchPath(CStrId(sFolder.CStr()));
    m_pChainModel = pEngine->CreateCurveModelsEffect(m_sModelFileName.CStr());
    // The slot is taken from the scene index as it stands now; the "SetSceneIdx" branch below
    // stores a new index but does not itself move a model already placed.
    if (m_pChainModel != nullptr) pEngine->AddItemToSceneSlot(m_pChainModel, GetSceneSlot());
    if (!sFolder.IsEmpty()) pResources->PopSearchPath();
    if (m_pChainModel == nullptr) return;  // the class may name no model
    // The point count is the whole list, including names kept from an earlier record, and matches
    // the indices that Update writes.
    m_pChainModel->SetCurveNodes(m_ControlNodes.GetCount(), m_iMaxLinks, m_fLinkSpacing);
    m_pChainModel->SetVisible(false);
}

// ---- Frame

void CChainComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    if (m_pChainModel == nullptr) return;  // the class may name no model
    // Hiding first means that the early return below leaves no chain frozen in its last pose.
    m_pChainModel->SetVisible(false);
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (GetAnimation() == nullptr || m_pOwner->GetCharClass() == nullptr)
        return;  // a component the class does not give, or no class
    m_pChainModel->SetVisible(true);
    CModelUpdaterComponent* pUpdater = GetModelUpdater();
    engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
    // A node the model lacks keeps the matrix of the one before.
    base::math::CMatrix4x4 m;
    // The matrix is declared outside the loop on purpose: if node 2 is missing, point 2 falls on
    // point 1. Without a model all points share the starting matrix.
    for (uint32_t i = 0; i < m_ControlNodes.GetCount(); ++i) {
        if (pModel != nullptr) pModel->GetNodeMatrix(m_ControlNodes[i], m);
        m_pChainModel->SetCurveNodeMatrix(i, m);
    }
}

// ---- Messages and switches

int32_t CChainComponent::OnMessage(SComponentMessage& message) {
    if (Is(message, "SetSceneIdx")) {
        // Starting from the current index makes a message without data leave it unchanged.
        int32_t iIdx = m_iSceneIdx;
        CRntFile& params = message.m_Parameters;
        if (params.GetCursor() < params.GetSize()) params.ReadFormat("i", &iIdx);
        m_iSceneIdx = iIdx;
        return CComponent::OnMessage(message);
    }
    // The same name sent with another direction is not handled here and falls through to the base.
    if (Is(message, "AddPrimaryWeaponNode") && message.m_uDirection == E_MESSAGE_SET) {
        message.m_Parameters.Seek(0, 0);
        const CStrId name(ReadText(message.m_Parameters).CStr());
        // A repeated name is dropped, so each mesh group is switched once per show or hide.
        if (!m_PrimaryWeaponNodes.Contains(name)) m_PrimaryWeaponNodes.PushBack(name);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CChainComponent::SetEnabled(bool bEnabled) {
    m_bEnabled = bEnabled;
    // Switching on shows nothing by itself; the next Update does, once the pose is fresh.
    if (!bEnabled) ShowItem(m_pChainModel, false);
}

// Using the render switch keeps this choice from being undone by Update, which sets visibility
// every frame.
void CChainComponent::SetVisible(bool bVisible) { SetItemRenderable(m_pChainModel, bVisible); }

// ---- Nodes

void CChainComponent::SetMeshGroupsVisible(const base::global::CRntList<CStrId>& groups, bool bVisible) const {
    CModelUpdaterComponent* pUpdater = GetModelUpdater();
    engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
    if (pModel == nullptr) return;  // the class may name no model
    for (const CStrId& group : groups) pModel->SetMeshGroupVisible(group, bVisible);
}

void CChainComponent::ShowNodes() { SetMeshGroupsVisible(m_PrimaryWeaponNodes, true); }

void CChainComponent::HideNodes() { SetMeshGroupsVisible(m_PrimaryWeaponNodes, false); }

CCurveModelsEffect* CChainComponent::GetModelItem() { return m_pChainModel; }
