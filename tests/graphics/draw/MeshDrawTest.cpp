// Mesh drawing on the headless device: the skinned fixture model through its
// 20-matrix palette, a part of 21 matrices refused, the reasons a draw entry
// is passed over, a lit material's lights, stages and depth function, and the
// camera's projection fix-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DrawDeviceFixture.h"
#include "base/log/LogCapture.h"
#include "base/mem/Memory.h"
#include "graphics/animation/SkeletalAnimPose.h"
#include "graphics/camera/Camera.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/lights/Light.h"
#include "graphics/materials/Material.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/Model.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "platform/d3d9/TestControls.h"
#include "tests/graphics/lights/LightFixture.h"

using namespace qvapi;
using base::global::CStrId;
using base::math::CMatrix4x4;
using draw_test::CountCalls;
using draw_test::SImage;

namespace {

constexpr uint32_t kBlack = 0x000000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A draw context that applies materials, with a camera of aspect 1 (identity view).
struct SContext {
    draw::SDrawContext context;
    draw::SDrawStateRecord state;
    draw::SMatrixContext matrices;
    camera::CCamera camera{1.0f};

    SContext() {
        draw::InitDrawContext(context);
        draw::InitLightList(state.lights);
        state.bApplyMaterial = 1;
        matrices.pCamera = &camera;
        context.pState = &state;
        context.pMatrices = &matrices;
    }
    SContext(const SContext&) = delete;
    SContext& operator=(const SContext&) = delete;
};

// Bone i moves i steps of 5 pixels (0.1 in clip space) to the right.
void SpreadBones(geom::CModel& model) {
    auto* pPose = base::mem::New<anim::CSkeletalAnimPose>(base::mem::E_ALLOC_ANIMATION, 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        CMatrix4x4 moved;
        moved.SetTranslation(0.1f * static_cast<float>(i), 0.0f, 0.0f);
        char szName[8];
        std::snprintf(szName, sizeof szName, "Bone%02u", i);
        pPose->AddMatrix(CStrId(szName), moved);
    }
    model.BindPose(*pPose);
    base::mem::Delete(pPose);
    model.Update(0.0f);
}

void ShowOnly(geom::CModel& model, const char* szGroup) {
    for (const char* szName : {"Skinned", "Wide", "Lit"}) {
        model.SetGroupVisible(CStrId(szName), std::string(szName) == szGroup ? 1 : 0);
    }
}

class MeshDrawTest : public draw_test::CDrawDeviceTest {};

TEST_F(MeshDrawTest, TwentyBonesSkinTheirQuadsThroughThePalette) {
    // With a mesh vector of (0.1, 0, 0) every palette matrix moves by one more cell.
    for (const uint32_t uShift : {0u, 1u}) {
        SCOPED_TRACE(uShift);
        geom::CModel& model =
            LoadModel([uShift](tools::render::SModelSource& s) { s.meshes[0].afVector[0] = 0.1f * uShift; });
        SpreadBones(model);
        SContext c;
        BeginTarget();
        draw::DrawMeshList(model, c.context);
        const SImage image = EndTarget();
        // Cell j covers pixels 5j to 5j + 2 of rows 2 to 7; the gaps stay black.
        for (uint32_t j = 0; j < 20; ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(image.At(5 * j + 1, 5), j >= uShift ? kWhite : kBlack);
            EXPECT_EQ(image.At(5 * j + 4, 5), kBlack);
            EXPECT_EQ(image.At(5 * j + 1, 0), kBlack);
        }
        // The program took the mesh's feature word (a kind-2 part gives 4 in bits 6 to 8) ...
        const program::CProgram* pProgram = model.GetMaterial(0)->GetProgram();
        ASSERT_NE(pProgram, nullptr);
        EXPECT_EQ(pProgram->GetFeatures(), c.state.uFeatureWord);
        EXPECT_EQ((c.state.uFeatureWord >> 6) & 7u, 4u);
        EXPECT_EQ(c.state.bNotSpecial, 1);
        // ... and the instance matrices are cleared again.
        EXPECT_EQ(c.context.pInstances, nullptr);
        EXPECT_EQ(c.matrices.pInstances, nullptr);
        EXPECT_EQ(c.matrices.uInstanceCount, 0u);
    }
}

TEST_F(MeshDrawTest, APartOfTwentyOneMatricesDrawsNothingAndWritesNoPalette) {
    geom::CModel& model = LoadModel();
    SpreadBones(model);
    ShowOnly(model, "Wide");
    ASSERT_EQ(model.GetMesh(1)->pParts[0].uMatrixCount, 21u);
    // Marks on the palette's registers (c4 to c63) and the one after it.
    float afMarks[61 * 4];
    for (float& f : afMarks) f = 7.0f;
    windx9::GetDevice()->SetVertexShaderConstantF(4, afMarks, 61);
    SContext c;
    base::log::CLogCapture capture("render");
    BeginTarget();
    d3d9::test::EnableCallRecorder(true);
    draw::DrawMeshList(model, c.context);
    const std::vector<std::string> calls = d3d9::test::TakeRecordedCalls();
    const SImage image = EndTarget();
    EXPECT_EQ(CountCalls(calls, "DrawIndexedPrimitive"), 0u);
    const float* pRegisters = windx9::GetDevice()->GetVertexShaderConstants();
    for (uint32_t i = 4 * 4; i < 65 * 4; ++i) ASSERT_EQ(pRegisters[i], 7.0f) << "register " << i / 4;
    EXPECT_EQ(image.At(1, 5), kBlack);
    EXPECT_NE(capture.Text().find("21 matrices"), std::string::npos) << capture.Text();

    // The 20-matrix mesh beside it still draws.
    ShowOnly(model, "Skinned");
    d3d9::test::EnableCallRecorder(true);
    draw::DrawMeshList(model, c.context);
    EXPECT_EQ(CountCalls(d3d9::test::TakeRecordedCalls(), "DrawIndexedPrimitive"), 1u);
}

TEST_F(MeshDrawTest, EntriesArePassedOverByMaskGroupBytesMatricesAndTheDrawAllFlag) {
    using FSource = std::function<void(tools::render::SModelSource&)>;
    using FSetUp = std::function<void(geom::CModel&, SContext&)>;
    auto special = [](tools::render::SModelSource& s) {
        s.materials[0].auWords8[1] = 3;    // cull word 3
        s.materials[0].auBytes176[3] = 1;  // depth write
    };
    struct SCase {
        const char* szName;
        FSource source;
        FSetUp setUp;
        size_t uDraws;
    } aCases[] = {
        {"drawn", {}, {}, 1},
        {"no bit shared with the pass mask", {}, [](geom::CModel&, SContext& c) { c.context.uPassMask = 2; }, 0},
        {"hidden group", {}, [](geom::CModel& m, SContext&) { ShowOnly(m, ""); }, 0},
        {"entry byte clear", [](tools::render::SModelSource& s) { s.draws[0].uByte = 0; }, {}, 0},
        {"empty first matrix array", {}, [](geom::CModel& m, SContext&) { m.m_matrices.Resize(0); }, 0},
        {"draw-all clear, plain", {}, [](geom::CModel&, SContext& c) { c.context.bDrawAll = 0; }, 0},
        {"draw-all clear, special", special, [](geom::CModel&, SContext& c) { c.context.bDrawAll = 0; }, 1},
        {"draw-all clear, special with alpha test",
         [special](tools::render::SModelSource& s) {
             special(s);
             s.materials[0].auBytes176[1] = 1;
         },
         [](geom::CModel&, SContext& c) { c.context.bDrawAll = 0; }, 0},
        {"no matrix context", {}, [](geom::CModel&, SContext& c) { c.context.pMatrices = nullptr; }, 0},
    };
    for (const SCase& test : aCases) {
        SCOPED_TRACE(test.szName);
        geom::CModel& model = LoadModel(test.source);
        SContext c;
        if (test.setUp) test.setUp(model, c);
        BeginTarget();
        d3d9::test::EnableCallRecorder(true);
        draw::DrawMeshList(model, c.context);
        EXPECT_EQ(CountCalls(d3d9::test::TakeRecordedCalls(), "DrawIndexedPrimitive"), test.uDraws);
        EndTarget();
    }
    // A special mesh is drawn with depth write from the material alone: its negation is 0.
    geom::CModel& model = LoadModel(special);
    SContext c;
    draw::DrawMeshList(model, c.context);
    EXPECT_EQ(c.state.bNotSpecial, 0);
}

TEST_F(MeshDrawTest, TheIdentityFormsDrawListedEntriesOnceAndPassOverNullOnes) {
    geom::CModel& model = LoadModel();
    SContext c;
    const geom::TDrawEntry* apEntries[] = {nullptr, model.GetDrawEntry(0), nullptr, model.GetDrawEntry(0)};
    BeginTarget();
    d3d9::test::EnableCallRecorder(true);
    draw::DrawMeshesIdentity(apEntries, 4, c.context);
    EXPECT_EQ(CountCalls(d3d9::test::TakeRecordedCalls(), "DrawIndexedPrimitive"), 2u);
    draw::DrawMeshIdentity(c.context, *model.GetDrawEntry(0));
    EXPECT_EQ(CountCalls(d3d9::test::TakeRecordedCalls(), "DrawIndexedPrimitive"), 1u);
    EXPECT_EQ(c.matrices.pInstances, nullptr);
    EXPECT_EQ(c.context.uInstanceCount, 0u);
    // Unposed, every quad stays on bone 0's place at the left edge.
    const SImage image = EndTarget();
    EXPECT_EQ(image.At(1, 5), kWhite);
    EXPECT_EQ(image.At(6, 5), kBlack);
}

TEST_F(MeshDrawTest, EachInstanceDrawsAndAShortSecondArrayIsNotReadPastItsEnd) {
    geom::CModel& model = LoadModel();
    SpreadBones(model);
    // Two instances, the second one cell to the right; the second array keeps one matrix.
    CMatrix4x4 moved;
    moved.SetTranslation(0.05f, 0.0f, 0.0f);
    model.m_matrices.PushBack(moved);
    ASSERT_EQ(model.m_previousMatrices.GetCount(), 1u);
    SContext c;
    BeginTarget();
    d3d9::test::EnableCallRecorder(true);
    draw::DrawMeshList(model, c.context);
    EXPECT_EQ(CountCalls(d3d9::test::TakeRecordedCalls(), "DrawIndexedPrimitive"), 2u);
    const SImage image = EndTarget();
    // The second instance fills the gaps: 2.5 pixels to the right of each quad.
    EXPECT_EQ(image.At(1, 5), kWhite);
    EXPECT_EQ(image.At(3, 5), kWhite);
    // The last instance's matrices (vertex ids 6 at c66 and 132 at c70, a row per
    // register): the instance matrix stands in for the missing second one.
    const float* p = windx9::GetDevice()->GetVertexShaderConstants();
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(p[66 * 4 + i], moved.m_af[i]) << i;
        EXPECT_EQ(p[70 * 4 + i], moved.m_af[i]) << i;
    }
}

TEST_F(MeshDrawTest, ALitMaterialGetsItsLightsStagesAndDepthFunction) {
    std::vector<tools::render::SLightSource> ambient(1), directional(1);
    ambient[0].iKind = light::LIGHT_AMBIENT;
    ambient[0].aafColours[3][0] = 0.25f;
    ambient[0].aafColours[3][1] = 0.1f;
    ambient[0].aafColours[3][3] = 1.0f;
    directional[0].iKind = light::LIGHT_DIRECTIONAL;
    directional[0].aafColours[2][1] = 0.3f;
    directional[0].aafColours[2][2] = 0.5f;
    directional[0].aafColours[2][3] = 1.0f;
    lighttest::CHeldRes ambientRes(lighttest::WriteLights(ambient));
    lighttest::CHeldRes directionalRes(lighttest::WriteLights(directional));
    ASSERT_TRUE(ambientRes->Load() && directionalRes->Load());
    light::CLight ambientLight, directionalLight;
    ambientLight.SetResource(ambientRes.Get());
    directionalLight.SetResource(directionalRes.Get());
    ASSERT_EQ(ambientLight.GetKind(), light::LIGHT_AMBIENT);

    geom::CModel& model = LoadModel([](tools::render::SModelSource& s) {
        s.materials[1].auBytes176[2] = 1;  // depth test
        s.materials[1].uWord188 = 4;       // less
    });
    ShowOnly(model, "Lit");
    SContext c;
    ASSERT_TRUE(draw::AddLight(c.state.lights, &ambientLight, 1.0f));
    ASSERT_TRUE(draw::AddLight(c.state.lights, &directionalLight, 1.0f));
    // Textures on stages 0 to 2 and marks on the texture sizes (c4) go.
    const uint8_t kPixel[4] = {255, 255, 255, 255};
    const uint32_t uLevelSize = sizeof kPixel;
    windx9::TTextureInfo* pTexture = nullptr;
    windx9::AllocTexture(1, 1, 1, windx9::MakeTextureFormatCode(1, 2), kPixel, &uLevelSize, &pTexture);
    ASSERT_NE(pTexture, nullptr);
    for (uint32_t uStage = 0; uStage < 3; ++uStage) windx9::BindTexture(uStage, pTexture);
    const float afMarks[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    windx9::GetDevice()->SetVertexShaderConstantF(4, afMarks, 1);

    BeginTarget();
    draw::DrawMeshList(model, c.context);
    const SImage image = EndTarget();

    // Ambient colour (pixel id 14) plus slot 0's colour: the ambient light took no slot.
    const float* pAmbient = ambientLight.GetColour(3);
    const float* pSlot = directionalLight.GetColour(2);
    auto channel = [](float f) { return static_cast<int>(std::lround(std::fmin(f, 1.0f) * 255.0f)); };
    const uint32_t uPixel = image.At(50, 5);
    const int aiExpected[3] = {channel(pAmbient[0] + pSlot[0]), channel(pAmbient[1] + pSlot[1]),
                               channel(pAmbient[2] + pSlot[2])};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(static_cast<int>((uPixel >> (24 - 8 * k)) & 0xFFu), aiExpected[k], 2) << "channel " << k;
    }
    EXPECT_EQ(c.state.lights.uUsedCount, 1u);
    const float* pPixelRegisters = windx9::GetDevice()->GetPixelShaderConstants();
    EXPECT_EQ(pPixelRegisters[1 * 4], static_cast<float>(light::LIGHT_DIRECTIONAL));  // pixel id 15

    // No texture slots: stages 0 to 2 emptied, vertex id 87 all 0.
    for (uint32_t uStage = 0; uStage < 3; ++uStage) EXPECT_EQ(windx9::GetStageTexture(uStage), nullptr) << uStage;
    const float* pVertexRegisters = windx9::GetDevice()->GetVertexShaderConstants();
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(pVertexRegisters[4 * 4 + k], 0.0f);
    // Opaque with depth function 4: less-or-equal.
    d3d9::DWORD dwFunc = 0;
    windx9::GetDevice()->GetRenderState(d3d9::D3DRS_ZFUNC, &dwFunc);
    EXPECT_EQ(dwFunc, static_cast<d3d9::DWORD>(d3d9::D3DCMP_LESSEQUAL));
    windx9::FreeTexture(pTexture);
}

TEST_F(MeshDrawTest, ACameraWhoseByteIsClearGetsTheProjectionFixUp) {
    program::CProgram* pHud = NameProgram("shader_hud");  // its transform is vertex id 1
    ASSERT_NE(pHud, nullptr);
    camera::CCamera camera(1.0f);
    for (uint32_t i = 0; i < 16; ++i) camera.m_projection.m_af[i] = static_cast<float>(i + 1);
    for (const uint8_t bByte : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(bByte);
        camera.m_bOrthographic = bByte;
        core::CProgramManager::GetInstance()->SetCurrentProgram(pHud);
        windx9::SetProgram(pHud->GetProgramInfo());
        draw::SetCameraConstants(camera);
        core::GetImmediateConstantCache()->Upload();
        // Register r holds row r of the matrix.
        const float* p = windx9::GetDevice()->GetVertexShaderConstants();
        CMatrix4x4 expected = camera.m_projection;
        if (bByte == 0) {
            expected.m_af[10] = 1.0f - 2.0f * 11.0f;
            expected.m_af[11] = -2.0f * 15.0f;
            expected.m_af[14] = -1.0f;
        }
        for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(p[i], expected.m_af[i]) << i;
    }
}

}  // namespace
