// Geometry draw records: building from a mesh record and the world bounds.
#include "graphics/models/GeometryDrawRecord.h"

#include "base/mem/Memory.h"
#include "graphics/models/ModelResource.h"

namespace qvapi {

namespace L = res::ModelLayout;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

// Builds the draw data of one mesh from the model image and derives its world bounds.
// BuildFromMesh fills new arrays on the side, swaps them in once nothing can fail, then reads the
// vectors and the local matrix. The parts' matrix pointers are left for the owner to set;
// UpdateBounds needs the first of them to place the box in the world, and GetWorldSphere returns
// whatever the last UpdateBounds stored.
CVector3D ReadVector(const res::CImageView& image, uint32_t uAt) {
    float af[3] = {};
    for (uint32_t i = 0; i < 3; ++i) image.ReadFloat(uAt + 4 * i, af[i]);
    return CVector3D(af[0], af[1], af[2]);
}

// The upper 3 x 3 of m applied to v.
CVector3D Turn(const CMatrix4x4& m, const CVector3D& v) {
    // Elements 3, 7 and 11 are left out, so the translation has no effect on v.
    return CVector3D(m.m_af[0] * v.x + m.m_af[1] * v.y + m.m_af[2] * v.z,
                     m.m_af[4] * v.x + m.m_af[5] * v.y + m.m_af[6] * v.z,
                     m.m_af[8] * v.x + m.m_af[9] * v.y + m.m_af[10] * v.z);
}

}  // namespace

SGeometryDrawRecord::SGeometryDrawRecord()
    : meshVector(0.0f, 0.0f, 0.0f),
      localCentre(0.0f, 0.0f, 0.0f),
      boxSize(0.0f, 0.0f, 0.0f),
      worldCentre(0.0f, 0.0f, 0.0f),
      halfSize(0.0f, 0.0f, 0.0f) {
    for (CVector3D& corner : aWorldCorners) corner = CVector3D(0.0f, 0.0f, 0.0f);
    ppStreams = base::mem::NewArray<windx9::TVtxBufferInfo*>(1, base::mem::E_ALLOC_GRX);
    pParts = base::mem::NewArray<TPart>(1, base::mem::E_ALLOC_GRX);
    // A count is raised only when its array exists, so a failed allocation leaves a record that
    // loops can still walk.
    if (ppStreams != nullptr) uStreamCount = 1;
    if (pParts != nullptr) {
        pParts[0].ppMatrices = base::mem::NewArray<const CMatrix4x4*>(1, base::mem::E_ALLOC_GRX);
        pParts[0].uMatrixCount = pParts[0].ppMatrices != nullptr ? 1 : 0;
        uPartCount = 1;
    }
}

SGeometryDrawRecord::~SGeometryDrawRecord() { FreeArrays(); }

// The matrix arrays go before the part array that holds their pointers. Pointers and counts are
// reset so that a second call finds nothing to free.
void SGeometryDrawRecord::FreeArrays() {
    base::mem::DeleteArray(ppStreams);
    for (uint32_t i = 0; i < uPartCount && pParts != nullptr; ++i) base::mem::DeleteArray(pParts[i].ppMatrices);
    base::mem::DeleteArray(pParts);
    ppStreams = nullptr;
    pParts = nullptr;
    uStreamCount = 0;
    uPartCount = 0;
}

bool SGeometryDrawRecord::BuildFromMesh(const res::CModelResource& model, uint32_t uMesh) {
    const res::TModelMesh* pMesh = nullptr;
    for (uint32_t i = 0; i < model.uMeshCount && pMesh == nullptr; ++i) {
        // uMesh is the record's offset in the image, not an index, so it is matched against each
        // mesh's uRecord.
        if (model.pMeshes[i].uRecord == uMesh) pMesh = &model.pMeshes[i];
    }
    // Damaged data: the entry names no mesh of the model.
    if (pMesh == nullptr) return false;
    const res::CImageView& image = model.data;

    windx9::TVtxBufferInfo** ppNewStreams = nullptr;
    TPart* pNewParts = nullptr;
    bool bOk = true;
    if (pMesh->uStreamCount > 0) {
        ppNewStreams = base::mem::NewArray<windx9::TVtxBufferInfo*>(pMesh->uStreamCount, base::mem::E_ALLOC_GRX);
        bOk = ppNewStreams != nullptr;
    }
    if (bOk && pMesh->uPartCount > 0) {
        pNewParts = base::mem::NewArray<TPart>(pMesh->uPartCount, base::mem::E_ALLOC_GRX);
        bOk = pNewParts != nullptr;
    }
    if (bOk) {
        image.WalkList(uMesh + L::kMeshStreams, [&](uint32_t uAttribute, uint32_t uIndex) {
            ppNewStreams[uIndex] = res::FindAttributeBuffer(model, uAttribute);
            return true;
        });
        image.WalkList(uMesh + L::kMeshParts, [&](uint32_t uEntry, uint32_t uIndex) {
            TPart& part = pNewParts[uIndex];
            uint32_t uCell = 0;
            uint32_t uStream = 0;
            image.ReadWord(uEntry + L::kPartCell, uCell);
            // The index stream is reached in two steps: the entry gives a cell, the cell gives the
            // stream. A zero at either step leaves the part without an index buffer.
            if (uCell != 0) image.ReadWord(uCell, uStream);
            part.pIndexStream = uStream != 0 ? res::FindIndexStreamBuffer(model, uStream) : nullptr;
            image.ReadWord(uEntry + L::kPartSkinning, part.uSkinning);
            uint32_t uCount = 0;
            image.ReadWord(uEntry + L::kPartMatrixCount, uCount);
            if (uCount > 0) {
                part.ppMatrices = base::mem::NewArray<const CMatrix4x4*>(uCount, base::mem::E_ALLOC_GRX);
                if (part.ppMatrices == nullptr) bOk = false;
            }
            // A count above 0 thus implies a matrix array. Returning bOk ends the walk at the
            // first failed allocation.
            part.uMatrixCount = part.ppMatrices != nullptr ? uCount : 0;
            return bOk;
        });
    }
    // Only the new arrays are freed here; the record still holds its old ones, which keeps it
    // unchanged on failure.
    if (!bOk) {
        base::mem::DeleteArray(ppNewStreams);
        for (uint32_t i = 0; i < pMesh->uPartCount && pNewParts != nullptr; ++i) {
            base::mem::DeleteArray(pNewParts[i].ppMatrices);
        }
        base::mem::DeleteArray(pNewParts);
        return false;
    }

    // From here on nothing returns false, so the old arrays can go.
    FreeArrays();
    ppStreams = ppNewStreams;
    uStreamCount = pMesh->uStreamCount;
    pParts = pNewParts;
    uPartCount = pMesh->uPartCount;
    meshVector = ReadVector(image, uMesh + L::kMeshVector);
    fMeshVectorLength = meshVector.Length();
    for (uint32_t i = 0; i < 16; ++i) image.ReadFloat(uMesh + L::kMeshMatrix + 4 * i, localMatrix.m_af[i]);
    boxSize = ReadVector(image, uMesh + L::kMeshBoxSize);
    // Reads ppStreams, so it has to follow the swap above.
    UpdateStreamMask();
    localCentre = localMatrix.GetTranslation();
    halfSize = boxSize * 0.5f;
    return true;
}

void SGeometryDrawRecord::UpdateBounds() {
    const CMatrix4x4* pWorld = nullptr;
    // Only the first part's first matrix places the whole mesh; matrices of later parts do not
    // affect the bounds.
    if (uPartCount > 0 && pParts != nullptr && pParts[0].uMatrixCount > 0 && pParts[0].ppMatrices != nullptr) {
        pWorld = pParts[0].ppMatrices[0];
    }
    if (pWorld == nullptr) {
        // Without parts (or without the first part's matrix) the local box stands.
        worldCentre = localCentre;
        // Half the diagonal: a box of 2 x 4 x 4 has length 6 and so radius 3.
        fWorldRadius = boxSize.Length() * 0.5f;
        return;
    }
    worldCentre = pWorld->TransformPoint(localCentre);
    for (uint32_t i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 5 gives (+x, -y, +z).
        const CVector3D corner((i & 1) != 0 ? halfSize.x : -halfSize.x, (i & 2) != 0 ? halfSize.y : -halfSize.y,
                               (i & 4) != 0 ? halfSize.z : -halfSize.z);
        // The corner is relative to the box centre; the local matrix moves it into the mesh's
        // space before the world matrix applies.
        aWorldCorners[i] = pWorld->TransformPoint(localMatrix.TransformPoint(corner));
    }
    // The box size is an extent, not a point, so it is turned without translation. With a world
    // scale of 2, a 2 x 4 x 4 box becomes 4 x 8 x 8, length 12, radius 6.
    fWorldRadius = Turn(*pWorld, boxSize).Length() * 0.5f;
}

void SGeometryDrawRecord::GetWorldSphere(CVector3D& centre, float& fRadius) const {
    centre = worldCentre;
    fRadius = fWorldRadius;
}

void SGeometryDrawRecord::UpdateStreamMask() {
    uStreamMask = 0;
    for (uint32_t i = 0; i < uStreamCount && ppStreams != nullptr; ++i) {
        // Bits at or above kAttributeCount are cut off before the masks are joined.
        if (ppStreams[i] != nullptr)
            uStreamMask |= ppStreams[i]->uAttributeMask & ((1u << windx9::kAttributeCount) - 1);
    }
}

}  // namespace qvapi
