// The progress bar over the real GUI manager (no device): its easing toward
// a target with the delay and the restart of the increment effect, the share
// of a total and the plunger, the colour ramp, the blink on a fall and the
// script methods.
#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "game/core/types/Props.h"
#include "gui/core/BlinkFX.h"
#include "gui/widgets/ProgressBar.h"
#include "gui/widgets/Sprite.h"

using base::global::CRntString;
using engine::spatial::CColor;
using GUI::CProgressBar;

namespace controls_test {
namespace {

// Drives a CProgressBar through its named properties and script calls, then reads back the
// progress and the local transforms of the sprites it owns. Setting a property acts at once: it
// stores a progress or target, starts the delay, or restarts the rise from zero. Update then eases
// the stored values, and Refresh lays out the child sprites, so scales and enabled flags are read
// only after a Refresh. The progress is set before the target because a new target is judged as a
// rise or a fall against the current progress.
class ProgressBarTest : public ControlsTest {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests use m_pBar without
    // checking it for null.
    void SetUp() override {
        ControlsTest::SetUp();
        m_pBar = Make<CProgressBar>("CProgressBar", "LifeBar");
        ASSERT_NE(m_pBar, nullptr);
        m_pBar->SetStage(kUpSlot);
    }
    // True means that the bar handled the name, not that a value was stored: BarColor2Q below is
    // handled and sets nothing. Streaming the name shows which property failed in a test that sets
    // many.
    void Float(const char* szName, float fValue) {
        EXPECT_TRUE(m_pBar->SetFloatProperty(CRntString(szName), fValue)) << szName;
    }
    void Int(const char* szName, int32_t iValue) {
        EXPECT_TRUE(m_pBar->SetIntProperty(CRntString(szName), iValue)) << szName;
    }
    // The bar's update, then its redraw (the layout).
    void Step(float fDt) {
        // Update comes first so that the layout shows the progress reached in this very step, not
        // the one before it.
        m_pBar->Update(fDt);
        Refresh();
    }
    // gtest builds a new fixture object for each test, so no progress, ramp or effect carries over
    // from one test to the next.
    CProgressBar* m_pBar = nullptr;
};

TEST_F(ProgressBarTest, DefaultsBuildTheBarAndTheIncrementBarAdditiveAndShowNothing) {
    ASSERT_NE(m_pBar->GetBar(), nullptr);
    ASSERT_NE(m_pBar->GetIncrementBar(), nullptr);
    EXPECT_STREQ(m_pBar->GetBar()->GetName().CStr(), "Bar");
    EXPECT_STREQ(m_pBar->GetIncrementBar()->GetName().CStr(), "IncrementBar");
    EXPECT_EQ(m_pBar->GetBar()->GetBlendModeValue(), GUI::CSprite::E_BLEND_ADDITIVE);
    EXPECT_EQ(m_pBar->GetIncrementBar()->GetBlendModeValue(), GUI::CSprite::E_BLEND_ADDITIVE);
    EXPECT_EQ(m_pBar->GetNumChildren(), 2);
    // The value -1 stands for a progress not set yet. The layout below must turn it into a scale
    // of 0 rather than a mirrored bar of scale -1.
    EXPECT_EQ(m_pBar->GetProgressPct(), -1.0f);
    Refresh();
    EXPECT_FLOAT_EQ(m_pBar->GetBar()->GetLocal().m_transform.m_fScaleX, 0.0f) << "no progress: an empty bar";
    EXPECT_FALSE(m_pBar->GetIncrementBar()->GetLocal().m_bEnabled);
}

TEST_F(ProgressBarTest, ATargetEasesAShareOfTheDistanceEachFrame) {
    Float("ProgressPct", 0.2f);
    Float("TargetProgressPct", 0.5f);
    Step(0.1f);
    EXPECT_NEAR(m_pBar->GetProgressPct(), 0.35f, 1e-6f) << "0.2 + 0.5 x 0.3";
    // The distance halves from 0.3, so it is 0.00117 after eight steps and 0.00059 after nine,
    // where the easing stops. The many further steps prove that it stays there; continued halving
    // would end exactly on 0.5 in float.
    for (int i = 0; i < 200; ++i) Step(0.1f);
    EXPECT_NEAR(m_pBar->GetProgressPct(), 0.5f, 0.001f);
    EXPECT_NE(m_pBar->GetProgressPct(), 0.5f) << "stops within 0.001 without snapping onto the target";
}

TEST_F(ProgressBarTest, TheDelayHoldsAColouredChangeOnly) {
    Float("ProgressInterpDelay", 0.3f);
    Float("ProgressPct", 0.2f);
    Float("TargetProgressPct", 0.5f);
    Step(0.1f);
    EXPECT_NEAR(m_pBar->GetProgressPct(), 0.35f, 1e-6f) << "no increase colour: no delay";

    // Puts the progress back to 0.2 so that the same target is a rise again, this time with a
    // colour index.
    Float("ProgressPct", 0.2f);
    Int("IncColorIdx", 0);
    // The index has to be in place before this line, since the countdown is already running when
    // the target has been set.
    Float("TargetProgressPct", 0.5f);
    EXPECT_FLOAT_EQ(m_pBar->GetDelayCountdown(), 0.3f);
    // Five steps of 0.05 s use 0.25 s of the 0.3 s delay. The 0.1 s step after them outlasts the
    // remaining 0.05 s, and the progress moves within that same step.
    for (int i = 0; i < 5; ++i) Step(0.05f);
    EXPECT_FLOAT_EQ(m_pBar->GetProgressPct(), 0.2f) << "nothing moves during the delay";
    Step(0.1f);
    EXPECT_GT(m_pBar->GetProgressPct(), 0.2f);
}

TEST_F(ProgressBarTest, AFallWithTheSparkRestartsFromZeroAndWithoutItEasesDown) {
    Float("ProgressPct", 0.9f);
    Float("TargetProgressPct", 0.4f);
    EXPECT_FLOAT_EQ(m_pBar->GetProgressPct(), 0.9f) << "no spark: the progress stays";
    // Half of the distance from 0.9 to 0.4 is 0.25, so one step lands on 0.65.
    Step(0.1f);
    EXPECT_NEAR(m_pBar->GetProgressPct(), 0.65f, 1e-6f) << "eases down";
    EXPECT_FALSE(m_pBar->IsIncrementEffectRunning());

    // The two strings are the glow and the spark, in that order. Only with them does a falling
    // target restart the progress, which is why the same fall is played before and after this
    // call.
    Call(m_pBar, "SetIncFX", "ss", "Glow", "Spark");
    ASSERT_NE(m_pBar->GetSpark(), nullptr);
    ASSERT_NE(m_pBar->GetGlow(), nullptr);
    EXPECT_STREQ(m_pBar->GetSpark()->GetName().CStr(), "IncFX");
    EXPECT_EQ(m_pBar->GetSpark()->GetLocal().m_transform.m_color.r, 0.0f) << "starts black";
    // The first half left the progress at 0.65; going back to 0.9 repeats the identical fall.
    Float("ProgressPct", 0.9f);
    Float("TargetProgressPct", 0.4f);
    EXPECT_FLOAT_EQ(m_pBar->GetProgressPct(), 0.0f) << "restarts from 0";
    EXPECT_TRUE(m_pBar->IsIncrementEffectRunning());
    Step(0.25f);
    EXPECT_NEAR(m_pBar->GetGlow()->GetLocal().m_transform.m_color.r, 0.5f, 1e-6f) << "k = 2f at f = 0.25";
    Step(0.25f);
    EXPECT_NEAR(m_pBar->GetGlow()->GetLocal().m_transform.m_color.r, 1.0f, 1e-6f) << "the peak at f = 0.5";
    EXPECT_GT(m_pBar->GetProgressPct(), 0.2f) << "eases up toward 0.4";
    // Brings the effect's time to 1.25 s, clear of the one second mark, so the check does not hang
    // on how the exact end is compared.
    for (int i = 0; i < 3; ++i) Step(0.25f);
    EXPECT_FALSE(m_pBar->IsIncrementEffectRunning()) << "the effect lasts a second";
}

// With a negative speed there is nothing to ease, so no Step is needed between setting the target
// and reading the progress. The two ends differ: a value below 0 is dropped and keeps 0.7, while a
// value above 1 is cut to 1.
TEST_F(ProgressBarTest, ANegativeSpeedSetsTheTargetAtOnce) {
    Float("ProgressPct", 0.2f);
    Float("ProgressInterpSpeed", -1.0f);
    Float("TargetProgressPct", 0.7f);
    EXPECT_FLOAT_EQ(m_pBar->GetProgressPct(), 0.7f);
    Float("TargetProgressPct", -3.0f);
    EXPECT_FLOAT_EQ(m_pBar->GetProgressPct(), 0.7f) << "a negative progress is ignored";
    Float("TargetProgressPct", 4.0f);
    EXPECT_FLOAT_EQ(m_pBar->GetProgressPct(), 1.0f) << "clamped";
}

TEST_F(ProgressBarTest, AShareOfTheTotalFillsPartOfTheBarAndThePlungerCoversTheRest) {
    // The bar can fill at most max / total = 100 / 200 = 0.5 of its length, so a full progress of
    // 1 gives a scale of 0.5. The plunger takes the remaining 1 - 0.5 and is anchored to the high
    // edge, so it covers the far end.
    Float("BarTotalValue", 200.0f);
    Float("BarMaxValue", 100.0f);
    // The plunger sprite is made from the name alone; whether such an item exists does not matter
    // to it.
    EXPECT_TRUE(m_pBar->SetStringProperty(CRntString("PlungerSpriteSheetItem"), "NoSuchItem"));
    ASSERT_NE(m_pBar->GetPlunger(), nullptr);
    EXPECT_STREQ(m_pBar->GetPlunger()->GetName().CStr(), "Plunge");
    Float("PlungerOffsetX", 0.0f);
    Float("PlungerOffsetY", 0.0f);
    Float("ProgressPct", 1.0f);
    Refresh();
    EXPECT_FLOAT_EQ(m_pBar->GetBar()->GetLocal().m_transform.m_fScaleX, 0.5f) << "half the bar";
    EXPECT_TRUE(m_pBar->GetPlunger()->GetLocal().m_bEnabled);
    EXPECT_FLOAT_EQ(m_pBar->GetPlunger()->GetLocal().m_transform.m_fScaleX, 0.5f) << "covers the other half";
    EXPECT_EQ(m_pBar->GetPlunger()->GetLocal().m_transform.m_iAnchorKindX, GUI::SDisplayTransform::E_ANCHOR_HIGH_EDGE);

    Float("PlungerMinUndisclosedPct", 0.25f);
    Refresh();
    EXPECT_FALSE(m_pBar->GetPlunger()->GetLocal().m_bEnabled) << "(0.5 - 0.25) / 0.25 = 1: hidden";

    EXPECT_TRUE(m_pBar->SetStringProperty(CRntString("PlungerSpriteSheetItem"), ""));
    EXPECT_EQ(m_pBar->GetPlunger(), nullptr);
    // The cached pointer and the child list are separate, so both must lose the plunger.
    EXPECT_EQ(m_pBar->FindChild(CRntString("Plunge")), nullptr);
}

// A total of 0 has no share: the bar shows the progress itself and no plunger shows.
TEST_F(ProgressBarTest, ATotalOfZeroCountsAsNone) {
    // The plunger must exist for the last check, which reads its enabled flag through the pointer.
    m_pBar->SetStringProperty(CRntString("PlungerSpriteSheetItem"), "NoSuchItem");
    // Dividing the max of 100 by this total would give no usable share, so the scale has to be the
    // plain 0.6.
    Float("BarTotalValue", 0.0f);
    Float("BarMaxValue", 100.0f);
    Float("ProgressPct", 0.6f);
    Refresh();
    EXPECT_FLOAT_EQ(m_pBar->GetBar()->GetLocal().m_transform.m_fScaleX, 0.6f);
    EXPECT_FALSE(m_pBar->GetPlunger()->GetLocal().m_bEnabled);
}

TEST_F(ProgressBarTest, TheRampGrowsByItsDigitsAndIndicesBeyondItReadZero) {
    EXPECT_FLOAT_EQ(m_pBar->GetBarColour().r, 1.0f) << "an empty ramp: white";
    // The digit is the ramp index and the last letter the channel. Writing entry 2 makes the ramp
    // three long; entries 0 and 1 are filled with zeros, alpha included, and only the written
    // entry starts opaque.
    EXPECT_TRUE(m_pBar->SetFloatProperty(CRntString("BarColor2R"), 0.75f));
    ASSERT_EQ(m_pBar->GetRampCount(), 3);
    const CColor c0 = m_pBar->PeekRamp(0), c2 = m_pBar->PeekRamp(2);
    EXPECT_EQ(c0.r + c0.g + c0.b + c0.a, 0.0f) << "entries before start zero";
    EXPECT_EQ(c2.r, 0.75f);
    EXPECT_EQ(c2.a, 1.0f) << "a new entry starts opaque black";
    EXPECT_TRUE(m_pBar->SetFloatProperty(CRntString("BarColor2Q"), 0.5f)) << "handled, nothing set";
    EXPECT_TRUE(m_pBar->SetFloatProperty(CRntString("barcolor2g"), 0.5f)) << "names without regard to case";
    EXPECT_EQ(m_pBar->PeekRamp(2).g, 0.5f);

    Int("BarColorIdx", 2);
    // The property is still reported as handled, but 7 lies beyond the three entries, so the
    // colour of entry 2 stays.
    Int("BarColorIdx", 7);
    EXPECT_FLOAT_EQ(m_pBar->GetBarColour().r, 0.75f) << "outside the ramp: ignored";
    EXPECT_FLOAT_EQ(m_pBar->GetBarColour().r, 0.75f);

    // An increase coloured by an index past the ten a property can name: zero, the ramp stays.
    Int("IncColorIdx", 12);
    Float("ProgressPct", 0.2f);
    Float("TargetProgressPct", 0.6f);
    Refresh();
    EXPECT_EQ(m_pBar->GetRampCount(), 3);
    EXPECT_TRUE(m_pBar->GetIncrementBar()->GetLocal().m_bEnabled);
    EXPECT_EQ(m_pBar->GetIncrementBar()->GetLocal().m_transform.m_color.a, 0.0f);
    // An index inside the ten grows the ramp with zero entries.
    Int("IncColorIdx", 5);
    // Marks the content as stale by hand, because progress and target are the same as before.
    // Laying out with index 5 then needs entries 0 to 5, hence a count of six.
    m_pBar->InvalidateContent();
    Refresh();
    EXPECT_EQ(m_pBar->GetRampCount(), 6);
}

TEST_F(ProgressBarTest, TheIncrementBarLiesBetweenTheProgressAndTheTarget) {
    Int("IncColorIdx", 0);
    // Creates entry 0 as opaque green, the colour used for the rise here and halved for the fall
    // below.
    m_pBar->SetFloatProperty(CRntString("BarColor0G"), 1.0f);
    Float("ProgressPct", 0.2f);
    Float("TargetProgressPct", 0.5f);
    Refresh();
    GUI::CSprite* pInc = m_pBar->GetIncrementBar();
    ASSERT_TRUE(pInc->GetLocal().m_bEnabled);
    // The width is target minus progress, 0.5 - 0.2.
    EXPECT_NEAR(pInc->GetLocal().m_transform.m_fScaleX, 0.3f, 1e-6f);
    EXPECT_EQ(pInc->GetLocal().m_transform.m_color.g, 1.0f);

    // A fall shows only with a decrease index or multiplier.
    Float("ProgressInterpSpeed", 0.0f);
    Float("ProgressPct", 0.8f);
    Float("TargetProgressPct", 0.5f);
    Refresh();
    EXPECT_FALSE(pInc->GetLocal().m_bEnabled);
    // The multiplier is enough without a decrease index. It scales red, green and blue, so green
    // goes from 1 to 0.5, and leaves alpha alone.
    Float("DecColorMult", 0.5f);
    Refresh();
    EXPECT_TRUE(pInc->GetLocal().m_bEnabled);
    EXPECT_FLOAT_EQ(pInc->GetLocal().m_transform.m_color.g, 0.5f) << "the bar's colour (ramp entry 0), halved";
    EXPECT_FLOAT_EQ(pInc->GetLocal().m_transform.m_color.a, 1.0f) << "alpha stays";
}

TEST_F(ProgressBarTest, AFallWithBlinkWhenDecreasingBlinksTheBar) {
    Float("ProgressPct", 0.8f);
    Float("ProgressPct", 0.5f);
    // FindEffect returns null for an effect that is not there, which suits the checks that no
    // blink has started.
    EXPECT_EQ(m_pBar->GetBar()->FindEffect("BlinkFX"), nullptr) << "no blink without the flag";
    EXPECT_TRUE(m_pBar->SetBoolProperty(CRntString("BlinkWhenDecreases"), true));
    Float("ProgressPct", 0.6f);
    EXPECT_EQ(m_pBar->GetBar()->FindEffect("BlinkFX"), nullptr) << "a rise does not blink";
    // The third change is the first to be a fall, 0.6 to 0.3, with the flag set; the blink starts
    // on the property itself, without an Update.
    Float("ProgressPct", 0.3f);
    GUI::CBlinkFX* pBlink = m_pBar->GetBar()->GetBlinkFX();
    EXPECT_TRUE(pBlink->IsActive());
    EXPECT_FLOAT_EQ(pBlink->GetTimeToDisable(), 0.5f);
}

TEST_F(ProgressBarTest, ScriptMethodsTakeTheTargetsAndFallThroughToTheContainer) {
    SScriptCallArgs probe;
    // With null in place of the arguments the call only asks about the name, and 1 is the answer
    // for a known one.
    EXPECT_EQ(m_pBar->CallScriptMethod(CRntString("SetIncFX"), nullptr, L), 1) << "probe";
    (void)probe;
    Float("ProgressPct", 0.1f);
    // A speed that is not negative keeps the target apart from the progress, so the jump to 0.9
    // comes from the script call.
    Float("ProgressInterpSpeed", 1.0f);
    Float("TargetProgressPct", 0.9f);
    Call(m_pBar, "SetProgressPctToTarget", "");
    EXPECT_FLOAT_EQ(m_pBar->GetProgressPct(), 0.9f);
    Call(m_pBar, "SetProgressPctToTarget", "f", 1.0f);  // other letters: nothing of its own

    Float("BarMaxValue", 10.0f);
    Float("MaxValueInterpSpeed", 1.0f);
    Float("BarTargetMaxValue", 30.0f);
    EXPECT_FLOAT_EQ(m_pBar->GetMaxValue(), 10.0f) << "eases toward the target max";
    // Half a second at speed 1 covers half of the 20 between 10 and 30.
    Step(0.5f);
    EXPECT_FLOAT_EQ(m_pBar->GetMaxValue(), 20.0f);
    Call(m_pBar, "SetMaxPctToTarget", "");
    EXPECT_FLOAT_EQ(m_pBar->GetMaxValue(), 30.0f);

    // Relies on the max of 30 set just above: 15 / 30 = 0.5.
    Float("ProgressValue", 15.0f);
    EXPECT_FLOAT_EQ(m_pBar->GetProgressPct(), 0.5f) << "value over the max";
}

TEST_F(ProgressBarTest, TheBackgroundIsTheFirstChildWhileItHasAnItem) {
    EXPECT_TRUE(m_pBar->SetStringProperty(CRntString("BackgroundSpriteSheetItem"), "Back"));
    ASSERT_NE(m_pBar->GetBackground(), nullptr);
    // Children are drawn in list order. The bar and its increment bar already exist here, so the
    // background has to go to the head; appended, it would cover them.
    EXPECT_EQ(m_pBar->GetChildren().GetHead()->m_value, m_pBar->GetBackground()) << "drawn behind";
    EXPECT_STREQ(m_pBar->GetBackground()->GetSpriteSheetItemName().CStr(), "Back");
    EXPECT_TRUE(m_pBar->SetStringProperty(CRntString("BackgroundSpriteSheetItem"), ""));
    EXPECT_EQ(m_pBar->GetBackground(), nullptr);
    EXPECT_EQ(m_pBar->GetNumChildren(), 2);
    // Destroying the children must also clear the bar's own pointers, or GetBar would hand out a
    // destroyed sprite.
    m_pBar->DestroyChildren();
    EXPECT_EQ(m_pBar->GetBar(), nullptr) << "the parts are forgotten with the children";
}

TEST_F(ProgressBarTest, ResetOnEnableTakesTheTargets) {
    Float("ProgressPct", 0.1f);
    Float("TargetProgressPct", 0.8f);
    Float("BarMaxValue", 1.0f);
    Float("BarTargetMaxValue", 2.0f);
    EXPECT_TRUE(m_pBar->SetBoolProperty(CRntString("ResetInterpOnEnabled"), true));
    // The targets are taken on the change from disabled to enabled, so the bar is switched off
    // first. No Step runs, so easing cannot account for the 0.8.
    m_pBar->SetEnabled(false);
    m_pBar->SetEnabled(true);
    EXPECT_FLOAT_EQ(m_pBar->GetProgressPct(), 0.8f);
    EXPECT_FLOAT_EQ(m_pBar->GetMaxValue(), 2.0f);
}

TEST_F(ProgressBarTest, TheSeamLookUpFindsTheBarByPath) {
    EXPECT_EQ(CProgressBar::Find(m_pGui->GetRoot(), "LifeBar"), m_pBar);
    // The path does resolve here, to a sprite; the look-up checks the type and returns null
    // instead of a wrongly cast pointer.
    EXPECT_EQ(CProgressBar::Find(m_pGui->GetRoot(), "LifeBar.Bar"), nullptr) << "a sprite is no progress bar";
    EXPECT_EQ(CProgressBar::Find(m_pBar->GetBar(), "X"), nullptr) << "not below a container";
}

}  // namespace
}  // namespace controls_test
