// The "Game" functions on experience and progression: the definitions, the
// experience given to the player attack, the level-up once per definition and
// the statistics the HUD reads. The player attack and the magic are not built:
// recording stand-ins answer through their tables.
#include <cstdio>
#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "game/components/combat/SAttackSeams.h"
#include "game/components/combat/SMagicSeams.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/ProgressionDefinition.h"
#include "tests/script/ScriptApiTestSupport.h"
#include "tests/support/life/TestLife.h"
#include "tests/support/seams/ResetSeamTables.h"

using base::global::CRntString;

namespace {

// A plain component standing where the player attack or the magic would be.
class CProgressStandIn : public CComponent {
    DECLARE_TYPE(CProgressStandIn, CComponent)
};

DEFINE_TYPE(CProgressStandIn) {}

struct SAttackRecord {
    std::vector<std::string> calls;
    CProgressionDefinition* pCurrent = nullptr;
    int32_t iLevel = 0;
};
SAttackRecord g_attack;

std::string Num(float fValue) {
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%g", static_cast<double>(fValue));
    return acText;
}

void InstallStandIns() {
    g_AttackSeams.AddPX = [](CComponent*, float fAmount, const char* pszSource, CEntity* pFrom) {
        g_attack.calls.push_back("px " + Num(fAmount) + " " + pszSource + " " +
                                 (pFrom != nullptr ? pFrom->GetName().CStr() : "-"));
    };
    g_AttackSeams.IsComboUnlocked = [](CComponent*, const CRntString& sCombo) { return sCombo == "Whip"; };
    g_AttackSeams.GetCurrentProgressionDef = [](CComponent*) { return g_attack.pCurrent; };
    g_AttackSeams.GetProgressionLevel = [](CComponent*) { return g_attack.iLevel; };
    g_AttackSeams.UnlockCombosByPX = [](CComponent*) { g_attack.calls.push_back("by px"); };
    g_AttackSeams.ToggleAllCombosUnlocked = [](CComponent*) { g_attack.calls.push_back("toggle all"); };
    g_AttackSeams.UnlockNextCombo = [](CComponent*) { g_attack.calls.push_back("next"); };
    g_MagicSeams.GetMagic = [](CEntity*, float& fMagic, float& fMax, float& fFactor) {
        fMagic = 0.0f;
        fMax = 80.0f;
        fFactor = 1.0f;
        return true;
    };
    g_MagicSeams.AddEnergy = [](CComponent*, float fAmount) { g_attack.calls.push_back("energy " + Num(fAmount)); };
}

class ProgressionFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        RegisterAllTypes();
        g_attack = SAttackRecord();
        InstallStandIns();
        ASSERT_EQ(Eval("Game.LoadProgressionDef('CProgressionDefinition', {sItemID = 'A', fPX = 100})"), "true");
        ASSERT_EQ(Eval("Game.LoadProgressionDef('CProgressionDefinition', {sItemID = 'B', fPX = 200})"), "true");
    }
    void TearDown() override {
        test::ResetSeamTables();
        ScriptApiTest::TearDown();
    }

    template <class T>
    T* Add(CEntity* pEntity, const char* pszKey) {
        T* pComponent = CreateComponent<T>(T::GetStaticType());
        EXPECT_NE(pComponent, nullptr);
        pComponent->Setup(CRntString(pszKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        pEntity->UpdateComponentCache();
        return pComponent;
    }
    // The player "Hero" with an attack stand-in.
    CEntity* Player() {
        CEntity* pHero = Filed("Hero");
        Add<CProgressStandIn>(pHero, "ATTACK");
        m_pGame->MarkAsPlayer(pHero);
        return pHero;
    }
    CProgressionDefinition* Definition(uint32_t uIndex) { return m_pGame->GetProgressionDefs()[uIndex]; }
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
    EXPECT_EQ(Definition(1)->GetRunningStart(), 100.0f);
    // A name loaded already (any letter case) is refused and the first stays.
    EXPECT_EQ(Eval("Game.LoadProgressionDef('CProgressionDefinition', {sItemID = 'a', fPX = 5})"), "false");
    ASSERT_EQ(m_pGame->GetProgressionDefs().GetCount(), 2u);
    EXPECT_EQ(Definition(0)->m_fPX, 100.0f);
    // A class that makes no definition loads nothing and answers true; arguments that do not read, false.
    EXPECT_EQ(Eval("Game.LoadProgressionDef('NoSuchClass', {sItemID = 'C'})"), "true");
    EXPECT_EQ(Eval("Game.LoadProgressionDef('CProgressionDefinition')"), "false");
    EXPECT_EQ(m_pGame->GetProgressionDefs().GetCount(), 2u);
    EXPECT_EQ(Run("Game.PrintProgressionDefs()"), "");
}

TEST_F(ProgressionFunctionsTest, ExperienceAndCombosGoToThePlayersAttack) {
    for (const char* pszCall : {"Game.HasProgressionItem('')", "Game.AddPX(10, 'enemy', '')", "Game.UnlockAllCombos()",
                                "Game.UnlockNextCombo()"})
        EXPECT_EQ(Eval(pszCall), "false") << pszCall << " without a player";
    Filed("Grunt01");
    Player();
    EXPECT_EQ(Eval("Game.HasProgressionItem('')"), "true");
    EXPECT_EQ(Eval("Game.HasProgressionItem('Whip')"), "true");
    EXPECT_EQ(Eval("Game.HasProgressionItem('Axe')"), "false");
    EXPECT_EQ(Eval("Game.AddPX(10, 'enemy', 'Grunt01')"), "true");
    EXPECT_EQ(Eval("Game.AddPX(5, 'boss', '')"), "true");
    EXPECT_EQ(Calls(), "px 10 enemy Grunt01;px 5 boss -");
    EXPECT_EQ(Eval("Game.UnlockAllCombos()"), "true");
    EXPECT_EQ(Eval("Game.UnlockNextCombo()"), "true");
    ASSERT_EQ(Run("Game.UnlockCombosByPX()"), "");
    EXPECT_EQ(Calls(), "toggle all;next;by px");
    // A boss definition the team manager does not have gives nothing.
    EXPECT_EQ(Eval("Game.AddBossPX('Boss01')"), "false");
    EXPECT_EQ(Calls(), "");
}

TEST_F(ProgressionFunctionsTest, LevelUpRefillsLifeAndEnergyOncePerDefinition) {
    CEntity* pHero = Player();
    Add<CProgressStandIn>(pHero, "MAGIC");
    CTestLife* pLife = Add<CTestLife>(pHero, "LIFE");
    pLife->ForceLife(20.0f, 100.0f);
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);

    ASSERT_EQ(Run("Game.OnLevelUp()"), "");
    EXPECT_EQ(pLife->GetCurrentLife(), 20.0f) << "no current definition: nothing";
    g_attack.pCurrent = Definition(0);
    ASSERT_EQ(Run("Game.OnLevelUp()"), "");
    EXPECT_EQ(pLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(Calls(), "energy 80");
    EXPECT_EQ(m_pGame->GetLevelUpDefinition(), Definition(0));
    pLife->ForceLife(20.0f, 100.0f);
    ASSERT_EQ(Run("Game.OnLevelUp()"), "");
    EXPECT_EQ(pLife->GetCurrentLife(), 20.0f) << "the same definition again";
    EXPECT_EQ(Calls(), "");
    g_attack.pCurrent = Definition(1);
    ASSERT_EQ(Run("Game.OnLevelUp()"), "");
    EXPECT_EQ(pLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(Calls(), "energy 80");
    // The stored definition is held weakly.
    g_attack.pCurrent = nullptr;
    m_pGame->ClearProgressionDefs();
    EXPECT_EQ(m_pGame->GetLevelUpDefinition(), nullptr);
}

TEST_F(ProgressionFunctionsTest, StatisticsGiveTheExperienceTheLevelAndThePartReached) {
    EXPECT_EQ(Eval("select('#', Game.GetPXStats())"), "0") << "no player";
    CEntity* pHero = Player();
    EXPECT_EQ(Eval("select('#', Game.GetPXStats())"), "0") << "no inventory";
    auto* pInventory = Add<CInventoryComponent>(pHero, "INVENTORY");
    EXPECT_EQ(RunFor("local t = Game.GetPXStats() r = t.PX .. ' ' .. t.Level .. ' ' .. t.NextLevelPct"), "0 1 0")
        << "no definition reached";
    pInventory->SetItemAmount(CRntString("ITEM_PX"), 150.0f, false);
    g_attack.iLevel = 1;
    g_attack.pCurrent = Definition(1);
    EXPECT_EQ(RunFor("local t = Game.GetPXStats() r = t.PX .. ' ' .. t.Level .. ' ' .. t.NextLevelPct"), "150 2 0.25");
    // A definition that requires nothing is reached at 0, not divided by.
    ASSERT_EQ(Eval("Game.LoadProgressionDef('CProgressionDefinition', {sItemID = 'Free', fPX = 0})"), "true");
    g_attack.pCurrent = Definition(2);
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
    EXPECT_TRUE(m_pGame->IsPXInfoEnabled());
}

}  // namespace
