// The render system's pass kinds, renderable mask and 2D mode: each pass kind
// puts the device into one fixed configuration for a whole step of a frame.
#include <bit>

#include "base/global/StrId.h"
#include "engine/render/RenderSystem.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/draw/PackConstants.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/programs/ShaderProgramNames.h"
#include "graphics/res/ShaderPackResource.h"
#include "graphics/shaders/ShaderInfo.h"

namespace engine::render {

namespace windx9 = qvapi::windx9;

namespace {

// The device layer's engine values.
constexpr uint32_t kCompareAlways = 0;
constexpr uint32_t kCompareEqual = 2;
constexpr uint32_t kCompareLess = 4;
constexpr uint32_t kCompareLessEqual = 5;
constexpr uint32_t kCullCounterClockwise = 2;
constexpr uint32_t kCullClockwise = 3;
constexpr uint32_t kCullNone = 4;
constexpr uint32_t kBlendAdd = 0;
constexpr uint32_t kFactorZero = 0;
constexpr uint32_t kFactorOne = 1;
constexpr uint32_t kFactorSourceAlpha = 6;
constexpr uint32_t kFactorInverseSourceAlpha = 7;
constexpr uint32_t kAddressClamp = 0;
constexpr uint32_t kAddressBorder = 1;
constexpr uint32_t kFilterNone = 0;
constexpr uint32_t kFilterPoint = 1;
constexpr uint32_t kFilterLinear = 2;
constexpr float kAlphaReference = 0.5f;

// Constant ids of the built-in programs' packs.
constexpr uint32_t kHudTransformId = 1;
constexpr uint32_t kHudColourOffsetId = 87;
constexpr uint32_t kTextureTransformId = 122;
constexpr uint32_t kTextureIndexId = 1000;
constexpr uint32_t kShadowMatrixId = 1001;
constexpr uint32_t kShadowParamsId = 1002;

// One row of the state table; -1 leaves a state as it was.
struct SPassState {
    // Points at the name rather than a program, so the lookup happens each time the pass is
    // applied.
    const base::global::CStrId* pProgram;  // null: no program bound
    int8_t iColorWrite;
    int8_t iBlend;
    int8_t iDepthTest;
    int8_t iDepthWrite;
    int8_t iDepthFunc;
    int8_t iAlphaTest;  // 1: on with reference 0.5
    int8_t iStages;     // 0 cleared and all off, 1 cleared and stage 0 on, -1 left
    int8_t iCull;
    // The sort mode and the two flags below have no leave-alone value; applying a row always sets
    // them.
    uint8_t uSortMode;
    uint8_t bMaterialProgram;
    uint8_t bMaterialFlag;
};

// The row number is the pass kind. ApplyPassKind also tests for kinds 0, 4, 5, 7, 8 and 9 by
// number, so moving or inserting a row means changing those tests too. Row 5, for example, tests
// for equal depth and writes none, so it blends only over pixels whose stored depth matches what
// it draws.
constexpr SPassState kPassStates[CRenderSystem::kPassKindCount] = {
    {nullptr, 1, -1, -1, -1, -1, -1, -1, kCullClockwise, 0, 1, 1},
    {&qvapi::program::ShaderProgramNames.zfill, 0, 0, 1, 1, kCompareLess, 0, 0, kCullClockwise, 1, 0, 0},
    {&qvapi::program::ShaderProgramNames.zfill, 1, 0, 1, 1, kCompareLess, 0, 0, kCullCounterClockwise, 1, 0, 1},
    {&qvapi::program::ShaderProgramNames.zfill, 1, 0, 1, 1, kCompareLess, 0, 0, kCullClockwise, 1, 0, 0},
    {&qvapi::program::ShaderProgramNames.zfillAlphaTest, 1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 1},
    {&qvapi::program::ShaderProgramNames.shadowPass, -1, 1, 1, 0, kCompareEqual, 0, -1, -1, 1, 0, 1},
    {nullptr, 0, 0, 1, 1, kCompareLess, 0, 0, kCullClockwise, 0, 1, 1},
    {&qvapi::program::ShaderProgramNames.zfillAlphaTest, 0, 0, 1, 1, -1, 1, 1, -1, 1, 0, 1},
    {&qvapi::program::ShaderProgramNames.velocity, 1, 0, 1, 0, kCompareLessEqual, 0, 0, kCullClockwise, 1, 0, 0},
    {&qvapi::program::ShaderProgramNames.velocity, 1, 0, 1, 0, kCompareLessEqual, 1, 1, kCullClockwise, 1, 0, 1},
};

// At most stage 0 ends up enabled, and with no texture bound, so whatever draws next has to bind
// its own.
void ClearStages(bool bStageZeroOn) {
    for (uint32_t uStage = 0; uStage < 4; ++uStage) {
        windx9::BindTexture(uStage, nullptr);
        windx9::SetTextureStageEnabled(uStage, bStageZeroOn && uStage == 0);
    }
}

}  // namespace

void CRenderSystem::MarkStep(const char* szName) { const base::global::CStrId marker(szName); }

// The mode is held by the render system, its own sort keys and the sort keys of each draw context.
// Change it through here so that they stay in agreement.
void CRenderSystem::SetSortModeValue(uint32_t uMode) {
    m_uSortMode = uMode;
    m_sortKeys.SetSortMode(uMode);
    for (qvapi::draw::SDrawContext& context : m_aContexts) context.sortKeys.SetSortMode(uMode);
}

// Asking for the current kind again returns at once, so a new texture, matrix or vector passed
// with it is ignored until another kind has been set in between. An unknown kind is applied as
// kind 0, but the number asked for is the one remembered.
void CRenderSystem::SetPassKind(uint32_t uKind, qvapi::tex::windx9::TTextureInfo* pTexture,
                                const base::math::CMatrix4x4* pMatrix, const float* pVector) {
    if (uKind == m_uPassKind) return;
    m_uPassKind = uKind;
    ApplyPassKind(uKind < kPassKindCount ? uKind : 0, pTexture, pMatrix, pVector);
}

// Applies the table row first and then the extras of the kinds that need more than a row can hold.
// The kind indexes the table unchecked; SetPassKind has already brought it into range. The
// texture, matrix and vector are used by kind 5 alone.
void CRenderSystem::ApplyPassKind(uint32_t uKind, qvapi::tex::windx9::TTextureInfo* pTexture,
                                  const base::math::CMatrix4x4* pMatrix, const float* pVector) {
    const SPassState& state = kPassStates[uKind];
    qvapi::core::CProgramManager* pPrograms = qvapi::core::CProgramManager::GetInstance();

    // The program: none for kind 0 (the materials bring theirs), the named one otherwise.
    qvapi::program::CProgram* pProgram = nullptr;
    if (uKind == 0) {
        pPrograms->SetCurrentProgram(nullptr);
    } else if (state.pProgram != nullptr) {
        pProgram = pPrograms->FindProgram(*state.pProgram);
        if (pProgram != nullptr) {
            if (uKind == 8 || uKind == 9) {
                // Kinds 8 and 9 share one program and differ in its features, so the variant is
                // selected before GetProgramInfo is read for the bind below.
                pProgram->SetFeatures(uKind == 9 ? kAlphaTestedVelocityFlags : 0u);
                pProgram->SelectProgram();
            }
            if (uKind == 4 || uKind == 7) {
                // The texture-transform registers of the variant about to be bound.
                m_hAlphaTestTransform = nullptr;
                // Both handles are cleared before the lookups, so a constant the variant lacks
                // leaves null and not a handle from an earlier variant.
                m_hAlphaTestIndex = nullptr;
                m_iAlphaTestVariant = pProgram->GetSelectedIndex();
                const qvapi::res::CShaderPackResource* pPack = pProgram->GetShaderPack();
                windx9::TConstantHandle hConstant = nullptr;
                if (qvapi::res::GetPackConstant(pPack, 0, m_iAlphaTestVariant, kTextureTransformId, hConstant))
                    m_hAlphaTestTransform = hConstant;
                if (qvapi::res::GetPackConstant(pPack, 0, m_iAlphaTestVariant, kTextureIndexId, hConstant))
                    m_hAlphaTestIndex = hConstant;
            }
            pPrograms->SetCurrentProgram(pProgram);
            windx9::SetProgram(pProgram->GetProgramInfo());
        } else {
            pPrograms->SetCurrentProgram(nullptr);  // nothing of an earlier pass's program is written
        }
    }

    // A value of -1 skips the call, so that state carries over from the pass before. Kinds 4 and
    // 7, for instance, keep the earlier depth function and cull mode.
    if (state.iColorWrite >= 0) windx9::SetColorWriteEnable(state.iColorWrite != 0);
    if (state.iBlend >= 0) windx9::SetBlendEnable(state.iBlend != 0);
    if (state.iDepthTest >= 0) windx9::SetDepthTestEnable(state.iDepthTest != 0);
    if (state.iDepthWrite >= 0) windx9::SetDepthWriteEnable(state.iDepthWrite != 0);
    if (state.iDepthFunc >= 0) windx9::SetDepthFunc(static_cast<uint32_t>(state.iDepthFunc));
    if (uKind == 0) {
        windx9::SetAlphaFunc(kCompareAlways);  // the enable stays as it was
    } else if (state.iAlphaTest >= 0) {
        windx9::SetAlphaTestEnable(state.iAlphaTest != 0);
        if (state.iAlphaTest != 0) windx9::SetAlphaRef(kAlphaReference);
    }
    windx9::SetStencilEnable(false);
    if (state.iStages >= 0) ClearStages(state.iStages != 0);
    if (state.iCull >= 0) windx9::SetCullMode(static_cast<uint32_t>(state.iCull));
    SetSortModeValue(state.uSortMode);
    m_bMaterialProgram = state.bMaterialProgram != 0;
    m_bMaterialFlag = state.bMaterialFlag != 0;
    // The material flags are copied into both state records and both contexts, so they follow the
    // pass without asking the render system.
    for (uint32_t i = 0; i < 2; ++i) {
        m_aStateRecords[i].bApplyMaterial = state.bMaterialProgram;
        m_aContexts[i].bRenderSystemByte = state.bMaterialFlag;
    }

    if (uKind == 4 || uKind == 7) {
        windx9::SetMinFilter(0, kFilterLinear);
        windx9::SetMagFilter(0, kFilterLinear);
        windx9::SetMipFilter(0, kFilterLinear);
        // The device takes the bias as the raw bits of a float in an integer, hence the bit cast;
        // converting -0.8 by value would lose it. A negative bias picks sharper mip levels.
        windx9::SetMipLodBias(0, std::bit_cast<uint32_t>(-0.8f));
        // The handles were just looked up again, so the texture transform counts as not yet
        // written for them.
        m_bTextureTransformDirty = true;
    } else if (uKind == 5) {
        // The result is source * a + target * (1 - a): with alpha 0.25, a black source turns a
        // target of 0.8 into 0.6.
        windx9::SetBlendOperation(kBlendAdd);
        windx9::SetBlendFunc(kFactorSourceAlpha, kFactorInverseSourceAlpha);
        // The row for kind 5 leaves the stages alone, so they are set up here: the given texture
        // on stage 0, and stages 1 to 3 emptied and switched off.
        windx9::BindTexture(0, pTexture);
        for (uint32_t uStage = 1; uStage < 4; ++uStage) windx9::BindTexture(uStage, nullptr);
        windx9::SetTextureStageEnabled(0, true);
        for (uint32_t uStage = 1; uStage < 4; ++uStage) windx9::SetTextureStageEnabled(uStage, false);
        // Lookups outside the texture return the border colour, which is 1.0 in every channel,
        // instead of repeating or stretching edge texels.
        windx9::SetAddressU(0, kAddressBorder);
        windx9::SetAddressV(0, kAddressBorder);
        windx9::SetBorderColor(0, 0xFFFFFFFFu);
        // Point sampling without mip levels returns single stored texels, never a blend of
        // neighbours.
        windx9::SetMagFilter(0, kFilterPoint);
        windx9::SetMinFilter(0, kFilterPoint);
        windx9::SetMipFilter(0, kFilterNone);
        windx9::SetMipLodBias(0, 0);
        windx9::SetMaxMipLevel(0, 0);
        // Each constant only when the program has it.
        if (pProgram != nullptr && pMatrix != nullptr)
            qvapi::draw::SetPackMatrix(qvapi::draw::kPixelConstants, kShadowMatrixId, *pMatrix);
        // pVector must point at four floats or more. When the program was not found, neither
        // constant is written.
        if (pProgram != nullptr && pVector != nullptr)
            qvapi::draw::SetPackFloats(qvapi::draw::kPixelConstants, kShadowParamsId, pVector, 4);
    }
}

// The sort mode follows the mask only in kind 0; the other kinds keep the mode of their row.
// Entering kind 0 sets mode 0, so the mask has to be set after the pass kind for its mode to hold.
void CRenderSystem::SetRenderableMask(uint32_t uMask) {
    m_uRenderableMask = uMask;
    for (qvapi::draw::SDrawContext& context : m_aContexts) context.uPassMask = uMask;
    if (m_uPassKind != 0) return;
    uint32_t uMode = 0;
    // The opaque mask 1 gives mode 3. A single blended mask, or all three together (2 + 4 + 8 =
    // 14), gives mode 2. Other combinations, such as 15, stay at mode 0.
    if (uMask == 1) {
        uMode = 3;
    } else if (uMask == 2 || uMask == 4 || uMask == 8 || uMask == 14) {
        uMode = 2;
    }
    SetSortModeValue(uMode);
}

// Switching off does not bring back what was set before; it puts fixed values in place. Asking for
// the mode already in force does nothing.
void CRenderSystem::SetHUDMode(bool bOn) {
    if (m_bHUDMode == bOn) return;
    m_bHUDMode = bOn;
    qvapi::core::CProgramManager* pPrograms = qvapi::core::CProgramManager::GetInstance();
    if (bOn) {
        // Without the program the constants are skipped, but the states below are still set.
        if (qvapi::program::CProgram* pHud = pPrograms->FindProgram(qvapi::program::ShaderProgramNames.hud)) {
            pPrograms->SetCurrentProgram(pHud);
            windx9::SetProgram(pHud->GetProgramInfo());
            // Written after the program is made current, since pack constants go to the current
            // program. This starts the HUD with a default matrix and no colour offset.
            qvapi::draw::SetPackMatrix(qvapi::draw::kVertexConstants, kHudTransformId, base::math::CMatrix4x4());
            qvapi::draw::SetPackVector(qvapi::draw::kVertexConstants, kHudColourOffsetId, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        windx9::SetMagFilter(0, kFilterLinear);
        windx9::SetMinFilter(0, kFilterLinear);
        windx9::SetMipFilter(0, kFilterNone);
        windx9::SetMipLodBias(0, 0);
        windx9::SetMaxMipLevel(0, 0);
        // Clamped, whatever the draw before left on the stage.
        windx9::SetAddressU(0, kAddressClamp);
        windx9::SetAddressV(0, kAddressClamp);
        windx9::SetTextureStageEnabled(0, true);
        // One stage further than the pass setup reaches, so stage 4 is switched off here as well.
        for (uint32_t uStage = 1; uStage < 5; ++uStage) windx9::SetTextureStageEnabled(uStage, false);
        windx9::SetBlendEnable(true);
        windx9::SetDepthTestEnable(false);
        windx9::SetCullMode(kCullNone);
        windx9::SetAlphaTestEnable(false);
        return;
    }
    windx9::SetTextureStageEnabled(0, false);
    windx9::SetDepthTestEnable(true);
    windx9::SetBlendEnable(false);
    windx9::SetAlphaTestEnable(false);
    windx9::SetCullMode(kCullClockwise);
    windx9::SetBlendOperation(kBlendAdd);
    // Factors one and zero let the source replace the target, so blending enabled later without
    // its own factors has no visible effect.
    windx9::SetBlendFunc(kFactorOne, kFactorZero);
    windx9::SetMagFilter(0, kFilterNone);
    windx9::SetMinFilter(0, kFilterNone);
    windx9::SetMipFilter(0, kFilterNone);
    // Cleared in the manager and on the device alike, so the two agree that no program is bound.
    pPrograms->SetCurrentProgram(nullptr);
    windx9::SetProgram(nullptr);
}

}  // namespace engine::render
