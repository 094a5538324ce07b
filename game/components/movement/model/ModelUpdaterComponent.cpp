// The model updater component: model, placement, node queries, links and messages.
#include "game/components/movement/model/ModelUpdaterComponent.h"

#include <cstdio>

#include "base/file/RntFile.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/math/Random.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/AttachTransform.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/model/IRenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "engine/spatial/Sphere.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/CharClass.h"

using base::file::CRntFile;
using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::items::model::CSkeletalModel;

DEFINE_TYPE(CModelUpdaterComponent) {}

namespace {

constexpr float kPi = 3.1415927f;

// The render model behind the model item, or null.
engine::render::IRenderModel* RenderModelOf(CSkeletalModel* pModel) {
    auto* pScene = pModel != nullptr ? pModel->GetSkeletalSceneModel() : nullptr;
    return pScene != nullptr ? pScene->GetRenderModel() : nullptr;
}

// A message's fields when present; each target keeps its value past the end of the data.
int32_t ReadIntOr(CRntFile& params, int32_t iDefault) {
    int32_t iValue = iDefault;
    // The cursor test makes trailing fields optional. Each read moves the cursor on, so callers
    // must read fields in the order the message holds them.
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("i", &iValue);
    return iValue;
}
float ReadFloatOr(CRntFile& params, float fDefault) {
    float fValue = fDefault;
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("f", &fValue);
    return fValue;
}
bool ReadBoolOr(CRntFile& params, bool bDefault) {
    // The format fills a single byte, so the value passes through a uint8_t; any non-zero byte
    // counts as true.
    uint8_t uValue = bDefault ? 1 : 0;
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("b", &uValue);
    return uValue != 0;
}
CRntString ReadText(CRntFile& params) {
    // The zeroed buffer makes an absent field read as empty text, and the forced last terminator
    // keeps a field that fills the buffer from running past its end.
    char acText[CRntFile::kTextFieldSize] = {};
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("s", acText);
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    return CRntString(acText);
}

}  // namespace

// Keeps the path through its last forward slash: for "a/b/c.x" the slash is at index 3, the first
// 4 characters give "a/b/", and the result is "a/b/textures/". A path without a slash gives an
// empty string, which LoadModel skips.
CRntString CModelUpdaterComponent::TextureFolderOf(const CRntString& sPath) {
    const char* pText = sPath.CStr();
    int32_t iSlash = -1;
    for (int32_t i = 0; pText != nullptr && pText[i] != '\0'; ++i) {
        if (pText[i] == '/') iSlash = i;
    }
    if (iSlash < 0) return CRntString();
    CRntString sFolder = sPath.SubString(0, iSlash + 1);
    sFolder += "textures/";
    return sFolder;
}

CModelUpdaterComponent::~CModelUpdaterComponent() {
    if (m_pModel != nullptr || m_pAttachTransform != nullptr) {
        CEngine* pEngine = CEngine::GetInstance();
        if (m_pModel != nullptr) pEngine->DestroyItem(m_pModel);
        if (m_pAttachTransform != nullptr) pEngine->DestroyItem(m_pAttachTransform);
    }
    m_pModel = nullptr;
    m_pAttachTransform = nullptr;
}

engine::items::model::CSkeletalModel* CModelUpdaterComponent::GetModelOf(CComponent* pComponent) {
    // The type check guards the static cast, so a component of another type gives null instead of
    // a wrong pointer.
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CModelUpdaterComponent*>(pComponent)->GetModel()
                                                          : nullptr;
}

CModelUpdaterComponent* CModelUpdaterComponent::Of(const CEntity* pEntity) {
    CComponent* pComponent = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER) : nullptr;
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CModelUpdaterComponent*>(pComponent) : nullptr;
}

CAnimationComponent* CModelUpdaterComponent::GetAnimation() const {
    return static_cast<CAnimationComponent*>(m_Animation.Get());
}

CModelUpdaterComponent* CModelUpdaterComponent::GetLinkParent() const {
    return static_cast<CModelUpdaterComponent*>(m_LinkParent.Get());
}

bool CModelUpdaterComponent::BindSiblings() {
    // The lookup runs while no live animation is held, so a repeated call is cheap and can also
    // bind a new animation after the old one died. A missing animation is no failure: the users of
    // GetAnimation test for null.
    if (GetAnimation() == nullptr && m_pOwner != nullptr) {
        const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
        auto* pAnimation = m_pOwner->GetComponent<CAnimationComponent>(pKeys->m_sANIMATION);
        m_Animation.Assign(pAnimation != nullptr ? pAnimation->GetWeakRefTarget() : nullptr);
    }
    return true;
}

void CModelUpdaterComponent::SetScenarioParams(CRntFile& params) {
    params.Seek(0, 0);
    if (params.GetSize() == 0) return;
    // A negative group means no change, and the -1 start gives the same result when the read fills
    // nothing. Without a model the group is dropped, not remembered for a later load.
    int32_t iGroup = -1;
    params.ReadFormat("i", &iGroup);
    if (iGroup >= 0 && m_pModel != nullptr) SetLightGroup(iGroup);
}

void CModelUpdaterComponent::Reset() {
    if (m_pModel != nullptr) m_pModel->InvalidatePose();
}

void CModelUpdaterComponent::OnReturnToPool() {
    // An entity without a model (none given, or it did not load) has nothing to reset.
    if (m_pModel == nullptr) return;
    // The model itself stays with the pooled entity, since LoadModel refuses to replace it once
    // the entity counts pool takes. What the last use left on it is cleared here instead: pose,
    // parent, children and render state.
    m_pModel->InvalidatePose();
    m_pModel->DetachFromParent();
    m_pModel->DetachChildren();
    m_pModel->ResetRenderState();
}

void CModelUpdaterComponent::SetEnabled(bool bEnabled) {
    // The flag is stored even without a model, and LoadModel puts it on the next one.
    m_bEnabled = bEnabled;
    if (m_pModel != nullptr && m_pModel->GetSceneItem() != nullptr) m_pModel->GetSceneItem()->SetUpdatable(bEnabled);
}

void CModelUpdaterComponent::SetModelItemVisible(bool bVisible) {
    // No model loaded: nothing to show.
    if (m_pModel == nullptr) return;
    // Acts on the model alone and leaves m_bVisible as it was, so a later SetVisible with the
    // remembered value returns early and does not change what was set here.
    m_pModel->SetVisible(bVisible);
    if (!bVisible) m_pModel->InvalidatePose();
}

void CModelUpdaterComponent::SetVisible(bool bVisible) {
    if (bVisible == m_bVisible) return;
    // Remembered even without a model, so a component hidden before its load gets a hidden model
    // from LoadModel.
    m_bVisible = bVisible;
    if (m_pModel != nullptr) m_pModel->SetVisible(bVisible);
}

bool CModelUpdaterComponent::SetNodeAnimated(CStrId node, bool bAnimated) {
    // Animated is the opposite of locked, hence the negation. False means there is no model or the
    // model refused the node.
    return m_pModel != nullptr && m_pModel->SetNodeLocked(node, !bAnimated);
}

// ---- Model

bool CModelUpdaterComponent::LoadModel(const CRntString& sModelPath, const CRntString& sTexturePath) {
    // An entity already taken from the pool keeps the model it has; the refusal returns false,
    // which the LoadModel message answers as failed.
    if (m_pOwner != nullptr && m_pOwner->GetPoolTakes() != 0 && m_pModel != nullptr) return false;
    CEngine* pEngine = CEngine::GetInstance();
    if (m_pModel != nullptr) {
        // Unlinking has to come before the destruction, because it detaches through m_pModel and
        // releases the attach transform. Afterwards the pointer would refer to a destroyed item.
        UnlinkModel();
        pEngine->DestroyItem(m_pModel);
        m_pModel = nullptr;
    }
    const float fScale = m_pOwner != nullptr ? m_pOwner->GetScale() : 1.0f;

    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    int32_t iPushed = 0;
    // The folders stay on the search path while the model is created and put in its scene slot.
    // Empty ones are skipped and iPushed counts the rest, so the pops match the pushes: a model
    // path with a folder and an empty texture path push one and pop one.
    const CRntString asFolders[2] = {TextureFolderOf(sModelPath), TextureFolderOf(sTexturePath)};
    for (const CRntString& sFolder : asFolders) {
        if (sFolder.IsEmpty()) continue;
        pResources->PushSearchPath(CStrId(sFolder.CStr()));
        ++iPushed;
    }
    m_pModel = pEngine->CreateSkeletalModel(sModelPath.CStr());
    // A slot index below zero, such as the -1 of a SetSceneIdx message without a value, falls back
    // to slot 0.
    if (m_pModel != nullptr) pEngine->AddItemToSceneSlot(m_pModel, m_iSceneSlotIndex > 0 ? m_iSceneSlotIndex : 0);
    for (; iPushed > 0; --iPushed) pResources->PopSearchPath();
    // A damaged file is named by the renderer; a missing one here.
    if (m_pModel != nullptr && m_pModel->GetResource() == nullptr && !sModelPath.IsEmpty())
        LOG_WARN("render", "model \"%s\" is missing; it is not drawn", sModelPath.CStr());

    // A model that does not load fails the load (and its message).
    if (m_pModel == nullptr) return false;
    // A new model knows nothing of the component's state, so the owner's scale and the remembered
    // enabled and visible flags are applied again after every load.
    m_pModel->SetUniformScale(fScale);
    if (m_pModel->GetSceneItem() != nullptr) m_pModel->GetSceneItem()->SetUpdatable(m_bEnabled);
    m_pModel->SetVisible(m_bVisible);
    TakeFloorOffset(m_pModel);
    return true;
}

void CModelUpdaterComponent::TakeFloorOffset(CSkeletalModel* pModel) {
    PROJECT_ASSERT(pModel != nullptr);
    const CStrId& floorNode = NodeNames.floor;
    CMatrix4x4 m;
    // Both calls write the same matrix, so the current pose is overwritten and the offset comes
    // from the rest pose. A floor node resting at y = -0.25 gives an offset of 0.25. A model
    // lacking the node leaves the earlier offset in place.
    if (pModel->GetNodeMatrix(floorNode, m) && pModel->GetNodeRestMatrix(floorNode, m))
        m_fFloorOffset = -m.GetTranslation().y;
}

// ---- Node and mesh queries

bool CModelUpdaterComponent::HasNode(CStrId name) const {
    CMatrix4x4 m;
    // Asks for the matrix and throws it away; without a model the answer is false.
    return GetNodeMatrix(name, m);
}

bool CModelUpdaterComponent::GetNodeMatrix(CStrId name, CMatrix4x4& out) const {
    return m_pModel != nullptr && m_pModel->GetNodeMatrix(name, out);
}

bool CModelUpdaterComponent::GetNodePosition(CVector3D& out, CStrId name) const {
    CMatrix4x4 m;
    // On failure the output keeps the caller's value, so the result must be checked before the
    // position is used.
    if (!GetNodeMatrix(name, m)) return false;
    out = m.GetTranslation();
    return true;
}

bool CModelUpdaterComponent::GetNodeRestMatrix(CStrId name, CMatrix4x4& out) const {
    return m_pModel != nullptr && m_pModel->GetNodeRestMatrix(name, out);
}

bool CModelUpdaterComponent::GetNodeRestPosition(CVector3D& out, CStrId name) const {
    CMatrix4x4 m;
    if (!GetNodeRestMatrix(name, m)) return false;
    out = m.GetTranslation();
    return true;
}

bool CModelUpdaterComponent::SetNodeWorldMatrix(CStrId name, const CMatrix4x4& m) {
    return m_pModel != nullptr && m_pModel->SetNodeWorldMatrix(name, m);
}

void CModelUpdaterComponent::ShowNode(CStrId name) { SetMeshVisible(name, true); }

void CModelUpdaterComponent::HideNode(CStrId name) { SetMeshVisible(name, false); }

bool CModelUpdaterComponent::SetMeshVisible(CStrId name, bool bVisible) {
    return m_pModel != nullptr && m_pModel->SetMeshGroupVisible(name, bVisible);
}

void CModelUpdaterComponent::SetLightGroup(int32_t iGroup) {
    if (m_pModel != nullptr) m_pModel->SetRenderGroup(static_cast<uint32_t>(iGroup));
}

int32_t CModelUpdaterComponent::GetLightGroup() const {
    // The -1 for a missing model can't be mistaken for a group that SetScenarioParams would
    // accept, since that ignores negative values.
    return m_pModel != nullptr ? static_cast<int32_t>(m_pModel->GetRenderGroup()) : -1;
}

// ---- Links

void CModelUpdaterComponent::LinkModelTo(CModelUpdaterComponent* pParent, CStrId nodeName, const CVector3D& vPosition,
                                         bool bKeepNodeRotation, const CVector3D& vRotation) {
    // Tests GetTarget instead of Get, so a link whose parent has died is undone too and its attach
    // transform is released before a new one replaces it.
    if (m_LinkParent.GetTarget() != nullptr) UnlinkModel();
    PROJECT_ASSERT(pParent != nullptr);
    // Linking to itself, or without a model of its own, leaves the model unlinked.
    if (pParent == this || m_pModel == nullptr) return;
    // The parent is recorded before the link is certain, so each failing exit below must reset it.
    // Otherwise ComputePlacement would take the model as linked and put it at the origin.
    m_LinkParent.Assign(pParent->GetWeakRefTarget());
    CMatrix4x4 nodeMatrix;
    // A parent without a model, or without the node, takes no link.
    if (pParent->GetModel() == nullptr || !pParent->GetNodeMatrix(nodeName, nodeMatrix)) {
        m_LinkParent.Reset();
        return;
    }
    CEngine* pEngine = CEngine::GetInstance();
    engine::items::transform::CAttachTransform* pAttach = pEngine->CreateAttachTransform();
    if (pAttach == nullptr) {
        m_LinkParent.Reset();
        return;
    }
    pEngine->AddItemToSceneSlot(pAttach, 0);
    pAttach->SetNodeName(nodeName.CStr());
    // With the node's rotation kept, the given rotation is applied on top of it unchanged.
    CVector3D vLocalRotation = vRotation;
    if (!bKeepNodeRotation) {
        // The given orientation in the parent model's space, whatever the node's own rotation.
        CMatrix4x4 rotation;
        rotation.Compose(CVector3D(0.0f, 0.0f, 0.0f), vRotation, CVector3D(1.0f, 1.0f, 1.0f));
        CMatrix4x4 local;
        // Multiplying by the node's inverse cancels the turn the node will add. With a node turned
        // 90 degrees about Y and a requested rotation of zero, the transform gets -90 degrees and
        // the model ends up unturned. The inverse's translation drops out, as only the angles are
        // taken.
        CMatrix4x4::Multiply(local, rotation, nodeMatrix.GetInverse());
        vLocalRotation = local.GetEulerAngles();
    }
    pAttach->SetPosition(vPosition);
    pAttach->SetRotation(vLocalRotation);
    pAttach->AttachTo(pParent->GetModel());
    // The chain is parent model, attach transform, own model. The offset lives on the transform,
    // so the model's own placement must be zero, or its last world position would be added to the
    // node's. Update keeps this up through the zeros ComputePlacement returns for a linked model.
    m_pModel->SetPosition(CVector3D(0.0f, 0.0f, 0.0f));
    m_pModel->SetRotation(CVector3D(0.0f, 0.0f, 0.0f));
    m_pModel->AttachTo(pAttach);
    m_pAttachTransform = pAttach;
}

void CModelUpdaterComponent::UnlinkModel() {
    // Detaches directly while the parent lives; with a dead parent, ReleaseAttachTransform does
    // it, as it detaches whenever a transform exists. Calling this without a link is harmless,
    // because each step checks first.
    if (m_LinkParent.Get() != nullptr && m_pModel != nullptr) m_pModel->DetachFromParent();
    m_LinkParent.Reset();
    ReleaseAttachTransform();
}

void CModelUpdaterComponent::ReleaseAttachTransform() {
    // Not linked: no transform to release.
    if (m_pAttachTransform == nullptr) return;
    // The model must leave the transform before that is destroyed, or it would stay attached to a
    // destroyed item.
    if (m_pModel != nullptr) m_pModel->DetachFromParent();
    CEngine::GetInstance()->DestroyItem(m_pAttachTransform);
    m_pAttachTransform = nullptr;
}

// ---- Messages

int32_t CModelUpdaterComponent::OnMessage(SComponentMessage& message) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    const CRntString& sName = message.m_sName;
    // The model's own messages fail while no model is loaded.
    CRntFile& params = message.m_Parameters;
    // SetLightGroup, SetCullingSphere and SetSynchronousUpdate act on the set direction alone, yet
    // answer handled for any other as well.
    const bool bSet = message.m_uDirection == E_MESSAGE_SET;
    // The cursor may stand anywhere after an earlier reader, and the helpers take a cursor at the
    // end as "field absent".
    params.Seek(0, 0);

    if (sName == pKeys->m_sSetSceneIdx) {
        // Nothing moves a model already loaded: the slot is read by LoadModel, so this message has
        // to arrive before the load.
        m_iSceneSlotIndex = ReadIntOr(params, -1);
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetModelRootNodeName) {
        m_idModelRootNodeName = CStrId(ReadText(params).CStr());
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sLoadModel) {
        const CRntString sModel = ReadText(params);
        // The texture path is optional; when absent it reads as empty and adds no search folder.
        const CRntString sTextures = ReadText(params);
        return LoadModel(sModel, sTextures) ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    }
    if (sName == pKeys->m_sShowRandomNode) {
        const CRntString sPrefix = ReadText(params);
        const int32_t iFirst = ReadIntOr(params, 0);
        const int32_t iLast = ReadIntOr(params, 0);
        ShowRandomNode(sPrefix, iFirst, iLast);
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetMeshVisible) {
        const CRntString sGroup = ReadText(params);
        const bool bVisible = ReadBoolOr(params, false);
        if (m_pModel == nullptr) return E_MESSAGE_FAILED;  // the class may name no model
        SetMeshVisible(CStrId(sGroup.CStr()), bVisible);
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetVisible) {
        // The present state is the default, so a message without a value changes nothing.
        SetVisible(ReadBoolOr(params, m_bVisible));
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetLodFactor) {
        const float fFactor = ReadFloatOr(params, 1.0f);
        if (m_pModel == nullptr) return E_MESSAGE_FAILED;  // the class may name no model
        m_pModel->SetLODFactor(fFactor);
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetShadowsFlags) {
        const bool bCasts = ReadBoolOr(params, false);
        const bool bReceives = ReadBoolOr(params, false);
        engine::render::IRenderModel* pRender = RenderModelOf(m_pModel);
        if (m_pModel == nullptr) return E_MESSAGE_FAILED;  // the class may name no model
        // A model that has no render model yet still answers handled, but the two flags are not
        // stored for later.
        if (pRender != nullptr) {
            pRender->SetCastsShadows(bCasts);
            pRender->SetReceivesShadows(bReceives);
        }
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetShadowFitter) {
        const bool bFitter = ReadBoolOr(params, false);
        if (m_pModel == nullptr) return E_MESSAGE_FAILED;  // the class may name no model
        m_pModel->SetShadowFitter(bFitter);
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetLightGroup) {
        if (bSet) SetLightGroup(ReadIntOr(params, 0));
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetCullingSphere) {
        if (bSet) {
            // The radius comes first, then the centre. An absent radius reads as -1 and leaves the
            // sphere alone, while a radius of 0 is accepted.
            const float fRadius = ReadFloatOr(params, -1.0f);
            CVector3D vCentre;
            vCentre.x = ReadFloatOr(params, 0.0f);
            vCentre.y = ReadFloatOr(params, 0.0f);
            vCentre.z = ReadFloatOr(params, 0.0f);
            if (fRadius >= 0.0f && m_pModel != nullptr) {
                engine::spatial::CSphere sphere;
                sphere.SetCenter(vCentre);
                sphere.SetRadius(fRadius);
                m_pModel->SetBoundingSphere(sphere);
            }
        }
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetSynchronousUpdate) {
        if (bSet) m_bSynchronousUpdate = ReadBoolOr(params, m_bSynchronousUpdate);
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetCompositeLightEnabled) {
        const bool bEnabled = ReadBoolOr(params, false);
        const CRntString sLight = ReadText(params);
        if (m_pModel != nullptr) {
            m_pModel->SetCompositeLightEnabled(bEnabled);
            // An empty name keeps the light already set, so the switch can be sent by itself.
            if (!sLight.IsEmpty()) m_pModel->SetCompositeLightName(CStrId(sLight.CStr()));
        }
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CModelUpdaterComponent::ShowRandomNode(const CRntString& sPrefix, int32_t iFirst, int32_t iLast) {
    if (iLast < iFirst) return;
    // Computed in 64 bits because the span of the full int32 range is 2^32, too large for an
    // int32. The 64-bit loop counter likewise lets the loop end when iLast is the largest int32.
    const int64_t iSpan = int64_t(iLast) - int64_t(iFirst) + 1;
    // With first 2, last 4 and a random value of 7, the span is 3, 7 % 3 is 1, and 3 is chosen:
    // the loop shows prefix3 and hides prefix2 and prefix4.
    const int32_t iChosen = static_cast<int32_t>(int64_t(iFirst) + int64_t(base::math::Rand()) % iSpan);
    for (int64_t i = iFirst; i <= iLast; ++i) {
        // A prefix read from a message is shorter than kTextFieldSize, and the 16 extra characters
        // hold the longest int32, "-2147483648", at 11. A longer prefix from another caller is cut
        // by snprintf, not written past the end.
        char acName[CRntFile::kTextFieldSize + 16];
        std::snprintf(acName, sizeof(acName), "%s%i", sPrefix.CStr(), static_cast<int>(i));
        SetMeshVisible(CStrId(acName), i == iChosen);
    }
}

// ---- Update

bool CModelUpdaterComponent::IsModelRotationInverted() const {
    // The forced flag decides before the owner or animation is looked at, so it works without
    // either.
    if (m_bForcedRotationInversion) return true;
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The track needs an animation and a class to define it; not every model has both.
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr || m_pOwner->GetCharClass() == nullptr)
        return false;  // a component the class does not give, or no class
    static const CRntString s_sTrack("Invert Model Rotation");
    // Asked for the current frame, so the inversion can begin and end within one animation.
    return pAnimation->HasEventAt(s_sTrack, pAnimation->GetCurrentFrame());
}

// Passing bLinkPlaces as false gives the entity's world placement even while the model is linked.
void CModelUpdaterComponent::ComputePlacement(CVector3D& vPosition, CVector3D& vRotation, bool bLinkPlaces) const {
    vPosition = CVector3D(0.0f, 0.0f, 0.0f);
    vRotation = CVector3D(0.0f, 0.0f, 0.0f);
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A linked model is placed by its parent's node.
    if (bLinkPlaces && GetLinkParent() != nullptr) return;
    vPosition = m_pOwner->GetPosition();
    vRotation = m_pOwner->GetDirection();
    // The interpolation's visual position and rotation when it is on (the rotation by its
    // "Ang" query, which answers the address of its angles).
    CInterpolationComponent* pInterpolation =
        CInterpolationComponent::From(m_pOwner->GetCachedComponent(E_CACHED_INTERPOLATION));
    if (pInterpolation != nullptr && pInterpolation->IsEnabled()) {
        vPosition = pInterpolation->GetVisualPosition();
        SComponentMessage query(pInterpolation->GetKey(), CRntString("Ang"), E_MESSAGE_QUERY);
        const CVector3D* pAngles = nullptr;
        // The order of the conditions matters: the class may decline the interpolation's rotation
        // before any query is sent, and the query must be answered before its parameters are read.
        // The pointer is followed only after the size and null checks; if any test fails, the
        // entity's direction stays.
        if (UsesInterpolationRotation() && pInterpolation->OnMessage(query) == E_MESSAGE_HANDLED &&
            query.m_Parameters.ReadFormatFromStart("o", &pAngles) == CRntFile::kObjectRefSize && pAngles != nullptr) {
            vRotation = *pAngles;
        }
    }
    // The half turn is taken from the entity's own yaw, not from the interpolated one: a yaw of
    // 1.0 gives about -2.14. The other two angles keep the values chosen above.
    if (IsModelRotationInverted()) vRotation.y = m_pOwner->GetDirection().y - kPi;
}

bool CModelUpdaterComponent::NeedsSynchronousUpdate() const {
    // Any one reason is enough: the message's flag, an enabled grab, cinematic mode or the current
    // action's m_bModelUpdate. The answer makes Update step the model itself instead of just
    // placing it.
    if (m_bSynchronousUpdate) return true;
    if (m_pOwner != nullptr) {
        CComponent* pGrab = m_pOwner->GetCachedComponent(E_CACHED_GRAB);
        if (pGrab != nullptr && pGrab->IsEnabled()) return true;
    }
    if (CEngine::GetInstance()->IsCinematicMode()) return true;
    CAnimationComponent* pAnimation = GetAnimation();
    CAction* pAction = pAnimation != nullptr ? pAnimation->GetCurrentAction() : nullptr;
    return pAction != nullptr && pAction->m_bModelUpdate;
}

void CModelUpdaterComponent::ApplyShake(float fElapsed, CVector3D& vPosition) {
    if (m_fShakeTime <= 0.0f) return;
    m_fShakeStepTimer += fElapsed;
    // The position is displaced just on the frames where the timer passes a step; the frames
    // between show the plain position. As Update computes the placement anew each time, the
    // offsets never add up.
    if (m_fShakeStepTimer <= kShakeStepTime) return;
    // Each jolt costs one step, however long the frame was: a shake time of three steps gives
    // three jolts, and a frame lasting five steps still gives one. The timer restarts from zero,
    // without carrying over the excess.
    m_fShakeTime -= kShakeStepTime;
    if (m_fShakeTime <= 0.0f) m_fShakeTime = -1.0f;
    m_fShakeStepTimer = 0.0f;
    // The jolt moves x and y, each by its own random amount within the amplitude; z stays.
    vPosition.x += base::math::RandomRange(-m_fShakeAmplitude, m_fShakeAmplitude);
    vPosition.y += base::math::RandomRange(-m_fShakeAmplitude, m_fShakeAmplitude);
}

void CModelUpdaterComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // The procedural nodes and look-at tracks run before the model check, so they are called even
    // while no model is loaded.
    UpdateProceduralMoveNodes(fElapsed);
    UpdateCharClassLookAt();
    if (!m_LookAtTracks.IsEmpty()) UpdateLookAtTracks(fElapsed);
    // No model loaded: nothing to place.
    if (m_pModel == nullptr) return;

    // A parent that died takes the link with it.
    if (m_LinkParent.GetTarget() != nullptr && m_LinkParent.Get() == nullptr) UnlinkModel();

    CVector3D vPosition;
    CVector3D vRotation;
    // Must follow the dead-parent check above, or the entity's world placement would be applied on
    // top of the old attach transform.
    ComputePlacement(vPosition, vRotation);

    // Shakes the local copy, so the entity's own position is never changed. On a linked model the
    // jolt is an offset from the attach transform.
    ApplyShake(fElapsed, vPosition);
    m_pModel->SetPosition(vPosition);
    m_pModel->SetRotation(vRotation);
    // Stepped last, so the update already sees this frame's position and rotation.
    if (NeedsSynchronousUpdate()) m_pModel->Update(fElapsed);
}
