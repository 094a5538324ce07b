// Particle drawing test fixture.
#include "ParticleDrawFixture.h"

#include <cstring>

#include "base/file/AutoManagedBuffer.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/particles/ParticleSystemResource.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"
#include "graphics/shaders/ProgramConstantTables.h"
#include "graphics/shaders/ShaderInfo.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"
#include "tests/support/target/TargetDraw.h"
#include "tools/render/RenderSource.h"
#include "window/WindowLayer.h"

namespace particles_test {

namespace {}  // namespace

void CParticleDrawTest::SetUpTestSuite() {
    // The device is started once for the whole suite, while SetUp and TearDown build and drop the
    // managers and the target around each test.
    ASSERT_TRUE(::test::device::StartDevice(kTargetSize, kTargetSize, ::test::device::EDrawing::E_PROGRAMS));
}

void CParticleDrawTest::TearDownTestSuite() { ::test::device::StopDevice(); }

void CParticleDrawTest::SetUp() {
    using base::global::CStrId;
    // Files come from the "data" device, rooted at PARTICLE_FIXTURE_DIR. Making it the default
    // read device lets names given without a device be looked up there.
    auto* pFiles = base::file::CFileManager::GetInstance();
    pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                             PARTICLE_FIXTURE_DIR "/"));
    pFiles->SetDefaultReadDevice(CStrId("data"));
    base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER, &qvapi::res::CRenderRes::Create);
    qvapi::res::InstallParticleSystemResourceLoader();
    qvapi::windx9::AllocRenderTarget(kTargetSize, kTargetSize, 1, &m_pTarget);
    ASSERT_NE(m_pTarget, nullptr);
    // Scaling x and y by 0.25 maps [-4, 4] to [-1, 1], so one unit covers 4 of the 32 pixels.
    // Element 11 ends the third row and shifts depth: 0.01 * z + 0.5 puts z = 0 at 0.5.
    m_camera.m_view.SetScale(0.25f, 0.25f, 0.01f);
    m_camera.m_view.m_af[11] = 0.5f;
}

void CParticleDrawTest::TearDown() {
    // Bindings go first, so the target is not freed while bound. This also runs after a failed
    // SetUp, hence the null check on the target.
    qvapi::windx9::BindVertexBuffer(nullptr);
    qvapi::windx9::BindRenderTarget(nullptr);
    if (m_pTarget != nullptr) qvapi::windx9::FreeRenderTarget(m_pTarget);
    qvapi::windx9::SetProgram(nullptr);
    auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
    pPrograms->SetCurrentProgram(nullptr);
    pPrograms->ReleaseProgram(base::global::CStrId("programs/particle_colour"));
    qvapi::item::CGfxItemManager::GetInstance()->Flush();
    qvapi::core::CProgramManager::DestroyInstance();
    // The queues are drained once the item and program managers have let go of their objects, and
    // before the resource and file managers go.
    qvapi::windx9::DrainReleaseQueues();
    qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_PARTICLE, {});
    base::res::CResManager::Shutdown();
    base::file::CFileManager::GetInstance()->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
}

qvapi::res::CRenderRes* CParticleDrawTest::LoadSource(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::BuildRenderFile(text, bytes, error)) << error;
    if (bytes.empty()) return nullptr;
    auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
        base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_TEXTURE);
    // The bytes are copied because the vector dies on return while the resource keeps using the
    // buffer.
    std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
    auto* pRes = static_cast<qvapi::res::CRenderRes*>(
        qvapi::res::CRenderRes::Create(pBuffer, base::global::CStrId("RoomA/quads.bcptl"), base::mem::E_ALLOC_GRX));
    // A failed load is recorded but the resource is still returned, so the caller has to Free it
    // either way.
    EXPECT_TRUE(pRes->Load());
    return pRes;
}

void CParticleDrawTest::Free(qvapi::res::CRenderRes* pRes) {
    // Null is accepted so that a test's TearDown can run after LoadSource returned nothing.
    if (pRes == nullptr) return;
    pRes->Unload();
    base::mem::Delete(pRes);
}

void CParticleDrawTest::BeginDraw() { test::target::BeginTargetDraw(m_pTarget); }

test::image::SImage CParticleDrawTest::EndDraw() {
    return test::target::EndTargetDraw(m_pTarget, kTargetSize, kTargetSize);
}

uint32_t CParticleDrawTest::CountLit(const test::image::SImage& image) {
    uint32_t uLit = 0;
    for (uint32_t y = 0; y < image.uHeight; ++y) {
        for (uint32_t x = 0; x < image.uWidth; ++x) {
            const uint8_t* p = image.At(x, y);
            // The fourth byte is left out, so a black pixel counts as unlit whatever its alpha.
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) ++uLit;
        }
    }
    return uLit;
}

}  // namespace particles_test
