// Drawing the collected renderables: the order, the light set, the
// visibility test and the draw of each kind.
#include <cmath>
#include <mutex>

#include "base/log/Assert.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/spatial/VertexCloud.h"
#include "graphics/camera/Camera.h"
#include "graphics/constants/ConstantCache.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/FeatureWord.h"
#include "graphics/draw/LightList.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/draw/PackConstants.h"
#include "graphics/draw/SampleOffsets.h"
#include "graphics/materials/CustomMaterial.h"
#include "graphics/materials/Material.h"
#include "graphics/materials/MaterialDefinition.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/Model.h"
#include "graphics/particles/ParticleDrawing.h"
#include "graphics/particles/ParticleLink.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/programs/ShaderProgramNames.h"
#include "graphics/res/TextureResource.h"
#include "graphics/shaders/ShaderConstantTable.h"
#include "graphics/shaders/ShaderInfo.h"
#include "graphics/sprites/GridMesh.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Texture.h"
#include "platform/d3dx9/ConstantTable.h"
#include "window/ScreenSizes.h"

namespace engine::render {

namespace {

using qvapi::draw::kPixelConstants;
using qvapi::draw::kVertexConstants;

// Constant ids of the HUD program: transform (four registers), clip origin, clip size.
constexpr uint32_t kHudTransformId = 1;
// Register layout: clip centre x and y in pixels, the screen height correction, then the clip
// value.
constexpr uint32_t kHudClipOriginId = 88;
// Register layout: half width and half height in pixels, then the two borders in pixels, each one
// pixel wider. It is written only when the item clips.
constexpr uint32_t kHudClipSizeId = 89;

// Texture transform (two rows of three) and texture index (four floats), vertex constants.
constexpr uint32_t kTextureTransformId = 122;
constexpr uint32_t kTextureIndexId = 1000;

// Pass kinds whose meshes are drawn only when alpha-tested.
constexpr uint32_t kPassAlphaDepth = 4;
constexpr uint32_t kPassAlphaDepthLight = 7;
// Unlike the other two, this pass writes its texture constants without the last-value cache (see
// WriteTextureConstants).
constexpr uint32_t kPassAlphaVelocity = 9;

// The HUD values a sprite and a grid mesh share.
struct SHudValues {
    // The pointers are borrowed from the sprite or mesh, or from a local of DrawHud, so the struct
    // must not outlive that call.
    const base::math::CMatrix4x4* pTransform = nullptr;
    qvapi::windx9::TTextureInfo* pTexture = nullptr;
    qvapi::windx9::TVtxBufferInfo* pVertexBuffer = nullptr;
    qvapi::windx9::TIdxBufferInfo* pIndexBuffer = nullptr;
    uint32_t uBlendOperation = 0;
    uint32_t uBlendSource = 0;
    uint32_t uBlendDestination = 0;
    bool bClip = false;
    // These are fractions of the viewport; DrawHudOnce turns them into pixels.
    float afClip[6] = {};  // centre x, y, half width, height, border x, y
    // Reaches the shader only for the item itself; its shadow copies are drawn with 0 in this
    // place.
    float fClipValue = 0.0f;
    uint32_t uShadow = 0;       // the record of the sample offsets: 0 none, 1 small, 2 large
    bool bTransparent = false;  // every vertex alpha 0, the other components finite, in the buffer
};

// True when every corner of the built sprite has alpha 0 and finite colour values.
bool IsTransparentSprite(const qvapi::geom::CSprite& sprite) {
    // While the sprite is dirty, its colours may differ from those already in the vertex buffer,
    // so they prove nothing about the draw.
    if (sprite.IsDirty() || sprite.GetVertexBuffer() == nullptr) return false;  // not built yet: drawn as usual
    for (uint32_t i = 0; i < qvapi::geom::CSprite::kVertexCount; ++i) {
        const auto& c = sprite.GetVertexColour(i);
        // Finite colours matter even at alpha 0: an infinity or a NaN times a blend factor of 0
        // gives NaN, not 0, and would reach the target.
        if (c.fAlpha != 0.0f || !std::isfinite(c.fRed) || !std::isfinite(c.fGreen) || !std::isfinite(c.fBlue))
            return false;
    }
    return true;
}

// Lists the floating-point colour formats, which can hold infinities and NaNs; normalised integer
// formats cannot.
bool IsFloatFormat(d3d9::D3DFORMAT eFormat) {
    return eFormat == d3d9::D3DFMT_R16F || eFormat == d3d9::D3DFMT_G16R16F || eFormat == d3d9::D3DFMT_A16B16G16R16F ||
           eFormat == d3d9::D3DFMT_R32F || eFormat == d3d9::D3DFMT_G32R32F || eFormat == d3d9::D3DFMT_A32B32G32R32F;
}

// True when a draw of transparent vertices (see IsTransparentSprite) would leave
// its target as it is, read from the device as it stands before the draw. The
// HUD program's colour is the stage-0 texture's times (vertex colour plus the
// colour offset): with a texture of finite values and an offset of alpha 0 and
// finite colour, the output alpha is exactly 0, and a blend of source alpha
// with inverse source alpha (or one), added, gives the destination back
// exactly. Nothing else may be written: no depth write, no stencil.
bool TransparentDrawKeepsTarget() {
    using namespace d3d9;
    IDirect3DDevice9* pDevice = qvapi::windx9::GetDevice();
    qvapi::core::CProgramManager* pPrograms = qvapi::core::CProgramManager::GetInstance();
    const qvapi::program::CProgram* pProgram = pPrograms->GetCurrentProgram();
    // The reasoning about the output colour holds for the HUD program alone, so any other current
    // program means the draw must happen.
    if (pDevice == nullptr || pProgram == nullptr ||
        pProgram != pPrograms->FindProgram(qvapi::program::ShaderProgramNames.hud))
        return false;
    const qvapi::windx9::TProgramInfo* pInfo = pProgram->GetProgramInfo();
    if (pInfo == nullptr || pInfo->pVertexShader == nullptr || pInfo->pPixelShader == nullptr ||
        pInfo->pVertexShader->pShader == nullptr || pInfo->pVertexShader->pConstants == nullptr)
        return false;
    IDirect3DVertexShader9* pVertexShader = nullptr;
    IDirect3DPixelShader9* pPixelShader = nullptr;
    pDevice->GetVertexShader(&pVertexShader);
    pDevice->GetPixelShader(&pPixelShader);
    // The getters add a reference, which is given back at once. From here the two pointers are
    // only compared, never dereferenced.
    if (pVertexShader != nullptr) pVertexShader->Release();
    if (pPixelShader != nullptr) pPixelShader->Release();
    if (pVertexShader != pInfo->pVertexShader->pShader || pPixelShader != pInfo->pPixelShader->pShader) return false;

    const auto state = [pDevice](D3DRENDERSTATETYPE eState) {
        // The start value has all bits set, so if a query leaves it untouched, the comparisons of
        // blend operation and blend factors below fail and the draw goes ahead.
        DWORD dwValue = 0xFFFFFFFFu;
        pDevice->GetRenderState(eState, &dwValue);
        return dwValue;
    };
    const DWORD dwDest = state(D3DRS_DESTBLEND);
    // With source alpha 0, a destination value of 0.6 becomes 0 x source + 1 x 0.6 = 0.6 for
    // either accepted destination factor. Separate alpha blending must be off, because it would
    // give the alpha channel factors of its own that are not checked here.
    if (state(D3DRS_ALPHABLENDENABLE) == 0 || state(D3DRS_SEPARATEALPHABLENDENABLE) != 0 ||
        state(D3DRS_BLENDOP) != D3DBLENDOP_ADD || state(D3DRS_SRCBLEND) != D3DBLEND_SRCALPHA ||
        (dwDest != D3DBLEND_INVSRCALPHA && dwDest != D3DBLEND_ONE))
        return false;
    // Direct3D 9 writes depth only while the depth test is enabled, so the write flag counts only
    // together with it.
    if ((state(D3DRS_ZENABLE) != D3DZB_FALSE && state(D3DRS_ZWRITEENABLE) != 0) || state(D3DRS_STENCILENABLE) != 0)
        return false;

    // The colour offset as the vertex shader reads it.
    qvapi::windx9::TShaderConstantTable* pTable = pInfo->pVertexShader->pConstants;
    const qvapi::windx9::TConstantHandle hOffset = qvapi::windx9::GetConstantByName(pTable, nullptr, "ColourOffset");
    d3dx9::D3DXCONSTANT_DESC desc;
    UINT uCount = 1;
    // The value is read straight from the float register file below, so the constant must lie in a
    // float register within the 256 vertex constants.
    if (hOffset == nullptr || FAILED(pTable->GetConstantDesc(qvapi::windx9::ToD3DXHandle(hOffset), &desc, &uCount)) ||
        desc.RegisterSet != d3dx9::D3DXRS_FLOAT4 || desc.RegisterIndex >= 256)
        return false;
    // A register is four floats: register 10 starts at float 40, and its alpha is float 43.
    const float* pOffset = pDevice->GetVertexShaderConstants() + desc.RegisterIndex * 4;
    // The offset is added to the vertex alpha, so any offset alpha other than 0 could make the
    // quad visible although all its corners are transparent.
    if (pOffset[3] != 0.0f || !std::isfinite(pOffset[0]) || !std::isfinite(pOffset[1]) || !std::isfinite(pOffset[2]))
        return false;

    // A texture of floats may hold an infinity, whose product with 0 is not 0.
    IDirect3DBaseTexture9* pTexture = nullptr;
    pDevice->GetTexture(0, &pTexture);
    if (pTexture == nullptr) return true;  // untextured: only the colours count
    D3DSURFACE_DESC level;
    // GetTexture added a reference, so the level is read first and the texture released right
    // after. If the read fails, the format is unknown and the answer is false, which keeps the
    // draw.
    const bool bRead = SUCCEEDED(pTexture->GetLevelDesc(0, &level));
    pTexture->Release();
    return bRead && !IsFloatFormat(level.Format);
}

// Asks the item's interface table by class name, as all holders of render items do; a null item
// gives null.
CRenderCamera* FindRenderCamera(IRenderItem* pItem) {
    return pItem != nullptr ? static_cast<CRenderCamera*>(pItem->GetInterface("CRenderCamera")) : nullptr;
}

// One HUD draw at the offset (pixels); bInPlace puts the clip value into the clip origin.
void DrawHudOnce(const SHudValues& hud, const SRenderViewport& viewport, float fDx, float fDy, bool bInPlace) {
    // Both sizes are divisors below, so the caller must already have turned away a viewport
    // without area; DrawHud does.
    const float fW = static_cast<float>(viewport.uWidth);
    const float fH = static_cast<float>(viewport.uHeight);
    const float* c = hud.afClip;
    // With an output height of 720, an area height of 600 and a viewport height of 600 this gives
    // 720 - 600 + 600 = 720. Without clipping it is 0.
    const float fScreenFix =
        hud.bClip ? static_cast<float>(GetOutputHeight()) - static_cast<float>(GetAreaHeight()) + fH : 0.0f;
    // The clip centre is scaled by the viewport size and then moved by its origin: a centre x of
    // 0.5 in a viewport 1280 wide starting at 100 becomes 740.
    qvapi::draw::SetPackVector(kPixelConstants, kHudClipOriginId, c[0] * fW + static_cast<float>(viewport.uX),
                               c[1] * fH + static_cast<float>(viewport.uY), fScreenFix,
                               bInPlace ? hud.fClipValue : 0.0f);
    if (hud.bClip) {
        // In a viewport 1000 wide, a half width of 0.25 becomes 250 pixels and a border of 0.01
        // becomes 11.
        qvapi::draw::SetPackVector(kPixelConstants, kHudClipSizeId, c[2] * fW, c[3] * fH, c[4] * fW + 1.0f,
                                   c[5] * fH + 1.0f);
    }
    // Works on a copy, so the offsets and the aspect scale of one draw do not pile up in the
    // sprite's own matrix or in the next shadow copy.
    base::math::CMatrix4x4 transform = hud.pTransform != nullptr ? *hud.pTransform : base::math::CMatrix4x4();
    // Pixels become a fraction of the viewport: an offset of 2 in a width of 1280 adds 0.0015625.
    // This comes before the aspect scale, which then applies to the moved matrix.
    transform.m_af[3] += fDx / fW;
    transform.m_af[7] += fDy / fH;
    qvapi::draw::ApplyAspectScale(transform, fW / fH, true);
    qvapi::draw::SetPackMatrix(kVertexConstants, kHudTransformId, transform);
    // The cache collects the constants set above; they have to be uploaded before the draw that
    // uses them.
    if (qvapi::core::CConstantCache* pCache = qvapi::core::GetImmediateConstantCache()) pCache->Upload();
    qvapi::windx9::BindVertexBuffer(hud.pVertexBuffer);
    {
        std::lock_guard<std::recursive_mutex> guard(qvapi::windx9::GetResourceLock());
        qvapi::windx9::BindIndexBuffer(hud.pIndexBuffer);
    }
    // Draws only if both buffers really are the current ones. If either binding did not take
    // effect, DrawIndexed would use the geometry of an earlier item.
    if (hud.pIndexBuffer != nullptr && qvapi::windx9::GetCurrentIndexBuffer() == hud.pIndexBuffer &&
        hud.pVertexBuffer != nullptr && qvapi::windx9::GetCurrentVertexBuffer() == hud.pVertexBuffer) {
        // Everything is bound and the scene begun as for the draw; only a draw
        // that changes no pixel is left out.
        if (hud.bTransparent && TransparentDrawKeepsTarget()) {
            if (!qvapi::windx9::IsInScene()) {
                // The device is not null here, because TransparentDrawKeepsTarget answers false
                // without one.
                qvapi::windx9::GetDevice()->BeginScene();
                qvapi::windx9::SetInScene(true);
            }
            return;
        }
        qvapi::windx9::DrawIndexed();
    }
}

}  // namespace

// The texture of the material's first slot, or null.
static qvapi::windx9::TTextureInfo* FirstTexture(const qvapi::CMaterial& material) {
    const qvapi::TMaterialTextureSlot* pSlot = material.GetTextureSlot(0);
    if (pSlot == nullptr || pSlot->pTexture == nullptr) return nullptr;  // a material without textures
    return pSlot->pTexture->pTexture;
}

// Prepares the shared state for one mask, sorts the renderables and draws those that match. The
// light lists have to be filled before the loop, since the draws read them from the contexts. The
// order stays in m_order afterwards for DrawOpaqueAgain.
void CRenderableLists::DrawRenderables(uint32_t uMask, bool bSorted) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    if (m_renderables.GetCount() == 0) {
        // HUD mode may still be on from earlier drawing, so it is ended even when there is nothing
        // to draw.
        if (pSystem->IsHUDMode()) pSystem->SetHUDMode(false);
        return;
    }
    pSystem->SetRenderableMask(uMask);
    for (uint32_t c = 0; c < 2; ++c) {
        qvapi::draw::SDrawContext& context = pSystem->GetDrawContext(c);
        context.uPassMask = uMask;
        if (context.pState == nullptr) continue;
        // Cleared in every pass but refilled only in pass kind 0, so the other passes run with an
        // empty list instead of the lights of the previous call.
        qvapi::draw::ClearLightList(context.pState->lights);
        if (pSystem->GetPassKind() != 0) continue;
        for (uint32_t i = 0; i < m_lights.GetCount(); ++i) {
            // m_weights runs parallel to m_lights: entry i is the weight of light i, and lights at
            // or below the minimum are left out.
            if (m_weights[i] > kLightWeightMin)
                qvapi::draw::AddLight(context.pState->lights, m_lights[i], m_weights[i]);
        }
    }
    BuildOrder(bSorted);
    for (uint32_t i = 0; i < m_order.GetCount(); ++i) {
        // The masks are bit sets, and one shared bit is enough: a renderable with mask 6 is drawn
        // for a pass mask of 2, 4 or 6.
        if ((m_order[i]->uMask & uMask) != 0) DrawRenderable(*m_order[i]);
    }
    // DrawHud switches HUD mode on and leaves it on so that neighbouring HUD items share it; it
    // ends here if the last items drawn were HUD items.
    if (pSystem->IsHUDMode()) pSystem->SetHUDMode(false);
}

// Reuses the order left by the last BuildOrder and does not touch the light lists or the
// renderable mask. The order holds pointers, so the renderables it was built from must still be in
// place.
void CRenderableLists::DrawOpaqueAgain() {
    for (uint32_t i = 0; i < m_order.GetCount(); ++i) {
        if ((m_order[i]->uMask & TRenderable::kMaskOpaque) != 0) DrawRenderable(*m_order[i]);
    }
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    if (pSystem != nullptr && pSystem->IsHUDMode()) pSystem->SetHUDMode(false);
}

// Collects the eye, a world-space centre, a layer and the feature record for the key builder.
// Kinds other than model meshes and particle sets pass the default centre, layer 0 and an unfilled
// record.
uint32_t CRenderableLists::ComputeSortKey(const TRenderable& renderable) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    qvapi::draw::SDrawContext& context = pSystem->GetDrawContext(0);
    const qvapi::camera::CCamera* pCamera = pSystem->GetGfxCamera();
    const base::math::CVector3D eye = pCamera != nullptr ? pCamera->m_position : base::math::CVector3D();
    qvapi::draw::SFeatureRecord features;
    base::math::CVector3D centre;
    uint32_t uLayer = 0;
    if (renderable.uKind == TRenderable::E_KIND_MODEL_MESH) {
        const auto* pEntry = static_cast<const qvapi::geom::TDrawEntry*>(renderable.pElement);
        if (pEntry->pMesh != nullptr) {
            centre = pEntry->pMesh->localCentre;
            // The geometry features go into the record before the material's, which are added to
            // the same record.
            qvapi::draw::BuildGeometryFeatures(pEntry->pMesh, features);
        }
        if (pEntry->pMaterial != nullptr)
            qvapi::draw::BuildMaterialFeatures(features, pEntry->pMaterial, context.pState);
        uLayer = pEntry->uByte;
        if (renderable.pMatrices != nullptr && renderable.pMatrices->GetCount() > 0) {
            // Moves the mesh centre into the world with the first instance matrix only; a model
            // with several instances is therefore sorted by its first one.
            centre = (*renderable.pMatrices)[0].TransformPoint(centre);
        }
    } else if (renderable.uKind == TRenderable::E_KIND_PARTICLE_SET) {
        const auto* pSet = static_cast<const qvapi::particle::CParticleSet*>(renderable.pElement);
        centre = pSet->GetWorldMatrix().GetTranslation();
    }
    return context.sortKeys.MakeSortKey(eye, centre, uLayer, features);
}

// Answers true whenever there is no ground for culling: another pass kind, an item that is no
// model, culling switched off, or no mesh or camera. Only then are the mesh's corners tested
// against the camera.
bool CRenderableLists::IsVisible(const TRenderable& renderable) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    if (pSystem->GetPassKind() != 0) return true;
    const auto* pModel = dynamic_cast<const qvapi::geom::CModel*>(renderable.pItem);
    if (pModel == nullptr || pModel->GetMeshCulling() == 0) return true;
    const auto* pEntry = static_cast<const qvapi::geom::TDrawEntry*>(renderable.pElement);
    // Without a mesh record or a camera there is nothing to cull against.
    if (pEntry == nullptr || pEntry->pMesh == nullptr) return true;
    CRenderCamera* pCamera = FindRenderCamera(pSystem->GetCameraItem());
    if (pCamera == nullptr) return true;
    // The cloud is a member reused for every test; without the clear, corners of earlier meshes
    // would count as part of this one.
    m_pCloud->Clear();
    for (const base::math::CVector3D& corner : pEntry->pMesh->aWorldCorners) m_pCloud->AddPoint(corner);
    return pCamera->IsVertexCloudVisible(*m_pCloud);
}

void CRenderableLists::DrawRenderable(TRenderable& renderable) {
    // Counts each renderable handed over, including one that its draw method then culls or skips.
    // DrawHud adds its shadow copies on top.
    ++m_uDrawCount;
    switch (renderable.uKind) {
        case TRenderable::E_KIND_MODEL_MESH: DrawModel(renderable); return;
        case TRenderable::E_KIND_SPRITE:
        case TRenderable::E_KIND_SPRITE_GRID_OR_TEXT: DrawHud(renderable); return;
        case TRenderable::E_KIND_PARTICLE_SET: DrawParticles(renderable); return;
        case TRenderable::E_KIND_CUSTOM_MATERIAL: DrawCustomMaterial(renderable); return;
        default: return;
    }
}

// Handles two forms: a renderable without an element stands for the whole model and draws each
// entry that passes culling, while one with an element draws just that entry.
void CRenderableLists::DrawModel(TRenderable& renderable) {
    auto* pModel = dynamic_cast<qvapi::geom::CModel*>(renderable.pItem);
    if (pModel == nullptr || pModel->m_matrices.GetCount() == 0) return;
    if (renderable.pElement == nullptr) {
        CRenderSystem* pSystem = CRenderSystem::GetInstance();
        for (uint32_t i = 0; i < pModel->GetDrawEntryCount(); ++i) {
            // The copy exists only for the visibility test, which needs an element. DrawEntry can
            // take the original, because it reads nothing but pItem from the renderable.
            TRenderable mesh = renderable;
            mesh.pElement = const_cast<qvapi::geom::TDrawEntry*>(pModel->GetDrawEntry(i));
            if (pSystem->GetPassKind() == 0 && pModel->GetMeshCulling() != 0 && !IsVisible(mesh)) continue;
            DrawEntry(renderable, *pModel->GetDrawEntry(i), nullptr);
        }
        return;
    }
    // Only a positive answer is remembered. A visible mesh is not tested again while bChecked
    // stays set, whereas a culled one is tested anew on the next call.
    if (renderable.bChecked == 0) {
        renderable.bChecked = IsVisible(renderable) ? 1 : 0;
        if (renderable.bChecked == 0) return;
    }
    const auto& entry = *static_cast<const qvapi::geom::TDrawEntry*>(renderable.pElement);
    const uint32_t uPass = CRenderSystem::GetInstance()->GetPassKind();
    if (uPass == kPassAlphaDepth || uPass == kPassAlphaDepthLight || uPass == kPassAlphaVelocity) {
        // Only alpha-tested meshes with a texture draw in these passes.
        const qvapi::CMaterial* pMaterial = entry.pMaterial;
        if (pMaterial == nullptr || pMaterial->GetByte177() == 0) return;
        qvapi::windx9::TTextureInfo* pTexture = FirstTexture(*pMaterial);
        if (pTexture == nullptr) return;
        qvapi::TTextureMapping mapping;
        const bool bMapped = qvapi::ReadTextureMapping(pMaterial->GetTextureSlot(0), mapping);
        {
            std::lock_guard<std::recursive_mutex> guard(qvapi::windx9::GetResourceLock());
            qvapi::windx9::BindTexture(0, pTexture);
        }
        // Without a mapping the stage keeps its current address modes; the constants below are
        // still written from the mapping struct.
        if (bMapped) {
            qvapi::windx9::SetAddressU(0, mapping.uAddressU);
            qvapi::windx9::SetAddressV(0, mapping.uAddressV);
        }
        qvapi::windx9::SetAlphaFunc(pMaterial->GetWord184());
        // The second argument is false in the velocity pass, which selects the uncached path.
        WriteTextureConstants(mapping, uPass != kPassAlphaVelocity);
    }
    DrawEntry(renderable, entry, nullptr);
}

// Writes the texture index and the 2 x 3 texture transform for the alpha-tested passes. The cached
// path compares both with what the render system remembers and sends only what changed.
void CRenderableLists::WriteTextureConstants(const qvapi::TTextureMapping& mapping, bool bCached) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    qvapi::core::CConstantCache* pCache = qvapi::core::GetImmediateConstantCache();
    if (pCache == nullptr) return;  // none before the render system's Init
    const float c = std::cos(mapping.fRotation);
    const float s = std::sin(mapping.fRotation);
    // Rows are scale times rotation, then offset. Scale (2, 1), a quarter turn and offset (0.5, 0)
    // give the rows (0, -2, 0.5) and (1, 0, 0).
    const float afTransform[6] = {mapping.fScaleX * c, -mapping.fScaleX * s, mapping.fOffsetX,
                                  mapping.fScaleY * s, mapping.fScaleY * c,  mapping.fOffsetY};
    const float afIndex[4] = {static_cast<float>(mapping.uId), 0.0f, 0.0f, 0.0f};
    using qvapi::core::CConstantCache;
    if (!bCached) {
        // The velocity pass writes both whenever its program has them.
        qvapi::draw::SetPackFloats(kVertexConstants, kTextureIndexId, afIndex, 4);
        qvapi::draw::SetPackFloatArray(kVertexConstants, kTextureTransformId, afTransform, 3, 2);
        // Returns without touching the remembered values, which describe only what the cached path
        // has written.
        return;
    }
    const bool bDirty = pSystem->IsTextureTransformDirty();
    // The dirty flag forces both writes, even when the remembered values equal the new ones.
    if (bDirty || pSystem->GetLastTextureId() != mapping.uId) {
        if (qvapi::core::TConstantHandle h = pSystem->GetAlphaTestIndexConstant())
            pCache->SetConstant(h, afIndex, kVertexConstants, CConstantCache::TYPE_FLOAT, 4, 1, 0, sizeof afIndex);
        // Remembered even when the program has no such constant, so the lookup is not repeated for
        // the same texture.
        pSystem->SetLastTextureId(mapping.uId);
    }
    const CRenderSystem::STextureTransform transform{mapping.fScaleX, mapping.fScaleY, mapping.fOffsetX,
                                                     mapping.fOffsetY, mapping.fRotation};
    if (bDirty || !(pSystem->GetLastTextureTransform() == transform)) {
        if (qvapi::core::TConstantHandle h = pSystem->GetAlphaTestTransformConstant())
            pCache->SetConstant(h, afTransform, kVertexConstants, CConstantCache::TYPE_FLOAT_ARRAY, 3, 2, 0,
                                sizeof afTransform);
        pSystem->SetLastTextureTransform(transform);
    }
    // Cleared only after both constants have been handled, since the flag stands for the index and
    // the transform together.
    pSystem->SetTextureTransformDirty(false);
}

// Lends the model's instance matrices to draw context 0 for one DrawMesh call and takes them back
// afterwards. A non-null material replaces the entry's own for this draw.
void CRenderableLists::DrawEntry(const TRenderable& renderable, const qvapi::geom::TDrawEntry& entry,
                                 const qvapi::CMaterial* pMaterial) {
    auto* pModel = dynamic_cast<qvapi::geom::CModel*>(renderable.pItem);
    if (pModel == nullptr || pModel->m_matrices.GetCount() == 0) return;
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    qvapi::draw::SDrawContext& context = pSystem->GetDrawContext(0);
    const base::math::CMatrix4x4* pInstances = pModel->m_matrices.GetData();
    // Previous matrices are optional; without them the context gets null for the second set.
    const base::math::CMatrix4x4* pSeconds =
        pModel->m_previousMatrices.GetCount() > 0 ? pModel->m_previousMatrices.GetData() : nullptr;
    const uint32_t uCount = pModel->m_matrices.GetCount();
    context.pInstances = pInstances;
    context.pSeconds = pSeconds;
    context.uInstanceCount = uCount;
    // The matrix block of the context keeps its own copy of the same three values, so both have to
    // be set and cleared together.
    if (context.pMatrices != nullptr) {
        context.pMatrices->pInstances = pInstances;
        context.pMatrices->pSeconds = pSeconds;
        context.pMatrices->uInstanceCount = uCount;
    }
    if (pMaterial != nullptr) {
        // The material is exchanged in a copy, so the model's entry keeps its own for later draws.
        qvapi::geom::TDrawEntry covered = entry;
        covered.pMaterial = const_cast<qvapi::CMaterial*>(pMaterial);
        qvapi::draw::DrawMesh(context, covered);
    } else {
        qvapi::draw::DrawMesh(context, entry);
    }
    // The pointers lead into the model's arrays, so they must not stay in the shared context after
    // the draw, when the model may change or go away.
    context.pInstances = nullptr;
    context.pSeconds = nullptr;
    context.uInstanceCount = 0;
    if (context.pMatrices != nullptr) {
        context.pMatrices->pInstances = nullptr;
        context.pMatrices->pSeconds = nullptr;
        context.pMatrices->uInstanceCount = 0;
    }
}

// Gathers the values of a sprite or a grid mesh into one SHudValues, sets blend and texture once,
// then draws the shadow copies followed by the item itself.
void CRenderableLists::DrawHud(TRenderable& renderable) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    // Comes first because the program check further down expects the HUD program to be current by
    // then. The early returns leave the mode on; DrawRenderables and DrawOpaqueAgain end it.
    pSystem->SetHUDMode(true);
    SHudValues hud;
    // Declared outside the branch that fills it, because hud.pTransform points to it until the
    // last draw.
    base::math::CMatrix4x4 meshTransform;
    if (renderable.uKind == TRenderable::E_KIND_SPRITE) {
        // A HUD renderable over another kind of gfx item draws nothing.
        const auto* pSprite = dynamic_cast<const qvapi::geom::CSprite*>(renderable.pItem);
        if (pSprite == nullptr) return;
        hud.pTransform = &pSprite->GetTransform();
        hud.pTexture = pSprite->GetTexture();
        hud.pVertexBuffer = pSprite->GetVertexBuffer();
        hud.pIndexBuffer = pSprite->GetIndexBuffer();
        hud.uBlendOperation = pSprite->GetBlendOperation();
        hud.uBlendSource = pSprite->GetBlendSource();
        hud.uBlendDestination = pSprite->GetBlendDestination();
        hud.bClip = pSprite->GetShaderSwitch() != 0;
        const float* apPairs[3] = {pSprite->GetPair0(), pSprite->GetPair1(), pSprite->GetPair2()};
        for (uint32_t i = 0; i < 3; ++i) {
            // The three pairs land in the order SHudValues expects: pair 0 in entries 0 and 1
            // (centre), pair 1 in 2 and 3 (half size), pair 2 in 4 and 5 (border).
            hud.afClip[2 * i] = apPairs[i][0];
            hud.afClip[2 * i + 1] = apPairs[i][1];
        }
        hud.fClipValue = pSprite->GetShaderValue();
        // A sprite's shadow always takes the small pattern.
        hud.uShadow = pSprite->GetModeValue() != 0 ? 1 : 0;
        hud.bTransparent = IsTransparentSprite(*pSprite);
    } else {
        const auto* pMesh = dynamic_cast<const qvapi::geom::CGridMesh*>(renderable.pItem);
        if (pMesh == nullptr) return;  // as for sprites
        // The cells are laid out from the grid's own origin; its position moves
        // them (the stored scale is not drawn: a text's stays 0 unless set).
        const float* pPosition = pMesh->GetPosition();
        meshTransform.m_af[3] = pPosition[0];
        meshTransform.m_af[7] = pPosition[1];
        meshTransform.m_af[11] = pPosition[2];
        hud.pTransform = &meshTransform;
        hud.pTexture = pMesh->GetTexture();
        hud.pVertexBuffer = pMesh->GetVertexBuffer();
        hud.pIndexBuffer = pMesh->GetIndexBuffer();
        hud.uBlendOperation = pMesh->GetBlendOperation();
        hud.uBlendSource = pMesh->GetBlendSource();
        hud.uBlendDestination = pMesh->GetBlendDestination();
        hud.bClip = pMesh->GetShaderSwitch() != 0;
        for (uint32_t i = 0; i < 6; ++i) hud.afClip[i] = pMesh->GetRectangle()[i];
        hud.fClipValue = pMesh->GetShaderValue();
        // Modes 0, 1 and 2 pick the record directly and any other becomes 0, which keeps the index
        // inside the offset table. The transparent flag stays false for grids, so they are not
        // left out.
        hud.uShadow = pMesh->GetModeValue() <= 2 ? pMesh->GetModeValue() : 0;
    }
    // Without the HUD program (not loaded) the quad would draw with whatever is bound.
    if (qvapi::core::CProgramManager::GetInstance()->GetCurrentProgram() == nullptr) return;
    const SRenderViewport& viewport = pSystem->GetViewport();
    // A viewport without area has nowhere to put the sprite (and would divide by 0).
    if (viewport.uWidth == 0 || viewport.uHeight == 0) return;
    qvapi::windx9::SetBlendOperation(hud.uBlendOperation);
    qvapi::windx9::SetBlendFunc(hud.uBlendSource, hud.uBlendDestination);
    {
        // An untextured item samples no texture (stage off), as the screen quads do.
        std::lock_guard<std::recursive_mutex> guard(qvapi::windx9::GetResourceLock());
        qvapi::windx9::BindTexture(0, hud.pTexture);
        qvapi::windx9::SetTextureStageEnabled(0, hud.pTexture != nullptr);
    }
    PROJECT_ASSERT(hud.uShadow < qvapi::draw::kSampleOffsetRecords);
    const qvapi::draw::SSampleOffsets& shadow = qvapi::draw::kSampleOffsets[hud.uShadow];
    // Shadows are drawn before the item so that it lies on top of them. DrawRenderable has already
    // counted the item, so only the copies are added: four offsets make five draws.
    for (int32_t i = 0; i < shadow.iCount; ++i) {
        DrawHudOnce(hud, viewport, shadow.aOffsets[i].x, shadow.aOffsets[i].y, false);
        ++m_uDrawCount;
    }
    DrawHudOnce(hud, viewport, 0.0f, 0.0f, true);
}

// A null element draws all sets of the system; otherwise only the set that is the element.
void CRenderableLists::DrawParticles(TRenderable& renderable) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    // Particles may follow HUD items in the order, so HUD mode has to end before they draw.
    if (pSystem->IsHUDMode()) pSystem->SetHUDMode(false);
    auto* pSystemItem = dynamic_cast<qvapi::particle::CParticleSystem*>(renderable.pItem);
    if (pSystemItem == nullptr) return;  // no particle system behind it yet
    for (uint32_t s = 0; s < pSystemItem->GetSetCount(); ++s) {
        qvapi::particle::CParticleSet* pSet = pSystemItem->GetSet(s);
        if (pSet == nullptr || (renderable.pElement != nullptr && renderable.pElement != pSet)) continue;
        for (uint32_t c = 0; c < 2; ++c) {
            // Each set is offered to both draw contexts, unlike meshes, which use context 0 only.
            qvapi::particle::DrawParticleSet(*pSystemItem, *pSet, pSystem->GetDrawContext(c));
        }
    }
}

// Draws every entry of every covered model again with the effect's material, without a visibility
// test. Mask and sort mode of the shared context are changed for this and put back at the end.
void CRenderableLists::DrawCustomMaterial(TRenderable& renderable) {
    auto* pCustom = static_cast<qvapi::CCustomMaterial*>(renderable.pElementValue);
    // An effect that covers no model yet, or has no material, draws nothing.
    if (pCustom == nullptr || pCustom->GetModelCount() == 0 || pCustom->GetMaterial() == nullptr) return;
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    if (pSystem->IsHUDMode()) pSystem->SetHUDMode(false);
    qvapi::draw::SDrawContext& context = pSystem->GetDrawContext(0);
    const uint32_t uSavedMask = context.uPassMask;
    const uint32_t uSavedSort = context.sortKeys.GetSortMode();
    // 15 sets the four lowest mask bits, whatever mask the current pass is using.
    context.uPassMask = 15;
    context.sortKeys.SetSortMode(qvapi::builders::CSortKeyBuilder::MODE_NONE);
    for (uint32_t m = 0; m < pCustom->GetModelCount(); ++m) {
        const auto* pModel = dynamic_cast<const qvapi::geom::CModel*>(pCustom->GetModel(m));
        if (pModel == nullptr) continue;
        // A temporary renderable with just the kind and the model; DrawEntry needs no more, as the
        // entry is passed separately.
        TRenderable model;
        model.uKind = TRenderable::E_KIND_MODEL_MESH;
        model.pItem = const_cast<qvapi::geom::CModel*>(pModel);
        for (uint32_t i = 0; i < pModel->GetDrawEntryCount(); ++i) {
            DrawEntry(model, *pModel->GetDrawEntry(i), pCustom->GetMaterial());
        }
    }
    // Later renderables of the same pass use this context, so both values must be restored on
    // every way out; the loops above therefore skip with continue and never return.
    context.uPassMask = uSavedMask;
    context.sortKeys.SetSortMode(uSavedSort);
}

}  // namespace engine::render
