// The fixture of the "GUI" library's tests: the script API's state (the "GUI"
// table and the display-object type registered), the real GUI manager over
// the engine, and display objects handed to scripts as "__DisplayObjectType"
// handles.
#pragma once

#include <string>

#include "gui/core/DisplayObjectContainer.h"
#include "gui/widgets/Label.h"
#include "tests/script/ScriptApiTestSupport.h"
#include "tests/support/gui/TestGUI.h"

class GuiScriptTest : public ScriptApiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new container or label of the name, added under the parent (null: the root).
    GUI::CDisplayObjectContainer* Container(const char* pszName, GUI::CDisplayObjectContainer* pParent = nullptr);
    GUI::CLabel* Label(const char* pszName, GUI::CDisplayObjectContainer* pParent = nullptr);
    GUI::CDisplayObjectContainer* Root() const { return m_gui.Root(); }
    // Runs the snippet and asserts that it ran.
    void Ok(const std::string& code);

    test::CTestGUI m_gui;
};
