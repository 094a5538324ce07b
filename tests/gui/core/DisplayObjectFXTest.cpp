// Display-object effects driven through the object's update: fade, blink,
// shake and placement interpolation (the UV animation needs sprite sheets and
// is tested with the sprite widget).
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/types/Props.h"
#include "gui/core/BlinkFX.h"
#include "gui/core/FadeFX.h"
#include "gui/core/ShakeFX.h"
#include "gui/core/TransformInterpFX.h"
#include "tests/gui/core/GuiObjectFixture.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;
using GUI::CDisplayObject;
using GUI::SDisplayTransform;

namespace {

class DisplayObjectFXTest : public gui_test::GuiObjectTest {
protected:
    // Refers to the live local colour, the block the effects write to, so each call reads the
    // value left by the latest update.
    const CColor& Colour(CDisplayObject* p) { return p->GetLocal().m_transform.m_color; }
    // The tolerance absorbs float rounding in the blend. szWhat names the step in a failure
    // message, because one test calls this several times.
    static void ExpectColour(const CColor& c, float r, float g, float b, float a, const char* szWhat) {
        EXPECT_NEAR(c.r, r, 1e-5f) << szWhat;
        EXPECT_NEAR(c.g, g, 1e-5f) << szWhat;
        EXPECT_NEAR(c.b, b, 1e-5f) << szWhat;
        EXPECT_NEAR(c.a, a, 1e-5f) << szWhat;
    }
};

TEST_F(DisplayObjectFXTest, AFadeReachesItsTargetAndStops) {
    CDisplayObject* p = Object("Icon", m_pRoot);
    p->SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
    p->SetFadeColor(CColor(1.0f, 0.0f, 0.0f, -1.0f));  // alpha -1: kept
    p->GetFadeFX()->Start(0.5f);
    p->SetColor(CColor(1.0f, 1.0f, 1.0f, 0.5f));  // the fade begins from the colour at its first update
    // 0.25 s of 0.5 s is halfway: green and blue go from 1 to 0.5. Alpha reads 0.5 because the
    // start colour is taken in this update; taken at Start it would still be 1.
    m_pRoot->Update(0.25f);
    ExpectColour(Colour(p), 1.0f, 0.5f, 0.5f, 0.5f, "half way");
    EXPECT_TRUE(p->GetFadeFX()->IsActive());
    m_pRoot->Update(0.25f);
    ExpectColour(Colour(p), 1.0f, 0.0f, 0.0f, 0.5f, "at the end");
    EXPECT_FALSE(p->GetFadeFX()->IsActive()) << "stopped";
    // Stopped: a later colour stays.
    p->SetColor(CColor(0.0f, 0.0f, 1.0f, 1.0f));
    m_pRoot->Update(0.25f);
    ExpectColour(Colour(p), 0.0f, 0.0f, 1.0f, 1.0f, "after the end");
    // A disabled object's effects wait.
    p->GetFadeFX()->Start(0.5f);
    // The fade is already started when the object is disabled. Had it run for 0.25 s it would have
    // left red and blue at 0.5, so an unchanged blue shows that no time reached it.
    p->SetEnabled(false);
    m_pRoot->Update(0.25f);
    ExpectColour(Colour(p), 0.0f, 0.0f, 1.0f, 1.0f, "disabled");
}

TEST_F(DisplayObjectFXTest, ABlinkWeighsTheFourthPowerOfItsTriangle) {
    struct SCase {
        float fPhase, fWeight;
    };
    // The triangle rises from 0 to 1 at half the period and falls back. At phase 0.25 or 0.75 it
    // is 0.5, and 0.5 to the fourth power is 0.0625.
    for (const SCase& c : {SCase{0.0f, 0.0f}, SCase{0.25f, 0.0625f}, SCase{0.5f, 1.0f}, SCase{0.75f, 0.0625f}})
        EXPECT_NEAR(GUI::CBlinkFX::Weight(c.fPhase, 1.0f), c.fWeight, 1e-6f) << c.fPhase;

    CDisplayObject* p = Object("Icon", m_pRoot);
    p->SetColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    p->StartBlink(CColor(1.0f, -1.0f, 1.0f, 1.0f), -1.0f, 1.0f);
    // Half of the 1 s period gives weight 1, so the blink colour replaces the object's own
    // completely, except for the component set to -1.
    m_pRoot->Update(0.5f);
    ExpectColour(Colour(p), 1.0f, 0.0f, 1.0f, 1.0f, "phase 0.5: the blink colour, green kept");
    p->SetBlinkPeriod(0.0f);
    m_pRoot->Update(0.25f);
    ExpectColour(Colour(p), 1.0f, 0.0f, 1.0f, 1.0f, "stopped by its period: the colour stays");
}

TEST_F(DisplayObjectFXTest, TimeToDisableBlinkStopsItAndRestoresTheColourItBeganFrom) {
    CDisplayObject* p = Object("Icon", m_pRoot);
    p->SetColor(CColor(0.2f, 0.4f, 0.6f, 1.0f));
    CProps props;
    props.SetFloat(CRntString("BlinkColorR"), 1.0f);
    props.SetFloat(CRntString("BlinkColorG"), 1.0f);
    props.SetFloat(CRntString("BlinkColorB"), 1.0f);
    props.SetFloat(CRntString("BlinkColorA"), 1.0f);
    props.SetFloat(CRntString("TimeToDisableBlink"), 2.0f);
    // The value of "Blink" is the period in seconds, so this entry is the one that sets the blink
    // going.
    props.SetFloat(CRntString("Blink"), 1.0f);
    p->ApplyProperties(props);
    for (int i = 0; i < 7; ++i) m_pRoot->Update(0.25f);  // 1.75 s: phase 0.75
    EXPECT_TRUE(p->GetBlinkFX()->IsActive());
    // Weight 0.0625 at phase 0.75 moves red from 0.2 towards 1 by 0.0625 x 0.8, which gives 0.25.
    EXPECT_NEAR(Colour(p).r, 0.2f + 0.0625f * 0.8f, 1e-5f);
    // The eighth step makes exactly 2 s. 0.25 has an exact binary form, so the sum meets the limit
    // without rounding error.
    m_pRoot->Update(0.25f);
    EXPECT_FALSE(p->GetBlinkFX()->IsActive());
    ExpectColour(Colour(p), 0.2f, 0.4f, 0.6f, 1.0f, "restored");

    // A time to disable without a blink that ever ran leaves the colour alone.
    CDisplayObject* pOther = Object("Other", m_pRoot);
    // GetBlinkFX makes the effect here but no blink starts, so there is no saved colour. Running
    // out of time must not write one over the white.
    pOther->GetBlinkFX()->SetTimeToDisable(0.1f);
    m_pRoot->Update(0.25f);
    ExpectColour(Colour(pOther), 1.0f, 1.0f, 1.0f, 1.0f, "never blinked");
}

TEST_F(DisplayObjectFXTest, AShakeMovesOffItsRestAndEndsAnchoredThere) {
    CDisplayObject* p = Object("Icon", m_pRoot);
    p->SetSize(CVector2D(0.2f, 0.2f));
    p->SetPosition(SDisplayTransform::E_ANCHOR_LOW_EDGE, SDisplayTransform::E_ANCHOR_LOW_EDGE, CVector2D(0.25f, 0.5f));
    // "o": 2v up to the middle, then down: 0.5 at t = 0.25. No stage: unsnapped.
    p->StartShake("o", 0.1f, 1.0f);
    // For the shake, IsActive is true while it is idle, so false means that it is running. The
    // fade uses the opposite sense.
    EXPECT_FALSE(p->GetShakeFX()->IsActive());
    m_pRoot->Update(0.25f);
    const SDisplayTransform& t = p->GetLocal().m_transform;
    EXPECT_EQ(t.m_iAnchorKindX, SDisplayTransform::E_ANCHOR_ABSOLUTE);
    // Half of the amplitude 0.1 is taken from both axes: x goes from 0.25 to 0.2 and y from 0.5 to
    // 0.45.
    EXPECT_NEAR(t.m_fX, 0.25f - 0.05f, 1e-5f);
    EXPECT_NEAR(t.m_fY, 0.5f - 0.05f, 1e-5f);
    // A second start keeps the rest position of the running shake.
    p->StartShake("o", 0.1f, 0.5f);
    // The object stands at x = 0.2 at this moment. If a restart took that as its rest, repeated
    // shakes would drift away from the real position.
    EXPECT_NEAR(p->GetShakeFX()->GetRestPosition().x, 0.25f, 1e-6f);
    // This uses up the whole 0.5 s of the second shake, so the object must be back at rest.
    m_pRoot->Update(0.5f);
    EXPECT_TRUE(p->GetShakeFX()->IsActive()) << "idle again";
    EXPECT_NEAR(t.m_fX, 0.25f, 1e-6f);
    EXPECT_NEAR(t.m_fY, 0.5f, 1e-6f);
}

TEST_F(DisplayObjectFXTest, InterpolationsTurnTheShortWayAndSetDepthAtOnceForTimeZero) {
    CDisplayObject* p = Object("Icon", m_pRoot);
    p->SetAngle(0.1f);
    Call(p, "InterpolateAngTo", "ff", 6.2, 1.0);
    m_pRoot->Update(0.5f);  // ease-out: t = 0.75
    // 0.1 and 6.2 lie 6.1 apart, more than pi, so the start is raised by one turn to 6.383. The
    // object then turns back by only 0.183 and passes 6.246 at t = 0.75.
    const float fA0 = 0.1f + 6.2831855f;
    EXPECT_NEAR(p->GetLocal().m_transform.m_fAngle, 0.25f * fA0 + 0.75f * 6.2f, 1e-4f) << "through 0, not pi";
    EXPECT_GT(p->GetLocal().m_transform.m_fAngle, 6.2f);
    m_pRoot->Update(0.5f);
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_fAngle, 6.2f);
    EXPECT_TRUE(p->GetTransformInterpFX()->IsActive()) << "idle";

    Call(p, "InterpolateDepthTo", "ff", 0.75, 0.0);
    // The call only configures the effect, even for time 0. The next update writes the depth,
    // however short its step is.
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_fDepth, 0.0f);
    m_pRoot->Update(0.01f);
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_fDepth, 0.75f);
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_fAngle, 6.2f) << "depth only";

    // Position, linear: the start and target are compared as left and top edges.
    p->SetSize(CVector2D(0.2f, 0.1f));
    p->SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE, CVector2D(0.0f, 0.0f));
    // The move goes from y = 0 to 0.4 in 1 s, so 0.25 s gives 0.1. The anchor kind becomes the
    // target's.
    Call(p, "ScrollUp", "ff", 0.4, 1.0);
    m_pRoot->Update(0.25f);
    EXPECT_EQ(p->GetLocal().m_transform.m_iAnchorKindY, SDisplayTransform::E_ANCHOR_LOW_EDGE);
    EXPECT_NEAR(p->GetLocal().m_transform.m_fY, 0.1f, 1e-5f);
    // 1.25 s have now passed for a move of 1 s. The position stops at the target and does not
    // overshoot to 0.5.
    m_pRoot->Update(1.0f);
    EXPECT_NEAR(p->GetLocal().m_transform.m_fY, 0.4f, 1e-5f);
    EXPECT_NEAR(p->GetLocal().m_transform.m_fX, 0.0f, 1e-5f);
}

}  // namespace
