// The minimap's custom marks over the game manager, its modes and the real
// GUI: marks made through the mark script, placed, refused over another mark,
// held inside the placing bounds, stepped through by the cursor, given notes
// through the text entry's test controls, destroyed, and kept in the profile
// blackboard across a reload of the level.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/IngameMenuMode.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/modes/ModeDisplay.h"
#include "gui/core/GUIEvent.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapMark.h"
#include "gui/minimap/MinimapScenario.h"
#include "gui/widgets/Label.h"
#include "platform/win32/Clock.h"
#include "services/input/text/VirtualKeyboard.h"
#include "tests/gui/hud/GuiGameTest.h"
#include "tests/gui/minimap/MinimapTestSupport.h"
#include "tests/support/files/ScratchFiles.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector2D;
using GUI::CMinimap;
using GUI::CMinimapMark;
using GUI::CMinimapScenario;

namespace {

// The side of each mark made here. MoveCentreTo takes half of it, 0.01, to get from a centre to a
// corner, so the maker and the helper must share this value.
constexpr float kMarkSize = 0.02f;

// "minimapmark.lua" makes a real mark of a fixed size.
int MakeMark(lua_State* pState) {
    auto* pMark = base::mem::New<CMinimapMark>(base::mem::E_ALLOC_GUI);
    pMark->Init(CRntString(luaL_checkstring(pState, 1)), nullptr);
    // Autosize goes off before the size is set, so that the fixed size is the one that counts; the
    // centre arithmetic of the tests rests on it.
    pMark->SetAutosize(false);
    pMark->SetSize(CVector2D(kMarkSize, kMarkSize));
    // Light userdata is a bare pointer that Lua neither frees nor tracks, so the mark belongs to
    // whoever called Create.
    lua_pushlightuserdata(pState, pMark);
    return 1;
}

// "minimap.lua" makes a real minimap.
int MakeMinimap(lua_State* pState) {
    auto* pMinimap = base::mem::New<CMinimap>(base::mem::E_ALLOC_GUI);
    pMinimap->Init(CRntString(luaL_checkstring(pState, 1)), nullptr);
    // Handed over as a bare pointer like the mark above; Lua's garbage collector will not delete
    // the map.
    lua_pushlightuserdata(pState, pMinimap);
    return 1;
}

class MinimapMarkTest : public GuiGameTest {
protected:
    // The base fixture goes first, since the rest needs its GUI and script state. What follows
    // gives each test a small level on scratch files, scripts that make real widgets, and Lua
    // callbacks that count their calls.
    void SetUp() override {
        GuiGameTest::SetUp();
        m_pFiles = std::make_unique<test_support::CScratchFiles>();
        m_pFiles->Put("gui/minimaps/LevelT.bqvmd",
                      minimap_test::LevelBytes("section SectionA\nscenario RoomA\nscenario RoomB\n"));
        // The file name and the name inside both repeat the scenario's name from the level file.
        // RoomA is the room the tests show, with two cells side by side.
        m_pFiles->Put("gui/minimaps/LevelT/RoomA.bqvmsd",
                      minimap_test::ScenarioBytes("name RoomA\n grid 2 1\ncell 0 0 3 auto\ncell 1 0 3 auto\n"));
        m_pFiles->Put("gui/minimaps/LevelT/RoomB.bqvmsd", minimap_test::ScenarioBytes("name RoomB\n grid 1 1\n"));
        // The script names MakeMark before it is registered below. Lua looks a global up when the
        // function runs, so the registration just has to precede the first Create.
        m_GUI.gui.AddScript("gui/scripts/minimapmark.lua",
                            "function minimapmark.Create(name) return MakeMark(name) end");
        m_GUI.gui.AddScript("gui/scripts/minimap.lua", "function minimap.Create(name) return MakeMinimap(name) end");
        // The screen is given the note panel without a label in it; NoteLabel adds the label for
        // the tests that type.
        m_GUI.gui.AddScreen("gui/scripts/ingame_tab_selector.lua", {"Content.Minimap.NoteTextPanel"});
        lua_register(g_pScriptState, "MakeMark", MakeMark);
        lua_register(g_pScriptState, "MakeMinimap", MakeMinimap);
        // Each callback counts under a key made of its short name and its arguments joined by
        // commas, so a created call with the argument 1 raises seen['Created,1']. Using
        // select('#') keeps nil arguments in the key as well. The tests read the counts through
        // Seen.
        ASSERT_EQ(Run("seen = {}\n"
                      "local function count(name) return function(...) local t = {name}\n"
                      "  for i = 1, select('#', ...) do t[#t + 1] = tostring(select(i, ...)) end\n"
                      "  local k = table.concat(t, ',') seen[k] = (seen[k] or 0) + 1 end end\n"
                      "guicallbacks = guicallbacks or {}\n"
                      "guicallbacks.OnCustomMarksEditModeChanged = count('Mode')\n"
                      "guicallbacks.OnMinimapCustomMarkCreated = count('Created')\n"
                      "guicallbacks.OnMinimapCustomMarkDestroyed = count('Destroyed')\n"),
                  "");
        CVirtualKeyboard::GetInstance()->SetEnabled(true);
    }
    void TearDown() override {
        // A test can end, or fail, while a note is still being typed. Cancel followed by Update
        // finishes the entry while the GUI and the menu still exist, and the base TearDown comes
        // after that.
        if (CVirtualKeyboard* pKeyboard = CVirtualKeyboard::GetInstancePtr()) {
            pKeyboard->Cancel();
            pKeyboard->Update();
            CVirtualKeyboard::DestroyInstance();
        }
        GuiGameTest::TearDown();
        m_pFiles.reset();
    }
    // The in-game mode's minimap with the level loaded and RoomA shown.
    CMinimap* Map() {
        // The mode switch comes first, as the minimap looked up on the next line is the one of the
        // in-game mode.
        Switch("INGAME");
        CMinimap* pMap = CMinimap::FindIngameMinimap();
        EXPECT_NE(pMap, nullptr);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // with EXPECT and null returned; every caller asserts on the result.
        if (pMap == nullptr) return nullptr;
        pMap->LoadLevel(CRntString("LevelT"));
        pMap->SelectScenario(CRntString(""), CRntString("RoomA"));
        EXPECT_NE(pMap->GetCurrentScenario(), nullptr);
        return pMap;
    }
    // An older mark (not new) centred at the point.
    CMinimapMark* OlderMark(CMinimapScenario* pRoom, float fX, float fY) {
        CMinimapMark* pMark = pRoom->CreateCustomMark(false);
        EXPECT_NE(pMark, nullptr);
        // The flag is cleared by hand because a mark still new is destroyed when its placing is
        // cancelled, which an older mark must not share.
        pMark->SetNew(false);
        MoveCentreTo(pMark, fX, fY);
        return pMark;
    }
    static void MoveCentreTo(CMinimapMark* pMark, float fX, float fY) {
        // SetPosition takes the corner, so half a side is subtracted: a centre of 0.6, 0.3 becomes
        // the corner 0.59, 0.29.
        pMark->SetPosition(0, 0, CVector2D(fX - kMarkSize / 2.0f, fY - kMarkSize / 2.0f));
    }
    // An event of the kind aimed at the mark, handled by it.
    static bool Send(GUI::CDisplayObject* pTarget, int32_t iType) {
        // Returns whether the mark stopped the event. The handling may destroy the mark, as a
        // Cancel does to a new one being placed, so after the call just the local event is read.
        GUI::SGUIEvent event(pTarget, iType, nullptr);
        pTarget->HandleEvent(event);
        return event.m_bStopped;
    }
    // A key that was never counted is nil in Lua and turned into 0 here, so a test can ask for a
    // callback that did not run.
    int Seen(const char* szKey) { return std::atoi(Eval((std::string("seen['") + szKey + "'] or 0").c_str()).c_str()); }
    // Finds the note's label in the travel book's panel, or makes one there. Gives null without a
    // travel book or a panel. The tests call it before editing starts, so that the editor finds a
    // label to fill.
    GUI::CLabel* NoteLabel() {
        GUI::CDisplayObject* pPanel = Ingame()->GetTravelBook() != nullptr
                                          ? static_cast<GUI::CDisplayObjectContainer*>(Ingame()->GetTravelBook())
                                                ->FindDescendant(CRntString(CMinimapMark::kNotePanel))
                                          : nullptr;
        if (pPanel == nullptr) return nullptr;
        auto* pContainer = static_cast<GUI::CDisplayObjectContainer*>(pPanel);
        if (GUI::CLabel* pFound = GUI::CLabel::Find(pContainer, "Label")) return pFound;
        GUI::CLabel* pLabel = GUI::CLabel::Create("Label");
        pContainer->AddChild(pLabel);
        return pLabel;
    }
    static void Type(const std::string& text) {
        // The cast to uint8_t keeps a byte above 127 from turning negative where char is signed.
        for (char c : text) CVirtualKeyboard::GetInstance()->OnChar(static_cast<uint8_t>(c));
    }
    // Reads back one saved mark: the section is the room's name followed by _custom_marks, the key
    // is the mark's name. A missing record fails the test with that name and returns the empty
    // data.
    SCustomData Record(const char* szSection, const char* szMark) {
        SCustomData data;
        CBlackboard::CSection* pSection = m_pManager->GetProfileBlackboard().GetSection(CRntString(szSection));
        EXPECT_TRUE(pSection->GetCustom(CRntString(szMark), data)) << szMark;
        return data;
    }

    std::unique_ptr<test_support::CScratchFiles> m_pFiles;
};

TEST_F(MinimapMarkTest, ANewMarkIsMadeFreeOfOthersCountedSelectedAndPlaced) {
    CMinimap* pMap = Map();
    ASSERT_NE(pMap, nullptr);
    CMinimapScenario* pRoom = pMap->GetCurrentScenario();
    // This is the middle of the placing bounds checked further down: (0.535 + 0.879) / 2 = 0.707
    // and (0.2389 + 0.5733) / 2 = 0.4061. A new mark put in the middle would land exactly on this
    // one.
    CMinimapMark* pOld = OlderMark(pRoom, 0.707f, 0.4061f);
    ASSERT_EQ(pOld->GetMarkerState(), CMinimapMark::E_STATE_NORMAL);
    EXPECT_FLOAT_EQ(pOld->GetLocal().m_transform.m_color.a, 0.7f);

    ASSERT_EQ(Call(pMap, "CreateCustomMark", ""), 1);
    // Call leaves the method's results on the Lua stack, so each use reads them and then pops
    // them.
    auto* pNew = static_cast<CMinimapMark*>(lua_touserdata(g_pScriptState, -1));
    lua_pop(g_pScriptState, 1);
    ASSERT_NE(pNew, nullptr);
    // The older mark came first in this room, so the new one's name ends in 1.
    EXPECT_STREQ(pNew->GetName().CStr(), "CustomMark_RoomA_1");
    EXPECT_EQ(pNew->GetMarkerState(), CMinimapMark::E_STATE_PLACING);
    EXPECT_EQ(pRoom->GetSelectedMark(), pNew);
    EXPECT_TRUE(pNew->IsNew());
    EXPECT_EQ(pNew->GetSortKeyOverride(), CMinimapMark::kSelectedSortKey);
    const CVector2D a = pOld->GetLocalCentre();
    const CVector2D b = pNew->GetLocalCentre();
    // Compares squared distances, which needs no root: the marks must be at least 0.021 apart, and
    // the factor 0.999 leaves room for float rounding.
    EXPECT_GE((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y), 0.021f * 0.021f * 0.999f)
        << "moved off the older mark";
    // One, although the room holds two marks: the older one was made with false and is not in this
    // count. The scenario's own number, asked for below, includes both.
    EXPECT_EQ(CMinimap::GetNumCustomMarks(), 1);
    EXPECT_EQ(Seen("Created,1"), 1);
    EXPECT_EQ(Seen("Mode,CustomMarkSelected"), 1);
    EXPECT_EQ(Seen("Mode,NewCustomMarkEditing"), 1);
    ASSERT_EQ(Call(pMap, "GetCurrentScenarioNumCustomMarks", ""), 1);
    EXPECT_EQ(lua_tointeger(g_pScriptState, -1), 2);
    lua_pop(g_pScriptState, 1);
}

TEST_F(MinimapMarkTest, AMarkOverAnotherShowsNoWayOpensNothingAndGoesBack) {
    CMinimap* pMap = Map();
    ASSERT_NE(pMap, nullptr);
    CMinimapScenario* pRoom = pMap->GetCurrentScenario();
    // The two marks start about 0.14 apart, far more than the 0.021 that counts as free, so the
    // clash below comes from the move alone.
    CMinimapMark* pOther = OlderMark(pRoom, 0.6f, 0.3f);
    CMinimapMark* pMark = OlderMark(pRoom, 0.7f, 0.4f);
    pRoom->SelectCustomMark(pMark);
    ASSERT_EQ(pMark->GetMarkerState(), CMinimapMark::E_STATE_SELECTED);
    EXPECT_TRUE(Send(pMark, GUI::E_GUI_EVENT_ACTIVATED));
    ASSERT_EQ(pMark->GetMarkerState(), CMinimapMark::E_STATE_PLACING);
    EXPECT_STREQ(pMark->GetSpriteSheetItemName().CStr(), "MarkerSetected");
    // Taken right after placing began, before the move, since this is the place the mark has to
    // return to.
    const CVector2D vStart = pMark->GetStoredPosition();

    MoveCentreTo(pMark, 0.6f, 0.3f);
    // A step of zero time moves nothing but lets the mark test its place again and change its
    // sprite.
    pMark->Update(0.0f);
    EXPECT_STREQ(pMark->GetSpriteSheetItemName().CStr(), "MarkerNoWay");
    EXPECT_FALSE(pMark->IsPlaceFree());
    Send(pMark, GUI::E_GUI_EVENT_ACTIVATED);
    // The release is what would open the note editor. Over another mark it is still stopped, so it
    // does not travel on, but the state stays as it was.
    EXPECT_TRUE(Send(pMark, GUI::E_GUI_EVENT_ACTIVATE_RELEASED));
    EXPECT_EQ(pMark->GetMarkerState(), CMinimapMark::E_STATE_PLACING) << "no note editor over another mark";
    EXPECT_EQ(CVirtualKeyboard::GetInstance()->GetState(), CVirtualKeyboard::E_STATE_IDLE);

    // Leaving placing there puts it back where placing began.
    pMap->SetProfileDataDirty(false);
    pRoom->SelectCustomMark(pOther);
    EXPECT_EQ(pMark->GetMarkerState(), CMinimapMark::E_STATE_NORMAL);
    EXPECT_STREQ(pMark->GetSpriteSheetItemName().CStr(), "Note");
    EXPECT_FLOAT_EQ(pMark->GetLocal().m_transform.m_fX, vStart.x);
    EXPECT_FLOAT_EQ(pMark->GetLocal().m_transform.m_fY, vStart.y);
    EXPECT_TRUE(pMap->IsProfileDataDirty());
    (void)pOther;
}

TEST_F(MinimapMarkTest, ThePlacingCentreStopsAtTheBounds) {
    CMinimap* pMap = Map();
    ASSERT_NE(pMap, nullptr);
    CMinimapMark* pMark = OlderMark(pMap->GetCurrentScenario(), 0.7f, 0.4f);
    pMark->ChangeState(CMinimapMark::E_STATE_PLACING);
    // The velocities are huge beside bounds just 0.344 wide and 0.3344 high, so one update reaches
    // the edge and the next two show that the mark stays there. The expected values are for the
    // centre; the corner lies 0.01 lower on each axis.
    const struct {
        CVector2D v;
        float fX, fY;
    } kCases[] = {{CVector2D(-50.0f, -50.0f), 0.535f, 0.2389f}, {CVector2D(50.0f, 50.0f), 0.879f, 0.5733f}};
    for (const auto& c : kCases) {
        for (int i = 0; i < 3; ++i) {
            // Set again in each pass, because the update below uses it up.
            pMark->SetMoveVelocity(c.v);
            pMark->Update(0.5f);
        }
        EXPECT_NEAR(pMark->GetLocalCentre().x, c.fX, 1e-6f);
        EXPECT_NEAR(pMark->GetLocalCentre().y, c.fY, 1e-6f);
    }
    // The velocity lasts one update.
    const CVector2D vBefore = pMark->GetLocalCentre();
    pMark->Update(0.5f);
    EXPECT_FLOAT_EQ(pMark->GetLocalCentre().x, vBefore.x);
}

TEST_F(MinimapMarkTest, ANoteIsTypedIntoThePanelAndAcceptedWhole) {
    CMinimap* pMap = Map();
    ASSERT_NE(pMap, nullptr);
    GUI::CLabel* pLabel = NoteLabel();
    ASSERT_NE(pLabel, nullptr);
    CMinimapScenario* pRoom = pMap->GetCurrentScenario();
    CMinimapMark* pMark = pRoom->CreateCustomMark(true);
    ASSERT_NE(pMark, nullptr);
    // A new mark starts in placing, so the press and the release on a free place lead straight to
    // the note editor.
    Send(pMark, GUI::E_GUI_EVENT_ACTIVATED);
    Send(pMark, GUI::E_GUI_EVENT_ACTIVATE_RELEASED);
    ASSERT_EQ(pMark->GetMarkerState(), CMinimapMark::E_STATE_EDITING);
    CVirtualKeyboard* pKeyboard = CVirtualKeyboard::GetInstance();
    ASSERT_EQ(pKeyboard->GetState(), CVirtualKeyboard::E_STATE_TYPING);
    EXPECT_EQ(pKeyboard->GetLimit(), 127);
    EXPECT_FALSE(Menu()->IsStartButtonEnabled()) << "the menu's buttons rest while the note is typed";
    EXPECT_EQ(Seen("Mode,CustomMarkTextEdit"), 1);
    // The caret is looked up beside the label, as a child of the same panel.
    GUI::CDisplayObject* pCaret =
        static_cast<GUI::CDisplayObjectContainer*>(pLabel->GetParent())->FindChild(CRntString("Caret"));
    ASSERT_NE(pCaret, nullptr) << "a caret is made in the panel";
    EXPECT_TRUE(pCaret->GetLocal().m_bEnabled);

    Type("Key");
    EXPECT_STREQ(pLabel->GetRawText().CStr(), "Key") << "the label follows the typing";
    // Together with "Key" this makes 133 characters against a limit of 127, so 124 of the 130 are
    // kept and the rest dropped.
    const std::string sLong(130, 'n');
    Type(sLong);
    // Cleared here so that the check below shows that accepting the note is what marks the profile
    // data as changed.
    pMap->SetProfileDataDirty(false);
    EXPECT_TRUE(Send(pMark, GUI::E_GUI_EVENT_ACTIVATED)) << "Activated accepts the text";
    // Accepting only takes effect in the keyboard's own update; the mark's state and note are
    // checked after it.
    pKeyboard->Update();
    EXPECT_EQ(pMark->GetMarkerState(), CMinimapMark::E_STATE_SELECTED);
    EXPECT_EQ(pMark->GetNote().GetLength(), 127);
    EXPECT_EQ(std::string(pMark->GetNote().CStr()), "Key" + std::string(124, 'n'));
    EXPECT_FALSE(pMark->IsNew());
    EXPECT_TRUE(pMap->IsProfileDataDirty());
    EXPECT_FALSE(pCaret->GetLocal().m_bEnabled);
    EXPECT_TRUE(Menu()->IsStartButtonEnabled());
    ASSERT_EQ(Call(pMap, "GetSelectedMarkText", ""), 1);
    EXPECT_EQ(std::string(lua_tostring(g_pScriptState, -1)).size(), 127u);
    lua_pop(g_pScriptState, 1);
    ASSERT_EQ(Call(pMark, "IsNew", ""), 1);
    EXPECT_FALSE(lua_toboolean(g_pScriptState, -1));
    lua_pop(g_pScriptState, 1);
}

TEST_F(MinimapMarkTest, CancellingANewMarksNoteReturnsToPlacingAndCancellingPlacingDestroysIt) {
    CMinimap* pMap = Map();
    ASSERT_NE(pMap, nullptr);
    CMinimapScenario* pRoom = pMap->GetCurrentScenario();
    CMinimapMark* pMark = pRoom->CreateCustomMark(true);
    ASSERT_NE(pMark, nullptr);
    // A reference that can tell whether the mark still lives. After the second Cancel pMark may no
    // longer be followed, so the test asks this instead.
    const GUI::CDisplayObjectRef mark(pMark);
    pMark->EditText();
    ASSERT_EQ(pMark->GetMarkerState(), CMinimapMark::E_STATE_EDITING);
    // The first Cancel gives up the text alone: once the keyboard has updated, the mark is back in
    // placing and still new. Only the next one, sent while placing, removes it.
    EXPECT_TRUE(Send(pMark, GUI::E_GUI_EVENT_CANCEL));
    CVirtualKeyboard::GetInstance()->Update();
    EXPECT_EQ(pMark->GetMarkerState(), CMinimapMark::E_STATE_PLACING);
    EXPECT_TRUE(pMark->IsNew());

    EXPECT_TRUE(Send(pMark, GUI::E_GUI_EVENT_CANCEL));
    EXPECT_FALSE(mark.IsAlive()) << "a new mark's placing cancelled destroys it";
    EXPECT_EQ(pRoom->GetSelectedMark(), nullptr);
    EXPECT_EQ(pRoom->GetCustomMarksLayer()->GetNumChildren(), 0);
    EXPECT_EQ(Seen("Mode,NoCustomMarks"), 1) << "the last mark went";
    // The argument is the number of marks left, 0 after the only one went.
    EXPECT_EQ(Seen("Destroyed,0"), 1);
    EXPECT_EQ(CMinimap::GetNumCustomMarks(), 0);

    // A Cancel in state 0 or 1 passes on.
    CMinimapMark* pOld = OlderMark(pRoom, 0.7f, 0.4f);
    // Not stopped, so that a Cancel on a mark that is not being placed or edited can reach whoever
    // handles it next.
    EXPECT_FALSE(Send(pOld, GUI::E_GUI_EVENT_CANCEL));
}

TEST_F(MinimapMarkTest, AMarkDestroyedWhileItsNoteIsTypedLeavesTheKeyboardHarmless) {
    CMinimap* pMap = Map();
    ASSERT_NE(pMap, nullptr);
    ASSERT_NE(NoteLabel(), nullptr);
    CMinimapScenario* pRoom = pMap->GetCurrentScenario();
    CMinimapMark* pMark = pRoom->CreateCustomMark(true);
    ASSERT_NE(pMark, nullptr);
    pMark->EditText();
    ASSERT_EQ(CVirtualKeyboard::GetInstance()->GetState(), CVirtualKeyboard::E_STATE_TYPING);
    // The mark goes while the keyboard is still typing for it. The characters and the Accept that
    // follow arrive with no mark to take them, and the entry must still finish and give the menu
    // its buttons back.
    ASSERT_EQ(Call(pMap, "DestroySelectedCustomMark", ""), 0);
    EXPECT_EQ(pRoom->GetCustomMarksLayer()->GetNumChildren(), 0);
    Type("ab");
    CVirtualKeyboard::GetInstance()->Accept();
    CVirtualKeyboard::GetInstance()->Update();
    EXPECT_EQ(CVirtualKeyboard::GetInstance()->GetState(), CVirtualKeyboard::E_STATE_IDLE);
    EXPECT_TRUE(Menu()->IsStartButtonEnabled()) << "the menu's buttons come back";
}

TEST_F(MinimapMarkTest, AStickHeldStepsEveryFifthOfASecondAndASmallOneNever) {
    // The test clock is set before the frame timer starts its ticks, so the timer never mixes real
    // time with test time.
    win32::SetTestClock(10000);
    CFrameTimer::GetInstance()->InitTicks();
    CMinimap* pMap = Map();
    ASSERT_NE(pMap, nullptr);
    CMinimapScenario* pRoom = pMap->GetCurrentScenario();
    CMinimapMark* apMarks[4] = {};
    // Four marks in a row at x 0.56, 0.61, 0.66 and 0.71 on one height, so a push to the right has
    // one clear next mark each time.
    for (int i = 0; i < 4; ++i) apMarks[i] = OlderMark(pRoom, 0.56f + 0.05f * static_cast<float>(i), 0.4f);
    pRoom->SelectCustomMark(apMarks[0]);
    auto frame = [&](float fX) {
        // Each frame is 30 ms long. The clock moves before the tick, so that the cursor sees the
        // new time.
        win32::AdvanceTestClock(30);
        CFrameTimer::GetInstance()->Tick(1.0f);
        pRoom->MoveCursor(CVector2D(fX, 0.0f));
    };
    // The last row holds a small push for 8 frames, 240 ms, which is longer than the repeat time.
    // That no step comes is therefore due to the size of the push and not to the wait.
    const struct {
        float fInput;
        int iFrames;
        int iSelected;
    } kSteps[] = {
        {0.5f, 1, 1},   // the first push steps at once
        {0.5f, 6, 1},   // held: no step within 0.2 s (0.18 s)
        {0.5f, 1, 2},   // 0.21 s: the next
        {0.0f, 6, 2},   // let go
        {0.25f, 8, 2},  // a small push never steps
    };
    for (const auto& step : kSteps) {
        for (int i = 0; i < step.iFrames; ++i) frame(step.fInput);
        EXPECT_EQ(pRoom->GetSelectedMark(), apMarks[step.iSelected]) << step.fInput << " for " << step.iFrames;
    }
    // The clock is shared by the whole process, and later tests would otherwise run on one that
    // stands still.
    win32::UseRealClock();
}

TEST_F(MinimapMarkTest, MarksAreSavedInPaddedRecordsAndComeBackWithTheLevel) {
    CMinimap* pMap = Map();
    ASSERT_NE(pMap, nullptr);
    CMinimapScenario* pRoom = pMap->GetCurrentScenario();
    CMinimapMark* pFive = OlderMark(pRoom, 0.6f, 0.3f);
    pFive->SetNote(CRntString("Fives"));
    CMinimapMark* pFour = OlderMark(pRoom, 0.7f, 0.5f);
    pFour->SetNote(CRntString("Four"));
    const CRntString sFive = pFive->GetName();
    const CRntString sFour = pFour->GetName();
    // The names and this position are kept as values, because the reload below replaces the marks
    // they come from.
    const float fFiveX = pFive->GetLocal().m_transform.m_fX;
    pMap->SetProfileDataDirty(true);
    modes::SaveCustomMarks(m_pManager->GetProfileBlackboard());
    EXPECT_FALSE(pMap->IsProfileDataDirty());

    const SCustomData five = Record("RoomA_custom_marks", sFive.CStr());
    // Two floats take 8 bytes, and the note is filled with zeros up to a multiple of 4: "Fives"
    // takes 8, which makes 16. "Four" already fills 4 and gets no terminator, which makes 12.
    ASSERT_EQ(five.m_uSize, 16u);
    float fX = 0.0f;
    std::memcpy(&fX, five.m_pData, 4);
    EXPECT_FLOAT_EQ(fX, fFiveX);
    EXPECT_EQ(std::memcmp(five.m_pData + 8, "Fives\0\0\0", 8), 0);
    EXPECT_EQ(Record("RoomA_custom_marks", sFour.CStr()).m_uSize, 12u);

    // A short record is skipped, a long note cut to 127 bytes.
    CBlackboard& profile = m_pManager->GetProfileBlackboard();
    // Six bytes are fewer than the 8 of the two floats, so there is not even a whole position to
    // read.
    const uint8_t auShort[6] = {};
    profile.SetCustom(CRntString("RoomA_custom_marks"), CRntString("Short"), 6, auShort);
    base::global::CRntVector<uint8_t> record;
    CMinimap::WriteCustomMarkRecord(0.8f, 0.5f, CRntString(std::string(200, 'w').c_str()), record);
    profile.SetCustom(CRntString("RoomA_custom_marks"), CRntString("Long"), record.GetCount(), record.GetData());

    pMap->LoadLevel(CRntString("LevelT"));
    // Looked up again, since loading the level makes new scenarios and the old pointer must not be
    // used after it.
    pRoom = pMap->FindScenario(CRntString("RoomA"));
    ASSERT_NE(pRoom, nullptr);
    GUI::CDisplayObjectContainer* pLayer = pRoom->GetCustomMarksLayer();
    // Three of the four records: Fives, Four and the long one, without the short one.
    ASSERT_EQ(pLayer->GetNumChildren(), 3);
    bool bFive = false, bFour = false, bLong = false;
    // The marks are told apart by their notes, so the test does not depend on the order in which
    // they were loaded.
    for (GUI::CDisplayObject* pChild : pLayer->GetChildren()) {
        auto* pMark = static_cast<CMinimapMark*>(pChild);
        EXPECT_FALSE(pMark->IsNew());
        EXPECT_STREQ(pMark->GetSpriteSheetItemName().CStr(), "Note");
        const std::string sNote = pMark->GetNote().CStr();
        if (sNote == "Fives") {
            bFive = true;
            EXPECT_FLOAT_EQ(pMark->GetLocal().m_transform.m_fX, fFiveX);
        }
        bFour = bFour || sNote == "Four";
        bLong = bLong || sNote == std::string(127, 'w');
    }
    EXPECT_TRUE(bFive && bFour && bLong);
}

TEST_F(MinimapMarkTest, TheProfileSaveWritesTheInGameMapsMarks) {
    // The profile is reset before the map is made, so the mark is added to the profile that is
    // then saved.
    m_pManager->ResetProfileData(CRntString("profile0"));
    CMinimap* pMap = Map();
    ASSERT_NE(pMap, nullptr);
    CMinimapMark* pMark = OlderMark(pMap->GetCurrentScenario(), 0.6f, 0.3f);
    pMark->SetNote(CRntString("Abc"));
    m_pManager->SaveProfile(0, CSaveDataRecord::SCompletion());
    // The save goes on in its own thread, which has to be done before the record is read and the
    // fixture taken down.
    m_pManager->WaitForSaveThread();
    // Eight bytes of position and "Abc" filled up to 4 make 12.
    EXPECT_EQ(Record("RoomA_custom_marks", pMark->GetName().CStr()).m_uSize, 12u);
}

}  // namespace
