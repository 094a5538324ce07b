// SGeometryDrawRecord: what the render side draws and culls for one piece of
// geometry: its vertex streams, its parts (an index buffer with the matrices
// that place it), the local box and the world bounding sphere. A model's mesh
// builds one from its mesh record; a particle set starts from the empty form
// and refills it. Owns its arrays, not the buffers they point at.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "graphics/d3d9/Buffers.h"

namespace qvapi::res {
struct CModelResource;
}

namespace qvapi {

struct SGeometryDrawRecord {
    // One part: an index buffer, the matrices that place it (bound by the
    // model, null when built) and the skinning kind of the mesh record.
    struct TPart {
        windx9::TIdxBufferInfo* pIndexStream = nullptr;
        uint32_t uMatrixCount = 0;
        const base::math::CMatrix4x4** ppMatrices = nullptr;
        uint32_t uSkinning = 0;
    };

    uint32_t uStreamCount = 0;
    windx9::TVtxBufferInfo** ppStreams = nullptr;
    uint32_t uStreamMask = 0;  // bit i: some stream holds attribute i
    uint32_t uPartCount = 0;
    TPart* pParts = nullptr;
    base::math::CVector3D meshVector;
    float fMeshVectorLength = 0.0f;
    base::math::CVector3D localCentre;
    base::math::CVector3D boxSize;
    base::math::CVector3D worldCentre;
    base::math::CVector3D halfSize;
    float fWorldRadius = 0.0f;
    base::math::CMatrix4x4 localMatrix;
    base::math::CVector3D aWorldCorners[8];

    // The empty form: one null stream slot, one part without index buffer
    // holding one null matrix pointer, every vector 0, local matrix identity.
    SGeometryDrawRecord();
    // Frees the stream array, the parts' matrix-pointer arrays and the part array.
    ~SGeometryDrawRecord();
    SGeometryDrawRecord(const SGeometryDrawRecord&) = delete;
    SGeometryDrawRecord& operator=(const SGeometryDrawRecord&) = delete;

    // Fills the record from the mesh record at uMesh of a loaded model: its
    // streams' vertex buffers, its parts' index buffers, matrix counts and
    // skinning kinds, the box, the mesh vector and the local matrix. False
    // (record unchanged) when uMesh is none of the model's meshes or memory is exhausted.
    bool BuildFromMesh(const res::CModelResource& model, uint32_t uMesh);
    // Recomputes the world centre, corners and radius from the first part's
    // first matrix; without parts, or without that matrix, the world centre
    // is the local centre and the radius half the box diagonal.
    void UpdateBounds();
    // The world centre and radius the render side culls with.
    void GetWorldSphere(base::math::CVector3D& centre, float& fRadius) const;
    // Recomputes the stream mask from the non-null streams' attribute masks.
    void UpdateStreamMask();

private:
    void FreeArrays();
};

}  // namespace qvapi
