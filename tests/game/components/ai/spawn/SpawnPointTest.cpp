// Spawn points: the record and its tails, the spawn test, the spawn and its hooks.
#include <gtest/gtest.h>

#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/ai/spawn/SpawnTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Adds nothing to SpawnWorld and only gives the suite its name. Each test gets its own run of
// SetUp and TearDown, so points, groups and the hook log do not carry over from one test to the
// next.
class SpawnPoint : public SpawnWorld {};

}  // namespace

// Checks how a record's text becomes fields, first with empty values and then with each tail
// filled in. No spawn is asked for until the last line, so the class names listed by the manager
// come from reading the records.
TEST_F(SpawnPoint, TheRecordItsTailsAndTheRequestedName) {
    // A bare record: no class means the light skeleton, no free-space test, no delay, no limit.
    CSpawnPointComponent* pBare = Point("sp00", "sssssb \"\" \"\" \"\" \"\" \"\" 0");
    EXPECT_STREQ(pBare->GetCharClass().CStr(), CSpawnPointComponent::kDefaultCharClass);
    EXPECT_FALSE(pBare->GetRequireFreeSpace());
    EXPECT_EQ(pBare->GetSpawnDelay(), 0.0f);
    EXPECT_EQ(pBare->GetMaxToGenerate(), -1);
    // An empty group name leaves the point without a group. Below, the group entity is made before
    // the point that names it.
    EXPECT_TRUE(pBare->GetSpawnGroup().IsEmpty());  // no group entity of that name

    // Every tail; the group entity exists already, so the point registers.
    CSpawnGroupComponent* pGroup = Group("Group01", GroupSource(false, 0, 0, 0.0f));
    // The first line holds the group, the class, the start animation, the before hook, the
    // generated hook and the floor flag, in that order. The tails follow: "b 1" turns on the
    // free-space test, and "fi 2.5 3" gives a delay of 2.5 and a limit of 3.
    CSpawnPointComponent* pFull =
        Point("sp01", "sssssb Group01 zombie relax Hooks.OnBefore Hooks.PointGenerated 1\nb 1\nfi 2.5 3\n");
    EXPECT_STREQ(pFull->GetCharClass().CStr(), "zombie");
    EXPECT_TRUE(pFull->GetSpawnOnFloor());
    EXPECT_TRUE(pFull->GetRequireFreeSpace());
    EXPECT_EQ(pFull->GetSpawnDelay(), 2.5f);
    EXPECT_EQ(pFull->GetMaxToGenerate(), 3);
    EXPECT_STREQ(pFull->GetSpawnGroup().CStr(), "Group01");
    CSpawnGroupComponent::TEntityList points;
    pGroup->GetSpawnPoints(points);
    ASSERT_EQ(points.GetCount(), 1);
    EXPECT_EQ(points.GetHead()->m_value, pFull->GetOwner());
    // The classes are listed upper-cased, once each.
    const auto& listed = m_pManager->GetSpawnedCharClassNames();
    EXPECT_TRUE(listed.Contains(CRntString("SKELETON_LIGHT")));
    EXPECT_TRUE(listed.Contains(CRntString("ZOMBIE")));
    // Two names for two points: the bare one contributes the default class and the full one
    // "zombie". A second point of either class would leave the count at 2.
    EXPECT_EQ(listed.GetCount(), 2);

    // A class name that could leave the class folders is refused.
    CSpawnPointComponent* pUnsafe = Point("sp02", "sssssb \"\" ../zombie \"\" \"\" \"\" 0");
    // A refused name is not the same as an empty one. The empty class of sp00 became the default
    // skeleton, while this one stays empty, so the spawn below returns an empty name instead of
    // making a substitute.
    EXPECT_TRUE(pUnsafe->GetCharClass().IsEmpty());
    EXPECT_TRUE(pUnsafe->SpawnEntity().IsEmpty());
}

// Follows one spawn from end to end: the new entity's name, place and links, the order of the
// hooks, and the counts on both the point and its group. The same point then spawns through a
// message and finally fails on an unknown class.
TEST_F(SpawnPoint, ASpawnPlacesTheEntityAndTellsEverybody) {
    Group("Group01", GroupSource(false, 0, 0, 0.0f));
    // The script component (last argument) is needed for the point's own generated hook. The
    // group's hooks run through the script component that Group adds to the group entity.
    CSpawnPointComponent* pPoint =
        Point("sp01", "sssssb Group01 zombie \" \" \"\" Hooks.PointGenerated 0", CVector3D(300, 10, 40), true);
    // Point only sets a position, so the facing is stored here, before the spawn that has to hand
    // it on to the zombie.
    pPoint->GetOwner()->StoreTransform(CVector3D(300, 10, 40), CVector3D(0, -1.57f, 0));
    // The result is dropped on purpose: reading the log also clears it, so the comparison below
    // sees only what the spawn itself logs.
    Log();
    const CRntString sName = pPoint->SpawnEntity();
    // The entity is named after the point and the class: "sp01" and "zombie" give "sp01_zombie".
    // The hooks receive this same name.
    ASSERT_STREQ(sName.CStr(), "sp01_zombie");
    CEntity* pZombie = m_pManager->FindEntity(sName);
    ASSERT_NE(pZombie, nullptr);
    EXPECT_EQ(pZombie->GetPosition(), CVector3D(300, 10, 40));
    EXPECT_EQ(pZombie->GetDirection().y, -1.57f);
    EXPECT_STREQ(pZombie->GetSpawnPointId().CStr(), "sp01");
    EXPECT_TRUE(m_pScenario->GetEntities().Contains(pZombie));
    EXPECT_EQ(pPoint->GetNumGenerated(), 1);
    // The group's before hook, then its generated hook, then the point's.
    EXPECT_EQ(Log(), "OnBefore,{sp01_zombie};OnGenerated,sp01,sp01_zombie;PointGenerated,sp01,sp01_zombie;");
    // The group is looked up from the point's name rather than taken from the Group call, which
    // also proves that the point was registered with it.
    CSpawnGroupComponent* pGroup = CSpawnPointComponent::FindGroupOfSpawnPoint(CRntString("sp01"));
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetAlive(), 1);
    EXPECT_EQ(pGroup->GetNumGenerated(), 1);

    // The message spawns too; a class that is not loaded spawns nothing and counts nothing.
    SComponentMessage generate(CRntString("SPAWNPOINT"), CRntString("GenerateEntity"), E_MESSAGE_SET);
    EXPECT_EQ(pPoint->OnMessage(generate), E_MESSAGE_HANDLED);
    EXPECT_EQ(pPoint->GetNumGenerated(), 2);
    // The class can be changed on a live point. "ghost" is accepted as a name, and only the spawn
    // finds that no such class is registered.
    SComponentMessage cls(CRntString("SPAWNPOINT"), CRntString("CharClass"), E_MESSAGE_SET);
    cls.m_Parameters.WriteFormat("s", "ghost");
    EXPECT_EQ(pPoint->OnMessage(cls), E_MESSAGE_HANDLED);
    EXPECT_STREQ(pPoint->GetCharClass().CStr(), "ghost");
    EXPECT_TRUE(pPoint->SpawnEntity().IsEmpty());
    // Still 2, one from the direct call and one from the message. A failed spawn must not use up
    // part of the limit.
    EXPECT_EQ(pPoint->GetNumGenerated(), 2);
}

// Runs one point per before hook and compares the name and the count that result. A table returned
// by the hook can cancel the spawn or replace its class; with no table or no such function, the
// record's class stands.
TEST_F(SpawnPoint, BeforeHookTablesCancelOrChangeTheSpawn) {
    struct SCase {
        const char* szHook;
        const char* szName;  // "" when nothing is made
        int32_t iGenerated;
    };
    const SCase aCases[] = {
        {"Hooks.Cancel", "", 0},                        // Generate false
        {"Hooks.ToSkeleton", "spX_skeleton_light", 1},  // a new class without a name
        {"Hooks.Unsafe", "", 0},                        // a class name that is refused
        {"Hooks.OnBefore", "spX_zombie", 1},            // no table back: as it was
        {"Hooks.Missing", "spX_zombie", 1},             // no such function
    };
    // Numbers the points spX0 to spX4, so that each case has its own point and its spawned entity
    // a distinct name.
    int i = 0;
    for (const SCase& c : aCases) {
        const std::string sPoint = "spX" + std::to_string(i++);
        CSpawnPointComponent* pPoint =
            Point(sPoint.c_str(), std::string("sssssb \"\" zombie \"\" ") + c.szHook + " \"\" 0", CVector3D(), true);
        // The table writes "spX" for whichever point is running. For the second case, substr(3)
        // turns "spX_skeleton_light" into "_skeleton_light", and with the point's name in front it
        // becomes "spX1_skeleton_light". An empty entry stays empty.
        const std::string sExpected = c.szName[0] != '\0' ? sPoint + std::string(c.szName).substr(3) : "";
        EXPECT_STREQ(pPoint->SpawnEntity().CStr(), sExpected.c_str()) << c.szHook;
        EXPECT_EQ(pPoint->GetNumGenerated(), c.iGenerated) << c.szHook;
    }
    // Without a script component the point's own hook is not called.
    CSpawnPointComponent* pBare = Point("spY", "sssssb \"\" zombie \"\" Hooks.Cancel \"\" 0");
    // Hooks.Cancel would have stopped this spawn, so getting a zombie shows that the hook was not
    // run.
    EXPECT_STREQ(pBare->SpawnEntity().CStr(), "spY_zombie");
}

// CanSpawn combines three conditions. Each block below switches the other two off in the record,
// or passes a time of -1, so that a single condition decides the answer.
TEST_F(SpawnPoint, TheSpawnTestWeighsDelayLimitAndFreeSpace) {
    struct SCase {
        float fDelay;
        float fTime;
        bool bCan;
    };
    // A time of -1 skips the delay, so even 5 s passes. Otherwise the delay must have been
    // reached, and equality is enough: 2.0 at 2.0 passes, 2.1 at 2.0 does not.
    const SCase aCases[] = {{5.0f, -1.0f, true}, {2.0f, 2.0f, true}, {2.1f, 2.0f, false}, {0.0f, 0.0f, true}};
    for (const SCase& c : aCases) {
        char acSource[128];
        // "b 0" turns the free-space test off and the limit of -1 means no limit, which leaves
        // only the delay to decide.
        std::snprintf(acSource, sizeof(acSource), "sssssb \"\" zombie \"\" \"\" \"\" 0\nb 0\nfi %g -1",
                      double(c.fDelay));
        CSpawnPointComponent* pPoint = Point("spD", acSource);
        EXPECT_EQ(pPoint->CanSpawn(c.fTime), c.bCan) << c.fDelay << " at " << c.fTime;
    }
    // MaxToGenerate 3 refuses the fourth; 0 never spawns.
    CSpawnPointComponent* pThree = Point("sp3", "sssssb \"\" zombie \"\" \"\" \"\" 0\nb 0\nfi 0 3");
    // The test is repeated before each spawn because the successful spawns are what fill the
    // limit: the counts before them are 0, 1 and 2, all below 3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pThree->CanSpawn(-1.0f)) << i;
        EXPECT_FALSE(pThree->SpawnEntity().IsEmpty());
    }
    EXPECT_FALSE(pThree->CanSpawn(-1.0f));
    CSpawnPointComponent* pNone = Point("sp0", "sssssb \"\" zombie \"\" \"\" \"\" 0\nb 0\nfi 0 0");
    // Zero is a real limit and not a way of writing "unlimited"; that is -1.
    EXPECT_FALSE(pNone->CanSpawn(-1.0f));

    // With the free-space test an enemy on the point blocks it until it moves away.
    CSpawnPointComponent* pFree = Point("spF", "sssssb \"\" zombie \"\" \"\" \"\" 0\nb 1", CVector3D(500, 0, 0));
    EXPECT_TRUE(pFree->CanSpawn(-1.0f));
    // The enemy stands 10 units from the point with a radius of 20, and the zombie class has a
    // radius of 30, so the two would overlap. At 800 the gap is 300 and the point is free again.
    CEntity* pEnemy = Make("Enemy01", CVector3D(510, 0, 0));
    pEnemy->SetRadius(20.0f);
    Add<CEnemyMovement>(pEnemy, "MOVEMENT");
    Add<CEntityCollisionComponent>(pEnemy, "ENTITYCOLLISION");
    pEnemy->InitializeComponents();
    EXPECT_FALSE(pFree->CanSpawn(-1.0f));
    pEnemy->StorePosition(CVector3D(800, 0, 0));
    EXPECT_TRUE(pFree->CanSpawn(-1.0f));
    // A class that is not loaded passes the free-space test.
    pEnemy->StorePosition(CVector3D(510, 0, 0));
    SComponentMessage cls(CRntString("SPAWNPOINT"), CRntString("CharClass"), E_MESSAGE_SET);
    cls.m_Parameters.WriteFormat("s", "ghost");
    pFree->OnMessage(cls);
    // The enemy is back where it blocked the zombie, so only the class has changed. Passing the
    // test does not promise an entity: SpawnEntity still returns an empty name for such a class.
    EXPECT_TRUE(pFree->CanSpawn(-1.0f));
}

// Writes each field by message and reads it back through the getters, then reads the two counters
// through query messages as well.
TEST_F(SpawnPoint, MessagesSetAndAnswerTheFields) {
    CSpawnPointComponent* pPoint = Point("sp01", "sssssb \"\" zombie \"\" \"\" \"\" 0");
    // Builds a set message, lets the caller write its value into the parameters and returns the
    // point's answer. A writer that writes nothing gives a message without a value.
    const auto set = [pPoint](const char* szName, auto write) {
        SComponentMessage message(CRntString("SPAWNPOINT"), CRntString(szName), E_MESSAGE_SET);
        write(message.m_Parameters);
        return pPoint->OnMessage(message);
    };
    EXPECT_EQ(set("MaxToGenerate", [](base::file::CRntFile& f) { f.WriteFormat("i", 7); }), E_MESSAGE_HANDLED);
    EXPECT_EQ(set("NumGenerated", [](base::file::CRntFile& f) { f.WriteFormat("i", 4); }), E_MESSAGE_HANDLED);
    EXPECT_EQ(set("SpawnOnFloor", [](base::file::CRntFile& f) { f.WriteFormat("b", 1); }), E_MESSAGE_HANDLED);
    EXPECT_EQ(set("StartAnimation", [](base::file::CRntFile& f) { f.WriteFormat("s", "walk"); }), E_MESSAGE_HANDLED);
    EXPECT_EQ(set("OnBeforeGenerate", [](base::file::CRntFile& f) { f.WriteFormat("s", "A.B"); }), E_MESSAGE_HANDLED);
    EXPECT_EQ(set("OnEntityGenerated", [](base::file::CRntFile& f) { f.WriteFormat("s", "C.D"); }), E_MESSAGE_HANDLED);
    EXPECT_EQ(set("RenderDebug", [](base::file::CRntFile&) {}), E_MESSAGE_HANDLED);
    EXPECT_EQ(set("MaxToGenerate", [](base::file::CRntFile&) {}), E_MESSAGE_FAILED);  // no value
    // Still 7: the message without a value failed and left the earlier setting alone.
    EXPECT_EQ(pPoint->GetMaxToGenerate(), 7);
    EXPECT_EQ(pPoint->GetNumGenerated(), 4);
    EXPECT_TRUE(pPoint->GetSpawnOnFloor());
    EXPECT_STREQ(pPoint->GetStartAnimation().CStr(), "walk");
    EXPECT_STREQ(pPoint->GetOnBeforeGenerate().CStr(), "A.B");
    EXPECT_STREQ(pPoint->GetOnEntityGenerated().CStr(), "C.D");
    for (const char* szName : {"MaxToGenerate", "NumGenerated"}) {
        SComponentMessage query(CRntString("SPAWNPOINT"), CRntString(szName), E_MESSAGE_QUERY);
        ASSERT_EQ(pPoint->OnMessage(query), E_MESSAGE_HANDLED);
        int32_t iValue = 0;
        query.m_Parameters.ReadFormatFromStart("i", &iValue);
        // The first letter tells the two queries apart: 'M' for MaxToGenerate expects 7, the other
        // expects 4.
        EXPECT_EQ(iValue, szName[0] == 'M' ? 7 : 4) << szName;
    }
}

TEST_F(SpawnPoint, TheStartActionFallsBackToTheDefaultAction) {
    // Declares the actions "relax" and "walk" and no "fly", so the cases below can ask for a known
    // start, an unknown one and a blank one.
    CCharClass* pClass = test_support::LoadClassSource(
        "class walker\n"
        "component ANIMATION CAnimationComponent 10 0\n"
        "startup SetInitialDefaulLoop 0 0\n"
        "prop Param1 s relax\n"
        "anim relax 30 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
        "anim walk 30 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
    ASSERT_NE(pClass, nullptr);
    // Must come before the points spawn, since a class that is not registered yields no entity.
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("walker"), pClass));
    struct SCase {
        const char* szStart;
        const char* szPlaying;
    };
    // The record's blank start names no action, as does an unknown one: the default action starts.
    for (const SCase& c : {SCase{"walk", "walk"}, SCase{"fly", "relax"}, SCase{"\" \"", "relax"}}) {
        // The start is pasted into the record as source text, which is why the blank case carries
        // its own quotes.
        CSpawnPointComponent* pPoint = Point("spW", std::string("sssssb \"\" walker ") + c.szStart + " \"\" \"\" 0");
        CEntity* pWalker = m_pManager->FindEntity(pPoint->SpawnEntity());
        ASSERT_NE(pWalker, nullptr) << c.szStart;
        CAnimationComponent* pAnimation = CAnimationComponent::Of(pWalker);
        ASSERT_NE(pAnimation, nullptr);
        EXPECT_STREQ(pAnimation->GetCurrentActionName().CStr(), c.szPlaying) << c.szStart;
    }
}
