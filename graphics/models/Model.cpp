// Models built from model files.
#include "graphics/models/Model.h"

#include <cstring>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "graphics/animation/Bone.h"
#include "graphics/animation/ColorMaterialAnimation.h"
#include "graphics/animation/MaterialAnimation.h"
#include "graphics/animation/SkeletalAnimPose.h"
#include "graphics/animation/SkeletalAnimation.h"
#include "graphics/animation/TextureMapperMaterialAnimation.h"
#include "graphics/materials/Material.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/MaterialColorName.h"
#include "graphics/models/ModelResource.h"
#include "graphics/res/RenderRes.h"

namespace qvapi::geom {

namespace L = res::ModelLayout;
using base::global::CStrId;
using base::math::CMatrix4x4;

namespace {

// Parameter block of constant colour 0 (the definition's block at 88).
constexpr uint32_t kConstantColorBlock = 2;

// Turns a loaded model image into a drawable model and keeps its run-time state. Bind passes the
// resource to Build, which makes the skeleton first because meshes point at bone matrices, then
// materials, material animations and groups, and then the draw entries that tie them together by
// image offset. A step that clears bOk ends in Destroy. Later, BindAnimation gives samplers the
// bind matrices, BindPose redirects the bones, and Update advances the skeleton and the material
// animations.
uint32_t Word(const res::CImageView& image, uint32_t uAt) {
    uint32_t u = 0;
    image.ReadWord(uAt, u);
    return u;
}

// Text that cannot be read becomes the id of the empty string, so callers need no null check.
CStrId TextId(const res::CImageView& image, uint32_t uRef) {
    const char* sz = image.Text(uRef);
    return CStrId(sz != nullptr ? sz : "");
}

}  // namespace

CModel::CModel() : m_matrices(1, 10), m_previousMatrices(1, 10) {
    m_matrices.PushBack(CMatrix4x4());
    m_previousMatrices.PushBack(CMatrix4x4());
}

CModel::~CModel() { Destroy(); }

// Serves both the destructor and a failed Build, so it must cope with a half-built model. Array
// pointers and counts are reset together, which lets the destructor run it again after a failed
// Build.
void CModel::Destroy() {
    for (auto* p = m_groups.GetHead(); p != nullptr; p = p->GetNext()) base::mem::Delete(p->GetValue());
    m_groups.Clear();
    base::mem::DeleteArray(m_pMeshes);
    m_pMeshes = nullptr;
    m_uMeshCount = 0;
    for (uint32_t i = 0; i < m_uMaterialCount; ++i) base::mem::Delete(m_ppMaterials[i]);
    base::mem::DeleteArray(m_ppMaterials);
    m_ppMaterials = nullptr;
    m_uMaterialCount = 0;
    base::mem::DeleteArray(m_pDrawEntries);
    m_pDrawEntries = nullptr;
    m_uDrawEntryCount = 0;
    DestroySkeleton(m_skeleton);
    // The animations go after the materials, because Build points materials at slots and colours
    // that live inside the animations.
    for (uint32_t i = 0; i < m_uMaterialAnimationCount; ++i) base::mem::Delete(m_ppMaterialAnimations[i]);
    base::mem::DeleteArray(m_ppMaterialAnimations);
    m_ppMaterialAnimations = nullptr;
    m_uMaterialAnimationCount = 0;
    m_bindMatrices.Clear();
    m_materialIndices.Clear();
    m_valueBlocks.Clear();
}

void CModel::Bind() {
    const res::CModelResource* pModel = res::GetModelResource(GetRenderRes());
    if (pModel != nullptr) Build(*pModel);
}

bool CModel::Build(const res::CModelResource& model) {
    // A successful build happens once, and only on a rebased image. A failed one leaves m_bBuilt
    // unset, so Build may be called again.
    if (m_bBuilt || !model.bRebased) return false;
    const res::CImageView& image = model.data;
    // Refused before anything is allocated, so no cleanup is needed.
    if (Word(image, L::kSkeleton) == 0) return false;

    // The skeleton and its bind matrices.
    bool bOk = BuildSkeleton(m_skeleton, model);
    for (uint32_t i = 0; bOk && i < m_skeleton.uBoneCount; ++i) {
        const CBone* pBone = m_skeleton.ppBones[i];
        // Recorded now, while m_pLocal is still the source the skeleton was built with. BindPose
        // replaces that pointer later and uses this map to restore it.
        if (pBone != nullptr) m_bindMatrices.Add(pBone->m_name, pBone->m_pLocal);
    }
    // Meshes with their parts' matrices, then materials.
    bOk = bOk && BuildMeshes(model);
    // Material i is built from definition i. Later steps rely on the equal numbering when they
    // find a definition by offset and take the material at the same index.
    if (bOk && model.uMaterialCount > 0) {
        m_ppMaterials = base::mem::NewArray<CMaterial*>(model.uMaterialCount, base::mem::E_ALLOC_GRX);
        bOk = m_ppMaterials != nullptr;
        for (uint32_t i = 0; bOk && i < model.uMaterialCount; ++i) {
            const TMaterialDefinition& definition = model.pMaterials[i];
            m_ppMaterials[i] = base::mem::New<CMaterial>(base::mem::E_ALLOC_GRX, &definition);
            m_uMaterialCount = i + 1;
            bOk = m_ppMaterials[i] != nullptr;
            if (bOk) m_materialIndices.Add(CStrId(definition.ReadText(MaterialLayout::kName)), i);
        }
    }
    // Material animations.
    if (bOk) BuildMaterialAnimations(model);
    // Groups under their names' CRC.
    image.WalkList(L::kMeshGroups, [&](uint32_t uGroup, uint32_t) {
        auto* pGroup = base::mem::New<CMeshGroup>(base::mem::E_ALLOC_GRX);
        PROJECT_GUARD(pGroup != nullptr, "graphics", bOk = false);
        pGroup->name = TextId(image, Word(image, uGroup));
        const uint8_t* pVisible = image.Bytes(uGroup + 4, 1);
        // An unreadable flag byte makes the group hidden.
        pGroup->bVisible = pVisible != nullptr ? *pVisible : 0;
        m_groups.Add(pGroup->name.GetCrc(), pGroup);
        return true;
    });
    // Draw entries.
    uint32_t uEntries = 0;
    image.CountList(L::kDrawEntries, uEntries);
    // The entries come after meshes, materials and groups because they store pointers to all
    // three.
    if (bOk && uEntries > 0) {
        m_pDrawEntries = base::mem::NewArray<TDrawEntry>(uEntries, base::mem::E_ALLOC_GRX);
        bOk = m_pDrawEntries != nullptr;
    }
    if (bOk) {
        m_uDrawEntryCount = uEntries;
        image.WalkList(L::kDrawEntries, [&](uint32_t uEntry, uint32_t uIndex) {
            const uint32_t uMesh = Word(image, uEntry + L::kDrawMesh);
            const uint32_t uMaterial = Word(image, uEntry + L::kDrawMaterial);
            TDrawEntry& entry = m_pDrawEntries[uIndex];
            for (uint32_t m = 0; m < m_uMeshCount; ++m) {
                // Offsets become pointers through the shared index: if the entry's mesh offset
                // equals pMeshes[2].uRecord, it gets &m_pMeshes[2].
                if (uMesh != 0 && model.pMeshes[m].uRecord == uMesh) entry.pMesh = &m_pMeshes[m];
            }
            for (uint32_t m = 0; m < m_uMaterialCount; ++m) {
                if (uMaterial != 0 && model.pMaterials[m].uOffset == uMaterial) entry.pMaterial = m_ppMaterials[m];
            }
            // An entry that lacks its mesh or material is reset but keeps its place, so entry
            // numbers still match the list in the image. It never reaches the line that enables
            // it.
            if (entry.pMesh == nullptr || entry.pMaterial == nullptr) {
                entry = TDrawEntry();
                return true;
            }
            const uint32_t uGroup = Word(image, uEntry + L::kDrawGroup);
            if (uGroup != 0) {
                const auto* pFound = m_groups.Find(TextId(image, Word(image, uGroup)).GetCrc());
                // An unknown group leaves a null pointer and does not drop the entry.
                entry.pGroup = pFound != nullptr ? pFound->GetValue() : nullptr;
            }
            entry.uValue = Word(image, uEntry + 16);
            const uint8_t* pByte = image.Bytes(uEntry + 12, 1);
            entry.uByte = pByte != nullptr ? *pByte : 0;
            entry.bEnabled = 1;
            return true;
        });
    }
    // Value blocks.
    image.WalkList(L::kValueBlocks, [&](uint32_t uBlock, uint32_t) {
        TValueBlock block;
        // The values start after the 4-byte name reference and stay in the image, so the image
        // data must outlive the model's use of them.
        block.pValues = image.GetData() + uBlock + 4;
        // This is the room up to the end of the image, not the block's own length. In an image of
        // 1000 bytes, a block at 900 gets 1000 - 904 = 96 bytes, or 24 floats.
        block.uBytes = image.GetSize() - (uBlock + 4);
        m_valueBlocks.Add(TextId(image, Word(image, uBlock)), block);
        return true;
    });
    // Material flags.
    for (uint32_t i = 0; i < m_uMaterialCount; ++i) m_uMaterialFlags |= m_ppMaterials[i]->GetFlags();
    if (!bOk) {
        Destroy();
        // Destroy does not touch the flags gathered above, so they are cleared here.
        m_uMaterialFlags = 0;
        return false;
    }
    m_bBuilt = true;
    return true;
}

// Needs the finished skeleton, since the parts receive pointers to matrices reached through the
// bones. A false return leaves the meshes made so far for Destroy in Build.
bool CModel::BuildMeshes(const res::CModelResource& model) {
    const res::CImageView& image = model.data;
    if (model.uMeshCount == 0) return true;
    m_pMeshes = base::mem::NewArray<SGeometryDrawRecord>(model.uMeshCount, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(m_pMeshes != nullptr, "graphics", false);
    m_uMeshCount = model.uMeshCount;
    for (uint32_t m = 0; m < m_uMeshCount; ++m) {
        SGeometryDrawRecord& record = m_pMeshes[m];
        const uint32_t uMesh = model.pMeshes[m].uRecord;
        // This creates the matrix arrays with their counts; the walk below only fills in the
        // pointers.
        if (!record.BuildFromMesh(model, uMesh)) return false;
        image.WalkList(uMesh + L::kMeshParts, [&](uint32_t uEntry, uint32_t k) {
            if (k >= record.uPartCount) return false;
            SGeometryDrawRecord::TPart& part = record.pParts[k];
            const uint32_t uBones = Word(image, uEntry + L::kPartBones);
            // A bone number outside the skeleton, or no bone array, gives a null pointer.
            auto bone = [&](uint32_t i) -> const CBone* {
                if (uBones == 0) return nullptr;
                uint32_t uBone = 0;
                if (!image.ReadWord(uBones + 4 * i, uBone) || uBone >= m_skeleton.uBoneCount) return nullptr;
                return m_skeleton.ppBones[uBone];
            };
            // Kind 0 binds at most one matrix, kinds 1 and 2 bind them all, and higher kinds bind
            // none. With 4 matrices, kind 0 binds 1, kind 2 binds 4 and kind 3 binds 0.
            const uint32_t uCount = part.uSkinning == 0 ? (part.uMatrixCount >= 1 ? 1 : 0) : part.uMatrixCount;
            for (uint32_t i = 0; i < uCount && part.uSkinning <= 2; ++i) {
                const CBone* pBone = bone(i);
                // The pointer stays null while the remaining matrices are still bound.
                if (pBone == nullptr) continue;
                // Kind 2 uses the bone's skinning matrix; kinds 0 and 1 use its world matrix
                // directly.
                part.ppMatrices[i] = part.uSkinning == 2 ? pBone->m_pSkinning : &pBone->m_world;
            }
            return true;
        });
        // Has to follow the binding: the bounds are placed with the first part's first matrix, and
        // without it the local box would stand.
        record.UpdateBounds();
    }
    return true;
}

// Runs after the materials exist. Each animation is created from the slot or colour block its
// material has, and the material is then pointed at the animation's own copy of that role. The
// method returns nothing, so a failed allocation here does not fail Build.
void CModel::BuildMaterialAnimations(const res::CModelResource& model) {
    const res::CImageView& image = model.data;
    uint32_t uCount = 0;
    image.CountList(L::kMaterialAnimations, uCount);
    if (uCount == 0) return;
    m_ppMaterialAnimations = base::mem::NewArray<anim::CMaterialAnimation*>(uCount, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(m_ppMaterialAnimations != nullptr, "graphics");
    m_uMaterialAnimationCount = uCount;
    image.WalkList(L::kMaterialAnimations, [&](uint32_t uRecord, uint32_t uIndex) {
        // The place is kept even when the record is skipped below, so animation numbers match the
        // list in the image and some entries may be null.
        m_ppMaterialAnimations[uIndex] = nullptr;
        const uint32_t uDefinition = Word(image, uRecord + L::kAnimMaterial);
        CMaterial* pMaterial = nullptr;
        for (uint32_t m = 0; m < m_uMaterialCount; ++m) {
            // Matches by definition offset, then takes the material built at the same index.
            if (uDefinition != 0 && model.pMaterials[m].uOffset == uDefinition) pMaterial = m_ppMaterials[m];
        }
        // An animation naming no material, slot or block of the model (damaged data) is skipped.
        if (pMaterial == nullptr) return true;
        const int32_t iSlot = static_cast<int32_t>(Word(image, uRecord + L::kAnimSlot));
        const uint32_t uKind = Word(image, uRecord + L::kAnimKind);
        // Kind 0 animates one of the three texture slots. A kind or slot that fits neither branch
        // leaves the entry null.
        if (uKind == 0 && iSlot >= 0 && iSlot <= 2) {
            const TMaterialTextureSlot* pSlot = pMaterial->GetTextureSlot(uint32_t(iSlot));
            if (pSlot == nullptr) return true;
            auto* pAnimation =
                base::mem::New<anim::CTextureMapperMaterialAnimation>(base::mem::E_ALLOC_GRX, image, uRecord, *pSlot);
            PROJECT_GUARD(pAnimation != nullptr, "graphics", true);
            pMaterial->SetTextureSlot(uint32_t(iSlot), &pAnimation->GetSlot());
            m_ppMaterialAnimations[uIndex] = pAnimation;
        } else if (uKind == 1 && iSlot >= -2 && iSlot <= 2) {
            // -1 and -2 pick the first and second blocks, 0 to 2 the third to fifth.
            const uint32_t uBlock = iSlot == -1 ? 0 : iSlot == -2 ? 1 : uint32_t(iSlot) + 2;
            // Slot -1 gives block 0, -2 gives 1, 0 gives 2 and 2 gives 4. Block 2 is also the one
            // SetConstantColor and GetConstantColor work on.
            const uint8_t* pColour = pMaterial->GetParameterBlock(uBlock);
            if (pColour == nullptr) return true;
            auto* pAnimation =
                base::mem::New<anim::CColorMaterialAnimation>(base::mem::E_ALLOC_GRX, image, uRecord, pColour);
            PROJECT_GUARD(pAnimation != nullptr, "graphics", true);
            pMaterial->SetParameterBlock(uBlock, reinterpret_cast<const uint8_t*>(pAnimation->GetColor()));
            m_ppMaterialAnimations[uIndex] = pAnimation;
        }
        return true;
    });
}

// Joins bones and samplers by name. The bind matrix comes from the map and not from m_pLocal,
// which a pose may have redirected. Bones without a sampler are passed over, and the pending flag
// is cleared even if none matched.
void CModel::BindAnimation(anim::CSkeletalAnimation& animation) {
    for (uint32_t i = 0; i < m_skeleton.uBoneCount; ++i) {
        const CBone* pBone = m_skeleton.ppBones[i];
        if (pBone == nullptr) continue;
        CTransformSampler* pSampler = animation.FindSampler(pBone->m_name);
        const CMatrix4x4* pBind = FindBindMatrix(pBone->m_name);
        if (pSampler != nullptr && pBind != nullptr) pSampler->BindConstants(*pBind);
    }
    m_bAnimationBindPending = 0;
}

// Gives each bone a new local source: the pose's matrix where the pose names the bone, otherwise
// its bind matrix. Bones missing from this pose therefore keep nothing from an earlier one.
void CModel::BindPose(const anim::CSkeletalAnimPose& pose) {
    for (uint32_t i = 0; i < m_skeleton.uBoneCount; ++i) {
        CBone* pBone = m_skeleton.ppBones[i];
        if (pBone == nullptr) continue;
        const CMatrix4x4* pPosed = pose.Find(pBone->m_name);
        if (pPosed != nullptr) {
            pBone->SetPosedLocal(*pPosed);
        } else {
            pBone->m_pLocal = FindBindMatrix(pBone->m_name);
        }
        pBone->m_bFrozen = 0;
    }
    // The new sources need the skeleton computed again.
    m_skeleton.bComputed = 0;
    m_bMeshCulling = 0;
}

// The time step reaches only the material animations; the skeleton is updated from the sources its
// bones currently have. Null entries are records that were skipped when building.
void CModel::Update(float fDeltaTime) {
    UpdateSkeleton(m_skeleton);
    for (uint32_t i = 0; i < m_uMaterialAnimationCount; ++i) {
        if (m_ppMaterialAnimations[i] != nullptr) m_ppMaterialAnimations[i]->Update(fDeltaTime);
    }
}

CMeshGroup* CModel::FindGroup(const CStrId& name) const {
    // Has to use the same key as Build, the CRC of the name.
    const auto* p = m_groups.Find(name.GetCrc());
    return p != nullptr ? p->GetValue() : nullptr;
}

bool CModel::SetGroupVisible(const CStrId& name, uint8_t bVisible) {
    CMeshGroup* pGroup = FindGroup(name);
    // Names come from scripts and data: an unknown group or material answers false.
    if (pGroup == nullptr) return false;
    pGroup->bVisible = bVisible;
    return true;
}

bool CModel::GetGroupVisible(const CStrId& name, uint8_t& bVisible) const {
    const CMeshGroup* pGroup = FindGroup(name);
    if (pGroup == nullptr) return false;
    // Written only when the group exists; otherwise the caller's value stays as it was.
    bVisible = pGroup->bVisible;
    return true;
}

const CMatrix4x4* CModel::FindBindMatrix(const CStrId& name) const {
    const auto* p = m_bindMatrices.Find(name);
    return p != nullptr ? p->GetValue() : nullptr;
}

// Returns a pointer into the image without its size. ReadValueBlock is the variant that checks the
// length.
const uint8_t* CModel::FindValueBlock(const CStrId& name) const {
    const auto* p = m_valueBlocks.Find(name);
    return p != nullptr ? p->GetValue().pValues : nullptr;
}

bool CModel::ReadValueBlock(const CStrId& name, float* pOut, uint32_t uCount) const {
    const auto* p = m_valueBlocks.Find(name);
    // The product is taken in 64 bits: 1073741824 floats times 4 would wrap to 0 in 32 bits and
    // pass the test.
    if (p == nullptr || uint64_t(uCount) * 4 > p->GetValue().uBytes) return false;
    std::memcpy(pOut, p->GetValue().pValues, size_t(uCount) * 4);
    return true;
}

// Accepts a name that contains the constant colour name, not just an exact match. An unknown
// material or another name answers false and changes nothing.
bool CModel::SetConstantColor(uint32_t uMaterial, const CStrId& name, const float afColour[4]) {
    if (uMaterial >= m_uMaterialCount || m_ppMaterials[uMaterial] == nullptr || !name.Contains(MaterialColorName)) {
        return false;
    }
    std::memcpy(m_afOverrideColor, afColour, sizeof(m_afOverrideColor));
    CMaterial* pMaterial = m_ppMaterials[uMaterial];
    // The block is switched to the model's colour only while the material reports it as the
    // definition's; otherwise the colour is stored and the block left alone, yet the answer is
    // still true.
    if (pMaterial->IsParameterBlockFromDefinition(kConstantColorBlock)) {
        pMaterial->SetParameterBlock(kConstantColorBlock, reinterpret_cast<const uint8_t*>(m_afOverrideColor));
    }
    return true;
}

bool CModel::GetConstantColor(uint32_t uMaterial, const CStrId& name, float afColour[4]) const {
    if (uMaterial >= m_uMaterialCount || m_ppMaterials[uMaterial] == nullptr || !name.Contains(MaterialColorName)) {
        return false;
    }
    // Reads the block the material uses now, not m_afOverrideColor, so the result can differ from
    // the last colour set.
    const uint8_t* pBlock = m_ppMaterials[uMaterial]->GetParameterBlock(kConstantColorBlock);
    if (pBlock == nullptr) return false;
    std::memcpy(afColour, pBlock, 4 * sizeof(float));
    return true;
}

bool CModel::FindMaterialIndex(const CStrId& name, uint32_t& uIndex) const {
    const auto* p = m_materialIndices.Find(name);
    if (p == nullptr) return false;
    // The index counts in definition order and is the one GetMaterial and the constant colour
    // methods take.
    uIndex = p->GetValue();
    return true;
}

CMaterial* CModel::GetMaterial(uint32_t uIndex) const {
    return uIndex < m_uMaterialCount ? m_ppMaterials[uIndex] : nullptr;
}

SGeometryDrawRecord* CModel::GetMesh(uint32_t i) const { return i < m_uMeshCount ? &m_pMeshes[i] : nullptr; }

// Null can mean a number out of range or a record that was skipped when building.
anim::CMaterialAnimation* CModel::GetMaterialAnimation(uint32_t i) const {
    return i < m_uMaterialAnimationCount ? m_ppMaterialAnimations[i] : nullptr;
}

// An entry dropped by Build is still returned, in its reset form, so a non-null result does not
// promise a mesh or a material.
const TDrawEntry* CModel::GetDrawEntry(uint32_t i) const {
    return i < m_uDrawEntryCount ? &m_pDrawEntries[i] : nullptr;
}

}  // namespace qvapi::geom
