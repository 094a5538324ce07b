// Lights bound to light-set records: record choice by name, field copies,
// colour adjustment, ordered pairs, loop modes, ranges and light data.
#include "graphics/lights/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/lights/LightData.h"
#include "tests/graphics/lights/LightFixture.h"

using namespace qvapi::light;
using base::global::CStrId;
using lighttest::CHeldRes;
using lighttest::Curve;
using tools::render::SLightSource;

namespace {

// The start values lie below the end values, so binding exchanges nothing unless a test changes
// them. The direction has length 2, which makes normalising visible, and the factor differs from
// the 1 of an unbound light.
SLightSource PlainLight(const char* szName, int32_t iKind = LIGHT_OMNI) {
    SLightSource light;
    light.name = szName;
    light.iKind = iKind;
    light.fDistanceStart = 1.0f;
    light.fDistanceEnd = 8.0f;
    light.fAngleStart = 0.25f;
    light.fAngleEnd = 0.75f;
    light.fFactor = 2.5f;
    light.afPosition[0] = 1.0f;
    light.afPosition[1] = 2.0f;
    light.afPosition[2] = 3.0f;
    light.afDirection[2] = 2.0f;
    return light;
}

// A light bound to a loaded resource for the length of a test.
struct SBound {
    // The order is needed: an unloaded resource has no record to bind to, and the name decides
    // which record is taken. An empty name takes the first one.
    explicit SBound(const std::vector<SLightSource>& lights, const char* szItemName = "")
        : res(lighttest::WriteLights(lights)) {
        EXPECT_TRUE(res->Load());
        light.SetName(CStrId(szItemName));
        light.SetResource(res.Get());
    }
    // Declared before the light, so it is destroyed after it and the record outlives the light
    // bound to it.
    CHeldRes res;
    CLight light;
};

void ExpectColour(const float* pActual, float r, float g, float b, float a) {
    EXPECT_NEAR(pActual[0], r, 1e-4f);
    EXPECT_NEAR(pActual[1], g, 1e-4f);
    EXPECT_NEAR(pActual[2], b, 1e-4f);
    EXPECT_NEAR(pActual[3], a, 1e-4f);
}

}  // namespace

TEST(LightTest, RecordIsChosenByNameInAnyCase) {
    // The last two names differ only in case. The omni record comes first in the list, so a result
    // of LIGHT_AMBIENT would mean that the first match did not win.
    const std::vector<SLightSource> lights = {PlainLight("Key", LIGHT_SPOT), PlainLight("Fill", LIGHT_OMNI),
                                              PlainLight("fill", LIGHT_AMBIENT)};
    struct SCase {
        const char* szName;
        bool bBound;
        int32_t iKind;
    };
    // "Fil" and "Fill2" make sure that the whole name is compared, not just a common beginning.
    for (const SCase& c :
         {SCase{"", true, LIGHT_SPOT}, SCase{"Key", true, LIGHT_SPOT}, SCase{"FILL", true, LIGHT_OMNI},
          SCase{"fIlL", true, LIGHT_OMNI}, SCase{"Rim", false, 0}, SCase{"Fil", false, 0}, SCase{"Fill2", false, 0}}) {
        SCOPED_TRACE(c.szName);
        SBound bound(lights, c.szName);
        EXPECT_EQ(bound.light.IsBound(), c.bBound);
        EXPECT_EQ(bound.light.GetKind(), c.iKind);
        // Unbound lights keep a factor of 1 and no values.
        EXPECT_FLOAT_EQ(bound.light.GetFactor(), c.bBound ? 2.5f : 1.0f);
        EXPECT_FLOAT_EQ(bound.light.GetDistanceEnd(), c.bBound ? 8.0f : 0.0f);
    }
}

TEST(LightTest, OnlyALoadedLightSetWithLightsBinds) {
    {
        // The set itself loads, which SBound checks, but there is no record in it to bind.
        SBound bound({});
        EXPECT_FALSE(bound.light.IsBound());
    }
    {
        // A resource of another kind.
        std::vector<uint8_t> bytes = lighttest::WriteLights({PlainLight("Key")});
        bytes[3] = 'X';
        CHeldRes res(bytes);
        CLight light;
        light.SetResource(res.Get());
        EXPECT_FALSE(light.IsBound());
    }
    {
        // Not loaded yet: no record to bind to.
        CHeldRes res(lighttest::WriteLights({PlainLight("Key")}));
        CLight light;
        light.SetResource(res.Get());
        EXPECT_FALSE(light.IsBound());
        // The record holds 2.5, so a factor of 1 shows that nothing was copied from it.
        EXPECT_FLOAT_EQ(light.GetFactor(), 1.0f);
    }
    CLight light;
    light.SetResource(nullptr);
    EXPECT_FALSE(light.IsBound());
    EXPECT_EQ(light.GetRenderRes(), nullptr);
}

TEST(LightTest, FieldsAreCopiedWithColoursAdjustedAndDirectionNormalised) {
    SLightSource source = PlainLight("Key");
    const float aafColours[4][4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0.3f, 0.3f, 0.3f, 0}};
    std::memcpy(source.aafColours, aafColours, sizeof(aafColours));
    SBound bound({source});
    const CLight& light = bound.light;
    ASSERT_TRUE(light.IsBound());
    EXPECT_EQ(light.GetPosition().y, 2.0f);
    // The stored direction (0, 0, 2) is divided by its length 2.
    EXPECT_EQ(light.GetDirection().z, 1.0f);
    EXPECT_EQ(light.GetLoopMode(), 0);
    ExpectColour(light.GetColour(0), 1, 0, 0, 1);  // as stored
    // The adjusted values fit 0.8 * c + (r + g + b) / 12, with alpha treated like the other
    // channels. For (1, 0, 0, 1), 1 becomes 0.8 + 0.0833 = 0.8833 and 0 becomes 0.0833.
    ExpectColour(light.GetColour(1), 0.8833f, 0.0833f, 0.0833f, 0.8833f);
    ExpectColour(light.GetColour(2), 0.0833f, 0.8833f, 0.0833f, 0.4833f);
    // With r + g + b = 0.9 the added part is 0.075, so 0.3 becomes 0.24 + 0.075 = 0.315 and a zero
    // alpha becomes 0.075.
    ExpectColour(light.GetColour(3), 0.315f, 0.315f, 0.315f, 0.075f);

    // A zero direction stays zero.
    SLightSource still = PlainLight("Still");
    // The length is now 0, and dividing by it would give NaN in each component.
    still.afDirection[2] = 0.0f;
    SBound zero({still});
    EXPECT_EQ(zero.light.GetDirection().x, 0.0f);
    EXPECT_EQ(zero.light.GetDirection().z, 0.0f);
    EXPECT_FALSE(std::isnan(zero.light.GetDirection().y));
}

TEST(LightTest, PairsAreOrderedAndTheDistanceCurvesFollow) {
    SLightSource source = PlainLight("Key");
    // Start lies above end for both distance and angle, so binding has to exchange both pairs.
    source.fDistanceStart = 10.0f;
    source.fDistanceEnd = 2.0f;
    source.fAngleStart = 0.9f;
    source.fAngleEnd = 0.1f;
    // Longer than the time used below, so loop mode 0 does not cut that time short.
    source.fLength = 4.0f;
    source.distanceStartCurve = Curve({{0.0f, 10.0f}, {2.0f, 14.0f}});
    source.distanceEndCurve = Curve({{0.0f, 2.0f}, {2.0f, 3.0f}});
    SBound bound({source});
    CLight& light = bound.light;
    EXPECT_FLOAT_EQ(light.GetRawDistanceStart(), 2.0f);
    EXPECT_FLOAT_EQ(light.GetRawDistanceEnd(), 10.0f);
    EXPECT_FLOAT_EQ(light.GetAngleStart(), 0.1f);
    EXPECT_FLOAT_EQ(light.GetAngleEnd(), 0.9f);
    ASSERT_NE(light.GetDistanceStartCurve(), nullptr);
    // Curve sets the value before the first key to that key's value, so 2 identifies the file's
    // end curve, now in the start slot.
    EXPECT_FLOAT_EQ(light.GetDistanceStartCurve()->channel.fValueBefore, 2.0f);

    // The exchanged curves drive the exchanged values.
    light.Update(2.0f);
    // Time 2 is the last key of both curves: 3 for the file's end curve and 14 for its start
    // curve. Had only the values been exchanged, start would be 14 and end 3.
    EXPECT_FLOAT_EQ(light.GetRawDistanceStart(), 3.0f);
    EXPECT_FLOAT_EQ(light.GetRawDistanceEnd(), 14.0f);
    EXPECT_FLOAT_EQ(light.GetDistanceStart(), 3.0f);
    EXPECT_FLOAT_EQ(light.GetDistanceEnd(), 14.0f);
}

TEST(LightTest, LoopModesBringTheTimeIntoTheLength) {
    struct SCase {
        int32_t iLoopMode;
        float fLength;
        float fTime;
        float fExpectTime;
        float fExpectX;  // position x follows a curve from (0, 0) to (2, 2)
    };
    // Mode 1 takes off whole lengths until the time is no longer past the length: 5 becomes 3,
    // then 1, while 4 stops at 2 and does not reach 0. Mode 0 holds the time at the length, and
    // mode 2 leaves it alone. In the last row -1 is a marker: only the range of the time is
    // checked.
    const SCase cases[] = {
        {1, 2.0f, 5.0f, 1.0f, 1.0f},    {1, 2.0f, 4.0f, 2.0f, 2.0f},  // not past the length after one step
        {0, 2.0f, 5.0f, 2.0f, 2.0f},    {2, 2.0f, 5.0f, 5.0f, 1.0f},  // the curve mirrors by its own mode
        {1, 0.0f, 5.0f, 0.0f, 0.0f},                                  // a loop of no length holds its end
        {1, -1.0f, 5.0f, -1.0f, 1.0f},                                // the curve itself still repeats
        {1, 2.0f, 1.5f, 1.5f, 1.6875f},  // inside the length: unchanged (eased between the keys)
        {1, 2.0f, 1e30f, -1.0f, -1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.iLoopMode << " length " << c.fLength << " at " << c.fTime);
        SLightSource source = PlainLight("Key");
        source.iLoopMode = c.iLoopMode;
        source.fLength = c.fLength;
        source.positionCurves.bPresent = true;
        // Zero slopes ease the curve. At time 1.5 the fraction is 0.75, and 3 * 0.75^2 - 2 *
        // 0.75^3 = 0.84375, times 2 gives 1.6875. Halfway, at time 1, easing and a straight line
        // agree on 1.
        source.positionCurves.curves[0] = Curve({{0.0f, 0.0f}, {2.0f, 2.0f}});
        SBound bound({source});
        bound.light.Update(c.fTime);
        // The length is tested too, because -1 is a real expected time in the row with length -1.
        // At 1e30, taking off 2 does not change a float, so plain repeated subtraction would never
        // finish.
        if (c.fExpectTime < 0.0f && c.fLength > 0.0f) {
            // A huge time still ends inside (0, length], without an endless loop.
            EXPECT_GT(bound.light.GetTime(), 0.0f);
            EXPECT_LE(bound.light.GetTime(), c.fLength);
            // The position is not compared here, since it depends on where in the range the time
            // ends up.
            continue;
        }
        EXPECT_FLOAT_EQ(bound.light.GetTime(), c.fExpectTime);
        EXPECT_NEAR(bound.light.GetPosition().x, c.fExpectX, 1e-5f);
        // Curves without a file curve keep the bound values.
        EXPECT_FLOAT_EQ(bound.light.GetPosition().y, 2.0f);
    }
}

TEST(LightTest, CurveSetsDriveColoursAndDirection) {
    SLightSource source = PlainLight("Key");
    // Keeps time 1 inside the length; mode 0 would otherwise hold the time at a shorter end.
    source.fLength = 10.0f;
    for (auto& set : source.colourCurves) {
        set.bPresent = true;
        // Only red and alpha get curves, so green and blue show what happens to channels without
        // one.
        set.curves[0] = Curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
        set.curves[3] = Curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    }
    source.directionCurves.bPresent = true;
    source.directionCurves.curves[0] = Curve({{0.0f, 0.0f}, {1.0f, 3.0f}});
    SBound bound({source});
    CLight& light = bound.light;
    light.Update(1.0f);
    // Red and alpha 1, green and blue from the record (0): adjusted except colour 0.
    ExpectColour(light.GetColour(0), 1, 0, 0, 1);
    // The adjustment is applied to the evaluated colour: (1, 0, 0, 1) gives 0.8 + 1/12 for red and
    // alpha and 1/12 for green and blue.
    for (uint32_t i = 1; i < 4; ++i) ExpectColour(light.GetColour(i), 0.8833f, 0.0833f, 0.0833f, 0.8833f);
    // The direction from curves is not normalised again.
    EXPECT_FLOAT_EQ(light.GetDirection().x, 3.0f);
    // z has no curve and keeps the value normalised at binding, 2 / 2 = 1, next to an x of 3.
    EXPECT_FLOAT_EQ(light.GetDirection().z, 1.0f);

    TCurveSet4 set;
    // Constant channels give the same value at each time, so channel 3 must yield 3 + 0.5 whatever
    // time is passed.
    for (uint32_t i = 0; i < 4; ++i) set.aChannels[i] = qvapi::KeyCurve::MakeConstant(float(i) + 0.5f);
    EvaluateCurveSet4(set, 3.0f);
    // The results are stored in the set itself, beside the channels they come from.
    EXPECT_EQ(set.afValues[3], 3.5f);
}

TEST(LightTest, RangeIsTheDistanceEndOnlyForSpotAndOmniLights) {
    struct SCase {
        int32_t iKind;
        float fEnd;
        float fRange;
    };
    // For a spot, ends of 1 and 1.5 still count as unlimited while 4 is used as it is, so the
    // cutoff lies from 1.5 up to somewhere below 4. Directional and ambient lights ignore their
    // end.
    for (const SCase& c : {SCase{LIGHT_DIRECTIONAL, 4.0f, CLight::kUnlimitedRange}, SCase{LIGHT_SPOT, 1.0f, 1e7f},
                           SCase{LIGHT_SPOT, 1.5f, 1e7f}, SCase{LIGHT_SPOT, 4.0f, 4.0f}, SCase{LIGHT_OMNI, 6.0f, 6.0f},
                           SCase{LIGHT_AMBIENT, 6.0f, 1e7f}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.iKind << " end " << c.fEnd);
        SLightSource source = PlainLight("Key", c.iKind);
        // Below each end in the table, so the pair is not exchanged and the end under test stays
        // the end.
        source.fDistanceStart = 0.5f;
        source.fDistanceEnd = c.fEnd;
        SBound bound({source});
        base::math::CVector3D position;
        float fRange = 0.0f;
        bound.light.GetRange(position, fRange);
        EXPECT_EQ(fRange, c.fRange);
        // The position is filled in for the unlimited kinds as well.
        EXPECT_EQ(position.z, 3.0f);
    }
}

TEST(LightTest, LightDataIsFilledClearedAndCopied) {
    SLightSource source = PlainLight("Key", LIGHT_SPOT);
    // Start above end again: the data must receive the exchanged pair, 3 as minimum and 9 as
    // maximum.
    source.fDistanceStart = 9.0f;
    source.fDistanceEnd = 3.0f;
    // Light data carries colours 2 and 3. The nines in colours 0 and 1 would show up if the wrong
    // ones were copied.
    const float aafColours[4][4] = {{9, 9, 9, 9}, {9, 9, 9, 9}, {1, 0, 0, 1}, {0, 0, 1, 1}};
    std::memcpy(source.aafColours, aafColours, sizeof(aafColours));
    SBound bound({source});

    TLightData data;
    // Filled with ones first, so a field that FillLightData skips cannot pass by chance: it would
    // read as -1 or NaN.
    std::memset(&data, 0xFF, sizeof(data));
    FillLightData(data, &bound.light);
    EXPECT_EQ(data.iKind, LIGHT_SPOT);
    EXPECT_EQ(data.afPosition[0], 1.0f);
    EXPECT_EQ(data.afDirection[2], 1.0f);
    EXPECT_NEAR(data.afColour2[0], 0.8833f, 1e-4f);
    EXPECT_NEAR(data.afColour3[2], 0.8833f, 1e-4f);
    EXPECT_NEAR(data.afColour3[0], 0.0833f, 1e-4f);
    EXPECT_EQ(data.fDistanceMin, 3.0f);
    EXPECT_EQ(data.fDistanceMax, 9.0f);
    EXPECT_EQ(data.fAngleMin, 0.25f);
    EXPECT_EQ(data.fAngleMax, 0.75f);

    TLightData copy;
    CopyLightData(copy, data);
    // Compares the whole structure byte by byte, so a field left out of the copy is noticed.
    EXPECT_EQ(std::memcmp(&copy, &data, sizeof(data)), 0);

    // A null light fills seventeen zero words.
    std::memset(&data, 0xFF, sizeof(data));
    // The data was overwritten with ones just before, so the zeros must come from this call. A
    // null light is valid input and clears the data.
    FillLightData(data, nullptr);
    uint32_t auWords[17];
    // Copied to words so that each is compared as bits: a float of -0.0 equals 0 but is not a zero
    // word.
    std::memcpy(auWords, &data, sizeof(auWords));
    for (uint32_t uWord : auWords) EXPECT_EQ(uWord, 0u);
    std::memset(&copy, 0xFF, sizeof(copy));
    ClearLightData(copy);
    // Clearing must give the same bytes as filling from a null light.
    EXPECT_EQ(std::memcmp(&copy, &data, sizeof(data)), 0);
}
