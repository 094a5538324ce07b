// Test support of the in-game, in-game menu and recovery modes: an initialised
// game manager (which registers the modes), a script state whose GUI tables
// record every call, a stand-in GUI behind the display seams and an engine over
// logging draw services (scene slot 0's update switch and options).
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/scene/manager/SceneManagerTestServices.h"
#include "tests/game/flow/FlowTestSupport.h"

class CIngameMode;
class CIngameMenuMode;
class CRecoveryMode;

namespace modestest {

// One display object of the stand-in GUI; its address is the display handle.
struct SFakeDisplay {
    std::string sName;
    std::string sScript;
    void* pParent = nullptr;
    bool bEnabled = true;
    bool bAlive = true;
    int iUpdates = 0;
};

// What the stand-in GUI holds and was asked.
struct SFakeGUI {
    std::deque<SFakeDisplay> displays;
    // Scripts that make no display object.
    std::set<std::string> missingScripts;
    // Events in order: "Create:<name>", "Destroy:<name>", "Suspend", "Resume", ...
    std::vector<std::string> events;
    bool bMessagesEnabled = false;
    bool bPausingMessage = false;
    // The container "InfoStack.MinimapFrame" of the HUD, when the HUD has one.
    bool bHUDHasMinimapFrame = true;
    SFakeDisplay minimapFrame;

    // The live display of that name, or null.
    SFakeDisplay* Find(const std::string& sName);
    int Count(const std::string& sEvent) const;
};
extern SFakeGUI* g_pGUI;

// Fills the entries of g_GuiSeams with the stand-in.
void InstallFakeGUI(SFakeGUI& gui);

}  // namespace modestest

// The game manager with its modes, scripts, GUI and engine.
class ModesTest : public FlowTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Requests the mode and switches at once.
    void Switch(const char* szName);
    // The script calls since the last Calls() as "<function>(<args>)", emptied.
    std::vector<std::string> Calls();
    // Runs a script text; "" or its error.
    std::string Run(const char* szScript);
    // Ends the screen fader's fade-out (the manager starts on a black screen).
    void FadeIn();

    CIngameMode* Ingame() const;
    CIngameMenuMode* Menu() const;
    CRecoveryMode* Recovery() const;

    // Scene slot 0's update switch, and the values of its last "BLUR_LEVEL" option.
    bool SceneUpdating() const;
    float LastBlur() const;

    modestest::SFakeGUI m_GUI;
    managertest::SServiceLog m_ServiceLog;
};
