// Drawing particle sets through the mesh drawing.
#include "graphics/particles/ParticleDrawing.h"

#include <cmath>

#include "base/math/Matrix4x4.h"
#include "graphics/camera/Camera.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/FeatureWord.h"
#include "graphics/draw/MaterialConstants.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/materials/Material.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/programs/Program.h"

namespace qvapi::particle {

using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

// A set's single part already carries its matrix (identity or the system's).
const CMatrix4x4 kIdentity;

// Cull word and depth-write byte of a mesh that draws in every pass.
constexpr uint32_t kSpecialCullMode = 3;

// The context's own camera wins over its state record's. With neither, the result is null and
// DrawParticleSet returns before it touches the set.
const camera::CCamera* CameraOf(const draw::SDrawContext& context) {
    if (context.pCamera != nullptr) return context.pCamera;
    return context.pState != nullptr ? context.pState->pCamera : nullptr;
}

// Compares addresses, so a set with equal contents from another system does not match.
bool IsSetOf(const CParticleSystem& system, const CParticleSet& set) {
    for (uint32_t i = 0; i < system.GetSetCount(); ++i) {
        if (system.GetSet(i) == &set) return true;
    }
    return false;
}

// The material's program, constants and lights, as a mesh takes them.
void ApplyLinkMaterial(CMaterial& material, const SGeometryDrawRecord& geometry, draw::SDrawStateRecord& state) {
    // The geometry's features go into the same record as the material's, and the feature word is
    // made from both, so the two Build calls must come before MakeFeatureWord.
    draw::SFeatureRecord features;
    draw::BuildMaterialFeatures(features, &material, &state);
    draw::BuildGeometryFeatures(&geometry, features);
    const uint32_t uWord = draw::MakeFeatureWord(features);
    // Both conditions must hold: cull word 3 with a zero byte still counts as an ordinary mesh.
    // The state record and ApplyMaterial take the result inverted.
    const bool bSpecial = material.GetWord12() == kSpecialCullMode && material.GetByte179() != 0;
    state.uFeatureWord = uWord;
    state.bNotSpecial = bSpecial ? 0 : 1;
    if (program::CProgram* pProgram = material.GetProgram()) {
        // The program gets its feature word before SelectProgram, so that the choice is made with
        // this draw's features.
        pProgram->SetFeatures(uWord);
        if (pProgram->GetShaderPack() != nullptr) pProgram->SelectProgram();
    }
    draw::ApplyMaterial(material, state.bAdditive != 0, !bSpecial);
    draw::SetLightListConstants(state.lights);
}

}  // namespace

CVector3D GetViewDirection(const camera::CCamera& camera) {
    const float* m = camera.m_view.m_af;
    const CVector3D back(m[8], m[9], m[10]);
    const float fLength = back.Length();
    // Written as a negated test so that a NaN length, which fails the comparison, also takes the
    // fallback. Past this line the length is positive and finite: a row of (0, 0, 2) gives (0, 0,
    // -1).
    if (!(fLength > 0.0f) || !std::isfinite(fLength)) return CVector3D(0.0f, 0.0f, -1.0f);
    return back * (-1.0f / fLength);
}

void DrawParticleSet(CParticleSystem& system, CParticleSet& set, draw::SDrawContext& context) {
    const camera::CCamera* pCamera = CameraOf(context);
    if (pCamera == nullptr || !IsSetOf(system, set)) return;
    // Must run before the record is tested below: for a changed set without particles it clears
    // the index stream, and that null is what ends the draw.
    set.BuildVertices(GetViewDirection(*pCamera));
    SGeometryDrawRecord* pGeometry = set.GetDrawRecord();
    // A set without geometry (no particles yet) draws nothing.
    if (pGeometry == nullptr || pGeometry->pParts == nullptr || pGeometry->pParts[0].pIndexStream == nullptr) return;

    draw::SMatrixContext matrices;
    matrices.pInstances = &kIdentity;
    matrices.pSeconds = &kIdentity;
    matrices.uInstanceCount = 1;
    matrices.pCamera = pCamera;
    for (uint32_t i = 0; i < system.GetLinkCount(); ++i) {
        const SParticleLink* pLink = system.GetLink(i);
        // Links are matched by the address of the geometry record, so a set named by three links
        // is drawn up to three times from the same buffers.
        if (pLink == nullptr || pLink->pDrawRecord != pGeometry || pLink->pMaterial == nullptr) continue;
        CMaterial& material = *pLink->pMaterial;
        // Flags 4 against a pass mask of 3 share no bit and are skipped; flags 6 share bit 2 and
        // are drawn.
        if ((material.GetFlags() & context.uPassMask) == 0) continue;
        if (context.pState != nullptr && context.pState->bApplyMaterial != 0) {
            ApplyLinkMaterial(material, *pGeometry, *context.pState);
        }
        draw::SetCameraConstants(*pCamera);
        draw::DrawGeometry(*pGeometry, matrices);
    }
}

void DrawParticleSystem(CParticleSystem& system, draw::SDrawContext& context) {
    for (uint32_t i = 0; i < system.GetSetCount(); ++i) {
        if (CParticleSet* pSet = system.GetSet(i)) DrawParticleSet(system, *pSet, context);
    }
}

}  // namespace qvapi::particle
