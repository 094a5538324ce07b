// A level's minimap definition read from files the minimap writer makes in a
// scratch folder: sections, scenarios with their transitions and map files,
// landmarks, the finders, and damaged, missing and oddly named files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "gui/minimap/MinimapDef.h"
#include "gui/minimap/MinimapScenarioDef.h"
#include "gui/minimap/MinimapSectionDef.h"
#include "tests/gui/minimap/MinimapTestSupport.h"
#include "tests/support/files/ScratchFiles.h"

using base::global::CRntString;
using minimap_test::LevelBytes;
using minimap_test::ScenarioBytes;

namespace {

// Each line serves a check. RoomGone gets no map file in SetUp, SectionEmpty has no scenarios,
// RoomA's way to the right sets every value a transition can have here, RoomB's cost is negative,
// and the two landmarks differ only in letter case and target.
const char* const kLevelSource =
    "section SectionA\n"
    "scenario RoomA 7 8\n"
    "transition Right RoomB cost 2.5 exit Up cell 3 0 flag 1 text Unused\n"
    "scenario RoomGone\n"
    "transition Left RoomA\n"
    "section SectionEmpty\n"
    "section SectionB\n"
    "scenario RoomB\n"
    "transition Left RoomA cost -1\n"
    "landmark Goal SectionB RoomB 1 0\n"
    "landmark goal SectionA RoomA 2 0\n";

class MinimapDefTest : public ::testing::Test {
protected:
    // Writes the scenarios' map files into the folder named after the level, LevelT. The level
    // file itself is left to the tests, as each needs other bytes or reads them from a stream.
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        m_pFiles = std::make_unique<test_support::CScratchFiles>();
        m_pFiles->Put("gui/minimaps/LevelT/RoomA.bqvmsd", ScenarioBytes("name RoomA\n grid 4 1\n cell 0 0 3 auto\n"));
        m_pFiles->Put("gui/minimaps/LevelT/RoomB.bqvmsd", ScenarioBytes("name RoomB\n grid 2 1\n"));
    }
    void TearDown() override { m_pFiles.reset(); }

    std::vector<std::string> ScenarioNames(const CMinimapSectionDef* pSection) {
        std::vector<std::string> out;
        for (const CMinimapScenarioDef* pScenario : pSection->m_Scenarios) out.emplace_back(pScenario->m_sName.CStr());
        return out;
    }
    // Gives null for an index past the end. The callers pass the result on without a check, so the
    // count is asserted first.
    const CMinimapSectionDef* Section(const CMinimapDef& def, int32_t iIndex) {
        return iIndex < def.m_Sections.GetCount() ? def.m_Sections.GetNodeAt(iIndex)->m_value : nullptr;
    }

    std::unique_ptr<test_support::CScratchFiles> m_pFiles;
};

TEST_F(MinimapDefTest, SectionsScenariosTransitionsAndLandmarks) {
    m_pFiles->Put("gui/minimaps/LevelT.bqvmd", LevelBytes(kLevelSource));
    CMinimapDef def;
    ASSERT_TRUE(def.InitFromFile("gui/minimaps/LevelT.bqvmd"));

    // RoomGone has no map file and is left out; the empty section stays.
    ASSERT_EQ(def.m_Sections.GetCount(), 3);
    EXPECT_STREQ(Section(def, 0)->m_sName.CStr(), "SectionA");
    EXPECT_EQ(ScenarioNames(Section(def, 0)), std::vector<std::string>({"RoomA"}));
    EXPECT_EQ(ScenarioNames(Section(def, 1)), std::vector<std::string>());
    EXPECT_EQ(ScenarioNames(Section(def, 2)), std::vector<std::string>({"RoomB"}));

    // The lookup ignores letter case: "rooma" finds RoomA.
    CMinimapScenarioDef* pRoomA = def.FindScenario(CRntString("rooma"));
    ASSERT_NE(pRoomA, nullptr);
    EXPECT_EQ(pRoomA->m_pSection, Section(def, 0));
    EXPECT_EQ(pRoomA->m_iFirstValue, 7);
    EXPECT_EQ(pRoomA->m_iSecondValue, 8);
    EXPECT_EQ(pRoomA->GetCells().GetCount(), 1) << "its map file was read";
    const SMinimapTransitionDef& right = pRoomA->m_aTransitions[SMinimapTransitionDef::kRight];
    EXPECT_STREQ(right.m_sTarget.CStr(), "RoomB");
    EXPECT_FLOAT_EQ(right.m_fCost, 2.5f);
    EXPECT_EQ(right.m_iExitDirection, SMinimapTransitionDef::kUp);
    EXPECT_EQ(right.m_uFlag, 1);
    EXPECT_EQ(right.m_iExitCellX, 3);
    EXPECT_EQ(right.m_iExitCellY, 0);
    EXPECT_STREQ(right.m_sSecondText.CStr(), "") << "the second text is read and dropped";
    EXPECT_EQ(right.m_bOverridden, 0);
    // A way the file does not name: no target, the written defaults kept.
    const SMinimapTransitionDef& up = pRoomA->m_aTransitions[SMinimapTransitionDef::kUp];
    EXPECT_TRUE(up.m_sTarget.IsEmpty());
    EXPECT_FLOAT_EQ(up.m_fCost, 1.0f);
    EXPECT_EQ(up.m_iExitDirection, SMinimapTransitionDef::kOwnDirection);
    EXPECT_EQ(up.m_iExitCellX, -1);
    // Index 0 is the way to the left, the one RoomB names. The cost of -1 is kept as written and
    // not replaced by the default of 1.
    EXPECT_FLOAT_EQ(def.FindScenario(CRntString("RoomB"))->m_aTransitions[0].m_fCost, -1.0f);
    EXPECT_EQ(def.FindScenario(CRntString("RoomGone")), nullptr);

    CMinimapDef::TScenarioList all;
    def.CollectScenarios(all);
    ASSERT_EQ(all.GetCount(), 2);
    // The scenarios are collected in file order, so RoomA comes first. The count of 2 leaves out
    // RoomGone.
    EXPECT_EQ(all.GetHead()->m_value, pRoomA);

    // Two landmarks of one name (letter case aside): the first is found.
    ASSERT_EQ(def.m_Landmarks.GetCount(), 2);
    const CMinimapDef::SLandmark* pGoal = def.FindLandmark(CRntString("GOAL"));
    ASSERT_NE(pGoal, nullptr);
    // "GOAL" matches both entries, so the one written first has to win, and that is the one in
    // SectionB.
    EXPECT_STREQ(pGoal->m_sSection.CStr(), "SectionB");
    EXPECT_STREQ(pGoal->m_sScenario.CStr(), "RoomB");
    EXPECT_FLOAT_EQ(pGoal->m_fX, 1.0f);
    EXPECT_EQ(def.FindLandmark(CRntString("Nowhere")), nullptr);
}

TEST_F(MinimapDefTest, EmptyMissingAndOddlyNamedFiles) {
    // 16 bytes: the header and two counts of 0.
    const std::vector<uint8_t> empty = LevelBytes("header BQVMD001\n");
    ASSERT_EQ(empty.size(), 16u);
    m_pFiles->Put("gui/minimaps/Empty.bqvmd", empty);
    CMinimapDef def;
    EXPECT_TRUE(def.InitFromFile("gui/minimaps/Empty.bqvmd"));
    EXPECT_TRUE(def.m_Sections.IsEmpty() && def.m_Landmarks.IsEmpty());

    CMinimapDef missing;
    EXPECT_FALSE(missing.InitFromFile("gui/minimaps/Missing.bqvmd"));
    EXPECT_TRUE(missing.m_Sections.IsEmpty());

    // A level name with a "." gives no folder: the map files are looked for as
    // "/<scenario>.bqvmsd", which names nothing.
    m_pFiles->Put("gui/minimaps/Level.T.bqvmd", LevelBytes(kLevelSource));
    CMinimapDef dotted;
    // Reading still succeeds, because a map file that is not found only costs its scenario. The
    // three sections stay, and so do the landmarks, which need no map file.
    EXPECT_TRUE(dotted.InitFromFile("gui/minimaps/Level.T.bqvmd"));
    ASSERT_EQ(dotted.m_Sections.GetCount(), 3);
    CMinimapDef::TScenarioList all;
    dotted.CollectScenarios(all);
    EXPECT_TRUE(all.IsEmpty());
    EXPECT_EQ(dotted.m_Landmarks.GetCount(), 2);
}

TEST_F(MinimapDefTest, DamagedLevelFilesAreNamedWithWhatTheMinimapDoes) {
    const std::vector<uint8_t> whole = LevelBytes(kLevelSource);
    std::vector<uint8_t> flipped = whole;
    // Changes four bytes of the header and leaves all the rest whole, so the refusal can only come
    // from the header check.
    for (size_t i = 0; i < 4; ++i) flipped[i] ^= 0xA5;
    // szLine is the part of the log line that follows the quoted path; a beginning of it is
    // enough. bLoads is true for the half file, since a file that ends early still counts as read,
    // while a bad or absent header does not.
    struct SCase {
        const char* szWhat;
        std::vector<uint8_t> bytes;
        bool bLoads;
        const char* szLine;
    } const cases[] = {
        {"empty", {}, false, "is no level map (no \"BQVMD001\" header): the minimap stays empty"},
        {"flipped header", flipped, false, "is no level map"},
        {"half",
         {whole.begin(), whole.begin() + whole.size() / 2},
         true,
         "ends inside a record: the level map keeps what was read"},
    };
    for (const SCase& c : cases) {
        m_pFiles->Put("gui/minimaps/LevelT.bqvmd", c.bytes);
        // Made before the definition is read, so that it catches the lines logged by the reading,
        // and made anew for each case, so that a line of the case before cannot satisfy the check.
        minimap_test::CLogLines lines;
        CMinimapDef def;
        EXPECT_EQ(def.InitFromFile("gui/minimaps/LevelT.bqvmd"), c.bLoads) << c.szWhat;
        EXPECT_TRUE(lines.Contains(std::string("'gui/minimaps/LevelT.bqvmd' ") + c.szLine)) << c.szWhat;
        if (!c.bLoads) {
            EXPECT_TRUE(def.m_Sections.IsEmpty()) << c.szWhat;
        }
    }
    minimap_test::CLogLines lines;
    CMinimapDef missing;
    EXPECT_FALSE(missing.InitFromFile("gui/minimaps/Missing.bqvmd"));
    EXPECT_TRUE(lines.Contains("no level map 'gui/minimaps/Missing.bqvmd': the minimap stays empty"));
}

TEST_F(MinimapDefTest, ShortFilesLoadWhatTheyHold) {
    const std::vector<uint8_t> bytes = LevelBytes(kLevelSource);
    // Tries every length from 0 to the whole file, so the data ends once at each byte of each
    // record. Only upper limits are checked: a cut file may give less than the whole one, but
    // never more and never a crash.
    for (size_t size = 0; size <= bytes.size(); ++size) {
        base::file::CRntFile file = minimap_test::StreamOf(bytes, size);
        CMinimapDef def;
        def.InitFromData(file, "gui/minimaps/LevelT", "cut");
        CMinimapDef::TScenarioList all;
        def.CollectScenarios(all);
        EXPECT_LE(def.m_Sections.GetCount(), 3) << size;
        EXPECT_LE(all.GetCount(), 2) << size;
        EXPECT_LE(def.m_Landmarks.GetCount(), 2) << size;
    }

    // Cut right after RoomA's first transition's target: the rest of the
    // transitions keep the presets and RoomA's map still loads.
    const std::string text(bytes.begin(), bytes.end());
    // The name takes 5 letters and its closing zero, the two integers 4 bytes each, and an empty
    // target just its zero: 6 + 8 + 1 = 15 bytes from the start of the name. The data thus ends
    // before the way to the right, whose values are checked below.
    const size_t cut = text.find("RoomA") + 6 + 8 + 1;  // name, two integers, the empty target of Left
    base::file::CRntFile file = minimap_test::StreamOf(bytes, cut);
    CMinimapDef def;
    def.InitFromData(file, "gui/minimaps/LevelT", "cut");
    CMinimapScenarioDef* pRoomA = def.FindScenario(CRntString("RoomA"));
    ASSERT_NE(pRoomA, nullptr);
    const SMinimapTransitionDef& right = pRoomA->m_aTransitions[SMinimapTransitionDef::kRight];
    EXPECT_TRUE(right.m_sTarget.IsEmpty());
    EXPECT_FLOAT_EQ(right.m_fCost, 1.0f);
    EXPECT_EQ(right.m_iExitDirection, SMinimapTransitionDef::kOwnDirection);
    EXPECT_EQ(right.m_iExitCellY, -1);
    EXPECT_TRUE(def.m_Landmarks.IsEmpty());
}

TEST_F(MinimapDefTest, HugeCountsInShortFilesEndAtTheEndOfTheData) {
    // The sources spell out single records, i for an integer, s for a string and f for a float, so
    // a count can claim far more than follows. They put the huge count on the sections, on the
    // scenarios of one section, and on the landmarks.
    const char* sources[] = {
        "header BQVMD001\ni 2147483647\ns SectionA\ni 0\n",
        "header BQVMD001\ni 1\ns SectionA\ni 2147483647\n",
        "header BQVMD001\ni 0\ni 2147483647\nsssff Goal SectionA RoomA 1 2\n",
    };
    const int32_t expected[][2] = {{1, 0}, {1, 0}, {0, 1}};  // sections, landmarks
    for (int i = 0; i < 3; ++i) {
        base::file::CRntFile file = minimap_test::StreamOf(minimap_test::RecordBytes(sources[i]));
        CMinimapDef def;
        def.InitFromData(file, "gui/minimaps/LevelT", "huge");
        // The one record that is really there is kept, and reading stops at the end of the data.
        // Trusting the count would mean over two billion rounds, each adding an empty entry.
        EXPECT_EQ(def.m_Sections.GetCount(), expected[i][0]) << i;
        EXPECT_EQ(def.m_Landmarks.GetCount(), expected[i][1]) << i;
    }
}

}  // namespace
