// The minimap and its scenarios over the game manager, its modes and the real
// GUI: a level of three rooms written by the minimap writer into a scratch
// folder, cells revealed by a player entity, the saved cell states, the icons
// and the help setting, the scenario selection, the objective's countdown and
// the state kept across a scenario change and a checkpoint restore.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/modes/ModeDisplay.h"
#include "game/world/scenario/Scenario.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapCell.h"
#include "gui/minimap/MinimapCellDef.h"
#include "gui/minimap/MinimapRoomGraph.h"
#include "gui/minimap/MinimapScenario.h"
#include "gui/minimap/MinimapScenarioDef.h"
#include "gui/minimap/MinimapTransitionDef.h"
#include "gui/widgets/Sprite.h"
#include "tests/gui/hud/GuiGameTest.h"
#include "tests/gui/minimap/MinimapTestSupport.h"
#include "tests/support/files/ScratchFiles.h"

using base::global::CRntString;
using engine::spatial::CColor;
using GUI::CMinimap;
using GUI::CMinimapScenario;
using GUI::SMinimapCell;

namespace {

// Runs the minimap inside the game manager and GUI, on map files that SetUp writes into a scratch
// folder. Some tests make their own map with Loaded; others let the INGAME mode make it through
// the Lua function minimap.Create, which calls MakeMinimap, and fetch it with FindIngameMinimap.
// Tests move the player with PlayerAt or call the map directly, then read the outcome from cells,
// icons, the room graph and the game blackboard. Calls to Lua callbacks are counted in the table
// seen, which Seen queries.
const char* const kLevel =
    "section SectionA\n"
    "scenario RoomA\n"
    "transition Right RoomB cost 1\n"
    "scenario RoomB\n"
    "transition Left RoomA cost 1\n"
    "scenario RoomC\n"
    "landmark Goal SectionA RoomA 2 0\n";

// Walls 0 and 15 side by side, a wall cell (kind 1) above the second, a lamp and
// a blue teleporter in the second and a coffer (the secret) in the last.
const char* const kRoomA =
    "name RoomA\n origin 0 0\n cellsize 100 100\n grid 4 2\n"
    "cell 0 0 3 0\n"
    "cell 1 0 3 15\n entity Lamp01 life_source 150 50 0\n entity Tele01 teleporter_blue 160 50 0\n"
    "cell 2 0 3 auto\n"
    "cell 3 0 3 auto\n entity Coffer01 coffer_small 350 50 0\n"
    "cell 1 1 1 auto\n"
    "cell 2 1 3 auto\n";

// RowOf(13) gives one row of 13 automatic cells for RoomB, whose index in the list equals their x.
std::string RowOf(int iCells) {
    std::string s = "name RoomB\n grid " + std::to_string(iCells) + " 1\n";
    for (int i = 0; i < iCells; ++i) s += "cell " + std::to_string(i) + " 0 3 auto\n";
    return s;
}

// "minimap.lua" makes a real minimap.
int MakeMinimap(lua_State* pState) {
    auto* pMinimap = base::mem::New<CMinimap>(base::mem::E_ALLOC_GUI);
    pMinimap->Init(CRntString(luaL_checkstring(pState, 1)), nullptr);
    // Lua gets a bare pointer as light userdata, which its collector does not free. The 1 returned
    // is the number of results on the stack.
    lua_pushlightuserdata(pState, pMinimap);
    return 1;
}

// The scratch folder is made before a level is loaded and dropped last, after the map and the base
// fixture are gone. m_pMinimap is set only by Loaded, so TearDown does not destroy a map that the
// INGAME mode made.
class MinimapWidgetTest : public GuiGameTest {
protected:
    void SetUp() override {
        GuiGameTest::SetUp();
        m_pFiles = std::make_unique<test_support::CScratchFiles>();
        m_pFiles->Put("gui/minimaps/LevelT.bqvmd", minimap_test::LevelBytes(kLevel));
        m_pFiles->Put("gui/minimaps/LevelT/RoomA.bqvmsd", minimap_test::ScenarioBytes(kRoomA));
        m_pFiles->Put("gui/minimaps/LevelT/RoomB.bqvmsd", minimap_test::ScenarioBytes(RowOf(13)));
        m_pFiles->Put("gui/minimaps/LevelT/RoomC.bqvmsd", minimap_test::ScenarioBytes("name RoomC\n grid 1 1\n"));
        m_pFiles->Put("gui/minimaps/LevelU.bqvmd", minimap_test::LevelBytes("section S\n scenario RoomU\n"));
        m_pFiles->Put("gui/minimaps/LevelU/RoomU.bqvmsd", minimap_test::ScenarioBytes("name RoomU\n grid 1 1\n"));
        CProps props;
        props.AddFloat(CRntString("UScale"), 0.25f);
        props.AddFloat(CRntString("VScale"), 0.25f);
        GUI()->AddSpriteSheetItem("Player", "", props);
        GUI()->AddSpriteSheetItem("Objetive", "", props);
        // The callbacks count their calls in "seen".
        ASSERT_EQ(Run("seen = {}\n"
                      "local function count(name) return function(...) local t = {name}\n"
                      "  for i = 1, select('#', ...) do t[#t + 1] = tostring(select(i, ...)) end\n"
                      "  local k = table.concat(t, ',') seen[k] = (seen[k] or 0) + 1 end end\n"
                      "guicallbacks = guicallbacks or {}\n"
                      "guicallbacks.OnTeleporterUndisclosed = count('Undisclosed')\n"
                      "guicallbacks.OnObjectiveMarkIconPosChanged = count('ObjectivePos')\n"
                      "guicallbacks.OnLevelMinimapLoaded = count('Loaded')\n"
                      "minimap = minimap or {}\n"
                      "minimap.SetScenarioSelected = count('Selected')\n"),
                  "");
    }
    void TearDown() override {
        if (m_pMinimap != nullptr) GUI::CGUIManager::DestroyDisplayObject(m_pMinimap);
        m_pMinimap = nullptr;
        GuiGameTest::TearDown();
        m_pFiles.reset();
    }
    // A minimap under the root with the level loaded.
    CMinimap* Loaded() {
        m_pMinimap = base::mem::New<CMinimap>(base::mem::E_ALLOC_GUI);
        m_pMinimap->Init(CRntString("Map"), nullptr);
        EXPECT_TRUE(GUI::CDisplayObjectContainer::SetParent(m_pMinimap, GUI()->GetRoot()));
        m_pMinimap->LoadLevel(CRntString("LevelT"));
        return m_pMinimap;
    }
    // The key is the callback's label and its arguments turned to text, joined by commas:
    // SetScenarioSelected with RoomA and true is counted under Selected,RoomA,true. A call that
    // never came reads as 0.
    int Seen(const char* szKey) { return std::atoi(Eval((std::string("seen['") + szKey + "'] or 0").c_str()).c_str()); }
    // A player standing in the game's scenario of RoomA at (x, y).
    CEntity* PlayerAt(float fX, float fY) {
        // Scenario and player are made when the manager has none; later calls find him through
        // GetPlayer and just move him. With kRoomA's cells of 100 by 100 from (0, 0), the position
        // (250, 50) is cell (2, 0).
        if (m_pManager->GetScenario() == nullptr)
            m_pManager->SetScenario(
                base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelT"), CRntString("RoomA")));
        CEntity* pPlayer = m_pManager->GetPlayer();
        if (pPlayer == nullptr) {
            pPlayer = Filed("Hero");
            AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
            pPlayer->SetScenario(m_pManager->GetScenario());
        }
        pPlayer->SetPosition(false, base::math::CVector3D(fX, fY, 0.0f));
        return pPlayer;
    }
    static void ExpectColour(const CColor& c, float r, float g, float b, float a) {
        EXPECT_FLOAT_EQ(c.r, r);
        EXPECT_FLOAT_EQ(c.g, g);
        EXPECT_FLOAT_EQ(c.b, b);
        EXPECT_FLOAT_EQ(c.a, a);
    }

    std::unique_ptr<test_support::CScratchFiles> m_pFiles;
    CMinimap* m_pMinimap = nullptr;
};

TEST_F(MinimapWidgetTest, TilesFollowTheWallsAndARevealedCellBrightensIn) {
    // Tiles 0 and 15 lie 0.28125 apart on both axes, three steps of 0.09375, as the first and last
    // tile of a four by four block would.
    EXPECT_FLOAT_EQ(CMinimapScenario::TileOrigin(0).x, 0.140625f);
    EXPECT_FLOAT_EQ(CMinimapScenario::TileOrigin(0).y, 0.140625f);
    EXPECT_FLOAT_EQ(CMinimapScenario::TileOrigin(15).x, 0.421875f);
    EXPECT_FLOAT_EQ(CMinimapScenario::TileOrigin(15).y, 0.421875f);

    CMinimap* pMap = Loaded();
    EXPECT_FLOAT_EQ(pMap->GetUpdateAccumulator(), CMinimap::kFirstAccumulator);
    // The player stands in cell (2, 0) before the selection, because selecting the scenario
    // reveals the cell he is in. After his move to (0, 0) it is UpdatePlayerCell that reveals the
    // new one.
    PlayerAt(250.0f, 50.0f);
    pMap->SelectScenario(CRntString(""), CRntString("RoomA"));
    CMinimapScenario* pRoom = pMap->GetCurrentScenario();
    ASSERT_NE(pRoom, nullptr);
    ASSERT_NE(pRoom->GetGrid(), nullptr);
    EXPECT_TRUE(pRoom->FindCell(2, 0)->m_bVisited);
    PlayerAt(50.0f, 50.0f);
    pMap->UpdatePlayerCell();
    SMinimapCell* pCell = pRoom->FindCell(0, 0);
    ASSERT_TRUE(pCell->m_bVisited) << "the player's own cell is revealed";
    ExpectColour(pCell->GetColour(), 1.0f, 1.0f, 1.0f, 0.6f);
    EXPECT_FALSE(pRoom->FindCell(1, 0)->m_bVisited) << "a plain cell beside the player stays hidden";
    ExpectColour(pRoom->FindCell(1, 0)->GetColour(), 1.0f, 1.0f, 1.0f, 0.0f);
    // Two steps of 0.125, 0.25 in all, take the colour from 1 to 2, while the alpha stays at 0.6.
    pRoom->Update(0.125f);
    pRoom->Update(0.125f);
    ExpectColour(pCell->GetColour(), 2.0f, 2.0f, 2.0f, 0.6f);
}

// Position (150, 50) is cell (1, 0) and (150, 150) is cell (1, 1), of kind 1, where the player's
// reported row stays at 0. Position (3000, 3000) would be cell (30, 30), far outside the 4 by 2
// grid, and there the marker is switched off.
TEST_F(MinimapWidgetTest, APlayerInAWallCellKeepsTheMarkerOnTheLastRow) {
    CMinimap* pMap = Loaded();
    PlayerAt(150.0f, 50.0f);
    pMap->SelectScenario(CRntString(""), CRntString("RoomA"));
    EXPECT_EQ(pMap->GetPlayerCellX(), 1);
    EXPECT_EQ(pMap->GetPlayerCellY(), 0);
    // Cell (1, 1) is a wall: the marker stays on row 0.
    PlayerAt(150.0f, 150.0f);
    pMap->UpdatePlayerCell();
    EXPECT_EQ(pMap->GetPlayerCellX(), 1);
    EXPECT_EQ(pMap->GetPlayerCellY(), 0);
    GUI::CDisplayObject* pMarker = pMap->GetIconsLayer()->FindChild(CRntString("Player"));
    ASSERT_NE(pMarker, nullptr);
    EXPECT_TRUE(pMarker->GetLocal().m_bEnabled);
    // Far away from any room: hidden.
    PlayerAt(3000.0f, 3000.0f);
    pMap->UpdatePlayerCell();
    EXPECT_FALSE(pMarker->GetLocal().m_bEnabled);
}

// The saved state is a 4-byte cell count followed by one byte for each cell in list order, 1 for
// visited. Its stored size must cover both, here 4 + 13 = 17.
TEST_F(MinimapWidgetTest, CellsStateIsReadWithinItsLengthAndALockedBlackboardKeepsTheChange) {
    CMinimap* pMap = Loaded();
    CMinimapScenario* pRow = pMap->FindScenario(CRntString("RoomB"));
    ASSERT_NE(pRow, nullptr);
    ASSERT_EQ(pRow->GetCells().GetCount(), 13);
    CBlackboard& game = m_pManager->GetGameBlackboard();
    uint8_t auBytes[4 + 13] = {};
    const int32_t iCount = 13;
    std::memcpy(auBytes, &iCount, 4);
    // Cell (2, 0) has its byte at offset 6, which even the 12-byte case includes. A state that is
    // too short is thus refused as a whole, not read as far as it goes.
    auBytes[4 + 2] = 1;
    struct {
        uint32_t uSize;
        bool bVisited;
    } const kCases[] = {{17, true}, {12, false}, {16, false}};
    // The full state comes first and leaves the cell visited, so the false expected for 12 and 16
    // bytes shows that refusing a state also clears the cell.
    for (const auto& c : kCases) {
        game.SetCustom(CRntString("RoomB"), CRntString("CellsState"), c.uSize, auBytes);
        pRow->LoadState(game);
        EXPECT_EQ(pRow->FindCell(2, 0)->m_bVisited, c.bVisited) << c.uSize << " bytes";
        EXPECT_FALSE(pRow->IsStateChanged());
    }

    // A visit and an override are saved; a locked blackboard takes nothing and the change stays.
    pRow->FindCell(5, 0)->m_bVisited = true;
    pRow->SetTransitionCost(CRntString("RoomA"), 4.0f);
    // While the blackboard is read only, SaveState must leave the change mark set, or the visit
    // would never be saved. The second call, after the lock is lifted, stores visit and override
    // and clears the mark.
    game.m_bReadOnly = true;
    pRow->SaveState(game);
    EXPECT_TRUE(pRow->IsStateChanged());
    game.m_bReadOnly = false;
    pRow->SaveState(game);
    EXPECT_FALSE(pRow->IsStateChanged());
    CBlackboard::CSection* pSection = game.GetSection(CRntString("RoomB"));
    SCustomData data;
    ASSERT_TRUE(pSection->GetCustom(CRntString("CellsState"), data));
    ASSERT_EQ(data.m_uSize, 17u);
    EXPECT_EQ(data.m_pData[4 + 5], 1);
    float fCost = 0.0f;
    // An override lies in the section of the room the way starts from, here RoomB, under a key
    // that begins with the target room's name.
    EXPECT_TRUE(pSection->GetFloat(CRntString("RoomA_transition_override_cost"), fCost));
    EXPECT_FLOAT_EQ(fCost, 4.0f);
}

TEST_F(MinimapWidgetTest, WithHelpOffALifeSourceStaysHiddenAndATeleporterIsDisclosedOnce) {
    CMinimap* pMap = Loaded();
    ASSERT_FALSE(pMap->IsHelpEnabled()) << "no profile setting: help off";
    CMinimapScenario* pRoom = pMap->FindScenario(CRntString("RoomA"));
    // The values 1.2 and 0.4 name cell (1, 0), which holds both Lamp01 and Tele01; their icons lie
    // on different layers. The expected 0 is the number of results left on the Lua stack.
    EXPECT_EQ(Call(pMap, "SetCellVisited", "sffb", "RoomA", 1.2f, 0.4f, 1), 0);
    SMinimapCell* pCell = pRoom->FindCell(1, 0);
    ASSERT_TRUE(pCell->m_bVisited);
    GUI::CDisplayObject* pLamp = pRoom->GetExitsIconsLayer()->FindChild(CRntString("Lamp01"));
    GUI::CDisplayObject* pTele = pRoom->GetIconsLayer()->FindChild(CRntString("Tele01"));
    ASSERT_NE(pLamp, nullptr);
    ASSERT_NE(pTele, nullptr);
    EXPECT_FALSE(pLamp->GetLocal().m_bEnabled);
    EXPECT_TRUE(pTele->GetLocal().m_bEnabled);
    // Refreshing the visited cell again must not repeat the callback. That the teleporter was
    // announced is kept in the room's section, under its class name and _Undisclosed.
    pRoom->RefreshCellContent(pCell, nullptr);
    EXPECT_EQ(Seen("Undisclosed,RoomA,teleporter_blue"), 1);
    bool bDisclosed = false;
    EXPECT_TRUE(m_pManager->GetGameBlackboard()
                    .GetSection(CRntString("RoomA"))
                    ->GetBool(CRntString("teleporter_blue_Undisclosed"), bDisclosed));
    EXPECT_TRUE(bDisclosed);
    pMap->SetHelpEnabled(true);
    EXPECT_TRUE(pLamp->GetLocal().m_bEnabled);

    // The coffer's cell: its question mark shows once visited, and goes when the secret is found.
    Call(pMap, "SetCellVisited", "sffb", "RoomA", 3.0f, 0.0f, 1);
    GUI::CDisplayObject* pMark = pRoom->GetIconsLayer()->FindChild(CRntString("Cell_3_0_SecretQuestionMark"));
    ASSERT_NE(pMark, nullptr);
    EXPECT_TRUE(pMark->GetLocal().m_bEnabled);
    // Coffer01 is the only secret in its cell, so finding it leaves nothing for the question mark
    // to point out.
    Call(pMap, "SetSecretFound", "ss", "RoomA", "Coffer01");
    EXPECT_FALSE(pMark->GetLocal().m_bEnabled);
}

TEST_F(MinimapWidgetTest, SelectingScenariosAndLevels) {
    CMinimap* pMap = Loaded();
    EXPECT_FLOAT_EQ(pMap->GetCellSize().x, -1.0f) << "on no stage the cell size stays unknown";
    EXPECT_EQ(Seen("Loaded,LevelT"), 1);
    Call(pMap, "SetCurrentScenario", "ss", "", "RoomA");
    EXPECT_EQ(Seen("Selected,RoomA,true"), 1);
    // These two changes give the repeated selection something to save; it stores them without
    // calling SetScenarioSelected a second time.
    pMap->FindScenario(CRntString("RoomA"))->FindCell(3, 0)->m_bVisited = true;
    pMap->FindScenario(CRntString("RoomA"))->SetTransitionCost(CRntString("RoomB"), 2.0f);
    // The current one again only saves.
    Call(pMap, "SetCurrentScenario", "ss", "", "RoomA");
    EXPECT_EQ(Seen("Selected,RoomA,true"), 1);
    EXPECT_FALSE(pMap->FindScenario(CRntString("RoomA"))->IsStateChanged());
    EXPECT_TRUE(m_pManager->GetGameBlackboard().ExistsProp(CRntString("RoomA"), CRntString("CellsState")));
    // Another level's name loads it first.
    Call(pMap, "SetCurrentScenario", "ss", "LevelU", "RoomU");
    EXPECT_EQ(Seen("Loaded,LevelU"), 1);
    EXPECT_EQ(Seen("Selected,RoomU,true"), 1);
    EXPECT_STREQ(pMap->GetLevelName().CStr(), "LevelU");
    ASSERT_NE(pMap->GetCurrentScenario(), nullptr);
    EXPECT_STREQ(pMap->GetCurrentScenario()->GetName().CStr(), "RoomU");
    Call(pMap, "SetCurrentScenario", "ss", "", "Nowhere");
    EXPECT_EQ(Seen("Selected,Nowhere,false"), 1);
    // A level name that would leave the folder reads nothing.
    pMap->LoadLevel(CRntString("../LevelT"));
    // LevelU's scenario is gone as well: a load that reads nothing leaves the map empty instead of
    // keeping the former level.
    EXPECT_EQ(pMap->GetScenarios().GetCount(), 0);
}

// UpdateObjective counts the delay down by the time passed to it. One kUpdatePeriod does not use
// up the 0.1, the second does and fires the callback, and the third must not fire it again, which
// gives 0, 1, 1.
TEST_F(MinimapWidgetTest, TheObjectiveFiresOnceAfterItsDelayAndNeverWithoutOne) {
    CMinimap* pMap = Loaded();
    pMap->SetObjectiveLandmark(CRntString("Goal"), false, 0.1f);
    ASSERT_NE(pMap->GetObjectiveLandmark(), nullptr);
    int iFired[3] = {};
    for (int& i : iFired) {
        pMap->UpdateObjective(CMinimap::kUpdatePeriod);
        i = Seen("ObjectivePos,Goal,SectionA,RoomA");
    }
    EXPECT_EQ(iFired[0], 0);
    EXPECT_EQ(iFired[1], 1);
    EXPECT_EQ(iFired[2], 1);
    pMap->SetObjectiveLandmark(CRntString(""), false, 0.0f);
    pMap->SetObjectiveLandmark(CRntString("Goal"), false, 0.0f);
    for (int i = 0; i < 3; ++i) pMap->UpdateObjective(CMinimap::kUpdatePeriod);
    EXPECT_EQ(Seen("ObjectivePos,Goal,SectionA,RoomA"), 1) << "a delay of 0 never fires";
}

// The result is a table keyed by the texts '1', '2' and '3', not by numbers, in the order of the
// level source. lua_setglobal takes it off the stack and gives it a name that Eval can use.
TEST_F(MinimapWidgetTest, GetScenariosNumbersThemInOrder) {
    CMinimap* pMap = Loaded();
    ASSERT_EQ(Call(pMap, "GetScenarios", ""), 1);
    lua_setglobal(g_pScriptState, "scenarios");
    EXPECT_EQ(Eval("scenarios['1'] .. scenarios['2'] .. scenarios['3'] .. tostring(scenarios['4'])"),
              "RoomARoomBRoomCnil");
}

TEST_F(MinimapWidgetTest, AScenarioChangeSavesTheMapAndACheckpointRestoresIt) {
    m_GUI.gui.AddScript("gui/scripts/minimap.lua", "function minimap.Create(name) return MakeMinimap(name) end");
    // Script and function have to be in place before Switch, since entering INGAME makes the map
    // through minimap.Create.
    lua_register(g_pScriptState, "MakeMinimap", MakeMinimap);
    CEntity* pPlayer = PlayerAt(50.0f, 50.0f);
    (void)pPlayer;
    Switch("INGAME");
    CMinimap* pMap = CMinimap::FindIngameMinimap();
    ASSERT_NE(pMap, nullptr);
    pMap->LoadLevel(CRntString("LevelT"));
    EXPECT_EQ(CMinimapRoomGraph::GetInstance()->GetNodeCount(), 3) << "the graph is built from the in-game map";
    pMap->SelectScenario(CRntString(""), CRntString("RoomA"));
    ASSERT_TRUE(pMap->FindScenario(CRntString("RoomA"))->FindCell(0, 0)->m_bVisited);

    // Asking for another scenario is enough to save the map of the room being left; the test calls
    // no save itself.
    ASSERT_TRUE(m_pManager->RequestScenarioLoad(CRntString("Hero"), CRntString("LevelT"), CRntString("RoomB"),
                                                CRntString("Start"), false, CRntString(""), CRntString("")));
    CBlackboard& game = m_pManager->GetGameBlackboard();
    game.m_bReadOnly = false;
    SCustomData data;
    ASSERT_TRUE(game.GetSection(CRntString("RoomA"))->GetCustom(CRntString("CellsState"), data));
    EXPECT_EQ(data.m_pData[4], 1) << "cell (0, 0) saved visited";

    // The checkpoint holds the saved map; a restore brings it back over a later change.
    m_pManager->GetCheckpointBlackboard().CopyFrom(&game);
    // This change reaches the live map alone, so the value seen after the reload can come only
    // from the checkpoint's copy.
    pMap->FindScenario(CRntString("RoomA"))->FindCell(0, 0)->m_bVisited = false;
    modes::ReloadMinimapStates(m_pManager->GetCheckpointBlackboard());
    EXPECT_TRUE(pMap->FindScenario(CRntString("RoomA"))->FindCell(0, 0)->m_bVisited);
}

TEST_F(MinimapWidgetTest, OverridesAndConnectionsOfTheInGameMap) {
    m_GUI.gui.AddScript("gui/scripts/minimap.lua", "function minimap.Create(name) return MakeMinimap(name) end");
    lua_register(g_pScriptState, "MakeMinimap", MakeMinimap);
    PlayerAt(50.0f, 50.0f);
    Switch("INGAME");
    CMinimap* pMap = CMinimap::FindIngameMinimap();
    ASSERT_NE(pMap, nullptr);
    pMap->LoadLevel(CRntString("LevelT"));
    pMap->SelectScenario(CRntString(""), CRntString("RoomA"));
    CMinimapRoomGraph* pGraph = CMinimapRoomGraph::GetInstance();
    // Asked before the override to show that the way exists. kLevel has no other way from RoomA to
    // RoomB, so a cost of -1 on this one leaves no next step.
    EXPECT_STREQ(pGraph->GetNextStep(CRntString("RoomA"), CRntString("RoomB")).CStr(), "RoomB");
    // A blocked way is written into the graph's edge and the scenario's section.
    Call(pMap, "OverrideTransitionCost", "ssf", "RoomA", "RoomB", -1.0f);
    EXPECT_STREQ(pGraph->GetNextStep(CRntString("RoomA"), CRntString("RoomB")).CStr(), "");
    float fCost = 0.0f;
    EXPECT_TRUE(m_pManager->GetGameBlackboard()
                    .GetSection(CRntString("RoomA"))
                    ->GetFloat(CRntString("RoomB_transition_override_cost"), fCost));
    EXPECT_FLOAT_EQ(fCost, -1.0f);
    Call(pMap, "OverrideTransitionPos", "ssff", "RoomA", "RoomB", 3.4f, -2.0f);
    // Index 1 is right, as DirectionFromName numbers it, and RoomA's way right leads to RoomB. Of
    // the position given, 3.4 becomes 3 and -2 becomes -1.
    const SMinimapTransitionDef& way = pMap->GetCurrentScenario()->GetDefinition()->m_aTransitions[1];
    EXPECT_EQ(way.m_iExitCellX, 3);
    EXPECT_EQ(way.m_iExitCellY, -1);

    // The way right is undisclosed once RoomB is visited and the way between them used.
    ASSERT_EQ(Call(pMap, "HasUndisclosedConnectionTowards", "s", "Right"), 1);
    EXPECT_FALSE(lua_toboolean(g_pScriptState, -1));
    lua_pop(g_pScriptState, 1);
    CBlackboard& game = m_pManager->GetGameBlackboard();
    // The writes below need an unlocked blackboard. The conditions are added one at a time: with
    // RoomB visited the answer is still false, and it turns true once RoomB's section marks the
    // way to RoomA as used.
    game.m_bReadOnly = false;
    game.SetBool(CRntString("GAME"), CRntString("RoomB_Visited"), true);
    EXPECT_FALSE(pMap->HasUndisclosedConnectionTowards(CRntString("Right")));
    game.SetBool(CRntString("RoomB"), CRntString("RoomA_transition"), true);
    EXPECT_TRUE(pMap->HasUndisclosedConnectionTowards(CRntString("right")));
    EXPECT_FALSE(pMap->HasUndisclosedConnectionTowards(CRntString("Sideways")));
}

}  // namespace
