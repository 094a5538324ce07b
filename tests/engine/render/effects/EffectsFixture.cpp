// Effect test fixtures.
#include "EffectsFixture.h"

#include <fstream>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/ModelResource.h"
#include "graphics/particles/ParticleSystemResource.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"
#include "graphics/shaders/ProgramConstantTables.h"
#include "graphics/shaders/ShaderInfo.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"
#include "tests/support/target/TargetDraw.h"
#include "tools/render/ModelSource.h"
#include "tools/render/RenderSource.h"
#include "window/WindowLayer.h"

namespace effects_test {

using base::global::CStrId;

const char* const kSteadySource = R"(particles
set 64 0 0
lifetime 100.0
size 0.25 0.25 0.0
sizescale 1.0 1.0 1.0
colour 1.0 1.0 1.0
alpha 1.0
material Plain - 1
link 0 0 0
emitter 0 -1.0 0.0 1.0 0.0 0.0 0.0 0 0.0  0.0 0.0 0.0  0.0 0.0 0.0  0.0 0.0 0.0
)";

// Four corners of four floats each and six indices make two triangles, 0 1 2 and 2 1 3, which
// share the edge between corners 1 and 2. The program path matches the solid_white pack that SetUp
// copies, and the single draw line is the first draw entry that the custom-material tests look
// for.
const char* const kLinkModelSource = R"(model
vbuffer 0
floats 0 -0.25 -0.25 1   0 -0.25 0.25 1   0 0.25 -0.25 1   0 0.25 0.25 1
ibuffer 0
shorts 0 1 2  2 1 3
attribute 0 0 0 16 4 3 4
indices 0 6 0 1 2
mesh
box 0.5 0.5 0.1
stream 0
part 0 0 1
material Link programs/solid_white
draw 0 0
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";

namespace {}  // namespace

// The scratch folder is named after the test alone, without its suite, so tests run at the same
// time from one working directory need different names. Factory and loaders are in place before a
// derived SetUp can ask for a descriptor.
void CEffectsTest::SetUp() {
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
    // A run that stopped before TearDown leaves its folder behind, and copy_file fails by default
    // when the target already exists.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "programs");
    for (const char* szPack : {"particle_colour_windx9.bshdat", "solid_white_windx9.bshdat"}) {
        std::filesystem::copy_file(std::filesystem::path(PARTICLE_FIXTURE_DIR) / "programs" / szPack,
                                   m_root / "programs" / szPack);
    }
    auto* pFiles = base::file::CFileManager::GetInstance();
    pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                             (m_root.string() + "/").c_str()));
    pFiles->SetDefaultReadDevice(CStrId("data"));
    base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER, &qvapi::res::CRenderRes::Create);
    qvapi::res::InstallParticleSystemResourceLoader();
    qvapi::res::InstallModelResourceLoader();
}

// Works backwards from the users to what they use: items handed back are deleted first, then their
// descriptors are released, then the programs, and the managers and the file device go last.
void CEffectsTest::TearDown() {
    Flush();
    for (base::res::CRes* pRes : m_descriptors) base::res::CResManager::GetInstance()->ReleaseResource(pRes);
    m_descriptors.clear();
    auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
    // No program may still be current when it is released. The second flush follows the releases
    // so that items they hand back are gone before the program manager is destroyed.
    pPrograms->SetCurrentProgram(nullptr);
    pPrograms->ReleaseProgram(CStrId("programs/particle_colour"));
    pPrograms->ReleaseProgram(CStrId("programs/solid_white"));
    Flush();
    qvapi::core::CProgramManager::DestroyInstance();
    qvapi::windx9::DrainReleaseQueues();
    // The loader table outlives the fixture, so empty loaders undo the two Install calls of SetUp.
    qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_PARTICLE, {});
    qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_MODEL, {});
    base::res::CResManager::Shutdown();
    base::file::CFileManager::GetInstance()->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
    std::filesystem::remove_all(m_root);
}

// A failed ASSERT returns only from this helper. The test is marked as failed but runs on, without
// the file having been written.
void CEffectsTest::PutParticles(const std::string& name, const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::render::BuildRenderFile(text, bytes, error)) << error;
    PutBytes(name, bytes);
}

void CEffectsTest::PutModel(const std::string& name, const std::string& text) {
    tools::render::SModelSource source;
    std::string error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tools::render::ParseModelSource(text, source, error)) << error;
    ASSERT_TRUE(tools::render::WriteModel(source, bytes, error)) << error;
    PutBytes(name, bytes);
}

// Names may contain folders: "RoomA/glow.bcmdl" needs RoomA below the root first. The stream is a
// temporary, so the file is closed and complete on return, and an existing file of that name is
// replaced.
void CEffectsTest::PutBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories((m_root / name).parent_path());
    std::ofstream(m_root / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each successful call adds an entry, so a name asked for twice is also released twice. A null
// result goes back to the caller and is not recorded.
base::res::CRes* CEffectsTest::Descriptor(const std::string& name) {
    base::res::CRes* pRes = base::res::CResManager::GetInstance()->LoadResource(
        CStrId(name.c_str()), base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_GRX);
    if (pRes != nullptr) m_descriptors.push_back(pRes);
    return pRes;
}

void CEffectsTest::Flush() { qvapi::item::CGfxItemManager::GetInstance()->Flush(); }

void CEffectsDrawTest::SetUpTestSuite() {
    ASSERT_TRUE(::test::device::StartDevice(kTargetSize, kTargetSize, ::test::device::EDrawing::E_PROGRAMS));
}

void CEffectsDrawTest::TearDownTestSuite() { ::test::device::StopDevice(); }

void CEffectsDrawTest::SetUp() {
    CEffectsTest::SetUp();
    qvapi::windx9::AllocRenderTarget(kTargetSize, kTargetSize, 1, &m_pTarget);
    ASSERT_NE(m_pTarget, nullptr);
    // A quarter scale brings -4 to 4 into -1 to 1, which makes 4 pixels a unit on the 32-pixel
    // target: x = 2 becomes 0.5 and lands on column 24.
    m_camera.m_view.SetScale(0.25f, 0.25f, 0.01f);
    m_camera.m_view.m_af[11] = 0.5f;
}

// The target is unbound before it is freed, and the program is cleared before the base TearDown
// releases the programs. GoogleTest calls TearDown even after a failed assertion in SetUp, so the
// target can be null here.
void CEffectsDrawTest::TearDown() {
    qvapi::windx9::BindVertexBuffer(nullptr);
    qvapi::windx9::BindIndexBuffer(nullptr);
    qvapi::windx9::BindRenderTarget(nullptr);
    if (m_pTarget != nullptr) qvapi::windx9::FreeRenderTarget(m_pTarget);
    qvapi::windx9::SetProgram(nullptr);
    CEffectsTest::TearDown();
}

void CEffectsDrawTest::BeginDraw() { test::target::BeginTargetDraw(m_pTarget); }

test::image::SImage CEffectsDrawTest::EndDraw() {
    return test::target::EndTargetDraw(m_pTarget, kTargetSize, kTargetSize);
}

// The right and bottom edges are excluded and the rectangle is clipped to the image, so 17, 17,
// 30, 30 looks at 13 x 13 pixels and an empty rectangle gives 0. One non-zero byte among a pixel's
// first three is enough to count it, however dim; the fourth is ignored.
uint32_t CEffectsDrawTest::CountLit(const test::image::SImage& image, uint32_t x0, uint32_t y0, uint32_t x1,
                                    uint32_t y1) {
    uint32_t uLit = 0;
    for (uint32_t y = y0; y < y1 && y < image.uHeight; ++y) {
        for (uint32_t x = x0; x < x1 && x < image.uWidth; ++x) {
            const uint8_t* p = image.At(x, y);
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) ++uLit;
        }
    }
    return uLit;
}

}  // namespace effects_test
