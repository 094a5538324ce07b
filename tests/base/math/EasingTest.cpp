// The easing language, the eased ramp and the project's random source.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "base/math/EasedFloat.h"
#include "base/math/Easing.h"
#include "base/math/MathUtils.h"
#include "base/math/Random.h"

using namespace base::math;

// The sequence of the original platform's C run time.
TEST(Random, ReproducesRunTimeSequence) {
    SRand(1);
    const int want[] = {41, 18467, 6334, 26500, 19169};
    for (int w : want) EXPECT_EQ(Rand(), w);
    SRand(10022);
    EXPECT_EQ(Rand(), 32766);
    // A thread starts as if seeded with 1 and has its own state.
    SRand(5);
    int first = -1;
    std::thread([&first] { first = Rand(); }).join();
    EXPECT_EQ(first, 41);
    SRand(5);
    const int a = Rand();
    SRand(5);
    EXPECT_EQ(Rand(), a);
}

TEST(Easing, LetterTable) {
    struct Case {
        const char* codes;
        float x, want;
    };
    const Case cases[] = {
        {"", 0.3f, 0.3f},
        {nullptr, 0.3f, 0.3f},
        {"i", 0.3f, 0.7f},
        {"2i", 0.5f, 0.75f},
        {"i2", 0.5f, 0.25f},
        {"o", 0.75f, 0.5f},
        {"o", 0.25f, 0.5f},
        {"d", 0.05f, 1.0f},
        {"d", 0.5f, 0.45f},
        {"z", 1.0f, 1.0f},
        {"z", 0.25f, -0.5f},
        {"2", 0.5f, 0.25f},
        {"C", 0.25f, -0.25f},
        {"C", 0.75f, 0.25f},
        {"I", 0.25f, 0.1875f},
        {"O", 0.25f, 0.125f},
        {"P", 0.25f, -0.375f},
        {"S", 0.25f, 0.35355339f},
        {"S", 0.75f, 0.64644661f},
        {"a", 0.25f, 0.109375f},
        {"q", 0.25f, 0.5f},
        {"s", 0.25f, 0.125f},
        {"s", 0.75f, 0.875f},
        {"X#", 0.4f, 0.4f},
        // C, I, O and P read the input x, not the running value.
        {"2I", 0.5f, 0.125f},
        {"2C", 0.25f, -0.4375f},
        // A negative running value under a square root gives 0, not NaN.
        {"zq", 0.25f, 0.0f},
        {"zS", 0.25f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EvaluateEasingCodes(c.codes, c.x), c.want, 1e-6f) << (c.codes ? c.codes : "null") << " " << c.x;
    }
}

TEST(Easing, SnapOnlyAtExactlyOne) {
    EXPECT_EQ(EvaluateEasingCodes("sz", 1.0f), 1.0f);
    EXPECT_EQ(EvaluateEasingCodes("i", 1.0f), 0.0f);
    const float nearOne = EvaluateEasingCodes("i", 0.999999f);
    EXPECT_NE(nearOne, 0.0f);
    EXPECT_NEAR(nearOne, 1e-6f, 1e-7f);
    // A random value within 0.00001 of 1 at x = 1 becomes exactly 1.
    SRand(10022);  // first draw 32766
    const float raw = std::sqrt(std::sqrt(32766.0f * (1.0f / 32767.0f)));
    ASSERT_TRUE(raw > 0.99999f && raw < 1.0f);
    EXPECT_EQ(EvaluateEasingCodes("rqq", 1.0f), 1.0f);
}

// The blend snaps to b from t = 1 on and is not clamped below 0.
TEST(LerpClamped, BlendAndSnap) {
    const struct {
        float a, b, t, want;
    } cases[] = {{2, 6, 0, 2},    {2, 6, 0.25f, 3}, {2, 6, 1, 6},
                 {2, 6, 1.5f, 6}, {2, 6, -0.5f, 0}, {0.1f, 0.3f, 1, 0.3f}};
    for (const auto& c : cases) EXPECT_EQ(LerpClamped(c.a, c.b, c.t), c.want) << c.a << " " << c.b << " " << c.t;
}

TEST(Easing, RandomLettersDrawOnePerLetter) {
    SRand(1);  // draws 41, then 18467
    const float r1 = 41.0f * (1.0f / 32767.0f), r2 = 18467.0f * (1.0f / 32767.0f);
    EXPECT_FLOAT_EQ(EvaluateEasingCodes("r", 0.5f), r1 * 0.5f);
    EXPECT_FLOAT_EQ(EvaluateEasingCodes("R", 0.5f), -0.5f + r2 * 1.0f);
    SRand(1);
    EXPECT_FLOAT_EQ(EvaluateEasingCodes("rR", 0.5f), -(r1 * 0.5f) + r2 * (2.0f * r1 * 0.5f));
}

TEST(EasedFloat, RampScenarios) {
    CEasedFloat f;
    f.Start(10, 20, 2, "");
    EXPECT_EQ(f.GetFinal(), 20.0f);
    EXPECT_EQ(f.Update(1), 15.0f);
    EXPECT_EQ(f.Update(5), 20.0f);
    EXPECT_EQ(f.Update(1), 20.0f);

    // With codes the end value is where the codes take 1: "i" ends back at from.
    f.Start(10, 20, 2, "i");
    EXPECT_EQ(f.GetFinal(), 10.0f);
    EXPECT_FLOAT_EQ(f.Update(0.5f), 17.5f);
    EXPECT_EQ(f.Update(1.5f), 10.0f);  // elapsed reaches the duration

    // A zero duration is over at once, also for a negative step.
    f.Start(3, 4, 0, nullptr);
    EXPECT_EQ(f.Update(-1), 4.0f);
    EXPECT_STREQ(f.GetCodes(), "");
}

TEST(EasedFloat, CodesAreOwnedAndKeptWhenUnchanged) {
    CEasedFloat a;
    a.Start(0, 1, 1, "2i");
    const char* stored = a.GetCodes();
    a.Start(0, 2, 1, "2i");
    EXPECT_EQ(a.GetCodes(), stored);  // the same text is not stored again

    CEasedFloat b = a;
    a.Start(0, 1, 1, "s");
    EXPECT_STREQ(b.GetCodes(), "2i");
    EXPECT_STREQ(a.GetCodes(), "s");
    EXPECT_FLOAT_EQ(b.Update(0.5f), 2.0f * 0.75f);
    b = a;
    EXPECT_STREQ(b.GetCodes(), "s");
    EXPECT_NE(b.GetCodes(), a.GetCodes());
}
