// CIlvaroModelUpdater: the forms, the hand meshes, the wolf's tail and the wings entity.
#include "game/components/movement/model/IlvaroModelUpdater.h"

#include "base/file/RntFile.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/items/models/SkeletalModelSecondaryAnimation.h"
#include "engine/render/model/IRenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/IlvaroAnimationComponent.h"
#include "game/components/movement/model/MeshGroupNames.h"
#include "game/components/movement/player/IlvaroMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/CharClassManager.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::global::CStrId;
using engine::items::model::CSkeletalModel;

DEFINE_TYPE(CIlvaroModelUpdater) {}

namespace {

// The render model behind the model item, or null.
engine::render::IRenderModel* RenderModelOf(CSkeletalModel* pModel) {
    auto* pScene = pModel != nullptr ? pModel->GetSkeletalSceneModel() : nullptr;
    return pScene != nullptr ? pScene->GetRenderModel() : nullptr;
}

// A message's one text field; "" past the end of the data.
CRntString ReadText(base::file::CRntFile& params) {
    char acText[base::file::CRntFile::kTextFieldSize] = {};
    // Reading starts at the beginning wherever the sender left the cursor. The zeroed buffer and
    // the forced last byte guarantee a terminated text.
    params.Seek(0, 0);
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("s", acText);
    acText[base::file::CRntFile::kTextFieldSize - 1] = '\0';
    return CRntString(acText);
}

// Pushes the folders that are not empty; the number pushed.
int32_t PushFolders(std::initializer_list<CRntString> folders) {
    // The count matters because empty folders are skipped: two folders with one empty give 1, and
    // PopFolders must remove exactly that many.
    int32_t iPushed = 0;
    for (const CRntString& sFolder : folders) {
        if (sFolder.IsEmpty()) continue;
        base::res::CResManager::GetInstance()->PushSearchPath(CStrId(sFolder.CStr()));
        ++iPushed;
    }
    return iPushed;
}

// Takes the count from the matching PushFolders. Whatever is pushed in between must be popped
// first, or the wrong paths are removed.
void PopFolders(int32_t iPushed) {
    for (; iPushed > 0; --iPushed) base::res::CResManager::GetInstance()->PopSearchPath();
}

const CRntString kLoadAlternativeModel("LoadAlternativeModel");
const CStrId kClaws("CH_Ilvaro_Garras");
const CStrId kHands("CH_Ilvaro_Manos");
const CStrId kTail("Bip_Ilvaro_Tail_Master");
const CStrId kPelvis("Bip_Ilvaro_Pelvis");

}  // namespace

CIlvaroModelUpdater::~CIlvaroModelUpdater() {
    // The forms are destroyed before the list is cleared, as the list holds the only full set of
    // them. The wings are reached through a weak pointer, so an entity that is already gone is
    // skipped.
    CEngine* pEngine = CEngine::GetInstancePtr();
    for (CSkeletalModel* pModel : m_Models) {
        // The engine may already be gone at shut-down.
        if (pEngine != nullptr) pEngine->DestroyItem(pModel);
    }
    m_Models.Clear();
    // The list owned the current form: the base has nothing left to destroy.
    SetModelItem(nullptr);
    if (CEntity* pWings = m_Wings.Get()) pWings->Destroy();
    m_Wings.Reset();
    m_Movement.Reset();
    m_pWolfAnimation = nullptr;
}

// Null means that no such form is loaded; ShowAlternativeModel and SetWolfAnimation rely on this
// to do nothing.
CSkeletalModel* CIlvaroModelUpdater::GetModelAt(int32_t iIndex) const {
    auto* pNode = m_Models.GetNodeAt(iIndex);
    return pNode != nullptr ? pNode->m_value : nullptr;
}

CIlvaroMovement* CIlvaroModelUpdater::GetMovement() const { return static_cast<CIlvaroMovement*>(m_Movement.Get()); }

bool CIlvaroModelUpdater::BindSiblings() {
    const bool bBound = CModelUpdaterComponent::BindSiblings();
    // A movement already held is kept. The result is the base's alone, so a missing movement does
    // not fail the binding and RefreshHandMeshes has to cope with it.
    if (GetMovement() == nullptr && m_pOwner != nullptr) {
        auto* pMovement = m_pOwner->GetComponent<CIlvaroMovement>(CGlobalRntStringsMng::GetInstance()->m_sMOVEMENT);
        m_Movement.Assign(pMovement != nullptr ? pMovement->GetWeakRefTarget() : nullptr);
    }
    return bBound;
}

void CIlvaroModelUpdater::OnLevelLoaded() { RefreshHandMeshes(); }

bool CIlvaroModelUpdater::NeedsSynchronousUpdate() const {
    return m_iCurrentModel == kWolfForm || CModelUpdaterComponent::NeedsSynchronousUpdate();
}

// ---- Forms

bool CIlvaroModelUpdater::LoadMainModel(const CRntString& sPath) {
    CEngine* pEngine = CEngine::GetInstance();
    const float fScale = m_pOwner != nullptr ? m_pOwner->GetScale() : 1.0f;
    // The current form's place in the list takes the new model, so the index still names it.
    base::global::CRntList<CSkeletalModel*>::SNode* pSlot = nullptr;
    if (CSkeletalModel* pOld = GetModel()) {
        // The old model is unlinked while it still exists, and its place is found before it is
        // destroyed. Clearing the item afterwards keeps the base from holding a dead pointer.
        UnlinkModel();
        for (auto* pNode = m_Models.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            if (pNode->m_value == pOld) pSlot = pNode;
        }
        pEngine->DestroyItem(pOld);
        SetModelItem(nullptr);
    }

    // The texture folder is on the search path only while the model is created. The pop comes
    // before the null test so that a failed load leaves no folder behind.
    const int32_t iPushed = PushFolders({TextureFolderOf(sPath)});
    CSkeletalModel* pModel = pEngine->CreateSkeletalModel(sPath.CStr());
    if (pModel != nullptr) pEngine->AddItemToSceneSlot(pModel, GetSceneSlotIndex() > 0 ? GetSceneSlotIndex() : 0);
    PopFolders(iPushed);

    if (pModel == nullptr) {
        // The node still holds the destroyed model, so it has to leave the list that Update and
        // the destructor walk.
        if (pSlot != nullptr) m_Models.RemoveNode(pSlot);
        return false;
    }
    pModel->SetUniformScale(fScale);
    if (pModel->GetSceneItem() != nullptr) pModel->GetSceneItem()->SetUpdatable(m_bEnabled);
    pModel->SetVisible(IsVisible());
    TakeFloorOffset(pModel);
    if (pSlot != nullptr) {
        pSlot->m_value = pModel;
    } else {
        m_Models.PushBack(pModel);
    }
    SetModelItem(pModel);
    return true;
}

// Adds a hidden form at the end of the list, so the load order decides the index: after the main
// model at 0, the first alternative is 1, the wolf, and the second is 2, the mist. A failed load
// leaves the list unchanged.
bool CIlvaroModelUpdater::LoadAlternativeModel(const CRntString& sPath) {
    CEngine* pEngine = CEngine::GetInstance();
    CRntString sCurrentFolder;
    if (GetModel() != nullptr && GetModel()->GetResource() != nullptr)
        sCurrentFolder = TextureFolderOf(CRntString(GetModel()->GetResource()->GetName().CStr()));
    // Both the new model's folder and the current form's are searched, so textures may come from
    // either. The second is empty, and skipped, when there is no current model or resource.
    const int32_t iPushed = PushFolders({TextureFolderOf(sPath), sCurrentFolder});
    CSkeletalModel* pModel = pEngine->CreateSkeletalModel(sPath.CStr());
    if (pModel != nullptr) pEngine->AddItemToSceneSlot(pModel, GetSceneSlotIndex() > 0 ? GetSceneSlotIndex() : 0);
    PopFolders(iPushed);

    if (pModel == nullptr) return false;  // the class may name no model
    pModel->SetUniformScale(m_pOwner != nullptr ? m_pOwner->GetScale() : 1.0f);
    if (pModel->GetSceneItem() != nullptr) pModel->GetSceneItem()->SetUpdatable(m_bEnabled);
    pModel->SetVisible(false);
    pModel->SetCompositeLightEnabled(true);
    m_Models.PushBack(pModel);
    return true;
}

void CIlvaroModelUpdater::SetCurrentModel(int32_t iIndex) {
    if (iIndex == m_iCurrentModel) return;
    if ((m_iCurrentModel == kWolfForm || iIndex == kWolfForm) && m_pOwner != nullptr) {
        // Entering or leaving the wolf form applies the secondary animation again.
        auto* pAnimation =
            m_pOwner->GetComponent<CIlvaroAnimationComponent>(CGlobalRntStringsMng::GetInstance()->m_sANIMATION);
        if (pAnimation != nullptr) pAnimation->ForceSecondaryReselection();
    }
    // An index outside the list keeps the current form. Otherwise the old form is hidden first,
    // and the model item is changed before the new one is shown, because showing refreshes the
    // hand meshes of the current model. Passing IsVisible keeps a hidden character hidden through
    // the change.
    if (iIndex >= 0 && iIndex < m_Models.GetCount()) {
        ShowAlternativeModel(m_iCurrentModel, false);
        m_iCurrentModel = iIndex;
        SetModelItem(GetModelAt(iIndex));
        ShowAlternativeModel(iIndex, IsVisible());
    }
    RefreshHandMeshes();
}

void CIlvaroModelUpdater::ShowAlternativeModel(int32_t iIndex, bool bShow) {
    CSkeletalModel* pModel = GetModelAt(iIndex);
    // An index past the forms loaded shows nothing.
    if (pModel == nullptr) return;
    // Visibility, shadow casting and the shadow fitter change together, so a hidden form does not
    // go on casting a shadow.
    pModel->SetVisible(bShow);
    if (engine::render::IRenderModel* pRender = RenderModelOf(pModel)) pRender->SetCastsShadows(bShow);
    pModel->SetShadowFitter(bShow);
    if (bShow) RefreshHandMeshes();
}

void CIlvaroModelUpdater::SetWolfAnimation(engine::items::animation::CSkeletalModelSecondaryAnimation* pAnimation) {
    CSkeletalModel* pWolf = GetModelAt(kWolfForm);
    if (pWolf == nullptr) return;  // the model may lack the wolf
    // Null binds nothing and only clears the remembered pointer.
    if (pAnimation != nullptr) pWolf->BindAnimation(pAnimation);
    m_pWolfAnimation = pAnimation;
}

void CIlvaroModelUpdater::RefreshHandMeshes() {
    if (GetModel() == nullptr) return;  // the class may name no model
    CIlvaroMovement* pMovement = GetMovement();
    // Claws and hands exclude each other; without a movement component the plain hands are shown.
    const bool bClaws = pMovement != nullptr && pMovement->HasSlowFallItem();
    SetMeshVisible(kClaws, bClaws);
    SetMeshVisible(kHands, !bClaws);
}

// ---- Component operations

void CIlvaroModelUpdater::SetEnabled(bool bEnabled) {
    if (bEnabled == m_bEnabled) return;
    m_bEnabled = bEnabled;
    // Applies to all forms, not just the current one. The two loaders give new models the same
    // flag, so forms loaded while disabled agree with the rest.
    for (CSkeletalModel* pModel : m_Models) {
        if (pModel->GetSceneItem() != nullptr) pModel->GetSceneItem()->SetUpdatable(bEnabled);
    }
}

bool CIlvaroModelUpdater::SetNodeAnimated(CStrId node, bool bAnimated) {
    // A failure does not stop the loop: the remaining forms are still set, and the result is true
    // only if each accepted the node. An empty list gives true.
    bool bAll = true;
    for (CSkeletalModel* pModel : m_Models) {
        if (pModel == nullptr || !pModel->SetNodeLocked(node, !bAnimated)) bAll = false;
    }
    return bAll;
}

// Both load messages are taken whatever their direction, and the result tells the sender whether a
// model was created.
int32_t CIlvaroModelUpdater::OnMessage(SComponentMessage& message) {
    if (message.m_sName == CGlobalRntStringsMng::GetInstance()->m_sLoadModel) {
        return LoadMainModel(ReadText(message.m_Parameters)) ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    }
    if (message.m_sName == kLoadAlternativeModel) {
        return LoadAlternativeModel(ReadText(message.m_Parameters)) ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    }
    return CModelUpdaterComponent::OnMessage(message);
}

// ---- Update

void CIlvaroModelUpdater::Update(float fElapsed) {
    CModelUpdaterComponent::Update(fElapsed);
    CSkeletalModel* pCurrent = GetModel();
    // No form loaded: nothing to place.
    if (pCurrent == nullptr) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Applied after the base update, and repeated on each update while the wolf is the current
    // form.
    if (m_iCurrentModel == kWolfForm) pCurrent->CopyNodeMatrix(kTail, kPelvis);

    static const CRntString s_sWingsTrack("Show Ilvaro Wings");
    CAnimationComponent* pAnimation = GetAnimation();
    // The wings show only on frames where the current animation has the event; any other frame, or
    // no animation, hides them.
    if (pAnimation != nullptr && pAnimation->HasEventAt(s_sWingsTrack, pAnimation->GetCurrentFrame())) {
        ShowWings();
    } else {
        HideWings();
    }

    // The forms not in use follow the owner as well, so SetCurrentModel can show one without it
    // appearing at an old place.
    for (CSkeletalModel* pModel : m_Models) {
        if (pModel == pCurrent) continue;
        pModel->SetPosition(m_pOwner->GetPosition());
        pModel->SetRotation(m_pOwner->GetDirection());
    }
}

void CIlvaroModelUpdater::ShowWings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pWings = m_Wings.Get();
    // The entity is created on first need and reused afterwards. As it is held weakly, one
    // destroyed elsewhere is created again here.
    if (pWings == nullptr) {
        CCharClassManager* pClasses = CCharClassManager::GetInstance();
        CCharClass* pClass = pClasses->FindCharClass(CRntString(kWingsClass));
        // Without its class the character goes without wings.
        if (pClass == nullptr) return;
        pWings = pClasses->CreateEntityFromClass(true, CRntString(kWingsEntity), pClass, true, false, false);
        if (pWings == nullptr) return;  // the model may lack the wings
        m_Wings.Assign(pWings->GetWeakRefTarget());
        // A new entity starts hidden and marked as not shown, so the block below handles it like
        // one that was hidden earlier.
        m_bWingsShown = false;
        pWings->SetComponentsVisible(false);
        pWings->SetPosition(false, m_pOwner->GetPosition());
    }
    // Runs once per change from hidden to shown, which is also when the wings are brought to the
    // owner. Components for which IsEnabledManually is true are not made visible.
    if (!m_bWingsShown) {
        m_bWingsShown = true;
        for (CComponent* pComponent : pWings->GetComponents()) {
            if (!pComponent->IsEnabledManually()) pComponent->SetVisible(true);
        }
        pWings->SetPosition(false, m_pOwner->GetPosition());
    }

    CAnimationComponent* pAnimation = GetAnimation();
    CAnimationComponent* pWingsAnimation = CAnimationComponent::Of(pWings);
    if (pAnimation != nullptr && pWingsAnimation != nullptr) {
        // Repeated on each call: the wings play the action of the same name at the same time,
        // which keeps them in step with the body.
        pWingsAnimation->SetAction(pAnimation->GetCurrentActionName(), true, false, false);
        pWingsAnimation->JumpToTime(pAnimation->GetTime());
    }

    CModelUpdaterComponent* pWingsModel = CModelUpdaterComponent::Of(pWings);
    if (pWingsModel == nullptr) return;  // the model may lack the wings
    ShowWingGroup(*pWingsModel, m_iCurrentModel);
}

// The form numbers index the wing mesh table in ShowWingGroup, so changing them must not go
// unnoticed.
static_assert(CIlvaroModelUpdater::kNormalForm == 0 && CIlvaroModelUpdater::kWolfForm == 1 &&
              CIlvaroModelUpdater::kMistForm == 2);

void CIlvaroModelUpdater::ShowWingGroup(CModelUpdaterComponent& wings, int32_t iForm) {
    if (iForm < 0 || iForm >= SMeshGroupNames::kWingFormCount) return;
    // Each entry is set, not just the wanted one: form 1 shows entry 1 and hides the others, which
    // clears the group of the previous form.
    for (int32_t i = 0; i < SMeshGroupNames::kWingFormCount; ++i)
        wings.SetMeshVisible(MeshGroupNames.ilvaroWings[i], i == iForm);
}

void CIlvaroModelUpdater::HideWings() {
    CEntity* pWings = m_Wings.Get();
    if (pWings == nullptr) return;  // the model may lack the wings
    // The entity is hidden, not destroyed, so the next ShowWings can reuse it; the cleared flag
    // makes that call show and place it again.
    m_bWingsShown = false;
    pWings->SetComponentsVisible(false);
}
