// The sand glass over the real GUI manager (no device): the run of its eight
// frames, the half turn, the two ticking sounds in turn and the fast turn's
// red blink; a glass without frames, a negative ratio and a disabled glass.
#include <gtest/gtest.h>

#include <numbers>

#include "ControlsFixture.h"
#include "game/core/types/Props.h"
#include "gui/core/BlinkFX.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/widgets/SandGlass.h"

using base::global::CRntString;
using GUI::CSandGlass;

namespace controls_test {
namespace {

// Runs a CSandGlass on a made-up sheet of eight frames by calling Update with chosen time steps,
// then reads its frame, phase, angle and the recorded sounds. At ratio 1 a frame lasts 0.125 s.
// Reaching the last frame starts a half turn and plays one of two ticking sounds, and the end of
// the turn sets the time back to 0 for the next run. The glass starts without an item, so a test
// that needs frames calls Item first.
constexpr const char* kSheet = "gui/sandglass.bctex";

class SandGlassTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_pGui->AddSpriteSheet(kSheet, 128.0f, 16.0f);
        CProps frame;
        // One eighth of the 128 wide sheet is 16, so each frame is a 16 by 16 square.
        frame.AddFloat(CRntString("UScale"), 0.125f);
        frame.AddFloat(CRntString("VScale"), 1.0f);
        GUI::CSpriteSheetItem* pItem = m_pGui->AddSpriteSheetItem("Sand", kSheet, frame);
        ASSERT_NE(pItem, nullptr);
        // Frame 0 came with the item itself; these calls extend it. Frame 7 starts at 0.875 and
        // ends exactly at the sheet's edge.
        for (uint32_t i = 1; i < 8; ++i) {
            CProps next;
            next.AddFloat(CRntString("UOffset"), 0.125f * static_cast<float>(i));
            next.AddFloat(CRntString("UScale"), 0.125f);
            next.AddFloat(CRntString("VScale"), 1.0f);
            pItem->SetFrameProperties(i, next);
        }
        ASSERT_EQ(pItem->GetFrameCount(), 8u);
        m_pGlass = Make<CSandGlass>("CSandGlass", "Clock");
        ASSERT_NE(m_pGlass, nullptr);
        m_pGlass->SetStage(kUpSlot);
        // The size must stay the one given next, since the test of the pivot expects half of its
        // width, 0.05.
        m_pGlass->SetAutosize(false);
        m_pGlass->SetSize(base::math::CVector2D(0.1f, 0.2f));
    }
    void Item() { m_pGlass->SetStringProperty(CRntString("SpriteSheetItem"), "Sand"); }
    void Ratio(float fRatio) { EXPECT_TRUE(m_pGlass->SetFloatProperty(CRntString("PlaySpeedRatio"), fRatio)); }
    // Calls Update alone, without a layout, so frame, phase and angle must be correct straight
    // after it.
    void Run(int iUpdates, float fDt) {
        for (int i = 0; i < iUpdates; ++i) m_pGlass->Update(fDt);
    }
    float Angle() const { return m_pGlass->GetLocal().m_transform.m_fAngle; }
    CSandGlass* m_pGlass = nullptr;
};

TEST_F(SandGlassTest, EightFramesRunThenTheHalfTurnTakesPiOverSeven) {
    Item();
    // The step 0.125 is exact in binary, so the times add up without rounding and the frame
    // changes fall on exact updates: 6 x 0.125 = 0.75 s is frame 6.
    Run(6, 0.125f);
    EXPECT_EQ(m_pGlass->GetCurrentFrame(), 6) << "0.75 s";
    EXPECT_EQ(m_pGlass->GetPhase(), CSandGlass::E_PHASE_RUNNING);
    EXPECT_TRUE(m_sounds.m_played.empty());
    Run(1, 0.125f);
    EXPECT_EQ(m_pGlass->GetCurrentFrame(), 7) << "the last frame at 0.875 s";
    EXPECT_EQ(m_pGlass->GetPhase(), CSandGlass::E_PHASE_TURNING);
    ASSERT_EQ(m_sounds.m_played.size(), 1u);
    EXPECT_EQ(m_sounds.m_played[0].sName, "scene/clockticking01.wav");
    EXPECT_FLOAT_EQ(m_sounds.m_played[0].fVolume, 0.8f);
    EXPECT_EQ(m_sounds.m_played[0].iCategory, 0);
    EXPECT_FALSE(m_sounds.m_played[0].bLoop);
    EXPECT_FLOAT_EQ(m_pGlass->GetLocal().m_transform.m_fPivotX, 0.05f) << "turns about its centre";

    // The turn runs at 7 radians a second and needs pi / 7, about 0.4488 s, which lies between 44
    // and 45 of these steps. At 0.45 s it would have reached 3.15, so the angle is cut back to pi.
    Run(44, 0.01f);
    EXPECT_EQ(m_pGlass->GetPhase(), CSandGlass::E_PHASE_TURNING) << "0.44 s is short of pi / 7";
    Run(1, 0.01f);
    EXPECT_EQ(m_pGlass->GetPhase(), CSandGlass::E_PHASE_RUNNING) << "0.45 s: the half turn is done";
    EXPECT_FLOAT_EQ(Angle(), std::numbers::pi_v<float>) << "stopped exactly at pi";
    // No frame is chosen until the next Update, which starts again from time 0.
    EXPECT_EQ(m_pGlass->GetCurrentFrame(), -1);
    EXPECT_EQ(m_pGlass->GetTime(), 0.0f);

    // Seven updates reach the last frame again and begin the second turn, which has not advanced
    // the angle yet.
    Run(7, 0.125f);
    EXPECT_EQ(Angle(), 0.0f) << "running: angle 0";
    ASSERT_EQ(m_sounds.m_played.size(), 2u);
    EXPECT_EQ(m_sounds.m_played[1].sName, "scene/clockticking02.wav") << "the sounds take turns";
}

TEST_F(SandGlassTest, AboveOnePointSixTheTurnIsLouderAndBlinksRed) {
    struct {
        float fRatio;
        float fVolume;
        bool bBlink;
    } const kCases[] = {{1.6f, 0.8f, false}, {1.61f, 1.0f, true}};
    for (const auto& c : kCases) {
        // Starts the glass afresh so that the phase and effects of the previous case do not carry
        // over. Item and ratio are set again afterwards.
        m_pGlass->Init(CRntString("Clock"), nullptr);
        m_sounds.m_played.clear();
        Item();
        Ratio(c.fRatio);
        // Stops at the first sound, which marks the start of the turn. The limit of 20 updates
        // makes a glass that never turns fail at the assertion below instead of looping forever.
        for (int i = 0; i < 20 && m_sounds.m_played.empty(); ++i) m_pGlass->Update(0.125f);
        ASSERT_FALSE(m_sounds.m_played.empty()) << c.fRatio;
        EXPECT_FLOAT_EQ(m_sounds.m_played[0].fVolume, c.fVolume) << c.fRatio;
        GUI::CBlinkFX* pBlink = static_cast<GUI::CBlinkFX*>(m_pGlass->FindEffect("BlinkFX"));
        EXPECT_EQ(pBlink != nullptr, c.bBlink) << c.fRatio;
        if (pBlink != nullptr) {
            EXPECT_FLOAT_EQ(pBlink->GetPeriod(), 0.4f);
        }
    }
}

TEST_F(SandGlassTest, WithoutFramesTheGlassNeverTurns) {
    // 6.25 s is many times the 0.875 s a glass with frames needs to start turning.
    Run(50, 0.125f);
    EXPECT_EQ(m_pGlass->GetPhase(), CSandGlass::E_PHASE_RUNNING);
    EXPECT_EQ(Angle(), 0.0f);
    EXPECT_TRUE(m_sounds.m_played.empty());
}

// A negative ratio would index a frame below the first: the glass holds frame 0.
TEST_F(SandGlassTest, ANegativeRatioHoldsTheFirstFrame) {
    Item();
    Ratio(-2.0f);
    // The same ten updates at ratio 1 would pass the last frame and start the turn.
    Run(10, 0.125f);
    EXPECT_EQ(m_pGlass->GetCurrentFrame(), 0);
    EXPECT_EQ(m_pGlass->GetPhase(), CSandGlass::E_PHASE_RUNNING);
}

TEST_F(SandGlassTest, ADisabledGlassKeepsItsPlaceAndResumes) {
    Item();
    Run(3, 0.125f);
    m_pGlass->SetEnabled(false);
    // These ten updates add no time. Enabling continues from 0.375 s instead of starting over, so
    // one more update gives 0.5 s, which is frame 4.
    Run(10, 0.125f);
    EXPECT_FLOAT_EQ(m_pGlass->GetTime(), 0.375f);
    m_pGlass->SetEnabled(true);
    Run(1, 0.125f);
    EXPECT_FLOAT_EQ(m_pGlass->GetTime(), 0.5f);
    EXPECT_EQ(m_pGlass->GetCurrentFrame(), 4);
}

}  // namespace
}  // namespace controls_test
