// Material, texture-stage and light constants.
#include "graphics/draw/MaterialConstants.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "base/log/Log.h"
#include "graphics/constants/ConstantTable.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/draw/PackConstants.h"
#include "graphics/lights/Light.h"
#include "graphics/materials/Material.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/TextureResource.h"

namespace qvapi::draw {

namespace {

// Turns a material and a light list into device state and shader constants for the next draw.
// ApplyMaterial binds the program first, because the SetPack helpers look their ids up in the
// current program's pack; constants sent earlier would be resolved against the previous program.
// Textures, blending, depth, alpha and stencil states follow. SetLightListConstants relies on that
// same current program and fills light slots spaced nine pixel ids apart, from id 15. Ids that the
// pack lacks are skipped, so programs with different constants can share this one sequence.
constexpr uint32_t kTextureUnits = 3;
constexpr uint32_t kEngineLinearFilter = 2;
constexpr uint32_t kEngineLess = 4;
constexpr uint32_t kEngineLessEqual = 5;
constexpr uint32_t kEngineBlendAdd = 0;
constexpr uint32_t kEngineBlendSrcAlpha = 6;
constexpr uint32_t kEngineBlendOne = 1;
constexpr float kMipLodBias = -0.8f;
// 127 of 255 through SetAlphaRef's truncation.
constexpr float kAlphaRef = 0.5f;
// Shader-parameter items are {id, type, values from byte 8}.
constexpr uint32_t kParamValueOffset = 8;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// The index counts 4-byte words, so index 7 reads bytes 28 to 31. The copy works at an unaligned
// address, which matters for offsets taken from a file. There is no bounds check; the caller must
// have made sure the word exists.
uint32_t U32At(const uint8_t* p, uint32_t uIndex) {
    uint32_t u;
    std::memcpy(&u, p + 4 * uIndex, 4);
    return u;
}

float FloatAt(const uint8_t* p, uint32_t uIndex) {
    float f;
    std::memcpy(&f, p + 4 * uIndex, 4);
    return f;
}

// Keeps the bit pattern instead of converting the value: 1.0f gives 0x3F800000, not 1.
uint32_t BitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Sets a pixel constant of a three-float block with 0 as its fourth value.
void SetBlock3(uint32_t uId, const float* pBlock) {
    // Zeros are sent for an absent block because a skipped call could leave an earlier material's
    // values in the constant while the same program stays bound.
    if (pBlock == nullptr) {
        SetPackVector(kPixelConstants, uId, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    SetPackVector(kPixelConstants, uId, pBlock[0], pBlock[1], pBlock[2], 0.0f);
}

// A parameter block of four floats (zeros when the material has none).
void SetParameterBlock(uint32_t uId, const uint8_t* pBlock) {
    float af[4] = {};
    if (pBlock != nullptr) std::memcpy(af, pBlock, sizeof af);
    SetPackFloats(kPixelConstants, uId, af, 4);
}

// Block C has room for four floats in the definition; a private copy holds
// three, so the fourth then comes from the definition.
void SetBlockC(const CMaterial& material) {
    float af[4] = {};
    const float* pBlock = material.GetBlock(CMaterial::BLOCK_C);
    const TMaterialDefinition* pDefinition = material.GetDefinition();
    if (pBlock != nullptr) std::memcpy(af, pBlock, 3 * sizeof(float));
    // Only af[3] is written here, so the three values copied above survive. Offset 12 is three
    // floats past the start of the block. Without a definition image the fourth value stays 0.
    if (pDefinition != nullptr && pDefinition->pImage != nullptr) {
        af[3] = pDefinition->ReadFloat(MaterialLayout::kBlockC + 12);
    }
    SetPackFloats(kPixelConstants, 7, af, 4);
}

// The chain of shader parameters at 264: nodes {item, next} of file offsets.
void SetShaderParameters(const CMaterial& material, const windx9::TProgramInfo* pInfo) {
    const TMaterialDefinition* pDefinition = material.GetDefinition();
    if (pDefinition == nullptr || pDefinition->pImage == nullptr) return;
    const uint8_t* pImage = pDefinition->pImage;
    const uint32_t uSize = pDefinition->uImageSize;
    uint32_t uNode = pDefinition->ReadU32(MaterialLayout::kShaderParams);
    // The definition's check bounds the chain; a walk longer than the image has nodes stops.
    for (uint32_t uSteps = 0; uNode != 0 && uSteps <= uSize / 8; ++uSteps) {
        // Testing the space left by subtraction avoids the wrap that uNode + 8 could suffer with a
        // huge offset. In an image of 100 bytes, node 96 leaves 4 bytes, fewer than the 8 a node
        // takes, and the walk ends.
        if (uNode > uSize || uSize - uNode < 8) return;
        const uint32_t uItem = U32At(pImage + uNode, 0);
        // The link is followed before the item is checked, so each continue below drops one
        // parameter and moves on. Read any later, a skipped item would leave uNode on the same
        // node until the steps ran out.
        uNode = U32At(pImage + uNode, 1);
        if (uItem > uSize || uSize - uItem < MaterialLayout::kShaderParamSize) continue;
        const uint8_t* pItem = pImage + uItem;
        const uint32_t uType = U32At(pItem, 1);
        const uint32_t uValues = (uType == 3 || uType == 4) ? 4 : 1;
        if (uType > 4) continue;
        // The values need their own check, since their number depends on the type: four values end
        // at byte 24 of the item, a single one at byte 12.
        if (uSize - uItem < kParamValueOffset + 4 * uValues) {
            LOG_DEBUG("render", "shader parameter %u: values outside the file", U32At(pItem, 0));
            continue;
        }
        core::TConstantHandle hConstant = nullptr;
        // A parameter the current program's pack lacks is passed over. Success also means that the
        // immediate cache exists, which is why pCache is used below without a null test.
        if (!FindPackConstant(kPixelConstants, U32At(pItem, 0), hConstant)) continue;
        const uint8_t* pValue = pItem + kParamValueOffset;
        core::CConstantCache* pCache = core::GetImmediateConstantCache();
        int32_t aiValues[4] = {};
        std::memcpy(aiValues, pValue, 4 * uValues);
        switch (uType) {
            // Type 0 goes straight to the constant table of the program given by pInfo, not
            // through the immediate cache. If there is no such table, the value is dropped.
            case 0:
                if (core::IConstantTable* pTable = core::GetProgramConstantTable(pInfo, kPixelConstants)) {
                    pTable->SetBoolArray(hConstant, aiValues, 1);
                }
                break;
            case 1:
            case 3:
                pCache->SetConstant(hConstant, aiValues, kPixelConstants, core::CConstantCache::TYPE_INT, uValues, 1, 0,
                                    4 * uValues);
                break;
            // Types 2 and 4 arrive here: their words already hold float bit patterns, so they are
            // passed on as floats without conversion, one value for type 2 and four for type 4.
            default:
                SetPackFloats(kPixelConstants, U32At(pItem, 0), reinterpret_cast<const float*>(aiValues), uValues);
                break;
        }
    }
}

// Texture units 0 to 2 from the material's mapping records; vertex id 87
// takes their size values.
void SetTextureUnits(const CMaterial& material) {
    // A unit without a mapping keeps 0 here, and the fourth value stays 0 because there are only
    // three units. The array is sent once, after the loop has filled it.
    float afSizes[4] = {};
    for (uint32_t uUnit = 0; uUnit < kTextureUnits; ++uUnit) {
        const TMaterialTextureSlot* pSlot = material.GetTextureSlot(uUnit);
        if (pSlot == nullptr || pSlot->pMapping == nullptr) {
            {
                // The lock spans both the test and the bind, so no other thread that takes it can
                // change the stage's texture in between. The inner braces release it before the
                // stage is disabled.
                std::lock_guard<std::recursive_mutex> guard(windx9::GetResourceLock());
                if (windx9::GetStageTexture(uUnit) != nullptr) windx9::BindTexture(uUnit, nullptr);
            }
            windx9::SetTextureStageEnabled(uUnit, false);
            continue;
        }
        const uint8_t* pMapping = pSlot->pMapping;
        afSizes[uUnit] = static_cast<float>(U32At(pMapping, 1));
        windx9::SetTextureStageEnabled(uUnit, true);
        // A mapping without a texture still leaves the unit enabled, with null passed to the bind;
        // only a missing slot or mapping turns the unit off.
        windx9::BindTexture(uUnit, pSlot->pTexture != nullptr ? pSlot->pTexture->pTexture : nullptr);
        windx9::SetMinFilter(uUnit, kEngineLinearFilter);
        windx9::SetMagFilter(uUnit, kEngineLinearFilter);
        windx9::SetMipFilter(uUnit, kEngineLinearFilter);
        windx9::SetAddressU(uUnit, U32At(pMapping, 7));
        windx9::SetAddressV(uUnit, U32At(pMapping, 8));
        // Direct3D 9 sampler states take a 32-bit word, so the bias is handed over as the float's
        // bits. Passing the float itself would convert it to an integer.
        windx9::SetMipLodBias(uUnit, BitsOf(kMipLodBias));
        const float sx = FloatAt(pMapping, 2);
        const float sy = FloatAt(pMapping, 3);
        const float r = FloatAt(pMapping, 4);
        const float c = std::cos(r);
        const float s = std::sin(r);
        // Two rows of three: a rotation row times its scale, then an offset. With sx = 2, sy = 1,
        // r = 0 and offsets 0.5 and 0, the rows are (2, 0, 0.5) and (0, 1, 0). The angle r is in
        // radians, unlike the light angles, which are in degrees.
        const float afTexture[6] = {sx * c, -sx * s, FloatAt(pMapping, 5), sy * s, sy * c, FloatAt(pMapping, 6)};
        SetPackFloatArray(kVertexConstants, 122 + uUnit, afTexture, 3, 2);
    }
    SetPackFloats(kVertexConstants, 87, afSizes, 4);
}

// Stage 3: a definition word cannot name a device texture here, so the stage
// is always switched off with the default texture on it.
void SetStage3() {
    windx9::SetTextureStageEnabled(3, false);
    std::lock_guard<std::recursive_mutex> guard(windx9::GetResourceLock());
    if (windx9::GetStageTexture(3) != nullptr) windx9::BindTexture(3, nullptr);
}

// Pixel ids 89 to 91: each index of words 136 to 144 picks parameter block 2 + index.
void SetSelectedParameters(const CMaterial& material) {
    const TMaterialDefinition* pDefinition = material.GetDefinition();
    if (pDefinition == nullptr || pDefinition->pImage == nullptr) return;
    for (uint32_t i = 0; i < 3; ++i) {
        // The words lie at bytes 136, 140 and 144. An index of 1 in the second word sends
        // parameter block 3 to pixel id 90. An index above 2 leaves its id unwritten, while a
        // valid index whose block is absent sends zeros.
        const uint32_t uIndex = pDefinition->ReadU32(136 + 4 * i);
        // Blocks 2 to 4 exist; a larger index names nothing.
        if (uIndex > 2) continue;
        SetParameterBlock(89 + i, material.GetParameterBlock(2 + uIndex));
    }
}

// Slot k owns the ids from 15 + 9k: kind and factor first, then distances with cone cosines, two
// colours, and position and direction at 21 + 9k and 22 + 9k. Slot 2 thus starts at 33 and has its
// position at 39. Each kind writes only the ids it needs. The last slot, 7, ends at 85, below the
// parameter ids that start at 89.
void SetLightSlot(const light::CLight& light, float w, uint32_t k) {
    const int32_t iKind = light.GetKind();
    // The light's flag byte is never set in this layer.
    SetPackVector(kPixelConstants, 15 + 9 * k, static_cast<float>(iKind), 0.0f, light.GetFactor(), 0.0f);
    const float* pColour2 = light.GetColour(2);
    const float* pColour3 = light.GetColour(3);
    // Ambient light goes to the shared id 14 instead of a slot. The kind just written to slot k
    // does not last: the caller leaves its count unchanged, so the next light or the final
    // clearing overwrites it. Id 14 is replaced, not added to, so the last ambient light handled
    // decides it.
    if (iKind == light::LIGHT_AMBIENT) {
        SetPackVector(kPixelConstants, 14, pColour3[0] * w, pColour3[1] * w, pColour3[2] * w, pColour3[3] * w);
        return;
    }
    const base::math::CVector3D& position = light.GetPosition();
    const base::math::CVector3D& direction = light.GetDirection();
    // The cone angles are full angles, hence the halving, and the end angle comes before the start
    // angle. An end of 90 degrees and a start of 60 give cos 45 = 0.707 and cos 30 = 0.866.
    if (iKind == light::LIGHT_SPOT) {
        SetPackVector(kPixelConstants, 16 + 9 * k, light.GetDistanceStart(), light.GetDistanceEnd(),
                      std::cos(light.GetAngleEnd() * kDegreesToRadians / 2.0f),
                      std::cos(light.GetAngleStart() * kDegreesToRadians / 2.0f));
        SetPackVector(kPixelConstants, 21 + 9 * k, position.x, position.y, position.z, 0.0f);
    } else if (iKind == light::LIGHT_OMNI) {
        SetPackVector(kPixelConstants, 16 + 9 * k, light.GetDistanceStart(), light.GetDistanceEnd(), 0.0f, 0.0f);
        SetPackVector(kPixelConstants, 21 + 9 * k, position.x, position.y, position.z, 0.0f);
    }
    if (iKind == light::LIGHT_DIRECTIONAL || iKind == light::LIGHT_SPOT) {
        SetPackVector(kPixelConstants, 22 + 9 * k, direction.x, direction.y, direction.z, 0.0f);
    }
    // This is a range test on the kind numbers, so renumbering the light kinds would change which
    // lights send colours. The weight scales all four values of both colours; position, distances
    // and factor are sent unweighted.
    if (iKind >= light::LIGHT_DIRECTIONAL && iKind <= light::LIGHT_OMNI) {
        SetPackVector(kPixelConstants, 17 + 9 * k, pColour2[0] * w, pColour2[1] * w, pColour2[2] * w, pColour2[3] * w);
        SetPackVector(kPixelConstants, 18 + 9 * k, pColour3[0] * w, pColour3[1] * w, pColour3[2] * w, pColour3[3] * w);
    }
}

void SetExtraLight(const SExtraLight& extra) {
    // Without an extra light the ids get what kind 1 would send with direction (0, -1, 0) and
    // black colours, so no earlier extra light's colours stay behind. Ids 128 and 130 are not
    // written, just as for kind 1.
    if (extra.uKind == 0) {
        SetPackVector(kPixelConstants, 125, 1.0f, 0.0f, 0.0f, 0.0f);
        SetPackVector(kPixelConstants, 129, 0.0f, -1.0f, 0.0f, 0.0f);
        SetPackVector(kPixelConstants, 127, 0.0f, 0.0f, 0.0f, 1.0f);
        SetPackVector(kPixelConstants, 126, 0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    SetPackVector(kPixelConstants, 125, static_cast<float>(extra.uKind), 0.0f, 0.0f, 0.0f);
    const float* d = extra.afDirection;
    const float* p = extra.afPosition;
    // Kind 1 needs only a direction, kind 2 adds position, distances and cone cosines, and kind 3
    // has position and distances but no direction. Any other kind sends just its number and the
    // colours below.
    switch (extra.uKind) {
        case 1: SetPackVector(kPixelConstants, 129, d[0], d[1], d[2], 0.0f); break;
        case 2:
            SetPackVector(kPixelConstants, 128, extra.fDistanceStart, extra.fDistanceEnd,
                          std::cos(extra.fAngleEnd * kDegreesToRadians / 2.0f),
                          std::cos(extra.fAngleStart * kDegreesToRadians / 2.0f));
            SetPackVector(kPixelConstants, 130, p[0], p[1], p[2], 0.0f);
            SetPackVector(kPixelConstants, 129, d[0], d[1], d[2], 0.0f);
            break;
        case 3:
            SetPackVector(kPixelConstants, 128, extra.fDistanceStart, extra.fDistanceEnd, 0.0f, 0.0f);
            SetPackVector(kPixelConstants, 130, p[0], p[1], p[2], 0.0f);
            break;
        default: break;
    }
    SetPackVector(kPixelConstants, 127, extra.afColour1[0], extra.afColour1[1], extra.afColour1[2], 1.0f);
    SetPackVector(kPixelConstants, 126, extra.afColour2[0], extra.afColour2[1], extra.afColour2[2], 1.0f);
}

}  // namespace

// Call this after the program has selected its device program, as ApplyMeshProgram does. With a
// null program the render states and textures are still set, but the pack constants are skipped
// because no program is current.
void ApplyMaterial(const CMaterial& material, bool bAdditive, bool bDepthWrite) {
    // 1. The program: binding it hands it to the immediate cache, which is
    // reset when its program differs.
    program::CProgram* pProgram = material.GetProgram();
    windx9::TProgramInfo* pInfo = pProgram != nullptr ? pProgram->GetProgramInfo() : nullptr;
    windx9::SetProgram(pInfo);
    core::CProgramManager::GetInstance()->SetCurrentProgram(pProgram);

    // 2, 3. Material blocks and shader parameters.
    SetBlock3(8, material.GetBlock(CMaterial::BLOCK_B));
    // The ids run against the block letters: B goes to 8 and A to 9.
    SetBlock3(9, material.GetBlock(CMaterial::BLOCK_A));
    SetBlockC(material);
    SetParameterBlock(10, material.GetParameterBlock(0));
    SetParameterBlock(11, material.GetParameterBlock(1));
    SetShaderParameters(material, pInfo);

    // 4 to 7. Textures and the selected parameter blocks.
    SetTextureUnits(material);
    SetStage3();
    SetSelectedParameters(material);

    // 8. Blending.
    const bool bBlend = material.GetWord200() != 0;
    if (bBlend) {
        windx9::SetBlendEnable(true);
        // The additive flag overrides the material's own blend words, but only inside this branch:
        // a material that does not blend stays opaque whatever the flag says.
        if (bAdditive) {
            windx9::SetBlendOperation(kEngineBlendAdd);
            windx9::SetBlendFunc(kEngineBlendSrcAlpha, kEngineBlendOne);
        } else {
            const float* pBlend = material.GetBlock(CMaterial::BLOCK_D);
            uint32_t au[3] = {};
            // The block is typed as floats but holds three integers: operation, source factor and
            // destination factor. Copying the bytes keeps them intact. An absent block gives three
            // zeros.
            if (pBlend != nullptr) std::memcpy(au, pBlend, sizeof au);
            windx9::SetBlendOperation(au[0]);
            windx9::SetBlendFunc(au[1], au[2]);
        }
    } else {
        windx9::SetBlendEnable(false);
    }

    // 9, 10. Depth test and write, alpha test.
    const bool bAlphaTest = material.GetByte177() != 0;
    windx9::SetDepthTestEnable(material.GetByte178() != 0);
    // The caller's flag matters only for an opaque material without alpha test. With byte 179 set
    // and no blending or alpha test, a false bDepthWrite turns depth writing off; with either of
    // them on, it stays on.
    windx9::SetDepthWriteEnable(material.GetByte179() != 0 && (bDepthWrite || bBlend || bAlphaTest));
    windx9::SetAlphaTestEnable(bAlphaTest);
    if (bAlphaTest) {
        windx9::SetAlphaFunc(material.GetWord184());
        windx9::SetAlphaRef(kAlphaRef);
    }

    // 11. An opaque material that asks for less draws less-or-equal.
    const uint32_t uDepthFunc = material.GetWord188();
    // Engine value 4 becomes 5 for opaque materials, so pixels at exactly the stored depth pass. A
    // blended material that asks for 4 keeps 4.
    windx9::SetDepthFunc(!bBlend && uDepthFunc == kEngineLess ? kEngineLessEqual : uDepthFunc);

    // 12 to 14.
    const float fValue = material.GetFloat192();
    SetPackFloats(kVertexConstants, 131, &fValue, 1);
    const bool bStencil = material.GetByte180() != 0;
    windx9::SetStencilEnable(bStencil);
    if (bStencil) {
        uint32_t au[6] = {};
        std::memcpy(au, material.GetFloats232(), sizeof au);
        // The second and third words trade places in this call, so the stored order is not the
        // argument order. Like the blend words, they are integers kept in float storage.
        windx9::SetStencilOps(au[0], au[2], au[1]);
        windx9::SetStencilFunc(au[3], au[4], au[5]);
    }
    windx9::SetCullMode(material.GetWord12());
}

void SetLightListConstants(SLightList& list) {
    SetPackVector(kPixelConstants, 14, 0.0f, 0.0f, 0.0f, 0.0f);
    list.uUsedCount = 0;
    // Both counts are clamped before use: the slot maximum keeps the highest slot start at 15 + 9
    // * 7 = 78, and the listed count keeps the index inside aEntries.
    const uint32_t uSlotMax = list.uSlotMax < kLightSlotMax ? list.uSlotMax : kLightSlotMax;
    const uint32_t uListed = list.uListedCount < kListedLightMax ? list.uListedCount : kListedLightMax;
    for (uint32_t i = 0; i < uListed && list.uUsedCount < uSlotMax; ++i) {
        const SLightListEntry& entry = list.aEntries[i];
        if (entry.pLight == nullptr) continue;
        SetLightSlot(*entry.pLight, entry.fWeight, list.uUsedCount);
        // Only lights that fill a slot move the count on. A directional, an ambient and an omni
        // light use slots 0 and 1 and leave the count at 2. Once the slots are full the loop ends,
        // even if an ambient light is still to come.
        if (entry.pLight->GetKind() != light::LIGHT_AMBIENT) ++list.uUsedCount;
    }
    SetExtraLight(list.extra);
    // Just the first vector of each free slot is zeroed, which sets its kind to 0; its old colours
    // and positions remain. With two slots used out of eight, this writes ids 33, 42 and so on up
    // to 78.
    for (uint32_t k = list.uUsedCount; k < uSlotMax; ++k) {
        SetPackVector(kPixelConstants, 15 + 9 * k, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

}  // namespace qvapi::draw
