// Interface tables: registration by class name, refusals and the name hash.
#include <gtest/gtest.h>

#include <string>

#include "engine/spatial/MultiInterface.h"

using engine::utils::CMultiInterface;
using engine::utils::IMultiInterface;

TEST(MultiInterface, RegisterAndFind) {
    CMultiInterface table;
    int a = 0, b = 0;
    EXPECT_EQ(table.GetInterface("CThing"), nullptr);
    EXPECT_TRUE(table.AddInterface("CThing", &a));
    EXPECT_TRUE(table.AddInterface("COther", &b));
    IMultiInterface& view = table;
    EXPECT_EQ(view.GetInterface("CThing"), &a);
    EXPECT_EQ(view.GetInterface("COther"), &b);
    // Names compare case-sensitively and whole.
    EXPECT_EQ(table.GetInterface("cthing"), nullptr);
    EXPECT_EQ(table.GetInterface("CThin"), nullptr);
    EXPECT_EQ(table.GetInterface(nullptr), nullptr);
    EXPECT_EQ(table.GetInterfaceCount(), 2u);
}

TEST(MultiInterface, DuplicateNameKeepsFirstPointer) {
    CMultiInterface table;
    int a = 0, b = 0;
    ASSERT_TRUE(table.AddInterface("CTransform", &a));
    EXPECT_FALSE(table.AddInterface("CTransform", &b));
    EXPECT_EQ(table.GetInterface("CTransform"), &a);
    EXPECT_EQ(table.GetInterfaceCount(), 1u);
}

// Many names share the ten buckets; every one stays reachable.
TEST(MultiInterface, ChainsInEveryBucket) {
    CMultiInterface table;
    int slots[40];
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(table.AddInterface(("CItem" + std::to_string(i)).c_str(), &slots[i]));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(table.GetInterface(("CItem" + std::to_string(i)).c_str()), &slots[i]) << i;
    EXPECT_EQ(table.GetInterfaceCount(), 40u);
}

// 63 characters are kept; a longer name is refused, not cut.
TEST(MultiInterface, LongNamesAreRefused) {
    CMultiInterface table;
    int a = 0, b = 0;
    const std::string name63(63, 'N');
    const std::string name64(64, 'M');
    EXPECT_TRUE(table.AddInterface(name63.c_str(), &a));
    EXPECT_EQ(table.GetInterface(name63.c_str()), &a);
    EXPECT_FALSE(table.AddInterface(name64.c_str(), &b));
    EXPECT_EQ(table.GetInterface(name64.c_str()), nullptr);
    EXPECT_EQ(table.GetInterface(name64.substr(0, 63).c_str()), nullptr);
    EXPECT_FALSE(table.AddInterface(nullptr, &b));
    EXPECT_EQ(table.GetInterfaceCount(), 1u);
}

// Values of the classic ELF hash (computed with its g = h & 0xF0000000 form).
TEST(MultiInterface, ElfHash) {
    EXPECT_EQ(CMultiInterface::HashName(""), 0u);
    EXPECT_EQ(CMultiInterface::HashName("a"), 0x61u);
    EXPECT_EQ(CMultiInterface::HashName("ab"), 0x672u);
    EXPECT_EQ(CMultiInterface::HashName("CSceneItem"), 0x0C4E832Du);
    EXPECT_EQ(CMultiInterface::HashName("CAttachNode"), 0x07DCDE05u);
}
