// The "Game" functions on experience and progression: the definitions, the
// experience given to the player attack, the level-up once per definition and
// the statistics the HUD reads. The player attack records the experience it is
// given; the magic is not built and answers through its table.
#include <cstdio>
#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/ProgressionDefinition.h"
#include "tests/script/ScriptApiTestSupport.h"
#include "tests/support/attack/TestPlayerAttack.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;

namespace {

// The calls are kept outside the component, so the fixture can read and empty them without going
// through the attack.
struct SAttackRecord {
    std::vector<std::string> calls;
};
SAttackRecord g_attack;

// Declared ahead because the recording class below uses it in an inline method.
std::string Num(float fValue);

// The player attack, recording the experience it is given; its level and next
// item set by the test.
class CRecordingPlayerAttack : public CTestPlayerAttack {
    DECLARE_TYPE(CRecordingPlayerAttack, CTestPlayerAttack)

public:
    // Adds one entry "px amount source entity", with "-" for a null entity. It only records and
    // does not call the base, so no experience is really gained.
    void AddPX(float fAmount, const char* pSource, CEntity* pFrom) override {
        g_attack.calls.push_back("px " + Num(fAmount) + " " + pSource + " " +
                                 (pFrom != nullptr ? pFrom->GetName().CStr() : "-"));
    }
    // Sets the state that the game functions read from the attack. The level is an index from 0,
    // while scripts see it from 1: index 1 is reported as level 2.
    void ForceLevel(int32_t iLevel, CProgressionDefinition* pNext) {
        m_iLevelIndex = iLevel;
        SetNextProgressionItem(pNext);
    }
};

DEFINE_TYPE(CRecordingPlayerAttack) {}

// %g drops trailing zeros, so 10.0f is recorded as "10" and the expected texts stay short. Its
// longest output fits easily into 32 characters.
std::string Num(float fValue) {
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%g", static_cast<double>(fValue));
    return acText;
}

// Fixture with two definitions loaded in a fixed order: index 0 is 'A' with 100 points and index 1
// is 'B' with 200. The tests rely on these indices and amounts. The player is left to each test,
// because the answers without one are checked too.
class ProgressionFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        RegisterAllTypes();
        // The record is global and outlives a test, so it is emptied here.
        g_attack = SAttackRecord();
        ASSERT_EQ(Eval("Game.LoadProgressionDef('CProgressionDefinition', {sItemID = 'A', fPX = 100})"), "true");
        ASSERT_EQ(Eval("Game.LoadProgressionDef('CProgressionDefinition', {sItemID = 'B', fPX = 200})"), "true");
    }
    void TearDown() override { ScriptApiTest::TearDown(); }

    // Creates a component from its registered type, which is why RegisterAllTypes() must have run.
    // It then sets the key, adds the component and refreshes the entity's cache. The type T must
    // match the object made, as the result is used as T without a further check.
    template <class T>
    T* Add(CEntity* pEntity, const char* pszKey) {
        T* pComponent = CreateComponent<T>(T::GetStaticType());
        // An EXPECT, because gtest's ASSERT macros only work in functions that return void.
        EXPECT_NE(pComponent, nullptr);
        pComponent->Setup(CRntString(pszKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        pEntity->UpdateComponentCache();
        return pComponent;
    }
    // The player "Hero" with a recording player attack.
    CEntity* Player() {
        CEntity* pHero = Filed("Hero");
        // The attack is added before the entity is marked, so the player has it from the start.
        m_pAttack = Add<CRecordingPlayerAttack>(pHero, "ATTACK");
        // Unlocks the one item that HasProgressionItem is later asked for.
        m_pAttack->ForceUnlocked("Whip", true);
        m_pGame->MarkAsPlayer(pHero);
        return pHero;
    }
    CRecordingPlayerAttack* m_pAttack = nullptr;
    // The index must be below the count of the list. The pointer belongs to the game and must not
    // be used after ClearProgressionDefs().
    CProgressionDefinition* Definition(uint32_t uIndex) { return m_pGame->GetProgressionDefs()[uIndex]; }
    // Joins the recorded calls with ";" and empties the record, so each check sees only what
    // happened since the one before.
    std::string Calls() {
        std::string joined;
        for (const std::string& call : g_attack.calls) joined += (joined.empty() ? "" : ";") + call;
        g_attack.calls.clear();
        return joined;
    }
};

TEST_F(ProgressionFunctionsTest, DefinitionsStartWhereTheOneBeforeEnds) {
    ASSERT_EQ(m_pGame->GetProgressionDefs().GetCount(), 2u);
    EXPECT_EQ(Definition(0)->GetRunningStart(), 0.0f);
    // A starts at 0 and takes 100, so B starts at 0 + 100 = 100.
    EXPECT_EQ(Definition(1)->GetRunningStart(), 100.0f);
    // A name loaded already (any letter case) is refused and the first stays.
    EXPECT_EQ(Eval("Game.LoadProgressionDef('CProgressionDefinition', {sItemID = 'a', fPX = 5})"), "false");
    ASSERT_EQ(m_pGame->GetProgressionDefs().GetCount(), 2u);
    // Still 100 and not 5: the refused load did not overwrite the stored definition.
    EXPECT_EQ(Definition(0)->m_fPX, 100.0f);
    // A class that makes no definition loads nothing and answers true; arguments that do not read, false.
    EXPECT_EQ(Eval("Game.LoadProgressionDef('NoSuchClass', {sItemID = 'C'})"), "true");
    EXPECT_EQ(Eval("Game.LoadProgressionDef('CProgressionDefinition')"), "false");
    EXPECT_EQ(m_pGame->GetProgressionDefs().GetCount(), 2u);
    EXPECT_EQ(Run("Game.PrintProgressionDefs()"), "");
}

TEST_F(ProgressionFunctionsTest, ExperienceAndCombosGoToThePlayersAttack) {
    // Without a player every one of these answers false, even the item query that answers true
    // once there is a player.
    for (const char* pszCall : {"Game.HasProgressionItem('')", "Game.AddPX(10, 'enemy', '')", "Game.UnlockAllCombos()",
                                "Game.UnlockNextCombo()"})
        EXPECT_EQ(Eval(pszCall), "false") << pszCall << " without a player";
    // Filed so that the name in AddPX below leads to an entity.
    Filed("Grunt01");
    Player();
    EXPECT_EQ(Eval("Game.HasProgressionItem('')"), "true");
    EXPECT_EQ(Eval("Game.HasProgressionItem('Whip')"), "true");
    EXPECT_EQ(Eval("Game.HasProgressionItem('Axe')"), "false");
    EXPECT_EQ(Eval("Game.AddPX(10, 'enemy', 'Grunt01')"), "true");
    EXPECT_EQ(Eval("Game.AddPX(5, 'boss', '')"), "true");
    EXPECT_EQ(Calls(), "px 10 enemy Grunt01;px 5 boss -");
    // The answer stays true whichever way the toggle goes. It tells that the call reached the
    // attack, not which state it left.
    EXPECT_EQ(Eval("Game.UnlockAllCombos()"), "true");
    EXPECT_TRUE(m_pAttack->AreAllCombosUnlocked());
    EXPECT_EQ(Eval("Game.UnlockAllCombos()"), "true");
    EXPECT_FALSE(m_pAttack->AreAllCombosUnlocked()) << "a toggle";
    EXPECT_EQ(Eval("Game.UnlockNextCombo()"), "true");
    ASSERT_EQ(Run("Game.UnlockCombosByPX()"), "");
    // A boss definition the team manager does not have gives nothing.
    EXPECT_EQ(Eval("Game.AddBossPX('Boss01')"), "false");
    // The earlier check emptied the record, so this also shows that the combo calls gave no
    // experience.
    EXPECT_EQ(Calls(), "");
}

TEST_F(ProgressionFunctionsTest, LevelUpRefillsLifeAndEnergyOncePerDefinition) {
    CEntity* pHero = Player();
    auto* pMagic = Add<CMagicComponent>(pHero, "MAGIC");
    // Life and energy are given different full values, 100 and 80, so that a mix-up of the two
    // would show.
    pMagic->SetMaxEnergy(80.0f);
    CTestLife* pLife = Add<CTestLife>(pHero, "LIFE");
    pLife->ForceLife(20.0f, 100.0f);
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);

    ASSERT_EQ(Run("Game.OnLevelUp()"), "");
    EXPECT_EQ(pLife->GetCurrentLife(), 20.0f) << "no current definition: nothing";
    // Definition(0) becomes the attack's next item, which gives the level-up something to work
    // with.
    m_pAttack->ForceLevel(0, Definition(0));
    ASSERT_EQ(Run("Game.OnLevelUp()"), "");
    EXPECT_EQ(pLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(pMagic->GetEnergy(), 80.0f);
    // The game remembers the definition it has served. That is what tells a repeated call from a
    // new level.
    EXPECT_EQ(m_pGame->GetLevelUpDefinition(), Definition(0));
    pLife->ForceLife(20.0f, 100.0f);
    // Both values are lowered again, since a second refill could not be seen on full ones.
    pMagic->SetEnergy(0.0f, false);
    ASSERT_EQ(Run("Game.OnLevelUp()"), "");
    EXPECT_EQ(pLife->GetCurrentLife(), 20.0f) << "the same definition again";
    EXPECT_EQ(pMagic->GetEnergy(), 0.0f);
    // A definition other than the remembered one refills again.
    m_pAttack->ForceLevel(1, Definition(1));
    ASSERT_EQ(Run("Game.OnLevelUp()"), "");
    EXPECT_EQ(pLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(pMagic->GetEnergy(), 80.0f);
    // The stored definition is held weakly.
    m_pAttack->ForceLevel(0, nullptr);
    // The attack's pointer was cleared on the line above, so that it does not outlast the
    // definitions destroyed here.
    m_pGame->ClearProgressionDefs();
    EXPECT_EQ(m_pGame->GetLevelUpDefinition(), nullptr);
}

TEST_F(ProgressionFunctionsTest, StatisticsGiveTheExperienceTheLevelAndThePartReached) {
    // select('#') counts returned values. A count of 0 means that nothing came back at all,
    // whereas a returned nil would count as 1.
    EXPECT_EQ(Eval("select('#', Game.GetPXStats())"), "0") << "no player";
    CEntity* pHero = Player();
    EXPECT_EQ(Eval("select('#', Game.GetPXStats())"), "0") << "no inventory";
    auto* pInventory = Add<CInventoryComponent>(pHero, "INVENTORY");
    EXPECT_EQ(RunFor("local t = Game.GetPXStats() r = t.PX .. ' ' .. t.Level .. ' ' .. t.NextLevelPct"), "0 1 0")
        << "no definition reached";
    // With 150 points and B starting at 100 with a size of 200, the part reached is (150 - 100) /
    // 200 = 0.25.
    pInventory->SetItemAmount(CRntString("ITEM_PX"), 150.0f, false);
    m_pAttack->ForceLevel(1, Definition(1));
    EXPECT_EQ(RunFor("local t = Game.GetPXStats() r = t.PX .. ' ' .. t.Level .. ' ' .. t.NextLevelPct"), "150 2 0.25");
    // A definition that requires nothing is reached at 0, not divided by.
    ASSERT_EQ(Eval("Game.LoadProgressionDef('CProgressionDefinition', {sItemID = 'Free', fPX = 0})"), "true");
    // 'Free' is the third definition and starts at 100 + 200 = 300. Its size of 0 would be the
    // divisor, so the part is given as 0.
    m_pAttack->ForceLevel(2, Definition(2));
    EXPECT_EQ(RunFor("local t = Game.GetPXStats() r = t.NextLevelPct"), "0");
}

TEST_F(ProgressionFunctionsTest, FloatingExperienceAnswersForTheEntity) {
    Filed("Grunt01");
    EXPECT_FALSE(m_pGame->IsPXInfoEnabled());
    EXPECT_EQ(Eval("Game.ThrowPX(25, 'Grunt01')"), "true") << "shown or not, the entity exists";
    EXPECT_EQ(Eval("Game.ThrowPX(25, 'Nobody')"), "false");
    EXPECT_EQ(Eval("Game.EnablePXInfo(true)"), "true");
    EXPECT_TRUE(m_pGame->IsPXInfoEnabled());
    EXPECT_EQ(Eval("Game.EnablePXInfo(false, 1)"), "false") << "arguments that do not read";
    // The refused call carried false, and the switch is still on.
    EXPECT_TRUE(m_pGame->IsPXInfoEnabled());
}

}  // namespace
