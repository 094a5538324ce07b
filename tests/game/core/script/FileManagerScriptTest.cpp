// The library manager over the real file manager and local folder devices.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "ScriptTestSupport.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"

namespace {

// Runs imports against real files. The devices, the files written by the tests and the chunks
// compiled from them share one root folder, and the file manager is a singleton that has to be
// taken down after each case.
class FileManagerScriptTest : public ScriptStateFixture {
protected:
    // Each case has a folder of its own: ctest runs the cases side by side.
    void SetUp() override {
        ScriptStateFixture::SetUp();
        m_sRoot = std::string("fmroot_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        ::mkdir(m_sRoot.c_str(), 0755);
        ::mkdir((m_sRoot + "scripts").c_str(), 0755);
        // The folder stays on disk after a run. A chunk left from an earlier one could otherwise
        // pass for the chunk that the import has to write.
        std::remove((m_sRoot + "scripts/real.lc").c_str());
        std::remove((m_sRoot + "scripts/le32.lc").c_str());
    }
    void TearDown() override {
        // The devices go before the manager that holds them, and the next case starts with a new
        // instance.
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        ScriptStateFixture::TearDown();
    }
    // All devices added here read the same root folder; they differ in name only, and the name
    // "sources" is what switches compiling on.
    void AddDevice(const char* pszName) {
        using base::global::CStrId;
        base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
        auto* pDevice =
            base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId(pszName), m_sRoot.c_str());
        ASSERT_NE(pDevice, nullptr);
        pFiles->AddDevice(CStrId(pszName), pDevice);
    }
    void WriteFile(const std::string& path, const std::string& data) const {
        // Binary mode keeps chunk bytes unchanged, and the stream is closed on return, so the
        // import sees the whole file.
        std::ofstream out(m_sRoot + path, std::ios::binary);
        out << data;
    }

    std::string m_sRoot;
};

TEST_F(FileManagerScriptTest, SourceOnTheSourcesDeviceIsCompiledThenRun) {
    AddDevice("rom");
    AddDevice("sources");
    base::file::CFileManager::GetInstance()->SetDefaultReadDevice(base::global::CStrId("rom"));
    WriteFile("scripts/Real.lua", "function Real.main() Real.started = true end Real.v = 7");
    EXPECT_EQ(m_pManager->ImportLibrary("scripts/Real.lua"), 2);
    EXPECT_EQ(Eval("Real.v"), "7");
    EXPECT_EQ(Eval("Real.started"), "true");
    // Importing Real.lua leaves the compiled chunk under the lower-case name real.lc; its first
    // byte, 0x1B, marks a binary Lua chunk.
    std::ifstream chunk(m_sRoot + "scripts/real.lc", std::ios::binary);
    ASSERT_TRUE(static_cast<bool>(chunk));
    EXPECT_EQ(chunk.get(), 0x1B);
}

TEST_F(FileManagerScriptTest, GameDeviceSetReadsChunksAsTheyAre) {
    AddDevice("rom");
    base::file::CFileManager::GetInstance()->SetDefaultReadDevice(base::global::CStrId("rom"));
    WriteFile("scripts/le32.lc", ReadFixture("le32/scripts/sample.lc"));
    // The source is there but no "sources" device is: nothing is rebuilt.
    WriteFile("scripts/le32.lua", "Sample = { broken = true }");
    // The request for LE32.lua is served by le32.lc. The chunk's main has run once and the broken
    // field of the source is absent, so the source beside it was not used.
    EXPECT_EQ(m_pManager->ImportLibraryWithName("Sample", "scripts/LE32.lua", true), 2);
    EXPECT_EQ(Eval("Sample.mainCalls"), "1");
    EXPECT_EQ(Eval("Sample.broken"), "nil");
    // A missing library gives 0 and, as the next check shows, no reported line.
    EXPECT_EQ(m_pManager->ImportLibrary("scripts/absent.lua"), 0);
    EXPECT_TRUE(s_lines.empty());
}

}  // namespace
