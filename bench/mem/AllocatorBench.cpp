// The same mixed allocation sequence through the global allocator and through
// malloc/free, with the ratio of their times (malloc time / allocator time,
// so a ratio of 1.0 or more means the allocator is at least as fast).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/mem/Memory.h"

using namespace base::mem;

namespace {

// Replays one fixed list of allocations and frees through two allocators and prints how their
// times compare. MakeSequence derives the sizes and a shuffled free order from a constant seed, so
// each run of the program and both allocators see the same work. RunSequence takes the allocator
// as a template argument, allocates the whole list, then frees it in the shuffled order. The
// reporter stores the times by benchmark name, and main reads the ratios back after the run.
struct SSequence {
    std::vector<size_t> sizes;        // allocation sizes, in order
    std::vector<uint32_t> freeOrder;  // indices into sizes, in the order they are freed
};

// Advances the state, which wraps at 32 bits, and returns its bits 16 to 30, a value of 0 to
// 32767. From state 0 the new state is 2531011 and the result 38.
uint32_t Next(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7FFF;
}

// Small objects of 8 to 512 bytes; with bBlocks, every 16th is a block of 1 to 8 KiB.
SSequence MakeSequence(size_t count, bool bBlocks) {
    SSequence s;
    uint32_t state = 20261215u;
    for (size_t i = 0; i < count; ++i) {
        uint32_t r = Next(state);
        if (bBlocks && i % 16 == 15) {
            // Gives 1024 to 8185 in steps of 7: r = 5000 makes 35000 % 7168 = 6328, so 7352 bytes.
            s.sizes.push_back(1024 + (r * 7) % (7 * 1024));
        } else {
            // The remainder is 0 to 504, which gives sizes of 8 to 512.
            s.sizes.push_back(8 + r % 505);
        }
        s.freeOrder.push_back(uint32_t(i));
    }
    // Shuffles by swapping from the end down, so each index stays in the list once and each block
    // is freed once. The count must be at least 1, as count - 1 would wrap at 0.
    for (size_t i = count - 1; i > 0; --i) {
        // Two 15-bit draws are joined into 30 bits, so indices above 32767 can be reached too.
        uint32_t j = ((Next(state) << 15) | Next(state)) % uint32_t(i + 1);
        std::swap(s.freeOrder[i], s.freeOrder[j]);
    }
    return s;
}

const SSequence& SmallSequence() {
    static SSequence s = MakeSequence(4096, false);
    return s;
}

const SSequence& MixedSequence() {
    static SSequence s = MakeSequence(4096, true);
    return s;
}

struct SGlobal {
    static void* Alloc(size_t n) { return MemAlloc(n, 4, E_ALLOC_APP); }
    static void Free(void* p) { MemFree(p); }
};

struct SMalloc {
    static void* Alloc(size_t n) { return std::malloc(n); }
    static void Free(void* p) { std::free(p); }
};

template <class TApi>
void RunSequence(benchmark::State& state, const SSequence& seq) {
    std::vector<void*> live(seq.sizes.size());
    for (auto _ : state) {
        for (size_t i = 0; i < seq.sizes.size(); ++i) {
            void* p = TApi::Alloc(seq.sizes[i]);
            // The volatile write touches the block and keeps the compiler from dropping an unused
            // malloc and free pair.
            static_cast<volatile char*>(p)[0] = 1;
            live[i] = p;
        }
        // Everything is freed before the iteration ends, so the next one starts with no live
        // blocks.
        for (uint32_t i : seq.freeOrder) TApi::Free(live[i]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(seq.sizes.size()));
}

void BM_Small_Global(benchmark::State& s) { RunSequence<SGlobal>(s, SmallSequence()); }
void BM_Small_Malloc(benchmark::State& s) { RunSequence<SMalloc>(s, SmallSequence()); }
void BM_Mixed_Global(benchmark::State& s) { RunSequence<SGlobal>(s, MixedSequence()); }
void BM_Mixed_Malloc(benchmark::State& s) { RunSequence<SMalloc>(s, MixedSequence()); }

BENCHMARK(BM_Small_Global);
BENCHMARK(BM_Small_Malloc);
BENCHMARK(BM_Mixed_Global);
BENCHMARK(BM_Mixed_Malloc);

// Prints the usual table and keeps each benchmark's time per iteration.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    CRatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Ratio(const std::string& name) const {
        auto g = m_times.find("BM_" + name + "_Global");
        auto m = m_times.find("BM_" + name + "_Malloc");
        // A benchmark that was filtered out, or a zero time, gives 0 instead of a division. Times
        // of 30 for malloc and 20 for the allocator give 1.5.
        if (g == m_times.end() || m == m_times.end() || g->second <= 0.0) return 0.0;
        return m->second / g->second;
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    GetGlobalAllocator();
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "Compares the global allocator with this program's malloc/free (glibc's) on one sequence; not a\n"
        "goal comparison (ratio_bench compares it with glibc, jemalloc and mimalloc in one run).\n");
    std::printf("small objects (8..512 bytes, random free order): malloc/global time ratio %.2f\n",
                reporter.Ratio("Small"));
    std::printf("mixed (small objects and 1..8 KiB blocks):        malloc/global time ratio %.2f\n",
                reporter.Ratio("Mixed"));
    benchmark::Shutdown();
    return 0;
}
