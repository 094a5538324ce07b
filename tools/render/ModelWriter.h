// Model files ("QMDL") from a source description: buffers, attributes, index
// streams, meshes with their parts, material definitions, draw entries, mesh
// groups, nodes, the skeleton, named value blocks and material animations.
// Elements refer to each other by their index in their own list; -1 is none.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/MaterialWriter.h"
#include "tools/render/RenderFileWriter.h"

namespace tools::render {

struct SModelBufferSource {
    uint32_t uFlags = 0;
    std::vector<uint8_t> data;  // empty: data reference 0
    int64_t iSize = -1;         // byte size; -1: the data's size
};

struct SModelAttributeSource {
    int32_t iBuffer = 0;
    uint32_t uId = 0;
    uint32_t uOffset = 0;
    uint32_t uStride = 0;
    uint32_t uFormat = 0;  // high 16 bits component count, low 16 bits component type
    uint32_t uVertexCount = 0;
    std::vector<uint8_t> data;  // empty: the buffer's data
};

struct SModelIndexStreamSource {
    int32_t iBuffer = 0;
    uint32_t uIndexCount = 0;
    uint32_t uLockOffset = 0;
    uint32_t uFormat = 0;       // high 16 bits primitive kind, low 16 bits index width code
    std::vector<uint8_t> data;  // empty: data reference 0
};

struct SModelPartSource {
    int32_t iIndexStream = 0;  // -1: the cell's reference is 0
    uint32_t uSkinning = 0;
    uint32_t uMatrixCount = 1;
    std::vector<uint32_t> bones;  // empty: reference 0
};

struct SModelMeshSource {
    std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float afBoxSize[3] = {};
    float afVector[3] = {};
    std::vector<int32_t> streams;  // attribute indices
    std::vector<SModelPartSource> parts;
};

struct SModelDrawSource {
    int32_t iMesh = 0;
    int32_t iMaterial = 0;
    int32_t iGroup = -1;
    uint8_t uByte = 0;
    uint32_t uWord = 0;
};

struct SModelGroupSource {
    std::string name;
    uint8_t uVisible = 1;
};

struct SModelNodeSource {
    float afTranslation[3] = {};
    float afRotation[3] = {};
    float afScale[3] = {1, 1, 1};
};

struct SModelBoneSource {
    int32_t iNode = -1;
    std::string name;
    std::string parent;  // empty: reference 0
    uint8_t uSkinning = 0;
    std::vector<std::array<float, 12>> data;  // bone data records (first word 0)
};

struct SModelValueBlockSource {
    std::string name;
    std::vector<uint32_t> values;
};

struct SModelMaterialAnimationSource {
    int32_t iMaterial = 0;
    std::string name;
    uint32_t uKind = 1;  // 0 texture mapper (curve pair, curve, curve pair), 1 colour (four curves)
    uint32_t uWrap = 0;
    float fLength = 0.0f;
    int32_t iSlot = 0;
    std::vector<SCurveSource> curves;  // kind 0: five (pair, single, pair); kind 1: four
    uint32_t uAbsentCurves = 0;        // bit i: curve i is none (a set of none only is reference 0)
};

struct SModelSource {
    std::vector<SModelBufferSource> vertexBuffers;
    std::vector<SModelBufferSource> indexBuffers;
    std::vector<SModelAttributeSource> attributes;
    std::vector<SModelIndexStreamSource> indexStreams;
    std::vector<SModelMeshSource> meshes;
    std::vector<SMaterialSource> materials;
    std::vector<SModelDrawSource> draws;
    std::vector<SModelGroupSource> groups;
    std::vector<SModelNodeSource> nodes;
    bool bSkeleton = false;  // false: skeleton reference 0
    std::vector<SModelBoneSource> bones;
    std::vector<SModelValueBlockSource> valueBlocks;
    std::vector<SModelMaterialAnimationSource> materialAnimations;
};

// Offsets of the records a written model holds, for tests that patch or read them.
struct SModelOffsets {
    std::vector<uint32_t> vertexBuffers, indexBuffers, attributes, indexStreams, meshes, materials, nodes;
};

// The model file of a source; false with a message when an index names nothing.
bool WriteModel(const SModelSource& source, std::vector<uint8_t>& out, std::string& error,
                SModelOffsets* pOffsets = nullptr);

}  // namespace tools::render
