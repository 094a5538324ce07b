// Model files: the checking walk, the loader and the unloader.
#include "graphics/models/ModelResource.h"

#include <algorithm>

#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "graphics/curves/KeyCurve.h"
#include "graphics/materials/Material.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"

namespace qvapi::res {

namespace L = ModelLayout;

namespace {

// Loaded records are 128-aligned render data.
constexpr uint32_t kRecordAlignment = 128;

// The element offsets of one list, sorted, for membership tests.
class COffsetSet {
public:
    COffsetSet() = default;
    // The set owns its array and frees it in the destructor, so a copy would free the same array
    // twice.
    COffsetSet(const COffsetSet&) = delete;
    COffsetSet& operator=(const COffsetSet&) = delete;
    ~COffsetSet() { base::mem::DeleteArray(m_pOffsets); }

    // Collects the list whose head is at uHeadAt; false when it is damaged or memory is exhausted.
    bool Collect(const CImageView& image, uint32_t uHeadAt) {
        // Counting comes first because the array is allocated to exactly this size and filled by
        // index below.
        if (!image.CountList(uHeadAt, m_uCount)) return false;
        // An empty list is valid and allocates nothing; the pointer stays null and Has answers
        // false from the count alone.
        if (m_uCount == 0) return true;
        m_pOffsets = base::mem::NewArray<uint32_t>(m_uCount, base::mem::E_ALLOC_GRX);
        PROJECT_GUARD(m_pOffsets != nullptr, "graphics", false);
        image.WalkList(uHeadAt, [&](uint32_t uElement, uint32_t uIndex) {
            m_pOffsets[uIndex] = uElement;
            return true;
        });
        // The binary search in Has needs ascending offsets. Sorting gives up the list order, so a
        // position in this set is not a list index; the loader gets those from IndexOf on its own
        // tables.
        std::sort(m_pOffsets, m_pOffsets + m_uCount);
        return true;
    }
    bool Has(uint32_t uOffset) const {
        return m_uCount != 0 && std::binary_search(m_pOffsets, m_pOffsets + m_uCount, uOffset);
    }

private:
    uint32_t* m_pOffsets = nullptr;
    uint32_t m_uCount = 0;
};

// The result of the read is dropped, so a caller cannot tell a failed read from a stored 0.
// Callers therefore check that the record lies inside the image before they take words from it.
uint32_t Word(const CImageView& image, uint32_t uAt) {
    uint32_t u = 0;
    image.ReadWord(uAt, u);
    return u;
}

float Float(const CImageView& image, uint32_t uAt) {
    float f = 0.0f;
    image.ReadFloat(uAt, f);
    return f;
}

// Takes three consecutive floats, at uAt, uAt + 4 and uAt + 8, so 12 bytes must lie inside the
// image.
base::math::CVector3D Vector(const CImageView& image, uint32_t uAt) {
    return base::math::CVector3D(Float(image, uAt), Float(image, uAt + 4), Float(image, uAt + 8));
}

// The reference at uAt is 0 or a text that ends inside the image.
bool TextOk(const CImageView& image, uint32_t uAt) {
    uint32_t uRef = 0;
    return image.ReadWord(uAt, uRef) && image.Text(uRef) != nullptr;
}

// The reference at uAt is 0 or uSize bytes inside the image.
bool BlockOk(const CImageView& image, uint32_t uAt, uint64_t uSize) {
    // The size is 64 bits wide so that a caller's product of count and element size arrives
    // without wrapping.
    uint32_t uRef = 0;
    return image.ReadWord(uAt, uRef) && (uRef == 0 || image.Contains(uRef, uSize));
}

// The reference at uAt is 0 or an element of the set.
bool MemberOk(const CImageView& image, uint32_t uAt, const COffsetSet& set) {
    uint32_t uRef = 0;
    return image.ReadWord(uAt, uRef) && (uRef == 0 || set.Has(uRef));
}

// The file curve at uOffset (0: none) with its keys lies inside the image.
bool CurveOk(const CImageView& image, uint32_t uOffset) {
    if (uOffset == 0) return true;
    // The curve is parsed into a scratch object that is thrown away; just the verdict is wanted
    // here.
    TCurveChannel curve;
    return KeyCurve::ReadFileCurve(curve, 0, image.GetData(), image.GetSize(), uOffset);
}

// The curve set referenced at uAt (0: none) holds uCount curve references, each a curve inside the image.
bool CurveSetOk(const CImageView& image, uint32_t uAt, uint32_t uCount) {
    uint32_t uSet = 0;
    if (!image.ReadWord(uAt, uSet)) return false;
    if (uSet == 0) return true;
    // The set is an array of 4-byte file offsets, checked as a whole before an entry is read. With
    // uCount 4 that is 16 bytes, with entries at uSet, +4, +8 and +12. An entry of 0 passes as no
    // curve.
    if (!image.Contains(uSet, uint64_t(uCount) * 4)) return false;
    for (uint32_t i = 0; i < uCount; ++i) {
        if (!CurveOk(image, Word(image, uSet + 4 * i))) return false;
    }
    return true;
}

// The record is checked before its size and data words are read. A data reference of 0 passes
// whatever the size says, which gives a buffer without initial contents.
bool BufferOk(const CImageView& image, uint32_t uRecord) {
    if (!image.Contains(uRecord, L::kBufferRecordSize)) return false;
    return BlockOk(image, uRecord + L::kBufferData, Word(image, uRecord + L::kBufferSize));
}

// The upload of uSize bytes at uOffset fits the buffer, and the data it reads lies inside the image.
bool UploadOk(const CImageView& image, uint32_t uBufferRecord, uint32_t uData, uint64_t uOffset, uint64_t uSize) {
    const uint32_t uBufferSize = Word(image, uBufferRecord + L::kBufferSize);
    // The sum is formed in 64 bits. In 32 bits an offset of 0xFFFFFFF0 plus a size of 0x20 would
    // wrap to 0x10 and seem to fit.
    if (uOffset + uSize > uBufferSize) return false;
    if (uData != 0) return image.Contains(uData, uSize);
    // Data 0: the buffer's own data (checked with the buffer), or none at all.
    return true;
}

bool AttributeOk(const CImageView& image, uint32_t uRecord, const COffsetSet& buffers) {
    if (!image.Contains(uRecord, L::kAttributeRecordSize)) return false;
    const uint32_t uBuffer = Word(image, uRecord + L::kAttributeBuffer);
    // An attribute must name a buffer, and one from the vertex buffer list. This membership is
    // what lets the loader turn the offset into a table index later.
    if (uBuffer == 0 || !buffers.Has(uBuffer)) return false;
    // Format 0x00030002 means 3 components of 4 bytes, so 100 vertices need 1200 bytes. A format
    // that ModelElementSize does not know counts as 0 bytes. Widening before the multiplication
    // keeps a large vertex count from wrapping.
    const uint64_t uSize = uint64_t(ModelElementSize(Word(image, uRecord + L::kAttributeFormat))) *
                           Word(image, uRecord + L::kAttributeVertexCount);
    return UploadOk(image, uBuffer, Word(image, uRecord + L::kAttributeData),
                    Word(image, uRecord + L::kAttributeOffset), uSize);
}

bool IndexStreamOk(const CImageView& image, uint32_t uRecord, const COffsetSet& buffers) {
    if (!image.Contains(uRecord, L::kStreamRecordSize)) return false;
    const uint32_t uBuffer = Word(image, uRecord + L::kStreamBuffer);
    if (uBuffer == 0 || !buffers.Has(uBuffer)) return false;
    // Same rule as for attributes, with the index width as element size: format code 2 and 300
    // indices need 600 bytes.
    const uint64_t uSize =
        uint64_t(ModelIndexSize(Word(image, uRecord + L::kStreamFormat))) * Word(image, uRecord + L::kStreamIndexCount);
    return UploadOk(image, uBuffer, Word(image, uRecord + L::kStreamData), Word(image, uRecord + L::kStreamLockOffset),
                    uSize);
}

bool MeshOk(const CImageView& image, uint32_t uRecord, const COffsetSet& attributes, const COffsetSet& streams) {
    if (!image.Contains(uRecord, L::kMeshRecordSize)) return false;
    // The mesh holds references to attributes, not copies, so each one has to be an element of the
    // attribute list; 0 is refused.
    const bool bStreams = image.WalkList(uRecord + L::kMeshStreams, [&](uint32_t uElement, uint32_t) {
        return uElement != 0 && attributes.Has(uElement);
    });
    return bStreams && image.WalkList(uRecord + L::kMeshParts, [&](uint32_t uEntry, uint32_t) {
        if (!image.Contains(uEntry, L::kPartEntrySize)) return false;
        // The part reaches its index stream through one more step: the entry holds the offset of a
        // 4-byte cell, and the cell holds the stream's offset. Either may be 0, which leaves the
        // part without a stream.
        const uint32_t uCell = Word(image, uEntry + L::kPartCell);
        if (uCell != 0 && !(image.Contains(uCell, 4) && MemberOk(image, uCell, streams))) return false;
        // The draw record keeps one pointer per matrix: a count no bone array of this image could hold is refused.
        const uint64_t uBoneBytes = uint64_t(Word(image, uEntry + L::kPartMatrixCount)) * 4;
        // BlockOk accepts a bones reference of 0 without looking at the size, so the comparison
        // with the image size is what limits the matrix count in that case.
        return uBoneBytes <= image.GetSize() && BlockOk(image, uEntry + L::kPartBones, uBoneBytes);
    });
}

bool SkeletonOk(const CImageView& image, const COffsetSet& nodes) {
    // A skeleton reference of 0 passes, so a model without one still loads. Otherwise the
    // reference leads to a list head, and each bone must name a listed node or 0 and carry texts
    // that end inside the image.
    const uint32_t uSkeleton = Word(image, L::kSkeleton);
    if (uSkeleton == 0) return true;
    if (!image.Contains(uSkeleton, 4)) return false;
    return image.WalkList(uSkeleton, [&](uint32_t uBone, uint32_t) {
        if (!image.Contains(uBone, L::kBoneRecordSize) || !MemberOk(image, uBone + L::kBoneNode, nodes) ||
            !TextOk(image, uBone + L::kBoneName) || !TextOk(image, uBone + L::kBoneParentName)) {
            return false;
        }
        // Each data entry begins with a reference of its own, which must be 0 or point at no less
        // than one byte of the image.
        return image.WalkList(uBone + L::kBoneData, [&](uint32_t uData, uint32_t) {
            return image.Contains(uData, L::kBoneDataSize) && BlockOk(image, uData, 1);
        });
    });
}

// Releases the arrays alone. Buffer handles and material textures are reached through these
// tables, so unloading has to let go of them before calling this.
void FreeTables(CModelResource* pRecord) {
    base::mem::DeleteArray(pRecord->pVertexBuffers);
    base::mem::DeleteArray(pRecord->pIndexBuffers);
    base::mem::DeleteArray(pRecord->pAttributes);
    base::mem::DeleteArray(pRecord->pIndexStreams);
    base::mem::DeleteArray(pRecord->pMeshes);
    base::mem::DeleteArray(pRecord->pMaterials);
    base::mem::DeleteArray(pRecord->pNodes);
    pRecord->pVertexBuffers = nullptr;
    pRecord->pIndexBuffers = nullptr;
    pRecord->pAttributes = nullptr;
    pRecord->pIndexStreams = nullptr;
    pRecord->pMeshes = nullptr;
    pRecord->pMaterials = nullptr;
    pRecord->pNodes = nullptr;
}

template <class T>
bool AllocTable(T*& pTable, const CImageView& image, uint32_t uHeadAt) {
    // An empty list succeeds and leaves pTable as it was, so a null table alone does not mean
    // failure. The count matches the list that later fills the table, which gives each walked
    // index its own entry.
    uint32_t uCount = 0;
    image.CountList(uHeadAt, uCount);
    if (uCount == 0) return true;
    pTable = base::mem::NewArray<T>(uCount, base::mem::E_ALLOC_GRX);
    return pTable != nullptr;
}

// The index of a record in a table made in list order, or uCount.
template <class T>
uint32_t IndexOf(const T* pTable, uint32_t uCount, uint32_t uRecord) {
    // A linear search from the front: the first match wins, and a missing record gives uCount,
    // which callers test before indexing. An empty table is never read, since the loop does not
    // run.
    for (uint32_t i = 0; i < uCount; ++i) {
        if (pTable[i].uRecord == uRecord) return i;
    }
    return uCount;
}

void* LoadModelRecord(CRenderRes* pOwner) {
    auto* pRecord = base::mem::NewAligned<CModelResource>(kRecordAlignment, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pRecord != nullptr, "graphics", nullptr);
    // The image and the owner must be set before LoadModelResource runs: it reads its input from
    // data and uses pOwner for the log text and for resolving materials.
    pRecord->data = pOwner->GetImage();
    pRecord->pOwner = pOwner;
    // On failure LoadModelResource has already freed any tables it made, so the record itself is
    // all that is left to delete. An empty image counts as success and yields a record with
    // nothing built.
    if (!LoadModelResource(pRecord)) {
        base::mem::Delete(pRecord);
        return nullptr;
    }
    return pRecord;
}

void UnloadModelRecord(void* pRecord) {
    auto* pModel = static_cast<CModelResource*>(pRecord);
    // The contents go first, because the buffers and tables are found through the record that the
    // next line deletes.
    UnloadModelResource(pModel);
    base::mem::Delete(pModel);
}

}  // namespace

uint32_t ModelElementSize(uint32_t uFormat) {
    // The high 16 bits hold the component count and the low 16 bits the component type. 0x00040001
    // gives 4 * 2 = 8 bytes and 0x00030002 gives 3 * 4 = 12. A count outside 1 to 4, or an unknown
    // type, gives 0.
    const uint32_t uCount = uFormat >> 16;
    if (uCount < 1 || uCount > 4) return 0;
    switch (uFormat & 0xFFFFu) {
        case 1: return uCount * 2;
        case 2:
        case 3: return uCount * 4;
        default: return 0;
    }
}

uint32_t ModelIndexSize(uint32_t uFormatCode) {
    // Just the low 16 bits select the width, so higher bits do not change the result. An unknown
    // code gives 0, which makes the byte size computed from it 0 as well.
    switch (uFormatCode & 0xFFFFu) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 4;
        default: return 0;
    }
}

bool RebaseMaterialAnimationRecord(const CImageView& image, uint32_t uOffset) {
    // The whole record is checked first because the kind and curve words below are read from it
    // without further tests.
    if (!image.Contains(uOffset, L::kAnimRecordSize)) return false;
    if (!BlockOk(image, uOffset + L::kAnimMaterial, MaterialLayout::kSize) || !TextOk(image, uOffset + L::kAnimName)) {
        return false;
    }
    switch (Word(image, uOffset + L::kAnimKind)) {
        case 0:
            // For this kind the first and third references each lead to a set of two curve
            // references, while the middle one points straight at a single curve.
            return CurveSetOk(image, uOffset + L::kAnimCurves0, 2) &&
                   CurveOk(image, Word(image, uOffset + L::kAnimCurve1)) &&
                   CurveSetOk(image, uOffset + L::kAnimCurves2, 2);
        case 1: return CurveSetOk(image, uOffset + L::kAnimCurves0, 4);
        default: return true;  // no curves of another kind are read
    }
}

bool RebaseModelData(const CImageView& image) {
    // The root comes first because the list heads and the skeleton reference are read at fixed
    // offsets.
    if (!image.Contains(0, L::kRootEnd)) return false;
    COffsetSet vertexBuffers, indexBuffers, attributes, streams, meshes, materials, groups, nodes;
    // All sets are collected before a record is checked, since records of one list refer to
    // records of another by file offset. Collecting proves only that the lists can be walked; the
    // records themselves are checked in the chain below.
    if (!vertexBuffers.Collect(image, L::kVertexBuffers) || !indexBuffers.Collect(image, L::kIndexBuffers) ||
        !attributes.Collect(image, L::kAttributes) || !streams.Collect(image, L::kIndexStreams) ||
        !meshes.Collect(image, L::kMeshes) || !materials.Collect(image, L::kMaterials) ||
        !groups.Collect(image, L::kMeshGroups) || !nodes.Collect(image, L::kNodes)) {
        return false;
    }
    // Walks one list and stops with false at the first element that is 0 or that fn refuses.
    auto each = [&](uint32_t uHeadAt, auto&& fn) {
        return image.WalkList(uHeadAt, [&](uint32_t uElement, uint32_t) { return uElement != 0 && fn(uElement); });
    };
    // The order matters: the attribute and index stream checks read the size word of the buffer
    // they name without checking that record again, so both buffer lists must have passed first.
    // The chain stops at the first failure.
    return each(L::kVertexBuffers, [&](uint32_t u) { return BufferOk(image, u); }) &&
           each(L::kIndexBuffers, [&](uint32_t u) { return BufferOk(image, u); }) &&
           each(L::kAttributes, [&](uint32_t u) { return AttributeOk(image, u, vertexBuffers); }) &&
           each(L::kIndexStreams, [&](uint32_t u) { return IndexStreamOk(image, u, indexBuffers); }) &&
           each(L::kMeshes, [&](uint32_t u) { return MeshOk(image, u, attributes, streams); }) &&
           each(L::kMaterials,
                [&](uint32_t u) {
                    // Parsed into a scratch definition as a test; the loader parses the same
                    // record again into its own table.
                    TMaterialDefinition definition;
                    return CMaterial::RebaseDefinition(definition, image.GetData(), image.GetSize(), u);
                }) &&
           each(L::kDrawEntries,
                [&](uint32_t u) {
                    // The mesh, material and group references may each be 0, but any other value
                    // must be an element of the matching list.
                    return image.Contains(u, L::kDrawEntrySize) && MemberOk(image, u + L::kDrawMesh, meshes) &&
                           MemberOk(image, u + L::kDrawMaterial, materials) &&
                           MemberOk(image, u + L::kDrawGroup, groups);
                }) &&
           each(L::kMeshGroups,
                [&](uint32_t u) { return image.Contains(u, L::kGroupRecordSize) && TextOk(image, u); }) &&
           each(L::kNodes, [&](uint32_t u) { return image.Contains(u, L::kNodeRecordSize); }) &&
           SkeletonOk(image, nodes) &&
           each(L::kValueBlocks, [&](uint32_t u) { return image.Contains(u, 4) && TextOk(image, u); }) &&
           each(L::kMaterialAnimations, [&](uint32_t u) { return RebaseMaterialAnimationRecord(image, u); });
}

bool LoadModelResource(CModelResource* pRecord) {
    // A resource without a model record loads nothing.
    if (pRecord == nullptr) return false;
    // An empty image is a success with nothing to do, and the flag makes a repeated call return
    // before buffers and tables are created a second time.
    if (pRecord->data.IsEmpty() || pRecord->bRebased) return true;
    const CImageView& image = pRecord->data;
    // This check must come before the walks below, which follow references and read words without
    // testing their results.
    if (!RebaseModelData(image)) {
        LOG_DEBUG("graphics", "model '%s' refused: a reference lies outside the file",
                  pRecord->pOwner != nullptr ? pRecord->pOwner->GetName().CStr() : "");
        return false;
    }
    // All tables are allocated before the first device buffer is created, so running out of memory
    // here needs no more cleanup than FreeTables.
    if (!AllocTable(pRecord->pVertexBuffers, image, L::kVertexBuffers) ||
        !AllocTable(pRecord->pIndexBuffers, image, L::kIndexBuffers) ||
        !AllocTable(pRecord->pAttributes, image, L::kAttributes) ||
        !AllocTable(pRecord->pIndexStreams, image, L::kIndexStreams) ||
        !AllocTable(pRecord->pMeshes, image, L::kMeshes) || !AllocTable(pRecord->pMaterials, image, L::kMaterials) ||
        !AllocTable(pRecord->pNodes, image, L::kNodes)) {
        FreeTables(pRecord);
        return false;
    }
    const uint8_t* pBase = image.GetData();
    // A reference of 0 becomes null instead of the address of the image's first byte.
    auto dataAt = [&](uint32_t uRef) -> const uint8_t* { return uRef != 0 ? pBase + uRef : nullptr; };

    image.WalkList(L::kVertexBuffers, [&](uint32_t uBuffer, uint32_t uIndex) {
        auto& entry = pRecord->pVertexBuffers[uIndex];
        entry.uRecord = uBuffer;
        windx9::AllocVertexBuffer(Word(image, uBuffer + L::kBufferFlags), Word(image, uBuffer + L::kBufferSize),
                                  dataAt(Word(image, uBuffer + L::kBufferData)), &entry.pHandle);
        // The count grows with each filled entry, so it covers the entries that IndexOf and the
        // unloader may read.
        ++pRecord->uVertexBufferCount;
        return true;
    });
    image.WalkList(L::kIndexBuffers, [&](uint32_t uBuffer, uint32_t uIndex) {
        auto& entry = pRecord->pIndexBuffers[uIndex];
        entry.uRecord = uBuffer;
        windx9::AllocIndexBuffer(Word(image, uBuffer + L::kBufferFlags), Word(image, uBuffer + L::kBufferSize),
                                 dataAt(Word(image, uBuffer + L::kBufferData)), &entry.pHandle);
        ++pRecord->uIndexBufferCount;
        return true;
    });
    image.WalkList(L::kAttributes, [&](uint32_t uAttribute, uint32_t uIndex) {
        const uint32_t uBuffer = Word(image, uAttribute + L::kAttributeBuffer);
        TModelStream& entry = pRecord->pAttributes[uIndex];
        entry.uRecord = uAttribute;
        // Needs the vertex buffer table to be complete. The offset is stored as an index: with
        // buffers at 0x100 and 0x180, an attribute naming 0x180 gets 1.
        entry.uBuffer = IndexOf(pRecord->pVertexBuffers, pRecord->uVertexBufferCount, uBuffer);
        windx9::TVtxBufferInfo* pHandle =
            entry.uBuffer < pRecord->uVertexBufferCount ? pRecord->pVertexBuffers[entry.uBuffer].pHandle : nullptr;
        const uint32_t uFormat = Word(image, uAttribute + L::kAttributeFormat);
        uint32_t uData = Word(image, uAttribute + L::kAttributeData);
        // If the buffer has no data either, uData stays 0 and dataAt hands on null.
        if (uData == 0) uData = Word(image, uBuffer + L::kBufferData);
        // Without a handle the attribute is still recorded and counted, which keeps table indexes
        // equal to list indexes; only the stream setup and upload are left out.
        if (pHandle != nullptr) {
            // The flag is raised just for the stream update and lowered again before the upload.
            // The byte size passed in between cannot wrap in 32 bits, because UploadOk has shown
            // that offset plus size fits the buffer's 32-bit size.
            pHandle->bUpdatable = 1;
            windx9::SetVertexStream(Word(image, uAttribute + L::kAttributeId), pHandle,
                                    Word(image, uAttribute + L::kAttributeOffset),
                                    Word(image, uAttribute + L::kAttributeStride), uFormat, dataAt(uData),
                                    ModelElementSize(uFormat) * Word(image, uAttribute + L::kAttributeVertexCount));
            pHandle->bUpdatable = 0;
            windx9::UploadVertexBuffer(pHandle);
        }
        ++pRecord->uAttributeCount;
        return true;
    });
    image.WalkList(L::kIndexStreams, [&](uint32_t uStream, uint32_t uIndex) {
        const uint32_t uBuffer = Word(image, uStream + L::kStreamBuffer);
        TModelStream& entry = pRecord->pIndexStreams[uIndex];
        entry.uRecord = uStream;
        // The index buffers have their own table, so this number is meaningful only together with
        // pIndexBuffers.
        entry.uBuffer = IndexOf(pRecord->pIndexBuffers, pRecord->uIndexBufferCount, uBuffer);
        windx9::TIdxBufferInfo* pHandle =
            entry.uBuffer < pRecord->uIndexBufferCount ? pRecord->pIndexBuffers[entry.uBuffer].pHandle : nullptr;
        if (pHandle != nullptr) {
            const uint32_t uFormat = Word(image, uStream + L::kStreamFormat);
            const uint32_t uCount = Word(image, uStream + L::kStreamIndexCount);
            // Data 0 takes the buffer's own data, as for attributes: an update without
            // data would drop what the buffer holds and leave it off the device.
            uint32_t uData = Word(image, uStream + L::kStreamData);
            if (uData == 0) uData = Word(image, uBuffer + L::kBufferData);
            pHandle->bUpdatable = 1;
            windx9::UpdateIndexBuffer(pHandle, uCount, ModelIndexSize(uFormat) * uCount,
                                      Word(image, uStream + L::kStreamLockOffset), uFormat, dataAt(uData));
            pHandle->bUpdatable = 0;
            windx9::UploadIndexBuffer(pHandle);
        }
        ++pRecord->uIndexStreamCount;
        return true;
    });
    image.WalkList(L::kMeshes, [&](uint32_t uMesh, uint32_t uIndex) {
        TModelMesh& entry = pRecord->pMeshes[uIndex];
        entry.uRecord = uMesh;
        // Only the two counts are kept here. The stream references and part entries stay in the
        // image and are reached through uRecord.
        image.CountList(uMesh + L::kMeshStreams, entry.uStreamCount);
        image.CountList(uMesh + L::kMeshParts, entry.uPartCount);
        ++pRecord->uMeshCount;
        return true;
    });
    // These two passes also reach buffers that no attribute or index stream names, which the
    // upload calls above do not touch.
    for (uint32_t i = 0; i < pRecord->uVertexBufferCount; ++i)
        windx9::UploadVertexBuffer(pRecord->pVertexBuffers[i].pHandle);
    for (uint32_t i = 0; i < pRecord->uIndexBufferCount; ++i)
        windx9::UploadIndexBuffer(pRecord->pIndexBuffers[i].pHandle);
    image.WalkList(L::kMaterials, [&](uint32_t uMaterial, uint32_t uIndex) {
        TMaterialDefinition& definition = pRecord->pMaterials[uIndex];
        // The result is not tested because RebaseModelData has already parsed this same record
        // with success. The definition must be filled before ResolveDefinition works on it.
        CMaterial::RebaseDefinition(definition, image.GetData(), image.GetSize(), uMaterial);
        CMaterial::ResolveDefinition(pRecord->pOwner, definition);
        ++pRecord->uMaterialCount;
        return true;
    });
    // Draw entries get no table; the count is stored and the entries remain in the image.
    image.CountList(L::kDrawEntries, pRecord->uDrawEntryCount);
    image.WalkList(L::kNodes, [&](uint32_t uNode, uint32_t uIndex) {
        TModelNode& entry = pRecord->pNodes[uIndex];
        entry.uRecord = uNode;
        // The matrix is composed once at load and kept in the table, so FindNodeMatrix can hand
        // out pointers to it instead of composing again.
        entry.matrix.Compose(Vector(image, uNode + L::kNodeTranslation), Vector(image, uNode + L::kNodeRotation),
                             Vector(image, uNode + L::kNodeScale));
        ++pRecord->uNodeCount;
        return true;
    });
    // Set last, so the flag stands for a completely built record; the unloader does nothing
    // without it.
    pRecord->bRebased = 1;
    return true;
}

void UnloadModelResource(CModelResource* pRecord) {
    // The flag is cleared at the end of this function, so a second call on the same record returns
    // here and does not queue a buffer twice.
    if (pRecord == nullptr || pRecord->data.IsEmpty() || !pRecord->bRebased) return;
    for (uint32_t i = 0; i < pRecord->uVertexBufferCount; ++i) {
        auto& entry = pRecord->pVertexBuffers[i];
        // Buffers are queued for release, and this has to happen before FreeTables deletes the
        // table that holds their handles.
        if (entry.pHandle != nullptr) windx9::QueueVertexBufferRelease(entry.pHandle);
        entry.pHandle = nullptr;
    }
    pRecord->uVertexBufferCount = 0;
    for (uint32_t i = 0; i < pRecord->uIndexBufferCount; ++i) {
        auto& entry = pRecord->pIndexBuffers[i];
        if (entry.pHandle != nullptr) windx9::QueueIndexBufferRelease(entry.pHandle);
        entry.pHandle = nullptr;
    }
    pRecord->uIndexBufferCount = 0;
    pRecord->uAttributeCount = 0;
    pRecord->uIndexStreamCount = 0;
    pRecord->uMeshCount = 0;
    // Undoes what ResolveDefinition set up at load, while the definitions still exist.
    for (uint32_t i = 0; i < pRecord->uMaterialCount; ++i) CMaterial::ClearDefinitionTextures(pRecord->pMaterials[i]);
    pRecord->uMaterialCount = 0;
    pRecord->uDrawEntryCount = 0;
    pRecord->uNodeCount = 0;
    FreeTables(pRecord);
    // With the flag down and the counts at 0, LoadModelResource can build the record again from
    // the same image.
    pRecord->bRebased = 0;
}

CModelResource* GetModelResource(const CRenderRes* pResource) {
    // The record is an untyped pointer, so the type test is what justifies the cast below. The
    // result may still be null when the resource holds no record.
    if (pResource == nullptr || pResource->GetType() != RRT_MODEL) return nullptr;
    return static_cast<CModelResource*>(pResource->GetRecord());
}

void InstallModelResourceLoader() {
    SRenderResKindLoader loader;
    // The two functions belong together: the unloader casts to the type that the loader allocated
    // and frees it with the matching call.
    loader.pfnLoad = &LoadModelRecord;
    loader.pfnUnload = &UnloadModelRecord;
    SetRenderResKindLoader(RRT_MODEL, loader);
}

windx9::TVtxBufferInfo* FindAttributeBuffer(const CModelResource& model, uint32_t uAttributeRecord) {
    // The lookup takes two steps, from record offset to attribute entry and from its stored index
    // to the buffer. An unknown record, an index past the buffers or a missing handle all give
    // null.
    const uint32_t i = IndexOf(model.pAttributes, model.uAttributeCount, uAttributeRecord);
    if (i == model.uAttributeCount) return nullptr;
    const uint32_t uBuffer = model.pAttributes[i].uBuffer;
    return uBuffer < model.uVertexBufferCount ? model.pVertexBuffers[uBuffer].pHandle : nullptr;
}

windx9::TIdxBufferInfo* FindIndexStreamBuffer(const CModelResource& model, uint32_t uStreamRecord) {
    // Works like FindAttributeBuffer on the index tables. The handle stays with the model and is
    // queued for release when the model is unloaded, so callers must not keep it longer.
    const uint32_t i = IndexOf(model.pIndexStreams, model.uIndexStreamCount, uStreamRecord);
    if (i == model.uIndexStreamCount) return nullptr;
    const uint32_t uBuffer = model.pIndexStreams[i].uBuffer;
    return uBuffer < model.uIndexBufferCount ? model.pIndexBuffers[uBuffer].pHandle : nullptr;
}

const base::math::CMatrix4x4* FindNodeMatrix(const CModelResource& model, uint32_t uNodeRecord) {
    const uint32_t i = IndexOf(model.pNodes, model.uNodeCount, uNodeRecord);
    // The pointer leads into the node table and is valid until UnloadModelResource frees that
    // table.
    return i < model.uNodeCount ? &model.pNodes[i].matrix : nullptr;
}

}  // namespace qvapi::res
