// The stream fade step.
#include <gtest/gtest.h>

#include "services/sound/SoundStreamFMOD.h"

namespace {

using sound::CSoundStreamFMOD;

// A new stream has a target of 1 but a level of 0, and it stays silent until Update runs. One 16
// ms step then reaches 1.0, so no fade-in happens unless FadeTo asks for one.
TEST(SoundStreamTest, NewStreamPlaysAtFullVolumeFromItsFirstUpdate) {
    CSoundStreamFMOD stream("Theme");
    EXPECT_EQ(stream.GetVolume(), 0.0f);
    EXPECT_EQ(stream.GetTargetVolume(), 1.0f);
    EXPECT_EQ(stream.GetChannelIndex(), -1);
    stream.Update(0.016f);
    EXPECT_EQ(stream.GetVolume(), 1.0f);
    EXPECT_FALSE(stream.IsFinished());
}

TEST(SoundStreamTest, FadeStepsSnapsAndStops) {
    struct SCase {
        const char* szName;
        float fStart;  // volume before the fade (set through a 0-second fade)
        float fSeconds;
        float fTarget;
        float fDt;
        float fExpected;  // volume after one update
        bool bFinished;
    } cases[] = {
        {"linear half way", 1.0f, 2.0f, 0.0f, 1.0f, 0.5f, false},
        {"past the end", 0.2f, 1.0f, 0.8f, 3.0f, 0.8f, false},
        {"zero seconds jumps", 0.2f, 0.0f, 0.9f, 0.01f, 0.9f, false},
        {"negative seconds jump", 0.2f, -1.0f, 0.9f, 0.01f, 0.9f, false},
        {"within 0.005 snaps", 0.5f, 10.0f, 0.504f, 0.01f, 0.504f, false},
        {"snap to 0 stops", 0.004f, 10.0f, 0.0f, 0.01f, 0.0f, true},
    };
    for (const SCase& c : cases) {
        CSoundStreamFMOD stream("Theme");
        stream.FadeTo(0.0f, c.fStart);
        // A 0-second fade takes effect even in an update of 0 seconds, which puts the stream
        // exactly at fStart before the measured fade begins.
        stream.Update(0.0f);
        ASSERT_FLOAT_EQ(stream.GetVolume(), c.fStart) << c.szName;
        stream.FadeTo(c.fSeconds, c.fTarget);
        // First row: a 2-second fade from 1.0 to 0.0 covers half its way in 1 second, giving 0.5.
        // Second row: 3 seconds outlast a 1-second fade, and the volume must stop at 0.8.
        stream.Update(c.fDt);
        EXPECT_FLOAT_EQ(stream.GetVolume(), c.fExpected) << c.szName;
        EXPECT_EQ(stream.IsFinished(), c.bFinished) << c.szName;
    }
}

TEST(SoundStreamTest, SaveRestoreAndStop) {
    CSoundStreamFMOD stream("Theme");
    stream.Update(0.0f);
    stream.SaveVolume();
    stream.FadeTo(0.0f, 0.25f);
    stream.Update(0.0f);
    // RestoreVolume and Stop both act at once, with no Update between the call and the check.
    stream.RestoreVolume();
    EXPECT_EQ(stream.GetVolume(), 1.0f);
    stream.Stop();
    EXPECT_TRUE(stream.IsFinished());
    EXPECT_EQ(stream.GetVolume(), 0.0f);
}

}  // namespace
