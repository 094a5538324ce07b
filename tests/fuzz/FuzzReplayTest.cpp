// Runs one fuzz target's seeds and saved crash inputs through its entry point,
// under the sanitizers of the ordinary build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size);

// The target's name and its folder of saved crash inputs: each replay program
// has a source of its own that sets them (tests/fuzz/CMakeLists.txt).
extern const char* const kFuzzReplayTarget;
extern const char* const kFuzzReplayCrashDir;

namespace {

using tools::fuzzseeds::SeedTargets;
using tools::fuzzseeds::SFuzzSeed;

int RunInput(const std::vector<uint8_t>& bytes) {
    // A copy of exactly the input's size, so that a read past its end is caught.
    std::vector<uint8_t> copy(bytes);
    return LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

TEST(FuzzReplay, SeedsRunClean) {
    std::vector<SFuzzSeed> seeds;
    for (const auto& target : SeedTargets()) {
        if (std::string(target.pszName) == kFuzzReplayTarget) {
            ASSERT_TRUE(target.pfnBuild(seeds));
        }
    }
    ASSERT_FALSE(seeds.empty()) << "no seeds for " << kFuzzReplayTarget;
    for (const SFuzzSeed& seed : seeds) EXPECT_EQ(RunInput(seed.bytes), 0) << seed.name;
}

TEST(FuzzReplay, EmptyAndTinyInputsRunClean) {
    for (size_t n = 0; n <= 16; ++n) {
        EXPECT_EQ(RunInput(std::vector<uint8_t>(n, 0)), 0) << n << " zero bytes";
        EXPECT_EQ(RunInput(std::vector<uint8_t>(n, 0xFF)), 0) << n << " 0xFF bytes";
    }
}

TEST(FuzzReplay, SavedCrashInputsRunClean) {
    std::filesystem::path folder(kFuzzReplayCrashDir);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) GTEST_SKIP() << "no saved inputs in " << folder;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream file(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(RunInput(bytes), 0) << path;
    }
}

}  // namespace
