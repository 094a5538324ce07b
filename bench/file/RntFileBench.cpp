// Format-string reads of a 10,000-record "sifbv" stream through CRntFile
// against hand-written memcpy reads of the same bytes into the same targets.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "bench/common/RatioReporter.h"

using base::file::CRntFile;

namespace {

// Builds one stream of records and times two ways of reading it from front to back. Stream fills
// the stream once and both benchmarks share it, so they parse the same bytes, each into an SRecord
// of its own. BM_Records_Project goes through ReadFormat, while BM_Records_Memcpy finds the end of
// each text and copies the fields itself. After the run, main asks the reporter for the ratio of
// the two times.
constexpr int kRecords = 10000;

CRntFile& Stream() {
    static CRntFile s_stream;
    // The first caller writes the records; later calls find a size above 0 and add nothing.
    if (s_stream.GetSize() == 0) {
        for (int i = 0; i < kRecords; ++i) {
            std::string text = "actor_" + std::to_string(i * 7919 % 100000);
            const float afVector[3] = {float(i), 0.5f, -float(i)};
            s_stream.WriteFormat("sifbv", text.c_str(), i, double(i) * 0.25, i & 1, afVector);
        }
    }
    return s_stream;
}

struct SRecord {
    char acText[CRntFile::kTextFieldSize];
    int32_t iValue;
    float fValue;
    uint8_t uFlag;
    float afVector[3];
};

void BM_Records_Project(benchmark::State& state) {
    CRntFile& stream = Stream();
    SRecord r{};
    for (auto _ : state) {
        // A pass leaves the position after the last record, so the next one has to rewind first.
        stream.Seek(0, 0);
        for (int i = 0; i < kRecords; ++i) {
            stream.ReadFormat("sifbv", r.acText, &r.iValue, &r.fValue, &r.uFlag, r.afVector);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

void BM_Records_Memcpy(benchmark::State& state) {
    CRntFile& stream = Stream();
    const uint8_t* pData = stream.GetData();
    const size_t size = stream.GetSize();
    SRecord r{};
    for (auto _ : state) {
        size_t at = 0;
        for (int i = 0; i < kRecords; ++i) {
            // The text: up to its NUL, 128 bytes at most, always terminated.
            size_t left = size - at;
            size_t limit = left < sizeof(r.acText) ? left : sizeof(r.acText);
            const void* pNul = std::memchr(pData + at, 0, limit);
            // The count includes the NUL: "actor_7919" has 10 characters, so n is 11 and the
            // integer starts 11 bytes after the text.
            size_t n = pNul != nullptr ? size_t(static_cast<const uint8_t*>(pNul) - (pData + at)) + 1 : limit;
            std::memcpy(r.acText, pData + at, n);
            r.acText[n < sizeof(r.acText) ? n : sizeof(r.acText) - 1] = '\0';
            at += n;
            // The fixed part is 4 + 4 + 1 + 12 = 21 bytes; a shorter tail ends the pass instead of
            // being read past its end.
            if (size - at < 21) break;
            std::memcpy(&r.iValue, pData + at, 4);
            std::memcpy(&r.fValue, pData + at + 4, 4);
            r.uFlag = pData[at + 8];
            std::memcpy(r.afVector, pData + at + 9, 12);
            at += 21;
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

BENCHMARK(BM_Records_Project);
BENCHMARK(BM_Records_Memcpy);

}  // namespace

int main(int argc, char** argv) {
    base::mem::GetGlobalAllocator();
    benchmark::Initialize(&argc, argv);
    bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("CRntFile \"sifbv\" reads, 10,000 records", "BM_Records_Project", "BM_Records_Memcpy", 0.0);
    benchmark::Shutdown();
    return 0;
}
