// A combat zone and a quick-hang point of a level's logic file, written by the
// level tool from its source text, through the game's own callers: the
// scenario's zone lookup and the team manager's slot hand-out, and the player
// movement's quick hang with the point's level-script function.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/combat/level/QuickHangComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/LogicFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/combat/level/CombatLevelWorld.h"
#include "tools/charclass/CharClassSource.h"
#include "tools/level/RecordSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Writes a class file and a logic file in memory, reads them the way a level is loaded, then
// checks the result through the scenario, the team manager and the player movement. Each test
// calls PutClass before ReadLogic, because the entity record names a class whose file has to be in
// m_Files by then. ReadLogic adds the entity to m_pScenario, and the tests take it back from the
// scenario's list of zones or quick-hang holders. The hero comes last, placed relative to the
// loaded entity.
class LoadedLevelTest : public combat_level_test::CombatLevelWorld {
protected:
    void TearDown() override {
        // The base tear-down runs while the class manager still exists. Destroying the singleton
        // afterwards keeps a class loaded by one test out of the next.
        CombatLevelWorld::TearDown();
        CCharClassManager::DestroyInstance();
    }
    // The class file of the source under the class's folder.
    void PutClass(const char* pFolder, const std::string& sSource) {
        tools::charclass::SCharClassSource source;
        std::vector<uint8_t> bytes;
        std::string error;
        // A failed ASSERT leaves only this helper: no file is put, yet the calling test goes on to
        // its ReadLogic.
        ASSERT_TRUE(tools::charclass::ParseCharClassSource(sSource, &source, &error)) << error;
        ASSERT_TRUE(tools::charclass::WriteCharClassFile(source, &bytes, &error)) << error;
        m_Files.Put(std::string("actors/logic/") + pFolder + "/charclasses/" + pFolder + ".bqvad", bytes);
    }
    // Reads a logic file whose first section holds the records (the other fifteen empty).
    bool ReadLogic(const std::string& sFirstSection) {
        std::string text = "header BQVLD001\nffff 0 0 0 0\ni 0\ni 0\ni 0\n" + sFirstSection + "\n";
        // Starts at 1 because sFirstSection is section 0 and brings its own count, such as "i 1";
        // each later section is just a count of zero.
        for (int32_t i = 1; i < kLogicEntitySections; ++i) text += "i 0\n";
        std::vector<uint8_t> bytes;
        std::string error;
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void and this one
        // returns the reader's result.
        EXPECT_TRUE(tools::level::WriteRecordFile(text, &bytes, &error)) << error;
        base::file::CRntFile file;
        file.Allocate(uint32_t(bytes.size()));
        std::memcpy(file.GetData(), bytes.data(), bytes.size());
        return ReadLogicData(file, *m_pScenario);
    }
};

TEST_F(LoadedLevelTest, ALoadedZoneIsFoundAndItsLimitsReachTheSlotHandOut) {
    PutClass("arena", "class Arena\ncomponent COMBATZONE CCombatZoneComponent 0 0\n");
    // Zone 2000 wide and 1000 high around (0, 500, 0); combat and waiting boxes of 1000.
    ASSERT_TRUE(
        ReadLogic("i 1\n"
                  "ss ArenaA Arena  ffffff 0 500 0  0 0 0\n"
                  "i 1\n"
                  "ssi COMBATZONE SetScenarioParams 9  i 102 f 2000  i 102 f 0  i 102 f 1000"
                  "  i 102 f 1000  i 102 f 0  i 102 f 1000  i 102 f 1000  i 102 f 0  i 102 f 1000"));
    ASSERT_EQ(m_pScenario->GetCombatZones().GetCount(), 1);
    CEntity* pZoneEntity = m_pScenario->GetCombatZones().GetHead()->m_value;
    CCombatZoneComponent* pZone = CCombatZoneComponent::Of(pZoneEntity);
    ASSERT_NE(pZone, nullptr);
    EXPECT_EQ(pZone->GetWalls().GetCount(), 6);

    // Inside the box: x 300 lies between -1000 and 1000, y 100 between 0 and 1000.
    MakeHero(CVector3D(300, 100, 0));
    EXPECT_EQ(m_pScenario->FindCombatZoneAt(m_pHero), pZoneEntity);
    CTeamManager& teams = *CTeamManager::GetInstance();
    EXPECT_TRUE(teams.HasFreeAttackSlot(0)) << "one of each, none taken";
    // Only the last limit is zero here, so the total runs out while the check by attack type still
    // passes.
    pZone->Configure(1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_FALSE(teams.HasFreeAttackSlot(0)) << "no attack in total";
    EXPECT_TRUE(teams.IsBelowZoneLimit(0));
    // Now the third limit is zero and the total is back at one, which shows that the two checks
    // read different limits.
    pZone->Configure(1.0f, 1.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FALSE(teams.IsBelowZoneLimit(0)) << "no melee attack type";
    // x 2000 is past the zone's edge at 1000. The zero melee limit is still set, so the true
    // answer below can only come from no zone applying to the hero.
    m_pHero->StorePosition(CVector3D(2000, 100, 0));
    EXPECT_EQ(m_pScenario->FindCombatZoneAt(m_pHero), nullptr);
    EXPECT_TRUE(teams.IsBelowZoneLimit(0)) << "outside the zone";
}

TEST_F(LoadedLevelTest, ThePlayerMovementCatchesALoadedQuickHangPointAndItsFunctionRuns) {
    PutClass("ledge", "class Ledge\ncomponent QUICKHANG CQuickHangComponent 0 0\n");
    ASSERT_TRUE(
        ReadLogic("i 1\n"
                  "ss Ledge01 Ledge  ffffff 400 600 0  0 0 0\n"
                  "i 1\n"
                  "ssi QUICKHANG SetScenarioParams 6  i 98 b 1  i 115 s \"\"  i 115 s \"\"  i 105 i -1"
                  "  i 115 s Hung  i 115 s Unhung"));
    ASSERT_EQ(m_pScenario->GetQuickHangHolders().GetCount(), 1);
    CEntity* pLedge = m_pScenario->GetQuickHangHolders().GetHead()->m_value;
    // The side is written as the integer -1 in the record and read back as a float.
    EXPECT_FLOAT_EQ(CQuickHangComponent::Of(pLedge)->GetHangSide(), -1.0f);

    // 30 to the right of the point and 40 below it, so 50 away in the x-y plane.
    MakeHero(CVector3D(430, 560, 0));
    m_pMovement->TryQuickHang();
    EXPECT_EQ(m_pMovement->GetQuickHangPoint(), CQuickHangComponent::Of(pLedge));
    EXPECT_EQ(Calls(), "Hung Ledge01");
    EXPECT_FLOAT_EQ(m_pMovement->GetFacingDirection().x, -1.0f) << "the hang side";
    // Clearing the point is what fires the unhang function. The log read here no longer holds
    // "Hung Ledge01", as the Calls above took that entry out.
    m_pMovement->SetQuickHangPoint(nullptr);
    EXPECT_EQ(Calls(), "Unhung Ledge01");
}

}  // namespace
