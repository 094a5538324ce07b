// The "Game" functions on life, energy, items and magic, the debugging
// statistics, the frame-rate cap and the test message. The magic is the real
// component (its active power set by the test); the player attack records its
// selections.
#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/stats/StatsRegistry.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "tests/script/ScriptApiTestSupport.h"
#include "tests/support/attack/TestPlayerAttack.h"
#include "tests/support/life/TestLife.h"
#include "window/FrameTimer.h"

using base::global::CRntString;

namespace {

// The magic with its active power set by the test.
class CForcedMagic : public CMagicComponent {
    // Gives the class a type of its own, which Add needs, as it creates components from T's static
    // type.
    DECLARE_TYPE(CForcedMagic, CMagicComponent)
public:
    void ForceActivePower(int32_t iPower) { m_iActivePower = iPower; }
};

DEFINE_TYPE(CForcedMagic) {}

// What the stand-ins were asked.
struct SRecord {
    std::vector<std::string> calls;
};
// Shared by the whole file. SetUp replaces it before each test and Calls empties it on each read.
SRecord g_record;

void Note(const std::string& call) { g_record.calls.push_back(call); }

// The player attack, recording the secondary weapon it is asked to select.
class CSelectingPlayerAttack : public CTestPlayerAttack {
    DECLARE_TYPE(CSelectingPlayerAttack, CTestPlayerAttack)

public:
    // Notes the request without calling the base or changing m_iActiveSecondary, so the active
    // weapon stays what ForceActive set until the next case.
    void StartSecondaryWeapon(int32_t iIndex) override { Note("select " + std::to_string(iIndex)); }
    void ForceActive(int32_t iIndex) { m_iActiveSecondary = iIndex; }
};
DEFINE_TYPE(CSelectingPlayerAttack) {}

// "%g" writes whole values without decimals, so 10.0f gives "10" and the states below can be
// compared as short strings.
std::string Num(float fValue) {
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%g", static_cast<double>(fValue));
    return acText;
}

class LifeItemMagicFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        // The types must be registered before Add creates components from them.
        RegisterAllTypes();
        g_record = SRecord();
    }
    void TearDown() override {
        ScriptApiTest::TearDown();
        // Goes after the base fixture's teardown, so the registry is still there while that runs.
        CFactionRegistry::DestroyInstance();
    }

    template <class T>
    T* Add(CEntity* pEntity, const char* pszKey) {
        // The component is set up before it is attached, and the entity's cache is refreshed after
        // each one, so that the script functions can find it. T must be a registered type.
        T* pComponent = CreateComponent<T>(T::GetStaticType());
        EXPECT_NE(pComponent, nullptr);
        pComponent->Setup(CRntString(pszKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        pEntity->UpdateComponentCache();
        return pComponent;
    }
    // A filed entity with a life at (life, max) in the faction ("" for none).
    CTestLife* Living(const char* pszName, const char* pszFaction, float fLife, float fMax) {
        CEntity* pEntity = Filed(pszName);
        CTestLife* pLife = Add<CTestLife>(pEntity, "LIFE");
        pLife->ForceLife(fLife, fMax);
        // The state is forced to agree with the life: 0 or less makes the entity dead from the
        // start.
        pLife->ForceState(fLife > 0.0f ? CLifeComponent::E_LIFE_ALIVE : CLifeComponent::E_LIFE_DEAD);
        // With an empty faction name the entity gets no faction component at all, which is a
        // different case from a neutral one.
        if (*pszFaction != '\0') {
            EXPECT_TRUE(Add<CFactionComponent>(pEntity, "FACTION")->SetFaction(CRntString(pszFaction)));
        }
        return pLife;
    }
    // The stand-ins' calls since the last read, joined by ";".
    std::string Calls() {
        std::string joined;
        for (const std::string& call : g_record.calls) joined += (joined.empty() ? "" : ";") + call;
        g_record.calls.clear();
        return joined;
    }
    // Gives the number of values the call returns. "0" means no value, where a returned nil would
    // give "1".
    std::string Count(const std::string& call) { return Eval("select('#', " + call + ")"); }
};

TEST_F(LifeItemMagicFunctionsTest, LifeIsSetClampedRestoredAndChangedByFractions) {
    CTestLife* pLife = Living("E", "", 50.0f, 100.0f);
    struct SCase {
        const char* pszCall;
        float fLife;
    };
    const SCase kCases[] = {
        {"Game.SetEntityLife('E', 150)", 100.0f},       {"Game.SetEntityLife('E', -5)", 0.0f},
        {"Game.SetEntityLifePct('E', 0.5)", 50.0f},     {"Game.AddLifePctToEntity('E', 0.25)", 75.0f},
        {"Game.AddLifePctToEntity('E', -0.25)", 75.0f}, {"Game.RemoveLifePctToEntity('E', 0.5)", 25.0f},
        {"Game.RecoverEntityLife('E')", 100.0f},        {"Game.AddLifePctToEntity('E', 0.5)", 100.0f},
        {"Game.SetEntityLife('E', 0)", 0.0f},           {"Game.RemoveLifePctToEntity('E', 0.5)", 0.0f},
    };
    // The cases form a chain, each starting from the life the one before left, so their order
    // matters. Fractions are of the maximum, not of the current life: from 75, removing 0.5 takes
    // 50 and leaves 25. Results are held between 0 and 100, and a negative fraction, as in adding
    // -0.25 at 75, changes nothing.
    for (const SCase& c : kCases) {
        ASSERT_EQ(Run(c.pszCall), "") << c.pszCall;
        EXPECT_FLOAT_EQ(pLife->GetCurrentLife(), c.fLife) << c.pszCall;
    }
    // A positive life brings a dead entity back to life.
    pLife->ForceState(CLifeComponent::E_LIFE_DEAD);
    ASSERT_EQ(Run("Game.SetEntityLife('E', 30)"), "");
    EXPECT_EQ(pLife->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
    // Unknown entities are passed over without a script error.
    EXPECT_EQ(Run("Game.SetEntityLife('Nobody', 30) Game.RecoverEntityLife('Nobody')"), "");
}

TEST_F(LifeItemMagicFunctionsTest, KillAllEnemiesKillsOnlyLivingEnemies) {
    // Each entity stands for one case: a living enemy, a dead one, another faction, a neutral, a
    // life without a faction, and a faction without a life. The last two have no checks of their
    // own, but the call has to get past them without an error.
    CTestLife* pEnemy = Living("Grunt01", "Enemies", 40.0f, 100.0f);
    CTestLife* pDead = Living("Grunt02", "Enemies", 0.0f, 100.0f);
    CTestLife* pHero = Living("Hero", "Players", 60.0f, 100.0f);
    CTestLife* pNeutral = Living("Crate01", "Neutral", 10.0f, 10.0f);
    Living("Ghost01", "", 5.0f, 5.0f);
    CEntity* pLifeless = Filed("Spirit01");
    Add<CFactionComponent>(pLifeless, "FACTION")->SetFaction(CRntString("Enemies"));

    ASSERT_EQ(Run("Game.KillAllEnemies()"), "");
    EXPECT_EQ(pEnemy->GetLifeState(), CLifeComponent::E_LIFE_DEAD);
    EXPECT_EQ(pEnemy->GetCurrentLife(), 0.0f);
    // One call shows that the enemy died through the component's death handling and not just by
    // having its life set to 0.
    EXPECT_EQ(pEnemy->m_iDeathCalls, 1);
    EXPECT_EQ(pDead->m_iDeathCalls, 0) << "the dead are left alone";
    EXPECT_EQ(pHero->GetCurrentLife(), 60.0f);
    EXPECT_EQ(pNeutral->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
}

TEST_F(LifeItemMagicFunctionsTest, ItemsAreSetAndAskedFor) {
    Add<CInventoryComponent>(Filed("Hero"), "INVENTORY");
    Filed("Bare01");
    // An item never set counts 0 and is not owned, as long as the entity has an inventory. Without
    // one, no value is returned at all, as checked further down.
    EXPECT_EQ(Eval("Game.GetItemAmount('Hero', 'Key')"), "0");
    EXPECT_EQ(Eval("Game.HasItem('Hero', 'Key')"), "false");
    ASSERT_EQ(Run("Game.SetItemAmount('Hero', 'Coin', 2.5) Game.SetItem('Hero', 'Key')"), "");
    EXPECT_EQ(Eval("Game.GetItemAmount('Hero', 'Coin')"), "2.5");
    EXPECT_EQ(Eval("Game.HasItem('Hero', 'Key')"), "true");
    // An amount of 0 is the same as not having the item, even after it was set before.
    ASSERT_EQ(Run("Game.SetItemAmount('Hero', 'Key', 0)"), "");
    EXPECT_EQ(Eval("Game.HasItem('Hero', 'Key')"), "false");
    // A missing entity or inventory answers nothing (not the item's name, a true value).
    for (const char* pszCall :
         {"Game.HasItem('Nobody', 'Key')", "Game.HasItem('Bare01', 'Key')", "Game.GetItemAmount('Nobody', 'Key')"})
        EXPECT_EQ(Count(pszCall), "0") << pszCall;
    EXPECT_EQ(Run("Game.SetItem('Nobody', 'Key') Game.SetItemAmount('Bare01', 'Key', 1)"), "");
}

TEST_F(LifeItemMagicFunctionsTest, PowersAreNamedInLowerCaseAndToggledOnlyWhenTheyChange) {
    CEntity* pE = Filed("E");
    CInventoryComponent* pInventory = Add<CInventoryComponent>(pE, "INVENTORY");
    auto* pMagic = Add<CForcedMagic>(pE, "MAGIC");
    // Done after the inventory is on the entity, because owning a power is kept there as an item.
    pMagic->BindSiblings();
    // The maximum sets the scale for the fraction case: 0.5 * 80 = 40.
    pMagic->SetMaxEnergy(80.0f);
    Filed("Plain01");
    // Lua callback that joins the names of lost powers in "lost". It is not reset between cases,
    // so it is read once after the loop.
    ASSERT_EQ(Run("lost = '' guicallbacks = { OnLoseMagicPower = function(p) lost = lost .. p end }"), "");
    // The state after each call: active power, energy, light and dark items.
    const auto State = [&] {
        return Num(float(pMagic->GetActivePower())) + " " + Num(pMagic->GetEnergy()) + " " +
               Num(pInventory->GetItemAmount(CRntString("ITEM_LIGHT_MAGIC"))) + " " +
               Num(pInventory->GetItemAmount(CRntString("ITEM_DARK_MAGIC")));
    };
    // Power 0 is none, 1 is light and 2 is dark. Activating the active power leaves it on, and
    // deactivating one that is not active does nothing. Losing a power clears its item, and the
    // active power goes to 0 only if it was the one lost: with light active, losing dark gives "1
    // 10 1 0". Energy -5 is held at 0 and also ends the active power, giving "0 0 1 1".
    struct SCase {
        int32_t iActive;
        const char* pszCall;
        const char* pszState;
    };
    // Each case starts with energy 10 and both powers owned.
    const SCase kCases[] = {
        {2, "Game.ActivateMagicPower('E', 'Dark')", "2 10 1 1"},
        {0, "Game.ActivateMagicPower('E', 'Dark')", "2 10 1 1"},
        {2, "Game.ActivateMagicPower('E', 'LIGHT')", "1 10 1 1"},
        {2, "Game.DeactivateMagicPower('E', 'light')", "2 10 1 1"},
        {2, "Game.DeactivateMagicPower('E', 'dArK')", "0 10 1 1"},
        {0, "Game.ActivateMagicPower('E', 'fire')", "0 10 1 1"},
        {1, "Game.LoseMagicPower('E', 'light')", "0 10 0 1"},
        {1, "Game.LoseMagicPower('E', 'Dark')", "1 10 1 0"},
        {0, "Game.LoseMagicPower('E', 'fire')", "0 10 1 1"},
        {0, "Game.ObtainMagicPower('E', 'Light', true)", "0 60 1 1"},  // the floor of difficulty 0
        {0, "Game.ObtainMagicPower('E', 'dark', false)", "0 10 1 1"},
        {1, "Game.SetEntityEnergy('E', 30)", "1 30 1 1"},
        {1, "Game.SetEntityEnergy('E', -5)", "0 0 1 1"},
        {0, "Game.SetEntityEnergyPct('E', 0.5)", "0 40 1 1"},
        {1, "Game.ActivateMagicPower('Plain01', 'dark') Game.SetEntityEnergy('Nobody', 1)", "1 10 1 1"},
    };
    for (const SCase& c : kCases) {
        // Items, energy and active power are all put back before each call, so unlike a chain the
        // cases can be reordered, except for the order of names in "lost".
        pInventory->SetItemAmount(CRntString("ITEM_LIGHT_MAGIC"), 1.0f, false);
        pInventory->SetItemAmount(CRntString("ITEM_DARK_MAGIC"), 1.0f, false);
        pMagic->SetEnergy(10.0f, false);
        pMagic->ForceActivePower(c.iActive);
        ASSERT_EQ(Run(c.pszCall), "") << c.pszCall;
        EXPECT_EQ(State(), c.pszState) << c.pszCall;
    }
    // The callback gets the name with a capital whatever the script wrote: 'light' arrived as
    // "Light". The unknown 'fire' did not call it.
    EXPECT_EQ(Eval("lost"), "LightDark");
    pMagic->ForceActivePower(0);
    // With a magic component but no active power the answer is an empty string; for an unknown
    // entity, below, there is no value at all.
    EXPECT_EQ(Eval("Game.CurrentMagicPower('E')"), "");
    pMagic->ForceActivePower(2);
    EXPECT_EQ(Eval("Game.CurrentMagicPower('E')"), "dark");
    pInventory->SetItemAmount(CRntString("ITEM_DARK_MAGIC"), 0.0f, false);
    EXPECT_EQ(Eval("Game.IsMagicPowerAvailable('E', 'LIGHT')"), "true");
    // Dark is still the active power here, yet the answer is false: availability follows the
    // inventory item and not the active power.
    EXPECT_EQ(Eval("Game.IsMagicPowerAvailable('E', 'dark')"), "false");
    EXPECT_EQ(Eval("Game.IsMagicPowerAvailable('E', 'fire')"), "false");
    EXPECT_EQ(Count("Game.IsMagicPowerAvailable('Plain01', 'light')"), "0");
    EXPECT_EQ(Eval("Game.IsMagicPowerAvailable('E', 'light', 'extra')"), "false") << "arguments that do not read";
    EXPECT_EQ(Count("Game.CurrentMagicPower('Nobody')"), "0");
}

TEST_F(LifeItemMagicFunctionsTest, EnergyGoesToThePlayersMagic) {
    CEntity* pHero = Filed("Hero");
    auto* pMagic = Add<CForcedMagic>(pHero, "MAGIC");
    pMagic->SetMaxEnergy(80.0f);
    pMagic->SetEnergy(10.0f, false);
    ASSERT_EQ(Run("Game.GiveEnergy(5)"), "");
    // The entity is named Hero and has magic, but gets nothing until the game has marked it as the
    // player.
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 10.0f) << "no player yet";
    m_pGame->MarkAsPlayer(pHero);
    ASSERT_EQ(Run("Game.GiveEnergy(5)"), "");
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 15.0f);
    // A player without magic: nothing answers and nothing breaks.
    CEntity* pPlain = Filed("Plain02");
    m_pGame->MarkAsPlayer(pPlain);
    EXPECT_EQ(
        Run("Game.GiveEnergy(5) Game.ActivateMagicPower('Plain02', 'dark') Game.SetEntityEnergyPct('Plain02', 1)"), "");
    EXPECT_EQ(Count("Game.CurrentMagicPower('Plain02')"), "0");
    EXPECT_EQ(Count("Game.IsMagicPowerAvailable('Plain02', 'dark')"), "0");
    // The energy given while Plain02 was the player must not have gone to the earlier player, so
    // 15 stays.
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 15.0f);
}

TEST_F(LifeItemMagicFunctionsTest, TheEnergyPickUpSwitches) {
    // The switches live outside the fixture, so they are reset here and again at the end to keep
    // this test apart from others.
    energy_pickup::ResetSwitches();
    ASSERT_EQ(Run("Game.AutoPickUpEnergy(300)"), "");
    EXPECT_FLOAT_EQ(energy_pickup::GetPickUpDistance(), 300.0f);
    EXPECT_FALSE(energy_pickup::IsAutoRecoverEnergy());
    ASSERT_EQ(Run("Game.AutoRecoverEnergy()"), "");
    EXPECT_TRUE(energy_pickup::IsAutoRecoverEnergy());
    // Turning on automatic recovery replaces the pick-up distance of 300 with -1, so the two modes
    // are not on together.
    EXPECT_FLOAT_EQ(energy_pickup::GetPickUpDistance(), -1.0f);
    ASSERT_EQ(Run("Game.AutoRecoverEnergy()"), "");
    EXPECT_FALSE(energy_pickup::IsAutoRecoverEnergy()) << "it flips";
    // The first call turns recovery on again and the second must turn it off while setting its own
    // distance, the same exclusion the other way round.
    ASSERT_EQ(Run("Game.AutoRecoverEnergy() Game.AutoPickUpEnergy(50)"), "");
    EXPECT_FALSE(energy_pickup::IsAutoRecoverEnergy());
    EXPECT_FLOAT_EQ(energy_pickup::GetPickUpDistance(), 50.0f);
    energy_pickup::ResetSwitches();
}

TEST_F(LifeItemMagicFunctionsTest, SecondaryWeaponsAreSelectedWhenNotSelectedAlready) {
    auto* pAttack = Add<CSelectingPlayerAttack>(Filed("Hero"), "ATTACK");
    // 'weapona' is index 0 and 'weaponb' index 1. A request goes out only when the named weapon is
    // not the active one. Names are compared with case, so "WeaponB" selects nothing, just like
    // the unknown "weaponc".
    const struct {
        int32_t iActive;
        const char* pszWeapon;
        const char* pszCalls;
    } kCases[] = {{0, "weapona", ""}, {0, "weaponb", "select 1"}, {1, "weapona", "select 0"},
                  {1, "weaponb", ""}, {0, "WeaponB", ""},         {0, "weaponc", ""}};
    for (const auto& c : kCases) {
        pAttack->ForceActive(c.iActive);
        ASSERT_EQ(Run(std::string("Game.ActivateSecondaryWeapon('Hero', '") + c.pszWeapon + "')"), "");
        EXPECT_EQ(Calls(), c.pszCalls) << c.pszWeapon << " with " << c.iActive;
    }
}

TEST_F(LifeItemMagicFunctionsTest, DebuggingValuesFrameRateAndTheTestMessage) {
    ASSERT_EQ(Run("Game.EnableCheckerTextures() Game.EnableMipmapTextures()"), "");
    EXPECT_EQ(base::stats::GetStat("DebugChecker"), 1.0f);
    EXPECT_EQ(base::stats::GetStat("DebugMipmap"), 1.0f);
    ASSERT_EQ(Run("Game.DisableCheckerTextures() Game.DisableMipmapTextures()"), "");
    EXPECT_EQ(base::stats::GetStat("DebugChecker"), 0.0f);
    EXPECT_EQ(base::stats::GetStat("DebugMipmap"), 0.0f);

    CFrameTimer* pTimer = CFrameTimer::GetInstance();
    // The timer is shared by the program, so its period is kept and put back once the frame-rate
    // checks are done.
    const uint32_t uBefore = pTimer->GetMinPeriod();
    ASSERT_EQ(Run("Game.SetFramerate(60)"), "");
    // The rate is turned into a period in whole units: 1000 / 60 = 16.67, cut to 16.
    EXPECT_EQ(pTimer->GetMinPeriod(), 16u);
    // A rate of 0 has no period and raises a script error, and the earlier setting must survive
    // it.
    EXPECT_NE(Run("Game.SetFramerate(0)"), "");
    EXPECT_EQ(pTimer->GetMinPeriod(), 16u) << "0 keeps the period";
    pTimer->SetMinPeriod(uBefore);

    // The message is scheduled through "Game.AddSF" by name.
    ASSERT_EQ(Run("shown = {} Game.AddSF = function(t, f, fmt, stage, text) shown[#shown + 1] = "
                  "t .. ' ' .. f .. ' ' .. fmt .. ' ' .. stage .. ' ' .. text end"),
              "");
    // The replaced AddSF writes down its arguments instead of scheduling. Test01 keeps a switch
    // between calls, so the first reports ACTIVATED and the second DEACTIVATED. In each entry "1"
    // is the first argument, followed by the function's name, the format "ss" for two strings, and
    // those strings: the stage and the text.
    ASSERT_EQ(Run("Game.Test01() Game.Test01()"), "");
    EXPECT_EQ(Eval("shown[1]"), "1 GUI.ShowMessage ss Ingame Test01 ACTIVATED");
    EXPECT_EQ(Eval("shown[2]"), "1 GUI.ShowMessage ss Ingame Test01 DEACTIVATED");
}

}  // namespace
