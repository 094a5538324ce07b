// One run of every fair comparison of the base library's hot paths, each side
// on the same data in the same process, and the ratio table after it:
//  - text hash tables against std::unordered_map and absl::flat_hash_map with
//    the same letter-case rule, from raw text and from a CRntString key (whose
//    kept hash the alternatives take as well);
//  - string ids against an intern set with the same thread safety (a lock and
//    atomic counts) and against a plain one;
//  - package reads through the file manager and the view, against the same
//    files preloaded as views keyed by the same CRC and against fopen/fread
//    of loose files;
//  - the global allocator against glibc, jemalloc and mimalloc;
//  - the demo room's frame against the reference, its own draws and clears
//    made again as plain OpenGL calls, and against the floor of the same
//    stack, the same device drawing a few dozen flat boxes at the same size
//    (in a child process, on a copy of the built demo folder);
//  - start-up of the program, exec to its first presented frame, the intro's
//    frames under 60 fps pacing, peak memory (with --program=<duskmere>
//    --data=<folder>).
// Ratios are alternative time / project time of the fastest repetition (the
// median's in brackets), real time or (--time=cpu) the thread's processor time.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/file/Path.h"
#include "base/global/Prime.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "base/packages/DeviceQueue.h"
#include "base/packages/PackManagerDevice.h"
#include "bench/common/MinTimeReporter.h"
#include "bench/ratios/FrameBench.h"
#include "tools/pack/PackWriter.h"

// glibc's own entry points, callable beside the malloc this program links (jemalloc).
extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* p);

using base::global::CRntHash;
using base::global::CRntString;
using base::global::CStrId;

namespace {

// Used by every registration below and printed in the heading of the ratio table.
constexpr int kRepetitions = 5;

// ---------------------------------------------------------------- text tables

constexpr int kKeys = 1000;

// Names as game data has them: mixed case, folders, numbered parts.
std::vector<std::string> MakeNames(int iCount, const char* pszPrefix) {
    // Eight parts, matching the i % 8 below. The number at the end keeps the names distinct: with
    // the prefix "Level01/", index 9 gives "Level01/Torch_9".
    static const char* const kParts[] = {"Door",  "Torch",     "Guard_Captain", "Chest",
                                         "Lever", "MoveSpeed", "LIFE",          "AnimationComponent"};
    std::vector<std::string> names;
    for (int i = 0; i < iCount; ++i) names.push_back(std::string(pszPrefix) + kParts[i % 8] + "_" + std::to_string(i));
    return names;
}

// Built once and never changed, so the tables and the key lists can rely on the order: name i is
// stored with value i.
const std::vector<std::string>& Keys() {
    static std::vector<std::string> names = MakeNames(kKeys, "Level01/");
    return names;
}

// The same keys in another letter case, as callers ask case-insensitive tables.
const std::vector<std::string>& KeysOtherCase() {
    // Swaps the case of each ASCII letter by moving it 32 places, so "Level01/Door_0" becomes
    // "lEVEL01/dOOR_0". Every key then differs from the stored text and a case-insensitive table
    // really has to fold.
    static std::vector<std::string> names = [] {
        std::vector<std::string> out = Keys();
        for (std::string& s : out)
            for (char& c : s) c = (c >= 'a' && c <= 'z') ? char(c - 32) : (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        return out;
    }();
    return names;
}

// Both lists are built at the first call, whichever is asked for. The benchmarks call this before
// their timed loop, so making the strings is not measured.
const std::vector<CRntString>& StringKeys(bool bOtherCase) {
    static std::vector<CRntString> same = [] {
        std::vector<CRntString> out;
        for (const std::string& s : Keys()) out.emplace_back(s.c_str());
        return out;
    }();
    static std::vector<CRntString> other = [] {
        std::vector<CRntString> out;
        for (const std::string& s : KeysOtherCase()) out.emplace_back(s.c_str());
        return out;
    }();
    return bOtherCase ? other : same;
}

// Folds ASCII letters only: 'A' (65) becomes 'a' (97), and other bytes pass unchanged.
inline unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// The alternatives' case-folding rule: FNV-1a over folded bytes, folded equality.
struct SFoldHash {
    using is_transparent = void;
    // Must agree with SFoldEq: texts that compare equal have to hash alike, and both go through
    // Fold for that. Reading the bytes as unsigned keeps values above 127 from being sign-extended
    // into the hash.
    size_t operator()(std::string_view s) const {
        uint64_t h = 14695981039346656037ull;
        for (unsigned char c : s) h = (h ^ Fold(c)) * 1099511628211ull;
        return size_t(h);
    }
};
struct SFoldEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        // Folding never changes the length, so different lengths settle it before any byte is
        // read.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) return false;
        return true;
    }
};
struct SExactHash {
    using is_transparent = void;
    // Together with the transparent std::equal_to<>, the is_transparent mark lets find take a view
    // directly. Without it each look-up would build a std::string and the timing would include
    // that.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

template <bool bCase>
CRntHash<int>& ProjectTable() {
    // The template argument gives each case rule a table of its own. The benchmarks fetch it
    // before the timed loop, so filling it is not measured.
    static CRntHash<int> s_table(base::global::NextPrime(kKeys), bCase);
    // The table outlives a benchmark function, and the count test keeps later repetitions from
    // inserting the keys again.
    if (s_table.GetCount() == 0)
        for (int i = 0; i < kKeys; ++i) s_table.Insert(Keys()[i].c_str(), i);
    return s_table;
}

template <class TMap>
TMap& AltTable() {
    // One table per map type, filled on first use and shared by every repetition. The stored keys
    // have the original case, as in ProjectTable.
    static TMap s_table = [] {
        TMap t;
        for (int i = 0; i < kKeys; ++i) t.emplace(Keys()[i], i);
        return t;
    }();
    return s_table;
}

// A text with the hash its CRntString keeps: the alternatives looked up from a
// CRntString take that hash as the project's table does, without hashing again.
struct SHashedKey {
    // Only a view: the string it was taken from has to live until the look-up is over.
    std::string_view text;
    uint32_t uHash = 0;
};
// The two overloads let one comparer take a stored std::string, which converts to a view, or an
// SHashedKey, in either argument place.
inline std::string_view ViewOf(std::string_view s) { return s; }
inline std::string_view ViewOf(const SHashedKey& k) { return k.text; }

template <bool bCase>
struct SKeptHash {
    using is_transparent = void;
    // Has to give the same number as the overload below for the same text. Look-ups come through
    // here with the kept hash, while stored keys are hashed from their text; if the two differed,
    // the keys would not be found.
    size_t operator()(const SHashedKey& k) const { return k.uHash; }
    size_t operator()(std::string_view s) const {
        // The view is copied into a std::string first because the constructor takes a C string and
        // a view need not end in a zero. This cost falls on hashing from text and not on the timed
        // look-ups, which bring their hash.
        const CRntString text(std::string(s).c_str());
        return bCase ? text.GetHash() : text.GetFoldedHash();
    }
};
struct SKeptFoldEq {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return SFoldEq()(ViewOf(a), ViewOf(b));
    }
};
struct SKeptCaseEq {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return ViewOf(a) == ViewOf(b);
    }
};

using TStdFold = std::unordered_map<std::string, int, SFoldHash, SFoldEq>;
using TStdCase = std::unordered_map<std::string, int, SExactHash, std::equal_to<>>;
using TAbslFold = absl::flat_hash_map<std::string, int, SFoldHash, SFoldEq>;
using TAbslCase = absl::flat_hash_map<std::string, int>;
using TStdFoldKept = std::unordered_map<std::string, int, SKeptHash<false>, SKeptFoldEq>;
using TStdCaseKept = std::unordered_map<std::string, int, SKeptHash<true>, SKeptCaseEq>;
using TAbslFoldKept = absl::flat_hash_map<std::string, int, SKeptHash<false>, SKeptFoldEq>;
using TAbslCaseKept = absl::flat_hash_map<std::string, int, SKeptHash<true>, SKeptCaseEq>;

// The view type a table looks up by (abseil's own string view for its own hash).
template <class TMap>
auto KeyView(const char* p, size_t n) {
    if constexpr (std::is_same_v<TMap, TAbslCase>) return absl::string_view(p, n);
    else return std::string_view(p, n);
}

// Every lookup must find its key, or the comparison is void.
void Check(benchmark::State& state, int iFound) {
    // The count is reset at each turn of the loop, so it is that of the last pass and has to be
    // exactly 1,000.
    if (iFound != kKeys) state.SkipWithError("a key was not found");
}

template <bool bCase>
void BM_TextRaw_Project(benchmark::State& state) {
    CRntHash<int>& table = ProjectTable<bCase>();
    // The case-insensitive table is asked in the swapped letter case. The case-keeping one would
    // find none of those keys, so it is asked with the stored spelling.
    const auto& keys = bCase ? Keys() : KeysOtherCase();
    int iFound = 0;
    for (auto _ : state) {
        iFound = 0;
        // The comparison with nullptr counts the hits, and it also makes the result used, so the
        // look-up cannot be dropped by the optimiser.
        for (const std::string& k : keys) iFound += table.FindByName(k.c_str()) != nullptr;
    }
    Check(state, iFound);
}

template <bool bCase>
void BM_TextString_Project(benchmark::State& state) {
    CRntHash<int>& table = ProjectTable<bCase>();
    // The flag is turned round: a case-keeping table (bCase true) needs the strings in their
    // original case.
    const auto& keys = StringKeys(!bCase);
    int iFound = 0;
    for (auto _ : state) {
        iFound = 0;
        for (const CRntString& k : keys) iFound += table.Find(k) != nullptr;
    }
    Check(state, iFound);
}

template <class TMap, bool bCase>
void BM_TextRaw_Alt(benchmark::State& state) {
    TMap& table = AltTable<TMap>();
    // The same choice of keys as on the project's side, so both tables answer the same questions
    // in the same order.
    const auto& keys = bCase ? Keys() : KeysOtherCase();
    int iFound = 0;
    for (auto _ : state) {
        iFound = 0;
        // Raw text: the length is found on the way, as the project's table does.
        for (const std::string& k : keys)
            iFound += table.find(KeyView<TMap>(k.c_str(), std::strlen(k.c_str()))) != table.end();
    }
    Check(state, iFound);
}

// From a CRntString: the alternative takes the hash the string keeps.
template <class TMap, bool bCase>
void BM_TextString_Alt(benchmark::State& state) {
    TMap& table = AltTable<TMap>();
    // The very strings that the project's table is asked with, so neither side gains from a
    // different memory layout of the keys.
    const auto& keys = StringKeys(!bCase);
    int iFound = 0;
    for (auto _ : state) {
        iFound = 0;
        for (const CRntString& k : keys)
            iFound += table.find(SHashedKey{std::string_view(k.GetText(), size_t(k.GetLength())),
                                            bCase ? k.GetHash() : k.GetFoldedHash()}) != table.end();
    }
    Check(state, iFound);
}

// The plain functions give each combination a simple name to register. main passes the same names
// as text to PrintRatio, so a renamed function has to be renamed there too.
void BM_Fold_Raw_Project(benchmark::State& s) { BM_TextRaw_Project<false>(s); }
void BM_Fold_Raw_Std(benchmark::State& s) { BM_TextRaw_Alt<TStdFold, false>(s); }
void BM_Fold_Raw_Absl(benchmark::State& s) { BM_TextRaw_Alt<TAbslFold, false>(s); }
void BM_Fold_String_Project(benchmark::State& s) { BM_TextString_Project<false>(s); }
void BM_Fold_String_Std(benchmark::State& s) { BM_TextString_Alt<TStdFoldKept, false>(s); }
void BM_Fold_String_Absl(benchmark::State& s) { BM_TextString_Alt<TAbslFoldKept, false>(s); }
void BM_Case_Raw_Project(benchmark::State& s) { BM_TextRaw_Project<true>(s); }
void BM_Case_Raw_Std(benchmark::State& s) { BM_TextRaw_Alt<TStdCase, true>(s); }
void BM_Case_Raw_Absl(benchmark::State& s) { BM_TextRaw_Alt<TAbslCase, true>(s); }
void BM_Case_String_Project(benchmark::State& s) { BM_TextString_Project<true>(s); }
void BM_Case_String_Std(benchmark::State& s) { BM_TextString_Alt<TStdCaseKept, true>(s); }
void BM_Case_String_Absl(benchmark::State& s) { BM_TextString_Alt<TAbslCaseKept, true>(s); }

// ---------------------------------------------------------------- string ids

// 400 names held by the game, asked for again 5 times each in a mixed order.
const std::vector<std::string>& IdNames() {
    static std::vector<std::string> names = MakeNames(400, "actors/enemies/");
    return names;
}
// The pointers refer to the texts in IdNames, which is static and never changed, so they stay
// valid for the whole run.
const std::vector<const char*>& IdRequests() {
    static std::vector<const char*> requests = [] {
        std::vector<const char*> out;
        // 7 has no common factor with 400, so each of the five rounds visits every name once, in
        // steps of 7 and from a start moved by 13. Round 1 begins with names 13, 20 and 27. That
        // makes 2,000 requests.
        for (int r = 0; r < 5; ++r)
            for (size_t i = 0; i < IdNames().size(); ++i)
                out.push_back(IdNames()[(i * 7 + size_t(r) * 13) % IdNames().size()].c_str());
        return out;
    }();
    return requests;
}

// An intern set: one counted entry per text; bLocked takes a lock per intern
// and counts atomically, as ids shared with another thread must.
template <bool bLocked>
class CInternSet {
public:
    // Allocated one by one so that an entry never moves. The map's keys are views of the text
    // inside it and the callers hold its address.
    struct SEntry {
        std::string text;
        std::conditional_t<bLocked, std::atomic<int32_t>, int32_t> count{0};
    };
    SEntry* Intern(const char* psz) {
        std::string_view key(psz);
        // Made without taking the lock; only the locked variant takes it on the next line. It is
        // then held until the function returns, so finding, adding and counting are one step.
        std::unique_lock<std::mutex> guard(m_lock, std::defer_lock);
        if constexpr (bLocked) guard.lock();
        auto it = m_map.find(key);
        if (it == m_map.end()) {
            SEntry* e = new SEntry{std::string(key)};
            // The key has to view the entry's own text and not psz, since the caller's text may be
            // gone while the entry is still in the map.
            it = m_map.emplace(std::string_view(e->text), e).first;
        }
        // A new entry starts at 0, so its first caller brings it to 1. Each Intern has to be
        // matched by one Release.
        ++it->second->count;
        return it->second;
    }
    void Release(SEntry* e) {
        if constexpr (bLocked) {
            if (e->count.fetch_sub(1, std::memory_order_acq_rel) == 1) Erase(e);
        } else {
            if (--e->count == 0) Erase(e);
        }
    }

private:
    void Erase(SEntry* e) {
        std::unique_lock<std::mutex> guard(m_lock, std::defer_lock);
        if constexpr (bLocked) guard.lock();
        // The map's key views the text inside the entry, so the entry leaves the map before it is
        // deleted.
        m_map.erase(std::string_view(e->text));
        delete e;
    }
    std::mutex m_lock;
    std::unordered_map<std::string_view, SEntry*, SExactHash, std::equal_to<>> m_map;
};

void BM_Id_Project(benchmark::State& state) {
    // Held through the whole loop so that the names stay in use and the requests ask for texts
    // that are already known. Filling it is not timed.
    std::vector<CStrId> held;
    for (const std::string& n : IdNames()) held.emplace_back(n.c_str());
    for (auto _ : state) {
        for (const char* psz : IdRequests()) {
            // The id goes out of scope at the end of each turn, so dropping it is timed along with
            // making it, as Intern and Release are on the other side.
            CStrId id(psz);
            benchmark::DoNotOptimize(id.GetData());
        }
    }
}

template <bool bLocked>
void BM_Id_Alt(benchmark::State& state) {
    CInternSet<bLocked> set;
    std::vector<typename CInternSet<bLocked>::SEntry*> held;
    // One count per name is kept, so a request in the loop takes it from 1 to 2 and back. The
    // entry is never erased there and no allocation is timed.
    for (const std::string& n : IdNames()) held.push_back(set.Intern(n.c_str()));
    for (auto _ : state) {
        for (const char* psz : IdRequests()) {
            auto* e = set.Intern(psz);
            benchmark::DoNotOptimize(e);
            set.Release(e);
        }
    }
    // The set has no destructor that deletes entries, so the held counts are given back here to
    // free them.
    for (auto* e : held) set.Release(e);
}
void BM_Id_Locked(benchmark::State& s) { BM_Id_Alt<true>(s); }
void BM_Id_Plain(benchmark::State& s) { BM_Id_Alt<false>(s); }

// New texts: interned once, then dropped (the crc is computed for these only).
void BM_IdNew_Project(benchmark::State& state) {
    // Static, because the function is entered again for each repetition and the names should be
    // built once. No id is held outside the loop, unlike in BM_Id_Project.
    static std::vector<std::string> fresh = MakeNames(2000, "maps/levels/RoomA/");
    for (auto _ : state) {
        for (const std::string& n : fresh) {
            CStrId id(n.c_str());
            benchmark::DoNotOptimize(id.GetData());
        }
    }
}
template <bool bLocked>
void BM_IdNew_Alt(benchmark::State& state) {
    static std::vector<std::string> fresh = MakeNames(2000, "maps/levels/RoomA/");
    // Nothing is held, so each Intern allocates an entry and its Release takes the count from 1 to
    // 0 and erases it. The set is empty again after each name.
    CInternSet<bLocked> set;
    for (auto _ : state) {
        for (const std::string& n : fresh) {
            auto* e = set.Intern(n.c_str());
            benchmark::DoNotOptimize(e);
            set.Release(e);
        }
    }
}
void BM_IdNew_Locked(benchmark::State& s) { BM_IdNew_Alt<true>(s); }
void BM_IdNew_Plain(benchmark::State& s) { BM_IdNew_Alt<false>(s); }

// ---------------------------------------------------------------- package reads

constexpr int kFiles = 1000;

// The CRC is a hash already: taken as it is, as the package's table takes it.
struct SCrcHash {
    size_t operator()(uint32_t uCrc) const { return uCrc; }
};

// Everything the package benchmarks read. The views in preloaded point into image, so image must
// not be resized or replaced once the map is filled.
struct SPackFixture {
    std::filesystem::path root;
    std::vector<std::string> names;
    std::vector<std::string> diskPaths;
    std::vector<base::file::CPath> paths;
    std::vector<uint8_t> image;  // the package file, preloaded
    // Keyed by the CRC of the name, as the package's table is.
    std::unordered_map<uint32_t, std::pair<const uint8_t*, size_t>, SCrcHash> preloaded;
    double fMountMs = 0.0;
    // Set only after the package is mounted. BM_Pack_Project tests it and reports an error instead
    // of reading through devices that were not set up.
    bool bReady = false;
};

// One shared object: main fills it before the benchmarks run and empties its folder after the
// report.
SPackFixture& PackFixture() {
    static SPackFixture s_fixture;
    return s_fixture;
}

// The files (64 bytes to 4 KiB) as loose files and as the package "bench.pkg", mounted.
bool MakePackFixture() {
    SPackFixture& f = PackFixture();
    std::error_code error;
    // The process id keeps two runs at the same time out of each other's folder.
    f.root = std::filesystem::temp_directory_path(error) / ("ratio-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(f.root / "files" / "obj", error);
    tools::pack::CPackWriter writer;
    std::vector<std::vector<uint8_t>> contents;
    for (int i = 0; i < kFiles; ++i) {
        std::string name = "obj/file_" + std::to_string(i) + ".dat";
        // Sizes run from 64 to 4,096 bytes: the remainder is at most 4,032. File 0 has 64 bytes,
        // file 1 has 101, and file 109 is back at 64 because 109 * 37 is 4,033. Each file is
        // filled with the low byte of its index.
        contents.emplace_back(64 + (i * 37) % 4033, uint8_t(i));
        std::string disk = (f.root / "files" / name).string();
        FILE* pFile = std::fopen(disk.c_str(), "wb");
        if (pFile == nullptr) return false;
        std::fwrite(contents.back().data(), 1, contents.back().size(), pFile);
        std::fclose(pFile);
        // The entry's name is the path below "files", the same text from which paths is built, so
        // one CPath serves both the package and the preloaded map.
        if (!writer.AddEntry(name, contents.back().data(), contents.back().size())) return false;
        f.names.push_back(name);
        f.diskPaths.push_back(disk);
        f.paths.emplace_back(name.c_str());
    }
    if (!writer.Write((f.root / "bench.pkg").string())) return false;

    // The preloaded side: one block holding every file, a map from name to view.
    size_t total = 0;
    // The sizes are summed first so that the block is resized once. Growing it while the map is
    // being filled would leave the earlier views pointing at freed memory.
    for (const auto& c : contents) total += c.size();
    f.image.resize(total);
    size_t at = 0;
    for (int i = 0; i < kFiles; ++i) {
        std::memcpy(f.image.data() + at, contents[size_t(i)].data(), contents[size_t(i)].size());
        // The key comes from the path's own CRC, the same call that BM_Pack_Preloaded makes for
        // its look-up.
        f.preloaded.emplace(f.paths[size_t(i)].GetFile().GetCrc(),
                            std::make_pair(f.image.data() + at, contents[size_t(i)].size()));
        at += contents[size_t(i)].size();
    }

    auto* pFiles = base::file::CFileManager::GetInstance();
    // This device starts at the fixture's root, where bench.pkg lies. The loose copies are one
    // folder lower, under "files", so a name such as "obj/file_0.dat" does not match a loose file
    // directly below the root.
    auto* pLocal = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("local"), f.root.c_str());
    auto* pPacks = base::mem::New<base::packages::CPackManagerDevice>(base::mem::E_ALLOC_APP, CStrId("packs"), pLocal);
    auto* pQueue = base::mem::New<base::packages::CDeviceQueue>(base::mem::E_ALLOC_APP, CStrId("default"));
    pQueue->AppendDevice(pPacks);
    pQueue->AppendDevice(pLocal);
    pFiles->AddDevice(CStrId("local"), pLocal);
    pFiles->AddDevice(CStrId("packs"), pPacks);
    pFiles->AddDevice(CStrId("default"), pQueue);
    // Has to name a device added above. The benchmark's reads give no device, so they go to this
    // queue.
    pFiles->SetDefaultReadDevice(CStrId("default"));
    pFiles->MountAll();
    // Only mounting the package is timed. Writing the files and setting up the devices are already
    // done by now.
    auto t0 = std::chrono::steady_clock::now();
    bool bMounted = pPacks->MountPack(CStrId("bench.pkg"));
    f.fMountMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    f.bReady = bMounted;
    return bMounted;
}

void RemovePackFixture() {
    // The devices go before the folder they work on. The pointer is tested because the manager may
    // not exist.
    if (auto* pFiles = base::file::CFileManager::GetInstancePtr()) pFiles->RemoveAllDevices();
    std::error_code error;
    std::filesystem::remove_all(PackFixture().root, error);
}

// Reads the first and the last byte, so each way of reading has to deliver real data at both ends
// while the cost hardly depends on the size. An empty block gives 0 and is not read; a block of
// one byte counts it twice.
inline uint32_t Touch(const void* pData, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    return size != 0 ? p[0] + p[size - 1] : 0;
}

void BM_Pack_Project(benchmark::State& state) {
    if (!PackFixture().bReady) return state.SkipWithError("no package");
    auto* pFiles = base::file::CFileManager::GetInstance();
    for (auto _ : state) {
        uint32_t uSum = 0;
        for (const base::file::CPath& path : PackFixture().paths) {
            base::file::IBuffer* pBuffer = nullptr;
            if (!pFiles->ReadFile(path, &pBuffer, true, nullptr, 4, base::mem::E_ALLOC_APP))
                return state.SkipWithError("a package read failed");
            uSum += Touch(pBuffer->GetData(), pBuffer->GetSize());
            // The caller has to delete the buffer after each read, and that is part of the
            // measured cost of a read.
            base::mem::Delete(pBuffer);
        }
        benchmark::DoNotOptimize(uSum);
    }
}

void BM_Pack_Preloaded(benchmark::State& state) {
    const auto& map = PackFixture().preloaded;
    for (auto _ : state) {
        uint32_t uSum = 0;
        for (const base::file::CPath& path : PackFixture().paths) {
            // The cheapest way a read can go: a map look-up and two bytes touched, with no buffer
            // object made or freed.
            auto it = map.find(path.GetFile().GetCrc());
            if (it == map.end()) return state.SkipWithError("a preloaded read failed");
            uSum += Touch(it->second.first, it->second.second);
        }
        benchmark::DoNotOptimize(uSum);
    }
}

void BM_Pack_Loose(benchmark::State& state) {
    for (auto _ : state) {
        uint32_t uSum = 0;
        for (const std::string& path : PackFixture().diskPaths) {
            FILE* pFile = std::fopen(path.c_str(), "rb");
            if (pFile == nullptr) return state.SkipWithError("a loose read failed");
            // The size is not known beforehand, so it is found by seeking to the end, and the
            // position is put back before reading.
            std::fseek(pFile, 0, SEEK_END);
            long size = std::ftell(pFile);
            std::fseek(pFile, 0, SEEK_SET);
            void* pData = std::malloc(size_t(size));
            size_t n = std::fread(pData, 1, size_t(size), pFile);
            std::fclose(pFile);
            // Uses the number of bytes that were read and not the file's size, so after a short
            // read no unset memory is touched.
            uSum += Touch(pData, n);
            std::free(pData);
        }
        benchmark::DoNotOptimize(uSum);
    }
}

// ---------------------------------------------------------------- allocators

struct SSequence {
    // The two lists have the same length. freeOrder holds each index of sizes once, so every block
    // is freed exactly once.
    std::vector<size_t> sizes;
    std::vector<uint32_t> freeOrder;
};

// A small generator whose state the caller keeps, so a given start value always gives the same
// series. The unsigned product wraps round by design, and the result has 15 bits: 0 to 32,767.
uint32_t NextRand(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7FFF;
}

// Small objects of 8 to 256 bytes (bBlocks: every 16th a block of 1 to 8 KiB), freed in a shuffled order.
SSequence MakeSequence(size_t count, bool bBlocks) {
    SSequence s;
    // A fixed start value, so every run and every allocator gets the same sizes.
    uint32_t state = 20261215u;
    for (size_t i = 0; i < count; ++i) {
        uint32_t r = NextRand(state);
        // Small sizes are 8 plus 0 to 248. With bBlocks, indices 15, 31, 47 and so on get 1,024
        // plus 0 to 7,167, so 256 of 4,096 objects are blocks. r is drawn in both cases, which
        // keeps the small sizes equal in the two sequences.
        s.sizes.push_back(bBlocks && i % 16 == 15 ? 1024 + (r * 7) % (7 * 1024) : 8 + r % 249);
        s.freeOrder.push_back(uint32_t(i));
    }
    // Shuffles by swapping each place, from the last down, with one at or before it, so the list
    // stays a permutation. The count has to be at least 1, since count - 1 would wrap for 0.
    for (size_t i = count - 1; i > 0; --i) {
        // Two draws are joined into 30 bits, because one alone could not reach places above
        // 32,767.
        uint32_t j = ((NextRand(state) << 15) | NextRand(state)) % uint32_t(i + 1);
        std::swap(s.freeOrder[i], s.freeOrder[j]);
    }
    return s;
}

using TAllocFn = void* (*)(size_t);
using TFreeFn = void (*)(void*);

// Fits the project's allocator to the same signature as malloc, so all four run through one loop.
void* ProjectAlloc(size_t n) { return base::mem::MemAlloc(n, 4, base::mem::E_ALLOC_APP); }
void ProjectFree(void* p) { base::mem::MemFree(p); }

// Both stay null when the library or a symbol is not found, and RunSequence then reports the
// benchmark as not available.
TAllocFn g_pMimallocAlloc = nullptr;
TFreeFn g_pMimallocFree = nullptr;

// mimalloc's own entry points, without letting it replace this program's malloc.
void LoadMimalloc() {
    // RTLD_LOCAL keeps the library's symbols from being used to resolve names elsewhere. The
    // handle is not closed, because the two pointers are used until the benchmarks end.
    void* h = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) return;
    g_pMimallocAlloc = reinterpret_cast<TAllocFn>(dlsym(h, "mi_malloc"));
    g_pMimallocFree = reinterpret_cast<TFreeFn>(dlsym(h, "mi_free"));
}

void RunSequence(benchmark::State& state, const SSequence& seq, TAllocFn pAlloc, TFreeFn pFree) {
    if (pAlloc == nullptr || pFree == nullptr) return state.SkipWithError("allocator not available");
    // Allocated before the timed loop, so the list's own memory is not part of any allocator's
    // time.
    std::vector<void*> live(seq.sizes.size());
    for (auto _ : state) {
        for (size_t i = 0; i < seq.sizes.size(); ++i) {
            void* p = pAlloc(seq.sizes[i]);
            // The volatile write touches each block as a user would and keeps the allocation from
            // being optimised away. The smallest size is 8, so there is always a first byte.
            static_cast<volatile char*>(p)[0] = 1;
            live[i] = p;
        }
        // Every block is freed before the next turn, so each one starts with nothing live from the
        // sequence.
        for (uint32_t i : seq.freeOrder) pFree(live[i]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(seq.sizes.size()));
}

// Built once, so the four allocators and all repetitions go through the same sizes and the same
// order of freeing.
const SSequence& Small() {
    static SSequence s = MakeSequence(4096, false);
    return s;
}
const SSequence& Mixed() {
    static SSequence s = MakeSequence(4096, true);
    return s;
}

void BM_Small_Project(benchmark::State& s) { RunSequence(s, Small(), ProjectAlloc, ProjectFree); }
void BM_Small_Glibc(benchmark::State& s) { RunSequence(s, Small(), __libc_malloc, __libc_free); }
void BM_Small_Jemalloc(benchmark::State& s) { RunSequence(s, Small(), std::malloc, std::free); }
// The two pointers are read when the benchmark runs and not when it is registered, so LoadMimalloc
// can fill them at the start of main.
void BM_Small_Mimalloc(benchmark::State& s) { RunSequence(s, Small(), g_pMimallocAlloc, g_pMimallocFree); }
void BM_Mixed_Project(benchmark::State& s) { RunSequence(s, Mixed(), ProjectAlloc, ProjectFree); }
void BM_Mixed_Glibc(benchmark::State& s) { RunSequence(s, Mixed(), __libc_malloc, __libc_free); }
void BM_Mixed_Jemalloc(benchmark::State& s) { RunSequence(s, Mixed(), std::malloc, std::free); }
void BM_Mixed_Mimalloc(benchmark::State& s) { RunSequence(s, Mixed(), g_pMimallocAlloc, g_pMimallocFree); }

// Each repetition runs for at least 0.05 seconds. The single repetitions have to be reported and
// not just their averages, because the table takes the fastest one.
#define RATIO_BENCH(fn) BENCHMARK(fn)->Repetitions(kRepetitions)->MinTime(0.05)->DisplayAggregatesOnly(false)

// Registration happens before main, when the program's static objects are set up. The names given
// to PrintRatio are those of the functions listed here.
RATIO_BENCH(BM_Fold_Raw_Project);
RATIO_BENCH(BM_Fold_Raw_Std);
RATIO_BENCH(BM_Fold_Raw_Absl);
RATIO_BENCH(BM_Fold_String_Project);
RATIO_BENCH(BM_Fold_String_Std);
RATIO_BENCH(BM_Fold_String_Absl);
RATIO_BENCH(BM_Case_Raw_Project);
RATIO_BENCH(BM_Case_Raw_Std);
RATIO_BENCH(BM_Case_Raw_Absl);
RATIO_BENCH(BM_Case_String_Project);
RATIO_BENCH(BM_Case_String_Std);
RATIO_BENCH(BM_Case_String_Absl);
RATIO_BENCH(BM_Id_Project);
RATIO_BENCH(BM_Id_Locked);
RATIO_BENCH(BM_Id_Plain);
RATIO_BENCH(BM_IdNew_Project);
RATIO_BENCH(BM_IdNew_Locked);
RATIO_BENCH(BM_IdNew_Plain);
RATIO_BENCH(BM_Pack_Project);
RATIO_BENCH(BM_Pack_Preloaded);
RATIO_BENCH(BM_Pack_Loose);
RATIO_BENCH(BM_Small_Project);
RATIO_BENCH(BM_Small_Glibc);
RATIO_BENCH(BM_Small_Jemalloc);
RATIO_BENCH(BM_Small_Mimalloc);
RATIO_BENCH(BM_Mixed_Project);
RATIO_BENCH(BM_Mixed_Glibc);
RATIO_BENCH(BM_Mixed_Jemalloc);
RATIO_BENCH(BM_Mixed_Mimalloc);

// ---------------------------------------------------------------- the program

struct SRunResult {
    double fFirstPresentMs = 0.0;  // exec to the first presented frame
    double fFrameMs = 0.0;         // per frame between the first and the last present
    int iPresents = 0;
    long lPeakKiB = 0;
    bool bOk = false;
};

// The same clock that the preloaded swap function reads. It is common to all processes on the
// machine, so times from parent and child can be subtracted.
double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// Runs the program in its data folder for a number of headless frames, with
// the present clock preloaded: it writes the time of each swap to a pipe.
SRunResult RunProgram(const std::string& program, const std::string& data, const std::string& home, int iFrames) {
    SRunResult result;
    int aFds[2];
    // A result returned early has bOk false, and ReportProgram then prints no figures from it.
    if (pipe(aFds) != 0) return result;
    // The child must not write out what this program still buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        // The child only writes. Its write end stays open across exec, and the number passed in
        // RATIO_BENCH_PRESENT_FD refers to it.
        close(aFds[0]);
        // _exit leaves without running the parent's exit handlers or writing out its buffers a
        // second time from the copied process.
        if (chdir(data.c_str()) != 0) _exit(127);
        std::string frames = std::to_string(iFrames);
        setenv("HEADLESS_FRAMES", frames.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        unsetenv("LOCAL_STEAM_DIR");
        // The last argument 0 keeps a driver that the caller has already chosen; the variables set
        // with 1 are replaced.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // With the driver's cache off, shaders are compiled in each run, so later runs do not
        // start faster than the first.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        setenv("LD_PRELOAD", PRESENT_CLOCK, 1);
        setenv("RATIO_BENCH_PRESENT_FD", std::to_string(aFds[1]).c_str(), 1);
        if (std::FILE* pNull = std::freopen("/dev/null", "w", stdout)) (void)pNull;
        if (std::FILE* pNull = std::freopen("/dev/null", "w", stderr)) (void)pNull;
        const double fExec = MonotonicMs();
        // The first record in the pipe is the moment just before exec, in nanoseconds like the
        // records that follow, so the parent can subtract them directly.
        const int64_t iNs = static_cast<int64_t>(fExec * 1.0e6);
        if (write(aFds[1], &iNs, sizeof(iNs)) != sizeof(iNs)) _exit(127);
        // Returns only if the program could not be started, and then the child ends with 127.
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent has to close its copy of the write end. Otherwise the read loop would never see
    // the end of the pipe and would wait for ever.
    close(aFds[1]);
    int status = 0;
    rusage usage{};
    // Collected until the child's end of the pipe closes, and only then is the child waited for.
    // In the other order a child with many frames could block on a full pipe while the parent
    // waits for its exit.
    std::vector<int64_t> times;
    int64_t iNs = 0;
    while (read(aFds[0], &iNs, sizeof(iNs)) == sizeof(iNs)) times.push_back(iNs);
    close(aFds[0]);
    // wait4 gives the resource use of this one child, so the peak memory is not mixed with that of
    // earlier runs.
    if (wait4(pid, &status, 0, &usage) != pid) return result;
    result.lPeakKiB = usage.ru_maxrss;
    // Two records are the least that make sense: the exec time and one swap. A failed exec leaves
    // one record and exit code 127.
    result.bOk = WIFEXITED(status) && WEXITSTATUS(status) == 0 && times.size() >= 2;
    if (!result.bOk) return result;
    result.iPresents = static_cast<int>(times.size()) - 1;
    // times[0] is the exec and times[1] the first swap. Records of 5,000,000 and 125,000,000 ns
    // give 120 ms.
    result.fFirstPresentMs = static_cast<double>(times[1] - times[0]) / 1.0e6;
    // Counts the gaps between swaps, one fewer than the swaps: 101 swaps have 100 gaps. With a
    // single swap there is no gap, and the figure stays 0 instead of dividing by zero.
    if (result.iPresents > 1)
        result.fFrameMs = static_cast<double>(times.back() - times[1]) / 1.0e6 / (result.iPresents - 1);
    return result;
}

// Start-up: exec to the first presented frame (shut-down not counted), min and
// median of the runs; then the intro's frames, paced at 60 a second, per frame.
void ReportProgram(const std::string& program, const std::string& data, double fBaselineMs) {
    // An odd number, so the middle of the sorted list, index 2, is the true median.
    constexpr int kRuns = 5;
    constexpr int kFrames = 101;
    // A home folder of its own, whose settings the first (unmeasured) run writes.
    std::error_code error;
    std::string home =
        (std::filesystem::temp_directory_path(error) / ("ratio-bench-home-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(home, error);
    // Its result is not looked at. If the program cannot run, the first measured pair finds out
    // and reports it.
    RunProgram(program, data, home, 1);
    std::vector<double> starts;
    std::vector<double> frames;
    long lPeakKiB = 0;
    for (int i = 0; i < kRuns; ++i) {
        // Start-up is taken from runs of one frame; the frame time and the peak memory come from
        // the long runs, which also go on past loading.
        SRunResult one = RunProgram(program, data, home, 1);
        SRunResult many = RunProgram(program, data, home, kFrames);
        // One failed run ends the whole report, so the figures below always rest on five complete
        // pairs. The home folder is removed on this way out too.
        if (!one.bOk || !many.bOk) {
            std::printf("  the program did not run (%s in %s)\n", program.c_str(), data.c_str());
            std::filesystem::remove_all(home, error);
            return;
        }
        starts.push_back(one.fFirstPresentMs);
        frames.push_back(many.fFrameMs);
        lPeakKiB = std::max(lPeakKiB, many.lPeakKiB);
    }
    std::sort(starts.begin(), starts.end());
    std::sort(frames.begin(), frames.end());
    const double fStartMs = starts.front();
    std::printf("  %-66s %6.1f ms (median %.1f)\n", "start-up: exec to the first presented frame", fStartMs,
                starts[starts.size() / 2]);
    std::printf("  %-66s %6.1f  target <= 150 ms: %s\n", "start-up, fastest run", fStartMs,
                fStartMs <= 150.0 ? "met" : "NOT met");
    std::printf("  %-66s %6.3f ms (median %.3f)\n", "an intro frame, headless, paced at 60 frames a second",
                frames.front(), frames[frames.size() / 2]);
    std::printf("  %-66s %6ld KiB\n", "peak memory (resident), 101 frames", lPeakKiB);
    std::filesystem::remove_all(home, error);
    // 0 stands for no earlier time given, and the line is then left out. Otherwise a value above 1
    // means a faster start today: 300 ms before and 150 ms now print 2.00.
    if (fBaselineMs > 0.0) {
        double ratio = fBaselineMs / fStartMs;
        std::printf("  %-66s %6.2f\n", "start-up: the earlier time / today's", ratio);
    }
}

// Returns the text after "name=" and takes the argument out of argv, so the benchmark library does
// not meet an option it does not know. If an option is given twice, the last one counts; if it is
// absent, the result is empty.
std::string TakeOption(int& argc, char** argv, const char* pszName) {
    std::string value;
    size_t n = std::strlen(pszName);
    for (int i = 1; i < argc;) {
        // The '=' has to follow the name at once, so "--data" does not take "--database=x". When
        // the first n characters match, argv[i][n] exists, be it only the closing zero.
        if (std::strncmp(argv[i], pszName, n) == 0 && argv[i][n] == '=') {
            value = argv[i] + n + 1;
            // The later arguments move down one place and i stays, so the argument that has moved
            // into this place is looked at next.
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
        } else {
            ++i;
        }
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    base::mem::GetGlobalAllocator();
    std::string program = TakeOption(argc, argv, "--program");
    std::string data = TakeOption(argc, argv, "--data");
    std::string baseline = TakeOption(argc, argv, "--startup-baseline-ms");
    std::string demo = TakeOption(argc, argv, "--demo");
    if (demo.empty()) demo = DEMO_DIR;
    // The frame is measured unless the option is exactly "off"; a missing option leaves an empty
    // text, which also means on.
    const bool bFrame = TakeOption(argc, argv, "--frame") != "off";
    const bool bCpuTime = TakeOption(argc, argv, "--time") == "cpu";
    // Comes after the options above have been taken out and reads the library's own flags from
    // what is left.
    benchmark::Initialize(&argc, argv);
    // First, before this process sets up files of its own: the child runs the game.
    bench::SFrameFigures frame;
    if (bFrame) frame = bench::MeasureRoomFrames(demo);
    else std::snprintf(frame.szError, sizeof(frame.szError), "--frame=off");
    // Has to come before the benchmarks run, since they read the two function pointers then.
    LoadMimalloc();
    // A failure is reported but does not stop the run, because the other groups do not need the
    // fixture.
    if (!MakePackFixture()) std::fprintf(stderr, "ratio_bench: the package fixture could not be made\n");
    double fLoad[3] = {0, 0, 0};
    // The machine's load is taken before and after the benchmarks and printed with the ratios, so
    // a reader can tell whether other work disturbed them.
    getloadavg(fLoad, 3);

    // Passed to the library to receive the results and asked for ratios afterwards, so it has to
    // live until the last PrintRatio.
    bench::CMinTimeReporter r(bCpuTime);
    benchmark::RunSpecifiedBenchmarks(&r);

    std::printf("\nRatios (alternative %s time / project's, fastest of %d repetitions; load before: %.2f %.2f %.2f",
                bCpuTime ? "processor" : "real", kRepetitions, fLoad[0], fLoad[1], fLoad[2]);
    getloadavg(fLoad, 3);
    std::printf(", after: %.2f %.2f %.2f)\n", fLoad[0], fLoad[1], fLoad[2]);
    std::printf("text tables, 1,000 keys, case-insensitive (from a CRntString the alternatives take its hash):\n");
    r.PrintRatio("from a CRntString, against std::unordered_map", "BM_Fold_String_Project", "BM_Fold_String_Std", 2.0);
    r.PrintRatio("from a CRntString, against absl::flat_hash_map", "BM_Fold_String_Project", "BM_Fold_String_Absl",
                 1.0);
    r.PrintRatio("from raw text, against std::unordered_map", "BM_Fold_Raw_Project", "BM_Fold_Raw_Std", 2.0);
    r.PrintRatio("from raw text, against absl::flat_hash_map", "BM_Fold_Raw_Project", "BM_Fold_Raw_Absl", 0);
    std::printf("text tables, 1,000 keys, case-keeping:\n");
    r.PrintRatio("from a CRntString, against std::unordered_map", "BM_Case_String_Project", "BM_Case_String_Std", 0);
    r.PrintRatio("from a CRntString, against absl::flat_hash_map", "BM_Case_String_Project", "BM_Case_String_Absl", 0);
    r.PrintRatio("from raw text, against std::unordered_map", "BM_Case_Raw_Project", "BM_Case_Raw_Std", 0);
    r.PrintRatio("from raw text, against absl::flat_hash_map", "BM_Case_Raw_Project", "BM_Case_Raw_Absl", 0);
    std::printf("string ids, 400 held names asked 5 times each:\n");
    r.PrintRatio("against a locked intern set with atomic counts", "BM_Id_Project", "BM_Id_Locked", 0);
    r.PrintRatio("against a plain intern set", "BM_Id_Project", "BM_Id_Plain", 1.0);
    std::printf("string ids, 2,000 new texts interned and dropped:\n");
    r.PrintRatio("against a locked intern set with atomic counts", "BM_IdNew_Project", "BM_IdNew_Locked", 0);
    r.PrintRatio("against a plain intern set", "BM_IdNew_Project", "BM_IdNew_Plain", 1.0);
    std::printf("package reads, 1,000 files (mount of the package: %.3f ms):\n", PackFixture().fMountMs);
    r.PrintRatio("file manager look-up plus view, against views preloaded by CRC", "BM_Pack_Project",
                 "BM_Pack_Preloaded", 0.5);
    r.PrintRatio("file manager look-up plus view, against fopen/fread of loose files", "BM_Pack_Project",
                 "BM_Pack_Loose", 0);
    std::printf("global allocator, 4,096 small objects (8..256 bytes):\n");
    r.PrintRatio("against glibc", "BM_Small_Project", "BM_Small_Glibc", 1.5);
    r.PrintRatio("against jemalloc", "BM_Small_Project", "BM_Small_Jemalloc", 1.0);
    r.PrintRatio("against mimalloc", "BM_Small_Project", "BM_Small_Mimalloc", 1.0);
    std::printf("global allocator, small objects and 1..8 KiB blocks:\n");
    r.PrintRatio("against glibc", "BM_Mixed_Project", "BM_Mixed_Glibc", 0);
    r.PrintRatio("against jemalloc", "BM_Mixed_Project", "BM_Mixed_Jemalloc", 0);
    r.PrintRatio("against mimalloc", "BM_Mixed_Project", "BM_Mixed_Mimalloc", 0);
    std::printf("the demo room's frame, %ux%u, %d rounds of frames:\n", frame.uWidth, frame.uHeight, frame.iRounds);
    // Without a measurement szError holds the reason, which is either the child's failure or the
    // text set above for --frame=off.
    if (!frame.bOk) {
        std::printf("  not measured: %s\n", frame.szError);
    } else {
        std::printf("  %-66s %6.1f ms (slowest round %.1f)\n", "the room", frame.fRoomMs, frame.fRoomSlowMs);
        std::printf("  %-66s %6.1f ms (slowest round %.1f)\n", "the floor: the same device drawing 36 flat boxes",
                    frame.fFloorMs, frame.fFloorSlowMs);
        const double ratio = frame.fFloorMs > 0.0 ? frame.fRoomMs / frame.fFloorMs : 0.0;
        std::printf("  %-66s %6.2f  target <= 2.00: %s\n", "room / floor", ratio, ratio <= 2.0 ? "met" : "NOT met");
        const double cpuRatio = frame.fFloorCpuMs > 0.0 ? frame.fRoomCpuMs / frame.fFloorCpuMs : 0.0;
        std::printf("  %-66s %6.2f  (%.1f ms against %.1f ms)\n", "room / floor in the process's processor time",
                    cpuRatio, frame.fRoomCpuMs, frame.fFloorCpuMs);
        std::printf("  one room frame's device calls: %d draws, %d clears, %d render-target binds\n", frame.iDraws,
                    frame.iClears, frame.iTargetBinds);
        std::printf("  %-66s %6.1f ms (slowest round %.1f)\n",
                    "the reference: the room's draws and clears as plain OpenGL calls", frame.fReferenceMs,
                    frame.fReferenceSlowMs);
        std::printf("  the reference's calls: %d draws, %d clears (what reached OpenGL in the room frame)\n",
                    frame.iReferenceDraws, frame.iReferenceClears);
        const double refRatio = frame.fReferenceMs > 0.0 ? frame.fRoomMs / frame.fReferenceMs : 0.0;
        // A ratio of 0 means that there was no reference time, and it must not pass as met. A room
        // frame of 11 ms against 10 ms gives 1.10 and is met; 12 ms gives 1.20 and is not.
        std::printf("  %-66s %6.2f  target <= 1.15: %s\n", "room / reference", refRatio,
                    refRatio > 0.0 && refRatio <= 1.15 ? "met" : "NOT met");
        const double refCpuRatio = frame.fReferenceCpuMs > 0.0 ? frame.fRoomCpuMs / frame.fReferenceCpuMs : 0.0;
        std::printf("  %-66s %6.2f  (%.1f ms against %.1f ms)\n", "room / reference in the process's processor time",
                    refCpuRatio, frame.fRoomCpuMs, frame.fReferenceCpuMs);
    }
    std::printf("the program:\n");
    if (program.empty() || data.empty()) {
        std::printf("  not measured: give --program=<duskmere> --data=<its data folder>\n");
    } else {
        // atof gives 0 for text that is not a number, which ReportProgram treats like a missing
        // baseline.
        ReportProgram(program, data, baseline.empty() ? 0.0 : std::atof(baseline.c_str()));
    }
    // Comes last because the report still reads the mount time, and the benchmarks need the files
    // and devices until they have finished.
    RemovePackFixture();
    benchmark::Shutdown();
    // The exit status is 0 whether or not the targets were met; the results are in the printed
    // table only.
    return 0;
}
