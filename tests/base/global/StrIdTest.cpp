// CRC-32 and interned ids: shared entries, the empty id, containment, the
// collision chain, freeing, use before main, interning from two threads and
// in a forked child.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/global/Crc32.h"
#include "base/global/StrId.h"
#include "base/global/StrIdTable.h"

namespace base::global {
namespace {

// Built by static initialisation, before main.
CStrId g_idBeforeMain("static-init-id");
CStrId g_idEmptyBeforeMain;

uint32_t Crc(const char* text) { return ComputeCrc32(static_cast<uint32_t>(std::strlen(text)), text); }

// The entry the table holds for a text, or null (looked up under the lock).
TStrData* Lookup(const char* text) {
    CStrIdTable* table = CStrIdTable::Get();
    CStrIdTable::CExclusive exclusive(*table);
    return table->FindEntry(Crc(text), text, static_cast<int32_t>(std::strlen(text)));
}

TEST(Crc32, KnownValuesWithoutFinalInversion) {
    EXPECT_EQ(detail::kCrc32Table[0], 0x00000000u);
    EXPECT_EQ(detail::kCrc32Table[1], 0x77073096u);
    EXPECT_EQ(detail::kCrc32Table[2], 0xEE0E612Cu);
    EXPECT_EQ(detail::kCrc32Table[255], 0x2D02EF8Du);
    struct Case {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"", 0xFFFFFFFFu},
        {"abc", 0xCADBBE3Du},                // ~0x352441C2
        {"123456789", ~0xCBF43926u},         // the standard check value, complemented
        {"system/files.toc", ~0x7CD4A759u},  // a path as the file system keys it
    };
    for (const Case& c : cases) EXPECT_EQ(Crc(c.text), c.crc) << c.text;
    EXPECT_EQ(ComputeCrc32(0, nullptr), 0xFFFFFFFFu);
    const unsigned char high[] = {0x00, 0xFF, 0x80};
    EXPECT_EQ(ComputeCrc32(3, high), ~0x81DDA740u);
}

// The word-at-a-time loop must agree with the plain byte loop at every length
// and start offset.
TEST(Crc32, MatchesTheByteLoopAtEveryLengthAndOffset) {
    unsigned char bytes[80];
    uint32_t seed = 12345;
    for (unsigned char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<unsigned char>(seed >> 16);
    }
    for (uint32_t offset = 0; offset < 8; ++offset) {
        for (uint32_t length = 0; length + offset <= sizeof(bytes); ++length) {
            uint32_t crc = 0xFFFFFFFFu;
            for (uint32_t i = 0; i < length; ++i)
                crc = detail::kCrc32Table[(crc ^ bytes[offset + i]) & 0xFF] ^ (crc >> 8);
            ASSERT_EQ(ComputeCrc32(length, bytes + offset), crc) << "offset " << offset << " length " << length;
        }
    }
}

TEST(StrId, SharedEntriesAndLetterCase) {
    CStrId a("Life");
    CStrId b("Life");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_EQ(a.GetRefCount(), 2);
    CStrId upper("LIFE");
    EXPECT_NE(a, upper);
    EXPECT_EQ(upper.GetRefCount(), 1);
    EXPECT_STREQ(a.GetText(), "Life");
    EXPECT_EQ(a.GetLength(), 4);
    EXPECT_EQ(a.GetCrc(), Crc("Life"));

    CStrId c(a);
    EXPECT_EQ(a.GetRefCount(), 3);
    c = upper;
    EXPECT_EQ(a.GetRefCount(), 2);
    EXPECT_EQ(upper.GetRefCount(), 2);
    c = *&c;  // self-assignment
    EXPECT_EQ(upper.GetRefCount(), 2);
    CStrId d(std::move(c));
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(upper.GetRefCount(), 2);
    d = std::move(b);
    EXPECT_EQ(upper.GetRefCount(), 1);
    EXPECT_EQ(a.GetRefCount(), 2);

    CStrId part("Life and more", 4);
    EXPECT_EQ(part, a) << "a prefix interns as its own text";
}

TEST(StrId, EmptyIdIsSharedAndUncounted) {
    CStrId none;
    CStrId fromEmpty("");
    CStrId fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(none, fromEmpty);
    EXPECT_EQ(none, fromNull);
    EXPECT_EQ(none, g_idEmptyBeforeMain);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetText(), nullptr);
    EXPECT_STREQ(none.CStr(), "");
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_EQ(none.GetCrc(), 0xFFFFFFFFu);
    {
        CStrId copy(none), another;
        another = fromEmpty;
    }
    EXPECT_EQ(none.GetRefCount(), 1) << "the empty entry's count is never touched";
    EXPECT_EQ(none.GetData(), CStrIdTable::GetEmptyEntry());
}

TEST(StrId, Contains) {
    CStrId empty, model("Constant0Color_Diffuse"), key("Constant0Color"), lower("constant0color");
    struct Case {
        const CStrId& self;
        const CStrId& other;
        bool want;
    } cases[] = {
        {empty, key, false}, {empty, empty, false}, {model, empty, true}, {model, key, true},
        {key, model, false}, {model, lower, false}, {key, key, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.self.Contains(c.other), c.want) << c.self.CStr() << " / " << c.other.CStr();
    }
}

TEST(StrId, LastIdFreesItsEntry) {
    const char* text = "strid-freed-entry";
    {
        CStrId a(text);
        CStrId b(a);
        EXPECT_NE(Lookup(text), nullptr);
    }
    EXPECT_EQ(Lookup(text), nullptr) << "the entry went with its last id";
    CStrId again(text);
    EXPECT_EQ(again.GetRefCount(), 1);
    EXPECT_EQ(Lookup(text), again.GetData());
}

// Texts of every length up to 40 that differ from a base text in one byte (the
// first, one in the middle, the last) are ids of their own, and each is found
// again: the look-up's hash and compare cover every byte at every length.
TEST(StrId, TextsDifferingInOneByteAtEveryLength) {
    for (size_t n = 1; n <= 40; ++n) {
        const std::string base(n, 'q');
        const CStrId baseId(base.c_str());
        std::vector<CStrId> held;
        for (size_t at : {size_t{0}, n / 2, n - 1}) {
            std::string other = base;
            other[at] = 'r';
            const CStrId id(other.c_str());
            EXPECT_NE(id, baseId) << "length " << n << ", byte " << at;
            EXPECT_STREQ(id.GetText(), other.c_str());
            EXPECT_EQ(CStrId(other.c_str()), id) << "length " << n << ", byte " << at;
            held.push_back(id);
        }
        EXPECT_EQ(CStrId(base.c_str()), baseId) << "length " << n;
        EXPECT_EQ(baseId.GetRefCount(), 1) << "length " << n;
        // A prefix is another text.
        if (n > 1) EXPECT_NE(CStrId(base.c_str(), static_cast<int32_t>(n - 1)), baseId) << "length " << n;
    }
}

TEST(StrId, CollisionChainSurvivesReleasingItsFirstEntry) {
    // Two texts with one CRC-32.
    ASSERT_EQ(Crc("plumless"), Crc("buckeroo"));
    CStrIdTable* table = CStrIdTable::Get();
    int32_t crcsBefore = table->GetCrcCount();
    auto first = std::make_unique<CStrId>("plumless");
    CStrId second("buckeroo");
    EXPECT_NE(*first, second);
    EXPECT_EQ(first->GetData()->m_pNext, second.GetData()) << "the later text joins the end of the chain";
    EXPECT_EQ(table->GetCrcCount(), crcsBefore + 1) << "one dictionary key for the chain";

    first.reset();
    EXPECT_EQ(Lookup("plumless"), nullptr);
    EXPECT_EQ(Lookup("buckeroo"), second.GetData()) << "the rest of the chain stays registered";
    CStrId secondAgain("buckeroo");
    EXPECT_EQ(secondAgain, second);
    EXPECT_EQ(second.GetRefCount(), 2);
    CStrId firstAgain("plumless");
    EXPECT_EQ(second.GetData()->m_pNext, firstAgain.GetData());
    EXPECT_EQ(firstAgain.GetRefCount(), 1);
    EXPECT_EQ(table->GetCrcCount(), crcsBefore + 1);
}

TEST(StrId, ExhaustedTableGivesTheEmptyId) {
    // Texts of 1 MiB each: the table's 4 MiB arena holds three of them, not four.
    std::vector<std::string> texts;
    for (char c : {'p', 'q', 'r', 's'}) texts.emplace_back(size_t(1) << 20, c);
    std::vector<CStrId> ids;
    for (const std::string& t : texts) ids.emplace_back(t.c_str());
    EXPECT_FALSE(ids[0].IsEmpty());
    EXPECT_TRUE(ids[3].IsEmpty()) << "no room: the empty id, not a crash";
    ids.clear();
    CStrId fits(texts[3].c_str());
    EXPECT_EQ(fits.GetLength(), 1 << 20) << "freed entries give their room back";
}

TEST(StrId, UsableBeforeMain) {
    EXPECT_NE(CStrIdTable::GetIfAlive(), nullptr);
    EXPECT_STREQ(g_idBeforeMain.GetText(), "static-init-id");
    EXPECT_EQ(CStrId("static-init-id"), g_idBeforeMain);
}

// The thread that made the table (this one) works without the lock while the
// other thread is quiet; with both at work every count stays exact.
TEST(StrId, TheTablesOwnThreadAndAnotherShareEntriesAndCounts) {
    constexpr int kTexts = 48;
    constexpr int kRounds = 200;
    std::vector<std::string> texts;
    for (int i = 0; i < kTexts; ++i) texts.push_back("owner-text-" + std::to_string(i));
    std::vector<CStrId> held;
    for (const std::string& t : texts) held.emplace_back(t.c_str());
    auto work = [&](int which) {
        for (int round = 0; round < kRounds; ++round) {
            std::vector<CStrId> ids;
            for (int i = 0; i < kTexts; ++i) {
                ids.emplace_back(texts[which ? kTexts - 1 - i : i].c_str());
                CStrId copy(ids.back());
                CStrId assigned;
                assigned = copy;
                if (assigned != held[which ? kTexts - 1 - i : i]) ADD_FAILURE() << "one text, one entry";
            }
            // Fresh texts are made and freed by both threads too.
            CStrId fresh(("owner-fresh-" + std::to_string(which) + "-" + std::to_string(round % 7)).c_str());
        }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    for (const CStrId& id : held) EXPECT_EQ(id.GetRefCount(), 1) << id.GetText();
    for (int w = 0; w < 2; ++w)
        for (int r = 0; r < 7; ++r)
            EXPECT_EQ(Lookup(("owner-fresh-" + std::to_string(w) + "-" + std::to_string(r)).c_str()), nullptr);
    held.clear();
    for (const std::string& t : texts) EXPECT_EQ(Lookup(t.c_str()), nullptr) << t;
    if (!CStrIdTable::Get()->HasOwnerSteps()) GTEST_LOG_(INFO) << "no process-wide barrier here: every step locks";
}

// A forked child interns from the thread that made the table and from a
// thread of its own, and every count stays exact there too.
TEST(StrId, AForkedChildsTableKeepsItsCounts) {
    CStrId held("fork-held");
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        std::atomic<int> code{0};
        auto work = [&] {
            for (int round = 0; round < 300; ++round) {
                CStrId id("fork-held");
                CStrId copy(id);
                CStrId fresh(("fork-fresh-" + std::to_string(round % 5)).c_str());
                if (copy != held) code |= 1;
            }
        };
        std::thread other(work);
        work();
        other.join();
        if (held.GetRefCount() != 1) code |= 2;
        if (Lookup("fork-fresh-0") != nullptr) code |= 4;
        _exit(code.load());
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a second entry, 2: a count lost, 4: an entry left behind";
}

TEST(StrId, InterningFromTwoThreads) {
    constexpr int kTexts = 64;
    constexpr int kRounds = 60;
    std::vector<std::string> texts;
    for (int i = 0; i < kTexts; ++i) texts.push_back("thread-text-" + std::to_string(i));

    std::vector<CStrId> kept[2];
    auto work = [&](int which) {
        for (int round = 0; round < kRounds; ++round) {
            std::vector<CStrId> ids;
            for (int i = 0; i < kTexts; ++i) {
                // Each thread walks the texts in its own order, so both race on
                // creating, sharing and freeing the same entries.
                int k = which ? kTexts - 1 - i : i;
                ids.emplace_back(texts[k].c_str());
                CStrId copy(ids.back());
                if (copy != ids.back()) ADD_FAILURE() << "a copy must share the entry";
            }
            if (round == kRounds - 1) kept[which] = std::move(ids);
        }
    };
    std::thread t0(work, 0), t1(work, 1);
    t0.join();
    t1.join();

    for (int i = 0; i < kTexts; ++i) {
        const CStrId& a = kept[0][i];
        const CStrId& b = kept[1][kTexts - 1 - i];
        EXPECT_EQ(a, b) << texts[i] << ": two live ids of one text share one entry";
        EXPECT_STREQ(a.GetText(), texts[i].c_str());
        EXPECT_EQ(a.GetRefCount(), 2);
    }
    kept[0].clear();
    kept[1].clear();
    for (const std::string& t : texts) EXPECT_EQ(Lookup(t.c_str()), nullptr) << t;
}

}  // namespace
}  // namespace base::global
