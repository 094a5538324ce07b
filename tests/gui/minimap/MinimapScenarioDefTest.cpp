// A scenario's map definition read from files the minimap writer makes: the
// derived walls and exits, the exit table, the secrets, positions to cells,
// the entity queries, and damaged and missing files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "gui/minimap/MinimapScenarioDef.h"
#include "tests/gui/minimap/MinimapTestSupport.h"
#include "tests/support/files/ScratchFiles.h"

using base::global::CRntString;
using minimap_test::ScenarioBytes;
using minimap_test::StreamOf;
using TEntityInfo = SMinimapCellDef::SLogicEntityInfo;

namespace {

// Builds small scenario maps from source text, has CMinimapScenarioDef read them and checks what
// it derives. The text goes through ScenarioBytes to bytes and through StreamOf to a CRntFile,
// which InitFromData reads; the file tests put such bytes into a scratch folder and go through
// InitFromFile. Read fills the fixture's m_Def, and Cell and Entity look into it, so Read comes
// first in tests that use them. Tests that need a fresh starting state for each input build their
// own definition.
class MinimapScenarioDefTest : public ::testing::Test {
protected:
    void SetUp() override { base::mem::InstallGlobalAllocator(); }

    // Reads the scenario source into m_Def.
    void Read(const std::string& source) {
        // The stream lives only inside this call, so whatever a test looks at afterwards has to be
        // held by m_Def itself.
        base::file::CRntFile file = StreamOf(ScenarioBytes(source));
        m_Def.InitFromData(file, "test");
    }
    SMinimapCellDef* Cell(int32_t x, int32_t y) {
        SMinimapCellDef* pCell = m_Def.FindCell(x, y);
        EXPECT_NE(pCell, nullptr) << x << ", " << y;
        return pCell;
    }
    const TEntityInfo* Entity(int32_t x, int32_t y, int32_t iIndex) {
        SMinimapCellDef* pCell = Cell(x, y);
        // Indices count from 0 in the order of the entity lines under the cell and must not be
        // negative; one past the end gives null.
        if (pCell == nullptr || iIndex >= pCell->m_LogicEntities.GetCount()) return nullptr;
        return pCell->m_LogicEntities.GetNodeAt(iIndex)->m_value;
    }

    CMinimapScenarioDef m_Def{nullptr, CRntString("FromLevel")};
};

// The expected values use the wall bits 1 up, 2 down, 4 left and 8 right, with up meaning y + 1.
// An automatic cell sets the bit of each side that has no kind-3 or kind-4 neighbour, so (1, 3),
// open only below, gets 15 - 2 = 13.
TEST_F(MinimapScenarioDefTest, WallsAndExitsAreDerivedFromTheOpenNeighbours) {
    Read(
        "name RoomA\n grid 12 4\n"
        // a plus of kind-3 cells around (1, 1), which derives its walls, and a
        // kind-4 cell above it whose walls are beyond a byte (automatic too)
        "cell 1 1 3 auto\n cell 1 2 3 0\n cell 1 0 3 0\n cell 0 1 3 0\n cell 2 1 3 0\n cell 1 3 4 300\n"
        // a lone automatic cell; one whose only neighbour is of kind 2
        "cell 4 1 3 auto\n cell 6 1 3 -1\n cell 7 1 2 15\n"
        // walls 12 (left and right): nothing above; above kind 3 and nothing below
        "cell 9 1 3 12\n cell 11 1 3 12\n cell 11 2 3 15\n");
    // The exit is one bit of the same set, or 255 for none. A cell with written walls gets the
    // first side, going up, down, left, that has neither a wall bit nor an open neighbour. At (11,
    // 1) the cell above rules out up, so the exit is down, 2.
    struct SCase {
        int32_t x, y;
        uint8_t uWalls, uExit;
    } const cases[] = {
        {1, 1, 0, 255},    // open on every side; no exit for a derived cell
        {1, 3, 13, 255},   // only the cell below is open
        {4, 1, 15, 255},   // alone: closed on every side
        {6, 1, 15, 255},   // -1 is automatic; a kind-2 neighbour is not open
        {9, 1, 12, 1},     // nothing above: up is the way out
        {11, 1, 12, 2},    // above is kind 3, below nothing
        {11, 2, 15, 255},  // every wall set: no exit
        {1, 2, 0, 4},      // walls 0: up (kind 4) and down are open, left is the first closed side
        {0, 1, 0, 1},
    };
    for (const SCase& c : cases) {
        const SMinimapCellDef* pCell = Cell(c.x, c.y);
        if (pCell == nullptr) continue;
        EXPECT_EQ(pCell->m_uWalls, c.uWalls) << c.x << ", " << c.y;
        EXPECT_EQ(pCell->m_uExitDirection, c.uExit) << c.x << ", " << c.y;
    }
    EXPECT_EQ(m_Def.m_iMinCellX, 0);
    EXPECT_EQ(m_Def.m_iMaxCellX, 11);
    EXPECT_EQ(m_Def.m_iMinCellY, 0);
    EXPECT_EQ(m_Def.m_iMaxCellY, 3);
    EXPECT_EQ(m_Def.m_sName, CRntString("RoomA")) << "the file's name replaces the level's";
}

// In a grid 4 wide, row order puts (3, 0) at 0 * 4 + 3 = 3 and (0, 1) at 1 * 4 + 0 = 4. A
// neighbour check on the index alone would open one side of both.
TEST_F(MinimapScenarioDefTest, CellsAtTheGridsEdgesAreNotTheirRowNeighbours) {
    // (0, 1) has no left neighbour though (3, 0) lies at the place of the one
    // before it in row order, and (3, 0) has no right one though (0, 1) follows it.
    Read("name RoomA\n grid 4 2\n cell 0 1 3 auto\n cell 3 0 3 auto\n");
    EXPECT_EQ(Cell(0, 1)->m_uWalls, 15);
    EXPECT_EQ(Cell(3, 0)->m_uWalls, 15);
    // By the same sum (-1, 1) would land on 3 and (4, 0) on 4, the places of real cells, so each
    // coordinate needs its own range check before an index is made.
    EXPECT_EQ(m_Def.FindCell(-1, 1), nullptr);
    EXPECT_EQ(m_Def.FindCell(4, 0), nullptr);
    EXPECT_EQ(m_Def.FindCell(65536, 0), nullptr) << "no 16-bit wrap";
}

// The lookup by place answers with the later of the two cells, the one of kind 4, while the list
// keeps both. Code that walks GetCells can therefore meet a cell that FindCell does not return.
TEST_F(MinimapScenarioDefTest, ASecondCellAtOnePlaceIsFoundAndBothAreWalked) {
    Read("name RoomA\n grid 2 1\n cell 0 0 3 5\n cell 0 0 4 6\n");
    EXPECT_EQ(Cell(0, 0)->m_iKind, 4);
    EXPECT_EQ(m_Def.GetCells().GetCount(), 2);
}

// A scenario enters the exit table through a trigger whose s_ActionScenarioLevel property names
// it; T5 uses another property, so RoomE stays out. RoomB is named in cells (0, 0) and (1, 0), and
// the earlier entry stays.
TEST_F(MinimapScenarioDefTest, TheFirstTriggerNamingAScenarioGivesItsExitCell) {
    Read(
        "name RoomA\n grid 3 1\n"
        "cell 0 0 3 auto\n entity T1 trigger 0 0 0\n property s_ActionScenarioLevel RoomB\n"
        "cell 1 0 3 auto\n entity T2 trigger 0 0 0\n property s_ActionScenarioLevel RoomB\n"
        "  entity T3 Trigger 0 0 0\n property s_ActionScenarioLevel RoomC\n"
        "cell 2 0 3 auto\n entity T4 trigger 0 0 0\n property s_ActionScenarioLevel RoomD\n"
        "  entity T5 trigger 0 0 0\n property other RoomE\n");
    EXPECT_EQ(m_Def.FindExitCell(CRntString("RoomB")), Cell(0, 0));
    EXPECT_EQ(m_Def.FindExitCell(CRntString("RoomD")), Cell(2, 0));
    EXPECT_EQ(m_Def.FindExitCell(CRntString("RoomC")), nullptr) << "only the class \"trigger\" as written";
    EXPECT_EQ(m_Def.FindExitCell(CRntString("RoomE")), nullptr);
    EXPECT_EQ(m_Def.FindExitCell(CRntString("roomb")), nullptr) << "the table counts the letter case";
}

// Coffers and knights are keyed by map name, entity name and Used, so Chest in RoomA gives
// RoomA_Chest_Used. A card takes the value of its s_IDToUnlock property instead. IsUsed later
// looks in the blackboard under this section and key.
TEST_F(MinimapScenarioDefTest, SecretClassesGetTheirCategoryAndCount) {
    Read(
        "name RoomA\n grid 1 1\n cell 0 0 3 auto\n"
        "entity Chest coffer_gold 0 0 0\n"
        "entity Chest2 Coffer 0 0 0\n"
        "entity Card1 card 0 0 0\n property s_IDToUnlock Beast07\n"
        "entity Card2 CARD 0 0 0\n"
        "entity Guard knight_blue 0 0 0\n"
        "entity Diver underwaterknight 0 0 0\n"
        "entity Diver2 UnderwaterKnight 0 0 0\n"
        "entity Door trigger 0 0 0\n");
    // One row for each entity line above, in the same order. Card2, of class CARD, still gets the
    // BESTIARY section although the secret count below leaves it out, so the two differ in how
    // they treat letter case.
    struct SCase {
        const char* szSection;
        const char* szKey;
    } const cases[] = {
        {"COFFERS", "RoomA_Chest_Used"},
        {"", ""},
        {"BESTIARY", "Beast07"},
        {"BESTIARY", ""},
        {"KNIGHTS", "RoomA_Guard_Used"},
        {"KNIGHTS", "RoomA_Diver_Used"},
        {"", ""},
        {"", ""},
    };
    for (int32_t i = 0; i < 8; ++i) {
        const TEntityInfo* pInfo = Entity(0, 0, i);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_STREQ(pInfo->m_sSecretSection.CStr(), cases[i].szSection) << pInfo->m_sName.CStr();
        EXPECT_STREQ(pInfo->m_sSecretKey.CStr(), cases[i].szKey) << pInfo->m_sName.CStr();
        EXPECT_EQ(pInfo->m_iCellX, 0);
    }
    // coffer_gold, card, knight_blue, underwaterknight; not "Coffer" nor "CARD".
    EXPECT_EQ(Cell(0, 0)->m_uSecretCount, 4);
    // A knight class may carry more text, as knight_blue does, whereas card has to be the whole
    // class name, so cards is refused.
    EXPECT_TRUE(IsSecretLogicEntityClass(CRntString("knight")));
    EXPECT_FALSE(IsSecretLogicEntityClass(CRntString("cards")));
}

// IsUsed reads the blackboard at the section and key derived while the file was read. The queries
// before the first write cover the answers without an entry, and the section count has to be
// checked there, before SetBool makes COFFERS.
TEST_F(MinimapScenarioDefTest, ASecretIsFoundWhenTheBlackboardHoldsItTrueOrAboveZero) {
    Read(
        "name RoomA\n grid 1 1\n cell 0 0 3 auto\n"
        "entity Chest coffer 0 0 0\n entity Card1 card 0 0 0\n entity Lamp life_source 0 0 0\n");
    const TEntityInfo* pChest = Entity(0, 0, 0);
    const TEntityInfo* pCard = Entity(0, 0, 1);
    const TEntityInfo* pLamp = Entity(0, 0, 2);
    CBlackboard blackboard;
    EXPECT_FALSE(pChest->IsUsed(&blackboard));
    EXPECT_EQ(blackboard.GetSections().GetCount(), 0) << "a query makes no section";
    EXPECT_FALSE(pCard->IsUsed(&blackboard)) << "a card without its ID has no key";
    EXPECT_FALSE(pLamp->IsUsed(&blackboard));
    EXPECT_FALSE(pChest->IsUsed(nullptr));

    const CRntString sSection("COFFERS"), sKey("RoomA_Chest_Used");
    blackboard.SetBool(sSection, sKey, true);
    EXPECT_TRUE(pChest->IsUsed(&blackboard));
    blackboard.SetBool(sSection, sKey, false);
    EXPECT_FALSE(pChest->IsUsed(&blackboard));
    CBlackboard counted;
    counted.SetInt(sSection, sKey, 2);
    EXPECT_TRUE(pChest->IsUsed(&counted));
    counted.SetInt(sSection, sKey, 0);
    EXPECT_FALSE(pChest->IsUsed(&counted));
}

// The cell is (position - origin) / cell size, cut toward zero: x 499 gives 1499 / 1000 = 1.499,
// so 1, and x -1500 gives -0.5, so 0. Cells outside the grid still count as mapped, such as -2500
// with -1.5, so -1. A result too large for the integer, or NaN, is refused.
TEST_F(MinimapScenarioDefTest, WorldPositionsToCells) {
    Read("name RoomA\n origin -1000 500\n cellsize 1000 500\n grid 4 4\n cell 0 0 3 auto\n");
    struct SCase {
        float x, y;
        bool bMapped;
        int32_t iX, iY;
    } const cases[] = {
        {-1000.0f, 500.0f, true, 0, 0}, {499.0f, 1999.0f, true, 1, 2}, {-1500.0f, 400.0f, true, 0, 0},  // toward zero
        {-2500.0f, 0.0f, true, -1, -1}, {1e30f, 0.0f, false, 0, 0},    {NAN, 0.0f, false, 0, 0},
    };
    for (const SCase& c : cases) {
        int32_t iX = 99, iY = 99;
        EXPECT_EQ(m_Def.WorldToCell(c.x, c.y, iX, iY), c.bMapped) << c.x;
        if (c.bMapped) {
            EXPECT_EQ(std::make_pair(iX, iY), std::make_pair(c.iX, c.iY)) << c.x << ", " << c.y;
        }
    }
    // Only the cell width is 0 here; that alone is enough to refuse a position, since the division
    // by it has no usable result.
    CMinimapScenarioDef flat(nullptr, CRntString("Flat"));
    base::file::CRntFile file = StreamOf(ScenarioBytes("name Flat\n cellsize 0 100\n grid 1 1\n"));
    flat.InitFromData(file, "flat");
    int32_t iX = 0, iY = 0;
    EXPECT_FALSE(flat.WorldToCell(0.0f, 0.0f, iX, iY)) << "a cell size of 0 maps nothing";
}

// The second argument switches the comparison: true wants the whole class name and ignores letter
// case, so life_source also counts LIFE_SOURCE; false wants the text somewhere inside the class.
// Teleporter_Blue contains eleporter but not teleporter, hence 2 and 1.
TEST_F(MinimapScenarioDefTest, LogicEntitiesByClassAndDirectionsByName) {
    Read(
        "name RoomA\n grid 2 1\n"
        "cell 0 0 3 auto\n entity A teleporter_red 0 0 0\n entity B life_source 0 0 0\n"
        "cell 1 0 3 auto\n entity C Teleporter_Blue 0 0 0\n entity D LIFE_SOURCE 0 0 0\n");
    EXPECT_EQ(m_Def.CountLogicEntities("life_source", true), 2);
    EXPECT_EQ(m_Def.CountLogicEntities("teleporter", false), 1) << "contained, letter case counting";
    EXPECT_EQ(m_Def.CountLogicEntities("eleporter", false), 2);
    EXPECT_EQ(m_Def.CountLogicEntities("teleporter", true), 0);
    CMinimapScenarioDef::TEntityList found;
    m_Def.CollectLogicEntities("life_source", true, found);
    ASSERT_EQ(found.GetCount(), 2);
    EXPECT_STREQ(found.GetHead()->m_value->m_sName.CStr(), "B");

    // Directions are numbered 0 to 3 with letter case ignored. Other names give the largest
    // int32_t, so a caller must check the result before using it as an index.
    struct SCase {
        const char* szName;
        int32_t iIndex;
    } const names[] = {{"Left", 0}, {"right", 1}, {"UP", 2}, {"Down", 3}, {"North", 2147483647}, {"", 2147483647}};
    for (const SCase& c : names) EXPECT_EQ(CMinimapScenarioDef::DirectionFromName(c.szName), c.iIndex) << c.szName;
}

TEST_F(MinimapScenarioDefTest, AMissingFileIsReportedAndAnswersFalse) {
    test_support::CScratchFiles files;
    minimap_test::CLogLines lines;
    EXPECT_FALSE(m_Def.InitFromFile("gui/minimaps/none.bqvmsd"));
    EXPECT_TRUE(lines.Contains(
        "CMinimapScenarioDef::InitFromFile: Error opening minimap scenario file 'gui/minimaps/none.bqvmsd'"));

    files.Put("gui/minimaps/RoomA.bqvmsd", ScenarioBytes("name RoomA\n grid 1 1\n cell 0 0 3 auto\n"));
    EXPECT_TRUE(m_Def.InitFromFile("gui/minimaps/RoomA.bqvmsd"));
    EXPECT_EQ(m_Def.GetCells().GetCount(), 1);
}

// Two outcomes are told apart. Without the full header InitFromFile answers false; with it, a file
// that ends early still loads with what was read, and a log line says so.
TEST_F(MinimapScenarioDefTest, DamagedFilesAreNamedWithWhatTheMinimapDoes) {
    const std::vector<uint8_t> whole = ScenarioBytes("name RoomA\n grid 4 1\n cell 0 0 3 auto\n cell 1 0 3 auto\n");
    std::vector<uint8_t> flipped = whole;
    for (size_t i = 0; i < 4; ++i) flipped[i] ^= 0xA5;
    struct SCase {
        const char* szWhat;
        std::vector<uint8_t> bytes;
        bool bLoads;
        const char* szLine;
    } const cases[] = {
        {"empty", {}, false, "is no scenario map (no \"BQVMSD01\" header): the scenario is left off the minimap"},
        {"header only, cut", {whole.begin(), whole.begin() + 6}, false, "is no scenario map"},
        {"flipped header", flipped, false, "is no scenario map"},
        {"half",
         {whole.begin(), whole.begin() + whole.size() / 2},
         true,
         "ends inside a record: the scenario map keeps what was read"},
    };
    // Folder, log and definition are new in each round, so a line or cell from one case cannot
    // satisfy the next.
    for (const SCase& c : cases) {
        test_support::CScratchFiles files;
        files.Put("gui/minimaps/RoomA.bqvmsd", c.bytes);
        minimap_test::CLogLines lines;
        CMinimapScenarioDef def(nullptr, CRntString("FromLevel"));
        EXPECT_EQ(def.InitFromFile("gui/minimaps/RoomA.bqvmsd"), c.bLoads) << c.szWhat;
        EXPECT_TRUE(lines.Contains(std::string("'gui/minimaps/RoomA.bqvmsd' ") + c.szLine)) << c.szWhat;
    }
    // The whole file says nothing.
    test_support::CScratchFiles files;
    files.Put("gui/minimaps/RoomA.bqvmsd", whole);
    minimap_test::CLogLines lines;
    EXPECT_TRUE(m_Def.InitFromFile("gui/minimaps/RoomA.bqvmsd"));
    EXPECT_FALSE(lines.Contains("RoomA.bqvmsd"));
    EXPECT_EQ(m_Def.GetCells().GetCount(), 2);
}

// Every possible cut is tried, from no bytes to the whole file. A longer piece must never yield
// fewer cells than a shorter one, and the full file has to give both.
TEST_F(MinimapScenarioDefTest, ShortFilesKeepWhatTheyHoldAndThePresetsOfTheRest) {
    const std::string source =
        "name RoomA\n origin 1 2\n extra 3 4 5 6\n cellsize 7 8\n grid 4 2\n"
        "cell 0 0 3 auto\n entity Lamp01 life_source 1 2 3 value 9\n property s_Kind lamp\n"
        "cell 1 0 4 5\n entity Chest coffer 4 5 6\n";
    const std::vector<uint8_t> bytes = ScenarioBytes(source);
    int32_t iLastCells = 0;
    for (size_t size = 0; size <= bytes.size(); ++size) {
        CMinimapScenarioDef def(nullptr, CRntString("FromLevel"));
        base::file::CRntFile file = StreamOf(bytes, size);
        def.InitFromData(file, "cut");
        const int32_t iCells = def.GetCells().GetCount();
        EXPECT_GE(iCells, iLastCells) << size;
        EXPECT_LE(iCells, 2) << size;
        iLastCells = iCells;
        // The name ends at byte 14; until then the level's stays.
        EXPECT_STREQ(def.m_sName.CStr(), size < 14 ? "FromLevel" : "RoomA") << size;
    }
    EXPECT_EQ(iLastCells, 2);

    // Cut inside the first entity's class: the entity keeps empty texts and zeros.
    const size_t cut = std::string(bytes.begin(), bytes.end()).find("life_source") + 4;
    base::file::CRntFile file = StreamOf(bytes, cut);
    CMinimapScenarioDef def(nullptr, CRntString("FromLevel"));
    def.InitFromData(file, "cut");
    EXPECT_FLOAT_EQ(def.m_afFurther[3], 6.0f);
    EXPECT_FLOAT_EQ(def.m_fCellHeight, 8.0f);
    ASSERT_EQ(def.GetCells().GetCount(), 1);
    const SMinimapCellDef* pCell = def.FindCell(0, 0);
    ASSERT_NE(pCell, nullptr);
    ASSERT_EQ(pCell->m_LogicEntities.GetCount(), 1);
    const TEntityInfo* pInfo = pCell->m_LogicEntities.GetHead()->m_value;
    EXPECT_STREQ(pInfo->m_sName.CStr(), "Lamp01");
    EXPECT_STREQ(pInfo->m_sClass.CStr(), "");
    EXPECT_EQ(pInfo->m_iValue, 0);
    // Cell (1, 0) lies past the cut, so the automatic cell has no neighbour and closes all its
    // sides: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(pCell->m_uWalls, 15) << "derived after the cut";
}

// These sources are written field by field through RecordBytes, because the counts must disagree
// with the records that follow. A loop over such a count has to stop when the data ends instead of
// running 2147483647 rounds.
TEST_F(MinimapScenarioDefTest, HugeCountsInShortFilesEndAtTheEndOfTheData) {
    const char* sources[] = {
        // 0x7FFFFFFF cells, one there
        "header BQVMSD01\ns RoomA\nffffffff 0 0 0 0 0 0 1 1\nii 4 2\ni 2147483647\niiibbfi 0 0 3 0 0 0 255\ni 0\n",
        // a cell with 0x7FFFFFFF entities, one with 0x7FFFFFFF properties
        ("header BQVMSD01\ns RoomA\nffffffff 0 0 0 0 0 0 1 1\nii 4 2\ni 1\niiibbfi 0 0 3 0 0 0 255\n"
         "i 2147483647\nssifff A card 0 0 0 0\ni 2147483647\nss s_IDToUnlock X\n"),
        // negative counts read nothing
        "header BQVMSD01\ns RoomA\nffffffff 0 0 0 0 0 0 1 1\nii 4 2\ni -5\niiibbfi 0 0 3 0 0 0 255\n",
    };
    const int32_t expectedCells[] = {1, 1, 0};
    for (int i = 0; i < 3; ++i) {
        CMinimapScenarioDef def(nullptr, CRntString("FromLevel"));
        base::file::CRntFile file = StreamOf(minimap_test::RecordBytes(sources[i]));
        def.InitFromData(file, "huge");
        EXPECT_EQ(def.GetCells().GetCount(), expectedCells[i]) << i;
    }
    // Reads the second source again for its contents: the one property present sets the key and
    // the card is counted, so secrets are derived even though both lists end early.
    CMinimapScenarioDef def(nullptr, CRntString("FromLevel"));
    base::file::CRntFile file = StreamOf(minimap_test::RecordBytes(sources[1]));
    def.InitFromData(file, "huge");
    const TEntityInfo* pInfo = def.FindCell(0, 0)->m_LogicEntities.GetHead()->m_value;
    EXPECT_STREQ(pInfo->m_sSecretKey.CStr(), "X");
    EXPECT_EQ(def.FindCell(0, 0)->m_uSecretCount, 1);
}

}  // namespace
