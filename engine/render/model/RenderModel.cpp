// Loading, updating and posing of CRenderModel.
#include "engine/render/model/RenderModel.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"

#include <cmath>
#include <cstring>

#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/anim/AnimTreeNames.h"
#include "engine/render/anim/BlendAnimNode.h"
#include "engine/render/anim/OverrideAnimNode.h"
#include "engine/render/anim/SkeletalAnimationAnimNode.h"
#include "engine/render/anim/ValueAnimNode.h"
#include "engine/render/model/ModelGfxFactory.h"
#include "engine/render/model/RenderAnimationSkeletal.h"
#include "engine/render/model/RenderAnimationSkeletalSecondary.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/animation/Bone.h"
#include "graphics/animation/SkeletalAnimation.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/materials/Material.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/Model.h"
#include "graphics/models/ModelResource.h"

namespace engine::render {

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::spatial::CColor;
using qvapi::anim::CSkeletalAnimPose;
using qvapi::geom::CBone;
using TPose = CSkeletalAnimPose;

namespace {

// Loads a model, poses its skeleton through an animation tree and answers for its nodes, materials
// and transform. LoadResource must succeed first: it creates the graphics model, builds the tree,
// sizes the poses and looks for an animation of the model's own. Players then hand their
// animations to the tree, and callers detach single nodes by writing into the override pose.
// Update evaluates the tree into m_pose, binds that to the graphics model, then advances blends
// and attachment points. Node flags and attachment points refer to bones by index, so a load
// rebuilds both.
constexpr float kPositionTolerance = 0.01f;
constexpr float kRotationTolerance = 0.001f;
constexpr float kScaleTolerance = 0.01f;
constexpr float kSecondaryBlendTime = 0.1f;
// Definition field holding the material's switch name (a text reference; 0: none).
constexpr uint32_t kSwitchNameField = 256;

// Static, so one source serves all models. While it is null, Update leaves the shadow centre at
// the centre of the bounding sphere.
CRenderModel::TCinematicSource s_pfnCinematic = nullptr;

// Compares axis by axis, limits included, so the accepted region is a box and not a sphere. A NaN
// fails the comparison and therefore counts as a change.
bool Within(const CVector3D& a, const CVector3D& b, float fTolerance) {
    return std::fabs(a.x - b.x) <= fTolerance && std::fabs(a.y - b.y) <= fTolerance &&
           std::fabs(a.z - b.z) <= fTolerance;
}

// A text inside the image, or "" (no terminator before its end).
CStrId TextInImage(const uint8_t* pImage, uint32_t uSize, const uint8_t* pText) {
    // The pointer comes from resource data, so it must lie inside the image before a byte is read
    // through it.
    if (pImage == nullptr || pText == nullptr || pText < pImage || pText >= pImage + uSize) return CStrId();
    const size_t uLeft = static_cast<size_t>(pImage + uSize - pText);
    // The search stops at the end of the image. With 10 bytes left, 9 characters and a zero give 9
    // and are accepted; 10 characters without a zero give 10, equal to uLeft, and yield the empty
    // name.
    const size_t uLength = strnlen(reinterpret_cast<const char*>(pText), uLeft);
    if (uLength == uLeft) return CStrId();
    return CStrId(reinterpret_cast<const char*>(pText));
}

// The field holds an offset from the start of the image, with 0 for no name. The offset is checked
// against the image size before it is turned into a pointer. Each failure gives the empty name,
// which EnableMaterials takes as a material without a switch.
CStrId SwitchName(const qvapi::CMaterial& material) {
    const qvapi::TMaterialDefinition* pDefinition = material.GetDefinition();
    if (pDefinition == nullptr || pDefinition->pImage == nullptr) return CStrId();  // no switch image
    const uint32_t uRef = pDefinition->ReadU32(kSwitchNameField);
    if (uRef == 0 || uRef >= pDefinition->uImageSize) return CStrId();
    return TextInImage(pDefinition->pImage, pDefinition->uImageSize, pDefinition->pImage + uRef);
}

}  // namespace

void CRenderModel::SetCinematicModeSource(TCinematicSource pfnSource) { s_pfnCinematic = pfnSource; }

// Both poses start with capacity 0; ResetPoses gives them room for one matrix per bone once the
// skeleton is known.
CRenderModel::CRenderModel() : m_attachPoints(37, false, base::mem::E_ALLOC_RNTHASH), m_pose(0), m_overridePose(0) {
    AddInterface("CRenderModel", static_cast<CRenderModel*>(this));
    AddInterface("IRenderModel", static_cast<IRenderModel*>(this));
    AddInterface("IRenderModelSkeletal", static_cast<IRenderModelSkeletal*>(this));
}

// ReleaseGfxItem destroys the graphics model but leaves the own player object, the tree nodes and
// the flag arrays, so these are freed here.
CRenderModel::~CRenderModel() {
    ReleaseGfxItem();
    DestroyOwnPlayer();
    m_tree.Clear();
    base::mem::DeleteArray(m_pNodeAnimated);
    base::mem::DeleteArray(m_pNodeLookAt);
    base::mem::DeleteArray(m_pMaterialEnabled);
}

int CRenderModel::GetCategory() { return E_RENDER_CATEGORY_MODEL; }

int CRenderModel::GetKind() { return E_RENDER_KIND_MODEL_SKELETAL; }

qvapi::item::IGfxItem* CRenderModel::GetGfxItem() { return m_pModel; }

void CRenderModel::Refresh() {}

// The own player gives up its animation but stays allocated; DestroyOwnPlayer deletes the object
// itself, at the next successful load or in the destructor.
void CRenderModel::ReleaseGfxItem() {
    FreeAttachmentPoints();
    LoadResource(nullptr);
    if (m_pOwnPlayer != nullptr) m_pOwnPlayer->ReleaseGfxItem();
}

void CRenderModel::DestroyOwnPlayer() {
    if (m_pOwnPlayer == nullptr) return;  // none was made
    // The current player may be the one about to be deleted, and the pointer must not outlive it.
    // A player from outside is left in place, because the model does not own it.
    if (m_pCurrentPlayer == m_pOwnPlayer) m_pCurrentPlayer = nullptr;
    m_pOwnPlayer->ReleaseGfxItem();
    base::mem::Delete(m_pOwnPlayer);
    m_pOwnPlayer = nullptr;
}

// The table holds plain pointers to points made in BuildAttachmentPoints. They are deleted before
// Clear, which drops the last record of them.
void CRenderModel::FreeAttachmentPoints() {
    for (auto* p = m_attachPoints.GetHead(); p != nullptr; p = p->GetNext()) base::mem::Delete(p->GetValue());
    m_attachPoints.Clear();
}

// The model counts as not ready until the last step. A null resource or a failed creation returns
// early with no model, which makes the node queries and Update do nothing, while the tree and flag
// arrays stay as they were until a load succeeds.
void CRenderModel::LoadResource(base::res::CRes* pResource) {
    SetReady(false);
    if (m_pModel != nullptr) {
        qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pModel);
        m_pModel = nullptr;
    }
    if (pResource == nullptr) return;  // unloaded: no model
    m_pResource = pResource;
    m_pModel = CreateModelGfxItem(pResource);
    if (m_pModel == nullptr) {
        LOG_WARN("render", "model \"%s\" did not load; it is not drawn", pResource->GetName().CStr());
        return;
    }

    // The bounding sphere around every mesh's sphere.
    const uint32_t uMeshes = m_pModel->GetMeshCount();
    // The centre is the plain average of the mesh centres, whatever their radii. With no meshes it
    // stays at its default and the division is skipped.
    CVector3D centre;
    for (uint32_t i = 0; i < uMeshes; ++i) centre += m_pModel->GetMesh(i)->worldCentre;
    if (uMeshes > 0) centre = centre * (1.0f / static_cast<float>(uMeshes));
    m_sphere = engine::spatial::CSphere(centre, 0.0f);
    for (uint32_t i = 0; i < uMeshes; ++i) {
        CVector3D meshCentre;
        float fRadius = 0.0f;
        m_pModel->GetMesh(i)->GetWorldSphere(meshCentre, fRadius);
        // The mesh sphere's point farthest from the centre.
        const CVector3D offset = meshCentre - centre;
        // Example: mesh centres at x = 0 and x = 10 with radii 1 and 2 give the centre 5. The
        // farthest points are 5 - (5 + 1) = -1 and 5 + (5 + 2) = 12, and the sphere is made to
        // enclose both.
        const float fDistance = offset.Length();
        // A mesh centred exactly on the common centre has no direction to normalise. Any unit
        // vector will do then, since the point still lies one mesh radius away.
        const CVector3D direction = fDistance > 0.0f ? offset * (1.0f / fDistance) : CVector3D(1.0f, 0.0f, 0.0f);
        m_sphere.Enclose(centre + direction * (fDistance + fRadius));
    }
    m_position = m_sphere.GetCenter();

    // A fresh tree (an earlier load's nodes go first) and the bind pose.
    m_pModel->Update(0.0f);
    m_tree.Clear();
    // The secondary nodes went with the old tree. Clearing this flag makes SetSecondaryAnimation
    // build them again in the new one.
    m_bSecondaryActive = false;
    m_pSecondaryPlayer = nullptr;
    m_pCurrentPlayer = nullptr;
    // Equal elapsed and total times mean that no blend is running, which is what UpdateBlends
    // tests.
    m_fBlendElapsed = m_fBlendTime = 0.0f;
    m_fSecondaryBlendElapsed = m_fSecondaryBlendTime = 0.0f;
    BuildTree();
    ResetPoses();

    // The own animation, material switches and attachment points.
    DestroyOwnPlayer();
    // Comes after BuildTree and ResetPoses, because it sets the animation on a tree node and needs
    // the loaded model. The earlier own player must be gone by now, as its pointer is overwritten.
    FindOwnAnimation(pResource);
    EnableMaterials();
    FreeAttachmentPoints();
    BuildAttachmentPoints();
    SetReady(true);
}

// The override node is the root. Its inputs are the main blend and then the override pose; the
// blend takes the saved pose and then the animation. Blend factor 0 shows the saved pose and 1 the
// animation, so the tree starts wholly on the animation.
void CRenderModel::BuildTree() {
    const anim::SAnimTreeNames& n = anim::AnimTreeNames;
    m_tree.AddNode(base::mem::New<anim::COverrideAnimNode<TPose>>(base::mem::E_ALLOC_ANIMATION, n.override_));
    m_tree.AddNode(base::mem::New<anim::CValueAnimNode<TPose>>(base::mem::E_ALLOC_ANIMATION, n.overridePose));
    auto* pBlend = base::mem::New<anim::CBlendAnimNode<TPose>>(base::mem::E_ALLOC_ANIMATION, n.blend);
    const float fOne = 1.0f;
    if (pBlend != nullptr) pBlend->SetFloat(anim::AnimTreeNames.blendFactor, &fOne);
    m_tree.AddNode(pBlend);
    m_tree.AddNode(base::mem::New<anim::CValueAnimNode<TPose>>(base::mem::E_ALLOC_ANIMATION, n.blendPose));
    m_tree.AddNode(base::mem::New<anim::CSkeletalAnimationAnimNode<TPose>>(base::mem::E_ALLOC_ANIMATION, n.anim));
    m_tree.Connect(n.blend, n.override_);
    m_tree.Connect(n.overridePose, n.override_);
    m_tree.Connect(n.blendPose, n.blend);
    m_tree.Connect(n.anim, n.blend);
    const bool bOff = false;
    // Sampling starts switched off, since a player samples its animation itself in Animate.
    // FindOwnAnimation switches it on for a model with an animation of its own.
    m_tree.SetBool(n.anim, anim::AnimTreeNames.sampling, &bOff);
    m_tree.SetRoot(n.override_);
}

void CRenderModel::ResetPoses() {
    const qvapi::geom::TSkeleton& skeleton = m_pModel->GetSkeleton();
    const uint32_t uBones = skeleton.uBoneCount;
    {
        TPose sized(uBones);
        // Assigned while sized is still empty, so the override pose gets the capacity but no
        // entries. Done after the loop, it would hold every bone, and Update would treat the model
        // as overridden.
        m_overridePose.Assign(sized);
        for (uint32_t i = 0; i < uBones; ++i) {
            const CBone* pBone = skeleton.ppBones[i];
            if (pBone == nullptr) continue;
            const CMatrix4x4* pBind = m_pModel->FindBindMatrix(pBone->m_name);
            // A bone without a bind matrix still gets an entry, with a default matrix, so that
            // later lookups by its name succeed.
            sized.AddMatrix(pBone->m_name, pBind != nullptr ? *pBind : CMatrix4x4());
        }
        m_pose.Assign(sized);
    }
    m_pModel->BindPose(m_pose);
    m_pModel->SetMeshCulling(m_bMeshCulling ? 1 : 0);
    // Node flags: every node follows the animation, none is aimed.
    base::mem::DeleteArray(m_pNodeAnimated);
    base::mem::DeleteArray(m_pNodeLookAt);
    m_pNodeAnimated = m_pNodeLookAt = nullptr;
    m_uNodeFlagCount = 0;
    if (uBones > 0) {
        m_pNodeAnimated = base::mem::NewArray<uint8_t>(uBones, base::mem::E_ALLOC_GRX);
        m_pNodeLookAt = base::mem::NewArray<uint8_t>(uBones, base::mem::E_ALLOC_GRX);
        // Both arrays are needed. If either is missing the count stays 0, FindNode then finds no
        // node, and the flags are not indexed.
        if (m_pNodeAnimated != nullptr && m_pNodeLookAt != nullptr) {
            m_uNodeFlagCount = uBones;
            std::memset(m_pNodeAnimated, 1, uBones);
            std::memset(m_pNodeLookAt, 0, uBones);
        }
    }
}

void CRenderModel::FindOwnAnimation(base::res::CRes* pResource) {
    // "a/b.bcmdl" gives "a/b.bcskla"; a name without "." gives "bcskla".
    const char* szName = pResource->GetName().CStr();
    const char* pDot = std::strrchr(szName, '.');
    char szAnimation[512];
    // The kept part includes the dot. For "a/b.bcmdl" the dot is at index 3, so 4 characters are
    // kept and the new extension follows them.
    const size_t uKeep = pDot != nullptr ? static_cast<size_t>(pDot - szName) + 1 : 0;
    // The size of the literal includes its terminator, 7 bytes in all, so at most 505 characters
    // can be kept. A longer name is treated like a model without its own animation.
    if (uKeep + sizeof("bcskla") > sizeof(szAnimation)) return;
    std::memcpy(szAnimation, szName, uKeep);
    std::memcpy(szAnimation + uKeep, "bcskla", sizeof("bcskla"));
    base::res::CRes* pAnimation = pResource->LoadDependency(CStrId(szAnimation), base::res::E_RES_KIND_RENDER,
                                                            base::mem::E_ALLOC_ANIMATION, nullptr);
    if (pAnimation == nullptr) return;  // a model without an animation of its own
    m_pOwnPlayer = base::mem::New<CRenderAnimationSkeletal>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(m_pOwnPlayer != nullptr, "render");
    m_pOwnPlayer->Refresh();
    m_pOwnPlayer->SetPlaybackSetting(0);
    m_pOwnPlayer->LoadResource(pAnimation);
    // Channels without keys take the skeleton's bind values.
    if (m_pOwnPlayer->GetAnimation() != nullptr) m_pModel->BindAnimation(*m_pOwnPlayer->GetAnimation());
    // Must follow the player's LoadResource, because SetAnimation reads the animation pointer at
    // once.
    SetAnimation(m_pOwnPlayer);
    const bool bOn = true;
    m_tree.SetBool(anim::AnimTreeNames.anim, anim::AnimTreeNames.sampling, &bOn);
    SetMeshCulling(false);
}

void CRenderModel::EnableMaterials() {
    base::mem::DeleteArray(m_pMaterialEnabled);
    m_pMaterialEnabled = nullptr;
    m_uMaterialFlagCount = 0;
    const uint32_t uCount = m_pModel->GetMaterialCount();
    if (uCount == 0) return;
    m_pMaterialEnabled = base::mem::NewArray<uint8_t>(uCount, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(m_pMaterialEnabled != nullptr, "render");
    m_uMaterialFlagCount = uCount;
    for (uint32_t i = 0; i < uCount; ++i) {
        const qvapi::CMaterial* pMaterial = m_pModel->GetMaterial(i);
        const CStrId name = pMaterial != nullptr ? SwitchName(*pMaterial) : CStrId();
        float fValue = 0.0f;
        // A material without a switch name is on. A named one is on only if the render parameter
        // exists and is not zero, so an unknown name switches it off. The parameter is read when
        // this method runs; later changes to it do not reach the draw entries by themselves.
        m_pMaterialEnabled[i] = name.GetLength() == 0 ||
                                (CRenderSystem::GetInstance()->GetRenderParam(name.CStr(), fValue) && fValue != 0.0f);
    }
    // The drawing reads a draw entry's enabled byte: entries of a switched-off material are passed over.
    for (uint32_t e = 0; e < m_pModel->GetDrawEntryCount(); ++e) {
        // The model owns its entries; it only hands them out read-only.
        auto* pEntry = const_cast<qvapi::geom::TDrawEntry*>(m_pModel->GetDrawEntry(e));
        // An entry lacking a mesh or a material keeps the enabled byte it had.
        if (pEntry->pMesh == nullptr || pEntry->pMaterial == nullptr) continue;
        for (uint32_t i = 0; i < uCount; ++i) {
            // Materials are matched by address, so two materials with equal contents keep separate
            // switches.
            if (m_pModel->GetMaterial(i) == pEntry->pMaterial) pEntry->bEnabled = m_pMaterialEnabled[i];
        }
    }
}

bool CRenderModel::IsMaterialEnabled(uint32_t uMaterial) const {
    return uMaterial < m_uMaterialFlagCount && m_pMaterialEnabled[uMaterial] != 0;
}

// Turns the bones' locators into attachment points. Only the name, the bone index and the local
// matrix are filled in here; Update works out the world matrix. Without resource data the names
// come out empty, because TextInImage rejects a null image.
void CRenderModel::BuildAttachmentPoints() {
    const qvapi::geom::TSkeleton& skeleton = m_pModel->GetSkeleton();
    const qvapi::res::CModelResource* pData = qvapi::res::GetModelResource(m_pModel->GetRenderRes());
    const uint8_t* pImage = pData != nullptr ? pData->data.GetData() : nullptr;
    const uint32_t uSize = pData != nullptr ? pData->data.GetSize() : 0;
    for (uint32_t i = 0; i < skeleton.uBoneCount; ++i) {
        const CBone* pBone = skeleton.ppBones[i];
        if (pBone == nullptr) continue;
        for (uint32_t k = 0; k < pBone->m_uBoneDataCount; ++k) {
            // A locator: its name, translation, rotation, scale and two floats.
            const qvapi::geom::TBoneData& data = pBone->m_pBoneData[k];
            auto* pPoint = base::mem::New<TAttachPoint>(base::mem::E_ALLOC_GRX);
            PROJECT_GUARD(pPoint != nullptr, "render");
            pPoint->name = TextInImage(pImage, uSize, data.pRef);
            pPoint->iNode = static_cast<int>(i);
            const float* v = data.afValues;
            pPoint->local.Compose(CVector3D(v[0], v[1], v[2]), CVector3D(v[3], v[4], v[5]),
                                  CVector3D(v[6], v[7], v[8]));
            pPoint->afValues[0] = v[9];
            pPoint->afValues[1] = v[10];
            // A null result means that the table did not take the point, so it is deleted here.
            // Building then stops, and the remaining locators get no points.
            if (m_attachPoints.Insert(pPoint->name.CStr(), pPoint) == nullptr) {
                base::mem::Delete(pPoint);
                return;
            }
        }
    }
}

// Copies by node name, so the two skeletons may differ: nodes that the source lacks keep their
// matrix. The tree is not touched, and Update evaluates into this same pose, so the copy can be
// replaced there. Copying from itself is refused.
bool CRenderModel::CopyPoseFrom(const CRenderModel& source) {
    if (m_pModel == nullptr || source.m_pModel == nullptr || &source == this) return false;
    CStrId name;
    const CMatrix4x4* pMatrix = nullptr;
    m_pose.BeginIteration();
    while (m_pose.Next(name, pMatrix)) {
        const CMatrix4x4* pFrom = source.m_pose.Find(name);
        // The pose owns the matrix; its iteration only hands it out read-only.
        if (pFrom != nullptr) const_cast<CMatrix4x4&>(*pMatrix) = *pFrom;
    }
    m_pModel->BindPose(m_pose);
    return true;
}

// Works once and then returns at once until m_bUpdated is cleared, as ForceUpdate does. The order
// matters: the pose is evaluated and bound before the graphics model updates, and the attachment
// points read the bones only after that.
void CRenderModel::Update(float fDeltaTime) {
    if (m_pModel == nullptr || m_bUpdated) return;
    // The tree poses the skeleton.
    m_tree.Update(fDeltaTime);
    m_tree.Evaluate(m_pose);
    // With no player, secondary nodes or overrides, the model keeps the pose bound at load or by
    // CopyPoseFrom.
    const bool bDriven =
        m_pOwnPlayer != nullptr || m_pCurrentPlayer != nullptr || m_bSecondaryActive || m_overridePose.GetCount() > 0;
    if (bDriven) {
        m_pModel->BindPose(m_pose);
        m_pModel->SetMeshCulling(m_bMeshCulling ? 1 : 0);
    }
    // Must come before the graphics model's update, so that the skeleton is computed from the new
    // pose. Players from outside clear the same flag through ClearSkeletonFlag; the own player and
    // the overrides have no such caller.
    if (m_pOwnPlayer != nullptr || m_overridePose.GetCount() > 0) m_pModel->GetSkeleton().bComputed = 0;
    if (m_bMeshCulling && m_sphere.GetRadius() < 0.0001f) SetMeshCulling(false);
    // The colour fade.
    if (m_fFadeRemaining > 0.0f && fDeltaTime > 0.0f) {
        m_fFadeRemaining = m_fFadeRemaining - fDeltaTime > 0.0f ? m_fFadeRemaining - fDeltaTime : 0.0f;
        // t is the share still to go and weights the start colour. In a 2 s fade with red going
        // from 0 to 1, 0.5 s left gives t = 0.25 and red = 0.75 * 1 + 0.25 * 0 = 0.75. The
        // remaining time is clamped to 0, so the last step lands on the end colour and the fade
        // stops.
        const float t = m_fFadeDuration > 0.0f ? m_fFadeRemaining / m_fFadeDuration : 0.0f;
        CColor colour = m_fadeStart;
        if (t < 1.0f) {
            colour.SetClamped(
                (1.0f - t) * m_fadeEnd.r + t * m_fadeStart.r, (1.0f - t) * m_fadeEnd.g + t * m_fadeStart.g,
                (1.0f - t) * m_fadeEnd.b + t * m_fadeStart.b, (1.0f - t) * m_fadeEnd.a + t * m_fadeStart.a);
        }
        SetMaterialColor(m_iFadeMaterial, m_fadeProperty, colour);
    }
    m_pModel->Update(fDeltaTime);
    // Runs after the tree was evaluated, so the first update after StartBlend with a positive time
    // still uses factor 0 and shows the old pose without a jump.
    UpdateBlends(fDeltaTime);
    // The shadow centre.
    m_shadowCenter = m_sphere.GetCenter();
    const qvapi::geom::TSkeleton& skeleton = m_pModel->GetSkeleton();
    // In cinematic mode the first bone in index order that passes the name test below gives the
    // shadow centre. If none passes, the sphere centre set above stays.
    if (s_pfnCinematic != nullptr && s_pfnCinematic() && skeleton.uBoneCount > 0) {
        for (uint32_t i = 0; i < skeleton.uBoneCount; ++i) {
            const CBone* pBone = skeleton.ppBones[i];
            if (pBone == nullptr) continue;
            const char* szName = pBone->m_name.CStr();
            if (std::strcmp(szName, "Nw4cRoot") == 0 || std::strstr(szName, "CH_") != nullptr ||
                std::strstr(szName, "DC_") != nullptr) {
                continue;
            }
            m_shadowCenter = pBone->m_world.GetTranslation();
            break;
        }
    }
    // Attachment points.
    for (auto* p = m_attachPoints.GetHead(); p != nullptr; p = p->GetNext()) {
        TAttachPoint* pPoint = p->GetValue();
        const CBone* pBone = GetBone(pPoint->iNode);
        if (pBone == nullptr) continue;
        CMatrix4x4 node;
        // Reads from right to left: the locator's local matrix, the bone within the model, then
        // the model in the world. Points whose bone is missing keep their last matrix.
        CMatrix4x4::Multiply(node, m_world, pBone->m_world);
        CMatrix4x4::Multiply(pPoint->world, node, pPoint->local);
    }
    m_bUpdated = true;
}

void CRenderModel::ForceUpdate(float fDeltaTime) {
    m_bUpdated = false;
    Update(fDeltaTime);
}

void CRenderModel::ClearSkeletonFlag() {
    if (m_pModel != nullptr) m_pModel->GetSkeleton().bComputed = 0;
}

// Keeps three things in step: the world matrix, its inverse, which SetNodeMatrix needs, and the
// copy in the graphics model's first matrix slot. Code that changes position, rotation or scale
// must call it afterwards.
void CRenderModel::RebuildMatrices() {
    m_world.Compose(m_position, m_rotation, CVector3D(m_fScale, m_fScale, m_fScale));
    m_inverseWorld = m_world.GetInverse();
    if (m_pModel != nullptr && m_pModel->m_matrices.GetCount() > 0) m_pModel->m_matrices[0] = m_world;
}

// A real move also carries the bounding sphere along and switches mesh culling off, which stays
// off until SetLevelFlag or SetMeshCulling turns it on again.
void CRenderModel::SetPosition(const CVector3D& position) {
    if (Within(position, m_position, kPositionTolerance)) return;
    m_position = position;
    RebuildMatrices();
    m_sphere.SetCenter(position);
    SetMeshCulling(false);
}

void CRenderModel::SetRotation(const CVector3D& rotation) {
    if (Within(rotation, m_rotation, kRotationTolerance)) return;
    m_rotation = rotation;
    RebuildMatrices();
    SetMeshCulling(false);
}

void CRenderModel::SetPositionAndRotation(const CVector3D& position, const CVector3D& rotation) {
    // The call is skipped only if both values are close to the stored ones. Otherwise both are
    // stored, even one within its tolerance, and the matrices are rebuilt once instead of twice.
    if (Within(position, m_position, kPositionTolerance) && Within(rotation, m_rotation, kRotationTolerance)) return;
    m_position = position;
    m_rotation = rotation;
    RebuildMatrices();
    m_sphere.SetCenter(position);
    SetMeshCulling(false);
}

void CRenderModel::SetScale(float fScale) {
    // The negated test also turns away a NaN scale, as a comparison with NaN is false. A change
    // from 1.0 to 1.005 is ignored.
    if (!(std::fabs(fScale - m_fScale) > kScaleTolerance)) return;
    m_fScale = fScale;
    RebuildMatrices();
    SetMeshCulling(false);
}

// One bit per light group: group 3 gives 8. The mask with 31 keeps the shift within the width of
// the integer, so group 33 gives the same bit as group 1.
int CRenderModel::GetLightGroupMask() { return static_cast<int>(1u << (static_cast<uint32_t>(m_iLightGroup) & 31u)); }

// On failure bVisible keeps the caller's value, so the return value must be checked first.
bool CRenderModel::GetMeshVisible(const CStrId& group, bool& bVisible) {
    uint8_t u = 0;
    if (m_pModel == nullptr || !m_pModel->GetGroupVisible(group, u)) return false;
    bVisible = u != 0;
    return true;
}

bool CRenderModel::SetMeshVisible(const CStrId& group, bool bVisible) {
    return m_pModel != nullptr && m_pModel->SetGroupVisible(group, bVisible ? 1 : 0);
}

bool CRenderModel::SetMaterialColor(int iMaterial, const CStrId& property, const CColor& colour) {
    if (m_pModel == nullptr || iMaterial < 0) return false;
    const float af[4] = {colour.r, colour.g, colour.b, colour.a};
    return m_pModel->SetConstantColor(static_cast<uint32_t>(iMaterial), property, af);
}

bool CRenderModel::SetMaterialColorByName(const CStrId& material, const CStrId& property, const CColor& colour) {
    uint32_t uIndex = 0;
    if (m_pModel == nullptr || !m_pModel->FindMaterialIndex(material, uIndex)) return false;
    return SetMaterialColor(static_cast<int>(uIndex), property, colour);
}

bool CRenderModel::GetMaterialColor(int iMaterial, const CStrId& property, CColor& colour) {
    float af[4];
    if (m_pModel == nullptr || iMaterial < 0 ||
        !m_pModel->GetConstantColor(static_cast<uint32_t>(iMaterial), property, af)) {
        return false;
    }
    colour = CColor(af[0], af[1], af[2], af[3]);
    return true;
}

bool CRenderModel::GetMaterialColorByName(const CStrId& material, const CStrId& property, CColor& colour) {
    uint32_t uIndex = 0;
    if (m_pModel == nullptr || !m_pModel->FindMaterialIndex(material, uIndex)) return false;
    return GetMaterialColor(static_cast<int>(uIndex), property, colour);
}

// The fade starts from the colour the material has now, so a call during a running fade continues
// from the present shade. If that colour cannot be read, nothing is started.
bool CRenderModel::FadeMaterialColor(int iMaterial, const CStrId& property, const CColor& to, float fSeconds) {
    CColor from;
    if (!GetMaterialColor(iMaterial, property, from)) return false;
    return StartMaterialColorFade(iMaterial, property, from, to, fSeconds);
}

// There is one fade per model: a new one replaces the one running, whose material stays at the
// colour it had reached. Nothing is drawn differently until the next Update. The material index is
// not checked here, so true means only that the fade was recorded.
bool CRenderModel::StartMaterialColorFade(int iMaterial, const CStrId& property, const CColor& from, const CColor& to,
                                          float fSeconds) {
    m_fadeStart = from;
    m_fadeEnd = to;
    m_fFadeRemaining = m_fFadeDuration = fSeconds;
    m_iFadeMaterial = iMaterial;
    m_fadeProperty = property;
    return true;
}

bool CRenderModel::FadeMaterialColorByName(const CStrId& material, const CStrId& property, const CColor& to,
                                           float fSeconds) {
    uint32_t uIndex = 0;
    if (m_pModel == nullptr || !m_pModel->FindMaterialIndex(material, uIndex)) return false;
    return FadeMaterialColor(static_cast<int>(uIndex), property, to, fSeconds);
}

bool CRenderModel::StartMaterialColorFadeByName(const CStrId& material, const CStrId& property, const CColor& from,
                                                const CColor& to, float fSeconds) {
    uint32_t uIndex = 0;
    if (m_pModel == nullptr || !m_pModel->FindMaterialIndex(material, uIndex)) return false;
    return StartMaterialColorFade(static_cast<int>(uIndex), property, from, to, fSeconds);
}

// Counts only what moves by itself: the own player or material animations. A model driven by a
// player from outside gives false here.
bool CRenderModel::NeedsUpdate() {
    return m_pOwnPlayer != nullptr || (m_pModel != nullptr && m_pModel->GetMaterialAnimationCount() > 0);
}

bool CRenderModel::GetMaterialParameters(const CStrId& name, int iCount, float* pOut) {
    if (name.GetLength() == 0 || pOut == nullptr || m_pModel == nullptr || iCount < 0) return false;
    return m_pModel->ReadValueBlock(name, pOut, static_cast<uint32_t>(iCount));
}

void CRenderModel::SetLightRig(const CVector3D& direction1, const CVector3D& direction2, const CVector3D& colour1,
                               const CVector3D& colour2, bool bSnap) {
    const bool bStore = bSnap || m_bRigFirstSet;
    auto move = [bStore](CVector3D& stored, const CVector3D& given) {
        // Each call moves a tenth of the way, whatever time has passed: from 0 towards 1 the
        // stored values are 0.1, then 0.19. A snap, or the first call after m_bRigFirstSet was
        // set, stores the given value directly.
        stored = bStore ? given : stored * 0.9f + given * 0.1f;
    };
    // A direction shorter than 0.01 says nothing useful, so the stored one is kept. Colours have
    // no such test, because black is a valid colour.
    if (direction1.Length() >= 0.01f) move(m_rigDirection1, direction1);
    if (direction2.Length() >= 0.01f) move(m_rigDirection2, direction2);
    move(m_rigColour1, colour1);
    move(m_rigColour2, colour2);
    m_bRigFirstSet = false;
}

void CRenderModel::GetLightRig(CVector3D& direction1, CVector3D& direction2, CVector3D& colour1, CVector3D& colour2) {
    direction1 = m_rigDirection1;
    direction2 = m_rigDirection2;
    colour1 = m_rigColour1;
    colour2 = m_rigColour2;
}

void CRenderModel::GetReferencePosition(CVector3D& out) {
    CMatrix4x4 world;
    if (m_referenceNode.GetLength() > 0 && GetNodeMatrix(m_referenceNode, world)) {
        out = world.GetTranslation();
    } else {
        out = m_position;
    }
}

void CRenderModel::SetLevelFlag(bool bLevel) {
    m_bLevelFlag = bLevel;
    // A model with its own player keeps its culling setting, which FindOwnAnimation switched off.
    if (m_pOwnPlayer == nullptr) SetMeshCulling(true);
}

// The setting is remembered even without a loaded model; ResetPoses and Update pass it on later.
void CRenderModel::SetMeshCulling(bool bCulling) {
    m_bMeshCulling = bCulling;
    if (m_pModel != nullptr) m_pModel->SetMeshCulling(bCulling ? 1 : 0);
}

// Skeleton.

int CRenderModel::FindNode(const CStrId& name) const {
    if (m_pModel == nullptr) return -1;  // not loaded yet
    const qvapi::geom::TSkeleton& skeleton = m_pModel->GetSkeleton();
    // Bounded by the flag count as well as the bone count, so an index returned from here is valid
    // for the node flag arrays. Callers index those without a further test.
    for (uint32_t i = 0; i < skeleton.uBoneCount && i < m_uNodeFlagCount; ++i) {
        if (skeleton.ppBones[i] != nullptr && skeleton.ppBones[i]->m_name == name) return static_cast<int>(i);
    }
    return -1;
}

CBone* CRenderModel::GetBone(int iNode) const {
    if (m_pModel == nullptr || iNode < 0) return nullptr;
    const qvapi::geom::TSkeleton& skeleton = m_pModel->GetSkeleton();
    return static_cast<uint32_t>(iNode) < skeleton.uBoneCount ? skeleton.ppBones[iNode] : nullptr;
}

int CRenderModel::GetNodeCount() {
    return m_pModel != nullptr ? static_cast<int>(m_pModel->GetSkeleton().uBoneCount) : 0;
}

const CStrId& CRenderModel::GetNodeName(int iIndex) {
    // A static object, because the method returns a reference that must stay valid after the call.
    static const CStrId s_empty;
    const CBone* pBone = GetBone(iIndex);
    return pBone != nullptr ? pBone->m_name : s_empty;
}

void CRenderModel::HandOverridePose() {
    m_tree.SetObject(anim::AnimTreeNames.overridePose, anim::AnimTreeNames.value, &m_overridePose);
}

bool CRenderModel::GetNodeMatrix(const CStrId& node, CMatrix4x4& world) {
    const int iNode = FindNode(node);
    const CBone* pBone = GetBone(iNode);
    if (pBone == nullptr) return false;  // no such node
    const CMatrix4x4* pLocal = &pBone->m_world;
    if (m_pNodeAnimated[iNode] == 0) {
        // A detached node answers with its override matrix, so a value given to SetNodeMatrix can
        // be read back at once, before an Update has moved the bone. Without an override it
        // answers with the bone.
        const CMatrix4x4* pOverride = m_overridePose.Find(node);
        if (pOverride != nullptr) pLocal = pOverride;
    }
    CMatrix4x4::Multiply(world, m_world, *pLocal);
    return true;
}

// Refuses nodes that still follow the animation; OverrideNodeMatrix detaches the node first. The
// matrix is stored relative to the model, so the node travels along when the model moves. For an
// unrotated model of scale 1 at x = 10, a node wanted at x = 12 is stored with x = 2.
bool CRenderModel::SetNodeMatrix(const CStrId& node, const CMatrix4x4& world) {
    const int iNode = FindNode(node);
    if (GetBone(iNode) == nullptr || m_pNodeAnimated[iNode] != 0) return false;
    CMatrix4x4 local;
    CMatrix4x4::Multiply(local, m_inverseWorld, world);
    const CMatrix4x4* pEntry = m_overridePose.Find(node);
    if (pEntry != nullptr) {
        // The pose owns the matrix; its lookup only hands it out read-only.
        const_cast<CMatrix4x4&>(*pEntry) = local;
    } else if (!m_overridePose.AddMatrix(node, local)) {
        return false;
    }
    return m_tree.SetObject(anim::AnimTreeNames.overridePose, anim::AnimTreeNames.value, &m_overridePose);
}

bool CRenderModel::SetNodeAnimated(const CStrId& node, bool bAnimated) {
    const int iNode = FindNode(node);
    if (GetBone(iNode) == nullptr) return false;  // no such node
    m_pNodeAnimated[iNode] = bAnimated ? 1 : 0;
    if (bAnimated && m_overridePose.Find(node) != nullptr) {
        // Returning a node to the animation drops its override, by rebuilding the pose without
        // that entry. The capacity is carried over so that other nodes can still be added later.
        // Detaching a node adds no entry; that is left to SetNodeMatrix.
        TPose rebuilt(m_overridePose.GetCapacity());
        CStrId name;
        const CMatrix4x4* pMatrix = nullptr;
        m_overridePose.BeginIteration();
        while (m_overridePose.Next(name, pMatrix)) {
            if (name != node) rebuilt.AddMatrix(name, *pMatrix);
        }
        m_overridePose.Assign(rebuilt);
        HandOverridePose();
    }
    return true;
}

bool CRenderModel::IsNodeAnimated(const CStrId& node, bool& bAnimated) {
    const int iNode = FindNode(node);
    if (GetBone(iNode) == nullptr) return false;  // no such node
    bAnimated = m_pNodeAnimated[iNode] != 0;
    return true;
}

bool CRenderModel::OverrideNodeMatrix(const CStrId& node, const CMatrix4x4& world) {
    // The result can be ignored, since SetNodeMatrix looks the node up again and fails for an
    // unknown name.
    SetNodeAnimated(node, false);
    return SetNodeMatrix(node, world);
}

// The destination is detached first, because SetNodeMatrix refuses an animated node. Giving the
// same name twice holds a node at its present place relative to the model.
bool CRenderModel::CopyNodeMatrix(const CStrId& destination, const CStrId& source) {
    if (!SetNodeAnimated(destination, false)) return false;
    CMatrix4x4 matrix;
    if (!GetNodeMatrix(source, matrix)) return false;
    return SetNodeMatrix(destination, matrix);
}

bool CRenderModel::ReleaseNodeOverride(const CStrId& node) { return SetNodeAnimated(node, true); }

bool CRenderModel::GetNodeBindMatrix(const CStrId& node, CMatrix4x4& out) {
    const CBone* pBone = GetBone(FindNode(node));
    if (pBone == nullptr) return false;  // no such node
    // Root first: each ancestor's bind matrix on the left.
    CMatrix4x4 product;
    for (const CBone* p = pBone; p != nullptr; p = p->m_pParent) {
        const CMatrix4x4* pBind = m_pModel->FindBindMatrix(p->m_name);
        if (pBind == nullptr) continue;
        CMatrix4x4 next;
        // Walking up from the node and multiplying on the left gives root * ... * parent * node.
        // With a parent at x = 1, a child at x = 2 and a model scale of 2, the result lies at x =
        // 2 * (1 + 2) = 6. The model's position and rotation are not included.
        CMatrix4x4::Multiply(next, *pBind, product);
        product = next;
    }
    CMatrix4x4 scale;
    scale.SetScale(m_fScale, m_fScale, m_fScale);
    CMatrix4x4::Multiply(out, scale, product);
    return true;
}

// Clears only the animated flags and stores no matrices, so GetNodeMatrix goes on answering with
// the bone for each node that has no override yet.
bool CRenderModel::FreezeNodeSubtree(const CStrId& node, int) {
    const int iNode = FindNode(node);
    if (GetBone(iNode) == nullptr) return false;  // no such node
    // Parents come before their children, so one pass in index order reaches every descendant.
    const qvapi::geom::TSkeleton& skeleton = m_pModel->GetSkeleton();
    m_pNodeAnimated[iNode] = 0;
    for (uint32_t i = static_cast<uint32_t>(iNode) + 1; i < skeleton.uBoneCount && i < m_uNodeFlagCount; ++i) {
        // Each later bone walks up its parents until it meets the node. For a chain 2, 5, 7 and
        // node 2, bone 7 passes 5, reaches 2 and is frozen; a bone of another branch runs out of
        // parents and is left as it is.
        for (const CBone* p = skeleton.ppBones[i] != nullptr ? skeleton.ppBones[i]->m_pParent : nullptr; p != nullptr;
             p = p->m_pParent) {
            if (p == skeleton.ppBones[iNode]) {
                m_pNodeAnimated[i] = 0;
                break;
            }
        }
    }
    return true;
}

void CRenderModel::PointNodeAt(const CStrId& node, const CVector3D& target, int, int, int, int iForwardAxis,
                               int iUpAxis) {
    const int iNode = FindNode(node);
    const CBone* pBone = GetBone(iNode);
    if (pBone == nullptr) return;  // no such node
    CMatrix4x4 nodeWorld;
    CMatrix4x4::Multiply(nodeWorld, m_world, pBone->m_world);
    const CVector3D p = nodeWorld.GetTranslation();
    CVector3D forward = target - p;
    CMatrix4x4 matrix;
    // Axes 0 to 2 mean x, y and z, and 3 to 5 the same axes negated. Forward and up must lie on
    // different axes, or no basis can be formed. The length test avoids normalising a target that
    // practically coincides with the node.
    if (forward.Length() >= 0.01f && iForwardAxis >= 0 && iForwardAxis <= 5 && iUpAxis >= 0 && iUpAxis <= 5 &&
        iForwardAxis % 3 != iUpAxis % 3) {
        forward.Normalize();
        CVector3D side = CVector3D(0.0f, 1.0f, 0.0f).Cross(forward);
        CVector3D up = forward.Cross(side);
        if (iForwardAxis >= 3) {
            forward = -forward;
            side = -side;
        }
        if (iUpAxis >= 3) {
            up = -up;
            side = -side;
        }
        CVector3D rows[3];
        const int f = iForwardAxis % 3;
        const int u = iUpAxis % 3;
        // The three axis numbers add up to 3, so the remaining one follows: forward 2 and up 1
        // leave 0. For a target straight along z, row 2 is (0, 0, 1), row 1 is (0, 1, 0) and row 0
        // becomes their product (1, 0, 0).
        const int s = 3 - f - u;
        rows[f] = forward;
        rows[u] = up;
        // The remaining row completes a right-handed basis (x cross y = z).
        rows[s] = (s == 0) ? rows[1].Cross(rows[2]) : (s == 1) ? rows[2].Cross(rows[0]) : rows[0].Cross(rows[1]);
        for (int r = 0; r < 3; ++r) {
            rows[r].Normalize();
            matrix.m_af[4 * r + 0] = rows[r].x;
            matrix.m_af[4 * r + 1] = rows[r].y;
            matrix.m_af[4 * r + 2] = rows[r].z;
            matrix.m_af[4 * r + 3] = 0.0f;
        }
    }
    // Rotation only: the node keeps its translation.
    matrix.m_af[15] = 0.0f;
    // The node must be detached first, or SetNodeMatrix would refuse the new matrix.
    SetNodeAnimated(node, false);
    if (static_cast<uint32_t>(iNode) < m_uNodeFlagCount) m_pNodeLookAt[iNode] = 1;
    SetNodeMatrix(node, matrix);
}

// Players and cross-fades.

void CRenderModel::SetAnimation(CRenderAnimationSkeletal* pPlayer) {
    m_pCurrentPlayer = pPlayer;
    // The tree gets the animation the player holds at this moment, so a player that loads another
    // must be set again. A null player clears the animation.
    m_tree.SetObject(anim::AnimTreeNames.anim, anim::AnimTreeNames.anim,
                     pPlayer != nullptr ? pPlayer->GetAnimation() : nullptr);
}

// Fades from the pose last evaluated to the animation. With 0 seconds the factor goes straight to
// 1, and elapsed equals total, so UpdateBlends leaves it alone and does not divide by zero.
void CRenderModel::StartBlend(float fSeconds) {
    m_fBlendTime = fSeconds;
    m_fBlendElapsed = 0.0f;
    m_tree.SetObject(anim::AnimTreeNames.blendPose, anim::AnimTreeNames.value, &m_pose);
    const float fFactor = fSeconds > 0.0f ? 0.0f : 1.0f;
    m_tree.SetFloat(anim::AnimTreeNames.blend, anim::AnimTreeNames.blendFactor, &fFactor);
}

void CRenderModel::SetSecondaryAnimation(CRenderAnimationSkeletalSecondary* pPlayer) {
    const anim::SAnimTreeNames& n = anim::AnimTreeNames;
    // The secondary branch is built when first needed and then stays until the next load, even if
    // the player is set to null.
    if (!m_bSecondaryActive) {
        auto* pBlend = base::mem::New<anim::CBlendAnimNode<TPose>>(base::mem::E_ALLOC_ANIMATION, n.secBlend);
        const float fOne = 1.0f;
        if (pBlend != nullptr) pBlend->SetFloat(anim::AnimTreeNames.blendFactor, &fOne);
        m_tree.AddNode(pBlend);
        m_tree.AddNode(base::mem::New<anim::CValueAnimNode<TPose>>(base::mem::E_ALLOC_ANIMATION, n.secBlendPose));
        m_tree.AddNode(
            base::mem::New<anim::CSkeletalAnimationAnimNode<TPose>>(base::mem::E_ALLOC_ANIMATION, n.secAnim));
        // Inputs keep the order in which they are connected. Taking the override pose off and
        // connecting it again after the secondary blend keeps it last, as it was in BuildTree.
        m_tree.Disconnect(n.overridePose);
        m_tree.Connect(n.secBlend, n.override_);
        m_tree.Connect(n.overridePose, n.override_);
        m_tree.Connect(n.secBlendPose, n.secBlend);
        m_tree.Connect(n.secAnim, n.secBlend);
        const bool bOff = false;
        m_tree.SetBool(n.secAnim, anim::AnimTreeNames.sampling, &bOff);
        m_bSecondaryActive = true;
    }
    m_pSecondaryPlayer = pPlayer;
    m_tree.SetObject(n.secAnim, anim::AnimTreeNames.anim, pPlayer != nullptr ? pPlayer->GetAnimation() : nullptr);
}

void CRenderModel::StartSecondaryBlend() {
    m_fSecondaryBlendTime = kSecondaryBlendTime;
    m_fSecondaryBlendElapsed = 0.0f;
    m_tree.SetObject(anim::AnimTreeNames.secBlendPose, anim::AnimTreeNames.value, &m_pose);
    const float fZero = 0.0f;
    m_tree.SetFloat(anim::AnimTreeNames.secBlend, anim::AnimTreeNames.blendFactor, &fZero);
}

void CRenderModel::UpdateBlends(float fDeltaTime) {
    if (m_fBlendElapsed != m_fBlendTime) {
        // Clamping stores the exact total, so the test above ends the blend. With a total of 0.1 s
        // and steps of 0.04 s the factors are 0.4, 0.8 and 1, and the fourth call does nothing.
        m_fBlendElapsed = m_fBlendElapsed + fDeltaTime < m_fBlendTime ? m_fBlendElapsed + fDeltaTime : m_fBlendTime;
        const float fFactor = m_fBlendElapsed / m_fBlendTime;
        m_tree.SetFloat(anim::AnimTreeNames.blend, anim::AnimTreeNames.blendFactor, &fFactor);
    }
    // The flag comes first because the node that receives the factor exists only once the
    // secondary branch has been built.
    if (m_bSecondaryActive && m_fSecondaryBlendElapsed != m_fSecondaryBlendTime) {
        m_fSecondaryBlendElapsed = m_fSecondaryBlendElapsed + fDeltaTime < m_fSecondaryBlendTime
                                       ? m_fSecondaryBlendElapsed + fDeltaTime
                                       : m_fSecondaryBlendTime;
        const float fFactor = m_fSecondaryBlendElapsed / m_fSecondaryBlendTime;
        m_tree.SetFloat(anim::AnimTreeNames.secBlend, anim::AnimTreeNames.blendFactor, &fFactor);
    }
}

}  // namespace engine::render
