// Resources of the render-model tests.
#include "RenderModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/file/AutoManagedBuffer.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/animation/SkeletalAnimationResource.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/ModelResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "tools/render/ModelSource.h"
#include "tools/render/RenderSource.h"

namespace rmodel_test {

// Turns readable sources into resource bytes and gives the tests scopes that undo their global
// state when they end. A test fixture makes the loader scope first and the file scope second; Put
// then writes bytes into a scratch directory and Get loads them through the resource manager. The
// held resource takes its bytes straight from memory instead. Each of the three destructors
// flushes the gfx item manager before it removes what the items depend on.
const char* const kRigSource = R"(model
mesh
translate -1 0 0
box 2 2 2
mesh
translate 3 0 0
box 2 2 2
material Skin
material Cloth
group Body 1
node 10 0 0  0 0 0  1 1 1
node 0 1 0  0 0 0  1 1 1
node 2 0 0  0 0 0  1 1 1
node 0 0 5  0 0 0  1 1 1
bone Root - 0 0
bone Spine Root 1 0
bone Arm Spine 2 0
bone DC_Root Root 3 0
)";

// A key reads as frame, slope and value: Spine rises 0.1 a frame from 2, so frame 45 holds 2 + 45
// * 0.1 = 6.5. Both DC_Root keys hold 7 with slope 0, so that curve is flat.
const char* const kWalkSource = R"(skeletalanimation
wrap 1
length 45
track Spine
curve translate.y 1 2   0 0.1 2   45 0.1 6.5
track DC_Root
curve translate.z 0 7   0 7   45 7
)";

// ASSERT macros need a void function, so this one uses EXPECT: after a bad source the test is
// marked failed, but the call still returns whatever bytes there are.
std::vector<uint8_t> BuildModelFile(const std::string& text) {
    tools::render::SModelSource source;
    std::string error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::ParseModelSource(text, source, error)) << error;
    EXPECT_TRUE(tools::render::WriteModel(source, bytes, error)) << error;
    return bytes;
}

std::vector<uint8_t> BuildRenderFile(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::BuildRenderFile(text, bytes, error)) << error;
    return bytes;
}

CHeldResource::CHeldResource(const std::vector<uint8_t>& bytes, const char* szName) {
    auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
        base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_GRX);
    // The data pointer of an empty vector may be null, which memcpy must not be given even for
    // zero bytes.
    if (!bytes.empty()) std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
    m_pRes = static_cast<qvapi::res::CRenderRes*>(
        qvapi::res::CRenderRes::Create(pBuffer, base::global::CStrId(szName), base::mem::E_ALLOC_GRX));
    m_pRes->Load();
}

CHeldResource::~CHeldResource() {
    // Items built on the resource go first: they read its image.
    qvapi::item::CGfxItemManager::GetInstance()->Flush();
    while (m_pRes->GetRefCount() > 0) m_pRes->Unload();
    base::mem::Delete(m_pRes);
}

CFileScope::CFileScope() {
    // The test info is set only while a test runs, so the scope has to be made inside one, for
    // instance as a fixture member.
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path root = std::filesystem::current_path() / "scratch" / pInfo->name();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    m_root = root.string() + "/";
    auto* pFiles = base::file::CFileManager::GetInstance();
    pFiles->AddDevice(
        base::global::CStrId("data"),
        base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("data"), m_root.c_str()));
    pFiles->SetDefaultReadDevice(base::global::CStrId("data"));
    base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER, &qvapi::res::CRenderRes::Create);
}

// Works from users down to storage: items first, then the resources they read, then the file
// devices, and the directory last, once no device points at it.
CFileScope::~CFileScope() {
    qvapi::item::CGfxItemManager::GetInstance()->Flush();
    base::res::CResManager::Shutdown();
    base::file::CFileManager::GetInstance()->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
    std::filesystem::remove_all(m_root);
}

void CFileScope::Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = std::filesystem::path(m_root) / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // following Get reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives null both when the manager returns nothing and when the resource is of another class.
qvapi::res::CRenderRes* CFileScope::Get(const char* szName) {
    base::res::CRes* pRes = base::res::CResManager::GetInstance()->GetResource(
        base::global::CStrId(szName), base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_RES, nullptr);
    return dynamic_cast<qvapi::res::CRenderRes*>(pRes);
}

CLoaderScope::CLoaderScope() {
    qvapi::res::InstallModelResourceLoader();
    qvapi::res::InstallSkeletalAnimationResourceLoader();
}

CLoaderScope::~CLoaderScope() {
    qvapi::item::CGfxItemManager::GetInstance()->Flush();
    qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_MODEL, {});
    qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_ANIMATION, {});
}

}  // namespace rmodel_test
