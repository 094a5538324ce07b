// The render system over a headless device with the built-in programs: start-up
// (the display-mode fallback, no device at all), the pass kinds' device states,
// the renderable mask's sort modes, the 2D mode, the target stack, resizing,
// and images of the frame's clears, the final copy and two pass kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "graphics/camera/Camera.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/draw/PackConstants.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/sprites/OutputSize.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/TestControls.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

namespace {

using base::global::CStrId;
using engine::render::CRenderSystem;
using engine::render::SRenderViewport;
using engine::render::SScreenSettingsAccess;
using engine::render::postprocess::CFilterTexture;
using qvapi::core::CProgramManager;
namespace windx9 = qvapi::windx9;

// Starts the real render system on a headless device for each test and checks it in two ways: by
// the text of the device calls a step makes, and by reading pixels back from a target or the back
// buffer. The fixture supplies the program files and the screen settings before the start, and
// takes everything down in reverse afterwards. The later tests go through the static forwarders
// and compare the projection of points with the matrices used for drawing. Helpers for pixels
// assume the 64 by 48 size, so tests that resize check sizes and not images.
constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

int Frame() { return 1; }

// Matches whole lines, so "SetRenderState(14, 1)" is not satisfied by "SetRenderState(14, 15)".
// The order of the calls and any further calls are not checked.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class RenderSystemPassesTest : public ::testing::Test {
protected:
    // Has to come before Start: Init loads the programs through the default read device and takes
    // the screen size from the access record. The record holds addresses of fixture members, so
    // the system's changes to the size can be read back from them.
    void SetUp() override {
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                                 BUILTIN_PROGRAMS_DIR "/"));
        pFiles->SetDefaultReadDevice(CStrId("data"));
        m_access.piWidth = &m_iWidth;
        m_access.piHeight = &m_iHeight;
        m_access.pbFullScreen = &m_bFullScreen;
        m_access.pfnFrame = &Frame;
        CRenderSystem::SetScreenSettingsAccess(&m_access);
    }
    // The sprite goes first, while the device that holds its buffers still exists. Shutdown then
    // frees the device resources before the managers are destroyed, and the files go last. The
    // settings pointer is cleared because it refers to this fixture, which is about to end.
    void TearDown() override {
        if (m_pSprite != nullptr) base::mem::Delete(m_pSprite);
        if (CRenderSystem* p = CRenderSystem::GetInstancePtr()) p->Shutdown();
        CRenderSystem::DestroyInstance();
        engine::render::postprocess::CFilterTextureManager::DestroyInstance();
        CRenderSystem::SetScreenSettingsAccess(nullptr);
        CProgramManager::DestroyInstance();
        base::res::CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        d3d9::test::ResetTestControls();
        ClearScreenSizes();
        ResetWindowLayer();
    }

    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. The
    // pointer may therefore be null, and the failure is reported without ending the test.
    CRenderSystem* Start() {
        CRenderSystem::GetInstance()->Init();
        CRenderSystem* p = CRenderSystem::GetInstancePtr();
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Records the device calls of one step.
    template <class F>
    std::vector<std::string> Record(F step) {
        // The recorder is on for the step alone, and the calls are taken before it is switched
        // off. An empty result means the step made no recorded device call, which is how the tests
        // prove that a repeated request is skipped.
        d3d9::test::EnableCallRecorder(true);
        step();
        std::vector<std::string> lines = d3d9::test::TakeRecordedCalls();
        d3d9::test::EnableCallRecorder(false);
        return lines;
    }
    // A failed read is reported but does not stop the test, and the vector may then be too short.
    // Callers that loop over the pixels assert its size first.
    std::vector<uint8_t> Read(d3d9::IDirect3DSurface9* pSurface) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(d3d9::test::ReadTarget(windx9::GetDevice(), pSurface, rgba));
        return rgba;
    }
    // The row length is kWidth, so this fits targets of the starting size only. Pixel (32, 24)
    // starts at byte (24 * 64 + 32) * 4 = 6272.
    static const uint8_t* Pixel(const std::vector<uint8_t>& rgba, uint32_t uX, uint32_t uY) {
        return &rgba[(uY * kWidth + uX) * 4];
    }
    // A full-screen quad at depth z through the bound program: the depth as the
    // world-view translation (vertex id 0), an identity projection (vertex id 1)
    // and an identity instance matrix (vertex id 6), so the quad's world position
    // is its clip position at depth 0.
    void DrawQuad(float fDepth) {
        if (m_pSprite == nullptr) m_pSprite = base::mem::New<qvapi::geom::CSprite>(base::mem::E_ALLOC_GRX);
        m_pSprite->Rebuild();
        base::math::CMatrix4x4 transform;
        // Element 11 is row 2, column 3 of the row-major matrix, the z translation.
        transform.m_af[11] = fDepth;
        qvapi::draw::SetPackMatrix(qvapi::draw::kVertexConstants, 0, transform);
        qvapi::draw::SetPackMatrix(qvapi::draw::kVertexConstants, 1, base::math::CMatrix4x4());
        qvapi::draw::SetPackMatrix(qvapi::draw::kVertexConstants, 6, base::math::CMatrix4x4());
        // The matrices above only go into the constant cache. They reach the device with this
        // upload, so it has to come before the draw.
        qvapi::core::GetImmediateConstantCache()->Upload();
        windx9::BindVertexBuffer(m_pSprite->GetVertexBuffer());
        windx9::BindIndexBuffer(m_pSprite->GetIndexBuffer());
        windx9::DrawIndexed();
    }
    // A pass on a target (or the back buffer), cleared to a colour and a depth first.
    void OpenClearedPass(CRenderSystem* p, windx9::TRenderTargetInfo* pTarget, float r, float g, float b,
                         float fDepth) {
        if (pTarget != nullptr) p->PushRenderTarget(pTarget);
        p->BeginPass(SRenderViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
        p->SetClearFlags(true, true);
        p->SetClearColor(r, g, b);
        p->SetClearDepth(fDepth);
        p->Clear();
    }

    // The requested size on the way in, and the size really used on the way out: a fallback at
    // start-up overwrites all three settings.
    int32_t m_iWidth = kWidth;
    int32_t m_iHeight = kHeight;
    bool m_bFullScreen = false;
    SScreenSettingsAccess m_access;
    // Made by the first DrawQuad and kept for the later ones; null in tests that draw none.
    qvapi::geom::CSprite* m_pSprite = nullptr;
};

TEST_F(RenderSystemPassesTest, InitStartsTheDeviceWithTargetsProgramsAndSizesAndShutdownUndoesIt) {
    CRenderSystem* p = Start();
    ASSERT_TRUE(p->IsInitialised());
    EXPECT_NE(windx9::GetDevice(), nullptr);
    EXPECT_EQ(GetOutputWidth(), kWidth);
    EXPECT_EQ(GetAreaWidth(), 64u);
    // Agrees with three fifths of the width, cut to a whole number: 64 * 3 / 5 = 38.4. The resize
    // test sees the same ratio, 48 for a width of 80.
    EXPECT_EQ(GetAreaHeight(), 38u);
    uint32_t uW = 0, uH = 0;
    qvapi::geom::GetOutputSize(uW, uH);
    EXPECT_EQ(uW, kWidth);

    CProgramManager* pPrograms = CProgramManager::GetInstance();
    for (const CStrId* pName : CRenderSystem::kBuiltinProgramNames) {
        SCOPED_TRACE(pName->CStr());
        EXPECT_NE(pPrograms->FindProgram(*pName), nullptr);
    }
    EXPECT_STREQ(CRenderSystem::kBuiltinProgramNames[0]->CStr(), "shader_hud");
    EXPECT_STREQ(CRenderSystem::kBuiltinProgramNames[3]->CStr(), "shadow_pass");
    // The two main targets; the auxiliary one is made when first asked for.
    EXPECT_EQ(windx9::GetRenderTargetCount(), 2u);
    CFilterTexture* pAux = p->GetAuxTarget();
    EXPECT_EQ(windx9::GetRenderTargetCount(), 3u);
    EXPECT_EQ(p->GetAuxTarget(), pAux) << "made once";
    for (CFilterTexture* pTarget : {p->GetCurrentTarget(), p->GetPreviousTarget(), pAux}) {
        ASSERT_NE(pTarget, nullptr);
        EXPECT_EQ(pTarget->GetWidth(), kWidth);
        EXPECT_EQ(pTarget->GetHeight(), kHeight);
        EXPECT_NE(pTarget->GetRenderTarget(), nullptr);
    }
    EXPECT_EQ(p->GetCurrentTarget(), p->GetPreviousTarget());  // both index 0 until a target advances
    // Advancing moves the current index and leaves the previous one behind, so from here on the
    // two differ.
    p->AdvanceTarget();
    EXPECT_NE(p->GetCurrentTarget(), p->GetPreviousTarget());
    ASSERT_NE(p->GetFinalCopySprite(), nullptr);
    EXPECT_TRUE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(p->GetFinalCopySprite()));

    // Loading again loads nothing twice.
    base::res::CRes* pHud = p->GetBuiltinProgramResource(0);
    p->LoadBuiltinPrograms();
    EXPECT_EQ(p->GetBuiltinProgramResource(0), pHud);

    // Shut-down frees every target, the pooled ones too, while the device is there.
    auto* pPool = engine::render::postprocess::CFilterTextureManager::GetInstance();
    ASSERT_NE(pPool->Acquire(32, 32, 0), nullptr);
    // Two main targets, the auxiliary one and the pooled one.
    EXPECT_EQ(windx9::GetRenderTargetCount(), 4u);
    p->Shutdown();
    EXPECT_FALSE(p->IsInitialised());
    EXPECT_EQ(windx9::GetDevice(), nullptr);
    EXPECT_EQ(windx9::GetRenderTargetCount(), 0u);
    EXPECT_EQ(pPool->GetCount(), 0u);
    // The program manager outlives the shut-down, so the lookup still works and shows that the
    // program itself is gone.
    EXPECT_EQ(pPrograms->FindProgram(CStrId("shader_hud")), nullptr);
    EXPECT_EQ(qvapi::core::GetImmediateConstantCache(), nullptr);
    p->Shutdown();  // a second one does nothing
}

TEST_F(RenderSystemPassesTest, ARefusedSizeFallsBackToTheChosenModeAndWritesItBack) {
    d3d9::test::SetAdapterModes({{640, 480, 60, d3d9::D3DFMT_X8R8G8B8},
                                 {96, 54, 60, d3d9::D3DFMT_X8R8G8B8},
                                 {80, 60, 60, d3d9::D3DFMT_X8R8G8B8}});
    // Refuses the first creation only, at 64 by 48. The second attempt is not scripted and
    // succeeds with the mode chosen from the table, entry 1 at 96 by 54.
    d3d9::test::ScriptResults("CreateDevice", {d3d9::D3DERR_NOTAVAILABLE});
    CRenderSystem* p = Start();
    ASSERT_NE(windx9::GetDevice(), nullptr);
    EXPECT_EQ(m_iWidth, 96);
    EXPECT_EQ(m_iHeight, 54);
    // The fallback also switches to full screen, although the fixture asked for a window.
    EXPECT_TRUE(m_bFullScreen);
    EXPECT_EQ(GetOutputWidth(), 96u);
    EXPECT_EQ(p->GetCurrentTarget()->GetWidth(), 96u);
    EXPECT_EQ(CRenderSystem::GetDefaultDisplayMode(), 1);
}

TEST_F(RenderSystemPassesTest, WithoutADeviceInitAndShutdownEndCleanly) {
    // Both attempts are refused, the requested size and the fallback, so the system is left
    // without a device.
    d3d9::test::ScriptResults("CreateDevice", {d3d9::D3DERR_NOTAVAILABLE, d3d9::D3DERR_NOTAVAILABLE});
    CRenderSystem* p = Start();
    // Being initialised does not imply a device. Code that needs one has to ask CheckDevice or
    // test the targets for null.
    EXPECT_TRUE(p->IsInitialised());
    EXPECT_EQ(windx9::GetDevice(), nullptr);
    EXPECT_FALSE(p->CheckDevice());
    EXPECT_EQ(p->GetCurrentTarget(), nullptr);
    EXPECT_EQ(p->GetFinalCopySprite(), nullptr);
    EXPECT_FALSE(p->Resize(80, 60, false));
    // A frame without a device does nothing and fails nothing.
    p->ClearFrameTargets();
    p->CollectReleasedGfxItems();
    p->CopyToBackBuffer();
    p->EndFrame();
    p->Shutdown();
    EXPECT_FALSE(p->IsInitialised());
}

TEST_F(RenderSystemPassesTest, PassKindsSetTheirStatesOnceAndAKindAboveNineIsKindZero) {
    CRenderSystem* p = Start();
    CProgramManager* pPrograms = CProgramManager::GetInstance();
    // D3D values: ZWRITEENABLE 14, ZFUNC 23, CULLMODE 22, ALPHAREF 24, ALPHAFUNC 25,
    // COLORWRITEENABLE 168; LESS 2, EQUAL 3, LESSEQUAL 4, ALWAYS 8; CW 2, CCW 3.
    struct SCase {
        uint32_t uKind;
        const char* szProgram;  // the manager's current program afterwards (null: none)
        uint32_t uSortMode;
        bool bMaterialProgram;
        std::vector<std::string> lines;
    };
    // The rows run in order on one system, and each starts from the states the row before it left.
    // Neighbouring rows need different kinds, since a repeated kind sets nothing. State 15 is
    // ALPHATESTENABLE, sampler state 4 is the border colour, and 4294967295 is 0xFFFFFFFF, opaque
    // white. Row 12 expects exactly what row 0 does.
    const std::vector<SCase> cases = {
        {1, "shader_zfill", 1, false, {"SetRenderState(168, 0)", "SetRenderState(14, 1)", "SetRenderState(23, 2)"}},
        {2, "shader_zfill", 1, false, {"SetRenderState(168, 15)", "SetRenderState(22, 3)"}},
        {4, "shader_zfill_alphatest", 1, false, {"SetRenderState(15, 1)", "SetRenderState(24, 127)"}},
        {5,
         "shadow_pass",
         1,
         false,
         {"SetRenderState(14, 0)", "SetRenderState(23, 3)", "SetSamplerState(0, 4, 4294967295)"}},
        {0, nullptr, 0, true, {"SetRenderState(168, 15)", "SetRenderState(25, 8)", "SetRenderState(22, 2)"}},
        {6, nullptr, 0, true, {"SetRenderState(168, 0)", "SetRenderState(23, 2)"}},
        {8, "shader_velocity", 1, false, {"SetRenderState(14, 0)", "SetRenderState(23, 4)"}},
        {9, "shader_velocity", 1, false, {"SetRenderState(15, 1)", "SetRenderState(24, 127)"}},
        {12, nullptr, 0, true, {"SetRenderState(168, 15)", "SetRenderState(25, 8)", "SetRenderState(22, 2)"}},
    };
    const float afVector[4] = {0.5f, 0.0f, 0.0f, 0.0f};
    const base::math::CMatrix4x4 matrix;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.uKind);
        // Cleared so that the program found afterwards was set by this kind and is not left over
        // from the row before.
        pPrograms->SetCurrentProgram(nullptr);
        const auto lines = Record([&] { p->SetPassKind(c.uKind, nullptr, &matrix, afVector); });
        for (const std::string& line : c.lines) EXPECT_TRUE(Has(lines, line)) << line;
        // The number is kept as given: kind 12 behaves as kind 0 but still reads back as 12.
        EXPECT_EQ(p->GetPassKind(), c.uKind);
        EXPECT_EQ(p->GetSortMode(), c.uSortMode);
        EXPECT_EQ(p->GetMaterialProgram(), c.bMaterialProgram);
        if (c.szProgram == nullptr) {
            EXPECT_EQ(pPrograms->GetCurrentProgram(), nullptr);
        } else {
            EXPECT_EQ(pPrograms->GetCurrentProgram(), pPrograms->FindProgram(CStrId(c.szProgram)));
        }
        // The same kind again sets nothing.
        EXPECT_TRUE(Record([&] { p->SetPassKind(c.uKind, nullptr, &matrix, afVector); }).empty());
    }

    // The velocity variants: 0 selects the default program, 0x3200 the alpha-tested one.
    qvapi::program::CProgram* pVelocity = pPrograms->FindProgram(CStrId("shader_velocity"));
    p->SetPassKind(8, nullptr, nullptr, nullptr);
    EXPECT_EQ(pVelocity->GetFeatures(), 0u);
    // Read before kind 9 is set, because both kinds share one program object and its selected
    // index changes with the features.
    const int32_t iPlain = pVelocity->GetSelectedIndex();
    p->SetPassKind(9, nullptr, nullptr, nullptr);
    EXPECT_EQ(pVelocity->GetFeatures(), 0x3200u);
    EXPECT_EQ(pVelocity->GetSelectedIndex(), 1);
    EXPECT_NE(iPlain, 1);

    // Kinds 4 and 7 capture the texture-transform registers and mark the transform dirty.
    p->SetPassKind(7, nullptr, nullptr, nullptr);
    EXPECT_NE(p->GetAlphaTestTransformConstant(), nullptr);
    EXPECT_NE(p->GetAlphaTestIndexConstant(), nullptr);
    EXPECT_TRUE(p->IsTextureTransformDirty());

    // ResetAfterDraw goes back to kind 0 without setting its states.
    p->ResetAfterDraw();
    EXPECT_EQ(p->GetPassKind(), 0u);
}

// Kind 0 applies each mesh's material program: from the start, and again
// once a draw service's reset puts the kind back to 0.
TEST_F(RenderSystemPassesTest, KindZeroAppliesMaterialProgramsFromTheStartAndAfterAReset) {
    CRenderSystem* p = Start();
    ASSERT_NE(p, nullptr);
    auto applies = [&] {
        // True only when both draw contexts carry the flag. The EXPECT_FALSE below therefore
        // passes as soon as one of them has it cleared.
        return p->GetDrawContext(0).pState->bApplyMaterial != 0 && p->GetDrawContext(1).pState->bApplyMaterial != 0;
    };
    ASSERT_NE(p->GetDrawContext(0).pState, nullptr);
    EXPECT_EQ(p->GetPassKind(), 0u);
    EXPECT_TRUE(applies()) << "at the start";
    p->SetPassKind(1, nullptr, nullptr, nullptr);
    EXPECT_FALSE(applies());
    EXPECT_FALSE(p->GetMaterialProgram());
    p->ResetAfterDraw();
    EXPECT_EQ(p->GetPassKind(), 0u);
    EXPECT_TRUE(applies()) << "after the reset";
    EXPECT_TRUE(p->GetMaterialProgram());
}

TEST_F(RenderSystemPassesTest, ShadowKindWritesOnlyTheConstantsItsProgramHasAndAlwaysBindsTheTexture) {
    CRenderSystem* p = Start();
    CFilterTexture* pShadow = p->GetAuxTarget();
    const float afVector[4] = {0.5f, 1.0f, 0.0f, 0.0f};
    const base::math::CMatrix4x4 matrix;
    qvapi::core::CConstantCache* pCache = qvapi::core::GetImmediateConstantCache();

    p->SetPassKind(5, pShadow->GetHandle(), &matrix, afVector);
    // The two entries are the matrix and the vector, the constants this program declares.
    EXPECT_EQ(pCache->GetDictionary(1).GetCount(), 2u);
    EXPECT_EQ(windx9::GetStageTexture(0), pShadow->GetHandle());

    // A shadow program without either constant: nothing written, texture and sampler still set.
    p->SetPassKind(0, nullptr, nullptr, nullptr);
    pCache->Reset();
    CProgramManager* pPrograms = CProgramManager::GetInstance();
    qvapi::program::CProgram* pZFill = pPrograms->FindProgram(CStrId("shader_zfill"));
    qvapi::program::CProgram* pShadowProgram = pPrograms->FindProgram(CStrId("shadow_pass"));
    pPrograms->RemoveProgram(CStrId("shadow_pass"));
    pPrograms->AddProgram(CStrId("shadow_pass"), pZFill);
    const auto lines = Record([&] { p->SetPassKind(5, pShadow->GetHandle(), &matrix, afVector); });
    EXPECT_EQ(pCache->GetDictionary(1).GetCount(), 0u);
    EXPECT_EQ(windx9::GetStageTexture(0), pShadow->GetHandle());
    EXPECT_TRUE(Has(lines, "SetSamplerState(0, 1, 4)"));  // address U border
    // Restores the real program before TearDown, so that the shut-down meets the same table it set
    // up.
    pPrograms->RemoveProgram(CStrId("shadow_pass"));
    pPrograms->AddProgram(CStrId("shadow_pass"), pShadowProgram);
}

TEST_F(RenderSystemPassesTest, RenderableMaskSetsTheSortModeOnlyWithoutAPassKind) {
    CRenderSystem* p = Start();
    struct SCase {
        uint32_t uMask, uMode;
    };
    // Mask 1 alone gives mode 3. Any mix of the bits 2, 4 and 8 tried here gives mode 2, as 14 = 2
    // + 4 + 8 does. Adding bit 1 to them, as in 3 and 15, or using 16, gives mode 0.
    for (const SCase& c :
         {SCase{1, 3}, SCase{2, 2}, SCase{4, 2}, SCase{8, 2}, SCase{14, 2}, SCase{16, 0}, SCase{3, 0}, SCase{15, 0}}) {
        SCOPED_TRACE(c.uMask);
        p->SetRenderableMask(c.uMask);
        EXPECT_EQ(p->GetRenderableMask(), c.uMask);
        EXPECT_EQ(p->GetSortMode(), c.uMode);
        EXPECT_EQ(p->GetDrawContext(0).sortKeys.GetSortMode(), c.uMode);
        EXPECT_EQ(p->GetDrawContext(1).uPassMask, c.uMask);
    }
    // A pass kind other than 0 owns the sort mode. Mask 1 would select mode 3 by itself, but the
    // mode stays at 1, the one kind 1 chose.
    p->SetPassKind(1, nullptr, nullptr, nullptr);
    p->SetRenderableMask(1);
    EXPECT_EQ(p->GetSortMode(), 1u);
}

TEST_F(RenderSystemPassesTest, HUDModeAppliesOncePerChange) {
    CRenderSystem* p = Start();
    CProgramManager* pPrograms = CProgramManager::GetInstance();
    const auto on = Record([&] { p->SetHUDMode(true); });
    EXPECT_TRUE(Has(on, "SetRenderState(27, 1)"));  // blending on
    EXPECT_TRUE(Has(on, "SetRenderState(7, 0)"));   // depth test off
    EXPECT_TRUE(Has(on, "SetRenderState(22, 1)"));  // cull none
    // The 2D mode brings its own program along, and switching it off below leaves no program
    // current, so the next draw has to set one.
    EXPECT_EQ(pPrograms->GetCurrentProgram(), pPrograms->FindProgram(CStrId("shader_hud")));
    EXPECT_TRUE(Record([&] { p->SetHUDMode(true); }).empty());

    const auto off = Record([&] { p->SetHUDMode(false); });
    EXPECT_TRUE(Has(off, "SetRenderState(27, 0)"));
    EXPECT_TRUE(Has(off, "SetRenderState(22, 2)"));
    EXPECT_EQ(pPrograms->GetCurrentProgram(), nullptr);
    // The drawing clears the byte after each draw, so the next request applies again.
    p->SetHUDMode(true);
    p->ResetAfterDraw();
    EXPECT_FALSE(Record([&] { p->SetHUDMode(true); }).empty());
}

TEST_F(RenderSystemPassesTest, TargetStackBindsTheTopAndTheBackBufferWhenEmpty) {
    CRenderSystem* p = Start();
    windx9::TRenderTargetInfo* pA = p->GetCurrentTarget()->GetRenderTarget();
    windx9::TRenderTargetInfo* pB = p->GetAuxTarget()->GetRenderTarget();
    p->PushRenderTarget(pA);
    p->PushRenderTarget(pB);
    EXPECT_EQ(p->GetRenderTarget(), pB);
    EXPECT_EQ(windx9::GetCurrentRenderTarget(), pB);
    // A pass opened on a pushed target must not fall back to the back buffer when it ends, or
    // later draws of the same target would go to the screen.
    p->BeginPass(SRenderViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
    p->EndPass();  // a pass keeps the stack's target bound
    EXPECT_EQ(windx9::GetCurrentRenderTarget(), pB);
    p->PopRenderTarget();
    EXPECT_EQ(p->GetRenderTarget(), pA);
    EXPECT_EQ(windx9::GetCurrentRenderTarget(), pA);
    EXPECT_EQ(p->GetRenderTargetDepth(), 1u);
    // Popping the last target has to reach the device, which is why calls are expected. The device
    // layer reports the back buffer as a null target.
    const auto lines = Record([&] { p->PopRenderTarget(); });
    EXPECT_EQ(p->GetRenderTarget(), nullptr);
    EXPECT_EQ(p->GetRenderTargetDepth(), 0u);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(windx9::GetCurrentRenderTarget(), nullptr);
}

TEST_F(RenderSystemPassesTest, ResizeRebuildsTargetsAndSettlesAndAFailedResetChangesNothing) {
    CRenderSystem* p = Start();
    // Puts a target into the pool, so that the count of 0 further down shows the resize emptied
    // it. Pointers taken from the pool are not to be kept across a resize.
    engine::render::postprocess::CFilterTextureManager::GetInstance()->Acquire(32, 32, 0);
    ASSERT_TRUE(p->Resize(80, 60, false));
    EXPECT_EQ(GetOutputWidth(), 80u);
    EXPECT_EQ(GetAreaHeight(), 48u);
    EXPECT_EQ(p->GetCurrentTarget()->GetWidth(), 80u);
    EXPECT_EQ(p->GetAuxTarget()->GetHeight(), 60u);
    // The index starts over, so after a resize current and previous are the same target again.
    EXPECT_EQ(p->GetCurrentTargetIndex(), 0u);
    EXPECT_EQ(engine::render::postprocess::CFilterTextureManager::GetInstance()->GetCount(), 0u);
    EXPECT_EQ(p->GetSettleCountdown(), CRenderSystem::kSettleFrames);
    // One copy and one EndFrame count as a frame. The system reports settling before each of the
    // kSettleFrames frames and stops after the last.
    for (uint32_t i = 0; i < CRenderSystem::kSettleFrames; ++i) {
        EXPECT_TRUE(p->IsSettling());
        p->CopyToBackBuffer();
        p->EndFrame();
    }
    EXPECT_FALSE(p->IsSettling());

    CFilterTexture* pTarget = p->GetCurrentTarget();
    // With the reset refused, the call answers false and leaves the sizes and the very same target
    // object in place, and no new settling begins.
    d3d9::test::ScriptResults("Reset", {d3d9::D3DERR_DEVICELOST});
    EXPECT_FALSE(p->Resize(96, 54, true));
    EXPECT_EQ(GetOutputWidth(), 80u);
    EXPECT_EQ(p->GetCurrentTarget(), pTarget);
    EXPECT_FALSE(p->IsSettling());
}

TEST_F(RenderSystemPassesTest, FrameOpeningClearsThePreviousTargetAndTheFinalCopyCoversTheScreen) {
    CRenderSystem* p = Start();
    CFilterTexture* pPrevious = p->GetPreviousTarget();
    // Red in the previous target and green in the back buffer are known wrong colours: whatever
    // the frame's opening or the copy fails to overwrite keeps its colour and is found below.
    OpenClearedPass(p, pPrevious->GetRenderTarget(), 1.0f, 0.0f, 0.0f, 1.0f);
    p->EndPass();
    p->PopRenderTarget();
    OpenClearedPass(p, nullptr, 0.0f, 1.0f, 0.0f, 1.0f);
    p->EndPass();
    ASSERT_TRUE(p->CanCopyToBackBuffer());

    // Two clears: the back buffer's depth (the default surface, which the previous
    // target draws with too), the previous target's colour. The final copy overwrites
    // the back buffer's colour.
    std::vector<unsigned> flags;
    for (const std::string& line : Record([&] { p->ClearFrameTargets(); })) {
        unsigned uCount = 0;
        unsigned uFlags = 0;
        // Keeps bit 1, the colour target, and bit 2, the depth buffer, and drops the stencil bit,
        // so a clear of depth with stencil still counts as 2. Lines of other calls do not match
        // the pattern and are skipped.
        if (std::sscanf(line.c_str(), "Clear(%u, 0x%X", &uCount, &uFlags) == 2) flags.push_back(uFlags & 3u);
    }
    EXPECT_EQ(flags, (std::vector<unsigned>{2u, 1u})) << "depth, then colour";
    EXPECT_EQ(p->GetRenderTarget(), nullptr);
    const std::vector<uint8_t> previous = Read(pPrevious->GetRenderTarget()->pColorSurface);
    ASSERT_EQ(previous.size(), kWidth * kHeight * 4u);
    // Red was the only channel set before, so a zero in the first byte of each pixel is enough to
    // show the clear.
    for (size_t i = 0; i < previous.size(); i += 4) ASSERT_EQ(previous[i], 0) << "pixel " << i / 4;

    // Every pixel of the back buffer (green until now) shows the black target.
    p->CopyToBackBuffer();
    const std::vector<uint8_t> screen = Read(windx9::GetBackBufferSurface());
    ASSERT_EQ(screen.size(), kWidth * kHeight * 4u);
    // Byte 1 is green, the only channel the back buffer held before the copy.
    for (size_t i = 0; i < screen.size(); i += 4) ASSERT_EQ(screen[i + 1], 0) << "pixel " << i / 4;
}

TEST_F(RenderSystemPassesTest, FinalCopyPutsThePreviousTargetOnScreenTheRightWayUp) {
    CRenderSystem* p = Start();
    p->ClearFrameTargets();
    // The previous target: red on top, blue below.
    CFilterTexture* pPrevious = p->GetPreviousTarget();
    p->PushRenderTarget(pPrevious->GetRenderTarget());
    p->SetClearFlags(true, true);
    // A clear is limited to the pass's viewport. This pass therefore paints rows 24 to 47 blue,
    // and the next one paints rows 0 to 23 red without touching them.
    p->BeginPass(SRenderViewport{0, kHeight / 2, kWidth, kHeight / 2, 0.0f, 1.0f});
    p->SetClearColor(0.0f, 0.0f, 1.0f);
    p->Clear();
    p->EndPass();
    p->BeginPass(SRenderViewport{0, 0, kWidth, kHeight / 2, 0.0f, 1.0f});
    p->SetClearColor(1.0f, 0.0f, 0.0f);
    p->Clear();
    p->EndPass();
    p->PopRenderTarget();

    p->CopyToBackBuffer();
    const std::vector<uint8_t> rgba = Read(windx9::GetBackBufferSurface());
    ASSERT_EQ(rgba.size(), kWidth * kHeight * 4u);
    // Left edge, middle and right edge, each in row 2 and row 45. A copy turned upside down swaps
    // the colours, and one that misses a side column fails there.
    for (uint32_t uX : {0u, kWidth / 2, kWidth - 1}) {
        SCOPED_TRACE(uX);
        const uint8_t* pTop = Pixel(rgba, uX, 2);
        const uint8_t* pBottom = Pixel(rgba, uX, kHeight - 3);
        EXPECT_EQ(pTop[0], 255);
        EXPECT_EQ(pTop[2], 0);
        EXPECT_EQ(pBottom[0], 0);
        EXPECT_EQ(pBottom[2], 255);
    }
}

TEST_F(RenderSystemPassesTest, DepthKindWritesDepthWithoutColourAndShadowKindDarkensWhereTheMapIsNearer) {
    CRenderSystem* p = Start();
    windx9::TRenderTargetInfo* pTarget = p->GetCurrentTarget()->GetRenderTarget();

    // Kind 1 at depth 0.5: no colour; then kind 3 (depth as grey) passes only in front of it.
    OpenClearedPass(p, pTarget, 0.0f, 0.0f, 0.0f, 1.0f);
    p->SetPassKind(1, nullptr, nullptr, nullptr);
    DrawQuad(0.5f);
    std::vector<uint8_t> rgba = Read(pTarget->pColorSurface);
    EXPECT_EQ(Pixel(rgba, kWidth / 2, kHeight / 2)[0], 0);
    p->SetPassKind(3, nullptr, nullptr, nullptr);
    // Behind the 0.5 that kind 1 stored, so the depth test rejects it. A pixel still black shows
    // that the earlier draw wrote depth although it wrote no colour.
    DrawQuad(0.75f);
    rgba = Read(pTarget->pColorSurface);
    EXPECT_EQ(Pixel(rgba, kWidth / 2, kHeight / 2)[0], 0);
    DrawQuad(0.25f);
    rgba = Read(pTarget->pColorSurface);
    // The depth as grey: 0.25 * 255 = 63.75, so 64 within rounding.
    EXPECT_NEAR(Pixel(rgba, kWidth / 2, kHeight / 2)[0], 64, 2);
    p->EndPass();
    p->PopRenderTarget();
    p->ResetAfterDraw();

    // Kind 5: the world position through the light matrix (x doubled, depth 0.5)
    // against a map whose left half holds the nearer depth 0.25 and whose right
    // half holds 1. Across the screen: the first quarter falls outside the map
    // (the white border: lit), the second on the near half (black at the first
    // parameter's alpha over green), the right half on the far half (lit).
    CFilterTexture* pShadow = p->GetAuxTarget();
    OpenClearedPass(p, pShadow->GetRenderTarget(), 1.0f, 1.0f, 1.0f, 1.0f);
    p->EndPass();
    // The map is cleared to 1 as a whole first, then its left half again to 0.25 through a
    // half-width viewport. No geometry is needed to fill it.
    p->BeginPass(SRenderViewport{0, 0, kWidth / 2, kHeight, 0.0f, 1.0f});
    p->SetClearColor(0.25f, 0.25f, 0.25f);
    p->Clear();
    p->EndPass();
    p->PopRenderTarget();
    // The depth is cleared to 0 because kind 5 draws only where the depth is equal and writes
    // none. The quad below lies at depth 0; with any other clear value it would not appear.
    OpenClearedPass(p, pTarget, 0.0f, 1.0f, 0.0f, 0.0f);
    const float afParams[4] = {0.5f, 0.0f, 0.0f, 0.0f};
    base::math::CMatrix4x4 light;
    // Doubling x makes the map cover the middle half of the screen. The z translation gives the
    // quad, at world depth 0, the light depth 0.5, between the map's two values.
    light.m_af[0] = 2.0f;
    light.m_af[11] = 0.5f;
    p->SetPassKind(5, pShadow->GetHandle(), &light, afParams);
    DrawQuad(0.0f);
    rgba = Read(pTarget->pColorSurface);
    struct SColumn {
        uint32_t uX;
        int iGreen;
    };
    // Column 24 has clip x -0.23, doubled -0.47, in the map's left half: 0.25 is nearer than 0.5,
    // so green falls to about 255 * 0.5 = 128. Column 40 doubles to 0.53, in the right half, where
    // 1 is farther. Column 8 doubles to -1.47, outside the map, and takes the white border.
    for (const SColumn& column : {SColumn{kWidth / 8, 255}, SColumn{kWidth * 3 / 8, 128}, SColumn{kWidth * 5 / 8, 255},
                                  SColumn{kWidth * 7 / 8, 255}}) {
        SCOPED_TRACE(column.uX);
        const uint8_t* pPixel = Pixel(rgba, column.uX, kHeight / 2);
        EXPECT_EQ(pPixel[0], 0);
        EXPECT_NEAR(pPixel[1], column.iGreen, 2);
        EXPECT_EQ(pPixel[2], 0);
    }
    p->EndPass();
    p->PopRenderTarget();
}

// Calls the static functions without going through the instance and checks that they act on it.
// The settings are changed one after another and not put back here; TearDown destroys the
// instance.
TEST_F(RenderSystemPassesTest, ForwardersReachTheInstance) {
    CRenderSystem::Startup();
    CRenderSystem* p = CRenderSystem::GetInstancePtr();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsInitialised());
    EXPECT_EQ(CRenderSystem::GetInstance(), p);

    EXPECT_EQ(CRenderSystem::GetTimeScale(), 1.0f);
    CRenderSystem::SetTimeScale(0.25f);
    EXPECT_EQ(CRenderSystem::GetTimeScale(), 0.25f);
    EXPECT_FALSE(CRenderSystem::IsCinematic());
    CRenderSystem::SetCinematic(true);
    EXPECT_TRUE(CRenderSystem::IsCinematic());
    EXPECT_TRUE(CRenderSystem::IsCullingEnabled());
    CRenderSystem::SetCullingEnabled(false);
    EXPECT_FALSE(CRenderSystem::IsCullingEnabled());

    // A start value of 7 shows that the output is left alone while the parameter has not been set.
    // After SetParam the same call answers true and writes the value.
    float fValue = 7.0f;
    EXPECT_FALSE(CRenderSystem::GetCompositeLights(fValue));
    EXPECT_EQ(fValue, 7.0f);
    CRenderSystem::SetParam("CompositeLights", 1.0f);
    EXPECT_TRUE(CRenderSystem::GetCompositeLights(fValue));
    EXPECT_EQ(fValue, 1.0f);

    uint32_t uBuild = 0, uMinor = 9, uMajor = 0;
    char cLetter = 'x';
    // The answer is false, yet all four outputs are written, so the return value does not say
    // whether they were filled. Each starts with a value other than the expected one.
    EXPECT_FALSE(CRenderSystem::GetVersion(&uBuild, &cLetter, &uMinor, &uMajor));
    EXPECT_EQ(uBuild, 684542u);
    EXPECT_EQ(cLetter, ' ');
    EXPECT_EQ(uMinor, 0u);
    EXPECT_EQ(uMajor, 1u);

    engine::render::SDisplaySize aModes[2];
    // The second argument is the room in the array. With none, nothing is listed, even though the
    // table pointer is valid.
    EXPECT_EQ(CRenderSystem::EnumerateDisplayModes(aModes, 0), 0u);
    EXPECT_GT(CRenderSystem::EnumerateDisplayModes(aModes, 2), 0u);
    // Kept debug entries too go with the level.
    p->AddDebugLine({{}, {}, 0, 1});
    p->AddDebugText({{}, base::global::CStrId("RoomA"), 0, 1});
    CRenderSystem::ClearLevelLists();
    EXPECT_EQ(p->GetDebugLineCount(), 0u);
    EXPECT_EQ(p->GetDebugTextCount(), 0u);

    // A frame through the forwarders; released items go at the engine's frame end.
    auto* pSprite = base::mem::New<qvapi::geom::CSprite>(base::mem::E_ALLOC_GRX);
    qvapi::item::CGfxItemManager::GetInstance()->Register(pSprite);
    // Destroy hands the sprite over for a later release. After the release step the pointer serves
    // only as a key for the lookup and must not be dereferenced.
    qvapi::item::CGfxItemManager::GetInstance()->Destroy(pSprite);
    CRenderSystem::BeginFrame();
    CRenderSystem::ReleaseStep();
    EXPECT_FALSE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pSprite));
    CRenderSystem::PresentFrame();
    CRenderSystem::ReleaseStep();
    EXPECT_TRUE(CRenderSystem::ChangeResolution(80, 60, false));
    EXPECT_EQ(GetOutputWidth(), 80u);
}

TEST_F(RenderSystemPassesTest, ProjectionPutsTheLookAtPointAtTheViewportCentre) {
    CRenderSystem::Startup();
    engine::render::CRenderCamera camera;
    camera.Refresh();
    camera.SetProjection(90.0f, 1.0f, 100.0f);
    camera.SetTarget(base::math::CVector3D(0, 0, 10));
    camera.Update(0.0f);
    const SRenderViewport viewport{16, 8, 64, 38, 0.0f, 1.0f};
    // The draw's camera: the item's own graphics camera when none is given.
    CRenderSystem::GetInstancePtr()->SetCamera(&camera, nullptr);
    EXPECT_EQ(CRenderSystem::GetInstancePtr()->GetGfxCamera(), camera.GetGfxCamera());

    int32_t iX = -1, iY = -1;
    ASSERT_TRUE(CRenderSystem::Project(&camera, viewport, camera.GetTarget(), iX, iY));
    // Half of 64; an absolute screen position would be 16 + 32 = 48. The height gives 38 / 2 = 19
    // in the same way. A caller who wants screen coordinates adds the origin.
    EXPECT_EQ(iX, 32);  // the viewport origin is not added
    EXPECT_EQ(iY, 19);

    // To the side lies beside the centre (where exactly: the draw's projection, below); above lies
    // above the centre.
    ASSERT_TRUE(CRenderSystem::Project(&camera, viewport, base::math::CVector3D(10, 0, 10), iX, iY));
    EXPECT_NE(iX, 32);
    EXPECT_EQ(iY, 19);
    ASSERT_TRUE(CRenderSystem::Project(&camera, viewport, base::math::CVector3D(0, 2, 10), iX, iY));
    EXPECT_LT(iY, 19);

    // A point in the camera's plane lands far outside: clamped, not overflowed.
    ASSERT_TRUE(CRenderSystem::Project(&camera, viewport, base::math::CVector3D(1.0e6f, 0, 1.0e-7f), iX, iY));
    EXPECT_TRUE(iX == std::numeric_limits<int32_t>::max() || iX == std::numeric_limits<int32_t>::min()) << iX;

    // Without a camera render item nothing is written.
    iX = 5;
    EXPECT_FALSE(CRenderSystem::Project(nullptr, viewport, camera.GetTarget(), iX, iY));
    EXPECT_EQ(iX, 5);
    // Gives the graphics camera back while the render system still runs, before the camera object
    // goes out of scope.
    camera.ReleaseGfxItem();
}

// Where the draw puts a point: the camera's view with its aspect scale, then its projection
// with the depth fix-up, as the lighting pass builds its view-projection.
void DrawnPixel(qvapi::camera::CCamera& gfx, const SRenderViewport& viewport, const base::math::CVector3D& point,
                float& fX, float& fY) {
    base::math::CMatrix4x4 view = gfx.m_view;
    // An aspect of 2 halves x and doubles y. Zero is left out because it would divide by zero, and
    // the view is then used unscaled.
    if (gfx.m_fAspect != 0.0f) view.Scale(1.0f / gfx.m_fAspect, gfx.m_fAspect, 1.0f);
    base::math::CMatrix4x4 projection = gfx.m_projection;
    // Both values are read before the matrix is changed, since the lines below overwrite the
    // elements they come from. The changes touch the depth row and the element that makes w equal
    // to -z; the scales of x and y stay as they were.
    const float m22 = projection.m_af[10];
    const float m32 = projection.m_af[14];
    projection.m_af[10] = 1.0f - 2.0f * m22;
    projection.m_af[11] = -2.0f * m32;
    projection.m_af[14] = -1.0f;
    base::math::CMatrix4x4 viewProjection;
    base::math::CMatrix4x4::Multiply(viewProjection, projection, view);
    const base::math::CVector3D clip = viewProjection.TransformPoint(point);
    // Maps clip -1 to 1 onto 0 to the width, so 0 lands on 80 for a width of 160. For y the
    // direction is reversed, because clip y points up and pixel rows count down.
    fX = (clip.x + 1.0f) * static_cast<float>(viewport.uWidth) * 0.5f;
    fY = (1.0f - clip.y) * static_cast<float>(viewport.uHeight) * 0.5f;
}

TEST_F(RenderSystemPassesTest, AProjectedPointLandsWhereTheDrawShowsIt) {
    CRenderSystem::Startup();
    // Gives the screen the size of the viewport used below, so that the two share one shape.
    ASSERT_TRUE(CRenderSystem::ChangeResolution(160, 90, false));
    const struct {
        float fFov;
        float fAspect;
    } cameras[] = {{60.0f, 1.0f}, {60.0f, 1.7777778f}, {45.0f, 1.25f}, {90.0f, 2.0f}};
    // One point to the side, two off both axes at different depths, and the target itself, which
    // belongs at the centre. All lie well in front of the camera at z = 1500.
    const base::math::CVector3D points[] = {{300, 0, 0}, {-250, 120, 40}, {80, -60, -300}, {0, 0, 0}};
    const SRenderViewport viewport{0, 0, 160, 90, 0.0f, 1.0f};
    for (const auto& c : cameras) {
        engine::render::CRenderCamera camera;
        camera.Refresh();
        camera.SetProjection(c.fFov, 1.0f, 100000.0f);
        camera.SetAspect(c.fAspect);
        camera.SetPosition(base::math::CVector3D(0, 0, 1500));
        camera.SetTarget(base::math::CVector3D(0, 0, 0));
        camera.Update(0.0f);
        ASSERT_NE(camera.GetGfxCamera(), nullptr);
        for (const base::math::CVector3D& p : points) {
            float fX = 0.0f, fY = 0.0f;
            DrawnPixel(*camera.GetGfxCamera(), viewport, p, fX, fY);
            int32_t iX = -1, iY = -1;
            ASSERT_TRUE(CRenderSystem::Project(&camera, viewport, p, iX, iY));
            // Project answers whole pixels and DrawnPixel fractions, so up to one pixel of
            // rounding is allowed.
            EXPECT_NEAR(static_cast<float>(iX), fX, 1.0f) << c.fFov << " " << c.fAspect << " x of " << p.x;
            EXPECT_NEAR(static_cast<float>(iY), fY, 1.0f) << c.fFov << " " << c.fAspect << " y of " << p.y;
        }
        // Each round makes its own camera, so its graphics item is released before the next one
        // starts.
        camera.ReleaseGfxItem();
    }
}

#if PROJECT_ASSERTS_ENABLED
// Compiled only with assertions enabled, since without them the null table would not stop the call
// in the expected way. No fixture is used: the check has to fire before any render system or
// device exists.
TEST(RenderSystemContractDeathTest, TheDisplayModeTableIsRequired) {
    // This style runs the test binary again for the dying process and does not just fork, so
    // threads already started do not disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(CRenderSystem::EnumerateDisplayModes(nullptr, 2), "assertion 'pModes != nullptr' failed");
}
#endif

}  // namespace
