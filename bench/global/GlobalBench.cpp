// CRntHash lookups of present and absent text keys against
// std::unordered_map<std::string, int>, and CStrId interning of names already
// interned against an std::unordered_set<std::string> intern table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/global/Prime.h"
#include "base/global/RntHash.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "bench/common/RatioReporter.h"

using base::global::CRntHash;
using base::global::CStrId;

namespace {

// Times text lookups and text interning, each against a standard container given the same names.
// The tables are function-level statics that are filled on first use and shared by the benchmarks
// that ask for them, so the present and absent lookups of one side probe the same table. One
// benchmark iteration is a whole pass over a name list, which makes the reported time that of
// 1,000 operations. The reporter keeps those times by benchmark name, and main pairs them into
// ratios once the run is over.
constexpr int kKeys = 1000;

// Names as the game's data has them: folders, objects, numbered parts.
std::vector<std::string> MakeNames(int iCount, const char* pszPrefix) {
    static const char* const kParts[] = {"Door", "Torch", "Guard_Captain", "Chest", "Lever", "MoveSpeed"};
    std::vector<std::string> names;
    for (int i = 0; i < iCount; ++i) {
        // The number at the end makes every name distinct although the parts repeat: index 7 takes
        // part 7 % 6 = 1 and gives "level01/Torch_7" for the present keys.
        names.push_back(std::string(pszPrefix) + kParts[i % 6] + "_" + std::to_string(i));
    }
    return names;
}

const std::vector<std::string>& Present() {
    static std::vector<std::string> names = MakeNames(kKeys, "level01/");
    return names;
}

const std::vector<std::string>& Absent() {
    // These differ from the present keys in one character of the prefix, so no lookup can match,
    // while lengths and endings stay the same.
    static std::vector<std::string> names = MakeNames(kKeys, "level02/");
    return names;
}

// A project table sized for its keys (a prime bucket count near the key count).
CRntHash<int>& ProjectTable() {
    static CRntHash<int> s_table(base::global::NextPrime(kKeys));
    // The count guards the fill, so the benchmarks that share the table insert the keys once. The
    // stored value is the key's index.
    if (s_table.GetCount() == 0) {
        for (int i = 0; i < kKeys; ++i) s_table.Insert(Present()[i].c_str(), i);
    }
    return s_table;
}

// The same keys in a table that keeps letter case (no folding when hashing and comparing).
CRntHash<int>& ProjectCaseTable() {
    static CRntHash<int> s_table(base::global::NextPrime(kKeys), true);
    if (s_table.GetCount() == 0) {
        for (int i = 0; i < kKeys; ++i) s_table.Insert(Present()[i].c_str(), i);
    }
    return s_table;
}

std::unordered_map<std::string, int>& StdTable() {
    static std::unordered_map<std::string, int> table = [] {
        std::unordered_map<std::string, int> t;
        for (int i = 0; i < kKeys; ++i) t.emplace(Present()[i], i);
        return t;
    }();
    return table;
}

void BM_HashPresent_Project(benchmark::State& state) {
    // Fetching the table before the loop keeps its construction and its inserts out of the
    // measured time.
    CRntHash<int>& table = ProjectTable();
    for (auto _ : state) {
        for (const std::string& key : Present()) benchmark::DoNotOptimize(table.FindByName(key.c_str()));
    }
}

void BM_HashPresentCase_Project(benchmark::State& state) {
    CRntHash<int>& table = ProjectCaseTable();
    for (auto _ : state) {
        for (const std::string& key : Present()) benchmark::DoNotOptimize(table.FindByName(key.c_str()));
    }
}

void BM_HashPresent_Std(benchmark::State& state) {
    auto& table = StdTable();
    for (auto _ : state) {
        // The key is already a std::string, so find makes no temporary and the time is that of
        // hashing, probing and comparing.
        for (const std::string& key : Present()) benchmark::DoNotOptimize(table.find(key));
    }
}

void BM_HashAbsent_Project(benchmark::State& state) {
    CRntHash<int>& table = ProjectTable();
    for (auto _ : state) {
        for (const std::string& key : Absent()) benchmark::DoNotOptimize(table.FindByName(key.c_str()));
    }
}

void BM_HashAbsent_Std(benchmark::State& state) {
    auto& table = StdTable();
    for (auto _ : state) {
        for (const std::string& key : Absent()) benchmark::DoNotOptimize(table.find(key));
    }
}

// The names every interning round asks for again: 200 distinct names, each 5 times.
const std::vector<std::string>& Repeated() {
    static std::vector<std::string> names = [] {
        std::vector<std::string> distinct = MakeNames(200, "entity/");
        std::vector<std::string> all;
        // Whole copies of the list follow one another, so a name comes back after 200 others have
        // been asked for, not straight away. The result has 200 * 5 = 1,000 entries.
        for (int r = 0; r < 5; ++r) all.insert(all.end(), distinct.begin(), distinct.end());
        return all;
    }();
    return names;
}

void BM_Intern_Project(benchmark::State& state) {
    // The names stay interned, as the game keeps its ids.
    std::vector<CStrId> held;
    for (const std::string& name : Repeated()) held.emplace_back(name.c_str());
    for (auto _ : state) {
        for (const std::string& name : Repeated()) {
            // The id is made and destroyed on each turn, so the measured cost covers its whole
            // life. The ids in held outlive the loop, which keeps this from being the first or the
            // last id of its text.
            CStrId id(name.c_str());
            benchmark::DoNotOptimize(id.GetData());
        }
    }
}

// The alternative intern table: looks the text up without making a string first.
struct STransparentHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

void BM_Intern_Std(benchmark::State& state) {
    // Lookup by std::string_view needs both the hasher and the comparison to be transparent. With
    // std::equal_to<std::string> in place of std::equal_to<>, the find below would not accept a
    // view.
    std::unordered_set<std::string, STransparentHash, std::equal_to<>> table;
    // Repeated names are refused by the set, so it ends up with 200 entries.
    for (const std::string& name : Repeated()) table.insert(name);
    for (auto _ : state) {
        for (const std::string& name : Repeated()) {
            const char* pszName = name.c_str();
            // The view is built from the bare pointer, so the length is counted again on each
            // lookup; this side starts from the same raw text as the CStrId side.
            auto it = table.find(std::string_view(pszName));
            if (it == table.end()) it = table.insert(std::string(pszName)).first;
            benchmark::DoNotOptimize(&*it);
        }
    }
}

BENCHMARK(BM_HashPresent_Project);
BENCHMARK(BM_HashPresentCase_Project);
BENCHMARK(BM_HashPresent_Std);
BENCHMARK(BM_HashAbsent_Project);
BENCHMARK(BM_HashAbsent_Std);
BENCHMARK(BM_Intern_Project);
BENCHMARK(BM_Intern_Std);

}  // namespace

int main(int argc, char** argv) {
    base::mem::GetGlobalAllocator();
    benchmark::Initialize(&argc, argv);
    bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "Compares CRntHash look-ups from raw text with std::unordered_map<std::string, int> (its own hash,\n"
        "exact case) and CStrId interning with a plain std::unordered_set<std::string>; a quick check, not\n"
        "the goal comparisons (ratio_bench gives those, with the same case rule and hashes on both sides).\n");
    reporter.PrintRatio("CRntHash lookups, 1,000 present text keys", "BM_HashPresent_Project", "BM_HashPresent_Std", 0);
    // The case-keeping table is set against the same standard run as the line above, so the two
    // ratios can be compared directly.
    reporter.PrintRatio("  the same in a case-keeping table", "BM_HashPresentCase_Project", "BM_HashPresent_Std", 0);
    reporter.PrintRatio("CRntHash lookups, 1,000 absent text keys", "BM_HashAbsent_Project", "BM_HashAbsent_Std", 0);
    reporter.PrintRatio("CStrId interning, 200 names asked 5 times", "BM_Intern_Project", "BM_Intern_Std", 0);
    benchmark::Shutdown();
    return 0;
}
