// The world of the front-end mode tests: an initialised game manager with its
// modes, the real GUI that keeps a record of every element the modes made, and a script that logs
// the callbacks the modes make.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/game/flow/FlowTestSupport.h"
#include "tests/support/gui/TestGUI.h"

// One element the modes made: a script screen, a sprite, a label or a container (a
// label's text, font and style read from it when the record is asked for).
struct SFrontDisplay {
    std::string sName;
    std::string sKind;  // "sprite", "label", "script", "container"
    std::string sText, sStyle, sFont, sScript;
    GUI::CDisplayObjectRef object;

    GUI::CDisplayObject* Object() const { return object.Get(); }
    bool IsEnabled() const { return Object()->GetLocal().m_bEnabled; }
    bool IsInTree() const { return Object()->GetParent() != nullptr; }
    // Its top, as the modes placed it.
    float Y() const { return Object()->GetLocal().m_transform.m_fY; }
    const engine::spatial::CColor& Tint() const { return Object()->GetLocal().m_transform.m_color; }
};

class CFrontEndGUI {
public:
    // Installs the real GUI with the screens' scripts; Remove takes it away.
    void Install();
    void Remove();

    // The living element of that name, or null (containers the modes made included).
    SFrontDisplay* Find(const std::string& sName);
    // The record of a living object (made when missing), or null for none.
    SFrontDisplay* Of(const GUI::CDisplayObject* pObject);
    // The first object of the name below the root, depth first; null when none.
    GUI::CDisplayObject* FindInTree(GUI::CDisplayObject* pObject, const std::string& sName);
    // Names of the living, enabled elements of that kind, in creation order.
    std::vector<std::string> Enabled(const std::string& sKind) const;

    std::vector<std::unique_ptr<SFrontDisplay>> m_All;
    test::CTestGUI m_gui;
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
