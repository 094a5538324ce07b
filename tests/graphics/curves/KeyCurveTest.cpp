// Key curves: Hermite values, the start and end, wrap modes and refused keys.
#include "graphics/curves/KeyCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace qvapi;

namespace {

// Keys stored as floats in the given format; the channel points into them.
struct SCurve {
    // The channel holds a raw pointer into this vector, so the vector must not grow or be
    // reassigned once the constructor has run, and a copied SCurve would still point at the
    // original's keys.
    std::vector<float> keys;
    TCurveChannel channel;

    // Every field of the channel is derived from the format and the float list, so a test states
    // just the keys. The list must not be empty, because its first float is read as the start
    // time.
    SCurve(uint32_t uFormat, std::vector<float> values, uint32_t uWrap = CURVE_WRAP_CLAMP, float fBefore = 0.0f)
        : keys(std::move(values)) {
        // KeySize counts bytes, so dividing by 4 gives floats per key: 8 bytes are 2 floats for
        // linear keys, and {0, 0, 1, 1} becomes 2 keys. Floats that do not fill a whole key are
        // dropped by the division below.
        const uint32_t uFloats = KeyCurve::KeySize(uFormat) / 4;
        channel.uWrapMode = uWrap;
        channel.uKeyFormat = uFormat;
        channel.uKeyStride = KeyCurve::KeySize(uFormat);
        channel.uKeyCount = static_cast<uint32_t>(keys.size()) / uFloats;
        channel.fStartTime = keys[0];
        channel.fValueBefore = fBefore;
        channel.pKeys = reinterpret_cast<const uint8_t*>(keys.data());
    }
    float At(float t) const { return KeyCurve::Evaluate(channel, t); }
};

// With flat slopes the curve is 3u^2 - 2u^3. At u = 0.25 that is 0.1875 - 0.03125 = 0.15625, where
// a straight line would give 0.25. The value at 0.75 is the mirror image, 1 - 0.15625.
TEST(KeyCurveTest, HermiteBetweenTwoFlatKeys) {
    SCurve curve(CURVE_KEYS_LINEAR, {0, 0, 1, 1});
    EXPECT_FLOAT_EQ(curve.At(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.At(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(curve.At(0.75f), 0.84375f);
}

TEST(KeyCurveTest, StartAndEndOfTheKeys) {
    // Two keys, value 4 at time 1 and value 8 at time 3. The value before the keys is -2, unlike
    // both, so each result shows which branch produced it.
    SCurve curve(CURVE_KEYS_LINEAR, {1, 4, 3, 8}, CURVE_WRAP_CLAMP, -2.0f);
    EXPECT_FLOAT_EQ(curve.At(1.0f), -2.0f);  // at the first key's time: the value before the keys
    EXPECT_FLOAT_EQ(curve.At(0.0f), -2.0f);
    EXPECT_NEAR(curve.At(1.0001f), 4.0f, 1e-3f);  // just after: the first key's value
    EXPECT_FLOAT_EQ(curve.At(3.0f), 8.0f);
    EXPECT_FLOAT_EQ(curve.At(100.0f), 8.0f);
}

TEST(KeyCurveTest, SlopesArePerUnitOfTime) {
    // One key pair over two seconds with equal slopes 1 on a line of slope 1: the line itself.
    SCurve curve(CURVE_KEYS_TWO_SLOPES, {0, 1, 1, 0, 2, 1, 1, 2});
    // The slopes must be scaled by the segment length of 2. At t = 0.3, u is 0.15: the values give
    // 0.1215 and the scaled slopes 0.1785, together 0.3. Unscaled slopes would give about 0.21.
    for (float t : {0.3f, 1.0f, 1.7f}) EXPECT_NEAR(curve.At(t), t, 1e-5f) << t;
}

TEST(KeyCurveTest, SlopeZeroKeysMatchLinearKeys) {
    // The same three keys in each layout: time comes first, value last, and the zero slopes sit
    // between them, which makes 2, 3 and 4 floats per key.
    SCurve linear(CURVE_KEYS_LINEAR, {0, 1, 2, 5, 3, -1});
    SCurve slope(CURVE_KEYS_SLOPE, {0, 0, 1, 2, 0, 5, 3, 0, -1});
    SCurve two(CURVE_KEYS_TWO_SLOPES, {0, 0, 0, 1, 2, 0, 0, 5, 3, 0, 0, -1});
    // The times fall in both segments, 0 to 2 and 2 to 3, so the search for the lower key is
    // compared as well as the interpolation.
    for (float t : {0.1f, 1.0f, 1.9f, 2.5f, 2.99f}) {
        EXPECT_FLOAT_EQ(slope.At(t), linear.At(t)) << t;
        EXPECT_FLOAT_EQ(two.At(t), linear.At(t)) << t;
    }
}

TEST(KeyCurveTest, KeysAfterTheStartTimeUseTheFirstKeyBelowThem) {
    // The start time lies before the first key: between them the first key is the lower key.
    SCurve curve(CURVE_KEYS_LINEAR, {1, 2, 2, 4});
    // The constructor set the start time to the first key's 1, so it is lowered by hand. Time 0.5
    // is then past the start, and the result is the first key's 2, not the value before the keys,
    // which is 0 here.
    curve.channel.fStartTime = 0.0f;
    EXPECT_FLOAT_EQ(curve.At(0.5f), 2.0f);
}

TEST(KeyCurveTest, WrapTable) {
    struct Case {
        uint32_t uMode;
        float fTime, fStart, fEnd, fExpected;
    };
    // Repeat takes the remainder from the start: 7 in 1..3 is 6 past the start, remainder 0, so 1.
    // Mirror runs back on each second pass: 3.5 in 0..2 is 1.5 past the end, so 0.5. Clamp and
    // unknown modes return the time unchanged, and so does a range of length 0, which has no
    // remainder to take.
    const Case cases[] = {
        {CURVE_WRAP_REPEAT, 5.0f, 0.0f, 2.0f, 1.0f},
        {CURVE_WRAP_REPEAT, -0.5f, 0.0f, 2.0f, 1.5f},
        {CURVE_WRAP_REPEAT, 1.5f, 0.0f, 2.0f, 1.5f},
        {CURVE_WRAP_REPEAT, 7.0f, 1.0f, 3.0f, 1.0f},
        {CURVE_WRAP_MIRROR, 3.0f, 0.0f, 2.0f, 1.0f},
        {CURVE_WRAP_MIRROR, 5.0f, 0.0f, 2.0f, 1.0f},
        {CURVE_WRAP_MIRROR, 3.5f, 0.0f, 2.0f, 0.5f},
        {CURVE_WRAP_CLAMP, 5.0f, 0.0f, 2.0f, 5.0f},
        {7, -3.0f, 0.0f, 2.0f, -3.0f},
        {CURVE_WRAP_REPEAT, 5.0f, 2.0f, 2.0f, 5.0f},
        {CURVE_WRAP_MIRROR, -4.0f, 2.0f, 2.0f, -4.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(KeyCurve::Wrap(c.uMode, c.fTime, c.fStart, c.fEnd), c.fExpected)
            << "mode " << c.uMode << " t " << c.fTime;
    }
}

TEST(KeyCurveTest, WrappedCurvesEvaluateAtTheWrappedTime) {
    SCurve repeat(CURVE_KEYS_LINEAR, {0, 0, 2, 2}, CURVE_WRAP_REPEAT);
    EXPECT_FLOAT_EQ(repeat.At(5.0f), repeat.At(1.0f));
    // Time -0.5 lies before the first key but does not give the value before the keys: wrapping
    // comes first and the start test sees 1.5.
    EXPECT_FLOAT_EQ(repeat.At(-0.5f), repeat.At(1.5f));
    SCurve mirror(CURVE_KEYS_LINEAR, {0, 0, 2, 2}, CURVE_WRAP_MIRROR);
    EXPECT_FLOAT_EQ(mirror.At(3.0f), mirror.At(1.0f));
    EXPECT_FLOAT_EQ(mirror.At(5.0f), mirror.At(1.0f));
}

TEST(KeyCurveTest, OneKeyRepeatAndMirrorCurvesGiveTheirValue) {
    for (uint32_t uMode : {CURVE_WRAP_REPEAT, CURVE_WRAP_MIRROR}) {
        // One key makes start and end equal, so the range to wrap over has length 0. The time must
        // come through unwrapped: 5 is past the key and gives 3, 0 is before it and gives 7.
        SCurve curve(CURVE_KEYS_LINEAR, {1, 3}, uMode, 7.0f);
        const float v = curve.At(5.0f);
        EXPECT_FALSE(std::isnan(v)) << uMode;
        EXPECT_FLOAT_EQ(v, 3.0f) << uMode;
        EXPECT_FLOAT_EQ(curve.At(0.0f), 7.0f) << uMode;
    }
}

TEST(KeyCurveTest, UnreadableKeysGiveTheValueBeforeTheKeys) {
    // A readable curve whose value at 0.5 would be 0.5. The 9 can come just from the refusal, so a
    // case that is wrongly evaluated shows up.
    SCurve base(CURVE_KEYS_LINEAR, {0, 0, 1, 1}, CURVE_WRAP_CLAMP, 9.0f);
    struct Case {
        const char* szWhat;
        uint32_t uFormat, uStride, uCount;
        bool bNullKeys;
    };
    const Case cases[] = {
        {"format 3", 3, 8, 2, false}, {"format 4", 4, 8, 2, false}, {"stride below key size", 1, 8, 2, false},
        {"stride 0", 0, 0, 2, false}, {"no keys", 0, 8, 0, false},  {"null keys", 0, 8, 2, true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so one case's bad fields do not reach the next. The copy
        // still points into base.keys, which outlives the loop.
        TCurveChannel channel = base.channel;
        channel.uKeyFormat = c.uFormat;
        channel.uKeyStride = c.uStride;
        channel.uKeyCount = c.uCount;
        if (c.bNullKeys) channel.pKeys = nullptr;
        EXPECT_FLOAT_EQ(KeyCurve::Evaluate(channel, 0.5f), 9.0f) << c.szWhat;
    }
    EXPECT_FLOAT_EQ(KeyCurve::Evaluate(KeyCurve::MakeConstant(4.0f), 2.0f), 4.0f);
}

// A file curve at offset 8 of an image, keys right after it.
std::vector<uint8_t> FileCurve(uint32_t uCount, uint32_t uStride, uint32_t uFormat, uint32_t uKeys,
                               const std::vector<float>& keys) {
    std::vector<uint8_t> image(8 + KeyCurve::kFileCurveSize + keys.size() * 4);
    // Layout from the curve's start: count, stride and format in bytes 0 to 11, start time at 12,
    // value before the keys at 16, key reference at 20. The reference counts from the start of the
    // image, so keys right behind a curve at 8 are at 32.
    const uint32_t fields[3] = {uCount, uStride, uFormat};
    std::memcpy(&image[8], fields, 12);
    const float times[2] = {keys.empty() ? 0.0f : keys[0], -1.0f};
    std::memcpy(&image[20], times, 8);
    std::memcpy(&image[28], &uKeys, 4);
    if (!keys.empty()) std::memcpy(&image[32], keys.data(), keys.size() * 4);
    return image;
}

TEST(KeyCurveTest, FileCurvesAreReadInsideTheImageOnly) {
    const std::vector<float> keys = {0, 0, 1, 1};
    std::vector<uint8_t> good = FileCurve(2, 8, 0, 32, keys);
    TCurveChannel curve;
    ASSERT_TRUE(KeyCurve::ReadFileCurve(curve, CURVE_WRAP_MIRROR, good.data(), uint32_t(good.size()), 8));
    EXPECT_EQ(curve.uWrapMode, uint32_t(CURVE_WRAP_MIRROR));
    EXPECT_FLOAT_EQ(curve.fValueBefore, -1.0f);
    EXPECT_FLOAT_EQ(KeyCurve::Evaluate(curve, 0.5f), 0.5f);

    struct Case {
        const char* szWhat;
        std::vector<uint8_t> image;
        uint32_t uOffset;
    };
    // The image is 48 bytes. Three keys of 8 bytes from 32 would end at 56, and a curve at 30
    // would end at 54. The last two cases catch 32-bit sums: 0xFFFFFFF0 + 24 wraps to 8, and
    // 0x40000000 * 8 wraps to 0, so both would pass a check done in 32 bits.
    const Case cases[] = {
        {"keys past the end", FileCurve(3, 8, 0, 32, keys), 8},
        {"keys reference 0", FileCurve(2, 8, 0, 0, keys), 8},
        {"format 5", FileCurve(2, 8, 5, 32, keys), 8},
        {"stride below key size", FileCurve(2, 4, 0, 32, keys), 8},
        {"curve past the end", FileCurve(2, 8, 0, 32, keys), 30},
        {"offset past the end", FileCurve(2, 8, 0, 32, keys), 0xFFFFFFF0u},
        {"huge count", FileCurve(0x40000000u, 8, 0, 32, keys), 8},
    };
    for (const Case& c : cases) {
        // A refused read must leave the caller's channel as it was; the 5 set here has to survive
        // the call.
        TCurveChannel untouched = KeyCurve::MakeConstant(5.0f);
        EXPECT_FALSE(KeyCurve::ReadFileCurve(untouched, 0, c.image.data(), uint32_t(c.image.size()), c.uOffset))
            << c.szWhat;
        EXPECT_FLOAT_EQ(untouched.fValueBefore, 5.0f) << c.szWhat;
    }
    // A keyless file curve needs no key reference.
    std::vector<uint8_t> keyless = FileCurve(0, 0, 3, 0, {});
    // With a count of 0 the format 3, stride 0 and reference 0 are all accepted, and the curve
    // gives its value before the keys at every time.
    EXPECT_TRUE(KeyCurve::ReadFileCurve(curve, 0, keyless.data(), uint32_t(keyless.size()), 8));
    EXPECT_FLOAT_EQ(KeyCurve::Evaluate(curve, 3.0f), -1.0f);
}

}  // namespace
