// The world of the front-end mode tests: an initialised game manager with its
// modes, a stand-in GUI behind the display seams that keeps every element it
// made, and a script that logs the callbacks the modes make.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/game/flow/FlowTestSupport.h"

// One element of the stand-in GUI.
struct SFrontDisplay {
    std::string sName;
    std::string sKind;  // "container", "sprite", "label", "script"
    std::string sItem, sText, sStyle, sFont, sScript;
    SFrontDisplay* pParent = nullptr;
    bool bInTree = false;
    bool bEnabled = true;
    bool bAlive = true;
    bool bAutoSize = false;
    float fX = 0.0f, fY = 0.0f, fHeight = 0.02f;
    float afTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float fProgress = -1.0f;
};

class CFrontEndGUI {
public:
    // Fills the display entries of g_GuiSeams; Remove empties them.
    void Install();
    static void Remove();

    // The living element of that name, or null.
    SFrontDisplay* Find(const std::string& sName) const;
    // Names of the living, enabled elements of that kind, in creation order.
    std::vector<std::string> Enabled(const std::string& sKind) const;

    std::vector<std::unique_ptr<SFrontDisplay>> m_All;
    std::vector<std::string> m_Log;  // "Flush"
    // The elements the script displays hold: "<object>.<path>" children.
    bool m_bMakeScriptDisplays = true;
    static CFrontEndGUI* s_pCurrent;
};

class FrontEndTest : public FlowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The script's call log ("<table>.<function>(<args>);" each).
    static std::string Calls();
    static void ClearCalls();
    // One frame of the modes: the current mode's update, then the switch.
    void Frame(float fDt);
    template <class T>
    T* Mode(const char* szName) const {
        return dynamic_cast<T*>(m_pManager->GetGameMode(base::global::CRntString(szName)));
    }

    CFrontEndGUI m_GUI;
};
