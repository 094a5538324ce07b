// CItemRegistry: keys, lookups and deferred deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/items/IItem.h"
#include "engine/items/ItemRegistry.h"

using engine::items::IItem;
using engine::scene::CItemRegistry;

namespace {

std::vector<std::string> g_log;

class CLoggedItem : public IItem {
public:
    explicit CLoggedItem(uint32_t uId) : IItem(uId) {}
    ~CLoggedItem() override { g_log.push_back("delete " + std::to_string(GetId())); }
    void Init() override {}
    void Release() override { g_log.push_back("release " + std::to_string(GetId())); }
    void* GetSubItem() override { return nullptr; }
};

CLoggedItem* Create(CItemRegistry& registry) {
    auto* p = base::mem::New<CLoggedItem>(base::mem::E_ALLOC_GRX, registry.TakeNextId());
    registry.Register(p);
    return p;
}

TEST(ItemRegistry, IdsAndKeys) {
    char key[16];
    CItemRegistry::FormatKey(4000000000u, key);
    EXPECT_STREQ(key, "4000000000");  // unsigned, no sign

    CItemRegistry registry;
    EXPECT_EQ(registry.GetNextId(), 0u);
    registry.Init();
    CLoggedItem* a = Create(registry);
    CLoggedItem* b = Create(registry);
    EXPECT_EQ(a->GetId(), 1u);
    EXPECT_EQ(b->GetId(), 2u);
    EXPECT_EQ(registry.Find(0), nullptr);
    EXPECT_EQ(registry.Find(1), a);
    EXPECT_EQ(registry.Find(2), b);
    EXPECT_EQ(registry.Find(3), nullptr);
    EXPECT_FALSE(registry.Register(a));  // one entry per id

    EXPECT_TRUE(registry.Unregister(a));
    EXPECT_FALSE(registry.Unregister(a));
    EXPECT_FALSE(registry.Unregister(99u));
    EXPECT_EQ(registry.Find(1), nullptr);
    EXPECT_EQ(Create(registry)->GetId(), 3u);  // ids are not reused
    EXPECT_EQ(registry.GetCount(), 2);
    registry.Clear();  // frees the entries, not the handles
    EXPECT_EQ(registry.GetCount(), 0);
    g_log.clear();
    base::mem::Delete(a);
    base::mem::Delete(b);
    base::mem::Delete(static_cast<CLoggedItem*>(nullptr));
}

TEST(ItemRegistry, DeletionWaitsForTheFlush) {
    g_log.clear();
    CItemRegistry registry;
    registry.Init();
    CLoggedItem* a = Create(registry);
    CLoggedItem* b = Create(registry);
    CLoggedItem* c = Create(registry);
    registry.FlushDeletions();  // nothing waiting
    EXPECT_TRUE(g_log.empty());

    EXPECT_TRUE(registry.MarkForDeletion(b));
    EXPECT_TRUE(registry.MarkForDeletionById(1));
    EXPECT_FALSE(registry.MarkForDeletion(b));  // already out of the table
    EXPECT_FALSE(registry.MarkForDeletionById(1));
    EXPECT_EQ(registry.Find(2), nullptr);  // the id no longer resolves
    EXPECT_TRUE(g_log.empty());            // but nothing is deleted yet
    EXPECT_EQ(registry.GetPendingDeletionCount(), 2u);

    // A handle carrying a registered id is not the registered one.
    CLoggedItem impostor(3);
    EXPECT_FALSE(registry.MarkForDeletion(&impostor));
    EXPECT_EQ(registry.Find(3), c);

    registry.FlushDeletions();
    EXPECT_EQ(g_log, (std::vector<std::string>{"release 2", "delete 2", "release 1", "delete 1"}));
    EXPECT_EQ(registry.GetPendingDeletionCount(), 0u);

    g_log.clear();
    registry.FlushDeletions();
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(registry.MarkForDeletion(c));
    registry.FlushDeletions();
    (void)a;
}

#if PROJECT_ASSERTS_ENABLED
// The registry holds the handles the engine made: no handle is a wiring fault.
TEST(ItemRegistryDeathTest, NoHandleStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CItemRegistry registry;
    registry.Init();
    EXPECT_DEATH(registry.Register(nullptr), "assertion 'pItem != nullptr' failed");
    EXPECT_DEATH(registry.MarkForDeletion(nullptr), "assertion 'pItem != nullptr' failed");
}
#endif

}  // namespace
