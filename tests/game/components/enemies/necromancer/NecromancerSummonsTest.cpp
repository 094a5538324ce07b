// The necromancer's summons: invoked creatures from spawn points (the live limit,
// the side and the free spot beside the target), the row of will-o'-the-wisps
// between the walls and the dead fingers' flight.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/enemies/skeleton/NonDeadAIComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/enemies/necromancer/NecromancerTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/level/RecordSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Each pair holds the name a class is registered under and its source text. The wisp and the
// finger fly with a CThrowingWeaponMovement, which the tests read back, and the finger's DimY of
// 40 goes into its expected height.
const char* const kClasses[][2] = {
    {"necromancerwillothewisp", "class necromancerwillothewisp\ncomponent MOVEMENT CThrowingWeaponMovement 1 0\n"},
    {"necromancerdeadfinger",
     "class necromancerdeadfinger\nprop DimY f 40\ncomponent MOVEMENT CThrowingWeaponMovement 1 0\n"},
    {"ghoul", "class ghoul\ncomponent LIFE CTestLife 1 0\ncomponent MODELUPDATER CModelUpdaterComponent 1 0\n"},
};

// Adds the classes of the summoned things to the boss world, with helpers that write the spawn
// requests and read back what the boss made of them.
class NecromancerSummonsTest : public NecromancerWorld {
protected:
    void SetUp() override {
        NecromancerWorld::SetUp();
        // The classes have to be registered before a test summons anything. A fatal failure here
        // keeps the test body from running.
        for (const auto& entry : kClasses) {
            CCharClass* pClass = test_support::LoadClassSource(entry[1]);
            ASSERT_NE(pClass, nullptr) << entry[0];
            ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString(entry[0]), pClass));
        }
    }
    // The world goes first, while the classes its creatures were made from are still registered.
    void TearDown() override {
        NecromancerWorld::TearDown();
        CCharClassManager::DestroyInstance();
    }

    // A spawn point of ghouls under the name.
    void SpawnPoint(const char* szName) {
        CEntity* pEntity = Make(szName, 0.0f);
        m_pScenario->AddEntity(pEntity);
        auto* pPoint = Add<CSpawnPointComponent>(pEntity, "SPAWNPOINT");
        pEntity->InitializeComponents();
        std::vector<uint8_t> bytes;
        std::string error;
        // The text record becomes bytes first, since SetScenarioParams reads from a binary file.
        // The letters stand for five strings and a flag, and the second string names the ghoul
        // class registered above.
        ASSERT_TRUE(tools::level::WriteRecordFile("sssssb \"\" ghoul \"\" \"\" \"\" 0\n", &bytes, &error)) << error;
        base::file::CRntFile record(base::mem::E_ALLOC_LOGIC);
        record.WriteBytes(bytes.data(), uint32_t(bytes.size()));
        // Writing leaves the position at the end of the record, so it has to go back to the start
        // before the spawn point reads it.
        record.Seek(0, 0);
        pPoint->SetScenarioParams(record);
    }
    // Leaves a request on the blackboard only. Nothing is spawned until the test calls Invoke.
    void Ask(const char* szKey, const char* szPoint) {
        m_pAI->GetBlackboard().SetString(CRntString("INVOKE"), CRntString(szKey), szPoint);
    }
    // The value starts as "unread", so an expected "" has to come from GetString and not from the
    // initial value.
    std::string Asked(const char* szKey) {
        CRntString sValue("unread");
        m_pAI->GetBlackboard().GetSection(CRntString("INVOKE"))->GetString(CRntString(szKey), sValue);
        return sValue.CStr();
    }
    // Keeps the order of the boss's list and skips handles whose wisp no longer exists, so the
    // result can be shorter than the list.
    std::vector<float> WispXs() {
        std::vector<float> xs;
        for (const auto& held : m_pAI->m_Wisps) {
            if (const CEntity* pWisp = held.Get()) xs.push_back(pWisp->GetPosition().x);
        }
        return xs;
    }
};

TEST_F(NecromancerSummonsTest, TwoLiveCreaturesStopTheInvocationButTheNamesAreStillConsumed) {
    Boss(-500.0f);
    SpawnPoint("SP_NecroSkeleton");
    Invoked(100.0f);
    Invoked(200.0f);
    Ask("spawn01", "SP_NecroSkeleton");
    Ask("spawn03", "SP_NecroSkeleton");
    m_pAI->Invoke();
    EXPECT_EQ(m_pAI->m_InvokedEntities.GetCount(), 2);
    // The Invoked helper fills the list without raising this counter, so 0 means that Invoke
    // itself made no creature.
    EXPECT_EQ(m_pAI->m_iInvokedCount, 0);
    // Keys 02 and 04 were not asked for and have to read as empty too.
    for (const char* szKey : {"spawn01", "spawn02", "spawn03", "spawn04"}) EXPECT_EQ(Asked(szKey), "") << szKey;
}

TEST_F(NecromancerSummonsTest, AFallenUndeadCountsWhileItMayRiseAgain) {
    Boss(-500.0f);
    CEntity* pUndead = Invoked(100.0f);
    // Both creatures are dead, so the rebirth component given to the first one is the only thing
    // that can make a difference to the count.
    static_cast<CTestLife*>(pUndead->GetComponentByName("LIFE"))->ForceState(CLifeComponent::E_LIFE_DEAD);
    CEntity* pFallen = Invoked(200.0f);
    static_cast<CTestLife*>(pFallen->GetComponentByName("LIFE"))->ForceState(CLifeComponent::E_LIFE_DEAD);
    // One rebirth left of one: the fallen undead still counts; a plain fallen creature does not.
    auto* pRebirth = AiWorld::Add<CNonDeadAIComponent>(pUndead, "AI");
    ASSERT_TRUE(pRebirth->CanRiseAgain());
    EXPECT_EQ(m_pAI->CountAliveInvoked(), 1);
    // A disabled component no longer promises a rebirth, so the same dead creature drops out of
    // the count.
    pRebirth->SetEnabled(false);
    EXPECT_EQ(m_pAI->CountAliveInvoked(), 0);
}

TEST_F(NecromancerSummonsTest, ACreatureTakesTheFirstFreeSpotBesideTheTargetOrGoesBackUncounted) {
    Boss(-1500.0f);
    AiWorld::Add<CMovementComponent>(m_pPlayer, "MOVEMENT");
    SpawnPoint("SP_NecroSkeleton");
    // One creature already stands left of the target: the new one goes right, 400 beyond it.
    CEntity* pStanding = Invoked(-100.0f);
    // Both spots 400 from the target, -400 and 400, lie inside these walls. Only the standing
    // creature at -100 therefore rules out the left side.
    Wall(-700.0f);
    Wall(900.0f);
    Ask("spawn01", "SP_NecroSkeleton");
    m_pAI->Invoke();
    ASSERT_EQ(m_pAI->m_InvokedEntities.GetCount(), 2);
    // The list holds two entries but the counter shows 1, because the standing creature was put
    // into the list by the helper.
    EXPECT_EQ(m_pAI->m_iInvokedCount, 1);
    CEntity* pNew = nullptr;
    for (const auto& held : m_pAI->m_InvokedEntities) {
        if (held.Get() != pStanding) pNew = held.Get();
    }
    ASSERT_NE(pNew, nullptr);
    EXPECT_FLOAT_EQ(pNew->GetPosition().x, 400.0f);
    EXPECT_NE(Calls().find("OnInvokedEntity:Boss01," + std::string(pNew->GetName().CStr())), std::string::npos)
        << Calls();

    // Walls 300 to either side leave no spot 400 away: the creature is not kept.
    pStanding->Destroy();
    // List and counter are both reset, so the zeros checked at the end speak for the second
    // invocation alone.
    m_pAI->m_InvokedEntities.Clear();
    m_pAI->m_iInvokedCount = 0;
    // These walls are added inside the earlier ones, and the nearer pair decides: 300 is less than
    // the 400 a spot needs.
    Wall(-300.0f);
    Wall(300.0f);
    Ask("spawn01", "SP_NecroSkeleton");
    m_pAI->Invoke();
    EXPECT_EQ(m_pAI->m_InvokedEntities.GetCount(), 0);
    EXPECT_EQ(m_pAI->m_iInvokedCount, 0);
}

TEST_F(NecromancerSummonsTest, WispsFillTheRowStrictlyBetweenTheWalls) {
    Boss(0.0f);
    Wall(-1000.0f);
    Wall(1000.0f);
    m_pAI->SpawnWillOTheWisps(400.0f);
    // The wisps stand 400 apart. The next positions outward would be -1000 and 1000, which lie on
    // the walls themselves and are left out.
    EXPECT_EQ(WispXs(), (std::vector<float>{-600.0f, -200.0f, 200.0f, 600.0f}));
    for (const auto& held : m_pAI->m_Wisps) {
        const CEntity* pWisp = held.Get();
        ASSERT_NE(pWisp, nullptr);
        EXPECT_FLOAT_EQ(pWisp->GetPosition().y, 900.0f);
        const CThrowingWeaponMovement* pFlight = CThrowingWeaponMovement::From(pWisp->GetComponentByName("MOVEMENT"));
        ASSERT_NE(pFlight, nullptr);
        // The launch delay is checked as a range from 0 to 4, unlike the speed and life time,
        // which have fixed values.
        EXPECT_GE(pFlight->m_fLaunchDelay, 0.0f);
        EXPECT_LE(pFlight->m_fLaunchDelay, 4.0f);
        EXPECT_EQ(pFlight->m_fMaxSpeed, 200.0f);
        EXPECT_EQ(pFlight->m_fLifeTime, 15.0f);
        EXPECT_EQ(pFlight->m_uTargetFactions, 1u);
        EXPECT_EQ(pFlight->GetTarget(), m_pPlayer);
        EXPECT_EQ(pFlight->GetInstigator(), m_pBoss);
    }
    // Without a wall in reach each probe ends at the row's end, and the two end offsets lie on it.
    m_pAI->KillWisps();
    // The first row has to go, or its wisps would be counted with the second one.
    CScriptMethodResults results(L);
    SScriptCallArgs args;
    // The letters and the values written after them have to agree: one "f", one float, here the
    // spacing of 100.
    std::strcpy(args.m_szLetters, "f");
    args.m_values.WriteFormat("f", 100.0f);
    m_pAI->CallScriptMethod(CRntString("OnNecromancerWillOTheWisp"), &args, results);
    // From -650 to 650 in steps of 100 makes 14 wisps. The next step would be 750 on either side,
    // the row's end and still short of the walls at 1000. The size is asserted first because front
    // and back need a vector that is not empty.
    ASSERT_EQ(WispXs().size(), 14u);
    EXPECT_FLOAT_EQ(WispXs().front(), -650.0f);
    EXPECT_FLOAT_EQ(WispXs().back(), 650.0f);
}

TEST_F(NecromancerSummonsTest, DeadFingersRunAlongTheFloorInTheFacingDirection) {
    Boss(-500.0f);  // facing +x
    for (const bool bUpward : {true, false}) {
        m_pAI->SpawnDeadFinger(bUpward, "DC_Hand");
        const CEntity* pFinger = nullptr;
        // The list is not cleared between the two rounds, so the loop runs through to the last
        // entry to get the finger just made.
        for (const auto& held : m_pAI->m_DeadFingers) pFinger = held.Get();
        ASSERT_NE(pFinger, nullptr);
        // The node is missing: from the origin; no floor under it either. Half of DimY 40, then the lift.
        EXPECT_FLOAT_EQ(pFinger->GetPosition().y, bUpward ? 175.0f : 10.0f) << bUpward;
        const CThrowingWeaponMovement* pFlight = CThrowingWeaponMovement::From(pFinger->GetComponentByName("MOVEMENT"));
        ASSERT_NE(pFlight, nullptr);
        // Positive because the boss stands at a negative x and so faces +x.
        EXPECT_FLOAT_EQ(pFlight->m_vVelocity.x, 1000.0f);
        EXPECT_EQ(pFlight->m_fLifeTime, 6.0f);
        EXPECT_EQ(pFlight->m_DamageInfo.m_fDamage, 10.0f);
        EXPECT_EQ(pFlight->m_DamageInfo.m_iStrength, 2);
        EXPECT_TRUE(pFlight->m_DamageInfo.m_bUnbreakable);
        // The two throws differ here as well: only the upward finger can be dodged on the floor.
        EXPECT_EQ(pFlight->m_DamageInfo.m_bDodgeableOnFloor, bUpward);
        EXPECT_TRUE(pFlight->m_bContinuousHits);
        EXPECT_EQ(pFlight->GetTarget(), m_pPlayer);
    }
}

}  // namespace
