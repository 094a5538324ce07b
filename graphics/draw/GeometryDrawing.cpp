// Camera constants and the drawing of a geometry's parts.
#include "base/log/Log.h"
#include "graphics/camera/Camera.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/draw/PackConstants.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/programs/ProgramManager.h"

namespace qvapi::draw {

using base::math::CMatrix4x4;

namespace {

// A missing bone or skinning matrix counts as the identity.
const CMatrix4x4& MatrixOrIdentity(const CMatrix4x4* pMatrix) {
    static const CMatrix4x4 s_identity;
    return pMatrix != nullptr ? *pMatrix : s_identity;
}

// The palette of a part: the first three rows of each matrix, its translation
// moved by the turned mesh vector. False when the part has no palette.
bool SetPalette(const SGeometryDrawRecord& geometry, const SGeometryDrawRecord::TPart& part) {
    core::TConstantHandle hPalette = nullptr;
    if (part.uMatrixCount == 0 || part.ppMatrices == nullptr || !FindPackConstant(kVertexConstants, 2, hPalette)) {
        return false;
    }
    // Has room for kPaletteMatrices matrices and is not checked here; DrawGeometry skips larger
    // parts before it calls.
    float afPalette[kPaletteMatrices * 12];
    const base::math::CVector3D& v = geometry.meshVector;
    const bool bOffset = v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
    for (uint32_t m = 0; m < part.uMatrixCount; ++m) {
        CMatrix4x4 matrix = MatrixOrIdentity(part.ppMatrices[m]);
        if (bOffset) {
            float* a = matrix.m_af;
            // Adds the rotated vector to the translation, as if the mesh were shifted before the
            // matrix applies. With an identity rotation, translation x 5 and vector (1, 0, 0),
            // a[3] becomes 6.
            a[3] += a[0] * v.x + a[1] * v.y + a[2] * v.z;
            a[7] += a[4] * v.x + a[5] * v.y + a[6] * v.z;
            a[11] += a[8] * v.x + a[9] * v.y + a[10] * v.z;
        }
        for (uint32_t k = 0; k < 12; ++k) afPalette[m * 12 + k] = matrix.m_af[k];
    }
    // Counted in vectors of 4 floats, three per matrix: 2 matrices send 6 vectors.
    SetPackFloatArray(kVertexConstants, 2, afPalette, 4, 3 * part.uMatrixCount);
    return true;
}

}  // namespace

// Works on a copy, so the camera keeps its own projection. An orthographic one is sent unchanged.
void SetCameraConstants(const camera::CCamera& camera) {
    CMatrix4x4 projection = camera.m_projection;
    if (camera.m_bOrthographic == 0) {
        // Both values are read first because slot 14 is overwritten below. With 1 and 0.5, slots
        // 10, 11 and 14 all become -1.
        const float m22 = projection.m_af[10];
        const float m32 = projection.m_af[14];
        projection.m_af[10] = 1.0f - 2.0f * m22;
        projection.m_af[11] = -2.0f * m32;
        projection.m_af[14] = -1.0f;
    }
    SetPackMatrix(kVertexConstants, 1, projection);
    const float afEye[3] = {camera.m_position.x, camera.m_position.y, camera.m_position.z};
    SetPackFloats(kPixelConstants, 88, afEye, 3);
}

// Binds the vertex streams once, then sends the palette once per part and the matrices once per
// instance, with one draw for each instance.
void DrawGeometry(const SGeometryDrawRecord& geometry, const SMatrixContext& matrices) {
    const camera::CCamera* pCamera = matrices.pCamera;
    // A pass without a camera draws nothing.
    if (pCamera == nullptr) return;
    for (uint32_t s = 0; s < geometry.uStreamCount && geometry.ppStreams != nullptr; ++s) {
        if (geometry.ppStreams[s] != nullptr) windx9::BindVertexBuffer(geometry.ppStreams[s]);
    }
    // Without instance matrices the count is 0, so nothing is drawn.
    const uint32_t uInstances = matrices.pInstances != nullptr ? matrices.uInstanceCount : 0;
    for (uint32_t p = 0; p < geometry.uPartCount && geometry.pParts != nullptr; ++p) {
        const SGeometryDrawRecord::TPart& part = geometry.pParts[p];
        if (core::CProgramManager::GetInstance()->GetCurrentProgram() == nullptr) continue;
        if (part.uMatrixCount > kPaletteMatrices) {
            LOG_DEBUG("render", "part %u of %u matrices not drawn: the palette holds %u", p, part.uMatrixCount,
                      kPaletteMatrices);
            // Skips only this part, before SetPalette could write past its fixed array.
            continue;
        }
        const bool bPalette = SetPalette(geometry, part);
        const float fSkinning = static_cast<float>(part.uSkinning);
        SetPackFloats(kVertexConstants, 3, &fSkinning, 1);
        for (uint32_t i = 0; i < uInstances; ++i) {
            CMatrix4x4 m;
            // The rightmost matrix applies first: the instance matrix, then the view.
            CMatrix4x4::Multiply(m, pCamera->m_view, matrices.pInstances[i]);
            // A part with a single matrix and no palette constant in the program gets that matrix
            // multiplied in here, so it applies before the instance matrix. With a palette it
            // would count twice.
            if (!bPalette && part.uMatrixCount == 1 && part.ppMatrices != nullptr) {
                CMatrix4x4::Multiply(m, m, MatrixOrIdentity(part.ppMatrices[0]));
            }
            ApplyAspectScale(m, pCamera->m_fAspect, false);
            SetPackMatrix(kVertexConstants, 0, m);
            SetPackMatrix(kVertexConstants, 6, matrices.pInstances[i]);
            SetPackMatrix(kVertexConstants, 132,
                          matrices.pSeconds != nullptr ? matrices.pSeconds[i] : matrices.pInstances[i]);
            // The setters above fill the constants, so the upload has to follow them and precede
            // the draw.
            if (core::CConstantCache* pCache = core::GetImmediateConstantCache()) pCache->Upload();
            windx9::BindIndexBuffer(part.pIndexStream);
            // Draws only when the part's index buffer really is the bound one, so that a failed
            // bind does not draw with another part's indices.
            if (part.pIndexStream != nullptr && windx9::GetCurrentIndexBuffer() == part.pIndexStream &&
                windx9::GetCurrentVertexBuffer() != nullptr) {
                windx9::DrawIndexed();
            }
        }
    }
}

}  // namespace qvapi::draw
