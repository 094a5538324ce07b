// Model files ("QMDL", ".bcmdl"): vertex and index buffers with their
// attributes and index streams, meshes and their parts, material
// definitions, draw entries, mesh groups, nodes, the skeleton, named value
// blocks and material animations. Loading checks every reference of the
// image, creates the device buffers, resolves the materials and composes the
// node matrices; the image is only read, so what the load makes (buffer
// handles, list counts, node matrices) lives in side tables of the record.
//
// Root: 0 tag; 4 not read; lists at 8 vertex buffers, 12 index buffers,
// 16 vertex attributes, 20 index streams, 24 meshes, 28 material
// definitions, 32 draw entries, 36 mesh groups, 40 nodes; 44 the skeleton;
// lists at 48 named value blocks, 52 material animations.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/materials/MaterialDefinition.h"
#include "graphics/res/ImageView.h"

namespace qvapi::res {

class CRenderRes;

// Byte offsets and sizes of the model file's records.
namespace ModelLayout {
constexpr uint32_t kVertexBuffers = 8;
constexpr uint32_t kIndexBuffers = 12;
constexpr uint32_t kAttributes = 16;
constexpr uint32_t kIndexStreams = 20;
constexpr uint32_t kMeshes = 24;
constexpr uint32_t kMaterials = 28;
constexpr uint32_t kDrawEntries = 32;
constexpr uint32_t kMeshGroups = 36;
constexpr uint32_t kNodes = 40;
constexpr uint32_t kSkeleton = 44;
constexpr uint32_t kValueBlocks = 48;
constexpr uint32_t kMaterialAnimations = 52;
constexpr uint32_t kRootEnd = 56;

// Buffer record: 0 handle (0 in the file), 4 flags, 8 byte size, 12 data.
constexpr uint32_t kBufferFlags = 4;
constexpr uint32_t kBufferSize = 8;
constexpr uint32_t kBufferData = 12;
constexpr uint32_t kBufferRecordSize = 16;
// Vertex attribute: 0 buffer, 4 attribute id, 8 offset, 12 stride, 16 format, 24 vertex count, 28 data.
constexpr uint32_t kAttributeBuffer = 0;
constexpr uint32_t kAttributeId = 4;
constexpr uint32_t kAttributeOffset = 8;
constexpr uint32_t kAttributeStride = 12;
constexpr uint32_t kAttributeFormat = 16;
constexpr uint32_t kAttributeVertexCount = 24;
constexpr uint32_t kAttributeData = 28;
constexpr uint32_t kAttributeRecordSize = 32;
// Index stream: 0 buffer, 4 index count, 8 lock offset, 12 format code, 20 data.
constexpr uint32_t kStreamBuffer = 0;
constexpr uint32_t kStreamIndexCount = 4;
constexpr uint32_t kStreamLockOffset = 8;
constexpr uint32_t kStreamFormat = 12;
constexpr uint32_t kStreamData = 20;
constexpr uint32_t kStreamRecordSize = 24;
// Mesh: 0 local matrix, 64 box size, 76/80 stream count and list, 84/88 part count and list, 92 mesh vector.
constexpr uint32_t kMeshMatrix = 0;
constexpr uint32_t kMeshBoxSize = 64;
constexpr uint32_t kMeshStreamCount = 76;
constexpr uint32_t kMeshStreams = 80;
constexpr uint32_t kMeshPartCount = 84;
constexpr uint32_t kMeshParts = 88;
constexpr uint32_t kMeshVector = 92;
constexpr uint32_t kMeshRecordSize = 104;
// Part entry: 0 cell of the index stream, 4 skinning kind, 8 matrix count, 12 bone indices.
constexpr uint32_t kPartCell = 0;
constexpr uint32_t kPartSkinning = 4;
constexpr uint32_t kPartMatrixCount = 8;
constexpr uint32_t kPartBones = 12;
constexpr uint32_t kPartEntrySize = 16;
// Draw entry: 0 mesh, 4 material, 8 mesh group, 12 byte, 16 word.
constexpr uint32_t kDrawMesh = 0;
constexpr uint32_t kDrawMaterial = 4;
constexpr uint32_t kDrawGroup = 8;
constexpr uint32_t kDrawEntrySize = 20;
// Mesh group: 0 name, 4 initial visibility byte.
constexpr uint32_t kGroupRecordSize = 5;
// Node: 0 translation, 12 rotation, 24 scale, 36 the node matrix (written at load).
constexpr uint32_t kNodeTranslation = 0;
constexpr uint32_t kNodeRotation = 12;
constexpr uint32_t kNodeScale = 24;
constexpr uint32_t kNodeRecordSize = 100;
// Bone: 0 node, 4 name, 8 parent name, 12 skinning byte, 16 list of bone data.
constexpr uint32_t kBoneNode = 0;
constexpr uint32_t kBoneName = 4;
constexpr uint32_t kBoneParentName = 8;
constexpr uint32_t kBoneSkinning = 12;
constexpr uint32_t kBoneData = 16;
constexpr uint32_t kBoneRecordSize = 20;
constexpr uint32_t kBoneDataSize = 52;
// Material animation: 0 material, 4 name, 8 kind, 12 wrap, 16 length, 20 slot, 24, 28, 32 curve references.
constexpr uint32_t kAnimMaterial = 0;
constexpr uint32_t kAnimName = 4;
constexpr uint32_t kAnimKind = 8;
constexpr uint32_t kAnimWrap = 12;
constexpr uint32_t kAnimLength = 16;
constexpr uint32_t kAnimSlot = 20;
constexpr uint32_t kAnimCurves0 = 24;
constexpr uint32_t kAnimCurve1 = 28;
constexpr uint32_t kAnimCurves2 = 32;
constexpr uint32_t kAnimRecordSize = 36;
}  // namespace ModelLayout

// A device buffer the model created from one buffer record.
template <class THandle>
struct TModelBuffer {
    uint32_t uRecord = 0;  // offset of the buffer record
    THandle* pHandle = nullptr;
};

// A vertex attribute or index stream and the buffer (its index) it feeds.
struct TModelStream {
    uint32_t uRecord = 0;
    uint32_t uBuffer = 0;
};

// A mesh record and the element counts of its two lists.
struct TModelMesh {
    uint32_t uRecord = 0;
    uint32_t uStreamCount = 0;
    uint32_t uPartCount = 0;
};

// A node record and its matrix (translation x rotation x scale).
struct TModelNode {
    uint32_t uRecord = 0;
    base::math::CMatrix4x4 matrix;
};

struct CModelResource {
    uint8_t bRebased = 0;
    // What the load made, in list order.
    uint32_t uVertexBufferCount = 0;
    uint32_t uIndexBufferCount = 0;
    uint32_t uAttributeCount = 0;
    uint32_t uIndexStreamCount = 0;
    uint32_t uMeshCount = 0;
    uint32_t uMaterialCount = 0;
    uint32_t uDrawEntryCount = 0;
    uint32_t uNodeCount = 0;
    CImageView data;
    CRenderRes* pOwner = nullptr;

    // Side tables, one entry per element of the image's lists.
    TModelBuffer<windx9::TVtxBufferInfo>* pVertexBuffers = nullptr;
    TModelBuffer<windx9::TIdxBufferInfo>* pIndexBuffers = nullptr;
    TModelStream* pAttributes = nullptr;
    TModelStream* pIndexStreams = nullptr;
    TModelMesh* pMeshes = nullptr;
    TMaterialDefinition* pMaterials = nullptr;
    TModelNode* pNodes = nullptr;
};

// Upload bytes of one vertex of an element format: component count 1 to 4
// times 2 bytes (type 1) or 4 bytes (types 2 and 3); 0 for anything else.
uint32_t ModelElementSize(uint32_t uFormat);
// Upload bytes of one index of an index format code (low 16 bits 1, 2, 3 give 1, 2, 4); 0 otherwise.
uint32_t ModelIndexSize(uint32_t uFormatCode);

// Walks every reference of the model image in its layout's order and checks
// it: lists bounded by the image, every record, text, data block and bone
// index array inside it, each attribute's and index stream's upload inside
// its data and its buffer, records referenced where a list's element is
// expected being elements of that list. False when anything is outside.
bool RebaseModelData(const CImageView& image);
// Checks one material animation record at uOffset: its material and name,
// and by kind its curve sets, their curves and each curve's keys.
bool RebaseMaterialAnimationRecord(const CImageView& image, uint32_t uOffset);

// Builds the side tables, the device buffers and streams, resolves the
// materials and composes the node matrices; false (nothing left made) for a
// damaged image. A record already loaded, or without data, stays as it is.
bool LoadModelResource(CModelResource* pRecord);
// Puts every buffer handle on the device layer's release queues, forgets the
// materials' textures and frees the side tables.
void UnloadModelResource(CModelResource* pRecord);

// The model record of a loaded model resource, or null.
CModelResource* GetModelResource(const CRenderRes* pResource);
// Installs the model loader into CRenderRes (idempotent).
void InstallModelResourceLoader();

// Lookups over the side tables: the handle of the vertex buffer an attribute
// record feeds, and of the index buffer an index stream record feeds; null
// when the record is none of the model's.
windx9::TVtxBufferInfo* FindAttributeBuffer(const CModelResource& model, uint32_t uAttributeRecord);
windx9::TIdxBufferInfo* FindIndexStreamBuffer(const CModelResource& model, uint32_t uStreamRecord);
// The matrix of a node record, or null.
const base::math::CMatrix4x4* FindNodeMatrix(const CModelResource& model, uint32_t uNodeRecord);

}  // namespace qvapi::res
