// Handler connections: their order and phases, life trackers, connections
// added or holders destroyed during a walk, member handlers, and script
// functions as handlers on a script state of CreateScriptState (results that
// stop or pass the event, their arguments, failed calls and their diagnostic),
// with the display-object script values installed by the test or the null answer.
#include "gui/core/EventHandlerTable.h"

#include <lua.hpp>

#include <string>

#include "base/log/Log.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaNamedFunction.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/LifeTracker.h"
#include "gui/core/LuaFunctionEventHandler.h"
#include "tests/gui/core/GuiTestTree.h"

using base::global::CRntString;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;
using GUI::SGUIEvent;
using gui_test::TLog;

namespace {

// The tests read a log of "<name><tag>:<phase>" entries, where the phase is 1 for capture, 2 for
// target and 4 for bubbling. "LeafNew:2" is the handler tagged "New" on the leaf, run in the
// target phase.
class EventHandlerTest : public gui_test::GuiTreeTest {
protected:
    // A connection of a tracked handler.
    void ListenTracked(CDisplayObject* pObject, int32_t iType, const char* szTag, CDisplayObject* pTracked) {
        // The handler gets only the tag, so its entry reads "Tracked:2" without the holder's name.
        // The tracker watches pTracked and not pObject, so the connection can lapse while its
        // holder lives on.
        pObject->AddEventHandler(
            iType, base::mem::New<gui_test::CLogHandler>(base::mem::E_ALLOC_GUI, &m_log, szTag),
            base::mem::New<GUI::CObjectLifeTracker<CDisplayObject>>(base::mem::E_ALLOC_GUI, pTracked), kAllPhases);
    }
    static int32_t Count(CDisplayObject* pObject, int32_t iType) {
        // The table pointer is used unchecked, so call this only for an object that has had a
        // connection; before that GetEventHandlers() is null. A kind without a list counts as 0.
        const auto* pList = pObject->GetEventHandlers()->FindConnections(iType);
        return pList != nullptr ? pList->GetCount() : 0;
    }
};

TEST_F(EventHandlerTest, TheNewestRunsFirstAndAStopEndsTheWalk) {
    CDisplayObject* pLeaf = Make("Leaf", m_pRoot);
    EXPECT_EQ(pLeaf->GetEventHandlers(), nullptr) << "no table before the first connection";
    Listen(pLeaf, GUI::E_GUI_EVENT_ACTIVATED, kAllPhases, "Old");
    Listen(pLeaf, GUI::E_GUI_EVENT_ACTIVATED, kAllPhases, "New");
    // Entering the display list logs entries of its own. Taking the log here leaves only the walk
    // for the next comparison.
    Take();
    Send(pLeaf, GUI::E_GUI_EVENT_ACTIVATED);
    EXPECT_EQ(Take(), (TLog{"LeafNew:2", "LeafOld:2"}));
    Listen(pLeaf, GUI::E_GUI_EVENT_ACTIVATED, kAllPhases, "Stop", [](SGUIEvent& e) { e.m_bStopped = true; });
    // Send returns true when a handler stopped the event. The stopper is the newest of three
    // connections, so neither "New" nor "Old" gets a turn.
    EXPECT_TRUE(Send(pLeaf, GUI::E_GUI_EVENT_ACTIVATED));
    EXPECT_EQ(Take(), (TLog{"LeafStop:2"}));
    Send(pLeaf, GUI::E_GUI_EVENT_CANCEL);
    EXPECT_TRUE(Take().empty()) << "another kind has its own list";
}

TEST_F(EventHandlerTest, AConnectionRunsOnlyInThePhasesOfItsMask) {
    CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    CDisplayObject* pLeaf = Make("Leaf", pPanel);
    Listen(pPanel, GUI::E_GUI_EVENT_UP, SGUIEvent::kPhaseCapture, "Capture");
    // The phases are bits: this mask is 2 | 4 = 6. An event to the leaf meets the panel at 1 and
    // 4, so each handler runs once; an event to the panel itself meets it at 2, which only this
    // mask holds.
    Listen(pPanel, GUI::E_GUI_EVENT_UP, SGUIEvent::kPhaseTarget | SGUIEvent::kPhaseBubbling, "Usual");
    Take();
    Send(pLeaf, GUI::E_GUI_EVENT_UP);
    EXPECT_EQ(Take(), (TLog{"PanelCapture:1", "PanelUsual:4"}));
    Send(pPanel, GUI::E_GUI_EVENT_UP);
    EXPECT_EQ(Take(), (TLog{"PanelUsual:2"})) << "a capture handler never runs at its own target";
}

TEST_F(EventHandlerTest, ATrackedConnectionGoesAtTheFirstEventAfterItsObjectDied) {
    CDisplayObject* pLeaf = Make("Leaf", m_pRoot);
    CDisplayObject* pOwner = Make("Owner", m_pRoot);
    Listen(pLeaf, GUI::E_GUI_EVENT_LEFT, kAllPhases, "Plain");
    // The tracked connection sits between two plain ones, so its removal happens in the middle of
    // a walk, which must still go on to the older "Plain".
    ListenTracked(pLeaf, GUI::E_GUI_EVENT_LEFT, "Tracked", pOwner);
    Listen(pLeaf, GUI::E_GUI_EVENT_LEFT, kAllPhases, "Newest");
    Take();
    Send(pLeaf, GUI::E_GUI_EVENT_LEFT);
    EXPECT_EQ(Take(), (TLog{"LeafNewest:2", "Tracked:2", "LeafPlain:2"}));
    Destroy(pOwner);
    // Destroying the tracked object does not touch the leaf's list, so a count may include dead
    // connections until an event of that kind walks over them: 3 here, 2 after the next send.
    EXPECT_EQ(Count(pLeaf, GUI::E_GUI_EVENT_LEFT), 3) << "removed only when met";
    Send(pLeaf, GUI::E_GUI_EVENT_LEFT);
    EXPECT_EQ(Take(), (TLog{"LeafNewest:2", "LeafPlain:2"}));
    EXPECT_EQ(Count(pLeaf, GUI::E_GUI_EVENT_LEFT), 2);
}

TEST_F(EventHandlerTest, WalksSurviveConnectionsAddedAndHoldersDestroyedByHandlers) {
    CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    CDisplayObject* pLeaf = Make("Leaf", pPanel);
    Listen(pLeaf, GUI::E_GUI_EVENT_RIGHT, kAllPhases, "Older");
    bool bAdded = false;
    Listen(pLeaf, GUI::E_GUI_EVENT_RIGHT, kAllPhases, "Adder", [&](SGUIEvent&) {
        // The adder stays connected and runs in the second send too; the flag keeps it from adding
        // another "Added" then.
        if (bAdded) return;
        bAdded = true;
        Listen(pLeaf, GUI::E_GUI_EVENT_RIGHT, kAllPhases, "Added");
    });
    Take();
    Send(pLeaf, GUI::E_GUI_EVENT_RIGHT);
    EXPECT_EQ(Take(), (TLog{"LeafAdder:2", "LeafOlder:2"})) << "an added connection leaves the walk as it was";
    Send(pLeaf, GUI::E_GUI_EVENT_RIGHT);
    EXPECT_EQ(Take(), (TLog{"LeafAdded:2", "LeafAdder:2", "LeafOlder:2"}));

    // The panel's bubbling handler destroys the panel (its table with it) while
    // the leaf has moved out: the walk ends there; the root still bubbles.
    Listen(pPanel, GUI::E_GUI_EVENT_DOWN, kAllPhases, "Older");
    // "Killer" is newer than "Older" and so runs first when bubbling. "PanelOlder:1" without a
    // "PanelOlder:4" shows that the rest of the panel's list was dropped. The bubbling mask keeps
    // the panel alive through the capture phase.
    Listen(pPanel, GUI::E_GUI_EVENT_DOWN, SGUIEvent::kPhaseBubbling, "Killer", [this, pLeaf, pPanel](SGUIEvent&) {
        // The leaf has to leave first, or the panel would take the event's target down with it.
        // The panel's table holds this very handler, so nothing captured may be used after the
        // Destroy call.
        CDisplayObjectContainer::SetParent(pLeaf, m_pRoot);
        Destroy(pPanel);
    });
    Listen(m_pRoot, GUI::E_GUI_EVENT_DOWN);
    Take();
    Send(pLeaf, GUI::E_GUI_EVENT_DOWN);
    EXPECT_EQ(TakeCalls(), (TLog{"Root:1", "PanelOlder:1", "PanelKiller:4", "Root:4"}));
}

class CScoreBoardProbe {
public:
    // Any kind other than Activated adds 100, so a total of 1 proves exactly one call with the
    // right kind.
    void OnActivated(SGUIEvent& event) { m_iSeen += event.m_iType == GUI::E_GUI_EVENT_ACTIVATED ? 1 : 100; }
    int m_iSeen = 0;
};

TEST_F(EventHandlerTest, AMemberHandlerCallsItsOwner) {
    CDisplayObject* pLeaf = Make("List", m_pRoot);
    CScoreBoardProbe owner;
    // The handler gets the owner's address, and the connection below has no life tracker (null).
    // The owner must therefore outlive every event sent to the leaf.
    auto* pHandler = base::mem::New<GUI::CMemberEventHandler<CScoreBoardProbe>>(base::mem::E_ALLOC_GUI,
                                                                                &CScoreBoardProbe::OnActivated, &owner);
    EXPECT_TRUE(pHandler->IsMemberHandler());
    pLeaf->AddEventHandler(GUI::E_GUI_EVENT_ACTIVATED, pHandler, nullptr,
                           SGUIEvent::kPhaseTarget | SGUIEvent::kPhaseBubbling);
    Send(pLeaf, GUI::E_GUI_EVENT_ACTIVATED);
    EXPECT_EQ(owner.m_iSeen, 1);
}

// ---- Script functions as handlers

// Pushes "obj:<name>" for an object (or nil); reads no object from a result.
class CTestScriptValues : public GUI::IDisplayObjectScriptValues {
public:
    // Both branches leave exactly one value, as the returned 1 reports. A plain string lets a
    // script check the object by comparing it with "obj:Leaf".
    int PushDisplayObject(lua_State* pState, CDisplayObject* pObject) override {
        if (pObject == nullptr) lua_pushnil(pState);
        else lua_pushstring(pState, (std::string("obj:") + pObject->GetName().CStr()).c_str());
        return 1;
    }
    bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError, CDisplayObject*& pOut) override {
        pOut = nullptr;
        // lua_pcall removes the function and its arguments and leaves one value either way, the
        // result or the error message, so the single pop below balances both paths. The message
        // has to be copied before that pop.
        if (lua_pcall(pState, iArgs, 1, 0) != 0) LuaCopyErrorText(pState, pszError);
        lua_pop(pState, 1);
        return false;
    }
};

// The sink is a plain function without a context pointer, so the lines go to a global. It outlives
// each test, which is why the fixture clears it.
std::vector<std::string> g_lines;
void CollectLine(base::log::ELevel eLevel, const char* pChannel, const char* pLine) {
    (void)eLevel;
    // Lines of other channels are left out so that the tests can count the handler's diagnostics
    // exactly. The text is copied into a string and stays valid after the call.
    if (std::string(pChannel) == "gui") g_lines.emplace_back(pLine);
}

// A Lua C function gets only the state, so the victim is handed over here. KillVictim resets the
// pointer, and a second call does nothing.
CDisplayObject* g_pVictim = nullptr;
// Script function Kill(): destroys the test's victim object.
int KillVictim(lua_State* pState) {
    (void)pState;
    if (g_pVictim != nullptr) gui_test::GuiTreeTest::Destroy(g_pVictim);
    g_pVictim = nullptr;
    return 0;
}

class LuaEventHandlerTest : public EventHandlerTest {
protected:
    LuaEventHandlerTest() {
        EXPECT_NE(CreateScriptState(false, ""), nullptr);
        L = g_pScriptState;
        lua_register(L, "Kill", KillVictim);
        // The values object is a member of this fixture, so the destructor has to uninstall it
        // before the member dies.
        GUI::SetDisplayObjectScriptValues(&m_values);
        m_pLeaf = Make("Leaf", m_pRoot);
        g_lines.clear();
        m_eLevel = base::log::GetLevel();
        // The lowered level lets the handler's diagnostics through to the sink; the old level and
        // sink are kept for the destructor to restore.
        base::log::SetLevel(base::log::ELevel::Debug);
        m_pfnSink = base::log::SetSink(CollectLine);
    }
    ~LuaEventHandlerTest() override {
        base::log::SetSink(m_pfnSink);
        base::log::SetLevel(m_eLevel);
        GUI::SetDisplayObjectScriptValues(nullptr);
        // Script handlers hold functions of the script state, so the tree goes while that state
        // still exists. The new root keeps m_pRoot from dangling when the base destructors run
        // after this body.
        Destroy(m_pRoot);
        m_pRoot = Container("Root");  // the handles go before the state
        DestroyScriptState();
    }
    // A handler on the leaf of the script's global function Handlers.<name>.
    void ListenLua(const char* szFunction, CDisplayObject* pObject = nullptr) {
        (pObject ? pObject : m_pLeaf)
            ->AddEventHandler(GUI::E_GUI_EVENT_ACTIVATED,
                              base::mem::New<GUI::CLuaFunctionEventHandler>(
                                  base::mem::E_ALLOC_GUI,
                                  base::mem::New<CLuaNamedFunction>(base::mem::E_ALLOC_LUA, CRntString(szFunction), L)),
                              nullptr, kAllPhases);
    }
    // Runs a chunk and turns a syntax or runtime error, including a failed Lua assert, into a test
    // failure. The message is read before the stack is cleared. ADD_FAILURE does not end the test,
    // so callers wrap the result in ASSERT_TRUE.
    bool Run(const char* szChunk) {
        const bool bOk = luaL_dostring(L, szChunk) == 0;
        if (!bOk) ADD_FAILURE() << lua_tostring(L, -1);
        lua_settop(L, 0);
        return bOk;
    }

    lua_State* L = nullptr;
    CTestScriptValues m_values;
    CDisplayObject* m_pLeaf = nullptr;
    base::log::ELevel m_eLevel = base::log::ELevel::Warn;
    base::log::TLogSink m_pfnSink = nullptr;
};

TEST_F(LuaEventHandlerTest, NilOrANonZeroNumberStopsTheEventAndAnythingElseLetsItGoOn) {
    // An empty body returns nothing, which reads as nil and stops. Numeric strings count as
    // numbers, so '3' stops and '0' does not. 0.5 stops, so the result is not cut to an integer
    // first. A failed call never stops the event.
    const struct {
        const char* szBody;
        bool bStops;
    } kCases[] = {
        {"", true},
        {"return nil", true},
        {"return false", false},
        {"return true", false},
        {"return 0", false},
        {"return 1", true},
        {"return -2.5", true},
        {"return 0.5", true},
        {"return '3'", true},
        {"return '0'", false},
        {"return 'x'", false},
        {"return {}", false},
        {"error('no')", false},
    };
    for (const auto& c : kCases) {
        ASSERT_TRUE(Run((std::string("Handlers = { Fn = function(o, n, p) ") + c.szBody + " end }").c_str()));
        // Each case gets a new leaf, because connections of earlier cases would otherwise add up.
        // The old m_pLeaf dangles until the next line replaces it.
        m_pRoot->DestroyChildren();
        m_pLeaf = Make("Leaf", m_pRoot);
        // Connected first, this handler runs after the script function, so its single log entry
        // shows that the event went on.
        Listen(m_pLeaf, GUI::E_GUI_EVENT_ACTIVATED, kAllPhases, "Older");
        ListenLua("Handlers.Fn");
        Take();
        EXPECT_EQ(Send(m_pLeaf, GUI::E_GUI_EVENT_ACTIVATED), c.bStops) << c.szBody;
        EXPECT_EQ(Take().size(), c.bStops ? 0u : 1u) << c.szBody;
        // The handler must leave the script stack as it found it, even after an error.
        EXPECT_EQ(lua_gettop(L), 0) << c.szBody;
    }
}

TEST_F(LuaEventHandlerTest, TheFunctionGetsTheTargetTheEventNameAndItsProperties) {
    // The type of p is stored as well, because p.iCount is nil for an empty table and could not
    // show that a table was passed.
    ASSERT_TRUE(Run("Handlers = { Fn = function(o, n, p) Seen = { o, n, p.iCount, type(p) } return false end }"));
    ListenLua("Handlers.Fn");
    CProps props;
    props.SetInt(CRntString("iCount"), 3);
    SGUIEvent event(m_pLeaf, GUI::E_GUI_EVENT_ACTIVATED, &props);
    event.Dispatch();
    ASSERT_TRUE(Run("assert(Seen[1] == 'obj:Leaf' and Seen[2] == 'Activated' and Seen[3] == 3, tostring(Seen[1]))"));

    // Without properties the function gets an empty table; without the script
    // type installed the target is nil.
    GUI::SetDisplayObjectScriptValues(nullptr);
    Send(m_pLeaf, GUI::E_GUI_EVENT_ACTIVATED);
    ASSERT_TRUE(Run("assert(Seen[1] == nil and Seen[2] == 'Activated' and Seen[3] == nil and Seen[4] == 'table')"));
}

TEST_F(LuaEventHandlerTest, AMissingOrFailingFunctionLeavesTheEventAndNamesTheTarget) {
    // The connection is made before any Handlers table exists. A function that cannot be found
    // lets the event go on, unlike one that is found and returns nil.
    ListenLua("Handlers.Missing");
    EXPECT_FALSE(Send(m_pLeaf, GUI::E_GUI_EVENT_ACTIVATED));
    EXPECT_TRUE(g_lines.empty()) << "a missing function is no failure";

    ASSERT_TRUE(
        Run("Handlers = { Boom = function() error('boom') end, "
            "KillThenBoom = function() Kill() error('late') end }"));
    ListenLua("Handlers.Boom");
    // Boom is newer and runs first, then the missing function is tried again. Only Boom logs,
    // hence the single line.
    EXPECT_FALSE(Send(m_pLeaf, GUI::E_GUI_EVENT_ACTIVATED));
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("'Leaf'"), std::string::npos) << g_lines[0];
    EXPECT_NE(g_lines[0].find("boom"), std::string::npos) << g_lines[0];

    CDisplayObject* pVictim = Make("Victim", m_pRoot);
    ListenLua("Handlers.KillThenBoom", pVictim);
    // The script destroys the object that is both the target and the holder of the running
    // handler, then fails. The diagnostic cannot read the name any more and puts a fixed text in
    // its place.
    g_pVictim = pVictim;
    g_lines.clear();
    // The event is built here rather than by Send so that its target can be read after the
    // dispatch.
    SGUIEvent event(pVictim, GUI::E_GUI_EVENT_ACTIVATED, nullptr);
    event.Dispatch();
    EXPECT_EQ(event.GetTarget(), nullptr);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("[DESTROYED_DISPLAY_OBJECT]"), std::string::npos) << g_lines[0];
}

TEST_F(LuaEventHandlerTest, TheNullScriptValuesReadNoObjectFromAResult) {
    GUI::SetDisplayObjectScriptValues(nullptr);
    // Even with null installed the getter returns a usable object, so callers need no null check.
    GUI::IDisplayObjectScriptValues& values = GUI::GetDisplayObjectScriptValues();
    EXPECT_EQ(values.PushDisplayObject(L, m_pLeaf), 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);

    ASSERT_TRUE(Run("function Make(a) return a end function Fail() error('bad') end"));
    // The error text and pOut start with leftovers to prove that a call without an error clears
    // both.
    char szError[kLuaErrorTextSize] = "x";
    CDisplayObject* pOut = m_pLeaf;
    lua_getglobal(L, "Make");
    lua_pushinteger(L, 4);
    // The call succeeds and returns 4, but that is no display object, so the answer is false. Only
    // the empty error text tells this case from the failed call below.
    EXPECT_FALSE(values.CallLuaReturningDisplayObject(L, 1, szError, pOut));
    EXPECT_EQ(pOut, nullptr);
    EXPECT_STREQ(szError, "");
    lua_getglobal(L, "Fail");
    EXPECT_FALSE(values.CallLuaReturningDisplayObject(L, 0, szError, pOut));
    EXPECT_NE(std::string(szError).find("bad"), std::string::npos) << szError;
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
