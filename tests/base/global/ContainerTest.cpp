// Vectors and lists: the linear grow rule, resizing, removal, list links at
// every end, owned elements, node tags and sorted insertion.
#include <gtest/gtest.h>

#include <vector>

#include "TestAllocator.h"
#include "base/global/BinaryPredicateFunctor.h"
#include "base/global/RntDList.h"
#include "base/global/RntList.h"
#include "base/global/RntSortedDList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/StrId.h"

namespace base::global {
namespace {

// Puts the vector, singly linked, doubly linked and sorted list templates through growth,
// insertion, removal, copying and emptying, and compares counts, links and values after the steps.
// Memory use is seen from outside: a test::CTestAllocator handed to a container counts allocations
// and live blocks, and the reference count of a CStrId tells how many copies the containers hold.
// Containers whose release is checked sit in an inner block, so that their destructors have run
// before the last count is read. Values turns a list into a std::vector in forward order, and
// ExpectConsistent checks its links.
template <class TList>
std::vector<float> Values(const TList& list) {
    std::vector<float> out;
    for (auto* n = list.GetHead(); n; n = n->m_pNext) out.push_back(n->m_value);
    return out;
}

// Walks a doubly linked list both ways and checks the links agree with the count.
template <class T>
void ExpectConsistent(const CRntDList<T>& list) {
    int forward = 0;
    const SRntDListNode<T>* last = nullptr;
    // last trails one node behind n. On an empty list it stays null, so the tail must be null and
    // the count zero.
    for (auto* n = list.GetHead(); n; n = n->m_pNext, ++forward) {
        EXPECT_EQ(n->m_pPrev, last);
        last = n;
    }
    EXPECT_EQ(last, list.GetTail());
    EXPECT_EQ(forward, list.GetCount());
}

TEST(RntVector, GrowsLinearlyByTheStep) {
    test::CTestAllocator alloc;
    {
        CRntVector<int> v(10, 10, &alloc, true);
        EXPECT_EQ(v.GetCapacity(), 10u);
        EXPECT_EQ(v.GetCount(), 0u);
        // GrowToIndex raises the count to at least index + 1 and returns the slot to write. Use
        // that pointer before the next growth, which moves the elements to a new block.
        for (int i = 0; i < 10; ++i) *v.GrowToIndex(i) = 100 + i;
        *v.GrowToIndex(12) = 7;
        EXPECT_EQ(v.GetCapacity(), 20u);
        EXPECT_EQ(v.GetCount(), 13u);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(v[i], 100 + i) << "kept across the growth";
        // Index 12 needed 13 slots. Slots 10 and 11 were jumped over and 13 to 19 lie beyond the
        // count, yet they must read zero.
        for (uint32_t i = 10; i < 20; ++i) {
            if (i != 12) {
                EXPECT_EQ(v.GetData()[i], 0) << "raw storage is zero-filled at " << i;
            }
        }
        // 46 slots are needed: 20 goes to 30, 40 and then 50, in a single allocation.
        v.GrowToIndex(45);  // several steps at once, still by the step
        EXPECT_EQ(v.GetCapacity(), 50u);
        EXPECT_EQ(v.GetCount(), 46u);
        v.GrowToIndex(3);  // writing below the count leaves it
        EXPECT_EQ(v.GetCount(), 46u);
        // The blocks of 10, 20 and 50 ints. An old block is freed once its elements are moved, so
        // one stays live.
        EXPECT_EQ(alloc.Allocs(mem::E_ALLOC_RNTVECTOR), 3);
        EXPECT_EQ(alloc.Live(), 1u);
    }
    EXPECT_EQ(alloc.Live(), 0u);

    CRntVector<int> zeroStep(0, 0);
    *zeroStep.GrowToIndex(4) = 1;  // a zero step must not loop for ever
    // From capacity 0 with step 0 the growth falls back to just what is needed, 4 + 1 slots.
    EXPECT_EQ(zeroStep.GetCapacity(), 5u);
    EXPECT_EQ(zeroStep.GetCount(), 5u);
}

TEST(RntVector, ResizeAndRemoveValue) {
    CRntVector<int> v(20, 10);
    for (int i = 0; i < 8; ++i) v.PushBack(i);
    // Shrinking lowers the count only; the block of 20 stays for later use.
    v.Resize(5);
    EXPECT_EQ(v.GetCount(), 5u);
    EXPECT_EQ(v.GetCapacity(), 20u);
    v.Resize(40);
    EXPECT_EQ(v.GetCapacity(), 40u) << "resize grows to exactly n";
    EXPECT_EQ(v.GetCount(), 40u);
    EXPECT_EQ(v[4], 4);

    CRntVector<int> r(4, 4);
    for (int x : {1, 2, 3, 2, 4}) r.PushBack(x);
    // The match at index 1 goes and the later elements move down one place, so the second 2 ends
    // up at index 2.
    EXPECT_TRUE(r.RemoveValue(2));
    ASSERT_EQ(r.GetCount(), 4u);
    EXPECT_EQ((std::vector<int>(r.begin(), r.end())), (std::vector<int>{1, 3, 2, 4})) << "only the first is removed";
    EXPECT_FALSE(r.RemoveValue(9));
    EXPECT_EQ(r.GetCount(), 4u);
}

TEST(RntVector, OwnsClassElementsAndFailsCleanly) {
    CStrId a("vector-owned-id");
    {
        CRntVector<CStrId> ids(2, 2);
        EXPECT_TRUE(ids[0].IsEmpty()) << "slots of class type start as the empty id";
        ids.PushBack(a);
        ids.PushBack(a);
        ids.PushBack(a);  // grows and moves the ids over
        // Three copies in the vector plus a itself. The growth must not leave a reference behind
        // in the old block.
        EXPECT_EQ(a.GetRefCount(), 4);
        ids.RemoveValue(a);
        EXPECT_EQ(a.GetRefCount(), 3);
        // The shrink from two ids to one gives up the dropped element's reference at once, not
        // when the vector goes.
        ids.Resize(1);
        EXPECT_EQ(a.GetRefCount(), 2);
        CRntVector<CStrId> copy(ids);
        EXPECT_EQ(a.GetRefCount(), 3);
    }
    EXPECT_EQ(a.GetRefCount(), 1);

    test::CTestAllocator alloc;
    CRntVector<int> v(2, 2, &alloc);
    alloc.FailAfter(0);
    // The allocator refuses the request, so a caller has to test for null before writing through
    // the result.
    EXPECT_EQ(v.GrowToIndex(5), nullptr);
    EXPECT_EQ(v.GetCount(), 0u) << "a failed growth changes nothing";
    EXPECT_EQ(v.GetCapacity(), 2u);
    EXPECT_FALSE(v.Resize(10));
    CRntVector<double> huge(0, 10);
    // 2^31 slots of 8 bytes are 2^34 bytes; cut to 32 bits that would look like a tiny request.
    // huge is not given alloc, so this failure does not come from FailAfter.
    EXPECT_EQ(huge.GrowToIndex(0x7FFFFFFF), nullptr) << "a size past 32 bits fails instead of wrapping";
    alloc.FailAfter(-1);
}

TEST(RntVector, CopiesOwnTheirElements) {
    CRntVector<CRntString> names(1, 1);
    for (const char* t : {"alpha", "beta", "gamma"}) names.PushBack(CRntString(t));  // grows twice
    ASSERT_EQ(names.GetCount(), 3u);
    EXPECT_STREQ(names[2].GetText(), "gamma");
    EXPECT_STREQ(names[0].GetText(), "alpha") << "kept across growth";

    CRntVector<CRntString> copy(names);
    EXPECT_EQ(copy.GetCount(), 3u);
    // Different pointers mean that the copy has text of its own, so the change to names[0] cannot
    // reach it.
    EXPECT_NE(copy[0].GetText(), names[0].GetText());
    names[0] = "changed";
    EXPECT_STREQ(copy[0].GetText(), "alpha");
    copy = names;
    EXPECT_STREQ(copy[0].GetText(), "changed");
    // An assignment that emptied its target before reading the source would lose all three strings
    // here.
    copy = *&copy;  // self-assignment
    EXPECT_EQ(copy.GetCount(), 3u);
    CRntVector<CRntString> moved(std::move(copy));
    EXPECT_EQ(moved.GetCount(), 3u);
    // The move takes over the block and leaves the source empty, so that the two destructors do
    // not free the same strings.
    EXPECT_EQ(copy.GetCount(), 0u);
    EXPECT_EQ(copy.GetData(), nullptr);
}

TEST(RntList, LinksAtBothEnds) {
    CRntList<int> list;
    EXPECT_EQ(list.GetNodeAt(0), nullptr);
    list.PushBack(2);
    list.PushFront(1);
    list.PushBack(3);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetNodeAt(0), list.GetHead());
    EXPECT_EQ(list.GetNodeAt(2), list.GetTail());
    EXPECT_EQ(list.GetNodeAt(3), nullptr);
    EXPECT_EQ(list.GetNodeAt(-1), nullptr);
    EXPECT_TRUE(list.Contains(3));
    EXPECT_FALSE(list.Contains(4));

    // Removing the head answers the new head; a middle node its predecessor.
    auto* second = list.GetNodeAt(1);
    EXPECT_EQ(list.RemoveNode(list.GetHead()), second);
    list.PushBack(4);
    // The list is now 2, 3, 4, so node 1 is the 3 and its predecessor is the head.
    EXPECT_EQ(list.RemoveNode(list.GetNodeAt(1)), list.GetHead());
    EXPECT_EQ(list.GetTail()->m_value, 4);
    // Of 2 and 4 the tail goes, and the tail pointer has to step back to the 2.
    EXPECT_EQ(list.RemoveNode(list.GetTail()), list.GetHead());
    EXPECT_EQ(list.GetTail(), list.GetHead());
    SRntListNode<int> stranger{0, nullptr};
    // A node that is not linked in this list must be neither unlinked nor freed; this one lives on
    // the stack.
    EXPECT_EQ(list.RemoveNode(&stranger), nullptr);

    list.RemoveNode(list.GetHead());  // the only node
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    // Head and tail were both cleared, so this push has to set both again.
    list.PushBack(9);
    EXPECT_EQ(list.GetHead(), list.GetTail());

    list.PopFront();
    // A tail left pointing at the popped node would make the next PushBack link to freed memory.
    EXPECT_EQ(list.GetTail(), nullptr);
    list.PopFront();  // nothing on an empty list
    EXPECT_EQ(list.GetCount(), 0);
    list.PushFront(5);
    EXPECT_EQ(list.GetTail()->m_value, 5) << "the first push-front is also the tail";
}

TEST(RntList, CopiesAndStringSearch) {
    CRntList<CRntString> names;
    names.PushBack(CRntString("Life"));
    names.PushBack(CRntString("Anim"));
    names.PushBack(CRntString("LIFE"));
    EXPECT_EQ(names.IndexOf(CRntString("LIFE")), 2) << "string equality counts the raw-byte hash";
    EXPECT_EQ(names.IndexOf(CRntString("Life")), 0);
    EXPECT_EQ(names.IndexOf(CRntString("Move")), -1);
    EXPECT_EQ(names.FindString(CRntString("Anim")), names.GetNodeAt(1));

    CRntList<CRntString> copy(names);
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_NE(copy.GetHead()->m_value.GetText(), names.GetHead()->m_value.GetText());
    copy = *&copy;  // self-assignment
    EXPECT_EQ(copy.GetCount(), 3);
    // The walk must stop after the three nodes present at the start; following the links to the
    // end would keep meeting its own new nodes.
    copy.AppendAll(copy);
    EXPECT_EQ(copy.GetCount(), 6) << "appending a list to itself copies it once";
    copy = names;
    EXPECT_EQ(copy.GetCount(), 3);

    CStrId id("list-owned-id");
    {
        CRntList<CStrId> ids;
        ids.PushBack(id);
        ids.PushFront(id);
        EXPECT_EQ(id.GetRefCount(), 3);
        ids.PopFront();
        EXPECT_EQ(id.GetRefCount(), 2);
    }
    EXPECT_EQ(id.GetRefCount(), 1);
}

TEST(RntDList, PopsRemovesAndTags) {
    test::CTestAllocator alloc;
    {
        CRntDList<int*> list(&alloc);
        int a = 1, b = 2, c = 3, d = 4;
        list.PushBack(&b);
        list.PushFront(&a);
        list.PushBack(&c);
        list.PushBack(&d);
        ExpectConsistent(list);
        EXPECT_EQ(alloc.Allocs(mem::E_ALLOC_RNTDLIST), 4);

        // Remove matches by value, and the value here is the pointer itself. The order runs a, b,
        // c, d, then a, b, d, then b alone.
        EXPECT_TRUE(list.Remove(&c));  // middle
        ExpectConsistent(list);
        EXPECT_TRUE(list.Remove(&a));  // head
        EXPECT_TRUE(list.Remove(&d));  // tail
        ExpectConsistent(list);
        EXPECT_FALSE(list.Remove(&c));
        EXPECT_EQ(list.GetCount(), 1);

        list.PopBack();  // the only node, from the back
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetHead(), nullptr);
        EXPECT_EQ(list.GetTail(), nullptr);
        list.PopBack();
        list.PopFront();
        list.PushFront(&a);
        list.PopFront();  // the only node, from the front
        EXPECT_EQ(list.GetHead(), nullptr);
        EXPECT_EQ(list.GetTail(), nullptr);
        list.PushBack(&b);
        ExpectConsistent(list);
        list.PushBack(&c);
        // Clear gives both nodes back at once and keeps the allocator, so the push after it is
        // counted there too. That last node is left for the destructor.
        list.Clear();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(alloc.Live(), 0u);
        list.PushBack(&d);
        EXPECT_EQ(alloc.Live(), 1u);
    }
    EXPECT_EQ(alloc.Live(), 0u) << "the destructor frees the nodes through the list's allocator";
    EXPECT_EQ(alloc.BadFrees(), 0);
}

TEST(RntDList, CopyKeepsOrderAndOwnsStrings) {
    CRntDList<CRntString> a;
    a.PushBack(CRntString("one"));
    a.PushFront(CRntString("zero"));
    a.PushBack(CRntString("two"));
    CRntDList<CRntString> b(a);
    ExpectConsistent(b);
    ASSERT_EQ(b.GetCount(), 3);
    EXPECT_STREQ(b.GetHead()->m_value.GetText(), "zero");
    EXPECT_NE(b.GetHead()->m_value.GetText(), a.GetHead()->m_value.GetText());
    EXPECT_TRUE(b.Remove(CRntString("one")));
    ExpectConsistent(b);
    // b holds "zero" and "two" by now; the assignment drops them, or the count would be 5.
    b = a;
    EXPECT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b.GetNodeAt(1)->m_value, CRntString("one"));
    EXPECT_EQ(b.GetNodeAt(3), nullptr);
}

bool Descending(const float& a, const float& b) { return a > b; }

TEST(RntSortedDList, InsertionOrder) {
    CRntSortedDList<float> natural;
    // An insert walks past the smaller elements and links in before the first that is not smaller:
    // 2 passes 1 and stops at 3.
    for (float x : {3.0f, 1.0f, 2.0f}) natural.Insert(x);
    EXPECT_EQ(Values(natural), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    auto* firstTwo = natural.GetNodeAt(1);
    auto* secondTwo = natural.Insert(2.0f);
    EXPECT_EQ(secondTwo->m_pNext, firstTwo) << "a new equal element goes before the existing one";
    natural.Insert(0.5f);
    natural.Insert(9.0f);
    EXPECT_EQ(Values(natural), (std::vector<float>{0.5f, 1.0f, 2.0f, 2.0f, 3.0f, 9.0f}));
    ExpectConsistent(natural);
    // Takes out one of the two equal elements, not both.
    natural.Remove(2.0f);
    EXPECT_EQ(Values(natural), (std::vector<float>{0.5f, 1.0f, 2.0f, 3.0f, 9.0f}));

    // The walk goes on while predicate(existing, new) holds.
    CBinaryPredicateFunctor_Static<float> byGreater;
    // The function pointer is static, shared by the functors for float, so it takes effect for
    // byGreater although that was built before.
    CBinaryPredicateFunctor_Static<float>::s_pfnPredicate = &Descending;
    CRntSortedDList<float> sorted(&byGreater);
    for (float x : {3.0f, 1.0f, 2.0f, 5.0f}) sorted.Insert(x);
    // 2 passes 3, since 3 > 2 holds, and stops at 1; 5 stops at once at 3 and goes to the front.
    EXPECT_EQ(Values(sorted), (std::vector<float>{5.0f, 3.0f, 2.0f, 1.0f}));
    ExpectConsistent(sorted);

    // Without a function the predicate answers false: every insert goes first.
    CBinaryPredicateFunctor_Static<float>::s_pfnPredicate = nullptr;
    EXPECT_FALSE(byGreater(2.0f, 1.0f));
    EXPECT_FALSE(byGreater.Compare(2.0f, 1.0f));
    // The list feels the change at once: 4 lands before 5 and the order is no longer descending.
    // The predicate has to stay the same while a list holds elements.
    sorted.Insert(4.0f);
    EXPECT_EQ(sorted.GetHead()->m_value, 4.0f);
}

}  // namespace
}  // namespace base::global
