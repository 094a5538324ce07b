// Spawn groups: starts, generators, limits, the area, deletion, deaths, adoption and events.
#include <gtest/gtest.h>

#include <cstring>

#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/enemies/skeleton/NonDeadAIComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/spawn/SpawnTestWorld.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A test describes a group and its points as source text, starts the group and then compares three
// views of it: the group's own counters, the list of live entities, and the log of script calls.
class SpawnGroup : public SpawnWorld {
protected:
    // Points named sp1..spN of the group, each with the MaxToGenerate.
    void Points(const char* szGroup, int iCount, int32_t iMax = -1) {
        // The names do not contain the group, so two groups in one test cannot both take their
        // points from here. The names of the spawned entities build on them, as in "sp1_zombie".
        for (int i = 1; i <= iCount; ++i) {
            const std::string sName = "sp" + std::to_string(i);
            Point(sName.c_str(),
                  std::string("sssssb ") + szGroup + " zombie \"\" \"\" \"\" 0\nb 0\nfi 0 " + std::to_string(iMax));
        }
    }
    // The live entities of the group.
    static int32_t Spawned(CSpawnGroupComponent* pGroup) {
        // This counts entities, while GetAlive is a counter the group keeps itself. The two can
        // differ: after a deletion the list can be empty while the counter still holds a dead
        // entity.
        CSpawnGroupComponent::TEntityList entities;
        pGroup->GetSpawnedEntities(entities);
        return entities.GetCount();
    }
    // Kills the named entity through its life.
    void Kill(const CRntString& sName) {
        CTestLife* pLife = Alive(m_pManager->FindEntity(sName));
        // An entity that is already gone has no life to kill, so the test fails here and not at
        // the call below.
        ASSERT_NE(pLife, nullptr);
        pLife->Kill(true, false);
    }
    // Runs the group's update in steps of dt for the seconds.
    static void Run(CSpawnGroupComponent* pGroup, float fSeconds, float fStep = 0.25f) {
        // The small margin keeps rounding in the summed time from adding a step: 1.75 seconds in
        // steps of 0.25 are seven updates, and 2 seconds are eight.
        for (float t = 0.0f; t < fSeconds - 1e-4f; t += fStep) pGroup->Update(fStep);
    }
};

}  // namespace

TEST_F(SpawnGroup, ANonGeneratorFillsEachPointOncePerStart) {
    // The arguments are the generator flag, MaxToGenerate, MaxSimultaneous and the period. Both
    // limits are 0 here and yet all three points spawn, so for this group a 0 does not hold
    // anything back.
    CSpawnGroupComponent* pGroup = Group("Group01", GroupSource(false, 0, 0, 0.0f));
    Points("Group01", 3, 1);
    CSpawnGroupComponent::TNameList names;
    pGroup->Enable(names);
    EXPECT_EQ(names.GetCount(), 3);
    EXPECT_TRUE(names.Contains(CRntString("sp1_zombie")));
    EXPECT_EQ(pGroup->GetAlive(), 3);
    EXPECT_EQ(Spawned(pGroup), 3);
    // A second Enable while active does nothing; a second start after Disable makes none.
    CSpawnGroupComponent::TNameList again;
    pGroup->Enable(again);
    // Disable leaves the entities in place and the points' counts untouched. Each point has used
    // up its single spawn, so the next start finds nothing to fill.
    pGroup->Disable();
    pGroup->Enable(again);
    EXPECT_EQ(again.GetCount(), 0);
    EXPECT_EQ(Spawned(pGroup), 3);
}

TEST_F(SpawnGroup, AGeneratorSpawnsByPeriodBelowItsLimit) {
    CSpawnGroupComponent* pGroup = Group("Group01", GroupSource(true, 0, 3, 2.0f));
    Points("Group01", 4);
    CSpawnGroupComponent::TNameList names;
    pGroup->Enable(names);
    EXPECT_EQ(names.GetCount(), 0);  // no burst, a period
    // Seven updates bring the timer to 1.75, just short of the period of 2. One more step
    // completes it, and the same pair of runs shows that the second spawn needs a full period
    // again.
    Run(pGroup, 1.75f);
    EXPECT_EQ(Spawned(pGroup), 0);
    Run(pGroup, 0.25f);
    EXPECT_EQ(Spawned(pGroup), 1);
    Run(pGroup, 1.75f);
    EXPECT_EQ(Spawned(pGroup), 1);  // 2 s after the previous one
    Run(pGroup, 0.25f);
    EXPECT_EQ(Spawned(pGroup), 2);
    Run(pGroup, 2.0f);
    EXPECT_EQ(Spawned(pGroup), 3);
    Run(pGroup, 10.0f);
    EXPECT_EQ(Spawned(pGroup), 3);  // none while three live
    // With three alive the timer rests at 0 and does not gather time, however long the group
    // waits. A replacement therefore comes a whole period after a death and not at once.
    EXPECT_EQ(pGroup->GetGenerationTimer(), 0.0f);
    CSpawnGroupComponent::TEntityList entities;
    pGroup->GetSpawnedEntities(entities);
    Kill(entities.GetHead()->m_value->GetName());
    // The death lowers the counter right away, with no update in between.
    EXPECT_EQ(pGroup->GetAlive(), 2);
    Run(pGroup, 1.75f);
    EXPECT_EQ(pGroup->GetAlive(), 2);
    Run(pGroup, 0.25f);
    EXPECT_EQ(pGroup->GetAlive(), 3);
}

TEST_F(SpawnGroup, WithoutASimultaneousLimitOnlyAZeroPeriodSpawns) {
    // The timer runs only below MaxSimultaneous: a limit of 0 stops it (kept as it is).
    CSpawnGroupComponent* pTimed = Group("GroupA", GroupSource(true, 0, 0, 1.0f));
    Points("GroupA", 2);
    CSpawnGroupComponent::TNameList names;
    // Five seconds would be enough for five spawns at a period of 1, so a count of 0 shows that
    // the timer never ran.
    pTimed->Enable(names);
    Run(pTimed, 5.0f);
    EXPECT_EQ(Spawned(pTimed), 0);

    CSpawnGroupComponent* pFast = Group("GroupB", GroupSource(true, 5, 0, 0.0f));
    // A single point produces all five entities though none is killed in between, so a point
    // without a maximum of its own does not wait for its last entity to die.
    Point("spB", "sssssb GroupB zombie \"\" \"\" \"\" 0");
    CSpawnGroupComponent::TNameList fast;
    pFast->Enable(fast);  // a zero period fills at once, up to MaxToGenerate over the updates
    Run(pFast, 1.0f);
    EXPECT_EQ(pFast->GetNumGenerated(), 5);
}

TEST_F(SpawnGroup, LimitsAndTheWholeScenarioCount) {
    CSpawnGroupComponent* pGroup = Group("Group01", GroupSource(false, 2, 0, 0.0f));
    Points("Group01", 4);
    CSpawnGroupComponent::TNameList names;
    pGroup->Enable(names);
    EXPECT_EQ(names.GetCount(), 2);  // MaxToGenerate
    // Two of the four points are still unused; it is the group's own limit of 2 that says no.
    EXPECT_FALSE(pGroup->CanGenerate());

    // IsInfinite ignores both limits, not the whole-scenario one.
    SComponentMessage infinite(CRntString("SPAWNGROUP"), CRntString("IsInfinite"), E_MESSAGE_SET);
    infinite.m_Parameters.WriteFormat("b", 1);
    ASSERT_EQ(pGroup->OnMessage(infinite), E_MESSAGE_HANDLED);
    SComponentMessage simultaneous(CRntString("SPAWNGROUP"), CRntString("MaxSimultaneous"), E_MESSAGE_SET);
    // The new limit of 1 is already exceeded by the two that live, so CanGenerate can be true
    // below only because IsInfinite overrides it.
    simultaneous.m_Parameters.WriteFormat("i", 1);
    ASSERT_EQ(pGroup->OnMessage(simultaneous), E_MESSAGE_HANDLED);
    EXPECT_TRUE(pGroup->CanGenerate());
    // The limit equals the number of zombies alive and still allows more, because the count comes
    // from the team manager's members. The two members added below reach it.
    pGroup->SetMaxToGenerateCountingWholeScenario(2);
    EXPECT_TRUE(pGroup->CanGenerate());
    CTeamManager::GetInstance()->AddMember(Make("Member01"));
    CTeamManager::GetInstance()->AddMember(Make("Member02"));
    EXPECT_FALSE(pGroup->CanGenerate());
}

TEST_F(SpawnGroup, ABurstOnEnteringThenThePeriod) {
    // An area 400 wide around x = 2000; the player starts outside.
    CSpawnGroupComponent* pGroup =
        Group("Group01", GroupSource(true, 0, 0, 2.0f, "bb 0 0\nffffff 0 0 0 400 400 400\nb 0\nff 0 0\ni 2\n"),
              CVector3D(2000, 0, 0));
    // MaxSimultaneous 0 would stop the timer: give room for three.
    SComponentMessage simultaneous(CRntString("SPAWNGROUP"), CRntString("MaxSimultaneous"), E_MESSAGE_SET);
    simultaneous.m_Parameters.WriteFormat("i", 5);
    pGroup->OnMessage(simultaneous);
    Points("Group01", 3);
    CSpawnGroupComponent::TNameList names;
    pGroup->Enable(names);
    // The group is enabled but the player is outside, so being active is not enough to spawn
    // anything.
    EXPECT_FALSE(pGroup->IsPlayerInside());
    EXPECT_EQ(names.GetCount(), 0);
    // Reading the log also empties it, so the search below sees just what entering the area wrote.
    Log();
    m_pPlayer->StorePosition(CVector3D(1900, 0, 0));
    // An update of zero seconds is enough to notice the player. The burst fills two of the three
    // points at once, and the third spawn has to wait for the full period.
    pGroup->Update(0.0f);
    EXPECT_TRUE(pGroup->IsPlayerInside());
    EXPECT_EQ(Spawned(pGroup), 2);
    EXPECT_NE(Log().find("MgrEnabled,Group01;"), std::string::npos);
    Run(pGroup, 2.0f);
    EXPECT_EQ(Spawned(pGroup), 3);
    // Leaving deletes what the group made and stops.
    m_pPlayer->StorePosition(CVector3D(0, 0, 0));
    // Leaving is noticed in the same way. Unlike a plain Disable, it removes the entities and
    // brings the alive counter back to 0.
    pGroup->Update(0.0f);
    EXPECT_FALSE(pGroup->IsPlayerInside());
    EXPECT_EQ(pGroup->GetAlive(), 0);
    EXPECT_EQ(Spawned(pGroup), 0);
    EXPECT_NE(Log().find("MgrDisabled,Group01;"), std::string::npos);
}

TEST_F(SpawnGroup, TheAreaDefaultsToACubeAndAFlatAreaHoldsEverybody) {
    CSpawnGroupComponent* pPlain = Group("GroupA", GroupSource(false, 0, 0, 0.0f), CVector3D(100, 0, 0));
    // Without an area in its source the group gets a cube with sides of 10000 around its own
    // position: x 100 gives -4900 to 5100.
    EXPECT_EQ(pPlain->GetArea().m_vMin, CVector3D(-4900, -5000, -5000));
    EXPECT_EQ(pPlain->GetArea().m_vMax, CVector3D(5100, 5000, 5000));
    // Sizes come as x, z, y.
    CSpawnGroupComponent* pBox =
        Group("GroupB", GroupSource(false, 0, 0, 0.0f, "bb 0 0\nffffff 10 20 30 100 200 300\n"));
    // The offset is read as x, y, z although the sizes are not. Half sizes of 50, 150 and 100
    // around (10, 20, 30) give -40 to 60 in x, -130 to 170 in y and -70 to 130 in z.
    EXPECT_EQ(pBox->GetArea().m_vMin, CVector3D(-40, -130, -70));
    EXPECT_EQ(pBox->GetArea().m_vMax, CVector3D(60, 170, 130));
    // One size of 0 is enough to make the area flat. The player at x 90000 is then inside this one
    // but far outside the default cube.
    CSpawnGroupComponent* pFlat = Group("GroupC", GroupSource(false, 0, 0, 0.0f, "bb 0 0\nffffff 0 0 0 100 0 100\n"));
    m_pPlayer->StorePosition(CVector3D(90000, 0, 0));
    EXPECT_TRUE(pFlat->IsPlayerInArea(*m_pPlayer));
    EXPECT_FALSE(pPlain->IsPlayerInArea(*m_pPlayer));
    // The position is 10 past the edge at 5100, so a test of the bare point would say outside.
    m_pPlayer->StorePosition(CVector3D(5110, 0, 0));  // within the player's radius of the edge
    EXPECT_TRUE(pPlain->IsPlayerInArea(*m_pPlayer));
}

TEST_F(SpawnGroup, DeletingLiveEntitiesGivesTheirCountsBack) {
    CSpawnGroupComponent* pGroup = Group("Group01", GroupSource(false, 0, 0, 0.0f));
    Points("Group01", 3, 1);
    CSpawnGroupComponent::TNameList names;
    pGroup->Enable(names);
    ASSERT_EQ(names.GetCount(), 3);
    for (const CRntString& sName : names) Alive(m_pManager->FindEntity(sName));
    // A dead one keeps its count.
    CTestLife* pDead = Alive(m_pManager->FindEntity(CRntString("sp1_zombie")));
    // ForceState changes the state without the death that Kill reports, so the group still has
    // this entity in its alive counter.
    pDead->ForceState(CLifeComponent::E_LIFE_DEAD);
    pGroup->DeleteSpawnedEntities();
    EXPECT_EQ(Spawned(pGroup), 0);  // on their way out
    // Three were generated and the two living ones are given back, 3 - 2 = 1. The alive counter
    // goes the same way, and both keep the dead one.
    EXPECT_EQ(pGroup->GetNumGenerated(), 1);
    EXPECT_EQ(pGroup->GetAlive(), 1);
    Flush();
    // The points hold counts of their own, which have to agree with the group's: the remaining 1
    // belongs to sp1.
    int32_t iLeft = 0;
    for (const char* szPoint : {"sp1", "sp2", "sp3"})
        iLeft += CSpawnPointComponent::Of(m_pManager->FindEntity(CRntString(szPoint)))->GetNumGenerated();
    EXPECT_EQ(iLeft, 1);
    // The points that gave their counts back spawn again.
    pGroup->Disable();
    CSpawnGroupComponent::TNameList again;
    pGroup->Enable(again);
    EXPECT_EQ(again.GetCount(), 2);
    EXPECT_FALSE(again.Contains(CRntString("sp1_zombie")));
}

TEST_F(SpawnGroup, DeletingADeadUndeadThatMayStillRiseGivesItsCountBack) {
    CSpawnGroupComponent* pGroup = Group("Group01", GroupSource(false, 0, 0, 0.0f));
    Points("Group01", 2, 1);
    CSpawnGroupComponent::TNameList names;
    pGroup->Enable(names);
    ASSERT_EQ(names.GetCount(), 2);
    for (const CRntString& sName : names) {
        CEntity* pEntity = m_pManager->FindEntity(sName);
        // Both are dead, so the rule for ordinary entities would keep both counts. What differs
        // below is whether the undead AI can still bring its owner back.
        Alive(pEntity)->ForceState(CLifeComponent::E_LIFE_DEAD);
        Add<CNonDeadAIComponent>(pEntity, "AI");
    }
    // The first lies waiting to rise; the second has used its rebirths up.
    CNonDeadAIComponent::Of(m_pManager->FindEntity(CRntString("sp2_zombie")))->m_iMaxNumReborns = 0;
    pGroup->DeleteSpawnedEntities();
    EXPECT_EQ(pGroup->GetNumGenerated(), 1);
    EXPECT_EQ(pGroup->GetAlive(), 1);
    Flush();
    // The count returned belongs to the point whose entity could still rise, so sp1 is free to
    // spawn again and sp2 is not.
    EXPECT_EQ(CSpawnPointComponent::Of(m_pManager->FindEntity(CRntString("sp1")))->GetNumGenerated(), 0);
    EXPECT_EQ(CSpawnPointComponent::Of(m_pManager->FindEntity(CRntString("sp2")))->GetNumGenerated(), 1);
}

TEST_F(SpawnGroup, AdoptedDeathsAndDeathsAfterAResetKeepAliveSound) {
    CSpawnGroupComponent* pGroup = Group("Group01", GroupSource(true, 0, 5, 0.0f));
    Points("Group01", 2, 1);
    CSpawnGroupComponent::TNameList names;
    pGroup->Enable(names);
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_EQ(pGroup->GetAlive(), 2);
    // A summoned ally takes its maker's spawner name and is adopted.
    CEntity* pAlly = m_pManager->CreateEntity("Ally01", true);
    Add<CTestLife>(pAlly, "LIFE");
    pAlly->SetSpawnPointId(CRntString("sp1"));
    pGroup->AdoptEntity(pAlly);
    // The second adoption must not leave a second entry: after one death the ally is no longer
    // adopted at all.
    pGroup->AdoptEntity(pAlly);
    EXPECT_TRUE(pGroup->IsAdopted(pAlly));
    Log();
    Kill(pAlly->GetName());
    // The counter is 2 before the ally comes and 2 after it dies, so an adopted death must not be
    // taken off the group's own spawns.
    EXPECT_EQ(pGroup->GetAlive(), 2);
    EXPECT_FALSE(pGroup->IsAdopted(pAlly));
    EXPECT_EQ(Log().find("OnDead"), std::string::npos);
    // After Reset the deaths of those still living never take alive below 0.
    pGroup->Reset();
    EXPECT_EQ(pGroup->GetAlive(), 0);
    EXPECT_EQ(pGroup->GetNumGenerated(), 0);
    for (const CRntString& sName : names) Kill(sName);
    EXPECT_EQ(pGroup->GetAlive(), 0);
    EXPECT_NE(Log().find("OnDead,Group01,sp2,sp2_zombie;"), std::string::npos);
}

TEST_F(SpawnGroup, EventsReachHooksActionsAndTheManager) {
    CSpawnGroupComponent* pGroup = Group("Group01", GroupSource(false, 0, 0, 0.0f,
                                                                "bb 0 0\nffffff 0 0 0 0 0 0\n"
                                                                "b 0\nff 0 0\ni 0\n"
                                                                "ss Hooks.OnSpawnEnabled "
                                                                "Hooks.OnSpawnDisabled\n"));
    Points("Group01", 1, 1);
    // An action under event 3 (entity generated) calls the level's function with the new entity.
    SComponentMessage add(CRntString("SPAWNGROUP"), CRntString("AddTriggeredAction"), E_MESSAGE_SET);
    // The message holds two records in a row: the number of the event, then the action itself.
    add.m_Parameters.WriteFormat("si", "unused", 3);
    add.m_Parameters.WriteFormat("bssbsbsss", 0, "", "OnAction", 0, "", 0, "", "", "");
    ASSERT_EQ(pGroup->OnMessage(add), E_MESSAGE_HANDLED);
    SComponentMessage dropped(CRntString("SPAWNGROUP"), CRntString("AddTriggeredAction"), E_MESSAGE_SET);
    // The same action under event 0 is not kept, so the total below stays at 1.
    dropped.m_Parameters.WriteFormat("si", "unused", 0);
    dropped.m_Parameters.WriteFormat("bssbsbsss", 0, "", "OnAction", 0, "", 0, "", "", "");
    pGroup->OnMessage(dropped);
    EXPECT_EQ(pGroup->GetTriggeredActions().GetActionCount(), 1);
    EXPECT_EQ(pGroup->GetTriggeredActions().GetActionCount(CSpawnGroupComponent::E_EVENT_ENTITY_GENERATED), 1);
    Log();
    CSpawnGroupComponent::TNameList names;
    pGroup->Enable(names);
    // The whole text is compared, which fixes the order as well: the group's hooks and the manager
    // hear of the start before the entity is made, and the action runs after the hook for the
    // generated entity.
    EXPECT_EQ(Log(),
              "OnEnable,Group01;OnSpawnEnabled,Group01;MgrEnabled,Group01;OnBefore,{sp1_zombie};"
              "OnGenerated,sp1,sp1_zombie;Action,Group01,sp1_zombie;");
    Kill(CRntString("sp1_zombie"));
    // The group had a single entity, so its death is also the last one and both hooks run, one
    // after the other.
    EXPECT_EQ(Log(), "OnDead,Group01,sp1,sp1_zombie;OnAllDead,Group01;");

    // Custom events off: only hooks naming the manager run, no actions, the manager calls stay.
    pGroup->SetCustomEventsEnabled(false);
    SComponentMessage dead(CRntString("SPAWNGROUP"), CRntString("OnEntityDead"), E_MESSAGE_SET);
    // This hook names the manager, so it has to run even with custom events off.
    dead.m_Parameters.WriteFormat("s", "SpawnGroupManager.OnDead");
    ASSERT_EQ(pGroup->OnMessage(dead), E_MESSAGE_HANDLED);
    pGroup->Disable();
    // The point has used up its one spawn, and Disable does not give it back. Without this the
    // second start would make nothing.
    CSpawnPointComponent::Of(m_pManager->FindEntity(CRntString("sp1")))->SetNumGenerated(0);
    CSpawnGroupComponent::TNameList second;
    pGroup->Enable(second);
    EXPECT_EQ(Log(), "MgrDisabled,Group01;MgrEnabled,Group01;");
    ASSERT_EQ(second.GetCount(), 1);
    // The name is read from the list of new entities and not assumed to be the first one's again.
    const CRntString sSecond = second.GetHead()->m_value;
    Kill(sSecond);
    EXPECT_EQ(Log(), std::string("MgrDead,Group01,sp1,") + sSecond.CStr() + ";");
}

TEST_F(SpawnGroup, MessagesSetAndAnswerTheFields) {
    CSpawnGroupComponent* pGroup = Group("Group01", GroupSource(false, 4, 2, 0.0f, "bb 1 0\n"));
    // The group writes its answer into the parameters of the query it was sent, so the helper
    // returns those for the caller to read from the start.
    const auto query = [pGroup](const char* szName) {
        SComponentMessage message(CRntString("SPAWNGROUP"), CRntString(szName), E_MESSAGE_QUERY);
        EXPECT_EQ(pGroup->OnMessage(message), E_MESSAGE_HANDLED) << szName;
        return message.m_Parameters;
    };
    uint8_t uFlag = 0;
    query("IsAutomanaged").ReadFormatFromStart("b", &uFlag);
    EXPECT_EQ(uFlag, 1);
    query("IsGenerator").ReadFormatFromStart("b", &uFlag);
    EXPECT_EQ(uFlag, 0);
    int32_t iValue = 0;
    query("MaxToGenerate").ReadFormatFromStart("i", &iValue);
    EXPECT_EQ(iValue, 4);
    // The period travels as the bytes of an integer.
    const float fPeriod = 1.5f;
    int32_t iBits = 0;
    // The bytes are copied, not converted: a cast would turn 1.5 into 1, and the group would read
    // that back as a different number.
    std::memcpy(&iBits, &fPeriod, sizeof(iBits));
    SComponentMessage every(CRntString("SPAWNGROUP"), CRntString("GenerateEvery"), E_MESSAGE_SET);
    every.m_Parameters.WriteFormat("i", iBits);
    EXPECT_EQ(pGroup->OnMessage(every), E_MESSAGE_HANDLED);
    EXPECT_EQ(pGroup->GetGenerateEvery(), 1.5f);
    SComponentMessage ammo(CRntString("SPAWNGROUP"), CRntString("SetAmmoCharclasses"), E_MESSAGE_SET);
    ammo.m_Parameters.WriteFormat("ss", "AmmoBox", "unused");
    EXPECT_EQ(pGroup->OnMessage(ammo), E_MESSAGE_HANDLED);
    EXPECT_STREQ(pGroup->GetAmmoClass().CStr(), "AmmoBox");
    for (const char* szName : {"Enable", "Disable", "Reset"}) {
        SComponentMessage message(CRntString("SPAWNGROUP"), CRntString(szName), E_MESSAGE_SET);
        EXPECT_EQ(pGroup->OnMessage(message), E_MESSAGE_HANDLED) << szName;
    }
    // Disable came after Enable, and the Reset that followed must not switch the group on again.
    EXPECT_FALSE(pGroup->IsActive());
}
