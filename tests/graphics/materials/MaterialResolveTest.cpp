// Resolving material definitions of a loaded resource: the program's shader
// pack and the textures load as the resource's dependencies, the debug
// texture stands in for a missing one, and unloading clears the slots.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file/AutoManagedBuffer.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/materials/Material.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/TextureResource.h"
#include "tests/support/device/TestDevice.h"
#include "tools/render/MaterialWriter.h"
#include "tools/render/ShaderPackWriter.h"
#include "tools/render/TextureWriter.h"
#include "window/WindowLayer.h"

using namespace qvapi;
using base::global::CStrId;
using base::res::CResManager;

namespace {

// Builds the bytes of a texture file with one level holding a single four-byte pixel. A write
// error is recorded as a test failure through EXPECT_TRUE, but the function still returns, so a
// caller then goes on with whatever bytes the writer left.
std::vector<uint8_t> Texture(const char* szName) {
    tools::render::STextureSource source;
    source.name = szName;
    source.uFormatCode = tools::render::kTextureArgb8;
    source.uWidth = source.uHeight = 1;
    source.levels.push_back({{0xFF, 0x00, 0x00, 0xFF}, {}});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::WriteTexture(source, bytes, error)) << error;
    return bytes;
}

// A file image holding one material definition naming the program and textures.
struct SMaterialFile {
    std::vector<uint8_t> bytes;
    uint32_t uDefinition = 0;
};

// Writes a single definition named "Skin" and keeps the offset AddMaterialDefinition returned,
// which the tests hand to RebaseDefinition. The first two texture names vary by test; an empty
// name stands for no texture in that slot.
SMaterialFile MaterialFile(const char* szProgram, const char* szTexture0, const char* szTexture1) {
    tools::render::CRenderFileWriter writer("QMDL", 4);
    tools::render::SMaterialSource source;
    source.name = "Skin";
    source.program = szProgram;
    source.textures[0].name = szTexture0;
    source.textures[1].name = szTexture1;
    source.textures[2].name = "RoomA/unused";
    source.textures[2].bSlot = false;  // a name without a slot loads nothing
    source.auBytes176[3] = 1;
    source.uWord188 = 4;
    source.shaderParams = {{1, 2, 3, 4}};
    SMaterialFile file;
    file.uDefinition = tools::render::AddMaterialDefinition(writer, source);
    // The bytes are taken after the definition is added, so the offset in uDefinition refers to
    // this same image.
    file.bytes = writer.GetBytes();
    return file;
}

class MaterialResolveTest : public ::testing::Test {
protected:
    // One 16x16 device serves the whole suite, while the files and managers below are set up and
    // torn down for each test.
    static void SetUpTestSuite() { ASSERT_TRUE(::test::device::StartDevice(16, 16)); }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder carries the test's name, so tests of this fixture do not share files. It is
        // emptied first, since files left by a run that stopped early could otherwise be found by
        // a test that expects them missing.
        m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                                 (m_root.string() + "/").c_str()));
        // Resource names such as "RoomA/wall.bctex" carry no device, so they are read from the
        // default one. The id must match the one the device was added under.
        pFiles->SetDefaultReadDevice(CStrId("data"));
        // The factory has to be in place before ResolveDefinition loads anything. It is set for
        // every test because TearDown shuts the resource manager down.
        CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER, &res::CRenderRes::Create);
        tools::render::SShaderPackSource pack;
        // One program with empty members is enough: the tests check that it is found and shared
        // and never draw with it.
        pack.programs = {{{}, {}}};
        PutFile("RoomA/basic_windx9.bshdat", tools::render::WriteShaderPack(pack));
        PutFile("RoomA/wall.bctex", Texture("RoomA/wall"));
        // This path must exist for the test with "RoomA/missing", which expects its slot to fall
        // back to this file.
        PutFile("system/engine/textures/debug.bctex", Texture("debug"));
    }
    void TearDown() override {
        // The program is released and the items flushed while the managers still exist. The
        // program manager goes next, then the resources, then the file devices, and the folder is
        // deleted last, when no device is left on it.
        core::CProgramManager::GetInstance()->ReleaseProgram(CStrId("RoomA/basic"));
        item::CGfxItemManager::GetInstance()->Flush();
        core::CProgramManager::DestroyInstance();
        CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        std::filesystem::remove_all(m_root);
    }
    void PutFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // Names hold subfolders such as "RoomA/", and an ofstream does not create missing folders.
        std::filesystem::create_directories((m_root / name).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the method returns. Binary mode keeps Windows from turning
        // 0x0A bytes into line ends.
        std::ofstream(m_root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // An owning resource over the file, outside the manager.
    static res::CRenderRes* Owner(const std::vector<uint8_t>& bytes) {
        auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
            base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_TEXTURE);
        // The resource gets its own copy of the bytes, so it does not depend on how long the
        // caller's vector lives.
        std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
        auto* pRes =
            static_cast<res::CRenderRes*>(res::CRenderRes::Create(pBuffer, CStrId("owner"), base::mem::E_ALLOC_GRX));
        // This reference stands for the test's own hold on the resource. The callers end that hold
        // by calling Unload and then base::mem::Delete themselves.
        pRes->AddRef();
        return pRes;
    }
    // Compares full resource names with their extension, so "RoomA/wall.bctex" matches where the
    // material's own "RoomA/wall" would not.
    static bool DependsOn(const res::CRenderRes* pOwner, const char* szName) {
        for (const auto& dependency : pOwner->GetDependencies()) {
            if (dependency.m_pRes->GetName() == CStrId(szName)) return true;
        }
        return false;
    }
    std::filesystem::path m_root;
};

TEST_F(MaterialResolveTest, TexturesAndTheShaderPackLoadAsDependenciesOfTheResource) {
    SMaterialFile file = MaterialFile("RoomA/basic", "RoomA/wall", "RoomA/missing");
    res::CRenderRes* pOwner = Owner(file.bytes);
    const res::CImageView image = pOwner->GetImage();
    TMaterialDefinition definition;
    // Rebasing fills the definition from the owner's image and must succeed before
    // ResolveDefinition can use it. The image belongs to pOwner, so the definition is of use only
    // while the owner stays loaded.
    ASSERT_TRUE(CMaterial::RebaseDefinition(definition, image.GetData(), image.GetSize(), file.uDefinition));
    CMaterial::ResolveDefinition(pOwner, definition);

    EXPECT_TRUE(DependsOn(pOwner, "RoomA/wall.bctex"));
    EXPECT_TRUE(DependsOn(pOwner, "system/engine/textures/debug.bctex"));
    EXPECT_TRUE(DependsOn(pOwner, "RoomA/basic_windx9.bshdat"));
    EXPECT_FALSE(DependsOn(pOwner, "RoomA/unused.bctex"));
    // The cast gives null both for a resource that was not found and for one of another type, so
    // the assertion below covers both.
    auto* pWall = dynamic_cast<res::CRenderRes*>(CResManager::GetInstance()->FindResource(CStrId("RoomA/wall.bctex")));
    auto* pDebug = dynamic_cast<res::CRenderRes*>(
        CResManager::GetInstance()->FindResource(CStrId("system/engine/textures/debug.bctex")));
    ASSERT_TRUE(pWall && pDebug);
    EXPECT_EQ(definition.aSlots[0].pTexture, pWall->GetTextureResource());
    EXPECT_EQ(definition.aSlots[1].pTexture, pDebug->GetTextureResource());
    // "RoomA/unused" has no file either, so the null pointer also shows that the debug texture is
    // not put in for a name without a slot.
    EXPECT_EQ(definition.aSlots[2].pTexture, nullptr);

    program::CProgram* pProgram = core::CProgramManager::GetInstance()->FindProgram(CStrId("RoomA/basic"));
    ASSERT_NE(pProgram, nullptr);
    // The material is built after the resolve, when the manager already knows the program, and so
    // picks up the very object FindProgram returned.
    CMaterial material(&definition);
    EXPECT_EQ(material.GetProgram(), pProgram);
    EXPECT_EQ(material.GetTextureSlot(0)->pTexture, pWall->GetTextureResource());

    CMaterial::ClearDefinitionTextures(definition);  // as the resource unloads
    for (const TMaterialTextureSlot& slot : definition.aSlots) EXPECT_EQ(slot.pTexture, nullptr);
    // The slots hold plain pointers to textures kept by the dependencies. They are cleared before
    // this call so that none is left pointing at a texture that has gone.
    pOwner->Unload();  // releases the dependencies
    // A null result shows that the owner's dependency was the last thing keeping the wall texture
    // in the manager.
    EXPECT_EQ(CResManager::GetInstance()->FindResource(CStrId("RoomA/wall.bctex")), nullptr);
    base::mem::Delete(pOwner);
}

TEST_F(MaterialResolveTest, TwoResourcesNamingOneProgramShareIt) {
    SMaterialFile first = MaterialFile("RoomA/basic", "", "");
    SMaterialFile second = MaterialFile("RoomA/basic", "", "");
    res::CRenderRes* pFirst = Owner(first.bytes);
    res::CRenderRes* pSecond = Owner(second.bytes);
    TMaterialDefinition a, b;
    // The two definitions are bound to separate images, so a shared program can come from the
    // program manager alone and not from shared bytes.
    ASSERT_TRUE(
        CMaterial::RebaseDefinition(a, pFirst->GetImage().GetData(), pFirst->GetImage().GetSize(), first.uDefinition));
    ASSERT_TRUE(CMaterial::RebaseDefinition(b, pSecond->GetImage().GetData(), pSecond->GetImage().GetSize(),
                                            second.uDefinition));
    CMaterial::ResolveDefinition(pFirst, a);
    CMaterial::ResolveDefinition(pSecond, b);
    // Two resolves of "RoomA/basic" leave a count of 1, not 2: the second one finds the program
    // the first one loaded.
    EXPECT_EQ(core::CProgramManager::GetInstance()->GetProgramCount(), 1);
    CMaterial ma(&a), mb(&b);
    EXPECT_NE(ma.GetProgram(), nullptr);
    EXPECT_EQ(ma.GetProgram(), mb.GetProgram());
    for (const TMaterialTextureSlot& slot : a.aSlots) EXPECT_EQ(slot.pTexture, nullptr);  // no textures named
    pFirst->Unload();
    pSecond->Unload();
    base::mem::Delete(pFirst);
    base::mem::Delete(pSecond);
}

}  // namespace
