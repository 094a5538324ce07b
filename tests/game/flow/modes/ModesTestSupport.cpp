// Test support of the in-game, in-game menu and recovery modes.
#include "tests/game/flow/modes/ModesTestSupport.h"

#include <lua.hpp>

#include "base/global/GameTime.h"
#include "engine/facade/Engine.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/flow/modes/IngameMenuMode.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/modes/RecoveryMode.h"
#include "game/world/fader/ScreenFader.h"
#include "gui/core/MessageManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;

namespace modestest {

// The screen callbacks and message closures capture nothing and reach the fixture's SFakeGUI
// through this pointer. InstallFakeGUI sets it, and it must stay set until the GUI has been
// removed.
SFakeGUI* g_pGUI = nullptr;

// A released screen keeps its record but its reference reads null, so a screen made twice under
// one name is found by its live record. The returned pointer stays good while more screens are
// made, because push_back on a deque does not move its elements.
SFakeDisplay* SFakeGUI::Find(const std::string& sName) {
    for (SFakeDisplay& display : displays) {
        if (display.Object() != nullptr && display.sName == sName) return &display;
    }
    return nullptr;
}

int SFakeGUI::Count(const std::string& sEvent) const {
    int iCount = 0;
    for (const std::string& s : events) iCount += s == sEvent ? 1 : 0;
    return iCount;
}

GUI::CDisplayObject* SFakeGUI::MinimapFrame() const { return gui.Find("HUD.InfoStack.MinimapFrame"); }

GUI::CDisplayObject* SFakeDisplay::Parent() const { return Object()->GetParent(); }

namespace {

void Event(const std::string& s) { g_pGUI->events.push_back(s); }

}  // namespace

void InstallFakeGUI(SFakeGUI& gui) {
    g_pGUI = &gui;
    gui.gui.m_onScreenMade = [](GUI::CDisplayObject* pScreen, const std::string& sScript) {
        Event(std::string("Create:") + pScreen->GetName().CStr());
        g_pGUI->displays.push_back(SFakeDisplay{pScreen->GetName().CStr(), sScript, GUI::CDisplayObjectRef(pScreen)});
    };
    gui.gui.m_onScreenReleased = [](GUI::CDisplayObject* pScreen) {
        Event(std::string("Destroy:") + pScreen->GetName().CStr());
    };
    for (const char* szScript : {"gui/scripts/ingame_tab_selector.lua", "gui/scripts/minimap.lua",
                                 "gui/scripts/menu_root.lua", "gui/scripts/other_root.lua"})
        gui.gui.AddScreen(szScript);
    gui.gui.AddScreen("gui/scripts/hud.lua", {"InfoStack.MinimapFrame"});
    gui.gui.Install();
    // The message functions record their calls.
    lua_State* L = g_pScriptState;
    lua_newtable(L);
    // Each closure carries its own event name as upvalue 1, so one function serves all three.
    // lua_pushcclosure pops the name and lua_setfield the closure, which leaves the table on top
    // for the next turn.
    for (const char* szEvent : {"Shown", "Restore", "Accept"}) {
        lua_pushstring(L, szEvent);
        lua_pushcclosure(
            L,
            [](lua_State* pState) {
                Event(lua_tostring(pState, lua_upvalueindex(1)));
                return 0;
            },
            1);
        lua_setfield(L, -2, szEvent);
    }
    lua_setglobal(L, "fakemessages");
    GUI::CGUIManager* pGUI = GUI::CGUIManager::GetInstance();
    pGUI->CreateMessageManager();
    // Apart from their names the two styles differ only in PauseGame. The object names must match
    // those MessageObject looks up.
    for (bool bPausing : {false, true}) {
        auto* pObject = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
        pObject->Init(CRntString(bPausing ? "MsgPausing" : "MsgPlain"), nullptr);
        CProps props;
        props.SetBool(CRntString("PauseGame"), bPausing);
        props.SetString(CRntString("OnShown"), "fakemessages.Shown");
        props.SetString(CRntString("OnRestore"), "fakemessages.Restore");
        props.SetString(CRntString("OnAccept"), "fakemessages.Accept");
        pGUI->GetMessageManager()->AddMessageStyle(bPausing ? "Pausing" : "Plain", pObject, &props);
        pObject->SetEnabled(false);
    }
}

// The queue is flushed first so that no message from an earlier call is left, and the flag is set
// before the new one is queued. Without bShow, bPausing has no effect.
void SFakeGUI::SetMessages(bool bEnabled, bool bShow, bool bPausing) {
    GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    pMessages->Flush(false);
    pMessages->SetEnabled(bEnabled);
    if (bShow) pMessages->ShowMessage(bPausing ? "Pausing" : "Plain", "#TEXT", nullptr);
}

bool SFakeGUI::AreMessagesEnabled() const { return GUI::CGUIManager::FindMessageManager()->IsEnabled(); }

GUI::CDisplayObject* SFakeGUI::MessageObject(bool bPausing) const {
    return gui.Find(bPausing ? "MsgPausing" : "MsgPlain");
}

}  // namespace modestest

namespace {

// Every GUI table the modes call records its calls in "calls".
constexpr const char* kScripts = R"(
calls = {}
local function rec(name)
  return function(...)
    local t = {}
    for i = 1, select('#', ...) do
      local v = select(i, ...)
      t[#t + 1] = type(v) == 'number' and string.format('%g', v) or tostring(v)
    end
    calls[#calls + 1] = name .. '(' .. table.concat(t, ',') .. ')'
  end
end
forbidden_message = { Show = rec('forbidden_message.Show'), Hide = rec('forbidden_message.Hide') }
menu_root = { PopAllItems = rec('menu_root.PopAllItems'), PushItemByClassName = rec('menu_root.PushItemByClassName'),
              OnIngameMenuClosed = rec('menu_root.OnIngameMenuClosed'), Destroy = rec('menu_root.Destroy'),
              OnLuaLibrariesReloaded = rec('menu_root.OnLuaLibrariesReloaded') }
guicallbacks = { OnLoadScenarioRequest = rec('OnLoadScenarioRequest'), OnNewPlayerCreated = rec('OnNewPlayerCreated'),
                 OnPlayerDestroyed = rec('OnPlayerDestroyed'), OnGameModeChanged = function() end }
canOpenTravelBook = true
bookOpen = false
ingame_tab_selector = {
  CanOpenTravelBook = function() return { CanOpenTravelBook = canOpenTravelBook } end,
  IsTravelBookOpened = function() return { Open = bookOpen } end,
  OnFoldedButtonActivated = rec('ingame_tab_selector.OnFoldedButtonActivated') }
bossrush_timer = { SetVisible = rec('bossrush_timer.SetVisible'), SetText = function() end }
script_menu = { Closed = rec('script_menu.Closed') }
)";

// Stays at -1 until a BLUR_LEVEL option for slot 0 arrives, so a test can tell that none was
// recorded.
float g_fLastBlur = -1.0f;

// Other slots, other keys and a null value pointer leave the last blur as it was; just the first
// value is kept.
void RecordOption(int iSlot, const char* szKey, const float* pValues) {
    if (iSlot == 0 && std::string(szKey) == "BLUR_LEVEL" && pValues != nullptr) g_fLastBlur = pValues[0];
}

}  // namespace

void ModesTest::SetUp() {
    // The engine first: the manager's screen fader makes its fade item through it.
    m_ServiceLog.pfnOnOption = &RecordOption;
    CEngine::GetInstance()->InitWith(managertest::NewLoggingSceneManager(m_ServiceLog));
    FlowTest::SetUp();
    // Drops a level recorded while the engine and the manager were being set up.
    g_fLastBlur = -1.0f;
    // The script state has to exist before the next two steps: Run executes kScripts in it, and
    // InstallFakeGUI puts its fakemessages table there.
    ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
    ASSERT_EQ(Run(kScripts), "");
    modestest::InstallFakeGUI(m_GUI);
    base::global::PublishGameTime(10.0f);
}

void ModesTest::TearDown() {
    // The manager goes first: its modes' destructors still reach the seams and the engine.
    FlowTest::TearDown();
    // Removing the GUI can still release screens, and that callback writes through g_pGUI, so the
    // pointer is cleared only afterwards.
    m_GUI.gui.Remove();
    modestest::g_pGUI = nullptr;
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->Shutdown();
    CEngine::DestroyInstance();
    CFrameTimer::DestroyInstance();
    base::global::PublishGameTime(0.0f);
    DestroyScriptState();
}

void ModesTest::Switch(const char* szName) {
    m_pManager->RequestGameMode(CRntString(szName));
    m_pManager->SwitchGameMode();
}

// Copies entries from index 1 up to the first that is not a string: after two calls, 1 and 2 are
// taken and the nil at 3 ends the loop. Each value is popped in its turn and the table last, so
// the Lua stack ends as it began.
std::vector<std::string> ModesTest::Calls() {
    std::vector<std::string> out;
    lua_State* L = g_pScriptState;
    lua_getglobal(L, "calls");
    for (int i = 1; lua_istable(L, -1); ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_isstring(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        out.emplace_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // The recorders look up the global "calls" each time they run, so they go on writing to this
    // new table.
    Run("calls = {}");
    return out;
}

// The error text is copied into a std::string before the pop, since Lua may free it once it is off
// the stack. Values returned by the script would stay on the stack, so the text should return
// none.
std::string ModesTest::Run(const char* szScript) {
    if (luaL_dostring(g_pScriptState, szScript) == 0) return "";
    std::string sError = lua_tostring(g_pScriptState, -1);
    lua_pop(g_pScriptState, 1);
    return sError;
}

// No frame is run here: the fader must stop being faded out as soon as StartFadeIn returns. A
// failed assertion ends this helper, not the test that called it.
void ModesTest::FadeIn() {
    CScreenFader* pFader = m_pManager->GetScreenFader();
    ASSERT_NE(pFader, nullptr);
    pFader->StartFadeIn(CScreenFader::SFadeInRequest(), 0.0f);
    ASSERT_FALSE(pFader->IsFadedOut());
}

// Null when the manager has no mode of that name or it is of another class; the two getters below
// work alike.
CIngameMode* ModesTest::Ingame() const {
    return dynamic_cast<CIngameMode*>(m_pManager->GetGameMode(CRntString("INGAME")));
}
CIngameMenuMode* ModesTest::Menu() const {
    return dynamic_cast<CIngameMenuMode*>(m_pManager->GetGameMode(CRntString("INGAME_MENU")));
}
CRecoveryMode* ModesTest::Recovery() const {
    return dynamic_cast<CRecoveryMode*>(m_pManager->GetGameMode(CRntString("RECOVERY")));
}

bool ModesTest::SceneUpdating() const { return CEngine::GetInstance()->IsSceneUpdateEnabled(); }
float ModesTest::LastBlur() const { return g_fLastBlur; }
