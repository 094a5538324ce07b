// The rich-presence manager: its dictionaries, scenarios, the state worked out
// from the game, validity, the change test, the texts and the update's timing.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <map>
#include <string>

#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "services/presence/RichPresenceManager.h"
#include "services/scoreboards/BossRush.h"
#include "services/signin/SignInManager.h"
#include "services/system/IGameFlowServices.h"

using base::global::CRntString;

namespace {

// What the fake game answers.
struct SGame {
    // GetGameModeName hands out a pointer into this string, so it holds only until the next
    // assignment to sMode.
    std::string sMode;
    bool bTravelBook = false;
    bool bLiterals = true;  // false: the game has no literal table
    bool bLevels = true;    // false: the player has no experience level
    CEntity* pPlayer = nullptr;
    // Counted from zero, while the presence shows levels from one: index 2 appears as level 3, and
    // -1, meaning no level, appears as 0.
    int32_t iLevelIndex = -1;
    // Raised by each GetGameModeName call. The tests read it as the number of times the manager
    // worked out a state, which is how they tell an evaluation without a change from no evaluation
    // at all.
    int iModeQueries = 0;
};

// Shared by the fake services and the tests, and reset in SetUp. Its player pointer refers to
// entities on a test's stack, so a test must set it again before using it once such an entity is
// gone.
SGame g_game;

// A literal table of a few known keys; other keys give a marker.
const char* Literal(const char* szKey) {
    // Static, because callers get raw pointers into the stored strings. A std::map keeps its nodes
    // in place when others are added, so pointers returned earlier survive the insertion of a
    // marker below.
    static std::map<std::string, std::string> s_texts = {
        {"#GUI_MENU014", "Main menu"},         {"#RICHPRESENCE_BOSSRUSH", "Boss rush"},
        {"#RICHPRESENCE_AUREC_SHORT", "Hero"}, {"#RICHPRESENCE_VAREN_SHORT", "Mage"},
        {"#SLATE_PROLOGUE_1", "Prologue"},     {"#SCENARIO_S000_WOOD", "RoomA"},
        {"#SCENARIO_S050_HALL", "RoomB"},      {"#BE_OSSIVAR_NAME", "Boss01"},
        {"#RICHPRESENCE_LEVEL_SHORT", "Lv"},   {"#RICHPRESENCE_COMPLETION_SHORT", "Done"},
        {"#RICHPRESENCE_VERSUS_SHORT", "vs"},
    };
    auto it = s_texts.find(szKey);
    // An unknown key is stored as its own marker, so "#GUI_MISC019" reads "?#GUI_MISC019". A test
    // can then see both that the table was asked and with which key.
    if (it == s_texts.end()) it = s_texts.emplace(szKey, std::string("?") + szKey).first;
    return it->second.c_str();
}

// Holds no state of its own: its variable answers come from g_game, so a test changes the game by
// writing fields there. Two switches pass a call on to the interface's own implementation, which
// puts the default answers under test as well.
class CTestGameFlow final : public IGameFlowServices {
public:
    bool IsGameModePaused() const override { return false; }
    bool IsLevelLoading() const override { return false; }
    void SetPauseRequest(const char*, bool) override {}
    CEntity* GetPlayer() const override { return g_game.pPlayer; }
    const char* GetGameModeName() const override {
        ++g_game.iModeQueries;
        return g_game.sMode.c_str();
    }
    bool IsTravelBookOpen() const override { return g_game.bTravelBook; }
    int32_t GetPlayerExperienceLevel(CEntity* pPlayer) const override {
        if (!g_game.bLevels) return IGameFlowServices::GetPlayerExperienceLevel(pPlayer);
        // The manager must ask for the level of the same entity that GetPlayer returned, not of
        // another or a null one.
        EXPECT_EQ(pPlayer, g_game.pPlayer);
        return g_game.iLevelIndex;
    }
    const char* GetLiteral(const char* szKey) const override {
        return g_game.bLiterals ? Literal(szKey) : IGameFlowServices::GetLiteral(szKey);
    }
};

// The real boss rush, started or gone.
void RunBossRush(bool bOn) {
    // Both directions may be repeated: stopping is also asked for when nothing runs, and a boss
    // rush that is already running is not started again.
    if (!bOn) {
        CBossRush::DestroyInstance();
    } else if (!CBossRush::IsRunning()) {
        // Its start asks for the mode; the count is the presence's own.
        const int iQueries = g_game.iModeQueries;
        CBossRush::GetInstance()->Start(false);
        g_game.iModeQueries = iQueries;
    }
}

// Lives for the whole program, so the pointer registered in SetUp cannot outlast it.
CTestGameFlow g_flow;

// Takes the fields in the same order in which Str prints them, so State(6, 1, 2, 0, 3, 3, 41) and
// "6,1,2,0,3,3,41" name the same state.
SPresenceState State(int32_t iMode, int32_t iPlayer, int32_t iMap, int32_t iBoss, int32_t iKind, int32_t iLevel,
                     int32_t iCompletion) {
    SPresenceState state;
    state.iMode = iMode;
    state.iPlayer = iPlayer;
    state.iMap = iMap;
    state.iBoss = iBoss;
    state.iKind = iKind;
    state.iLevel = iLevel;
    state.iCompletion = iCompletion;
    return state;
}

// Turns a state into one string, so that a single comparison covers all seven fields and a failure
// prints both states in full.
std::string Str(const SPresenceState& s) {
    return std::to_string(s.iMode) + "," + std::to_string(s.iPlayer) + "," + std::to_string(s.iMap) + "," +
           std::to_string(s.iBoss) + "," + std::to_string(s.iKind) + "," + std::to_string(s.iLevel) + "," +
           std::to_string(s.iCompletion);
}

// Gives each test a new manager over a fake game, a script state and a known progress of 41. No
// user is signed in at the start, so a test that expects Update to evaluate has to call SignIn
// first.
class RichPresence : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what the previous test left, including a player pointer to an entity that no
        // longer exists.
        g_game = SGame();
        SetGameFlowServices(&g_flow);
        // The script state has to exist before SetProgress, which runs its chunk on
        // g_pScriptState.
        ASSERT_NE(CreateScriptState(false, ""), nullptr);
        SetProgress("41");
        m_pPresence = CRichPresenceManager::GetInstance();
        m_pPresence->Init();
    }
    void TearDown() override {
        // The singletons outlive a test unless they are destroyed here. A boss rush left running
        // would turn the next test's "INGAME" states from mode 6 into mode 7.
        CRichPresenceManager::DestroyInstance();
        CSignInManager::DestroyInstance();
        DestroyScriptState();
        SetGameFlowServices(nullptr);
        CBossRush::DestroyInstance();
    }

    // The script's answer for the game's progress: a Lua expression.
    static void SetProgress(const std::string& sValue) {
        // The expression is pasted in unquoted and runs when the function is called, not when it
        // is defined. "error('broken')" therefore loads without complaint and raises only once the
        // manager asks for the progress.
        const std::string sChunk =
            "Scenario = {GetGameProgressPctInTable = function() return {GameProgressPct = " + sValue + "} end}";
        // luaL_dostring returns 0 on success. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(luaL_dostring(g_pScriptState, sChunk.c_str()), 0);
    }
    static void SignIn() { CSignInManager::GetInstance()->SignIn(0, ""); }
    // In game as the first player in the second story scenario.
    void PlayInGame(CEntity& player) {
        g_game.sMode = "INGAME";
        g_game.pPlayer = &player;
        g_game.iLevelIndex = 2;
        m_pPresence->SetScenario("s000_wood");
    }

    // Set anew by SetUp. It dangles as soon as a test calls DestroyInstance itself.
    CRichPresenceManager* m_pPresence = nullptr;
};

}  // namespace

TEST_F(RichPresence, DictionariesHoldEveryModePlayerMapAndArena) {
    EXPECT_EQ(m_pPresence->GetModeLiterals().GetCount(), 6);
    EXPECT_EQ(m_pPresence->GetModeLiterals().Find(E_PRESENCE_MODE_STORY_START), nullptr);
    EXPECT_EQ(m_pPresence->GetPlayerLiterals().GetCount(), 4);
    EXPECT_EQ(m_pPresence->GetMapLiterals().GetCount(), 51);
    EXPECT_EQ(m_pPresence->GetScenarioMaps().GetCount(), 51);
    EXPECT_EQ(m_pPresence->GetBossLiterals().GetCount(), 10);
    EXPECT_EQ(m_pPresence->GetScenarioBosses().GetCount(), 10);

    struct SMapCase {
        const char* szScenario;
        int32_t iMap;
        const char* szLiteral;
    };
    // Follows both lookups, from scenario to map number and from map number to literal. The
    // samples include the first and last numbers, 1 and 51, and the neighbours 19 and 20 as well
    // as 34 and 35, where a missing or doubled entry would shift what follows.
    const SMapCase maps[] = {
        {"s000_prologue", 1, "#SLATE_PROLOGUE_1"},
        {"s000_wood", 2, "#SCENARIO_S000_WOOD"},
        {"s190_harem_throne_room", 19, "#SCENARIO_S190_HAREM_THRONE_ROOM"},
        {"s000_glasswyrd", 20, "#SCENARIO_S000_GLASSWYRD"},
        {"s130_throne_room", 34, "#SCENARIO_S130_THRONE_ROOM"},
        {"s000_bridge_cemetery", 35, "#SCENARIO_S000_BRIDGE_CEMETERY"},
        {"s220_glasswyrd", 51, "#SCENARIO_S220_GLASSWYRD"},
    };
    for (const SMapCase& c : maps) {
        const auto* pMap = m_pPresence->GetScenarioMaps().Find(base::global::CStrId(c.szScenario));
        // An ASSERT, because the lines below dereference the result.
        ASSERT_NE(pMap, nullptr) << c.szScenario;
        EXPECT_EQ(pMap->GetValue(), c.iMap) << c.szScenario;
        const auto* pLiteral = m_pPresence->GetMapLiterals().Find(c.iMap);
        ASSERT_NE(pLiteral, nullptr);
        EXPECT_STREQ(pLiteral->GetValue().CStr(), c.szLiteral);
    }
    const auto* pBoss = m_pPresence->GetScenarioBosses().Find(base::global::CStrId("s920_mine"));
    ASSERT_NE(pBoss, nullptr);
    EXPECT_EQ(pBoss->GetValue(), 9);
    EXPECT_STREQ(m_pPresence->GetBossLiterals().Find(9)->GetValue().CStr(), "#BE_EXECUTIONER_NAME");
    EXPECT_STREQ(m_pPresence->GetBossLiterals().Find(10)->GetValue().CStr(), "#BE_MORVANE_NAME");

    // A second Init starts from empty.
    m_pPresence->Init();
    EXPECT_EQ(m_pPresence->GetMapLiterals().GetCount(), 51);
    EXPECT_EQ(m_pPresence->GetScenarioBosses().GetCount(), 10);
}

// SetScenario looks a name up as a story map and as an arena. A name that is no map sets the map
// to 0, whereas a name that is no arena leaves the boss as it was.
TEST_F(RichPresence, ScenariosSetTheMapAndKeepTheLastArena) {
    m_pPresence->SetScenario("s050_hall");
    EXPECT_EQ(m_pPresence->GetMap(), 6);
    EXPECT_EQ(m_pPresence->GetBoss(), 0);
    m_pPresence->SetScenario("s910_courtyard");  // an arena is no story scenario
    EXPECT_EQ(m_pPresence->GetMap(), 0);
    EXPECT_EQ(m_pPresence->GetBoss(), 2);
    m_pPresence->SetScenario("s050_hall");
    EXPECT_EQ(m_pPresence->GetMap(), 6);
    EXPECT_EQ(m_pPresence->GetBoss(), 2) << "the boss stays while no arena is loaded";
    m_pPresence->SetScenario("RoomA");
    EXPECT_EQ(m_pPresence->GetMap(), 0);
    EXPECT_EQ(m_pPresence->GetBoss(), 2);
    // Null is accepted and clears the map like an unknown name.
    m_pPresence->SetScenario(nullptr);
    EXPECT_EQ(m_pPresence->GetMap(), 0);
}

TEST_F(RichPresence, ValidityAndTheChangeTest) {
    struct SValidCase {
        SPresenceState state;
        bool bValid;
    };
    // The kind decides which fields are required. Kind 3 needs a player and a map, kind 4 a player
    // and a boss, and the kind 1 row passes with all three at zero. Mode 0 is refused even with
    // the other ids filled in. Level and completion may be zero.
    const SValidCase valid[] = {
        {State(0, 1, 1, 1, 1, 0, 0), false},
        {State(6, 1, 0, 0, 3, 1, 1), false},  // in game outside the map list
        {State(6, 0, 2, 0, 3, 1, 1), false},
        {State(6, 1, 2, 0, 3, 0, 0), true},
        {State(7, 1, 0, 0, 4, 0, 0), false},
        {State(7, 0, 0, 3, 4, 0, 0), false},
        {State(7, 2, 0, 3, 4, 0, 0), true},
        {State(2, 0, 0, 0, 1, 0, 0), true},
        {State(5, 1, 1, 0, 2, 0, 0), true},
        {CRichPresenceManager::ClearedOverrideState(), false},
        {CRichPresenceManager::NewGameOverrideState(), true},
    };
    for (const SValidCase& c : valid) EXPECT_EQ(CRichPresenceManager::IsValid(c.state), c.bValid) << Str(c.state);

    struct SChangeCase {
        SPresenceState candidate;
        SPresenceState current;
        bool bDifferent;
    };
    // Only fields shown by the candidate's kind count as a change, besides mode and kind
    // themselves. Kind 3 compares player, map, level and completion; kind 4 compares player and
    // boss. For kind 2, a move from player 1 and map 1 to player 2 and map 7 is still the same
    // presence.
    const SChangeCase changes[] = {
        {State(6, 1, 2, 0, 3, 3, 42), State(6, 1, 2, 0, 3, 3, 41), true},
        {State(6, 1, 2, 0, 3, 4, 41), State(6, 1, 2, 0, 3, 3, 41), true},
        {State(6, 1, 3, 0, 3, 3, 41), State(6, 1, 2, 0, 3, 3, 41), true},
        {State(6, 2, 2, 0, 3, 3, 41), State(6, 1, 2, 0, 3, 3, 41), true},
        {State(6, 1, 2, 5, 3, 3, 41), State(6, 1, 2, 0, 3, 3, 41), false},  // kind 3 shows no boss
        {State(7, 1, 2, 4, 4, 3, 41), State(7, 1, 9, 4, 4, 1, 10), false},  // kind 4: player and boss only
        {State(7, 1, 0, 5, 4, 0, 0), State(7, 1, 0, 4, 4, 0, 0), true},
        {State(7, 2, 0, 4, 4, 0, 0), State(7, 1, 0, 4, 4, 0, 0), true},
        {State(2, 1, 2, 3, 1, 9, 99), State(2, 0, 0, 0, 1, 0, 0), false},  // main menu: mode and kind
        {State(3, 0, 0, 0, 1, 0, 0), State(2, 0, 0, 0, 1, 0, 0), true},
        {State(2, 0, 0, 0, 2, 0, 0), State(2, 0, 0, 0, 1, 0, 0), true},
        {State(5, 2, 7, 0, 2, 0, 0), State(5, 1, 1, 0, 2, 0, 0), false},
    };
    for (const SChangeCase& c : changes) {
        EXPECT_EQ(CRichPresenceManager::IsDifferent(c.candidate, c.current), c.bDifferent)
            << Str(c.candidate) << " against " << Str(c.current);
    }
}

TEST_F(RichPresence, ApplyTakesOnlyValidChanges) {
    // Map 0 makes this in-game state invalid, so it is refused although it differs from the empty
    // current state.
    EXPECT_FALSE(m_pPresence->ApplyState(State(6, 1, 0, 0, 3, 1, 1)));
    EXPECT_EQ(Str(m_pPresence->GetCurrentState()), "0,0,0,0,0,0,0");
    EXPECT_TRUE(m_pPresence->ApplyState(State(6, 1, 2, 0, 3, 3, 41)));
    EXPECT_EQ(Str(m_pPresence->GetCurrentState()), "6,1,2,0,3,3,41");
    // Valid but equal to the current state, so it is refused too: a state has to pass both tests
    // to be taken.
    EXPECT_FALSE(m_pPresence->ApplyState(State(6, 1, 2, 0, 3, 3, 41)));
    EXPECT_TRUE(m_pPresence->ApplyState(State(6, 1, 2, 0, 3, 3, 42)));
    EXPECT_EQ(m_pPresence->GetCurrentState().iCompletion, 42);
}

TEST_F(RichPresence, TextLayouts) {
    struct STextCase {
        SPresenceState state;
        const char* szText;
    };
    // The kind picks the layout: 1 gives the mode's text, 2 player and map, 3 player, level,
    // completion and map, 4 the mode with player and boss. Kind 0 gives an empty text. The first
    // row fills all the fields to show that kind 1 ignores the rest.
    const STextCase texts[] = {
        {State(2, 1, 2, 1, 1, 3, 4), "Main menu"},
        {CRichPresenceManager::NewGameOverrideState(), "Hero - Prologue"},
        {State(6, 2, 6, 0, 3, 3, 41), "Mage Lv:3 Done:41% - RoomB"},
        {State(7, 1, 0, 1, 4, 0, 0), "Boss rush - Hero vs Boss01"},
        {State(6, 1, 0, 0, 3, 1, 5), "Hero Lv:1 Done:5% - "},  // a value without entry gives no text
        {State(6, 1, 2, 0, 0, 1, 5), ""},
        {State(3, 0, 0, 0, 1, 0, 0), "?#GUI_MISC019"},
    };
    for (const STextCase& c : texts)
        EXPECT_STREQ(m_pPresence->BuildText(c.state).sFinal.CStr(), c.szText) << Str(c.state);

    // The separate parts are filled along with the final text. The mode stays empty here because
    // the layout of kind 3 does not use it.
    const SPresenceText text = m_pPresence->BuildText(State(6, 2, 6, 0, 3, 3, 41));
    EXPECT_STREQ(text.sPlayer.CStr(), "Mage");
    EXPECT_STREQ(text.sMap.CStr(), "RoomB");
    EXPECT_STREQ(text.sMode.CStr(), "");
    EXPECT_EQ(text.iLevel, 3);
    EXPECT_EQ(text.iCompletion, 41);

    // Without a literal table the keys stand as their texts.
    g_game.bLiterals = false;
    EXPECT_STREQ(m_pPresence->BuildText(CRichPresenceManager::NewGameOverrideState()).sFinal.CStr(),
                 "#RICHPRESENCE_AUREC_SHORT - #SLATE_PROLOGUE_1");
}

TEST_F(RichPresence, StateFromTheModeAndThePlayer) {
    // The odd capitals check that the player's name is matched without regard to case.
    CEntity player(CRntString("aUREC"));
    g_game.pPlayer = &player;
    g_game.iLevelIndex = 4;
    // The order matters: the arena sets boss 1 and clears the map, then the story scenario sets
    // map 2 and keeps the boss. The other way round the map would end at 0.
    m_pPresence->SetScenario("s900_hall");
    m_pPresence->SetScenario("s000_wood");
    struct SModeCase {
        const char* szMode;
        bool bBossRush;
        bool bTravelBook;
        const char* szState;
    };
    // The boss rush changes only "INGAME", from mode 6 and kind 3 to mode 7 and kind 4. The travel
    // book changes only "INGAME_MENU", from mode 3 to 4, and "MAINMENU" ignores both. An unknown
    // or empty mode name empties the whole state although a player is present.
    const SModeCase modes[] = {
        {"INGAME", false, false, "6,1,2,1,3,5,41"},
        {"INGAME", true, false, "7,1,2,1,4,5,41"},
        {"MAINMENU", true, true, "2,1,2,1,1,5,41"},
        {"INGAME_MENU", false, false, "3,1,2,1,1,5,41"},
        {"INGAME_MENU", false, true, "4,1,2,1,1,5,41"},
        {"CREDITS", false, false, "0,0,0,0,0,0,0"},
        {"", false, false, "0,0,0,0,0,0,0"},
    };
    for (const SModeCase& c : modes) {
        g_game.sMode = c.szMode;
        RunBossRush(c.bBossRush);
        g_game.bTravelBook = c.bTravelBook;
        EXPECT_EQ(Str(m_pPresence->ComputeState()), c.szState) << c.szMode;
    }

    // No player: the mode and kind alone.
    g_game.sMode = "INGAME";
    RunBossRush(false);
    // The scenarios set above still stand, yet map, boss and completion also come out as 0 when
    // there is no player.
    g_game.pPlayer = nullptr;
    EXPECT_EQ(Str(m_pPresence->ComputeState()), "6,0,0,0,3,0,0");

    CEntity other(CRntString("Hero"));
    g_game.pPlayer = &other;
    g_game.iLevelIndex = -1;
    EXPECT_EQ(Str(m_pPresence->ComputeState()), "6,0,2,1,3,0,41") << "an unknown name and no level";
    // Now the interface's own answer is used, and it has to lead to level 0 just like index -1.
    g_game.bLevels = false;
    EXPECT_EQ(m_pPresence->ComputeState().iLevel, 0);

    struct SNameCase {
        const char* szName;
        int32_t iPlayer;
    };
    // Names match in any case but only as a whole, so "Dorwin2" is not taken for "Dorwin" and
    // gives player 0.
    const SNameCase names[] = {{"Aurec", 1}, {"VAREN", 2}, {"ilvaro", 3}, {"Dorwin", 4}, {"Dorwin2", 0}};
    for (const SNameCase& c : names) {
        CEntity named{CRntString(c.szName)};
        g_game.pPlayer = &named;
        EXPECT_EQ(m_pPresence->ComputeState().iPlayer, c.iPlayer) << c.szName;
    }
    // The last entity of the loop is already destroyed, so the pointer must not stay.
    g_game.pPlayer = nullptr;
}

TEST_F(RichPresence, CompletionIsTruncatedAndZeroWithoutAnAnswer) {
    CEntity player(CRntString("Aurec"));
    PlayInGame(player);
    struct SProgressCase {
        const char* szValue;
        int32_t iCompletion;
    };
    // Fractions are cut toward zero, so -2.5 gives -2 and not -3. In Lua 0/0 is not a number and
    // 1/0 is infinite, and both give 0, whereas the finite 1e30 is capped at INT32_MAX. A string
    // or a raised error counts as no answer and gives 0.
    const SProgressCase cases[] = {
        {"41.9", 41}, {"42", 42},          {"0.5", 0},    {"-2.5", -2},           {"0/0", 0},
        {"1/0", 0},   {"1e30", INT32_MAX}, {"'many'", 0}, {"error('broken')", 0},
    };
    for (const SProgressCase& c : cases) {
        SetProgress(c.szValue);
        EXPECT_EQ(m_pPresence->ComputeState().iCompletion, c.iCompletion) << c.szValue;
    }
    // With the whole Scenario table gone, the lookup itself finds nothing, and that must also end
    // in 0 rather than in a script error.
    ASSERT_EQ(luaL_dostring(g_pScriptState, "Scenario = nil"), 0);
    EXPECT_EQ(m_pPresence->ComputeState().iCompletion, 0);
}

TEST_F(RichPresence, UpdateEvaluatesAtOnceThenEveryFiveSecondsAndFifteenAfterAChange) {
    CEntity player(CRntString("Aurec"));
    PlayInGame(player);

    m_pPresence->Update(0.0f);
    EXPECT_EQ(g_game.iModeQueries, 0) << "nothing while no user is signed in";
    // The accumulated time starts at the full 5 s wait, which is why an update of 0 s is enough
    // once a user is signed in.
    EXPECT_FLOAT_EQ(m_pPresence->GetAccumulated(), 5.0f);

    SignIn();
    m_pPresence->Update(0.0f);
    EXPECT_EQ(g_game.iModeQueries, 1) << "the first update evaluates at once";
    EXPECT_EQ(Str(m_pPresence->GetCurrentState()), "6,1,2,0,3,3,41");
    EXPECT_FLOAT_EQ(m_pPresence->GetWait(), 15.0f);
    EXPECT_FLOAT_EQ(m_pPresence->GetAccumulated(), 0.0f);

    // Just short of the 15 s wait that follows a change. The next 0.1 s completes it, so the two
    // steps show that time adds up across updates.
    m_pPresence->Update(14.9f);
    EXPECT_EQ(g_game.iModeQueries, 1);
    m_pPresence->Update(0.1f);
    EXPECT_EQ(g_game.iModeQueries, 2);
    EXPECT_FLOAT_EQ(m_pPresence->GetWait(), 5.0f) << "no change: the next one in 5 s";

    // Completion 41 to 42 in game is a change.
    SetProgress("42");
    m_pPresence->Update(5.0f);
    EXPECT_EQ(g_game.iModeQueries, 3);
    EXPECT_EQ(m_pPresence->GetCurrentState().iCompletion, 42);
    EXPECT_FLOAT_EQ(m_pPresence->GetWait(), 15.0f);

    // A scenario outside the map list changes nothing.
    m_pPresence->SetScenario("RoomA");
    SetProgress("43");
    // Map 0 makes the new state invalid. The query count rises because the state was worked out,
    // but the old one stays, completion 42 included, and the wait is the short one for no change.
    m_pPresence->Update(15.0f);
    EXPECT_EQ(g_game.iModeQueries, 4);
    EXPECT_EQ(Str(m_pPresence->GetCurrentState()), "6,1,2,0,3,3,42");
    EXPECT_FLOAT_EQ(m_pPresence->GetWait(), 5.0f);

    // Signed out: the time no longer counts.
    CSignInManager::GetInstance()->SignOut();
    m_pPresence->Update(100.0f);
    EXPECT_EQ(g_game.iModeQueries, 4);
    // The evaluation before the sign-out had reset the time to 0, and the 100 s add nothing to it.
    EXPECT_FLOAT_EQ(m_pPresence->GetAccumulated(), 0.0f);
}

TEST_F(RichPresence, InTheMainMenuOnlyModeAndKindCount) {
    CEntity player(CRntString("Aurec"));
    PlayInGame(player);
    g_game.sMode = "MAINMENU";
    SignIn();
    m_pPresence->Update(0.0f);
    // The first state is stored with all its fields, although the main menu compares only mode and
    // kind.
    EXPECT_EQ(Str(m_pPresence->GetCurrentState()), "2,1,2,0,1,3,41");
    EXPECT_FLOAT_EQ(m_pPresence->GetWait(), 15.0f);

    // Another player, level, map and completion: still the same presence.
    CEntity other(CRntString("Stranger"));
    g_game.pPlayer = &other;
    g_game.iLevelIndex = 8;
    m_pPresence->SetScenario("s050_hall");
    SetProgress("77");
    m_pPresence->Update(15.0f);
    // Since nothing that counts has changed, the stored state is not refreshed either: player,
    // map, level and completion keep their old values.
    EXPECT_EQ(Str(m_pPresence->GetCurrentState()), "2,1,2,0,1,3,41");
    EXPECT_FLOAT_EQ(m_pPresence->GetWait(), 5.0f);

    g_game.sMode = "INGAME_MENU";
    m_pPresence->Update(5.0f);
    EXPECT_EQ(m_pPresence->GetCurrentState().iMode, E_PRESENCE_MODE_INGAME_MENU);
}

TEST_F(RichPresence, AValidOverrideWinsUntilItIsCleared) {
    g_game.sMode = "MAINMENU";
    SignIn();
    // Set before the first update, so the override is what that update applies and the game is
    // never asked for its mode.
    m_pPresence->SetOverrideState(CRichPresenceManager::NewGameOverrideState());
    m_pPresence->Update(0.0f);
    EXPECT_EQ(g_game.iModeQueries, 0) << "nothing is computed under a valid override";
    EXPECT_EQ(Str(m_pPresence->GetCurrentState()), "5,1,1,0,2,0,0");
    EXPECT_STREQ(m_pPresence->BuildText(m_pPresence->GetCurrentState()).sFinal.CStr(), "Hero - Prologue");

    m_pPresence->SetOverrideState(CRichPresenceManager::ClearedOverrideState());
    // Mode 0 makes the cleared override invalid, which sends Update back to the computed state.
    EXPECT_EQ(Str(m_pPresence->GetOverrideState()), "0,0,0,0,0,-1,-1");
    // Taking the override was a change, so the full 15 s must pass before the next evaluation.
    m_pPresence->Update(15.0f);
    EXPECT_EQ(g_game.iModeQueries, 1);
    EXPECT_EQ(Str(m_pPresence->GetCurrentState()), "2,0,0,0,1,0,0");
}

TEST_F(RichPresence, BossRushShowsTheLastArenaAcrossOtherScenarios) {
    CEntity player(CRntString("Aurec"));
    g_game.pPlayer = &player;
    g_game.sMode = "INGAME";
    RunBossRush(true);
    m_pPresence->SetScenario("s900_hall");
    SignIn();
    m_pPresence->Update(0.0f);
    // Map is 0 because an arena is no story scenario, and level is 0 because this test leaves the
    // level index at -1. Kind 4 is valid without either.
    EXPECT_EQ(Str(m_pPresence->GetCurrentState()), "7,1,0,1,4,0,41");
    EXPECT_STREQ(m_pPresence->BuildText(m_pPresence->GetCurrentState()).sFinal.CStr(), "Boss rush - Hero vs Boss01");

    // A story scenario between arenas keeps the last boss, so nothing changes.
    m_pPresence->SetScenario("s050_hall");
    // The computed map is now 6, but kind 4 does not compare maps, so this counts as no change and
    // the next wait is 5 s.
    m_pPresence->Update(15.0f);
    EXPECT_EQ(m_pPresence->GetCurrentState().iBoss, 1);
    EXPECT_FLOAT_EQ(m_pPresence->GetWait(), 5.0f);
    m_pPresence->SetScenario("s920_harem_throne_room");
    m_pPresence->Update(5.0f);
    EXPECT_EQ(m_pPresence->GetCurrentState().iBoss, 3);
}

TEST_F(RichPresence, IdleFlagAndCreationOnSigningInOnline) {
    EXPECT_FALSE(m_pPresence->IsIdle());
    // Set on the old manager, so that the cleared flag at the end proves a different one was
    // created.
    m_pPresence->SetIdle(true);
    EXPECT_TRUE(m_pPresence->IsIdle());

    // From here on m_pPresence points to a destroyed object, and the test must not use it again.
    CRichPresenceManager::DestroyInstance();
    CSignInManager::SetOnlineHook([] { CRichPresenceManager::GetInstance(); });
    SignIn();
    // The hook belongs to the class, not to an instance, so it would stay in place for later tests
    // and create managers at their sign-in.
    CSignInManager::SetOnlineHook(nullptr);
    // GetInstancePtr is used because GetInstance would create the manager itself and hide a hook
    // that did not run.
    ASSERT_NE(CRichPresenceManager::GetInstancePtr(), nullptr);
    EXPECT_FALSE(CRichPresenceManager::GetInstancePtr()->IsIdle()) << "a new manager";
}
