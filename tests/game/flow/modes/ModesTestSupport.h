// Test support of the in-game, in-game menu and recovery modes: an initialised
// game manager (which registers the modes), a script state whose GUI tables
// record every call, the real GUI with the screens' scripts served from memory
// (their objects recorded) and an engine over logging draw services (scene slot
// 0's update switch and options).
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/scene/manager/SceneManagerTestServices.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/support/gui/TestGUI.h"

class CIngameMode;
class CIngameMenuMode;
class CRecoveryMode;

namespace modestest {

// One screen a script made, with the script's path.
struct SFakeDisplay {
    std::string sName;
    std::string sScript;
    GUI::CDisplayObjectRef object;

    GUI::CDisplayObject* Object() const { return object.Get(); }
    bool IsEnabled() const { return Object()->GetLocal().m_bEnabled; }
    GUI::CDisplayObject* Parent() const;
};

// The real GUI, with its message manager, and what it made.
struct SFakeGUI {
    std::deque<SFakeDisplay> displays;
    // Events in order: "Create:<name>", "Destroy:<name>", and the message functions
    // "Shown", "Restore", "Accept".
    std::vector<std::string> events;
    test::CTestGUI gui;

    // The message manager emptied and set to the flag; then, with bShow, one
    // message of the style "Plain" or (bPausing) "Pausing" queued, each calling
    // "Shown", "Restore" and "Accept".
    void SetMessages(bool bEnabled, bool bShow, bool bPausing = false);
    bool AreMessagesEnabled() const;
    // The display object of the style's messages.
    GUI::CDisplayObject* MessageObject(bool bPausing) const;

    // The live display of that name, or null.
    SFakeDisplay* Find(const std::string& sName);
    int Count(const std::string& sEvent) const;
    // The HUD's container "InfoStack.MinimapFrame".
    GUI::CDisplayObject* MinimapFrame() const;
};
extern SFakeGUI* g_pGUI;

// Installs the real GUI with the screens' scripts and its message manager.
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
