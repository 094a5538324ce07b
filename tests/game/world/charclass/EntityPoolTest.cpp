// Entity pools: filling, names, takes and returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/GameTime.h"
#include "base/global/WeakPtr.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "services/scoreboards/BossRush.h"
#include "tests/game/world/charclass/CharClassWorld.h"

using base::global::CRntString;

namespace {

// Drives the entity pools through their life: filling them for a scenario, taking and returning
// entities, recycling the oldest, and releasing them. Take and Return wrap the pool calls with the
// scenario and registry steps that the game does around them, and the probe log shows which
// messages an entity got at each stage. Pools, classes and game manager are singletons that the
// base fixture destroys after each case, so each case starts by adding its own classes.
CEntityPoolManager& Pools() { return *CEntityPoolManager::GetInstance(); }
CCharClassManager& Classes() { return *CCharClassManager::GetInstance(); }

// A missing pool gives -1, which keeps it apart from a pool that exists but holds nothing.
int32_t PoolSize(const char* szName) {
    CEntityPoolManager::TPool* pPool = Pools().FindPool(CRntString(szName));
    return pPool != nullptr ? pPool->GetCount() : -1;
}

// Names come in list order, which is the order the entities were added in. A missing pool gives an
// empty list, the same as an empty one.
std::vector<std::string> PoolNames(const char* szName) {
    std::vector<std::string> out;
    if (CEntityPoolManager::TPool* pPool = Pools().FindPool(CRntString(szName))) {
        for (const auto& element : *pPool) out.push_back(element.m_pEntity->GetName().CStr());
    }
    return out;
}

// Messages of a pooled class: plain, once-only, deferred, and both flags.
const char* const kBatBody = R"(
prop Pooleable b 1
component WING CProbeComponent 10 0
startup Note 0 0
prop Param1 s plain
startup Note 1 0
prop Param1 s once
startup Note 0 1
prop Param1 s deferred
startup Note 1 1
prop Param1 s both
component TAIL CProbeComponent 5 0
)";

class EntityPoolTest : public CharClassWorld {
protected:
    // Takes the entity, places it in the scenario as a spawner does and files it.
    CEntity* Take(const char* szClass) {
        // The result is null when no free entity is left or there is no such pool, and then
        // neither scenario nor registry is touched.
        CEntity* pEntity = Pools().TakeEntity(CRntString(szClass));
        if (pEntity != nullptr) {
            m_pScenario->AddEntity(pEntity);
            // Until this step the registry does not find the entity by name; a pooled entity waits
            // outside it.
            m_pManager->FileLooseEntities();
        }
        return pEntity;
    }
    // Returns the entity and runs the frame's deferred bookkeeping.
    bool Return(CEntity* pEntity) {
        // The deferred steps run even when the return was refused, and the result of the return
        // itself is what the caller gets.
        const bool bReturned = Pools().ReturnEntity(pEntity);
        AfterReturn();
        return bReturned;
    }
};

// Seven classes differ in flags, limit, spawn points and exclusion, and each shows one way a pool
// gets its size or is left out. "Spawneable" classes are sized by their spawn points up to the
// limit, "Pooleable" ones are filled to the limit, which is 8 when the class sets none.
TEST_F(EntityPoolTest, ScenarioPoolsFollowTheFlagsAndTheSpawnPoints) {
    AddClass("Bat", "prop Spawneable b 1\ncomponent WING CProbeComponent 1 0\n");
    AddClass("Rat", "prop Spawneable b 1\nprop MaxInPool i 3\ncomponent TAIL CProbeComponent 1 0\n");
    AddClass("Crow", "prop Spawneable b 1\ncomponent WING CProbeComponent 1 0\n");
    AddClass("Owl", "prop Pooleable b 1\ncomponent WING CProbeComponent 1 0\n");
    AddClass("Mole", "prop Pooleable b 1\nprop MaxInPool i 0\n");
    AddClass("Rock", "component BODY CProbeComponent 1 0\n");
    AddClass("Fox", "prop Pooleable b 1\ncomponent TAIL CProbeComponent 1 0\n");
    for (int i = 0; i < 4; ++i) AddSpawnPoint("Bat");
    for (int i = 0; i < 5; ++i) AddSpawnPoint("Rat");
    // Fox has the same flag as Owl and would get 8 entities; the exclusion list of the scenario
    // keeps it out, so the name must be there before the fill.
    m_pScenario->GetPoolExclusions().PushBack(CRntString("Fox"));

    Pools().FillScenarioPools();
    EXPECT_EQ(PoolSize("Bat"), 4);    // the spawn points need 4 of at most 8
    EXPECT_EQ(PoolSize("Rat"), 3);    // they need 5 of at most 3
    EXPECT_EQ(PoolSize("Crow"), -1);  // no spawn point needs it
    EXPECT_EQ(PoolSize("Owl"), 8);
    EXPECT_EQ(PoolSize("Mole"), -1);
    EXPECT_EQ(PoolSize("Rock"), -1);
    EXPECT_EQ(PoolSize("Fox"), -1);
    // Packages: registered for every pooled class with a size, even without entities.
    CFileCacher* pCacher = CFileCacher::GetInstance();
    // Crow is the telling one: its pool is missing above, yet its package is registered.
    for (const char* szName : {"Bat", "Rat", "Crow", "Owl"})
        EXPECT_NE(pCacher->FindId(CRntString(szName)), nullptr) << szName;
    for (const char* szName : {"Mole", "Rock", "Fox"})
        EXPECT_EQ(pCacher->FindId(CRntString(szName)), nullptr) << szName;

    // Pooled entities wait disabled, outside the registry.
    CEntity* pFirst = Pools().FindPool(CRntString("Owl"))->GetHead()->m_value.m_pEntity;
    for (CComponent* pComponent : pFirst->GetComponents()) EXPECT_FALSE(pComponent->IsEnabled());
    EXPECT_FALSE(m_pManager->GetLooseEntities().Contains(pFirst));
    EXPECT_TRUE(Pools().IsInPool(pFirst));
}

// A name is built as "pool#", the pool, "@", the class and a running number that starts at 0 in
// each pool.
TEST_F(EntityPoolTest, PooledEntitiesAreNamedByPoolClassAndNumber) {
    AddClass("Bat", "prop Pooleable b 1\ncomponent WING CProbeComponent 1 0\n");
    Pools().FillScenarioPools();
    std::vector<std::string> expected;
    // A limit of 8 gives the numbers 0 to 7, from "pool#Bat@Bat0" to "pool#Bat@Bat7".
    for (int i = 0; i < 8; ++i) expected.push_back("pool#Bat@Bat" + std::to_string(i));
    EXPECT_EQ(PoolNames("Bat"), expected);

    // In a boss rush, both names are cut before "_br_"; outside it they stay whole.
    AddClass("Orc_br_1", "component BODY CProbeComponent 1 0\n");
    // The first argument is the class and the second the pool. This entity is made before the rush
    // starts, so its name stays whole: class "Orc_br_1" and number 0 read as "Orc_br_10".
    Pools().AddPooledEntity(CRntString("Orc_br_1"), CRntString("Orc_br_1"));
    CBossRush::GetInstance()->Start(false);
    Pools().AddPooledEntity(CRntString("Orc_br_1"), CRntString("Orc_br_1"));
    // The pool name "Plain" has no "_br_", and here the class name stays whole as well. The number
    // is 0 again because it is the first entity of that pool.
    Pools().AddPooledEntity(CRntString("Orc_br_1"), CRntString("Plain"));
    // The pool is still found under its full name during the rush; the cut touches the entity's
    // name alone. The second entity becomes "Orc" plus number 1.
    EXPECT_EQ(PoolNames("Orc_br_1"), std::vector<std::string>({"pool#Orc_br_1@Orc_br_10", "pool#Orc@Orc1"}));
    EXPECT_EQ(PoolNames("Plain"), std::vector<std::string>({"pool#Plain@Orc_br_10"}));
    CBossRush::DestroyInstance();

    // A class that is not registered leaves no pool behind.
    Pools().AddPooledEntity(CRntString("Nobody"), CRntString("Nobody"));
    EXPECT_EQ(Pools().FindPool(CRntString("Nobody")), nullptr);
}

// Follows the four "Note" messages of one entity through creation, first take, return and second
// take. The first startup number marks a message as once-only, the second as deferred.
TEST_F(EntityPoolTest, TakesSendDeferredMessagesFirstAndResetLater) {
    AddClass("Bat", kBatBody);
    Pools().AddPooledEntity(CRntString("Bat"), CRntString("Bat"));
    // At creation both components are initialized, then the messages that are not deferred are
    // sent, and PreBeginPlay comes last. "deferred" and "both" are held back for the first take.
    const std::vector<std::string> created = {"pool#Bat@Bat0:WING:Initialize",   "pool#Bat@Bat0:TAIL:Initialize",
                                              "pool#Bat@Bat0:WING:Note=plain",   "pool#Bat@Bat0:WING:Note=once",
                                              "pool#Bat@Bat0:WING:PreBeginPlay", "pool#Bat@Bat0:TAIL:PreBeginPlay"};
    EXPECT_EQ(CProbeComponent::s_Log, created);

    CProbeComponent::s_Log.clear();
    // A time other than the 10 seconds of SetUp shows that the take stamps the current time, not
    // the time of creation.
    base::global::PublishGameTime(12.0f);
    CEntity* pBat = Take("Bat");
    ASSERT_NE(pBat, nullptr);
    EXPECT_EQ(Pools().FindPool(CRntString("Bat"))->GetHead()->m_value.m_fTakenTime, 12.0f);
    EXPECT_FALSE(Pools().IsInPool(pBat));
    EXPECT_TRUE(m_pScenario->GetOwnedEntities().Contains(pBat));
    EXPECT_EQ(m_pManager->FindEntity(CRntString("pool#Bat@Bat0")), pBat);
    for (CComponent* pComponent : pBat->GetComponents()) EXPECT_TRUE(pComponent->IsEnabled());
    // The first take sends just what creation held back. There is no Reset, since the entity has
    // not been used yet.
    const std::vector<std::string> first = {"pool#Bat@Bat0:WING:Note=deferred", "pool#Bat@Bat0:WING:Note=both"};
    EXPECT_EQ(CProbeComponent::s_Log, first);
    EXPECT_EQ(Take("Bat"), nullptr);  // the only one is taken; none is built instead

    // The pool is called directly here, not through Return, so that the scenario's list of
    // returned entities can be seen before AfterReturn works it off.
    ASSERT_TRUE(Pools().ReturnEntity(pBat));
    EXPECT_TRUE(m_pScenario->GetReturnedEntities().Contains(pBat));
    AfterReturn();
    // A taken time of 0 goes with a free element.
    EXPECT_EQ(Pools().FindPool(CRntString("Bat"))->GetHead()->m_value.m_fTakenTime, 0.0f);
    EXPECT_EQ(m_pManager->FindEntity(CRntString("pool#Bat@Bat0")), nullptr);
    CProbeComponent::s_Log.clear();
    ASSERT_EQ(Take("Bat"), pBat);
    // From the second take on the components are reset before the messages are sent again. "once"
    // and "both" are missing because they were already delivered, one at creation and one at the
    // first take.
    const std::vector<std::string> second = {"pool#Bat@Bat0:WING:Reset", "pool#Bat@Bat0:TAIL:Reset",
                                             "pool#Bat@Bat0:WING:Note=plain", "pool#Bat@Bat0:WING:Note=deferred"};
    EXPECT_EQ(CProbeComponent::s_Log, second);
    EXPECT_EQ(m_pManager->FindEntity(CRntString("pool#Bat@Bat0")), pBat);
    EXPECT_TRUE(Return(pBat));
}

// Checks what a return does to the entity itself: visibility, weak references, defaults and enable
// states, and which returns are refused.
TEST_F(EntityPoolTest, ReturnsCutWeakReferencesAndRefuseFreeEntities) {
    AddClass("Bat", kBatBody);
    Pools().AddPooledEntity(CRntString("Bat"), CRntString("Bat"));
    auto* pFreeWing = static_cast<CProbeComponent*>(
        Pools().FindPool(CRntString("Bat"))->GetHead()->m_value.m_pEntity->GetComponentByName("WING"));
    EXPECT_FALSE(pFreeWing->m_bShown) << "a free pooled entity is drawn";
    CEntity* pBat = Take("Bat");
    ASSERT_NE(pBat, nullptr);
    auto* pWing = static_cast<CProbeComponent*>(pBat->GetComponentByName("WING"));
    EXPECT_TRUE(pWing->m_bShown);
    EXPECT_EQ(pWing->m_iReturnsToPool, 0);
    auto* pTail = static_cast<CProbeComponent*>(pBat->GetComponentByName("TAIL"));
    // Done while the entity is taken, so that the manual switch has to survive both the return and
    // the next take.
    pTail->SwitchOffByHand();
    base::global::CWeakPtr<CEntity> wpBefore(pBat->GetWeakRefTarget());
    ASSERT_EQ(wpBefore.Get(), pBat);

    CProbeComponent::s_Log.clear();
    EXPECT_TRUE(Return(pBat));
    // A holder from before the return must not follow the entity into its next use, although the
    // object itself still exists at the same address.
    EXPECT_EQ(wpBefore.Get(), nullptr);
    base::global::CWeakPtr<CEntity> wpAfter(pBat->GetWeakRefTarget());
    EXPECT_EQ(wpAfter.Get(), pBat);  // a new target for new holders
    // A return applies the defaults but logs no Reset; that one waits until the next take.
    EXPECT_EQ(CProbeComponent::s_Log,
              std::vector<std::string>({"pool#Bat@Bat0:WING:Defaults", "pool#Bat@Bat0:TAIL:Defaults"}));
    for (CComponent* pComponent : pBat->GetComponents()) EXPECT_FALSE(pComponent->IsEnabled());
    // Back in the pool it is no longer drawn, and each component heard of the return once.
    EXPECT_FALSE(pWing->m_bShown);
    EXPECT_EQ(pWing->m_iReturnsToPool, 1);
    EXPECT_EQ(pTail->m_iReturnsToPool, 1);

    // A second return changes nothing.
    EXPECT_FALSE(Pools().ReturnEntity(pBat));
    EXPECT_FALSE(Pools().ReturnEntityToPool(pBat, CRntString("Bat")));
#if PROJECT_ASSERTS_ENABLED
    // The threadsafe style runs the death test in a freshly started process. The check exists just
    // in builds where asserts are enabled.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Pools().ReturnEntity(nullptr), "assertion");
#endif
    EXPECT_TRUE(Pools().IsInPool(pBat));

    // The component switched off by hand stays off at the next take.
    ASSERT_EQ(Take("Bat"), pBat);
    EXPECT_TRUE(pBat->GetComponentByName("WING")->IsEnabled());
    EXPECT_FALSE(pTail->IsEnabled());
    // The named pool has to be the one the entity came from. The refusal leaves the entity taken,
    // as the next line can still return it.
    EXPECT_FALSE(Pools().ReturnEntityToPool(pBat, CRntString("Rat")));
    EXPECT_TRUE(Pools().ReturnEntityToPool(pBat, CRntString("Bat")));
    AfterReturn();
}

// Code that knows nothing of pools may create through the class manager and destroy through the
// game manager; for a pooled class both end at the pool.
TEST_F(EntityPoolTest, TheRegistryHandsDestroyedPooledEntitiesBack) {
    AddClass("Bat", kBatBody);
    Pools().AddPooledEntity(CRntString("Bat"), CRntString("Bat"));
    // The asked name "X" is not used: the entity comes from the pool and keeps the name it was
    // given there.
    CEntity* pBat = Classes().CreateEntity(CRntString("Bat"), CRntString("X"), true, true, true, false);
    ASSERT_NE(pBat, nullptr);
    EXPECT_STREQ(pBat->GetName().CStr(), "pool#Bat@Bat0");
    m_pScenario->AddEntity(pBat);
    m_pManager->FileLooseEntities();
    // Destroying only marks the entity; the pending step below gives it back to the pool instead
    // of deleting it.
    m_pManager->DestroyEntity(pBat);
    m_pManager->DestroyPendingEntities();
    AfterReturn();
    EXPECT_TRUE(Pools().IsInPool(pBat));
    EXPECT_EQ(m_pManager->FindEntity(CRntString("pool#Bat@Bat0")), nullptr);
    // An exhausted pool gives no entity and builds none.
    ASSERT_EQ(Take("Bat"), pBat);
    EXPECT_EQ(Classes().CreateEntity(CRntString("Bat"), CRntString("X"), true, true, true, false), nullptr);
    EXPECT_TRUE(Return(pBat));
}

// Takes three entities at 20, 21 and 21 seconds and asks for the one taken first. The second
// argument is an entity to leave out of the search.
TEST_F(EntityPoolTest, TheOldestTakenEntityIsRecycled) {
    AddClass("Arrow", "prop Pooleable b 1\nprop MaxInPool i 3\ncomponent BODY CProbeComponent 1 0\n");
    Pools().FillScenarioPools();
    base::global::PublishGameTime(20.0f);
    CEntity* pA = Take("Arrow");
    base::global::PublishGameTime(21.0f);
    CEntity* pB = Take("Arrow");
    // The same time as for pB is published on purpose, to make a tie between pB and pC.
    base::global::PublishGameTime(21.0f);
    CEntity* pC = Take("Arrow");
    base::global::PublishGameTime(30.0f);
    EXPECT_EQ(Pools().FindOldestTakenEntity(CRntString("Arrow"), nullptr), pA);
    EXPECT_EQ(Pools().FindOldestTakenEntity(CRntString("Arrow"), pA), pB);  // ties keep the earlier one
    EXPECT_TRUE(Return(pB));
    // pB is free again and its taken time is back at 0, lower than the others. It must be skipped
    // as free, or it would win over pC with 21.
    EXPECT_EQ(Pools().FindOldestTakenEntity(CRntString("Arrow"), pA), pC);
    EXPECT_EQ(Pools().FindOldestTakenEntity(CRntString("Nobody"), nullptr), nullptr);
    EXPECT_TRUE(Return(pA));
    EXPECT_TRUE(Return(pC));
    // With none taken there is no oldest, even though the pool still holds its three entities.
    EXPECT_EQ(Pools().FindOldestTakenEntity(CRntString("Arrow"), nullptr), nullptr);
}

// Uses a pool of two with one entity taken, so that a release has one of each kind to deal with.
TEST_F(EntityPoolTest, ReleaseAndClearDeleteOnlyFreeEntities) {
    AddClass("Bat", "prop Pooleable b 1\nprop MaxInPool i 2\ncomponent WING CProbeComponent 1 0\n");
    Pools().FillScenarioPools();
    CEntity* pTaken = Take("Bat");
    ASSERT_NE(pTaken, nullptr);
    EXPECT_TRUE(Pools().ReleasePools(CRntString("Bat")));
    EXPECT_FALSE(Pools().ReleasePools(CRntString("Bat")));
    // One of two: the free entity is queued for destruction and the taken one is not.
    EXPECT_EQ(m_pManager->GetPendingDestroy().GetCount(), 1);
    m_pManager->DestroyPendingEntities();
    // The taken one stays with the registry; with the pool gone it is simply deleted later.
    EXPECT_EQ(m_pManager->FindEntity(pTaken->GetName()), pTaken);
    EXPECT_FALSE(Pools().ReturnEntity(pTaken));
    EXPECT_EQ(Pools().TakeEntity(CRntString("Bat")), nullptr);

    // The class is still loaded, so a new fill builds a full pool of 2 again, independent of the
    // entity that is still out.
    Pools().FillScenarioPools();
    EXPECT_EQ(PoolSize("Bat"), 2);
    Pools().ClearAll();
    EXPECT_EQ(Pools().GetPools().GetCount(), 0);
}

}  // namespace

// A component whose entity, once made, has the level load abandoned.
class CAbortingComponent : public CComponent {
    DECLARE_TYPE(CAbortingComponent, CComponent)
public:
    // Sets the flag from inside the making of an entity, which puts the abort in the middle of a
    // pool fill.
    bool Initialize() override {
        CGameManager::GetInstance()->SetLoadAborted(true);
        return CComponent::Initialize();
    }
};
DEFINE_TYPE(CAbortingComponent) {}

namespace {

using EntityPoolAbortTest = EntityPoolTest;

// The abort is set by the first Bat, yet the Bat pool still reaches its 2 entities. The fill stops
// before the next class, so Rat gets neither a pool nor a package.
TEST_F(EntityPoolAbortTest, AnAbandonedLoadFillsNoFurtherPool) {
    AddClass("Bat", "prop Pooleable b 1\nprop MaxInPool i 2\ncomponent WING CAbortingComponent 1 0\n");
    AddClass("Rat", "prop Pooleable b 1\nprop MaxInPool i 2\ncomponent TAIL CProbeComponent 1 0\n");
    // The load is abandoned while the first class's pool fills.
    Pools().FillScenarioPools();
    EXPECT_TRUE(CGameManager::IsLoadAborted());
    EXPECT_EQ(PoolSize("Bat"), 2);
    EXPECT_EQ(PoolSize("Rat"), -1);
    EXPECT_EQ(CFileCacher::GetInstance()->FindId(CRntString("Rat")), nullptr);
}

}  // namespace
