// Reads of 1,000 small files through the file manager's default device, which
// serves them from a mounted package, against reading the same files from a
// folder with fopen and fread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/file/Path.h"
#include "base/mem/Memory.h"
#include "base/packages/DeviceQueue.h"
#include "base/packages/PackManagerDevice.h"
#include "bench/common/RatioReporter.h"
#include "tools/pack/PackWriter.h"

using base::global::CStrId;

namespace {

// Writes the same generated files twice, loose into a temporary folder and into one package, then
// times reading them all by each route. MakeFixture creates the files, registers the devices and
// mounts the package; it must succeed before the benchmarks run, since they take their paths from
// the shared fixture. Both benchmarks touch the first and last byte of each file and release its
// memory before the next read. RemoveFixture undoes the setup, after a failed start as well as
// after a full run.
constexpr int kFiles = 1000;

struct SFixture {
    std::filesystem::path root;
    std::vector<std::string> names;        // names inside the package and under the folder
    std::vector<std::string> diskPaths;    // the same files in the folder
    std::vector<base::file::CPath> paths;  // default-device paths
};

SFixture& Fixture() {
    static SFixture s_fixture;
    return s_fixture;
}

// The files (64 bytes to 4 KiB), their folder copy and the package "bench.pkg".
bool MakeFixture() {
    SFixture& f = Fixture();
    std::error_code error;
    // The process id in the folder name keeps two runs at the same time apart.
    f.root = std::filesystem::temp_directory_path(error) / ("packages-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(f.root / "files" / "obj", error);
    tools::pack::CPackWriter writer;
    for (int i = 0; i < kFiles; ++i) {
        std::string name = "obj/file_" + std::to_string(i) + ".dat";
        // Sizes run from 64 to 4096: file 110 has 64 + 4070 % 4033 = 101 bytes. The fill byte is
        // the index modulo 256, so file 300 is filled with 44.
        std::vector<uint8_t> bytes(64 + (i * 37) % 4033, uint8_t(i));
        std::string disk = (f.root / "files" / name).string();
        FILE* pFile = std::fopen(disk.c_str(), "wb");
        if (pFile == nullptr) return false;
        std::fwrite(bytes.data(), 1, bytes.size(), pFile);
        std::fclose(pFile);
        if (!writer.AddEntry(name, bytes.data(), bytes.size())) return false;
        f.names.push_back(name);
        f.diskPaths.push_back(disk);
        f.paths.emplace_back(name.c_str());
    }
    if (!writer.Write((f.root / "bench.pkg").string())) return false;

    auto* pFiles = base::file::CFileManager::GetInstance();
    // This device is rooted at the fixture folder, where the package lies. The loose copies are
    // one level down in "files", so a name such as "obj/file_0.dat" does not match a loose file
    // directly under the root.
    auto* pLocal = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("local"), f.root.c_str());
    auto* pPacks = base::mem::New<base::packages::CPackManagerDevice>(base::mem::E_ALLOC_APP, CStrId("packs"), pLocal);
    auto* pQueue = base::mem::New<base::packages::CDeviceQueue>(base::mem::E_ALLOC_APP, CStrId("default"));
    pQueue->AppendDevice(pPacks);
    pQueue->AppendDevice(pLocal);
    pFiles->AddDevice(CStrId("local"), pLocal);
    pFiles->AddDevice(CStrId("packs"), pPacks);
    pFiles->AddDevice(CStrId("default"), pQueue);
    pFiles->SetDefaultReadDevice(CStrId("default"));
    pFiles->MountAll();
    // The package is mounted last, once the devices are registered, and its result decides whether
    // the fixture counts as made.
    return pPacks->MountPack(CStrId("bench.pkg"));
}

void RemoveFixture() {
    // The devices go before the folder, because the mounted package lies inside it. The error code
    // keeps a failed removal from throwing.
    base::file::CFileManager::GetInstance()->RemoveAllDevices();
    std::error_code error;
    std::filesystem::remove_all(Fixture().root, error);
}

// Adds the first and last byte, so the data is really used: file 300 gives 44 + 44 = 88. An empty
// file gives 0 and its pointer is not read.
uint32_t Touch(const void* pData, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    return size != 0 ? p[0] + p[size - 1] : 0;
}

void BM_Read_Package(benchmark::State& state) {
    auto* pFiles = base::file::CFileManager::GetInstance();
    const auto& paths = Fixture().paths;
    for (auto _ : state) {
        uint32_t uSum = 0;
        for (const base::file::CPath& path : paths) {
            base::file::IBuffer* pBuffer = nullptr;
            if (!pFiles->ReadFile(path, &pBuffer, true, nullptr, 4, base::mem::E_ALLOC_APP)) {
                // The benchmark library needs the loop to be left after an error is set, hence the
                // return.
                state.SkipWithError("a package read failed");
                return;
            }
            uSum += Touch(pBuffer->GetData(), pBuffer->GetSize());
            // The buffer belongs to the caller; without this, every pass would keep 1,000 of them.
            base::mem::Delete(pBuffer);
        }
        benchmark::DoNotOptimize(uSum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

void BM_Read_Folder(benchmark::State& state) {
    const auto& disk = Fixture().diskPaths;
    for (auto _ : state) {
        uint32_t uSum = 0;
        for (const std::string& path : disk) {
            FILE* pFile = std::fopen(path.c_str(), "rb");
            if (pFile == nullptr) {
                state.SkipWithError("a folder read failed");
                return;
            }
            // The size is found by seeking to the end, and the position must go back to the start
            // before the read.
            std::fseek(pFile, 0, SEEK_END);
            long size = std::ftell(pFile);
            std::fseek(pFile, 0, SEEK_SET);
            void* pData = std::malloc(size_t(size));
            size_t n = std::fread(pData, 1, size_t(size), pFile);
            std::fclose(pFile);
            // Uses the count that fread returned, so a short read does not touch bytes that were
            // not filled.
            uSum += Touch(pData, n);
            std::free(pData);
        }
        benchmark::DoNotOptimize(uSum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

BENCHMARK(BM_Read_Package);
BENCHMARK(BM_Read_Folder);

}  // namespace

int main(int argc, char** argv) {
    base::mem::GetGlobalAllocator();
    benchmark::Initialize(&argc, argv);
    // Runs before the benchmarks, so writing the files and mounting the package are not part of
    // any measured time.
    if (!MakeFixture()) {
        std::fprintf(stderr, "packages_bench: the fixture could not be made\n");
        // The setup may have stopped halfway, so whatever was made up to then is removed here too.
        RemoveFixture();
        return 1;
    }
    bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "Compares reads of 1,000 small files through the file manager's default device (a mounted\n"
        "package) with fopen/fread of the same files from a folder; not a goal comparison (ratio_bench\n"
        "compares package reads with views preloaded by the same CRC).\n");
    reporter.PrintRatio("default-device reads of 1,000 files, package vs folder", "BM_Read_Package", "BM_Read_Folder",
                        0);
    RemoveFixture();
    benchmark::Shutdown();
    return 0;
}
