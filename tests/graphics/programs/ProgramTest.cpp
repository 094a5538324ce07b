// Shader programs: selection by feature word, the device program chosen,
// creation from a pack resource, the program names and deferred destruction
// through the graphics item manager.
#include "graphics/programs/Program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/ShaderPackResource.h"
#include "tests/support/device/TestDevice.h"
#include "tools/render/ShaderPackWriter.h"
#include "tools/shader/ShaderAssembler.h"

using base::global::CStrId;
using base::res::CRes;
using base::res::CResManager;
using qvapi::core::CProgramManager;
using qvapi::core::CreateProgram;
using qvapi::item::CGfxItemManager;
using qvapi::program::CProgram;
namespace windx9 = qvapi::windx9;

namespace {

// Turns shader text into the bytecode a pack stores. The check is an EXPECT because gtest's ASSERT
// macros need a function that returns void; on failure the test is marked failed with the
// assembler's message and the caller goes on with whatever the vector holds.
std::vector<uint8_t> Assemble(const char* szSource) {
    std::vector<uint8_t> bytecode;
    std::string error;
    EXPECT_TRUE(tools::shader::AssembleShader(szSource, bytecode, error)) << error;
    return bytecode;
}

// Gives each test its own folder of pack files and its own managers, over one device shared by the
// suite. Programs made through MakeProgram are remembered in m_made and destroyed in TearDown, so
// a test need not destroy them itself.
class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(::test::device::StartDevice(16, 16)); }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
        // Emptied first, so files left by a run that stopped before TearDown cannot be read by
        // this one.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                                 (m_root.string() + "/").c_str()));
        pFiles->SetDefaultReadDevice(CStrId("data"));
        m_pResources = CResManager::GetInstance();
        // Must be set before the first MakeProgram: a resource asked for as the render kind is
        // built through this factory.
        m_pResources->SetFactory(base::res::E_RES_KIND_RENDER, &qvapi::res::CRenderRes::Create);
        m_pItems = CGfxItemManager::GetInstance();

        // Four programs; selections: (w & 0x3) == 0x1 gives 2, (w & 0x4) == 0x4 gives 3,
        // (w & 0x4) == 0x4 again gives 0 (never reached), and a key of 0 gives 1.
        const std::vector<uint8_t> vertex = Assemble("vs_2_0\ndcl_position v0\nmov oPos, v0\n");
        tools::render::SShaderPackSource source;
        // The four programs share the same bytecode; the tests tell them apart by index and by the
        // address of their entry, not by content.
        source.programs.assign(4, {vertex, {}});
        source.selections = {{0x3, 0x1, 2}, {0x4, 0x4, 3}, {0x4, 0x4, 0}, {0x0, 0x0, 1}};
        // The last entry compares (w & 0) with 0, which holds for every word, so the table already
        // decides each lookup in this pack. The default comes into play in the second pack.
        source.iDefaultProgram = 1;
        PutFile("Basic_windx9.bshdat", tools::render::WriteShaderPack(source));
        // Keeps the four programs and replaces the table. Program 9 lies outside them, and a word
        // without bit 0x8 matches nothing and falls to the default, 0.
        source.selections = {{0x8, 0x8, 9}};
        source.iDefaultProgram = 0;
        PutFile("Broken_windx9.bshdat", tools::render::WriteShaderPack(source));
        PutFile("plain.txt", {'t', 'e', 'x', 't'});
    }
    // The order matters. Destroy only queues the programs and Flush deletes them, which releases
    // their packs, so the item and resource managers must both still exist then. The file devices
    // go after the resources, and the folder goes last.
    void TearDown() override {
        for (CProgram* pProgram : m_made) m_pItems->Destroy(pProgram);
        m_pItems->Flush();
        CGfxItemManager::DestroyInstance();
        CProgramManager::DestroyInstance();
        CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        std::filesystem::remove_all(m_root);
    }
    void PutFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so it is closed at the end of the statement and the file is
        // complete before a test reads it.
        std::ofstream(m_root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Loads the named pack and makes a program over it. Returns null when CreateProgram does, and
    // then records nothing for TearDown.
    CProgram* MakeProgram(const char* szName) {
        CRes* pPack = m_pResources->GetResource(qvapi::program::MakeShaderPackName(szName),
                                                base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_GRX, nullptr);
        CProgram* pProgram = CreateProgram(m_pItems, pPack);
        m_pResources->ReleaseResource(pPack);  // the program holds its own reference
        if (pProgram != nullptr) m_made.push_back(pProgram);
        return pProgram;
    }

    std::filesystem::path m_root;
    CResManager* m_pResources = nullptr;
    CGfxItemManager* m_pItems = nullptr;
    std::vector<CProgram*> m_made;
};

TEST_F(ProgramTest, FeatureWordSelectsTheFirstMatchingEntry) {
    CProgram* pProgram = MakeProgram("Basic");
    ASSERT_NE(pProgram, nullptr);
    const qvapi::res::CShaderPackResource* pPack = pProgram->GetShaderPack();
    ASSERT_NE(pPack, nullptr);
    struct SCase {
        uint32_t uFeatures;
        int32_t iSelected;
    };
    // Feature word 0 matches the key-0 entry (both sides 0); 0x5 matches the
    // first two entries and takes the first; 0x4 takes the second, not the third.
    for (const SCase& c : {SCase{0x0, 1}, SCase{0x1, 2}, SCase{0x5, 2}, SCase{0x4, 3}, SCase{0x3, 1}, SCase{0xC, 3}}) {
        SCOPED_TRACE(c.uFeatures);
        pProgram->SetFeatures(c.uFeatures);
        pProgram->SelectProgram();
        EXPECT_EQ(pProgram->GetSelectedIndex(), c.iSelected);
        // Compares addresses: the program must hand out the pack's own entry for the selected
        // index.
        EXPECT_EQ(pProgram->GetProgramInfo(), pPack->pPrograms[c.iSelected].pProgram);
    }
    EXPECT_TRUE(pProgram->IsValid());
    // MakeProgram has given back the reference it got from the manager, so the one left is the
    // program's.
    EXPECT_EQ(pProgram->GetRenderRes()->GetRefCount(), 1);
}

TEST_F(ProgramTest, NoMatchGivesTheDefaultAndAnIndexOutsideGivesNone) {
    CProgram* pProgram = MakeProgram("Broken");
    ASSERT_NE(pProgram, nullptr);
    const qvapi::res::CShaderPackResource* pPack = pProgram->GetShaderPack();
    // The test has not called SelectProgram yet: a new program already stands at its pack's
    // default.
    EXPECT_EQ(pProgram->GetSelectedIndex(), 0);
    EXPECT_EQ(pProgram->GetProgramInfo(), pPack->pPrograms[0].pProgram);
    // The only entry names no program: its index is the program count.
    pProgram->SetFeatures(0x8);
    pProgram->SelectProgram();
    // The entry asks for program 9 of four. The expected index is 4, one past the last valid index
    // 3, and GetProgramInfo answers it with null instead of reading past the table.
    EXPECT_EQ(pProgram->GetSelectedIndex(), 4);
    EXPECT_EQ(pProgram->GetProgramInfo(), nullptr);
    // Without a pack there is nothing to draw with.
    CProgram bare;
    EXPECT_EQ(bare.GetProgramInfo(), nullptr);
    bare.SelectProgram();
    // -1 means no selection at all, unlike the 4 above, which means an entry matched but names no
    // program.
    EXPECT_EQ(bare.GetSelectedIndex(), -1);
}

TEST_F(ProgramTest, CreationFailsCleanlyWithoutAShaderPack) {
    // A plain resource is no render resource: no program, nothing registered, no reference kept.
    m_pResources->SetFactory(base::res::E_RES_KIND_RENDER, nullptr);
    CRes* pPlain = m_pResources->GetResource(CStrId("plain.txt"), base::res::E_RES_KIND_PLAIN, 4, nullptr);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(CreateProgram(m_pItems, pPlain), nullptr);
    EXPECT_EQ(m_pItems->GetItemCount(), 0);
    // The one reference is the test's own from GetResource; a failed creation that kept another
    // would show here as 2.
    EXPECT_EQ(pPlain->GetRefCount(), 1);
    EXPECT_EQ(CreateProgram(m_pItems, nullptr), nullptr);
    EXPECT_EQ(m_pItems->GetItemCount(), 0);
    m_pResources->ReleaseResource(pPlain);
    EXPECT_STREQ(qvapi::program::MakeShaderPackName("Basic").CStr(), "Basic_windx9.bshdat");
}

TEST_F(ProgramTest, ProgramNamesAndDeferredDestruction) {
    CProgramManager* pPrograms = CProgramManager::GetInstance();
    CProgram* pProgram = MakeProgram("Basic");
    ASSERT_NE(pProgram, nullptr);
    EXPECT_TRUE(m_pItems->IsRegistered(pProgram));
    // Creation registers a program with the item manager but gives it no name; naming is the
    // separate step that follows.
    EXPECT_EQ(pPrograms->FindProgram(CStrId("Basic")), nullptr);
    pPrograms->AddProgram(CStrId("Basic"), pProgram);
    pPrograms->AddProgram(CStrId("Other"), pProgram);
    EXPECT_EQ(pPrograms->FindProgram(CStrId("Basic")), pProgram);
    EXPECT_TRUE(pPrograms->RemoveProgram(CStrId("Other")));
    EXPECT_FALSE(pPrograms->RemoveProgram(CStrId("Other")));
    // Made current so that the release below has a current program to clear.
    pPrograms->SetCurrentProgram(pProgram);

    // Released: out of the names and the registry at once, deleted and its
    // pack released at the flush.
    const CStrId packName("Basic_windx9.bshdat");
    pPrograms->ReleaseProgram(CStrId("Basic"));
    EXPECT_EQ(pPrograms->FindProgram(CStrId("Basic")), nullptr);
    EXPECT_EQ(pPrograms->GetCurrentProgram(), nullptr);
    EXPECT_FALSE(m_pItems->IsRegistered(pProgram));
    EXPECT_EQ(m_pItems->GetPendingCount(), 1u);
    // The queued program is still alive and holds its pack, so the manager still finds the
    // resource until the flush.
    EXPECT_NE(m_pResources->FindResource(packName), nullptr);
    EXPECT_FALSE(m_pItems->Destroy(pProgram));  // already queued
    // The checks follow the second flush, so they hold for the two together, and flushing again
    // must do no harm.
    m_pItems->Flush();
    m_pItems->Flush();
    EXPECT_EQ(m_pItems->GetPendingCount(), 0u);
    EXPECT_EQ(m_pResources->FindResource(packName), nullptr);

    // Clear forgets names only.
    CProgram* pKept = MakeProgram("Basic");
    pPrograms->AddProgram(CStrId("Basic"), pKept);
    pPrograms->Clear();
    EXPECT_EQ(pPrograms->GetProgramCount(), 0);
    // Still registered, so the program outlives its name; TearDown destroys it through m_made.
    EXPECT_TRUE(m_pItems->IsRegistered(pKept));
    pPrograms->ReleaseProgram(CStrId("Basic"));  // a name not added: nothing
    EXPECT_TRUE(m_pItems->IsRegistered(pKept));
}

}  // namespace
