// 2D placement on a 1280 x 720 back buffer: anchored positions, corners of a
// rotated rectangle, the points of a placement, parent-child composition,
// float properties by name and the engine colour of a GUI colour.
#include <gtest/gtest.h>

#include <cmath>

#include "base/math/MathUtils.h"
#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayTransform.h"
#include "window/ScreenSizes.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;
using GUI::SDisplayTransform;

namespace {

// Fits values held as fractions of the screen, which stay near 1; checks made in pixels pass a
// wider 1e-3, because multiplying by 1280 or 720 magnifies the rounding too.
constexpr float kEps = 1e-5f;

// gtest builds a new fixture for each TEST_F, so the constructor and destructor bracket every test
// and no test sees screen sizes left by the one before.
class DisplayTransformTest : public ::testing::Test {
protected:
    DisplayTransformTest() {
        base::mem::InstallGlobalAllocator();
        // The two pairs differ in width, and the expected numbers below hold for 1280. With 1200,
        // the quarter turn of a 0.2 wide box would reach 240 pixels down instead of 256.
        SetScreenSizes(1200, 720, 1280, 720);
    }
    // The sizes are set outside the fixture object and would outlive it, so they are cleared here.
    ~DisplayTransformTest() override { ClearScreenSizes(); }

    // A placement of the size at the position, anchored by the kinds.
    static SDisplayTransform Box(int32_t iKindX, float fX, int32_t iKindY, float fY, float fSizeX, float fSizeY) {
        // Scale, angle, pivot, depth and colour keep their defaults, and tests that need others
        // set them afterwards. Kind 0 takes the value as it is, 1 is centred, 2 measures from the
        // left or top edge, 3 from the right or bottom edge.
        SDisplayTransform t;
        t.m_iAnchorKindX = iKindX;
        t.m_iAnchorKindY = iKindY;
        t.m_fX = fX;
        t.m_fY = fY;
        t.m_fSizeX = fSizeX;
        t.m_fSizeY = fSizeY;
        return t;
    }
};

// A failure is reported at the two lines below, not at the caller, which is why the loops over
// cases set a SCOPED_TRACE first.
void ExpectPoint(const CVector2D& p, float fX, float fY, float fEps = kEps) {
    EXPECT_NEAR(p.x, fX, fEps);
    EXPECT_NEAR(p.y, fY, fEps);
}

TEST_F(DisplayTransformTest, IdentityAndCopy) {
    SDisplayTransform t = Box(3, 0.2f, 1, 0.3f, 0.5f, 0.4f);
    t.m_color = CColor(2, 3, 4, 5);
    SDisplayTransform copy;
    copy.Copy(t);
    EXPECT_EQ(copy.m_iAnchorKindX, 3);
    EXPECT_EQ(copy.m_fSizeY, 0.4f);
    EXPECT_EQ(copy.m_color.a, 5.0f);
    // The copy holds a kind, position, sizes and colour other than the defaults at this point, so
    // the checks on those fields show that Init overwrites old values.
    copy.Init();
    EXPECT_EQ(copy.m_iAnchorKindX, 0);
    EXPECT_EQ(copy.m_iAnchorKindY, 0);
    EXPECT_EQ(copy.m_fX, 0.0f);
    EXPECT_EQ(copy.m_fSizeX, 1.0f);
    EXPECT_EQ(copy.m_fSizeY, 1.0f);
    EXPECT_EQ(copy.m_fScaleX, 1.0f);
    EXPECT_EQ(copy.m_fScaleY, 1.0f);
    EXPECT_EQ(copy.m_fAngle, 0.0f);
    EXPECT_EQ(copy.m_fDepth, 0.0f);
    EXPECT_EQ(copy.m_fPivotX, 0.0f);
    EXPECT_EQ(copy.m_color.r, 1.0f);
    EXPECT_EQ(copy.m_color.a, 1.0f);
}

// Pivot (0, 0), angle 0, scale 1 against the identity and against a reference
// with its own size and pivot (its scale does not count).
TEST_F(DisplayTransformTest, ResolvePlacesEdgesAndCentres) {
    // With its pivot at (0.1, 0.2) this reference spans -0.1 to 0.4 across and -0.2 to 0.6 down.
    // The scale of 7 would throw the expected positions far off if Resolve used it.
    SDisplayTransform shifted;
    shifted.m_fSizeX = 0.5f;
    shifted.m_fSizeY = 0.8f;
    shifted.m_fPivotX = 0.1f;
    shifted.m_fPivotY = 0.2f;
    shifted.m_fScaleX = 7.0f;
    shifted.m_fScaleY = 7.0f;
    const SDisplayTransform identity;
    struct SCase {
        const char* szName;
        SDisplayTransform t;
        const SDisplayTransform* pReference;
        float fX, fY;
    };
    // Against the identity, which spans 0 to 1, RightX 0.1 gives 1 - 0.1 - 0.2 = 0.7 and CenterX 0
    // gives 0.5 - 0.1 = 0.4. Against the shifted reference, RightX 0.1 gives 0.4 - 0.1 - 0.2 =
    // 0.1, and the centred case gives 0.15 - 0.1 = 0.05 across and 0.2 - 0.05 = 0.15 down.
    const SCase aCases[] = {
        {"LeftX 0.1", Box(2, 0.1f, 0, 0.3f, 0.2f, 0.1f), &identity, 0.1f, 0.3f},
        {"RightX 0.1: right edge at 0.9", Box(3, 0.1f, 0, 0.3f, 0.2f, 0.1f), &identity, 0.7f, 0.3f},
        {"CenterX 0", Box(1, 0.0f, 0, 0.3f, 0.2f, 0.1f), &identity, 0.4f, 0.3f},
        {"TopY 0.1", Box(0, 0.3f, 2, 0.1f, 0.2f, 0.1f), &identity, 0.3f, 0.1f},
        {"BottomY 0.1", Box(0, 0.3f, 3, 0.1f, 0.2f, 0.1f), &identity, 0.3f, 0.8f},
        {"CenterY 0.05", Box(0, 0.3f, 1, 0.05f, 0.2f, 0.1f), &identity, 0.3f, 0.5f},
        {"LeftX against a pivot", Box(2, 0.1f, 2, 0.1f, 0.2f, 0.1f), &shifted, 0.0f, -0.1f},
        {"RightX against a size", Box(3, 0.1f, 3, 0.1f, 0.2f, 0.1f), &shifted, 0.1f, 0.4f},
        {"Center against both", Box(1, 0.0f, 1, 0.0f, 0.2f, 0.1f), &shifted, 0.05f, 0.15f},
        {"a kind above 3 keeps the value", Box(4, 0.25f, 9, 0.75f, 0.2f, 0.1f), &identity, 0.25f, 0.75f},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        ExpectPoint(SDisplayTransform::Resolve(c.t, *c.pReference), c.fX, c.fY);
    }
    // Kinds (0, 0) give (x, y) untouched, whatever the reference or the rest of t.
    SDisplayTransform rotated = Box(0, 0.3f, 0, 0.6f, 0.2f, 0.1f);
    rotated.m_fAngle = 1.0f;
    rotated.m_fPivotX = 0.05f;
    rotated.m_fScaleX = 3.0f;
    // The cast gives both list elements the same pointer type; without it the element type cannot
    // be deduced, since only one of the two objects is const.
    for (const SDisplayTransform* pReference : {&identity, static_cast<const SDisplayTransform*>(&shifted)}) {
        const CVector2D p = SDisplayTransform::Resolve(rotated, *pReference);
        // Compared exactly, because with kind 0 the stored value must come back with no arithmetic
        // done on it.
        EXPECT_EQ(p.x, 0.3f);
        EXPECT_EQ(p.y, 0.6f);
    }
    // Same result as resolving against the identity: 1 - 0.1 - 0.2 = 0.7.
    ExpectPoint(SDisplayTransform::ResolveOnScreen(Box(3, 0.1f, 0, 0.3f, 0.2f, 0.1f)), 0.7f, 0.3f);
}

// A quarter turn of a 0.2 by 0.1 rectangle keeps its proportions in pixels:
// 256 x 72 pixels before, 72 x 256 after (the H/W and W/H factors).
TEST_F(DisplayTransformTest, AQuarterTurnKeepsTheOnScreenProportions) {
    SDisplayTransform t = Box(0, 0.5f, 0, 0.5f, 0.2f, 0.1f);
    const auto toPixels = [](const CVector2D& p) { return CVector2D(p.x * 1280.0f, p.y * 720.0f); };
    CVector2D aCorners[4];
    SDisplayTransform::GetCorners(t, aCorners);
    // Corners run top left, top right, bottom right, bottom left; 0.5 of the screen is (640, 360)
    // and the size is 256 by 72 pixels.
    const float aUpright[4][2] = {{640, 360}, {896, 360}, {896, 432}, {640, 432}};
    for (int i = 0; i < 4; ++i) ExpectPoint(toPixels(aCorners[i]), aUpright[i][0], aUpright[i][1], 1e-3f);

    t.m_fAngle = base::math::kPi * 0.5f;
    SDisplayTransform::GetCorners(t, aCorners);
    // Each index still names the same corner of the unturned rectangle. A pixel offset (x, y)
    // becomes (-y, x), so the top right corner's (256, 0) turns into (0, 256) and lands on (640,
    // 616).
    const float aTurned[4][2] = {{640, 360}, {640, 616}, {568, 616}, {568, 360}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectPoint(toPixels(aCorners[i]), aTurned[i][0], aTurned[i][1], 1e-3f);
    }
    CVector2D vMin, vMax;
    // The bounds are the extremes over the turned corners: the smallest x now comes from corners 2
    // and 3, not from the placed point.
    SDisplayTransform::GetBounds(t, vMin, vMax);
    ExpectPoint(toPixels(vMin), 568, 360, 1e-3f);
    ExpectPoint(toPixels(vMax), 640, 616, 1e-3f);
}

// The pivot is the rotation and scaling origin: the rectangle spans from
// minus the pivot to the size minus the pivot around the placed point.
TEST_F(DisplayTransformTest, ThePivotIsTheOriginOfScaleAndRotation) {
    // The pivot set below is the middle of the box, so it spans -0.1 to 0.1 by -0.05 to 0.05
    // around (0.5, 0.5). Scaled by 2 and 3 that is 0.2 and 0.15 to each side, hence 0.3 to 0.7 and
    // 0.35 to 0.65.
    SDisplayTransform t = Box(0, 0.5f, 0, 0.5f, 0.2f, 0.1f);
    t.m_fPivotX = 0.1f;
    t.m_fPivotY = 0.05f;
    t.m_fScaleX = 2.0f;
    t.m_fScaleY = 3.0f;
    CVector2D vMin, vMax;
    SDisplayTransform::GetBounds(t, vMin, vMax);
    ExpectPoint(vMin, 0.3f, 0.35f);
    ExpectPoint(vMax, 0.7f, 0.65f);
    // The pivot offset includes the scale: 0.1 * 2 and 0.05 * 3.
    ExpectPoint(SDisplayTransform::GetPivotOffset(t), 0.2f, 0.15f);
    // A local point goes through pivot, scale and position.
    ExpectPoint(SDisplayTransform::TransformPoint(t, CVector2D(0.05f, 0.0f)), 0.8f, 0.65f);

    // Turned half round, the pivot offset points the other way.
    t.m_fAngle = base::math::kPi;
    ExpectPoint(SDisplayTransform::GetPivotOffset(t), -0.2f, -0.15f);
    // The pivot is the centre of the box, so a half turn maps the rectangle onto itself and the
    // bounds stay the same.
    SDisplayTransform::GetBounds(t, vMin, vMax);
    ExpectPoint(vMin, 0.3f, 0.35f);
    ExpectPoint(vMax, 0.7f, 0.65f);
}

TEST_F(DisplayTransformTest, GetPointMovesByTheScaledSize) {
    // The scaled size is 0.4 by 0.05. Kind 1 adds half of it to the resolved position and kind 3
    // all of it, so x goes from 0.1 to 0.3 or 0.5; kinds 0, 2 and the unknown 5 add nothing.
    SDisplayTransform t = Box(2, 0.1f, 0, 0.2f, 0.2f, 0.1f);
    t.m_fScaleX = 2.0f;
    t.m_fScaleY = 0.5f;
    struct SCase {
        int32_t iKindX, iKindY;
        float fX, fY;
    };
    const SCase aCases[] = {
        {0, 0, 0.1f, 0.2f}, {1, 1, 0.3f, 0.225f}, {3, 3, 0.5f, 0.25f}, {2, 5, 0.1f, 0.2f}, {3, 1, 0.5f, 0.225f},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.iKindX << " " << c.iKindY);
        ExpectPoint(SDisplayTransform::GetPoint(t, c.iKindX, c.iKindY), c.fX, c.fY);
    }
}

TEST_F(DisplayTransformTest, ComposePlacesTheChildInItsParent) {
    SDisplayTransform parent = Box(2, 0.4f, 0, 0.3f, 0.5f, 0.4f);
    parent.m_fDepth = 2.0f;
    parent.m_fAngle = 0.25f;
    parent.m_color = CColor(0.5f, 2.0f, 1.0f, 0.5f);
    parent.m_fScaleX = 2.0f;
    parent.m_fScaleY = 3.0f;
    parent.m_fPivotX = 0.05f;
    SDisplayTransform child = Box(0, 0.1f, 0, 0.05f, 0.2f, 0.1f);
    child.m_fDepth = 1.0f;
    child.m_fAngle = 0.5f;
    child.m_color = CColor(2.0f, 0.5f, 0.25f, 1.0f);
    child.m_fScaleX = 0.5f;
    child.m_fPivotY = 0.02f;

    // The child comes first. Angles and depths add, scales and colour channels multiply, while
    // size and pivot are the child's own. The result has kinds 0, so its position is already final
    // and resolving it again changes nothing.
    const SDisplayTransform g = SDisplayTransform::Compose(child, parent);
    EXPECT_EQ(g.m_iAnchorKindX, 0);
    EXPECT_EQ(g.m_iAnchorKindY, 0);
    EXPECT_FLOAT_EQ(g.m_fAngle, 0.75f);
    EXPECT_FLOAT_EQ(g.m_fDepth, 3.0f);
    EXPECT_FLOAT_EQ(g.m_color.r, 1.0f);
    EXPECT_FLOAT_EQ(g.m_color.g, 1.0f);
    EXPECT_FLOAT_EQ(g.m_color.b, 0.25f);
    EXPECT_FLOAT_EQ(g.m_color.a, 0.5f);
    EXPECT_EQ(g.m_fSizeX, 0.2f);
    EXPECT_EQ(g.m_fSizeY, 0.1f);
    EXPECT_FLOAT_EQ(g.m_fScaleX, 1.0f);
    EXPECT_FLOAT_EQ(g.m_fScaleY, 3.0f);
    // The parent's pivot of 0.05 is not passed on.
    EXPECT_EQ(g.m_fPivotX, 0.0f);
    EXPECT_EQ(g.m_fPivotY, 0.02f);
    // The child's offset, scaled by the parent and turned by its angle on screen.
    const float fVx = 2.0f * 0.1f, fVy = 3.0f * 0.05f * (720.0f / 1280.0f);
    // The vertical offset is brought to units of screen width before the turn and back to units of
    // height after it, so the angle is true in pixels. Here (0.2, 0.084375) turned by 0.25 places
    // the child near (0.573, 0.533).
    const float fCos = std::cos(0.25f), fSin = std::sin(0.25f);
    EXPECT_NEAR(g.m_fX, 0.4f + fVx * fCos - fVy * fSin, kEps) << "the parent's anchors are not resolved again";
    EXPECT_NEAR(g.m_fY, 0.3f + (fVx * fSin + fVy * fCos) * (1280.0f / 720.0f), kEps);

    // Unrotated, unscaled parent, child with kinds 0: the positions add.
    SDisplayTransform plain = Box(0, 0.25f, 0, 0.5f, 0.5f, 0.5f);
    const SDisplayTransform sum = SDisplayTransform::Compose(child, plain);
    EXPECT_NEAR(sum.m_fX, 0.35f, kEps);
    EXPECT_NEAR(sum.m_fY, 0.55f, kEps);
    // An anchored child is resolved against the parent's size: its right edge at the parent's.
    const SDisplayTransform right = SDisplayTransform::Compose(Box(3, 0.0f, 3, 0.0f, 0.2f, 0.1f), plain);
    // The offset inside the parent is 0.5 - 0.2 = 0.3 across and 0.5 - 0.1 = 0.4 down, which is
    // then added to the parent's position.
    EXPECT_NEAR(right.m_fX, 0.25f + 0.3f, kEps);
    EXPECT_NEAR(right.m_fY, 0.5f + 0.4f, kEps);
}

TEST_F(DisplayTransformTest, FloatPropertiesByName) {
    struct SCase {
        const char* szName;
        float SDisplayTransform::*pField;  // null: a colour channel
        int iChannel;
        int32_t iKindX, iKindY;  // -1: unchanged
    };
    // Position names write the value together with the kind of their own axis and leave the other
    // axis alone. The remaining names touch neither kind; AnchorX and AnchorY set the pivot, not
    // the anchor kinds.
    const SCase aCases[] = {
        {"X", &SDisplayTransform::m_fX, 0, 0, -1},
        {"Y", &SDisplayTransform::m_fY, 0, -1, 0},
        {"CenterX", &SDisplayTransform::m_fX, 0, 1, -1},
        {"CenterY", &SDisplayTransform::m_fY, 0, -1, 1},
        {"LeftX", &SDisplayTransform::m_fX, 0, 2, -1},
        {"TopY", &SDisplayTransform::m_fY, 0, -1, 2},
        {"RightX", &SDisplayTransform::m_fX, 0, 3, -1},
        {"BottomY", &SDisplayTransform::m_fY, 0, -1, 3},
        {"Angle", &SDisplayTransform::m_fAngle, 0, -1, -1},
        {"SizeX", &SDisplayTransform::m_fSizeX, 0, -1, -1},
        {"SizeY", &SDisplayTransform::m_fSizeY, 0, -1, -1},
        {"ScaleX", &SDisplayTransform::m_fScaleX, 0, -1, -1},
        {"ScaleY", &SDisplayTransform::m_fScaleY, 0, -1, -1},
        {"Depth", &SDisplayTransform::m_fDepth, 0, -1, -1},
        {"AnchorX", &SDisplayTransform::m_fPivotX, 0, -1, -1},
        {"AnchorY", &SDisplayTransform::m_fPivotY, 0, -1, -1},
        {"ColorR", nullptr, 0, -1, -1},
        {"ColorG", nullptr, 1, -1, -1},
        {"ColorB", nullptr, 2, -1, -1},
        {"ColorA", nullptr, 3, -1, -1},
        {"rightx", &SDisplayTransform::m_fX, 0, 3, -1},  // without regard to case
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        SDisplayTransform t;
        // No name sets 7, so an untouched kind can be told from a written one. Starting from the
        // default 0 would hide whether "X" and "Y" really write their kind 0.
        t.m_iAnchorKindX = 7;
        t.m_iAnchorKindY = 7;
        ASSERT_TRUE(SDisplayTransform::SetFloatProperty(CRntString(c.szName), t, 0.625f));
        if (c.pField != nullptr) {
            EXPECT_EQ(t.*c.pField, 0.625f);
        } else {
            // Copied in r, g, b, a order, which is what iChannel indexes.
            const float afColour[4] = {t.m_color.r, t.m_color.g, t.m_color.b, t.m_color.a};
            EXPECT_EQ(afColour[c.iChannel], 0.625f);
        }
        EXPECT_EQ(t.m_iAnchorKindX, c.iKindX < 0 ? 7 : c.iKindX);
        EXPECT_EQ(t.m_iAnchorKindY, c.iKindY < 0 ? 7 : c.iKindY);
    }
    SDisplayTransform t;
    // Close but unknown names must be refused, the empty one included.
    for (const char* szOther : {"Z", "Colour", "Size", "", "XX"})
        EXPECT_FALSE(SDisplayTransform::SetFloatProperty(CRntString(szOther), t, 1.0f)) << szOther;

    // From a property set: only an 'f' entry applies.
    CProps props;
    // One entry of each type under names that are all valid, so a refusal below can come only from
    // the entry's type.
    props.SetFloat(CRntString("LeftX"), 0.25f);
    props.SetInt(CRntString("SizeX"), 3);
    props.SetString(CRntString("Depth"), "2");
    EXPECT_TRUE(SDisplayTransform::SetFloatProperty(props, CRntString("LeftX"), t));
    EXPECT_FALSE(SDisplayTransform::SetFloatProperty(props, CRntString("SizeX"), t));
    EXPECT_FALSE(SDisplayTransform::SetFloatProperty(props, CRntString("Depth"), t));
    EXPECT_FALSE(SDisplayTransform::SetFloatProperty(props, CRntString("Angle"), t)) << "absent";
    // The accepted entry also set the kind to 2, as the direct call does. Size and depth still
    // have their defaults, so the refused int 3 and string "2" were neither converted nor written.
    EXPECT_EQ(t.m_fX, 0.25f);
    EXPECT_EQ(t.m_iAnchorKindX, 2);
    EXPECT_EQ(t.m_fSizeX, 1.0f);
    EXPECT_EQ(t.m_fDepth, 0.0f);
}

// A quarter of each of red, green and blue, alpha kept, all clamped: GUI
// colours up to 4 show, since items take the colour factor 4.
TEST_F(DisplayTransformTest, EngineColourOfAGuiColour) {
    struct SCase {
        CColor gui, engine;
    };
    // In the third row 8 / 4 = 2 is cut to 1, -1 / 4 is raised to 0 and 3 / 4 = 0.75 passes
    // through. Alpha is not divided: 0.7 stays, 1.5 is cut to 1 and -0.5 is raised to 0.
    const SCase aCases[] = {
        {CColor(1, 1, 1, 1), CColor(0.25f, 0.25f, 0.25f, 1)},
        {CColor(4, 2, 0.5f, 0.7f), CColor(1, 0.5f, 0.125f, 0.7f)},
        {CColor(8, -1, 3, 1.5f), CColor(1, 0, 0.75f, 1)},
        {CColor(0, 0, 0, -0.5f), CColor(0, 0, 0, 0)},
    };
    for (const SCase& c : aCases) {
        const CColor e = GUI::ToEngineColour(c.gui);
        EXPECT_FLOAT_EQ(e.r, c.engine.r);
        EXPECT_FLOAT_EQ(e.g, c.engine.g);
        EXPECT_FLOAT_EQ(e.b, c.engine.b);
        EXPECT_FLOAT_EQ(e.a, c.engine.a);
    }
}

}  // namespace
