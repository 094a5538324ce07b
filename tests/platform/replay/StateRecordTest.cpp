// State records: their text read back, and the comparison that names the
// first field in which a run differs from its reference, with the position
// tolerance applied only to positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/replay/StateRecord.h"

namespace {

using replay::CStateRecord;

// The order of the calls matters: fields keep it, and the cases below change them by index, from 0
// for mode to 5 for the description.
CStateRecord Record() {
    CStateRecord record;
    record.Set("mode", "INGAME");
    record.SetPosition("player.position", 2400.0f, 92.0f, 0.0f);
    record.Set("player.life", "100.00");
    record.SetPosition("entity.Grunt.position", 100.5f, 0.0f, 0.0f);
    // An empty value is allowed; it is written as 'profile =' without a trailing space.
    record.Set("profile", "");
    // The value has its own equals sign, so a line must be split at the first one. The space at
    // its end is not kept.
    record.Set("blackboard.game.GAME.Description", "a = b / 0% ");
    return record;
}

TEST(StateRecordTest, TextAndFileReadBackTheSameFields) {
    const CStateRecord record = Record();
    EXPECT_EQ(record.ToText(),
              "# duskmere state record\nmode = INGAME\nplayer.position = 2400.00 92.00 0.00\n"
              "player.life = 100.00\nentity.Grunt.position = 100.50 0.00 0.00\nprofile =\n"
              "blackboard.game.GAME.Description = a = b / 0%\n");
    const std::string sPath = (std::filesystem::current_path() / "TextAndFileReadBackTheSameFields.state").string();
    std::string sError;
    ASSERT_TRUE(record.Write(sPath, sError)) << sError;
    CStateRecord read;
    ASSERT_TRUE(read.Read(sPath, sError)) << sError;
    // Compares names, values and order. It can hold only because the stored description has
    // already lost its trailing space.
    EXPECT_EQ(read.m_Fields, record.m_Fields);
    CStateRecord bad;
    EXPECT_FALSE(bad.Parse("mode = INGAME\nno value here\n", sError));
    EXPECT_EQ(sError, "line 2: no 'key = value'");
    // An empty key is refused, though an empty value is not.
    EXPECT_FALSE(bad.Parse("mode = INGAME\n = value\n", sError));
    EXPECT_EQ(sError, "line 2: no 'key = value'");
}

// An empty result means no difference. Each case starts as a copy of the reference and is changed
// by its index below, so reordering the table means renumbering those lines.
TEST(StateRecordTest, FirstDifferenceNamesTheFirstFieldThatDiffers) {
    const CStateRecord reference = Record();
    struct SCase {
        const char* szWhat;
        CStateRecord run;
        std::string sDifference;
    };
    SCase cases[] = {
        {"same", Record(), ""},
        {"position within the tolerance", Record(), ""},
        {"position beyond the tolerance", Record(),
         "'player.position': reference '2400.00 92.00 0.00', this run '2401.50 92.00 0.00'"},
        {"life, no tolerance", Record(), "'player.life': reference '100.00', this run '99.99'"},
        {"two fields differ: the first is named", Record(), "'mode': reference 'INGAME', this run 'MAINMENU'"},
        {"a field is missing in the run", Record(),
         "'blackboard.game.GAME.Description': reference 'a = b / 0%', missing in this run"},
        {"an extra field in the run", Record(), "'entity.Grunt#2.position': missing in the reference, this run '1'"},
        {"a position that is no position", Record(),
         "'entity.Grunt.position': reference '100.50 0.00 0.00', this run '100.5 0'"},
    };
    // The axes are off by 0.90, 0.90 and 0.99. As a straight distance that is about 1.61, more
    // than the 1.50 refused in the next case, so the tolerance applies to each axis by itself.
    cases[1].run.m_Fields[1].second = "2400.90 91.10 -0.99";
    cases[2].run.m_Fields[1].second = "2401.50 92.00 0.00";
    // Off by just 0.01, yet reported, since this field is not a position.
    cases[3].run.m_Fields[2].second = "99.99";
    cases[4].run.m_Fields[0].second = "MAINMENU";
    // This later change must stay unreported, because mode comes first.
    cases[4].run.m_Fields[2].second = "0.00";
    cases[5].run.m_Fields.pop_back();
    // The run is also searched for fields that the reference lacks.
    cases[6].run.Set("entity.Grunt#2.position", "1");
    // Two numbers do not make a position, so no tolerance applies, although 100.5 and 0 equal the
    // reference's first two values.
    cases[7].run.m_Fields[3].second = "100.5 0";
    for (const SCase& c : cases) EXPECT_EQ(CStateRecord::FirstDifference(reference, c.run), c.sDifference) << c.szWhat;
}

}  // namespace
