// Hash tables and dictionaries: prime bucket counts, case rules, duplicate
// keys, insertion order, bucket lists and the element pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestAllocator.h"
#include "base/global/Prime.h"
#include "base/global/RntDictionary.h"
#include "base/global/RntHash.h"
#include "base/global/RntPooledDictionary.h"
#include "base/global/RntVectoredHash.h"
#include "base/global/StrId.h"

namespace base::global {
namespace {

// Fills the string-keyed hash, its vectored form and the two dictionaries, then checks lookup,
// removal, order and memory. In CRntHash and CRntDictionary an element is reached in two ways: by
// key through its bucket, or along m_pNext from GetHead in insertion order, which is the path
// OrderedKeys takes. Equal keys are kept side by side, not replaced; CRntHash and the pooled
// dictionary find the newest of them, CRntDictionary the oldest. Leaks show up in the element
// counter of the hash or in the live blocks of a test::CTestAllocator.
template <class THash>
std::vector<std::string> OrderedKeys(const THash& hash) {
    std::vector<std::string> out;
    for (auto* e = hash.GetHead(); e; e = e->m_pNext) out.push_back(e->m_sKey.CStr());
    return out;
}

// NextPrime gives the smallest prime not below n, with 3 as its least answer, so even 2 goes to 3.
// 9 and 25 are squares of primes, which would pass as prime if the divisors stopped short of the
// root. 2500 has to skip 2501 = 41 * 61.
TEST(Prime, TestsAndNext) {
    struct Case {
        uint32_t n;
        bool prime;
        uint32_t next;
    } cases[] = {
        {0, false, 3},       {1, false, 3},        {2, true, 3},
        {3, true, 3},        {4, false, 5},        {9, false, 11},
        {13, true, 13},      {14, false, 17},      {25, false, 29},
        {37, true, 37},      {100, false, 101},    {101, true, 101},
        {2500, false, 2503}, {65521, true, 65521}, {4294967291u, true, 4294967291u},
    };
    // 4294967291 is the largest prime that fits in 32 bits, so the search has to end on it;
    // stepping on would soon wrap round.
    for (const Case& c : cases) {
        EXPECT_EQ(IsPrime(c.n), c.prime) << c.n;
        EXPECT_EQ(NextPrime(c.n), c.next) << c.n;
    }
}

TEST(RntHash, BucketCountsAreFixedPrimes) {
    EXPECT_EQ(CRntHash<int>(13).GetBucketCount(), 13u);
    EXPECT_EQ(CRntHash<int>(14).GetBucketCount(), 17u);
    EXPECT_EQ(CRntHash<int>().GetBucketCount(), 37u);
    CRntHash<int> hash(2);
    // 2 is prime and is kept as it is, although NextPrime(2) gives 3.
    EXPECT_EQ(hash.GetBucketCount(), 2u);
    for (int i = 0; i < 50; ++i) hash.Insert(("key" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(hash.GetBucketCount(), 2u) << "no rehashing";
    // With two buckets the 50 keys stand in long chains, so a lookup depends on comparing keys
    // along the chain.
    for (int i = 0; i < 50; ++i) {
        auto* e = hash.FindByName(("key" + std::to_string(i)).c_str());
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->m_value, i);
    }
}

TEST(RntHash, CaseRules) {
    CRntHash<int> folding(37, false);
    CRntHash<int> exact(37, true);
    folding.Insert("Life", 1);
    exact.Insert("Life", 1);
    // The folding table hashes the lower-case form of a key. Hash and comparison must fold alike,
    // or "LIFE" could be looked for in another bucket and missed.
    EXPECT_EQ(folding.HashString("LIFE"), folding.HashString("life"));
    EXPECT_EQ(folding.HashString("life"), CRntString::HashText("life"));
    EXPECT_EQ(exact.HashString("LIFE"), CRntString::HashText("LIFE"));

    struct Case {
        const char* key;
        bool inFolding, inExact;
    } cases[] = {{"Life", true, true},  {"LIFE", true, false}, {"life", true, false},
                 {"Lif", false, false}, {"", false, false},    {nullptr, false, false}};
    // An empty or null key finds nothing here, and a prefix such as "Lif" is no match. Lookup by
    // plain text and by CRntString must agree.
    for (const Case& c : cases) {
        const char* label = c.key ? c.key : "(null)";
        EXPECT_EQ(folding.FindByName(c.key) != nullptr, c.inFolding) << label;
        EXPECT_EQ(exact.FindByName(c.key) != nullptr, c.inExact) << label;
        EXPECT_EQ(folding.Find(CRntString(c.key)) != nullptr, c.inFolding) << label;
        EXPECT_EQ(exact.Find(CRntString(c.key)) != nullptr, c.inExact) << label;
    }
    // Zero means equal, as with strcmp.
    EXPECT_EQ(folding.CompareKeys("ab", "AB"), 0);
    EXPECT_NE(exact.CompareKeys("ab", "AB"), 0);
}

TEST(RntHash, DuplicatesNewestFirstAndOrder) {
    // The counter is global, so the test compares with its value at the start and not with zero.
    int32_t liveBefore = g_iNumRntHashElements.load();
    {
        CRntHash<int> hash;
        hash.Insert("a", 1);
        hash.Insert("b", 2);
        hash.Insert("A", 3);  // the same key in a folding table
        EXPECT_EQ(hash.GetCount(), 3);
        EXPECT_EQ(g_iNumRntHashElements.load(), liveBefore + 3);
        EXPECT_EQ(hash.FindByName("a")->m_value, 3) << "the later element stands first in its chain";
        EXPECT_EQ(OrderedKeys(hash), (std::vector<std::string>{"a", "b", "A"}));

        // One call removes one element, the newest match: "A" with 3 goes, and the older "a" with
        // 1 is found again.
        EXPECT_TRUE(hash.Remove("a"));
        EXPECT_EQ(hash.FindByName("a")->m_value, 1);
        EXPECT_EQ(OrderedKeys(hash), (std::vector<std::string>{"a", "b"}));
        EXPECT_TRUE(hash.Remove(CRntString("A")));
        EXPECT_EQ(hash.FindByName("a"), nullptr);
        EXPECT_FALSE(hash.Remove("a"));
        EXPECT_EQ(hash.GetCount(), 1);
        EXPECT_EQ(hash.GetHead(), hash.GetTail());

        hash.Insert("c", 4);
        hash.Insert("d", 5);
        CRntList<CRntString> keys;
        keys.PushBack(CRntString("stale"));
        // CollectKeys empties the list it is given first: "stale" is gone, and b, c, d follow in
        // insertion order.
        hash.CollectKeys(keys);
        EXPECT_EQ(keys.GetCount(), 3);
        EXPECT_STREQ(keys.GetHead()->m_value.GetText(), "b");
        EXPECT_STREQ(keys.GetTail()->m_value.GetText(), "d");

        // Clear leaves the buckets ready for use. The "e" added after it stays in, for the
        // destructor to free.
        hash.Clear();
        EXPECT_EQ(hash.GetCount(), 0);
        EXPECT_EQ(hash.GetHead(), nullptr);
        EXPECT_EQ(hash.FindByName("b"), nullptr);
        hash.Insert("e", 6);
        EXPECT_EQ(hash.FindByName("e")->m_value, 6);
    }
    EXPECT_EQ(g_iNumRntHashElements.load(), liveBefore) << "every element is freed";
}

TEST(RntHash, ListValuesAndCaseSensitiveStringKeys) {
    CRntHash<CRntList<CRntString>> lists(13, true);
    CRntList<CRntString> l;
    l.PushBack(CRntString("x"));
    lists.Insert("Key", l);
    // FindList returns the element inside the table, so the push changes the stored list and not
    // l.
    lists.FindList(CRntString("Key"))->m_value.PushBack(CRntString("y"));
    EXPECT_EQ(lists.FindList(CRntString("Key"))->m_value.GetCount(), 2);
    EXPECT_EQ(lists.FindList(CRntString("KEY")), nullptr);
    EXPECT_EQ(l.GetCount(), 1) << "the table holds its own copy";
}

TEST(RntVectoredHash, VectorFollowsTheTable) {
    CRntVectoredHash<float> hash;
    hash.Insert("one", 1.0f);
    hash.Insert("two", 2.0f);
    hash.Insert("three", 3.0f);
    ASSERT_EQ(hash.GetElements().GetCount(), 3u);
    EXPECT_EQ(hash.GetElementAt(1)->m_value, 2.0f);
    EXPECT_TRUE(hash.Remove("two"));
    ASSERT_EQ(hash.GetElements().GetCount(), 2u);
    // The vector closes the gap, so an index is no lasting handle: "three" has moved from 2 to 1.
    EXPECT_STREQ(hash.GetElementAt(1)->m_sKey.GetText(), "three");
    EXPECT_FALSE(hash.Remove("two"));
    EXPECT_EQ(hash.GetElements().GetCount(), 2u);
    EXPECT_TRUE(hash.RemoveElement(hash.FindByName("one")));
    ASSERT_EQ(hash.GetElements().GetCount(), 1u);
    EXPECT_EQ(hash.GetElementAt(0), hash.GetHead());
    hash.Insert("four", 4.0f);

    // Through the base interface of the vectored form the virtual forms run.
    CRntVectoredHash<float>& ref = hash;
    ref.Clear();
    EXPECT_EQ(hash.GetCount(), 0);
    // Vector and table must empty together, or the vector would keep pointers to freed elements.
    EXPECT_EQ(hash.GetElements().GetCount(), 0u);
}

TEST(RntDictionary, IdKeysAndBucketLists) {
    test::CTestAllocator alloc;
    CStrId life("dict-Life"), other("dict-other");
    {
        CRntDictionary<CStrId, int> dict(&alloc);
        dict.Add(life, 1);
        EXPECT_EQ(life.GetRefCount(), 2) << "an element holds a reference to its key";
        dict.Add(other, 2);
        dict.Add(life, 3);
        EXPECT_EQ(dict.GetCount(), 3);
        // The id is built anew from the same text and still matches.
        EXPECT_EQ(dict.FindByStrId(CStrId("dict-Life"))->m_value, 1) << "the first of equal keys";
        EXPECT_EQ(dict.FindByStrId(CStrId("dict-LIFE")), nullptr);
        // Whether the two ids share one of the 101 slots depends on their CRCs, so the test works
        // it out and takes either outcome.
        bool sameSlot = life.GetCrc() % 101 == other.GetCrc() % 101;
        EXPECT_EQ(dict.GetBucketListCount(), sameSlot ? 1 : 2);
        // Three elements plus one bucket list for each slot in use: 5 blocks, or 4 if the slot is
        // shared. An element also has a node in its slot's list, which makes the 3 list
        // allocations.
        EXPECT_EQ(alloc.Allocs(mem::E_ALLOC_RNTHASH), 3 + (sameSlot ? 1 : 2));
        EXPECT_EQ(alloc.Allocs(mem::E_ALLOC_RNTDLIST), 3);

        EXPECT_TRUE(dict.Remove(life));
        EXPECT_EQ(dict.FindByStrId(life)->m_value, 3);
        EXPECT_TRUE(dict.Remove(other));
        // The slot of life still holds its second element, so that list stays whether or not other
        // was in it too.
        EXPECT_EQ(dict.GetBucketListCount(), 1) << "an empty bucket list is freed";
        EXPECT_EQ(dict.GetHead(), dict.GetTail());
        EXPECT_FALSE(dict.Remove(other));
        dict.Clear();
        EXPECT_EQ(dict.GetBucketListCount(), 0);
        EXPECT_EQ(life.GetRefCount(), 1);
        // An emptied dictionary holds no block from the allocator. The Add after this leaves one
        // element for the destructor.
        EXPECT_EQ(alloc.Live(), 0u);
        dict.Add(other, 4);
    }
    EXPECT_EQ(other.GetRefCount(), 1);
    EXPECT_EQ(alloc.Live(), 0u);
    EXPECT_EQ(alloc.BadFrees(), 0);
}

TEST(RntDictionary, IntegerKeysShareSlotsByModulo) {
    CRntDictionary<int32_t, const char*> dict;
    dict.Add(5, "five");
    dict.Add(106, "hundred-six");  // 106 % 101 == 5
    // In C++ -1 % 101 is -1, which is no slot index, so a negative key has to be brought into
    // range.
    dict.Add(-1, "minus-one");
    EXPECT_EQ(dict.GetBucketListCount(), 2);
    EXPECT_STREQ(dict.Find(106)->m_value, "hundred-six");
    EXPECT_STREQ(dict.Find(5)->m_value, "five");
    EXPECT_STREQ(dict.Find(-1)->m_value, "minus-one");
    // 207 % 101 is 5 as well: the slot is in use, but no key in it equals 207.
    EXPECT_EQ(dict.Find(207), nullptr);
    std::vector<int32_t> order;
    for (auto* e = dict.GetHead(); e; e = e->m_pNext) order.push_back(e->m_key);
    // The links run across slots in the order of the Add calls, not slot by slot.
    EXPECT_EQ(order, (std::vector<int32_t>{5, 106, -1}));
}

TEST(RntPooledDictionary, PoolTakesAndGivesBack) {
    test::CTestAllocator alloc;
    {
        CRntPooledDictionary<uint32_t, int> dict(2, 10, &alloc);
        // 10 is raised to the next prime, and the two pool elements are allocated up front.
        EXPECT_EQ(dict.GetBucketCount(), 11u);
        EXPECT_EQ(dict.GetPoolCount(), 2u);
        int elementsAtStart = alloc.Allocs(mem::E_ALLOC_RNTHASH);
        EXPECT_EQ(elementsAtStart, 2);
        dict.Insert(1, 10);
        dict.Insert(12, 20);  // the same bucket as 1
        dict.Insert(1, 30);   // duplicate: found first
        EXPECT_EQ(alloc.Allocs(mem::E_ALLOC_RNTHASH), 3) << "only the third insertion allocates";
        EXPECT_EQ(dict.GetPoolCount(), 0u);
        EXPECT_EQ(dict.Find(1)->m_value, 30);
        EXPECT_EQ(dict.Find(12)->m_value, 20);
        // 23 % 11 is 1, the bucket that holds 1 and 12, so only the key comparison rules it out.
        EXPECT_EQ(dict.Find(23), nullptr);

        // The newest duplicate goes first: 30 is removed and 10 shows again.
        EXPECT_TRUE(dict.Remove(1));
        EXPECT_EQ(dict.Find(1)->m_value, 10);
        EXPECT_TRUE(dict.Remove(1));
        EXPECT_TRUE(dict.Remove(12));
        EXPECT_FALSE(dict.Remove(12));
        EXPECT_EQ(dict.GetPoolCount(), 2u) << "a bounded pool keeps poolSize elements";
        EXPECT_EQ(alloc.Live(), 2u + 2u) << "the extra element was freed (two vectors stay)";
        dict.Insert(7, 1);
        EXPECT_EQ(dict.GetPoolCount(), 1u);
    }
    EXPECT_EQ(alloc.Live(), 0u);
    EXPECT_EQ(alloc.BadFrees(), 0);

    // Declared after alloc, so it is destroyed first, while the allocator it frees through still
    // exists.
    CRntPooledDictionary<uint32_t, int> unbounded(1, 13, &alloc, true);
    // The pool serves one insert and the other four allocate. Clear then puts all five in the
    // pool, and its size rises from 1 to 5.
    for (uint32_t k = 0; k < 5; ++k) unbounded.Insert(k, int(k));
    EXPECT_EQ(unbounded.GetPoolCount(), 0u);
    unbounded.Clear();
    EXPECT_EQ(unbounded.GetPoolCount(), 5u) << "an unbounded pool keeps all";
    EXPECT_EQ(unbounded.GetPoolSize(), 5u);
    EXPECT_EQ(unbounded.GetCount(), 0);
    EXPECT_EQ(unbounded.Find(3), nullptr);
    // The pool is already at its size of 5, so there is nothing to add.
    unbounded.FillPool();
    EXPECT_EQ(unbounded.GetPoolCount(), 5u);
}

}  // namespace
}  // namespace base::global
