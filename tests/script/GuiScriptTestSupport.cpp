/*
 * Puts the GUI on top of the script API fixture and gives tests short ways to add display objects
 * and run snippets.
 */
#include "tests/script/GuiScriptTestSupport.h"

#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "game/core/types/TypeRegistry.h"
#include "script/types/DisplayObjectScriptType.h"

using base::global::CRntString;

void GuiScriptTest::SetUp() {
    ScriptApiTest::SetUp();
    // Classes are created by name: the registry is built once per program.
    if (FindType(CRntString("CDisplayObjectContainer")) == nullptr) {
        RegisterAllTypes();
    }
    m_gui.Install();
    InstallDisplayObjectScriptValues();
}

void GuiScriptTest::TearDown() {
    // Undoes SetUp in reverse, so the GUI is removed before the base fixture is torn down.
    m_gui.Remove();
    ScriptApiTest::TearDown();
}

GUI::CDisplayObjectContainer* GuiScriptTest::Container(const char* pszName, GUI::CDisplayObjectContainer* pParent) {
    auto* pContainer = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    pContainer->Init(CRntString(pszName), nullptr);
    EXPECT_TRUE((pParent != nullptr ? pParent : Root())->AddChild(pContainer));
    return pContainer;
}

GUI::CLabel* GuiScriptTest::Label(const char* pszName, GUI::CDisplayObjectContainer* pParent) {
    auto* pLabel = base::mem::New<GUI::CLabel>(base::mem::E_ALLOC_GUI);
    pLabel->Init(CRntString(pszName), nullptr);
    EXPECT_TRUE((pParent != nullptr ? pParent : Root())->AddChild(pLabel));
    return pLabel;
}

// The assertion leaves this helper but not the calling test: after a failed snippet the test goes
// on, with the failure recorded and the snippet's text in the message.
void GuiScriptTest::Ok(const std::string& code) { ASSERT_EQ(Run(code), "") << code; }
