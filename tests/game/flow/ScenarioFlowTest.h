// The fixture of the scenario-change, level-load, player and checkpoint tests: a
// game manager, a script state whose callbacks write a log, a scratch folder for
// level scripts and class files, recording seams and a frozen clock.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptState.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "platform/win32/Clock.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/support/files/ScratchFiles.h"
#include "tools/charclass/CharClassSource.h"
#include "window/FrameTimer.h"

// Records every message it gets as "<name>=<first float>" (0 without one).
class CMessageRecorder : public CRecordingComponent {
    DECLARE_TYPE(CMessageRecorder, CRecordingComponent)
public:
    int32_t OnMessage(SComponentMessage& message) override;
    static std::vector<std::string> s_Messages;
};

class ScenarioFlowTest : public FlowTest {
protected:
    // The callbacks note each call into the global "log" as "<what>:<arguments>;".
    static constexpr const char* kPrelude =
        "log = ''\n"
        "function note(s) log = log .. s .. ';' end\n"
        "guicallbacks = {\n"
        "  OnPlayerDestroyed = function(n, c) note('Destroyed:' .. n .. ':' .. c) end,\n"
        "  OnNewScenarioLoaded = function(l, s, r) note('Loaded:' .. l .. ':' .. s .. ':' .. tostring(r)) end,\n"
        "  OnLoadScenarioRequest = function(l, s, c, r) note('Request:' .. l .. ':' .. s .. ':' .. c .. ':' .. "
        "tostring(r)) end,\n"
        "  OnNewPlayerCreated = function(n, c) note('Created:' .. n .. ':' .. c) end,\n"
        "  OnScenarioDestroyed = function() note('ScenarioDestroyed') end,\n"
        "  OnPlayerReinit = function() note('Reinit') end }\n"
        "Scenario = { setResult = true, initResult = true,\n"
        "  SetCurrentScenario = function(s) note('Set:' .. s) return Scenario.setResult end,\n"
        "  InitScenario = function(l, s, p, r) note('Init:' .. l .. ':' .. s .. ':' .. p .. ':' .. tostring(r))\n"
        "    return Scenario.initResult end,\n"
        "  GetAdventureCurrentPlayer = function() return 'Hero' end,\n"
        "  OnLoadGameFromSaveData = function(c) note('FromSave:' .. c) end }\n";

    void SetUp() override;
    void TearDown() override;

    // The script's log.
    std::string Log() const;
    // Runs Lua text; fails the test on an error.
    void Run(const char* szCode) const;
    // A level script "maps/levels/<level>/<scenario>/<scenario>" in the scratch folder.
    void PutLevelScript(const char* szLevel, const char* szScenario, const std::string& text) const;
    // A class file of the player folders from class-source lines (after "class <name>").
    void PutPlayerClass(const char* szName, const std::string& lines) const;
    // A player of a new class file (an input and a "MOVEMENT" recorder) made by CreatePlayer
    // and filed; null when it failed.
    CEntity* MakePlayer(const char* szClass, const char* szName);
    // The request the frame update serves next.
    SScenarioRequest& Request() { return m_pManager->GetScenarioRequest(); }
    // Sets the request as RequestScenarioLoad would, without its callbacks.
    void SetRequest(const char* szLevel, const char* szScenario, const char* szClass = "", const char* szStart = "");

    // The GUI messages queued, as "text|style|priority", in queue order.
    static std::vector<std::string> GuiMessages();
    // The message queue emptied.
    static void FlushGuiMessages();
    test_support::CScratchFiles m_Files;
};
