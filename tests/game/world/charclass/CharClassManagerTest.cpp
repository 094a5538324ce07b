// The class registry: loading by name, dependencies, entity creation,
// deletion by flags, release and the boss help.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <lua.hpp>

#include "base/log/Log.h"
#include "base/log/LogCapture.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "services/scoreboards/BossRush.h"
#include "tests/game/world/charclass/CharClassWorld.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;

namespace {

// The pointer is dereferenced without a check, so the registry instance must exist whenever a test
// calls this.
CCharClassManager& Classes() { return *CCharClassManager::GetInstance(); }

// Names come out in the order of the registry list, which the dependency and deletion tests
// compare as well as the names themselves.
std::vector<std::string> RegistryNames() {
    std::vector<std::string> out;
    for (auto* p = Classes().GetRegistry().GetHead(); p != nullptr; p = p->GetNext()) out.push_back(p->GetKey().CStr());
    return out;
}

// Looks for an exact entry such as "HeroA:LOW:Later" anywhere in the log shared by all probe
// components. Entries stay until a test clears the log, so a check that something did not happen
// needs a clear before the step it is about.
bool Logged(const std::string& entry) {
    for (const std::string& s : CProbeComponent::s_Log) {
        if (s == entry) return true;
    }
    return false;
}

using CharClassManagerTest = CharClassWorld;

// The file path is built from the name in lower case, while the registry key keeps the case it was
// asked for. "Hero" and "HERO" therefore read the same file but become two classes.
TEST_F(CharClassManagerTest, ASecondLoadReadsNothingAndLetterCaseMakesAnotherClass) {
    m_Files.PutClass("actors/characters/hero/charclasses/hero.bqvad", "class Stored\n");
    Classes().LoadCharClass(CRntString("Hero"), CRntString(""));
    CCharClass* pHero = Classes().FindCharClass(CRntString("Hero"));
    ASSERT_NE(pHero, nullptr);
    EXPECT_STREQ(pHero->GetName().CStr(), "Hero");  // the requested name replaces the stored one
    // With the file gone, a second load that tried to read again would fail; finding the same
    // pointer afterwards shows that the registered class was used.
    m_Files.Remove("actors/characters/hero/charclasses/hero.bqvad");
    Classes().LoadCharClass(CRntString("Hero"), CRntString(""));
    EXPECT_EQ(Classes().FindCharClass(CRntString("Hero")), pHero);
    EXPECT_EQ(RegistryNames(), std::vector<std::string>({"Hero"}));

    // The file has to come back, because "HERO" is not registered yet and must be read from it.
    m_Files.PutClass("actors/characters/hero/charclasses/hero.bqvad", "class Stored\n");
    Classes().LoadCharClass(CRntString("HERO"), CRntString(""));
    EXPECT_EQ(RegistryNames(), std::vector<std::string>({"Hero", "HERO"}));
    EXPECT_NE(Classes().FindCharClass(CRntString("HERO")), pHero);
}

// The report is made when a class file is loaded, not when an entity is built from it. Hero and
// Mage both name the same unknown component class, and each file gets its own line, so the report
// is per file and not once per component class.
TEST_F(CharClassManagerTest, AComponentClassNobodyRegisteredIsReportedOnceNamingTheFile) {
    m_Files.PutClass("actors/characters/hero/charclasses/hero.bqvad",
                     "class Hero\ncomponent LIFE CNoSuchLifeComponent 100 0\ncomponent PROBE CProbeComponent 90 0\n");
    m_Files.PutClass("actors/characters/mage/charclasses/mage.bqvad",
                     "class Mage\ncomponent LIFE CNoSuchLifeComponent 100 0\n");
    // Collects the lines of the "types" channel from here on; the counts below include whatever
    // either load writes there.
    base::log::CLogCapture capture("types");
    Classes().LoadCharClass(CRntString("Hero"), CRntString(""));
    Classes().LoadCharClass(CRntString("Mage"), CRntString(""));
    // An unknown component class does not make the load fail; the class is registered and can
    // still produce entities.
    ASSERT_NE(Classes().FindCharClass(CRntString("Hero")), nullptr);
    ASSERT_EQ(capture.Lines().size(), 2u) << capture.Text();
    EXPECT_NE(capture.Lines()[0].find("hero.bqvad"), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Lines()[0].find("CNoSuchLifeComponent"), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Lines()[1].find("mage.bqvad"), std::string::npos) << capture.Text();

    // The entity is made without it; a second entity of the class says nothing more.
    CEntity* pHero = Classes().CreateEntityFromClass(false, CRntString("Hero1"),
                                                     Classes().FindCharClass(CRntString("Hero")), false, false, false);
    ASSERT_NE(pHero, nullptr);
    EXPECT_EQ(pHero->GetComponent<CComponent>(CRntString("LIFE")), nullptr);
    // Skipping the unknown LIFE entry must not end the component loop: PROBE comes after it in the
    // file and is still built.
    EXPECT_NE(pHero->GetComponent<CComponent>(CRntString("PROBE")), nullptr);
    Classes().CreateEntityFromClass(false, CRntString("Hero2"), Classes().FindCharClass(CRntString("Hero")), false,
                                    false, false);
    // Still the two lines from loading, after two entities were made from the class.
    EXPECT_EQ(capture.Lines().size(), 2u) << capture.Text();
}

TEST_F(CharClassManagerTest, FoldersAreTriedInOrderWithTheLogicFolderLast) {
    struct {
        std::vector<const char*> kinds;
        const char* szFound;  // secondary name of the class read; null: none
    } const cases[] = {{{"props", "weapons", "characters"}, "weapons"},
                       {{"props", "characters"}, "characters"},
                       {{"props", "logic"}, "props"},
                       {{"logic"}, "logic"},
                       {{}, nullptr}};
    // Taken together the cases fix the search order as weapons, characters, props, logic. The
    // first puts weapons before the other two, the second characters before props, the third props
    // before logic.
    int32_t i = 0;
    for (const auto& c : cases) {
        // Each case uses a new name, Thing0 to Thing4, so neither the files nor the registered
        // class of an earlier case can answer for a later one.
        const std::string sName = "Thing" + std::to_string(i++);
        // Drops the five letters of "Thing" and keeps the number: "Thing3" gives "thing3", the
        // lower-case form the file paths need.
        std::string sLower = "thing" + sName.substr(5);
        // The secondary name of each file is its own folder, which later tells which of the
        // candidates was read.
        for (const char* szKind : c.kinds) {
            m_Files.PutClass(std::string("actors/") + szKind + "/" + sLower + "/charclasses/" + sLower + ".bqvad",
                             std::string("class X ") + szKind + "\n");
        }
        Classes().LoadCharClass(CRntString(sName.c_str()), CRntString(""));
        CCharClass* pClass = Classes().FindCharClass(CRntString(sName.c_str()));
        // With no file in any folder the load leaves nothing in the registry, not even an empty
        // entry.
        if (c.szFound == nullptr) {
            EXPECT_EQ(pClass, nullptr) << sName;
        } else {
            ASSERT_NE(pClass, nullptr) << sName;
            EXPECT_STREQ(pClass->GetSecondaryName().CStr(), c.szFound) << sName;
        }
    }
}

TEST_F(CharClassManagerTest, NamesThatCouldLeaveTheClassFoldersLoadNothing) {
    // Class files stand both inside a class folder and outside of them, so that a name leading to
    // either place would leave a class in the registry.
    m_Files.PutClass("actors/logic/hero/charclasses/hero.bqvad", "class Hero\n");
    m_Files.PutClass("hero/charclasses/hero.bqvad", "class Hero\n");
    // The list covers the empty name, both kinds of slash, a drive colon and two dots in a row,
    // even inside a word as in "he..ro".
    for (const char* szName : {"", "../hero", "..", "a/hero", "a\\hero", "c:hero", "he..ro"}) {
        Classes().LoadCharClass(CRntString(szName), CRntString(""));
        EXPECT_EQ(Classes().FindCharClass(CRntString(szName)), nullptr) << szName;
    }
    // Looks at the whole registry, so a class stored under some other key than the requested name
    // would be noticed too.
    EXPECT_EQ(Classes().GetRegistry().GetCount(), 0);
    // A name with a dot or a dash is fine.
    m_Files.PutClass("actors/logic/hero-2.b/charclasses/hero-2.b.bqvad", "class Hero\n");
    // A single dot is accepted, in contrast to the ".." above, and the capital H is lowered for
    // the path as usual.
    Classes().LoadCharClass(CRntString("Hero-2.b"), CRntString(""));
    EXPECT_NE(Classes().FindCharClass(CRntString("Hero-2.b")), nullptr);
}

// Kept outside the fixture because a log sink is a plain function pointer and cannot carry state
// of its own.
std::vector<std::string> g_warnings;
void KeepWarnings(base::log::ELevel eLevel, const char* pChannel, const char* pLine) {
    // Levels with a value above Warn are dropped. Info is one of them, so the missing Hero class
    // below adds no entry.
    if (eLevel <= base::log::ELevel::Warn) g_warnings.push_back(std::string(pChannel) + ": " + pLine);
}

TEST_F(CharClassManagerTest, ADamagedClassFileIsNamedAtWarn) {
    // Three bytes; a whole class whose header tag lost its first bytes (its records still read).
    std::vector<uint8_t> untagged = test_support::ClassBytes("class Mage\nprop Radius f 2\n");
    // XOR with a value other than zero changes each of the four bytes for certain, while the
    // length and the rest of the file stay as they were.
    for (size_t i = 0; i < 4; ++i) untagged[i] ^= 0xA5;
    const std::vector<uint8_t> cases[] = {{1, 2, 3}, untagged};
    for (const std::vector<uint8_t>& bytes : cases) {
        m_Files.Put("actors/characters/mage/charclasses/mage.bqvad", bytes);
        // Emptied for each case, since the check below expects exactly one entry per damaged file.
        g_warnings.clear();
        // The returned sink is kept and put back right after the loads, before the checks. A
        // failing ASSERT leaves the function at once and would otherwise leave KeepWarnings
        // installed for later tests.
        base::log::TLogSink pfnOld = base::log::SetSink(&KeepWarnings);
        // No file exists for Hero. This load stands next to the damaged one to show that a missing
        // file and a damaged file are reported at different levels.
        Classes().LoadCharClass(CRntString("Hero"), CRntString(""));
        Classes().LoadCharClass(CRntString("Mage"), CRntString(""));
        base::log::SetSink(pfnOld);
        // Neither load registers anything, so the second case finds Mage unknown and reads the new
        // bytes.
        EXPECT_EQ(Classes().GetRegistry().GetCount(), 0);
        // A missing class is said at info: some are asked for in case they exist.
        ASSERT_EQ(g_warnings.size(), 1u);
        // The text before the first colon is the channel, put there by KeepWarnings; the rest must
        // name both the class and the full path of the file.
        EXPECT_EQ(g_warnings[0],
                  "world: character class Mage: the file \"actors/characters/mage/charclasses/mage.bqvad\" is "
                  "damaged; the class is not loaded");
    }
}

// Spear names Orc and Orc names Spear, so the loader has to stop at a class it already knows or it
// would never finish. Boss is named just by Orc and still has to arrive.
TEST_F(CharClassManagerTest, DependenciesNamingEachOtherLoadOnce) {
    m_Files.PutClass("actors/logic/boss/charclasses/boss.bqvad", "class Boss\n");
    m_Files.PutClass("actors/weapons/spear/charclasses/spear.bqvad",
                     "class Spear\nprop \"CharClass Dependencies\" s Orc\n");
    // The spaces around the names and the comma at the end are deliberate: names are trimmed, and
    // the empty piece after the last comma is not taken for a class.
    AddClass("Orc", "prop \"CharClass Dependencies\" s \" Spear , Boss,\"\n");
    Classes().LoadCharClass(CRntString("Spear"), CRntString(""));
    EXPECT_EQ(RegistryNames(), std::vector<std::string>({"Orc", "Spear", "Boss"}));
}

// Follows one entity from class data to its finished state. The class lists LOW before HIGH
// although HIGH has the higher priority, so the log shows which steps follow priority and which
// follow the file. GONE has an unknown component class, and its message must vanish with it.
TEST_F(CharClassManagerTest, CreatedEntitiesAreBuiltAndConfiguredFromTheClass) {
    AddClass("Hero", R"(
prop Radius f 40
prop Height f 180
prop DimY f 90
bank sounds/hero.bnk
component LOW CProbeComponent 10 2
startup Note 0 0
prop Param1 s first
startup Later 0 1
component GONE CNoSuchComponent 50 0
startup Note 0 0
prop Param1 s lost
component HIGH CProbeComponent 20 0
startup Note 1 0
prop Param1 s second
)");
    // The first flag puts the entity in the loose list and the second runs PreBeginPlay; the
    // creation of pOther below turns both off.
    CEntity* pEntity = Classes().CreateEntity(CRntString("Hero"), CRntString("HeroA"), true, true, true, false);
    ASSERT_NE(pEntity, nullptr);
    EXPECT_STREQ(pEntity->GetName().CStr(), "HeroA");
    // The entity refers to the registered class object itself, so the class must outlive it or be
    // detached from it first.
    EXPECT_EQ(pEntity->GetCharClass<CCharClass>(), Classes().FindCharClass(CRntString("Hero")));
    EXPECT_STREQ(pEntity->GetCharClassName()->CStr(), "Hero");
    EXPECT_TRUE(m_pManager->GetLooseEntities().Contains(pEntity));

    ASSERT_EQ(pEntity->GetComponents().GetCount(), 2);
    // The list is sorted by priority: HIGH with 20 comes before LOW with 10, against the order of
    // the file.
    EXPECT_STREQ(pEntity->GetComponents().GetHead()->m_value->GetKey().CStr(), "HIGH");
    // LOW runs at 2 updates per second, so its period is 0.5. The accumulator starts at that same
    // value and not at 0.
    EXPECT_EQ(pEntity->GetComponents().GetTail()->m_value->GetUpdatePeriod(), 0.5f);
    EXPECT_EQ(pEntity->GetComponents().GetTail()->m_value->GetUpdateAccumulator(), 0.5f);
    // Initialize runs by priority, for all components before the first message is sent. Startup
    // messages and PreBeginPlay then follow the order of the file, LOW first. "Later" is marked as
    // deferred and is absent, as is the "lost" message of GONE.
    const std::vector<std::string> expected = {"HeroA:HIGH:Initialize",  "HeroA:LOW:Initialize",
                                               "HeroA:LOW:Note=first",   "HeroA:HIGH:Note=second",
                                               "HeroA:LOW:PreBeginPlay", "HeroA:HIGH:PreBeginPlay"};
    EXPECT_EQ(CProbeComponent::s_Log, expected);

    // Present values are copied; a missing dimension is 0, a missing scale keeps the default.
    EXPECT_EQ(pEntity->GetRadius(), 40.0f);
    // The base values are set together with the current ones.
    EXPECT_EQ(pEntity->GetBaseRadius(), 40.0f);
    EXPECT_EQ(pEntity->GetHeight(), 180.0f);
    EXPECT_EQ(pEntity->GetVerticalOffset(), 0.0f);
    EXPECT_EQ(pEntity->GetDimensions().y, 90.0f);
    // DimY alone is given, so x falls back to 0 while y is 90; one missing component does not
    // discard the others.
    EXPECT_EQ(pEntity->GetDimensions().x, 0.0f);
    EXPECT_EQ(pEntity->GetBaseDimensions().y, 90.0f);
    EXPECT_EQ(pEntity->GetScale(), 1.0f);
    EXPECT_EQ(pEntity->GetPosition().x, 0.0f);
    ASSERT_EQ(pEntity->GetSoundBanks().GetCount(), 1);
    EXPECT_STREQ(pEntity->GetSoundBanks().GetHead()->m_value.CStr(), "sounds/hero.bnk");

    // Without PreBeginPlay and outside the loose list.
    CProbeComponent::s_Log.clear();
    CEntity* pOther = Classes().CreateEntity(CRntString("Hero"), CRntString("HeroA"), false, false, true, false);
    ASSERT_NE(pOther, nullptr);
    // HeroA is taken by the first entity, so the new one gets the suffix "_1".
    EXPECT_STREQ(pOther->GetName().CStr(), "HeroA_1");
    EXPECT_FALSE(m_pManager->GetLooseEntities().Contains(pOther));
    EXPECT_FALSE(Logged("HeroA_1:LOW:PreBeginPlay"));
    // A deferred startup message is not sent by creation.
    EXPECT_FALSE(Logged("HeroA_1:LOW:Later"));
    // This entity was kept out of the loose list, so the test deletes it itself.
    base::mem::Delete(pOther);

    // An unknown class name and a null class both give null instead of an empty entity.
    EXPECT_EQ(Classes().CreateEntity(CRntString("Nobody"), CRntString("X"), true, true, true, false), nullptr);
    EXPECT_EQ(Classes().CreateEntityFromClass(true, CRntString("X"), nullptr, true, true, false), nullptr);
}

TEST_F(CharClassManagerTest, ClassDataReachesTheEntityAndTheRegistryThroughTheirSeams) {
    AddClass("Crate", R"(
prop "Add As Item Entity" b 1
prop Scale f 2
component BODY CProbeComponent 10 0
startup Note 1 1
prop Param1 s deferred
)");
    CEntity* pCrate = Classes().CreateEntity(CRntString("Crate"), CRntString("CrateA"), true, false, true, false);
    ASSERT_NE(pCrate, nullptr);
    EXPECT_EQ(pCrate->GetScale(), 2.0f);
    // New entities wait in the loose list; the lookups by name below find them once they have been
    // filed.
    m_pManager->FileLooseEntities();
    // The "Add As Item Entity" property picks the list: the crate goes to the items and not to the
    // general entities.
    EXPECT_NE(m_pManager->GetItemEntities().Find(CRntString("CrateA")), nullptr);
    EXPECT_EQ(m_pManager->GetEntities().Find(CRntString("CrateA")), nullptr);
    // The entity's own first take sends the deferred message through the class's entries.
    CProbeComponent::s_Log.clear();
    pCrate->ResetForReuse();
    // The whole log is compared, so the reset may send the deferred message and nothing else; a
    // second Initialize of BODY would fail here.
    EXPECT_EQ(CProbeComponent::s_Log, std::vector<std::string>({"CrateA:BODY:Note=deferred"}));
}

// Flag 1 deletes classes with Volatile false and flag 2 the volatile ones; a class without the
// property counts as volatile. Flag 4 deletes the class of the player, which the other two leave
// alone: Hero is volatile and still survives 2. The flags add up, so 5 = 1 + 4 deletes Per and
// Hero, and 255 empties the registry.
TEST_F(CharClassManagerTest, DeleteAllFollowsItsFlags) {
    struct {
        int32_t iFlags;
        std::vector<std::string> kept;
    } const cases[] = {{1, {"Hero", "Vol", "NoFlag"}},
                       {2, {"Hero", "Per"}},
                       {4, {"Per", "Vol", "NoFlag"}},
                       {5, {"Vol", "NoFlag"}},
                       {255, {}}};
    for (const auto& c : cases) {
        // The classes are added anew for each case, because the case before ended by deleting them
        // all.
        AddClass("Hero", "prop Volatile b 1\ncomponent INPUT CInputComponent 1 0\n");
        AddClass("Per", "prop Volatile b 0\n");
        AddClass("Vol", "prop Volatile b 1\n");
        AddClass("NoFlag", "");
        CEntity* pPlayer = Classes().CreateEntity(CRntString("Hero"), CRntString("Player"), true, false, false, false);
        // The player is recognised when the loose entities are filed. Without this step GetPlayer
        // would not return it and the class of the player would not be known to DeleteAll.
        m_pManager->FileLooseEntities();
        ASSERT_EQ(m_pManager->GetPlayer(), pPlayer);
        Classes().DeleteAll(c.iFlags);
        EXPECT_EQ(RegistryNames(), c.kept) << "flags " << c.iFlags;
        // An entity can outlive its class, so deletion has to clear the pointer in the entity; it
        // stays set exactly where Hero is kept.
        EXPECT_EQ(pPlayer->GetCharClass<CCharClass>() != nullptr, !c.kept.empty() && c.kept[0] == "Hero");
        Classes().DeleteAll(255);
        // Destroying takes two steps: the first queues the entity and the second frees it. Both
        // are needed here so that the next case can create its own "Player".
        m_pManager->DestroyEntity(pPlayer);
        m_pManager->DestroyPendingEntities();
    }
}

TEST_F(CharClassManagerTest, ReleaseDestroysTheClassEntitiesPoolsAndClass) {
    AddClass("Bat", "prop Pooleable b 1\nprop MaxInPool i 2\ncomponent WING CProbeComponent 1 0\n");
    AddClass("Rat", "component TAIL CProbeComponent 1 0\n");
    // BatA is created before the pool exists. Afterwards a request for this class would be
    // answered with an entity from the pool, and the test needs one that stands on its own.
    CEntity* pBat = Classes().CreateEntity(CRntString("Bat"), CRntString("BatA"), true, false, false, false);
    CEntity* pRat = Classes().CreateEntity(CRntString("Rat"), CRntString("RatA"), true, false, false, false);
    CEntityPoolManager::GetInstance()->AddPooledEntity(CRntString("Bat"), CRntString("Bat"));
    m_pManager->FileLooseEntities();

    Classes().ReleaseCharClass(CRntString("BAT"));  // entities match ignoring case; the registry does not
    EXPECT_TRUE(m_pManager->GetPendingDestroy().Contains(pBat));
    // Queued entities are cut off from the class at once, since the class may be deleted before
    // they are.
    EXPECT_EQ(pBat->GetCharClass<CCharClass>(), nullptr);
    // Its components are switched off as well, while the entity waits in the queue.
    EXPECT_FALSE(pBat->GetComponents().GetHead()->m_value->IsEnabled());
    // The pool and the class are looked up with exact case, so "BAT" reaches neither of them.
    EXPECT_NE(CEntityPoolManager::GetInstance()->FindPool(CRntString("Bat")), nullptr);
    EXPECT_NE(Classes().FindCharClass(CRntString("Bat")), nullptr);

    // With the exact name the pool and the class go too.
    Classes().ReleaseCharClass(CRntString("Bat"));
    EXPECT_EQ(CEntityPoolManager::GetInstance()->FindPool(CRntString("Bat")), nullptr);
    EXPECT_EQ(Classes().FindCharClass(CRntString("Bat")), nullptr);
    EXPECT_FALSE(m_pManager->GetPendingDestroy().Contains(pRat));
    // Frees the queue, after which pBat points to a deleted object; that is why the check below
    // looks the entity up by name.
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(m_pManager->FindEntity(CRntString("BatA")), nullptr);
    // Rat is another class, so its entity passes through both releases untouched.
    EXPECT_EQ(m_pManager->FindEntity(CRntString("RatA")), pRat);
}

// Three classes separate the cases: Shooter is the one asked for, Arrow is loaded through its
// dependencies, and Old is also a dependency but was known before. Pools are made for the first
// two.
TEST_F(CharClassManagerTest, CreateCharClassAndFillPoolsFillsWhatTheLoadAdded) {
    AddClass("Old", "prop Pooleable b 1\nprop MaxInPool i 2\n");
    m_Files.PutClass("actors/logic/shooter/charclasses/shooter.bqvad",
                     "class Shooter\nprop Pooleable b 1\nprop MaxInPool i 3\n"
                     "prop \"CharClass Dependencies\" s Arrow,Old\ncomponent BODY CProbeComponent 1 0\n");
    m_Files.PutClass("actors/logic/arrow/charclasses/arrow.bqvad",
                     "class Arrow\nprop Spawneable b 1\nprop MaxInPool i 5\ncomponent BODY CProbeComponent 1 0\n");
    // Two spawn points for Arrow; their number, not the MaxInPool of 5, decides the size of its
    // pool below.
    AddSpawnPoint("Arrow");
    AddSpawnPoint("Arrow");
    Classes().CreateCharClassAndFillPools(CRntString("Shooter"));
    CEntityPoolManager* pPools = CEntityPoolManager::GetInstance();
    ASSERT_NE(pPools->FindPool(CRntString("Shooter")), nullptr);
    // Shooter is pooleable and has no spawn points, so its pool gets the full MaxInPool of 3.
    EXPECT_EQ(pPools->FindPool(CRntString("Shooter"))->GetCount(), 3);
    ASSERT_NE(pPools->FindPool(CRntString("Arrow")), nullptr);
    EXPECT_EQ(pPools->FindPool(CRntString("Arrow"))->GetCount(), 2);
    EXPECT_EQ(pPools->FindPool(CRntString("Old")), nullptr);  // registered before the load
}

// The help depends on the number of deaths, on boss rush and on a flag in the profile that says it
// was shown. One pooled boss is taken and returned for each step, and the number of saves tells
// whether the help appeared.
TEST_F(CharClassManagerTest, TheBossHelpShowsOnceOnTheThirdDeathAndNeverInBossRush) {
    // The game manager saves the profile; without one the save ends at once and
    // the saving dialog closes: the script counts the closes.
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    // Supplies the script functions that saving calls, with Close counting its calls.
    // luaL_dostring returns 0 when the chunk ran without an error.
    ASSERT_EQ(luaL_dostring(g_pScriptState,
                            "closes = 0 Game = {AddSF = function() end} "
                            "SavingDialog = {Open = function() end, "
                            "Close = function() closes = closes + 1 end}"),
              0);
    auto saves = [] {
        lua_getglobal(g_pScriptState, "closes");
        const int iCloses = static_cast<int>(lua_tointeger(g_pScriptState, -1));
        // Takes the value read by lua_getglobal off the stack again; without it each call would
        // leave one more entry there.
        lua_pop(g_pScriptState, 1);
        return iCloses;
    };
    CEnemyDefinition* pDefinition = test_support::RegisterTestDefinition("BossDef");
    ASSERT_NE(pDefinition, nullptr);
    // The entity refers to this definition object and keeps no copy, so changing the flag near the
    // end also affects the boss already in the pool.
    pDefinition->m_bIsBoss = true;
    AddClass("Boss",
             "prop Pooleable b 1\nprop MaxInPool i 1\ncomponent AI CAIComponent 1 0\n"
             "startup SetParams 0 0\nprop Definition s BossDef\n");
    CEntityPoolManager* pPools = CEntityPoolManager::GetInstance();
    pPools->AddPooledEntity(CRntString("Boss"), CRntString("Boss"));
    // MaxInPool is 1, so the head is the one entity each later take has to return.
    CEntity* pBoss = pPools->FindPool(CRntString("Boss"))->GetHead()->m_value.m_pEntity;
    // Shows that the SetParams startup message reached the AI component, which gives the pooled
    // entity its definition.
    ASSERT_EQ(CAIComponent::Of(pBoss)->GetEnemyDefinition(), pDefinition);

    const CRntString sGame("GAME"), sTutorial("TutorialReturnToLastCheckpoint");
    CBlackboard& deaths = m_pManager->GetVolatileBlackboard();
    // One full round: take the boss, check it, enter it in the scenario and return it. The pool
    // holds a single entity, so without the return the next round could not get pBoss again.
    auto takeAndReturn = [&]() {
        CEntity* pTaken = Classes().CreateEntity(CRntString("Boss"), CRntString("B"), true, true, true, false);
        EXPECT_EQ(pTaken, pBoss);
        // The team manager learns of the boss when the entity is taken, and just for a definition
        // marked as boss.
        EXPECT_EQ(CTeamManager::GetInstance()->GetBoss(), pDefinition->m_bIsBoss ? pBoss : nullptr);
        m_pScenario->AddEntity(pBoss);
        m_pManager->FileLooseEntities();
        EXPECT_TRUE(pPools->ReturnEntity(pBoss));
        AfterReturn();
    };
    struct {
        int32_t iDeaths;
        bool bBossRush;
        // A running total and not a count per step: the save at the third death stays in the
        // number for the fourth.
        int iSaves;
    } const steps[] = {{2, false, 0}, {3, true, 0}, {3, false, 1}, {4, false, 1}};
    for (const auto& step : steps) {
        // The count is written directly before each take. The value 3 comes twice, first in boss
        // rush and then outside, which shows that boss rush does not use up the help.
        deaths.SetInt(CRntString("Boss"), CRntString("NumDeaths"), step.iDeaths);
        if (step.bBossRush) CBossRush::GetInstance()->Start(false);
        else CBossRush::DestroyInstance();
        takeAndReturn();
        EXPECT_EQ(saves(), step.iSaves) << "deaths " << step.iDeaths;
    }
    bool bShown = false;
    // The section is checked before it is dereferenced; nothing in this test created it, so it
    // comes from showing the help.
    ASSERT_NE(m_pManager->GetProfileBlackboard().GetSection(sGame), nullptr);
    EXPECT_TRUE(m_pManager->GetProfileBlackboard().GetSection(sGame)->GetProps()->GetBool(sTutorial, bShown));
    EXPECT_TRUE(bShown);

    // Not a boss: no help whatever the deaths.
    pDefinition->m_bIsBoss = false;
    // Clears the shown flag, so that it cannot be what keeps the help away in the last round.
    m_pManager->GetProfileBlackboard().SetBool(sGame, sTutorial, false);
    takeAndReturn();
    // The total is still the one from the steps above, so this round saved nothing.
    EXPECT_EQ(saves(), 1);
    DestroyScriptState();
}

}  // namespace

namespace {

using CharClassCutsceneTest = CharClassWorld;

TEST_F(CharClassCutsceneTest, CutscenesArePreloadedOnceByNameAndDeletedWithTheList) {
    Classes().PreloadCutscene(CRntString("IntroA"));
    Classes().PreloadCutscene(CRntString("introa"));  // names compare ignoring case
    Classes().PreloadCutscene(CRntString("IntroB"));
    // Three requests give two entries, because "introa" matches the first.
    EXPECT_EQ(Classes().GetPreloadedCutscenes().GetCount(), 2);
    CCutscene* pIntroB = Classes().FindPreloadedCutscene(CRntString("INTROB"));
    ASSERT_NE(pIntroB, nullptr);
    // The path keeps the spelling of the first request, whatever case the lookup uses.
    EXPECT_STREQ(pIntroB->GetPath().CStr(), "IntroB");
    // The whole name must match; "Intro" is the beginning of both entries and finds neither.
    EXPECT_EQ(Classes().FindPreloadedCutscene(CRntString("Intro")), nullptr);
    // The scenario's deletion step empties the list with the pools.
    m_pManager->SetScenario(nullptr);
    EXPECT_EQ(Classes().GetPreloadedCutscenes().GetCount(), 0);
}

TEST_F(CharClassCutsceneTest, TheDemoClassLoads) {
    // Reads the text source from the project folder, so this test needs the source tree at run
    // time.
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/data/actors/logic/lamp/charclasses/lamp.charclass.txt");
    ASSERT_TRUE(in.good());
    // The extra parentheses around the first argument are needed: without them the line would
    // declare a function named source instead of a string.
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_Files.PutClass("actors/logic/lamp/charclasses/lamp.bqvad", source);
    Classes().LoadCharClass(CRntString("Lamp"), CRntString(""));
    CCharClass* pLamp = Classes().FindCharClass(CRntString("Lamp"));
    ASSERT_NE(pLamp, nullptr);
    // Frame 29 must lie inside the Glow track of the Idle animation, which shows that tracks and
    // their ranges came through.
    EXPECT_TRUE(pLamp->IsFrameInTrack(CRntString("Idle"), CRntString("Glow"), 29));
    // The fallback is false, so true can only come from the file.
    EXPECT_TRUE(pLamp->GetBoolProperty("Volatile", false));
}

}  // namespace
