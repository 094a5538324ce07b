// The drawing of a model's draw entries: per mesh its feature word, program,
// material, light and camera constants, then its geometry.
#include "graphics/draw/MeshDrawing.h"

#include "graphics/draw/DrawContext.h"
#include "graphics/draw/FeatureWord.h"
#include "graphics/draw/MaterialConstants.h"
#include "graphics/materials/Material.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/Model.h"
#include "graphics/programs/Program.h"

namespace qvapi::draw {

using base::math::CMatrix4x4;

namespace {

constexpr uint32_t kCullSpecial = 3;

// The instance matrices of the context's matrix context and their copies in the context.
void SetInstances(SDrawContext& context, const CMatrix4x4* pInstances, const CMatrix4x4* pSeconds, uint32_t uCount) {
    context.pInstances = pInstances;
    context.pSeconds = pSeconds;
    context.uInstanceCount = uCount;
    if (context.pMatrices != nullptr) {
        context.pMatrices->pInstances = pInstances;
        context.pMatrices->pSeconds = pSeconds;
        context.pMatrices->uInstanceCount = uCount;
    }
}

}  // namespace

void ApplyMeshProgram(const CMaterial& material, SDrawStateRecord& state) {
    // Program, material and lights.
    if (state.bApplyMaterial != 0) {
        if (program::CProgram* pProgram = material.GetProgram()) {
            pProgram->SetFeatures(state.uFeatureWord);
            if (pProgram->GetShaderPack() != nullptr) pProgram->SelectProgram();
        }
        ApplyMaterial(material, state.bAdditive != 0, state.bNotSpecial != 0);
        SetLightListConstants(state.lights);
    }
    // The camera.
    if (state.pCamera != nullptr) SetCameraConstants(*state.pCamera);
}

void DrawMesh(SDrawContext& context, const geom::TDrawEntry& entry) {
    // Geometry, both bytes and a visible group.
    const SGeometryDrawRecord* pGeometry = entry.pMesh;
    if (pGeometry == nullptr || entry.uByte == 0 || entry.bEnabled == 0) return;
    if (entry.pGroup != nullptr && entry.pGroup->bVisible == 0) return;
    // A material of this pass.
    const CMaterial* pMaterial = entry.pMaterial;
    if (pMaterial == nullptr || (pMaterial->GetFlags() & context.uPassMask) == 0) return;
    // Special meshes alone while draw-all is clear.
    const bool bSpecial = pMaterial->GetWord12() == kCullSpecial && pMaterial->GetByte179() != 0;
    if (context.bDrawAll == 0 && !(bSpecial && pMaterial->GetByte177() == 0)) return;
    // The feature word.
    SFeatureRecord features;
    BuildMaterialFeatures(features, pMaterial, context.pState);
    BuildGeometryFeatures(pGeometry, features);
    const uint32_t uFeatureWord = MakeFeatureWord(features);
    // Program, material, lights and camera.
    if (context.pState != nullptr) {
        context.pState->uFeatureWord = uFeatureWord;
        context.pState->bNotSpecial = bSpecial ? 0 : 1;
        ApplyMeshProgram(*pMaterial, *context.pState);
    }
    // Without a matrix context there is no camera to draw with.
    if (context.pMatrices != nullptr) DrawGeometry(*pGeometry, *context.pMatrices);
}

void DrawMeshList(const geom::CModel& model, SDrawContext& context) {
    const geom::CModel::TMatrixList& first = model.m_matrices;
    const geom::CModel::TMatrixList& second = model.m_previousMatrices;
    const uint32_t uCount = first.GetCount();
    if (uCount == 0) return;
    // A second array shorter than the first would be read past its end: the first stands in.
    const CMatrix4x4* pSeconds = second.GetCount() >= uCount ? second.GetData() : first.GetData();
    SetInstances(context, first.GetData(), pSeconds, uCount);
    for (uint32_t i = 0; i < model.GetDrawEntryCount(); ++i) {
        if (const geom::TDrawEntry* pEntry = model.GetDrawEntry(i)) DrawMesh(context, *pEntry);
    }
    SetInstances(context, nullptr, nullptr, 0);
}

void DrawMeshesIdentity(const geom::TDrawEntry* const* ppEntries, uint32_t uCount, SDrawContext& context) {
    // No entry list: nothing to draw.
    if (ppEntries == nullptr) return;
    static const CMatrix4x4 s_identity;
    SetInstances(context, &s_identity, &s_identity, 1);
    for (uint32_t i = 0; i < uCount; ++i) {
        if (ppEntries[i] != nullptr) DrawMesh(context, *ppEntries[i]);
    }
    SetInstances(context, nullptr, nullptr, 0);
}

void DrawMeshIdentity(SDrawContext& context, const geom::TDrawEntry& entry) {
    const geom::TDrawEntry* pEntry = &entry;
    DrawMeshesIdentity(&pEntry, 1, context);
}

}  // namespace qvapi::draw
