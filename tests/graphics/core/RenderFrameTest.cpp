// The render frame's flip and the double-buffered stacks.
#include "graphics/core/RenderFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace qvapi::core;

namespace {

// Compares all bytes of the pack with a zeroed static one. A null pointer counts as not zero, so a
// missing item fails the check instead of crashing it.
bool IsZero(const CRenderPack* p) {
    static const CRenderPack zero{};
    return p != nullptr && std::memcmp(p, &zero, sizeof(zero)) == 0;
}

// The first flip moves from array 0 to array 1 and puts a zero pack there. Two pushes and the
// closing pack of the second flip make 1 + 2 + 1 = 4. Array 0 then starts over with just its
// opening pack.
TEST(RenderFrameTest, FlipClosesWithAZeroPackAndOpensWithOne) {
    auto frame = std::make_unique<CRenderFrame>();
    EXPECT_FALSE(frame->IsOpened());
    frame->Flip();
    EXPECT_TRUE(frame->IsOpened());
    EXPECT_EQ(frame->GetIndex(), 1u);
    EXPECT_EQ(frame->GetClosedIndex(), 0u);
    ASSERT_EQ(frame->GetCount(1), 1u);
    EXPECT_TRUE(IsZero(frame->GetItem(1, 0)));

    CRenderPack* a = frame->Push();
    CRenderPack* b = frame->Push();
    ASSERT_TRUE(a && b);
    a->auWords[0] = 5;
    b->auWords[3] = 6;
    frame->Flip();
    EXPECT_EQ(frame->GetClosedIndex(), 1u);
    ASSERT_EQ(frame->GetCount(1), 4u);  // opening pack, two packs, closing pack
    EXPECT_EQ(frame->GetItem(1, 1)->auWords[0], 5u);
    EXPECT_TRUE(IsZero(frame->GetItem(1, 3)));
    EXPECT_EQ(frame->GetCount(0), 1u);
    EXPECT_TRUE(IsZero(frame->GetItem(0, 0)));
}

TEST(RenderFrameTest, FlipSwitchesTheElementAndByteStacks) {
    auto frame = std::make_unique<CRenderFrame>();
    CSwapStack& bytes = GetByteStack();
    CRenderElementStack& elements = GetRenderElementStack();
    // Both stacks are shared by the whole process, so the test reads the current sides instead of
    // assuming 0.
    const uint32_t uBytes = bytes.GetIndex();
    const uint32_t uElements = elements.GetIndex();
    ASSERT_NE(bytes.Alloc(10), nullptr);
    ASSERT_NE(elements.Push(), nullptr);
    frame->Flip();
    EXPECT_NE(bytes.GetIndex(), uBytes);
    EXPECT_NE(elements.GetIndex(), uElements);
    EXPECT_EQ(bytes.GetUsed(bytes.GetIndex()), 0u);
    // The 10 bytes were rounded up to 16, and the side left behind keeps its contents.
    EXPECT_EQ(bytes.GetUsed(uBytes), 16u);
    EXPECT_EQ(elements.GetCurrentCount(), 0u);
    EXPECT_EQ(elements.GetCount(uElements), 1u);
}

TEST(RenderFrameTest, FullArraysAndListsTakeNoMore) {
    auto frame = std::make_unique<CRenderFrame>();
    for (uint32_t i = 0; i < CRenderFrame::kCapacity; ++i) ASSERT_NE(frame->Push(), nullptr) << i;
    EXPECT_EQ(frame->Push(), nullptr);
    frame->Flip();  // no room for the closing pack: the array stays as it was
    EXPECT_EQ(frame->GetCount(0), CRenderFrame::kCapacity);
    // The flip still switches and opens the other array, even though the full one could not be
    // closed.
    EXPECT_EQ(frame->GetCount(1), 1u);

    CSwapStack& bytes = GetByteStack();
    EXPECT_EQ(bytes.Alloc(CSwapStack::kSize + 1), nullptr);
    // Asks for exactly what is left, since earlier tests may have used some; after that even one
    // byte must fail.
    EXPECT_NE(bytes.Alloc(CSwapStack::kSize - bytes.GetUsed(bytes.GetIndex())), nullptr);
    EXPECT_EQ(bytes.Alloc(1), nullptr);

    SRenderCommand command{RC_PRESENT};
    for (uint32_t i = 0; i < CRenderFrame::kMaxCommands; ++i) ASSERT_TRUE(frame->AddCommand(&command));
    EXPECT_FALSE(frame->AddCommand(&command));
    EXPECT_EQ(frame->GetCommandCount(), CRenderFrame::kMaxCommands);
}

}  // namespace
