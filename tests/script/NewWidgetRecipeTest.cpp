// The GUI widget recipe of docs/architecture.md, followed in this file: a
// widget class registered by its type record alone is made by scripts by its
// class name; an unknown class name is warned of once, naming the call.
#include <gtest/gtest.h>

#include <string>

#include "base/log/LogCapture.h"
#include "game/core/types/TypeRegistration.h"
#include "gui/core/DisplayObject.h"
#include "tests/script/GuiScriptTestSupport.h"

namespace GUI {

// A dial: a display object with one property of its own.
class CRecipeDial : public CDisplayObject {
    DECLARE_TYPE(CRecipeDial, CDisplayObject)

public:
    float m_fTurn = 0.0f;
};
DEFINE_TYPE(CRecipeDial) { TYPE_VAR(m_fTurn, 'f', 0.25f); }

}  // namespace GUI

namespace {

using base::global::CRntString;
using NewWidgetRecipeTest = GuiScriptTest;

TEST_F(NewWidgetRecipeTest, AScriptMakesTheWidgetByItsClassName) {
    Ok("dial = GUI.CreateDisplayObject('[ROOT]', 'Dial', 'CRecipeDial', {})");
    GUI::CDisplayObject* pDial = Root()->FindChild(CRntString("Dial"));
    ASSERT_NE(pDial, nullptr);
    ASSERT_TRUE(CTypedObject::IsA(pDial, GUI::CRecipeDial::GetStaticType()));
    EXPECT_FLOAT_EQ(static_cast<GUI::CRecipeDial*>(pDial)->m_fTurn, 0.25f);
    EXPECT_EQ(Eval("dial.Path"), "Root.Dial");
}

TEST_F(NewWidgetRecipeTest, AnUnknownClassMakesNothingAndIsWarnedOfOnce) {
    base::log::CLogCapture capture("types");
    Ok("a = GUI.CreateDisplayObject('[ROOT]', 'DialA', 'CRecipeDail', {})");
    Ok("b = GUI.CreateDisplayObject('[ROOT]', 'DialB', 'CRecipeDail', {})");
    EXPECT_EQ(Root()->FindChild(CRntString("DialA")), nullptr);
    EXPECT_EQ(Eval("a"), "nil");
    ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
    EXPECT_NE(capture.Lines()[0].find("GUI.CreateDisplayObject"), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Lines()[0].find("\"CRecipeDail\""), std::string::npos) << capture.Text();
}

}  // namespace
