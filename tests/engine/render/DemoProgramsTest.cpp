// The demo's system package carries the render system's built-in programs and
// the post-process filters' programs at its root, byte for byte as the build
// writes them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file/IBuffer.h"
#include "base/file/PackDeviceWin.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"

namespace {

// Mounts the demo's package as a file device and reads a fixed list of program files from it,
// comparing each with the file of the same name in the build's output directory. A program left
// out of the list is not checked, so a new one has to be added by hand. The trace names the file
// in any failure, and a fatal one ends the whole loop.
TEST(DemoProgramsTest, SystemPackageHoldsEveryBuiltinProgram) {
    base::mem::InstallGlobalAllocator();
    const std::string package = std::string(DEMO_DIR) + "/system.pkg";
    base::file::CPackDeviceWin device(base::global::CStrId("demo"), base::global::CStrId(package.c_str()));
    ASSERT_TRUE(device.Mount()) << package;
    for (const char* szName :
         {"shader_hud", "shader_zfill", "shader_zfill_alphatest", "shadow_pass", "shader_velocity", "pp_downscale",
          "pp_blur_x", "pp_blur_y", "pp_bloom_x", "pp_bloom_y", "pp_dof", "pp_color", "pp_copy", "pp_merge",
          "pp_mergebevel", "pp_edge", "pp_edgeblend", "pp_mlaa", "pp_motionblur"}) {
        const std::string file = std::string(szName) + "_windx9.bshdat";
        SCOPED_TRACE(file);
        base::file::IBuffer* pBuffer = nullptr;
        ASSERT_EQ(
            device.ReadFile(base::global::CStrId(file.c_str()), &pBuffer, true, nullptr, 0, base::mem::E_ALLOC_FILE),
            0);
        ASSERT_NE(pBuffer, nullptr);
        std::ifstream built(std::string(BUILTIN_PROGRAMS_DIR) + "/" + file, std::ios::binary);
        const std::vector<char> expected((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
        // A build file that cannot be opened reads as empty, so this size check also catches a
        // missing one.
        ASSERT_EQ(pBuffer->GetSize(), expected.size());
        EXPECT_EQ(std::string(static_cast<const char*>(pBuffer->GetData()), pBuffer->GetSize()),
                  std::string(expected.begin(), expected.end()));
        // ReadFile hands the buffer to the caller.
        base::mem::Delete(pBuffer);
    }
    device.Unmount();
}

}  // namespace
