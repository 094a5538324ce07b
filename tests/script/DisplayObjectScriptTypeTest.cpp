// Display-object handles as scripts use them: properties by name, methods,
// equality, the object's death, the argument check and the call that returns
// an object.
#include <gmock/gmock.h>

#include <string>

#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/ScriptVector.h"
#include "script/types/DisplayObjectScriptType.h"
#include "script/types/EntityScriptType.h"
#include "tests/script/GuiScriptTestSupport.h"

using ::testing::HasSubstr;

namespace {

// Check(v): CheckDisplayObject on the argument; answers whether it found a slot.
int ProbeCheck(lua_State* L) {
    lua_pushboolean(L, CheckDisplayObject(L, 1) != nullptr ? 1 : 0);
    return 1;
}

class DisplayObjectScriptTypeTest : public GuiScriptTest {
protected:
    void SetUp() override {
        GuiScriptTest::SetUp();
        lua_register(L, "Check", ProbeCheck);
        m_pPanel = Container("Panel");
        m_pLabel = Label("Caption", m_pPanel);
        Ok("panel = GUI.GetDisplayObject('Panel') label = GUI.GetDisplayObject('Panel.Caption')");
    }
    GUI::CDisplayObjectContainer* m_pPanel = nullptr;
    GUI::CLabel* m_pLabel = nullptr;
};

TEST_F(DisplayObjectScriptTypeTest, PropertiesReadAndWriteByNameAndMethodsAreFunctions) {
    struct SCase {
        const char* pszExpression;
        const char* pszExpected;
    };
    const SCase aCases[] = {
        {"getmetatable(label) == __DisplayObjectType", "true"},
        {"label.Visible", "true"},
        {"label.Parent", "Panel"},
        {"label.Path", "Root.Panel.Caption"},
        {"label.ScaleX", "1"},
        {"type(label.SetEnabled)", "function"},
    };
    for (const SCase& c : aCases) EXPECT_EQ(Eval(c.pszExpression), c.pszExpected) << c.pszExpression;

    // A number is always a float property; the object's setter decides.
    Ok("label.Visible = false label.X = 0.25 label.Visible = 1");
    EXPECT_FALSE(m_pLabel->GetLocal().m_bVisible);
    EXPECT_FLOAT_EQ(m_pLabel->GetLocal().m_transform.m_fX, 0.25f);
    // A method through the handle; an unknown name through a method is silent.
    Ok("label:SetEnabled(false)");
    EXPECT_FALSE(m_pLabel->GetLocal().m_bEnabled);
    // A vector reaches no setter and raises nothing.
    EXPECT_EQ(Run("label.X = V3D(1, 2, 3)"), "");
    EXPECT_FLOAT_EQ(m_pLabel->GetLocal().m_transform.m_fX, 0.25f);
}

TEST_F(DisplayObjectScriptTypeTest, AnUnknownNameAndWrongAssignmentsRaise) {
    EXPECT_THAT(Run("local v = label.Missing"),
                HasSubstr("DisplayObject 'Caption' [CLabel]. Property 'Missing' not found"));
    EXPECT_THAT(Run("label.Visible = nil"), HasSubstr("Unknown type"));
    EXPECT_THAT(Run("label.Visible = {}"), HasSubstr("Unknown type"));
    EXPECT_THAT(Run("label.Visible = print"), HasSubstr("Unknown type"));
    EXPECT_THAT(Run("label.Visible = panel"), HasSubstr("Invalid user type assignment"));
    EXPECT_THAT(Run("local v = label[{}]"), HasSubstr("string expected"));
    // Another userdata type is refused by the argument check; no value is no slot.
    EXPECT_THAT(Run("Check(V3D(0, 0, 0))"), HasSubstr("__DisplayObjectType expected"));
    EXPECT_EQ(Eval("Check(nil)"), "false");
    EXPECT_EQ(Eval("Check(label)"), "true");
    // A method called on something that is no handle.
    EXPECT_THAT(Run("label.SetEnabled(5, false)"), HasSubstr("userdata expected"));
    EXPECT_THAT(Run("label.SetEnabled(V3D(0, 0, 0), false)"), HasSubstr("__DisplayObjectType expected"));
}

TEST_F(DisplayObjectScriptTypeTest, HandlesOfOneObjectAreEqual) {
    EXPECT_EQ(Eval("label == GUI.GetDisplayObject('Panel.Caption')"), "true");
    EXPECT_EQ(Eval("rawequal(label, GUI.GetDisplayObject('Panel.Caption'))"), "false");
    EXPECT_EQ(Eval("label == panel"), "false");
}

TEST_F(DisplayObjectScriptTypeTest, AfterTheObjectDiedReadsAreNilAndWritesRaise) {
    Ok("f = label.SetEnabled GUI.DestroyDisplayObject(label)");
    EXPECT_EQ(m_pPanel->GetNumChildren(), 0);
    EXPECT_EQ(Eval("label.Visible"), "nil");
    EXPECT_EQ(Eval("label.Missing"), "nil");
    EXPECT_THAT(Run("label.Visible = true"), HasSubstr("DisplayObject has been deleted!"));
    EXPECT_THAT(Run("local b = label == panel"), HasSubstr("DisplayObject has been deleted!"));
    EXPECT_EQ(Eval("select('#', f(label, false))"), "0");
    // The handle is collected without the object.
    Ok("label = nil f = nil collectgarbage('collect')");
}

TEST_F(DisplayObjectScriptTypeTest, TheCallReturningAnObjectTakesHandlesAndCutsLongErrors) {
    Ok("function Give() return label end function Other() return 5 end "
       "function Fail() error(string.rep('x', 400), 0) end");
    char szError[kLuaErrorTextSize];
    struct SCase {
        const char* pszFunction;
        bool bAnswer;
        const GUI::CDisplayObject* pObject;
    };
    const SCase aCases[] = {{"Give", true, m_pLabel}, {"Other", false, nullptr}, {"Fail", false, nullptr}};
    for (const SCase& c : aCases) {
        const int iTop = lua_gettop(L);
        lua_getglobal(L, c.pszFunction);
        GUI::CDisplayObject* pResult = reinterpret_cast<GUI::CDisplayObject*>(1);
        EXPECT_EQ(CallLuaReturningDisplayObject(L, 0, szError, pResult), c.bAnswer) << c.pszFunction;
        EXPECT_EQ(pResult, c.pObject) << c.pszFunction;
        EXPECT_EQ(lua_gettop(L), iTop) << c.pszFunction;
    }
    EXPECT_EQ(std::string(szError), std::string(255, 'x'));
}

}  // namespace
