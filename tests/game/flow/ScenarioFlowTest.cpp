/*
 * Builds and clears the world a scenario test runs in, and lets the test feed it files and read
 * back what happened. SetUp freezes the clock, makes the script state and runs a prelude whose
 * callbacks append to one Lua text, which Log reads. Level scripts and class files go into the
 * scratch folder, and MakePlayer builds its player from such a class file. Component messages
 * collect in a static list that SetUp empties. TearDown destroys the singletons before the base
 * fixture's own tear-down.
 */
#include "tests/game/flow/ScenarioFlowTest.h"

#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Message.h"
#include "gui/core/MessageInfo.h"
#include "gui/core/MessageManager.h"

using base::global::CRntString;

// Shared by all recorders, so the messages outlive the entity that got them.
std::vector<std::string> CMessageRecorder::s_Messages;

DEFINE_TYPE(CMessageRecorder) {}

int32_t CMessageRecorder::OnMessage(SComponentMessage& message) {
    float fValue = 0.0f;
    // Without a float the value keeps its 0. "%g" drops trailing zeros, so a message "Speed" with
    // 2.0 is recorded as "Speed=2".
    message.m_Parameters.ReadFormat("f", &fValue);
    char szValue[32];
    std::snprintf(szValue, sizeof(szValue), "%g", static_cast<double>(fValue));
    s_Messages.push_back(std::string(message.m_sName.CStr()) + "=" + szValue);
    return E_MESSAGE_HANDLED;
}

void ScenarioFlowTest::SetUp() {
    FlowTest::SetUp();
    CMessageRecorder::s_Messages.clear();
    // Fixed before InitTicks, so the frame timer takes its first reading from the test clock and
    // not the real one.
    win32::SetTestClock(1000);
    CFrameTimer::GetInstance()->InitTicks();
    ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
    Run(kPrelude);
    // The message manager with the style of the level-load errors (no display object).
    GUI::CGUIManager::GetInstance()->CreateMessageManager();
    GUI::CGUIManager::FindMessageManager()->AddMessageStyle("Debug", nullptr, nullptr);
}

std::vector<std::string> ScenarioFlowTest::GuiMessages() {
    std::vector<std::string> messages;
    // Follows the links without taking anything out, so a second call gives the same list.
    for (const GUI::SMessage* p = GUI::CGUIManager::FindMessageManager()->GetQueueHead(); p != nullptr; p = p->m_pNext)
        messages.push_back(std::string(p->m_pInfo->m_sText.CStr()) + "|" + p->m_pInfo->m_sStyle.CStr() + "|" +
                           std::to_string(p->m_pInfo->m_settings.m_iPriority));
    return messages;
}

void ScenarioFlowTest::FlushGuiMessages() { GUI::CGUIManager::FindMessageManager()->Flush(false); }

void ScenarioFlowTest::TearDown() {
    GUI::CGUIManager::DestroyInstance();
    // Goes before the pools, classes and script state that its entities and callbacks use.
    CGameManager::DestroyInstance();
    CEntityPoolManager::DestroyInstance();
    CCharClassManager::DestroyInstance();
    CLuaLibraryManager::DestroyInstance();
    DestroyScriptState();
    CFrameTimer::DestroyInstance();
    win32::UseRealClock();
    // The manager is gone: FlowTest's tear-down makes and destroys a fresh one.
    m_pManager = CGameManager::GetInstance();
    FlowTest::TearDown();
}

std::string ScenarioFlowTest::Log() const {
    lua_getglobal(g_pScriptState, "log");
    // Copied before the pop, after which Lua may free its own text.
    std::string s = lua_isstring(g_pScriptState, -1) ? lua_tostring(g_pScriptState, -1) : "<none>";
    lua_pop(g_pScriptState, 1);
    return s;
}

void ScenarioFlowTest::Run(const char* szCode) const {
    if (luaL_dostring(g_pScriptState, szCode) != 0) {
        // A failed run leaves its message on the Lua stack; it is reported and then popped.
        ADD_FAILURE() << lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
    }
}

void ScenarioFlowTest::PutLevelScript(const char* szLevel, const char* szScenario, const std::string& text) const {
    m_Files.Put(std::string("maps/levels/") + szLevel + "/" + szScenario + "/" + szScenario + ".lc", text);
}

// Parses the class text and writes it in the binary form the game loads. A failed assert leaves
// only this helper: the test goes on, without the file.
void ScenarioFlowTest::PutPlayerClass(const char* szName, const std::string& lines) const {
    tools::charclass::SCharClassSource source;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::charclass::ParseCharClassSource(std::string("class ") + szName + "\n" + lines, &source, &error))
        << error;
    ASSERT_TRUE(tools::charclass::WriteCharClassFile(source, &bytes, &error)) << error;
    m_Files.Put(std::string("actors/characters/") + szName + "/charclasses/" + szName + ".bqvad", bytes);
}

CEntity* ScenarioFlowTest::MakePlayer(const char* szClass, const char* szName) {
    PutPlayerClass(szClass,
                   "prop \"Volatile\" b 0\n"
                   "component INPUT CInputComponent 0 0\n"
                   "component MOVEMENT CMessageRecorder 0 0\n");
    CEntity* pPlayer = m_pManager->CreatePlayer(CRntString(szClass), CRntString(szName));
    // Filing the new player is what lets a test find it by name.
    m_pManager->FileLooseEntities();
    return pPlayer;
}

void ScenarioFlowTest::SetRequest(const char* szLevel, const char* szScenario, const char* szClass,
                                  const char* szStart) {
    SScenarioRequest& request = Request();
    // Starts from defaults, so no teleporter or reload flag of an earlier request carries over.
    // Names aren't checked on this path.
    request = SScenarioRequest();
    request.bPending = true;
    request.sLevel = szLevel;
    request.sScenario = szScenario;
    request.sPlayerClass = szClass;
    request.sStartPoint = szStart;
    request.bClearVolatile = true;
}
