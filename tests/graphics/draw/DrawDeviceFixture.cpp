// The drawing tests' device fixture.
#include "DrawDeviceFixture.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/file/AutoManagedBuffer.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"
#include "graphics/models/ModelResource.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"
#include "graphics/shaders/ProgramConstantTables.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"
#include "tools/render/ModelSource.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::global::CStrId;

namespace draw_test {

namespace {

// Gives a drawing test a real device and a clean set of engine managers to draw with. The device
// is started once for the whole suite, while files, resources, programs and the render target are
// set up and taken down around each test. A test normally calls NameProgram and LoadModel for what
// it draws, then BeginTarget, its draw calls and EndTarget, which hands back the pixels. Because
// the managers are process-wide, TearDown has to empty them in dependency order, or one test's
// state would reach the next.
constexpr const char* kProgramNames[] = {"shader_skin", "shader_lit", "shader_hud"};

}  // namespace

// Pixels lie row by row, four bytes each: x 3, y 2 starts at byte (2 * 100 + 3) * 4 = 812. Nothing
// is range-checked, so x must stay below kWidth and y below kHeight. The bytes are widened before
// the shift because a red of 128 or more would not fit a signed int once moved up by 24.
uint32_t SImage::At(uint32_t x, uint32_t y) const {
    const uint8_t* p = &rgba[(y * kWidth + x) * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Counts lines, not occurrences: a call that holds the text twice adds one, and an empty text
// matches every line.
size_t CountCalls(const std::vector<std::string>& calls, const std::string& sText) {
    size_t n = 0;
    for (const std::string& line : calls) n += line.find(sText) != std::string::npos ? 1 : 0;
    return n;
}

void CDrawDeviceTest::SetUpTestSuite() {
    ASSERT_TRUE(::test::device::StartDevice(kWidth, kHeight, ::test::device::EDrawing::E_PROGRAMS));
}

void CDrawDeviceTest::TearDownTestSuite() { ::test::device::StopDevice(); }

void CDrawDeviceTest::SetUp() {
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
    // Leftovers of a run that ended before TearDown are dropped first; copy_file below throws when
    // its target already exists.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    for (const char* szName : {"shader_skin", "shader_lit"}) {
        std::filesystem::copy_file(
            std::filesystem::path(DRAW_FIXTURE_PROGRAMS) / (std::string(szName) + "_windx9.bshdat"),
            m_root / (std::string(szName) + "_windx9.bshdat"));
    }
    std::filesystem::copy_file(std::filesystem::path(BUILTIN_PROGRAMS) / "shader_hud_windx9.bshdat",
                               m_root / "shader_hud_windx9.bshdat");
    auto* pFiles = base::file::CFileManager::GetInstance();
    pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                             (m_root.string() + "/").c_str()));
    pFiles->SetDefaultReadDevice(CStrId("data"));
    base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER, &qvapi::res::CRenderRes::Create);
    qvapi::res::InstallModelResourceLoader();
    SetScreenSizes(kWidth, kHeight, kWidth, kHeight);
    qvapi::windx9::AllocRenderTarget(kWidth, kHeight, 1, &m_pTarget);
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks the
    // target for null before freeing it.
    ASSERT_NE(m_pTarget, nullptr);
}

void CDrawDeviceTest::TearDown() {
    // A test may leave the recorder on; turning it off first keeps the teardown's own device calls
    // out of the record.
    d3d9::test::EnableCallRecorder(false);
    FreeModel();
    auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
    // Cleared before the releases below, so the manager's current program never points at a
    // released one.
    pPrograms->SetCurrentProgram(nullptr);
    for (const char* szName : kProgramNames) {
        // A test names only the programs it needs, so each is looked up before it is released.
        if (pPrograms->FindProgram(CStrId(szName)) != nullptr) pPrograms->ReleaseProgram(CStrId(szName));
    }
    qvapi::item::CGfxItemManager::GetInstance()->Flush();
    qvapi::item::CGfxItemManager::GetInstance()->Flush();
    qvapi::item::CGfxItemManager::DestroyInstance();
    qvapi::core::CProgramManager::DestroyInstance();
    base::res::CResManager::Shutdown();
    base::file::CFileManager::GetInstance()->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
    qvapi::windx9::BindVertexBuffer(nullptr);
    // The target is unbound before it is freed, so the device layer is not left holding a dead
    // one.
    qvapi::windx9::BindRenderTarget(nullptr);
    if (m_pTarget != nullptr) qvapi::windx9::FreeRenderTarget(m_pTarget);
    m_pTarget = nullptr;
    qvapi::windx9::SetProgram(nullptr);
    // The device stays up for the next test, so releases queued by the steps above are finished
    // here rather than carried over.
    qvapi::windx9::DrainReleaseQueues();
    qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_MODEL, {});
    ClearScreenSizes();
    std::filesystem::remove_all(m_root);
}

// The model goes before the resource it was given in LoadModel. Both pointers are nulled, so
// LoadModel and then TearDown can call this in turn without freeing anything twice.
void CDrawDeviceTest::FreeModel() {
    base::mem::Delete(m_pModel);
    m_pModel = nullptr;
    if (m_pModelRes != nullptr) {
        m_pModelRes->Unload();
        base::mem::Delete(m_pModelRes);
        m_pModelRes = nullptr;
    }
}

// Takes the source text through parsing, adjustment and writing to the packed form, then loads
// those bytes as a resource and builds a model on it. The reference holds until the next LoadModel
// or TearDown. Failures are reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value, so the steps after a failure still run.
qvapi::geom::CModel& CDrawDeviceTest::LoadModel(const std::function<void(tools::render::SModelSource&)>& adjust) {
    FreeModel();
    std::ifstream in(std::string(DRAW_FIXTURE_SOURCES) + "/skin20.src", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tools::render::SModelSource source;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(text, source, error)) << error;
    for (tools::render::SMaterialSource& material : source.materials) {
        material.uFlags = 1;
        material.auWords8[1] = 4;  // cull none
    }
    for (tools::render::SModelDrawSource& entry : source.draws) entry.uByte = 1;
    // Runs after the defaults above, so a test can override any of them.
    if (adjust) adjust(source);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::WriteModel(source, bytes, error)) << error;
    auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
        base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_TEXTURE);
    // The vector ends with this function, so the resource gets its own copy of the bytes.
    std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
    // Created directly rather than through the resource manager, so the fixture itself must unload
    // and delete it, as FreeModel does.
    m_pModelRes = static_cast<qvapi::res::CRenderRes*>(
        qvapi::res::CRenderRes::Create(pBuffer, CStrId("RoomA/skin20.bcmdl"), base::mem::E_ALLOC_GRX));
    EXPECT_TRUE(m_pModelRes->Load());
    m_pModel = base::mem::New<qvapi::geom::CModel>(base::mem::E_ALLOC_GRX);
    m_pModel->SetResource(m_pModelRes);
    EXPECT_TRUE(m_pModel->IsBuilt());
    return *m_pModel;
}

// The pack is fetched by name, used to create the program and released again whether or not that
// worked. Returns null, with nothing registered, when no program could be made. TearDown releases
// only the names in kProgramNames, so a new program belongs in that list as well as among the
// files SetUp copies.
qvapi::program::CProgram* CDrawDeviceTest::NameProgram(const char* szName) {
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    base::res::CRes* pPack = pResources->GetResource(qvapi::program::MakeShaderPackName(szName),
                                                     base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_GRX, nullptr);
    qvapi::program::CProgram* pProgram = qvapi::core::CreateProgram(qvapi::item::CGfxItemManager::GetInstance(), pPack);
    pResources->ReleaseResource(pPack);
    if (pProgram != nullptr) qvapi::core::CProgramManager::GetInstance()->AddProgram(CStrId(szName), pProgram);
    return pProgram;
}

void CDrawDeviceTest::BeginTarget() {
    namespace w = qvapi::windx9;
    w::BindRenderTarget(m_pTarget);
    w::SetColorWriteEnable(true);
    // Read as 0xRRGGBBAA, the order SImage::At returns: black with alpha 255.
    w::SetClearColor(0x000000FF);
    w::ClearTarget(true, true, false);
}

SImage CDrawDeviceTest::EndTarget() {
    namespace w = qvapi::windx9;
    // The scene is ended on the device itself, which bypasses the wrapper's flag, so the flag is
    // cleared by hand.
    if (w::IsInScene()) {
        w::GetDevice()->EndScene();
        w::SetInScene(false);
    }
    SImage image;
    EXPECT_TRUE(d3d9::test::ReadTarget(w::GetDevice(), m_pTarget->pColorSurface, image.rgba));
    // Keeps SImage::At inside the buffer even when the read failed: the image always has 100 * 10
    // * 4 = 4000 bytes, with zeros for what is missing.
    image.rgba.resize(kWidth * kHeight * 4);
    return image;
}

}  // namespace draw_test
