// The game manager's construction, start-up and shut-down.
#include "tests/game/flow/FlowTestSupport.h"

#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/expression/NullExpressionWorld.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/flow/stats/PlayerStats.h"

using base::global::CRntString;
using base::global::CWeakPtr;

TEST_F(FlowTest, InitBuildsClassNameRegistryAndIdleTimeScale) {
    // Components are created by class name once Init has run.
    EXPECT_NE(FindType(CRntString("CInputComponent")), nullptr);
    // The test owns this component, since no entity takes it, and so it must delete it itself
    // below.
    CComponent* pComponent = CreateTypedObjectByName<CComponent>(CRntString("CAIComponent"), base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(pComponent, nullptr);
    EXPECT_TRUE(pComponent->IsA(CAIComponent::GetStaticType()));
    base::mem::Delete(pComponent);

    EXPECT_TRUE(m_pManager->IsInitialised());
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
    // With both ends at 1 and a duration of 0 the blend has nothing left to run, so the time scale
    // stays at normal speed until something starts a new blend.
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScaleBlend().GetFrom(), 1.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScaleBlend().GetTo(), 1.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScaleBlend().GetDuration(), 0.0f);
    EXPECT_TRUE(m_pManager->IsAIEnabled());
}

TEST_F(FlowTest, SecondInitRegistersNothingTwice) {
    TTypeRegistry* pRegistry = GetTypeRegistry();
    int32_t iCount = pRegistry->GetCount();
    // The fixture has already run Init once, as the first test shows by finding the manager
    // initialised, so this call is the second. A class entered again would raise the count.
    m_pManager->Init();
    EXPECT_EQ(pRegistry->GetCount(), iCount);
}

TEST_F(FlowTest, GetterReturnsOneInstanceUntilDestroyed) {
    EXPECT_EQ(CGameManager::GetInstance(), m_pManager);
    EXPECT_EQ(CGameManager::GetInstancePtr(), m_pManager);
}

TEST_F(FlowTest, FiveBlackboardsAreDistinctAndKeepTheirValues) {
    CBlackboard* boards[] = {&m_pManager->GetProfileBlackboard(), &m_pManager->GetGameBlackboard(),
                             &m_pManager->GetCheckpointBlackboard(), &m_pManager->GetSaveDataBlackboard(),
                             &m_pManager->GetVolatileBlackboard()};
    // Starting j at i + 1 compares each pair once: 10 comparisons for the five boards.
    for (int i = 0; i < 5; ++i) {
        for (int j = i + 1; j < 5; ++j) EXPECT_NE(boards[i], boards[j]) << i << " " << j;
    }
    // The same section and name go into every board, so the boards must be able to hold the same
    // key side by side.
    for (int i = 0; i < 5; ++i) boards[i]->SetInt(CRntString("GAME"), CRntString("Value"), i + 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(boards[i]->ExistsProp(CRntString("GAME"), CRntString("Value"))) << i;
    }
    // The same accessors give the same boards every time.
    EXPECT_EQ(&m_pManager->GetVolatileBlackboard(), boards[4]);
    EXPECT_EQ(&m_pManager->GetProfileBlackboard(), boards[0]);
}

TEST_F(FlowTest, DestructionDeletesEveryEntityWhereverItIs) {
    CEntity* pHashed = Filed("Hashed");
    m_pManager->FileLooseEntities();
    CEntity* pQueued = Filed("Queued");
    m_pManager->DestroyEntity(pQueued);
    CEntity* pQueuedLoose = m_pManager->CreateEntity("QueuedLoose", true);
    m_pManager->DestroyEntity(pQueuedLoose);
    CEntity* pLoose = m_pManager->CreateEntity("Loose", true);
    // The weak references must be taken while the entities still live. After the shut-down they
    // answer null for a deleted entity, where the plain pointers would dangle.
    CWeakPtr<CEntity> weak[] = {WeakOf(pHashed), WeakOf(pQueued), WeakOf(pQueuedLoose), WeakOf(pLoose)};

    CGameManager::DestroyInstance();
    for (auto& w : weak) EXPECT_EQ(w.Get(), nullptr);

    // DestroyInstance leaves m_pManager pointing at a deleted object, so the member must take the
    // new instance before anything uses it again. GetInstance makes that instance, and Init has to
    // be called on it separately.
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 0);
    EXPECT_EQ(Find("Hashed"), nullptr);
}

TEST_F(FlowTest, InitCreatesThePlayerStatisticsAndShutDownDestroysThemWithTheScheduledCalls) {
    CPlayerStats* pStats = CPlayerStats::GetInstancePtr();
    ASSERT_NE(pStats, nullptr);
    // The statistics sample the manager's player: an airborne one.
    pStats->Tick(0.1f);
    EXPECT_TRUE(pStats->GetOnAirSamples().IsEmpty());  // no player yet
    CEntity* pPlayer = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
    AddTestComponent<CPlayerMovement>(pPlayer, "MOVEMENT")->SetAirborne(true);
    pStats->Tick(0.1f);
    // The tick without a player added nothing, so the one sample here comes from the second tick
    // alone.
    ASSERT_EQ(pStats->GetOnAirSamples().GetCount(), 1);
    EXPECT_FLOAT_EQ(pStats->GetOnAirSamples().GetHead()->m_value, 0.5f);

    CScheduledFunctionManager* pCalls = CScheduledFunctionManager::GetInstance();
    ASSERT_NE(pCalls, nullptr);
    pCalls->Add(false, false, 1.0f, nullptr, CRntString(""), nullptr);
    // An update by zero time separates the two calls: the first has been through an update when
    // the manager goes down, the second is added afterwards and has not.
    pCalls->Update(false, 0.0f);
    pCalls->Add(true, false, 1.0f, nullptr, CRntString(""), nullptr);

    CGameManager::DestroyInstance();
    EXPECT_EQ(CScheduledFunctionManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(CPlayerStats::GetInstancePtr(), nullptr);
    // The pointer form of dynamic_cast gives null for any other type, so this passes only if the
    // null world is installed. A condition evaluated after the shut-down then cannot reach the
    // deleted statistics.
    EXPECT_NE(dynamic_cast<CNullExpressionWorld*>(&GetExpressionWorld()), nullptr) << "no statistics for conditions";

    // A new game manager's start-up makes fresh statistics.
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
    ASSERT_NE(CPlayerStats::GetInstancePtr(), nullptr);
    // The airborne sample taken before the shut-down must not carry over into the new instance.
    EXPECT_TRUE(CPlayerStats::GetInstancePtr()->GetOnAirSamples().IsEmpty());
}
