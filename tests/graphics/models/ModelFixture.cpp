// Model fixtures.
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/file/AutoManagedBuffer.h"
#include "base/mem/Memory.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/models/ModelResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"
#include "tools/render/ModelSource.h"
#include "window/WindowLayer.h"

namespace models_test {

// Parses text or in-memory model sources, writes them to file bytes and wraps a copy of the bytes
// in an unloaded render resource. BuildModel parses, then passes through WriteModel, which can
// also report the records' file offsets. The suite starts one device that its tests share; the
// model loader is installed before a test and removed after it. The box below has 8 vertices of 16
// bytes (128 bytes) and 36 16-bit indices (72 bytes), sizes that the tests rely on.
const char* const kBoxSource = R"(model
vbuffer 0
floats -0.5 -0.5 0.25 1   0.5 -0.5 0.25 1   -0.5 0.5 0.25 1   0.5 0.5 0.25 1
floats -0.5 -0.5 0.75 1   0.5 -0.5 0.75 1   -0.5 0.5 0.75 1   0.5 0.5 0.75 1
ibuffer 0
shorts 0 1 2  2 1 3  4 6 5  5 6 7  0 2 4  4 2 6  1 5 3  3 5 7  0 4 1  1 4 5  2 3 6  6 3 7
attribute 0 0 0 16 4 3 8      # positions from the buffer's data
indices 0 36 0 1 2            # triangle list, 16-bit
mesh
translate 0 0 0.5
box 1 1 0.5
stream 0
part 0 0 1
material Skin
group Body 1
draw 0 0 0
node 1 2 3  0 0 0  2 2 2
node 0 0 0  0 0 1.5  1 1 1
bone Root - 0 1
values Tuning 7 8 9
)";

std::vector<uint8_t> BuildModel(const std::string& text, tools::render::SModelOffsets* pOffsets) {
    tools::render::SModelSource source;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(text, source, error)) << error;
    return WriteModel(source, pOffsets);
}

std::vector<uint8_t> WriteModel(const tools::render::SModelSource& source, tools::render::SModelOffsets* pOffsets) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::WriteModel(source, bytes, error, pOffsets)) << error;
    return bytes;
}

qvapi::res::CRenderRes* MakeResource(const std::vector<uint8_t>& bytes, const char* szName) {
    auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
        base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_TEXTURE);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
    return static_cast<qvapi::res::CRenderRes*>(
        qvapi::res::CRenderRes::Create(pBuffer, base::global::CStrId(szName), base::mem::E_ALLOC_GRX));
}

namespace {}  // namespace

void CModelDeviceTest::SetUpTestSuite() {
    ASSERT_TRUE(::test::device::StartDevice(16, 16));
    qvapi::windx9::GetDevice()->SetProgramBinder(d3d9::test::GetTestProgram());
}

void CModelDeviceTest::TearDownTestSuite() { ::test::device::StopDevice(); }

void CModelDeviceTest::SetUp() { qvapi::res::InstallModelResourceLoader(); }

void CModelDeviceTest::TearDown() {
    // Buffers queued by the test's unloads are released here, while the device still runs, so the
    // next test starts without them.
    qvapi::windx9::DrainReleaseQueues();
    qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_MODEL, {});
}

}  // namespace models_test
