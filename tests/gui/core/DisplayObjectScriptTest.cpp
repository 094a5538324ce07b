// The display object's script vocabulary: readable properties (globals
// brought up to date), the four property setters and the script methods with
// their exact names and letters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/types/Props.h"
#include "gui/core/BlinkFX.h"
#include "gui/core/FadeFX.h"
#include "gui/core/TransformInterpFX.h"
#include "tests/gui/core/GuiObjectFixture.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;

namespace {

class DisplayObjectScriptTest : public gui_test::GuiObjectTest {
protected:
    // The float property read back, NaN when nothing was written.
    static float ReadFloat(CDisplayObject* p, const char* szName) {
        CProps props;
        // NaN equals nothing, itself included, so a property that was not written fails every
        // comparison made with the result.
        float f = std::nanf("");
        if (p->GetProperty(CRntString(szName), props)) props.GetFloat(CRntString(szName), f, false);
        return f;
    }
    static std::string ReadString(CDisplayObject* p, const char* szName) {
        CProps props;
        const char* pText = nullptr;
        if (!p->GetProperty(CRntString(szName), props) || !props.GetStringPtr(CRntString(szName), pText, false))
            return "<none>";
        // The text is copied into the returned string before props is destroyed, so no pointer
        // into the property list leaves this function.
        return pText;
    }
    // Gives -1 for a property that is missing or not a bool. A test that expects 0 therefore
    // cannot pass just because nothing was read.
    static int ReadBool(CDisplayObject* p, const char* szName) {
        CProps props;
        bool b = false;
        if (!p->GetProperty(CRntString(szName), props) || !props.GetBool(CRntString(szName), b, false)) return -1;
        return b ? 1 : 0;
    }
};

TEST_F(DisplayObjectScriptTest, ReadablePropertiesGiveLocalAndUpToDateGlobalValues) {
    CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    CDisplayObject* pIcon = Object("Icon", pPanel);
    pPanel->SetScale(CVector2D(0.5f, 0.5f));
    pIcon->SetScale(CVector2D(2.0f, 4.0f));
    pIcon->SetSize(CVector2D(0.3f, 0.1f));
    pIcon->SetPosition(0, 0, CVector2D(0.2f, 0.4f));
    // The parent is moved after the icon was set up, so the icon's global values are out of date
    // when the reads below begin. Each global read has to recompute them first.
    pPanel->SetPosition(0, 0, CVector2D(0.1f, 0.0f));
    EXPECT_TRUE(pIcon->IsGlobalsDirty());
    EXPECT_FLOAT_EQ(ReadFloat(pIcon, "GlobalSizeX"), 0.3f) << "its size times 2 x 0.5";
    // 0.1 x 4 x 0.5: the icon's own scale times its parent's.
    EXPECT_FLOAT_EQ(ReadFloat(pIcon, "GlobalSizeY"), 0.2f);
    EXPECT_FLOAT_EQ(ReadFloat(pIcon, "GlobalScaleX"), 1.0f);
    // The icon's offset 0.2 is scaled by the panel's 0.5 and added to the panel's 0.1, which gives
    // 0.2.
    EXPECT_NEAR(ReadFloat(pIcon, "GlobalX"), 0.1f + 0.5f * 0.2f, 1e-6f);
    // The scaled size uses the icon's own scale only, 0.3 x 2, while "SizeY" below is the size
    // without any scale.
    EXPECT_FLOAT_EQ(ReadFloat(pIcon, "ScaledSizeX"), 0.6f);
    EXPECT_FLOAT_EQ(ReadFloat(pIcon, "SizeY"), 0.1f);
    EXPECT_FLOAT_EQ(ReadFloat(pIcon, "X"), 0.2f);
    EXPECT_EQ(ReadString(pIcon, "ID"), "Icon");
    EXPECT_EQ(ReadString(pIcon, "Parent"), "Panel");
    EXPECT_EQ(ReadString(pPanel, "Path"), "Root.Panel");
    EXPECT_EQ(ReadString(m_pRoot, "Parent"), "");
    // This is the derived flag: the icon has it because the root above it does.
    EXPECT_EQ(ReadBool(pIcon, "InDisplayList"), 1);
    // Disabling the parent separates the two flags: "Enabled" reads the icon's own setting and
    // stays 1, while "GlobalEnabled" takes the parent into account and drops to 0.
    pPanel->SetEnabled(false);
    // Names compare without regard to case.
    EXPECT_EQ(ReadBool(pIcon, "enabled"), 1);
    EXPECT_EQ(ReadBool(pIcon, "Enabled"), 1);
    EXPECT_EQ(ReadBool(pIcon, "globalenabled"), 0);
    EXPECT_EQ(ReadString(pIcon, "Unknown"), "<none>");
}

TEST_F(DisplayObjectScriptTest, PropertySettersAnswerHandledAndApplyTheirEffects) {
    CDisplayObject* p = Object("Icon", m_pRoot);
    CProps props;
    // One entry sets two things: the x value and the kind of edge it is measured from. "CenterY"
    // does the same for the y axis, and its lower-case spelling here is accepted.
    props.SetFloat(CRntString("RightX"), 0.25f);
    props.SetFloat(CRntString("centery"), 0.5f);
    props.SetFloat(CRntString("SizeX"), 0.2f);
    props.SetFloat(CRntString("ColorG"), 0.5f);
    // "AnchorY" goes to the pivot and leaves alone the anchor kind that "CenterY" chose.
    props.SetFloat(CRntString("AnchorY"), 0.125f);
    props.SetFloat(CRntString("Angle"), 1.5f);
    props.SetBool(CRntString("ManagedByLayout"), false);
    props.SetBool(CRntString("Visible"), false);
    props.SetInt(CRntString("FocusIdx"), 7);
    p->ApplyProperties(props);
    const GUI::SDisplayTransform& t = p->GetLocal().m_transform;
    EXPECT_EQ(t.m_iAnchorKindX, GUI::SDisplayTransform::E_ANCHOR_HIGH_EDGE);
    EXPECT_EQ(t.m_iAnchorKindY, GUI::SDisplayTransform::E_ANCHOR_CENTRE);
    EXPECT_FLOAT_EQ(t.m_fX, 0.25f);
    EXPECT_FLOAT_EQ(t.m_fY, 0.5f);
    EXPECT_FLOAT_EQ(t.m_fSizeX, 0.2f);
    EXPECT_FLOAT_EQ(t.m_fSizeY, 1.0f) << "the other component kept";
    EXPECT_FLOAT_EQ(t.m_color.g, 0.5f);
    EXPECT_FLOAT_EQ(t.m_fPivotY, 0.125f);
    EXPECT_FLOAT_EQ(t.m_fAngle, 1.5f);
    EXPECT_FALSE(p->IsManagedByLayout());
    EXPECT_FALSE(p->GetLocal().m_bVisible);
    EXPECT_EQ(p->GetFocusIndex(), 7);

    // Answers: handled names true, others false; a name for another type false.
    struct SCase {
        char cType;
        const char* szName;
        bool bHandled;
    };
    // The type picks the setter and the setter knows only its own names: "Enabled" is refused as a
    // float and "Depth" as an integer. "ID" can be read but not set.
    for (const SCase& c : {SCase{'f', "TimeToDisable", true}, SCase{'f', "BlinkColorA", true},
                           SCase{'f', "FadeColorR", true}, SCase{'f', "CustomBoundingRadius", true},
                           SCase{'f', "ColorX", false}, SCase{'f', "Enabled", false}, SCase{'b', "Autosize", true},
                           SCase{'b', "X", false}, SCase{'i', "FocusIdx", true}, SCase{'i', "Depth", false},
                           SCase{'s', "State", true}, SCase{'s', "StageID", true}, SCase{'s', "ID", false}}) {
        const CRntString sName(c.szName);
        bool bAnswer = false;
        switch (c.cType) {
            // The typed setters are called directly, without ApplyProperties, so the answer tells
            // whether the setter itself knows the name.
            case 'f': bAnswer = p->SetFloatProperty(sName, 0.0f); break;
            case 'b': bAnswer = p->SetBoolProperty(sName, false); break;
            case 'i': bAnswer = p->SetIntProperty(sName, 0); break;
            // "Nowhere" is no state of this object, which has no skin item. "State" still answers
            // true, because the answer concerns the property name and not its value.
            default: bAnswer = p->SetStringProperty(sName, "Nowhere"); break;
        }
        EXPECT_EQ(bAnswer, c.bHandled) << c.cType << " " << c.szName;
    }
    // An unknown stage name is handled and keeps the stage.
    EXPECT_EQ(p->GetLocal().m_iStage, GUI::SDisplayPlacement::kNoStage);
}

// A script table's whole numbers come as integers ("ColorR = 4.0", "SizeX = 1.0"):
// float properties take them; integer ones stay integers.
TEST_F(DisplayObjectScriptTest, WholeNumbersOfATableSetFloatProperties) {
    CDisplayObject* p = Object("Icon", m_pRoot);
    CProps props;
    props.SetInt(CRntString("ColorR"), 4);
    props.SetInt(CRntString("SizeX"), 1);
    props.SetInt(CRntString("FocusIdx"), 3);
    p->ApplyProperties(props);
    // 4 arrives unchanged: a colour component is not limited to 1.
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_color.r, 4.0f);
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_fSizeX, 1.0f);
    EXPECT_EQ(p->GetFocusIndex(), 3);
}

TEST_F(DisplayObjectScriptTest, EffectPropertiesConfigureTheBlinkAndFade) {
    CDisplayObject* p = Object("Icon", m_pRoot);
    // FindEffect only looks an effect up. The Get functions and the effect properties make it, so
    // this check has to come before both.
    EXPECT_EQ(p->FindEffect("BlinkFX"), nullptr) << "made on first use";
    CProps props;
    props.SetFloat(CRntString("BlinkColorR"), 1.0f);
    props.SetFloat(CRntString("BlinkColorG"), -1.0f);
    props.SetFloat(CRntString("TimeToDisableBlink"), 2.0f);
    props.SetFloat(CRntString("Blink"), 0.5f);
    props.SetFloat(CRntString("FadeColorA"), 0.0f);
    // Setting the time also starts the fade, which is why it is active below without any update.
    props.SetFloat(CRntString("FadeTime"), 0.25f);
    p->ApplyProperties(props);
    // The lookup returns the common base type, so the cast relies on the name belonging to exactly
    // this effect class.
    auto* pBlink = static_cast<GUI::CBlinkFX*>(p->FindEffect("BlinkFX"));
    auto* pFade = static_cast<GUI::CFadeFX*>(p->FindEffect("FadeFX"));
    ASSERT_NE(pBlink, nullptr);
    ASSERT_NE(pFade, nullptr);
    EXPECT_EQ(pBlink, p->GetBlinkFX()) << "one of a kind";
    EXPECT_FLOAT_EQ(pBlink->GetPeriod(), 0.5f);
    EXPECT_FLOAT_EQ(pBlink->GetTimeToDisable(), 2.0f);
    EXPECT_FLOAT_EQ(pBlink->GetBlinkColour().r, 1.0f);
    // The -1 is stored as given. It is read as "keep this component" only when the colours are
    // blended.
    EXPECT_FLOAT_EQ(pBlink->GetBlinkColour().g, -1.0f);
    EXPECT_TRUE(pFade->IsActive());
    EXPECT_FLOAT_EQ(pFade->GetDuration(), 0.25f);
    EXPECT_FLOAT_EQ(pFade->GetTargetColour().a, 0.0f);
    // Release deletes the effects (the sanitizer build sees a leak or a double free).
    p->Release();
    // Release empties the object but does not free its memory, so it can still be asked for its
    // effects.
    EXPECT_EQ(p->FindEffect("FadeFX"), nullptr);
}

TEST_F(DisplayObjectScriptTest, MethodsMatchExactNamesAndLetters) {
    CDisplayObject* p = Object("Icon", m_pRoot);
    // Without an argument record the call is a probe: it answers 1 for a known method and runs
    // nothing. That is why state-changing methods can stand in this list.
    for (const char* szMethod : {"ForceRedrawNoUpdate",
                                 "ForceRedraw",
                                 "InvalidateContent",
                                 "ForceApplySkin",
                                 "ApplyAutosize",
                                 "IsCenterInAABB",
                                 "SetColor",
                                 "SetState",
                                 "SetSkin",
                                 "SetSkinItemType",
                                 "SetEnabled",
                                 "InterpolateDepthTo",
                                 "InterpolatePosTo",
                                 "ScrollUp",
                                 "InterpolateAngTo",
                                 "Shake",
                                 "ResetCurrentState",
                                 "SetEventHandler",
                                 "SetSortKeyOverride",
                                 "CleanSortKeyOverride",
                                 "GetAABB",
                                 "CalculateGlobalAABB"})
        EXPECT_EQ(p->CallScriptMethod(CRntString(szMethod), nullptr, nullptr), 1) << szMethod;
    EXPECT_EQ(p->CallScriptMethod(CRntString("setColor"), nullptr, nullptr), 0) << "case-sensitive";
    EXPECT_EQ(p->CallScriptMethod(CRntString("Enabled"), nullptr, nullptr), 0) << "a property, no method";

    // Three numbers for "ffff": nothing.
    EXPECT_EQ(Call(p, "SetColor", "fff", 0.0, 0.0, 0.0), 0);
    // The return value cannot show the refusal, because it counts results and the accepted call
    // below also gives 0. Only the red that is still 1 shows it.
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_color.r, 1.0f);
    EXPECT_EQ(Call(p, "SetColor", "ffff", 0.0, 0.5, 0.25, 1.0), 0);
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_color.g, 0.5f);

    // Sort keys get 0.5 added and are truncated toward zero.
    EXPECT_EQ(Call(p, "SetSortKeyOverride", "fb", -3.7, 0), 0);
    // -3.7 + 0.5 = -3.2, and cutting the fraction gives -3. Rounding to the nearest number would
    // give -4, so negative keys differ from positive ones.
    EXPECT_EQ(p->GetSortKeyOverride(), -3);
    Call(p, "SetSortKeyOverride", "fb", 2.5, 0);
    // 2.5 + 0.5 = 3 exactly, so a positive half goes up.
    EXPECT_EQ(p->GetSortKeyOverride(), 3);
    Call(p, "CleanSortKeyOverride", "b", 0);
    EXPECT_EQ(p->GetSortKeyOverride(), CDisplayObject::kNoSortKey);

    Call(p, "SetEnabled", "b", 0);
    EXPECT_FALSE(p->GetLocal().m_bEnabled);
    Call(p, "SetSkinItemType", "s", "Fancy");
    EXPECT_EQ(p->GetSkinItemTypeName(), CRntString("Fancy"));

    // The interpolations configure the one placement effect.
    Call(p, "InterpolateAngTo", "ff", 2.0, 0.5);
    // The effect is found under its class name. The pointer stays in use after the next call,
    // which must configure this same object again and not make a second one.
    auto* pInterp = static_cast<GUI::CTransformInterpFX*>(p->FindEffect("TransformInterpFX"));
    ASSERT_NE(pInterp, nullptr);
    EXPECT_TRUE(pInterp->IsRunning());
    EXPECT_FLOAT_EQ(pInterp->GetTarget().m_fAngle, 2.0f);
    Call(p, "InterpolatePosTo", "fff", 0.5, 0.25, 1.0);
    // A position given by a script is measured from the low edges, whatever kind the object used
    // before.
    EXPECT_EQ(pInterp->GetTarget().m_iAnchorKindX, GUI::SDisplayTransform::E_ANCHOR_LOW_EDGE);
    EXPECT_FLOAT_EQ(pInterp->GetTarget().m_fY, 0.25f);
}

TEST_F(DisplayObjectScriptTest, CentreTestsAndBoxesComeBackAsResults) {
    CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    CDisplayObject* p = Object("Icon", pPanel);
    pPanel->SetPosition(0, 0, CVector2D(0.1f, 0.1f));
    p->SetSize(CVector2D(0.2f, 0.4f));
    // The panel's 0.1, the icon's 0.1 and half its width 0.2 put the centre at x = 0.3. For y it
    // is 0.1 + 0 + half of 0.4, also 0.3.
    p->SetPosition(0, 0, CVector2D(0.1f, 0.0f));
    // Centre (0.3, 0.3): on the box's edge still counts.
    struct SCase {
        double x0, y0, x1, y1;
        bool bInside;
    };
    // The first two boxes touch the centre with their low and their high corner. The last two miss
    // it by 0.01 on one axis each, so both axes are tested separately.
    for (const SCase& c : {SCase{0.3, 0.3, 0.5, 0.5, true}, SCase{0.0, 0.0, 0.3, 0.3, true},
                           SCase{0.31, 0.0, 1.0, 1.0, false}, SCase{0.0, 0.0, 1.0, 0.29, false}}) {
        ASSERT_EQ(Call(p, "IsCenterInAABB", "ffff", c.x0, c.y0, c.x1, c.y1), 1);
        EXPECT_EQ(lua_toboolean(L, -1) != 0, c.bInside) << c.x0 << " " << c.y0 << " " << c.x1 << " " << c.y1;
        // Clears the pushed result so that the next round reads its own value at the top of the
        // stack.
        lua_settop(L, 0);
    }
    ASSERT_EQ(Call(p, "GetAABB", ""), 1);
    lua_getfield(L, -1, "x1");
    // 0.1 + 0.2: this box is in the parent's coordinates, without the panel's offset.
    EXPECT_NEAR(lua_tonumber(L, -1), 0.3, 1e-6);
    // The number read before is still on the stack, so the table has moved from -1 to -2.
    lua_getfield(L, -2, "y1");
    EXPECT_NEAR(lua_tonumber(L, -1), 0.4, 1e-6);
    lua_settop(L, 0);
    ASSERT_EQ(Call(p, "CalculateGlobalAABB", ""), 1);
    lua_getfield(L, -1, "x0");
    // The global box includes the panel's offset: x0 is 0.1 + 0.1 and y1 is 0.1 + 0.4.
    EXPECT_NEAR(lua_tonumber(L, -1), 0.2, 1e-6);
    lua_getfield(L, -2, "y1");
    EXPECT_NEAR(lua_tonumber(L, -1), 0.5, 1e-6);
    lua_settop(L, 0);
}

TEST_F(DisplayObjectScriptTest, ADefinitionEntryWithAPathSetsTheDescendantsProperty) {
    CDisplayObjectContainer* pTitle = Container("Title", m_pRoot);
    CDisplayObject* pLabel = Object("Label", pTitle);
    CProps props;
    // The part before the colon is a path from the object that receives the definition, and the
    // part after it is the property set at the end of that path.
    props.SetFloat(CRntString("Title.Label:ColorA"), 0.25f);
    props.SetFloat(CRntString("ColorB"), 0.5f);
    m_pRoot->ApplyDefinition(props);
    EXPECT_FLOAT_EQ(pLabel->GetLocal().m_transform.m_color.a, 0.25f);
    // The entry without a path belongs to the root alone, so the label's blue stays 1.
    EXPECT_FLOAT_EQ(pLabel->GetLocal().m_transform.m_color.b, 1.0f);
    EXPECT_FLOAT_EQ(m_pRoot->GetLocal().m_transform.m_color.b, 0.5f);
}

}  // namespace
