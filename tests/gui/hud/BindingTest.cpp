// Data bindings over the game manager and the real GUI: component and
// blackboard sources, display-object and script targets, change detection,
// periods, the player's entity and the refused binding texts.
#include <gtest/gtest.h>

#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistration.h"
#include "gui/core/Binding.h"
#include "gui/core/DisplayObjectContainer.h"
#include "tests/gui/hud/GuiGameTest.h"

using base::global::CRntString;

namespace {

// Answers the query "Value" with its integer and "Echo" with its first text argument.
class CValueComponent : public CComponent {
    DECLARE_TYPE(CValueComponent, CComponent)
public:
    int32_t OnMessage(SComponentMessage& message) override {
        if (message.m_uDirection != E_MESSAGE_QUERY) return CComponent::OnMessage(message);
        if (message.m_sName == "Value") {
            // Counted for each query, whether or not the value changed, which lets a test measure
            // how often a binding asks.
            ++s_iQueries;
            // The record's whole current size is erased before the reply is written, so the
            // integer is all that the asker reads back.
            message.m_Parameters.Erase(message.m_Parameters.GetSize());
            message.m_Parameters.WriteFormatUnchecked("i", s_iValue);
            return E_MESSAGE_HANDLED;
        }
        return CComponent::OnMessage(message);
    }
    // Static, so a test can change the value without holding the component. They outlive a single
    // test, which is why SetUp resets both.
    static int32_t s_iValue;
    static int s_iQueries;
};
int32_t CValueComponent::s_iValue = 0;
int CValueComponent::s_iQueries = 0;
DEFINE_TYPE(CValueComponent) {}

class BindingTest : public GuiGameTest {
protected:
    void SetUp() override {
        GuiGameTest::SetUp();
        CValueComponent::s_iValue = 0;
        CValueComponent::s_iQueries = 0;
        // OnValue is a global, which is how the target "_G.OnValue" reaches it. It appends each
        // delivery as text, so repeated deliveries show up as extra entries instead of overwriting
        // one another.
        ASSERT_EQ(Run("got = {}\nfunction OnValue(v) got[#got + 1] = tostring(v) end"), "");
    }
    // Joins the deliveries in order with commas, counting from 1 as Lua does: 3 and then 4 give
    // "3,4", and no delivery gives an empty string.
    std::string Got() {
        std::string s;
        const int iCount = std::stoi(Eval("#got"));
        for (int i = 1; i <= iCount; ++i) s += (i > 1 ? "," : "") + Eval(("got[" + std::to_string(i) + "]").c_str());
        return s;
    }
    void Frames(int iCount, float fDt = 0.1f) {
        for (int i = 0; i < iCount; ++i) GUI()->Update(fDt);
    }
};

TEST_F(BindingTest, AComponentValueIsDeliveredOnceAndAgainAfterItChanged) {
    CEntity* pHero = Filed("Hero");
    AddTestComponent<CValueComponent>(pHero, "STATS");
    CValueComponent::s_iValue = 3;
    // With frames of 0.1 s, two frames reach 0.2 s and stay below the period of 0.25 s; the third
    // reaches 0.3 s and triggers the first query.
    ASSERT_TRUE(GUI()->Bind("Life", "i", "CompMsg:Hero->STATS->Value", "LuaCallback:_G.OnValue", 0.25f));
    EXPECT_FALSE(GUI()->Bind("LIFE", "f", "CompMsg:Hero->STATS->Value", "LuaCallback:_G.Other", 1.0f))
        << "the name is taken";
    Frames(2);
    EXPECT_EQ(Got(), "") << "the period has not passed";
    Frames(1);
    EXPECT_EQ(Got(), "3");
    Frames(10);
    EXPECT_EQ(Got(), "3") << "the same value is not delivered again";
    // 13 frames make 1.3 s, which holds five periods of 0.25 s. The time left over after a refresh
    // has to carry on: a timer restarted from zero would need three frames each time and reach
    // only 4.
    EXPECT_EQ(CValueComponent::s_iQueries, 5) << "one query a period: 1.3 s";
    CValueComponent::s_iValue = 4;
    Frames(3);
    EXPECT_EQ(Got(), "3,4");
    GUI()->Unbind("life");
    EXPECT_EQ(GUI()->FindBinding("Life"), nullptr);
    CValueComponent::s_iValue = 5;
    // Half a second covers two periods, so a binding that was still alive would have delivered the
    // 5.
    Frames(5);
    EXPECT_EQ(Got(), "3,4");
}

TEST_F(BindingTest, ThePlayerIsFoundOnceHeExists) {
    // Binding succeeds although there is no player yet. The source is looked up on refresh, so
    // this same binding finds the entity added further down.
    ASSERT_TRUE(GUI()->Bind("Player", "i", "CompMsg:[player]->STATS->Value", "LuaCallback:_G.OnValue", 0.0f));
    Frames(3);
    EXPECT_EQ(Got(), "");
    CEntity* pHero = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pHero, "INPUT");
    AddTestComponent<CValueComponent>(pHero, "STATS");
    CValueComponent::s_iValue = 9;
    Frames(1);
    EXPECT_EQ(Got(), "9") << "a period of 0 refreshes every update";
}

TEST_F(BindingTest, TextsCompareWithCaseAndANegativePeriodWaitsForAForcedRefresh) {
    CBlackboard& blackboard = m_pManager->GetGameBlackboard();
    blackboard.SetString(CRntString("RoomA"), CRntString("Title"), "Hello");
    ASSERT_TRUE(GUI()->Bind("Title", "s", "Blackboard:RoomA->Title", "LuaCallback:_G.OnValue", -1.0f));
    // Two seconds pass without a delivery, so a negative period does not mean "every update" as 0
    // does.
    Frames(20);
    EXPECT_EQ(Got(), "");
    GUI()->ForceRefreshBinding("TITLE");
    EXPECT_EQ(Got(), "Hello");
    // The text is unchanged here, so even a forced refresh adds nothing. The next one delivers
    // because "HELLO" differs from "Hello" in case, whereas the binding's own name was found as
    // "TITLE".
    GUI()->ForceRefreshBinding("Title");
    blackboard.SetString(CRntString("RoomA"), CRntString("Title"), "HELLO");
    GUI()->ForceRefreshBinding("Title");
    EXPECT_EQ(Got(), "Hello,HELLO");
    // Another letter than 's' binds but never delivers.
    ASSERT_TRUE(GUI()->Bind("TitleInt", "i", "Blackboard:RoomA->Title", "LuaCallback:_G.OnValue", 0.0f));
    GUI()->ForceRefreshBinding("TitleInt");
    Frames(3);
    EXPECT_EQ(Got(), "Hello,HELLO");
}

TEST_F(BindingTest, ADisplayObjectMadeLaterIsFoundAndADestroyedOneIsNotTouched) {
    CEntity* pHero = Filed("Hero");
    AddTestComponent<CValueComponent>(pHero, "STATS");
    // The target is a dotted path of names below the GUI root. Neither "Panel" nor "Later" exists
    // yet, and the binding is accepted all the same.
    ASSERT_TRUE(GUI()->Bind("Visible", "b", "CompMsg:Hero->STATS->Value", "DisplayObjProp:Panel.Later->Visible", 0.0f));
    CValueComponent::s_iValue = 0;
    Frames(1);  // nothing to set yet: the value is kept as delivered
    GUI::CDisplayObjectContainer* pPanel = GUI::CGUIManager::GetInstance()->GetRoot();
    auto* pOuter = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    pOuter->Init(CRntString("Panel"), nullptr);
    pPanel->AddChild(pOuter);
    auto* pLater = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    pLater->Init(CRntString("Later"), nullptr);
    pOuter->AddChild(pLater);
    ASSERT_TRUE(pLater->GetLocal().m_bVisible);
    CValueComponent::s_iValue = 256;  // the low byte, read as a bool, is 0: the same value
    Frames(1);
    EXPECT_TRUE(pLater->GetLocal().m_bVisible);
    // Delivering 1 changes nothing visible, but it makes the following 0 a new value, which is
    // then delivered and hides the object.
    CValueComponent::s_iValue = 1;
    Frames(1);
    EXPECT_TRUE(pLater->GetLocal().m_bVisible);
    CValueComponent::s_iValue = 0;
    Frames(1);
    EXPECT_FALSE(pLater->GetLocal().m_bVisible) << "found at the first delivery after its creation";
    // Destroying the outer container takes "Later" with it while the binding still holds what it
    // found. The value then moves from 0 to 1 because an unchanged one would cause no delivery.
    GUI::CGUIManager::DestroyDisplayObject(pOuter);
    CValueComponent::s_iValue = 1;
    Frames(1);  // the held object is gone: looked for again, not touched
}

TEST_F(BindingTest, MalformedSpecsAndUnknownKindsBindNothingUnknownLettersBindTheInvalidType) {
    struct SCase {
        const char* szLetter;
        const char* szSource;
        const char* szTarget;
        bool bBound;
    };
    // A spec needs a known kind and exactly one colon, or Bind refuses it: "CompMsg" has none and
    // "LuaCallback:a:b" has two. What follows the colon is not a reason for refusal, so the last
    // two rows bind.
    const SCase cases[] = {
        {"i", "CompMsg:Hero->STATS->Value", "LuaCallback:_G.OnValue", true},
        {"I", "CompMsg:Hero->STATS->Value", "LuaCallback:_G.OnValue", true},
        // An unknown type letter binds with the invalid type and never delivers.
        {"x", "CompMsg:Hero->STATS->Value", "LuaCallback:_G.OnValue", true},
        {"ii", "CompMsg:Hero->STATS->Value", "LuaCallback:_G.OnValue", true},
        {"i", "Entity:Hero->STATS->Value", "LuaCallback:_G.OnValue", false},
        {"i", "CompMsg", "LuaCallback:_G.OnValue", false},
        {"i", "CompMsg:Hero:STATS->Value", "LuaCallback:_G.OnValue", false},
        {"i", "CompMsg:Hero->STATS->Value", "Script:_G.OnValue", false},
        {"i", "CompMsg:Hero->STATS->Value", "LuaCallback:a:b", false},
        // A source or target refusing its own part stays and never delivers.
        {"i", "CompMsg:Hero->STATS", "LuaCallback:_G.OnValue", true},
        {"i", "CompMsg:Hero->STATS->Value", "DisplayObjProp:Panel", true},
    };
    int i = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szSource + std::string(" ") + c.szTarget + " " + c.szLetter);
        // Each row gets its own name, so no refusal can come from a taken one. Refused rows use up
        // a number too, which makes B2 the "x" row and B3 the "ii" row.
        const std::string sName = "B" + std::to_string(i++);
        EXPECT_EQ(GUI()->Bind(sName.c_str(), c.szLetter, c.szSource, c.szTarget, 0.25f), c.bBound);
        EXPECT_EQ(GUI()->FindBinding(sName.c_str()) != nullptr, c.bBound);
    }
    EXPECT_EQ(GUI()->FindBinding("B2")->GetValueType(), 524287);
    EXPECT_EQ(GUI()->FindBinding("B3")->GetValueType(), 524287);
    CEntity* pHero = Filed("Hero");
    AddTestComponent<CValueComponent>(pHero, "STATS");
    CValueComponent::s_iValue = 7;
    // The refresh is forced, so the period plays no part. Names that were refused, such as B4, are
    // passed as well and must be harmless. Only B0 and B1, the "i" and "I" rows, deliver their 7.
    for (int b = 0; b < i; ++b) GUI()->ForceRefreshBinding(("B" + std::to_string(b)).c_str());
    EXPECT_EQ(Got(), "7,7") << "the two well-formed bindings";
}

}  // namespace
