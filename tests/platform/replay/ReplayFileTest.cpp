// The replay reader: what it reads, every kind of bad line refused with its
// line number, and the writer's text read back as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/replay/ReplayFile.h"
#include "platform/xinput/XInput.h"

namespace {

using replay::CReplayFile;
using replay::EReplayEvent;

// Codes outside this table, such as 30 and 200 below, have no name and are written as numbers.
const replay::SReplayKeyName kKeys[] = {{"Spc", 57}, {"d", 32}, {"Esc", 1}};

class ReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override { CReplayFile::SetKeyNames(kKeys, sizeof(kKeys) / sizeof(kKeys[0])); }
    // The names are set for the class and not for one file, so they are taken away again before
    // another test can meet them.
    void TearDown() override { CReplayFile::SetKeyNames(nullptr, 0); }
};

// Comments and blank lines may stand even before the header, a comment may be indented, and a line
// may end in a carriage return. Keys are given both by name and by number.
TEST_F(ReplayFileTest, ReadsHeaderEventsAndComments) {
    CReplayFile file;
    std::string sError;
    ASSERT_TRUE(
        file.Parse("# a route\n\nduskmere-replay 1\nseed 1234\nwindow 320 180\n"
                   "  # indented comment\n"
                   "10 key down Spc\n10 key up 30\n12 pad 1 connect\n"
                   "12 pad 1 button down a\n13 pad 1 stick left -32768 32767\n"
                   "14 pad 1 trigger right 255\r\n20 mark room_ready\n20 pad 1 disconnect\n30 end\n",
                   sError))
        << sError;
    EXPECT_EQ(file.m_uSeed, 1234u);
    EXPECT_TRUE(file.m_bWindow);
    EXPECT_EQ(file.m_iWindowWidth, 320);
    EXPECT_EQ(file.m_iWindowHeight, 180);
    // Eight input and mark events plus the end line, which is stored as an event too.
    ASSERT_EQ(file.m_Events.size(), 9u);
    EXPECT_EQ(file.m_Events[0].eKind, EReplayEvent::Key);
    // The name Spc was looked up in kKeys; the next event gives its code 30 directly.
    EXPECT_EQ(file.m_Events[0].uCode, 57u);
    EXPECT_TRUE(file.m_Events[0].bDown);
    EXPECT_EQ(file.m_Events[1].uCode, 30u);
    EXPECT_FALSE(file.m_Events[1].bDown);
    EXPECT_EQ(file.m_Events[3].eKind, EReplayEvent::PadButton);
    EXPECT_EQ(file.m_Events[3].uPort, 1u);
    // For a button, uCode holds the XInput bit mask and not an index.
    EXPECT_EQ(file.m_Events[3].uCode, xinput::XINPUT_GAMEPAD_A);
    // The two ends of the signed 16-bit range are both accepted.
    EXPECT_EQ(file.m_Events[4].iX, -32768);
    EXPECT_EQ(file.m_Events[4].iY, 32767);
    // A trigger has one value, kept in iX, and uCode tells the side: 1 is the right one.
    EXPECT_EQ(file.m_Events[5].iX, 255);
    EXPECT_EQ(file.m_Events[5].uCode, 1u);
    EXPECT_EQ(file.m_Events[6].sName, "room_ready");
    // The flag is set only by the word 'frame' after the mark's name, which this line lacks.
    EXPECT_FALSE(file.m_Events[6].bFrame);
    EXPECT_TRUE(file.HasEnd());
    EXPECT_EQ(file.GetEndFrame(), 30u);
}

// With no end line, the end frame is that of the last event, here 9, while HasEnd still tells that
// no end was written.
TEST_F(ReplayFileTest, WithoutSeedWindowOrEndTheDefaultsHold) {
    CReplayFile file;
    std::string sError;
    ASSERT_TRUE(file.Parse("duskmere-replay 1\n5 key down d\n9 key up d\n", sError)) << sError;
    EXPECT_EQ(file.m_uSeed, replay::kDefaultSeed);
    EXPECT_FALSE(file.m_bWindow);
    EXPECT_FALSE(file.HasEnd());
    EXPECT_EQ(file.GetEndFrame(), 9u);
}

// Each bad text is refused at its line, with a reason naming what is wrong.
TEST_F(ReplayFileTest, BadLinesAreRefusedWithTheirLineNumber) {
    // szError is only the beginning of the expected message, so a case can stop after the part
    // that matters to it.
    struct SCase {
        const char* szText;
        const char* szError;
    };
    const SCase kCases[] = {
        {"", "line 1: the replay must begin with 'duskmere-replay 1'"},
        {"# only a comment\n", "line 2: the replay must begin"},
        {"10 key down d\n", "line 1: the replay must begin"},
        {"duskmere-replay 2\n", "line 1: version '2' is not known"},
        {"duskmere-replay 1\nseed -1\n", "line 2: a seed line"},
        {"duskmere-replay 1\nseed 4294967296\n", "line 2: a seed line"},
        {"duskmere-replay 1\nwindow 320\n", "line 2: a window line"},
        {"duskmere-replay 1\nwindow 8 8\n", "line 2: a window line"},
        {"duskmere-replay 1\n1 key down d\nseed 5\n", "line 3: 'seed' must come before the first event"},
        {"duskmere-replay 1\n0 key down d\n", "line 2: '0' is no frame number"},
        {"duskmere-replay 1\nten key down d\n", "line 2: 'ten' is no frame number"},
        {"duskmere-replay 1\n5\n", "line 2: a frame number without an event"},
        {"duskmere-replay 1\n5 key down d\n4 key up d\n", "line 3: frame 4 comes after frame 5"},
        {"duskmere-replay 1\n5 jump\n", "line 2: 'jump' is no event"},
        {"duskmere-replay 1\n5 key press d\n", "line 2: 'press' is neither down nor up"},
        {"duskmere-replay 1\n5 key down Space\n", "line 2: 'Space' is no key name"},
        {"duskmere-replay 1\n5 key down 256\n", "line 2: '256' is no key name"},
        {"duskmere-replay 1\n5 key down\n", "line 2: a key line"},
        {"duskmere-replay 1\n5 pad 4 connect\n", "line 2: '4' is no pad port"},
        {"duskmere-replay 1\n5 pad 0 button down a\n", "line 2: pad 0 is not connected"},
        {"duskmere-replay 1\n5 pad 0 connect\n6 pad 0 button down z\n", "line 3: 'z' is no pad button"},
        {"duskmere-replay 1\n5 pad 0 connect\n6 pad 0 stick left 40000 0\n", "line 3: a stick line"},
        {"duskmere-replay 1\n5 pad 0 connect\n6 pad 0 stick middle 0 0\n", "line 3: a pad stick is left or right"},
        {"duskmere-replay 1\n5 pad 0 connect\n6 pad 0 trigger left 256\n", "line 3: a trigger line"},
        {"duskmere-replay 1\n5 pad 0 connect\n6 pad 0 rumble\n", "line 3: 'rumble' is no pad event"},
        {"duskmere-replay 1\n5 mark ../up\n", "line 2: '../up' is no mark name"},
        {"duskmere-replay 1\n5 mark a\n6 mark a\n", "line 3: the mark 'a' is there twice"},
        {"duskmere-replay 1\n5 mark a picture\n", "line 2: a mark line is '<frame> mark <name> [frame]'"},
        {"duskmere-replay 1\n5 mark a frame now\n", "line 2: a mark line"},
        {"duskmere-replay 1\n5 end\n6 key down d\n", "line 3: nothing may follow the end line"},
        {"duskmere-replay 1\n5 end now\n", "line 2: an end line"},
    };
    for (const SCase& c : kCases) {
        // A new file for each case, so no pad, mark or event carries over from the one before.
        CReplayFile file;
        std::string sError;
        EXPECT_FALSE(file.Parse(c.szText, sError)) << c.szText;
        // The error has to begin with the expected text, which includes the line number.
        EXPECT_EQ(sError.rfind(c.szError, 0), 0u) << c.szText << "\ngave: " << sError;
        // A refused text leaves no events behind, not even those from its good lines: in the case
        // of frame 4 after frame 5, the event of frame 5 is dropped as well.
        EXPECT_TRUE(file.m_Events.empty()) << c.szText;
    }
}

// When the file cannot be opened the message begins with the path, as there is no line to name.
TEST_F(ReplayFileTest, AFileThatDoesNotOpenIsNamed) {
    CReplayFile file;
    std::string sError;
    EXPECT_FALSE(file.Read("no/such/route.replay", sError));
    EXPECT_EQ(sError.rfind("no/such/route.replay: cannot be opened", 0), 0u) << sError;
}

// The text is already in the writer's own form: no comments, single spaces, and names wherever the
// table has one. Any other spelling, such as 57 in place of Spc, would parse but not come back the
// same.
TEST_F(ReplayFileTest, WrittenTextReadsBackTheSameWithKeyNamesOrNumbers) {
    // Key 200 has no name in kKeys and must stay a number. The two marks differ in the word
    // 'frame', so that flag has to survive as well.
    const std::string text =
        "duskmere-replay 1\nseed 77\nwindow 640 360\n3 key down Spc\n3 key down 200\n4 pad 2 connect\n"
        "4 pad 2 button down rshoulder\n5 pad 2 stick right 12 -13\n6 pad 2 trigger left 9\n7 mark m-1\n"
        "7 mark m-2 frame\n8 pad 2 disconnect\n9 end\n";
    CReplayFile file;
    std::string sError;
    ASSERT_TRUE(file.Parse(text, sError)) << sError;
    // Compares the whole text, so the order of events within a frame is checked too.
    EXPECT_EQ(file.ToText(), text);
}

}  // namespace
