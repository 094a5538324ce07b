// CModel: the graphics item of one model file ("QMDL"): a draw record per
// mesh with its parts' matrix pointers bound to the skeleton, a material per
// definition, material animations, draw entries pairing meshes with
// materials, visibility groups, and lookups of bind matrices, value blocks
// and material indices by name. Empty until its resource is attached; a file
// without skeleton record leaves it empty.
#pragma once

#include <cstdint>

#include "base/global/RntDictionary.h"
#include "base/global/RntVector.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "graphics/animation/Skeleton.h"
#include "graphics/items/GfxItem.h"
#include "graphics/materials/IMaterialModel.h"

namespace qvapi {
class CMaterial;
struct SGeometryDrawRecord;
}  // namespace qvapi
namespace qvapi::res {
struct CModelResource;
}
namespace qvapi::anim {
class CMaterialAnimation;
class CSkeletalAnimation;
class CSkeletalAnimPose;
}  // namespace qvapi::anim

namespace qvapi::geom {

// A group of draw entries shown and hidden together.
struct CMeshGroup {
    base::global::CStrId name;
    uint8_t bVisible = 1;
};

// One draw entry: a mesh's draw record with its material (both null when the
// file entry lacks either: it draws nothing), its group or null, and the
// file entry's word at 16 and byte at 12.
struct TDrawEntry {
    SGeometryDrawRecord* pMesh = nullptr;
    CMaterial* pMaterial = nullptr;
    CMeshGroup* pGroup = nullptr;
    uint32_t uValue = 0;
    uint8_t uByte = 0;
    uint8_t bEnabled = 0;
};

// A named block of 32-bit values inside the file image.
struct TValueBlock {
    const uint8_t* pValues = nullptr;
    uint32_t uBytes = 0;  // bytes from the first value to the end of the image
};

class CModel : public item::IGfxItem, public IMaterialModel {
public:
    using TMatrixList = base::global::CRntVector<base::math::CMatrix4x4>;

    CModel();
    // Frees groups, draw records, materials, draw entries, the skeleton, the
    // material animations, the matrix arrays and the dictionaries, in that order.
    ~CModel() override;

    // Builds from a loaded model file, once.
    void OnResourceAttached() override { Bind(); }
    void Bind();
    // Builds every run-time object from a loaded model; false (nothing made)
    // when already built, the record is not loaded, it has no skeleton record
    // or memory is exhausted.
    bool Build(const res::CModelResource& model);

    // Bone constants (key format 3 channels) of the animation's samplers come
    // from the bones' bind matrices; clears the animation-bind-pending byte.
    void BindAnimation(anim::CSkeletalAnimation& animation);
    // Each bone takes the pose's matrix of its name (copied into the bone) or,
    // without one, its bind matrix, and is unfrozen; the skeleton is computed
    // again at the next update; the mesh-culling byte is cleared.
    void BindPose(const anim::CSkeletalAnimPose& pose);
    // Updates the skeleton, then every material animation by dt seconds.
    void Update(float fDeltaTime);

    // The visibility byte of a group by name; false for an unknown group.
    bool SetGroupVisible(const base::global::CStrId& name, uint8_t bVisible);
    bool GetGroupVisible(const base::global::CStrId& name, uint8_t& bVisible) const;
    // The file node matrix of a bone, or null.
    const base::math::CMatrix4x4* FindBindMatrix(const base::global::CStrId& name) const;
    // The values of a named block, or null.
    const uint8_t* FindValueBlock(const base::global::CStrId& name) const;
    // Copies uCount floats of a named block; false (nothing copied) for an
    // unknown block or one whose values would run past the image.
    bool ReadValueBlock(const base::global::CStrId& name, float* pOut, uint32_t uCount) const;
    // Under a material index below the count and a name containing
    // "Constant0Color": stores the override colour and points the material's
    // constant colour 0 at it while that still points at the definition.
    bool SetConstantColor(uint32_t uMaterial, const base::global::CStrId& name, const float afColour[4]);
    // The four floats constant colour 0 of the material points at, same conditions.
    bool GetConstantColor(uint32_t uMaterial, const base::global::CStrId& name, float afColour[4]) const;
    // The index of a material by name; false when none has it.
    bool FindMaterialIndex(const base::global::CStrId& name, uint32_t& uIndex) const;

    // IMaterialModel.
    uint32_t GetMaterialCount() const override { return m_uMaterialCount; }
    CMaterial* GetMaterial(uint32_t uIndex) const override;

    bool IsBuilt() const { return m_bBuilt; }
    uint32_t GetMeshCount() const { return m_uMeshCount; }
    SGeometryDrawRecord* GetMesh(uint32_t i) const;
    uint32_t GetMaterialAnimationCount() const { return m_uMaterialAnimationCount; }
    // Material animation i (null where the record made none).
    anim::CMaterialAnimation* GetMaterialAnimation(uint32_t i) const;
    uint32_t GetDrawEntryCount() const { return m_uDrawEntryCount; }
    const TDrawEntry* GetDrawEntry(uint32_t i) const;
    TSkeleton& GetSkeleton() { return m_skeleton; }
    const TSkeleton& GetSkeleton() const { return m_skeleton; }
    uint32_t GetMaterialFlags() const { return m_uMaterialFlags; }
    uint8_t IsAnimationBindPending() const { return m_bAnimationBindPending; }
    uint8_t GetMeshCulling() const { return m_bMeshCulling; }
    void SetMeshCulling(uint8_t b) { m_bMeshCulling = b; }
    const float* GetOverrideColor() const { return m_afOverrideColor; }

    // The render side's matrix lists (each made with one identity) and transform.
    TMatrixList m_matrices;
    TMatrixList m_previousMatrices;
    base::math::CMatrix4x4 m_transform;

private:
    bool BuildMeshes(const res::CModelResource& model);
    void BuildMaterialAnimations(const res::CModelResource& model);
    void Destroy();
    CMeshGroup* FindGroup(const base::global::CStrId& name) const;

    uint32_t m_uMeshCount = 0;
    SGeometryDrawRecord* m_pMeshes = nullptr;
    uint32_t m_uMaterialCount = 0;
    CMaterial** m_ppMaterials = nullptr;
    uint32_t m_uMaterialAnimationCount = 0;
    anim::CMaterialAnimation** m_ppMaterialAnimations = nullptr;
    uint32_t m_uDrawEntryCount = 0;
    TDrawEntry* m_pDrawEntries = nullptr;
    base::global::CRntDictionary<base::global::CStrId, const base::math::CMatrix4x4*> m_bindMatrices;
    base::global::CRntDictionary<base::global::CStrId, uint32_t> m_materialIndices;
    TSkeleton m_skeleton;
    base::global::CRntDictionary<uint32_t, CMeshGroup*> m_groups;
    base::global::CRntDictionary<base::global::CStrId, TValueBlock> m_valueBlocks;
    uint8_t m_bAnimationBindPending = 1;
    float m_afOverrideColor[4] = {};
    uint32_t m_uMaterialFlags = 0;
    uint8_t m_bMeshCulling = 1;
    bool m_bBuilt = false;
};

}  // namespace qvapi::geom
