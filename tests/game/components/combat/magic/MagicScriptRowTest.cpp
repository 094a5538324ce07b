// The magic's script rows, called as scripts call them: "DeactivatePower",
// "RecoverMagic", the writes of "MaxEnergy", "MagicEnergy", "MagicEnergyPct"
// the read of "ActivePower" and "SetOfensiveSpiritPriorityTarget".
#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/combat/magic/MagicStartup.h"
#include "game/components/combat/magic/OfensiveSpiritComponent.h"
#include "game/components/combat/magic/VarenMagicComponent.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"
#include "tests/support/charclass/ClassFromSource.h"

namespace {

// Drives the script rows of a scripted hero and checks the magic component behind them. Methods go
// through Call, which returns the number of results and leaves them in m_results; properties go
// through the walker's Access methods, whose last argument is true to write and false to read. The
// hero starts without magic, and each test adds the kind it needs. Spirit classes must be
// registered before the magic is initialized, because that is when the spirit is made.
class MagicScriptRowTest : public ScriptMethodTest {
protected:
    void SetUp() override {
        ScriptMethodTest::SetUp();
        StartMagic();
        m_pWalker = MakeScripted<CWalkingEntityScriptComponent>("Hero", "scripts/hero.lua", "HeroNs", &m_pHero);
        ASSERT_NE(m_pWalker, nullptr);
    }
    void TearDown() override {
        StopMagic();
        ScriptMethodTest::TearDown();
    }
    // The text starts as "unset", so a row that returns true without writing an answer is caught.
    std::string ActivePower() {
        base::global::CRntString s("unset");
        EXPECT_TRUE(m_pWalker->AccessStringProperty("ActivePower", s, false));
        return s.CStr();
    }

    CWalkingEntityScriptComponent* m_pWalker = nullptr;
    CEntity* m_pHero = nullptr;
};

}  // namespace

TEST_F(MagicScriptRowTest, TheRowsReachTheMagicAndDoNothingWithoutIt) {
    EXPECT_EQ(ActivePower(), "") << "no magic: the empty text";
    float fValue = 50.0f;
    // Without magic the call is still accepted and gives no results.
    EXPECT_EQ(Call(m_pHero, "RecoverMagic", ""), 0);

    // The magic joins after the script component, and the rows must find it from here on.
    auto* pMagic = Add<CMagicComponent>(m_pHero, "MAGIC");
    pMagic->SetMaxEnergy(200.0f);
    // The value is a fraction of the maximum, not a number of percent: 0.5 x 200 = 100.
    fValue = 0.5f;
    EXPECT_TRUE(m_pWalker->AccessFloatProperty("MagicEnergyPct", fValue, true));
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 100.0f);
    fValue = 300.0f;
    EXPECT_TRUE(m_pWalker->AccessFloatProperty("MagicEnergy", fValue, true));
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 200.0f) << "clamped to the maximum";
    fValue = 150.0f;
    EXPECT_TRUE(m_pWalker->AccessFloatProperty("MaxEnergy", fValue, true));
    EXPECT_FLOAT_EQ(pMagic->GetMaxEnergy(), 150.0f);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 150.0f) << "lowered to the new maximum";
    // Zeroed first, so the 150 can only come from the read.
    fValue = 0.0f;
    EXPECT_TRUE(m_pWalker->AccessFloatProperty("MaxEnergy", fValue, false));
    EXPECT_FLOAT_EQ(fValue, 150.0f);

    pMagic->ToggleDarkPower();
    EXPECT_EQ(ActivePower(), "dark");
    // With magic present but no power active the answer is "none"; the empty text is kept for an
    // entity without magic.
    Call(m_pHero, "DeactivatePower", "");
    EXPECT_EQ(ActivePower(), "none");
    // Energy drops to 10 so that the refill shows; it must stop at the lowered maximum of 150, not
    // the earlier 200.
    pMagic->SetEnergy(10.0f, false);
    Call(m_pHero, "RecoverMagic", "");
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 150.0f);
}

// Walks through the failures in the order the row meets them: the target, then the spirit, then
// the spirit's component. The first call lacks both target and magic, and the message names the
// target. A failure returns one result, its text.
TEST_F(MagicScriptRowTest, PriorityTargetReachesTheOfensiveSpiritOrNamesTheFailure) {
    EXPECT_EQ(Call(m_pHero, "SetOfensiveSpiritPriorityTarget", "sb", "Nobody", 1), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:Target entity does not exist"});
    Call(m_pHero, "SetOfensiveSpiritPriorityTarget", "sb", "Hero", 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:No ofensive spirit in entity"}) << "no magic";

    // A spirit class whose movement is not the offensive spirit's.
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    // The class has no component lines, so a spirit can be created but has no offensive movement
    // to take the target.
    CCharClass* pWrong = test_support::LoadClassSource("class ofensivespirit\n");
    ASSERT_NE(pWrong, nullptr);
    ASSERT_TRUE(pClasses->RegisterCharClass(base::global::CRntString("ofensivespirit"), pWrong));
    auto* pMagic = Add<CVarenMagicComponent>(m_pHero, "MAGIC");
    // Creates the spirit from the class registered above, so it cannot come earlier.
    pMagic->Initialize();
    // With the spirit known to exist, the next message can only be about its component.
    ASSERT_NE(pMagic->GetOfensiveSpirit(), nullptr);
    Call(m_pHero, "SetOfensiveSpiritPriorityTarget", "sb", "Hero", 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:No ofensive spirit component found"});
    // The manager is a singleton and both spirit tests register the same class name, so its
    // classes are dropped before the next test.
    CCharClassManager::DestroyInstance();
}

TEST_F(MagicScriptRowTest, PriorityTargetIsSetWithItsFlag) {
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    // The MOVEMENT line is what the failing case lacked; it gives the spirit the component that
    // receives the target.
    CCharClass* pSpirit = test_support::LoadClassSource(
        "class ofensivespirit\n"
        "component MOVEMENT COfensiveSpiritComponent 0 0\n");
    ASSERT_NE(pSpirit, nullptr);
    ASSERT_TRUE(pClasses->RegisterCharClass(base::global::CRntString("ofensivespirit"), pSpirit));
    auto* pMagic = Add<CVarenMagicComponent>(m_pHero, "MAGIC");
    pMagic->Initialize();
    COfensiveSpiritComponent* pComponent = pMagic->GetOfensiveSpiritComponent();
    ASSERT_NE(pComponent, nullptr);
    // Success returns no results, unlike the failures' single text.
    EXPECT_EQ(Call(m_pHero, "SetOfensiveSpiritPriorityTarget", "sb", "Hero", 1), 0);
    EXPECT_EQ(pComponent->GetPriorityTarget(), m_pHero);
    EXPECT_TRUE(pComponent->GetPriorityFlag());
    CCharClassManager::DestroyInstance();
}
