// The "Game" functions of debugging, the AI blackboards, enemy definitions,
// attacks and weaknesses, the AI switch and the player statistics' averages.
// The definitions and attacks are the AI test support's concrete test classes.
#include <string>

#include "base/global/RntString.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapStream.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/DebugManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/teams/TeamManager.h"
#include "tests/script/ScriptApiTestSupport.h"
#include "tests/support/ai/TestEnemyDefinition.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Each test starts with the engine types registered and works through script calls, then checks
// the effect either in the script's answer or directly on the C++ object behind it.
class DebugAiFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        RegisterAllTypes();
    }
    void TearDown() override {
        ScriptApiTest::TearDown();
        // Both managers are singletons that outlive a test. A definition such as BossDef or a
        // raised debug flag would otherwise still be there when the next test starts.
        CTeamManager::DestroyInstance();
        CDebugManager::DestroyInstance();
    }

    // A filed entity with an AI component naming the definition "GruntDef".
    CEntity* Enemy(const char* pszName) {
        CEntity* pEntity = Filed(pszName);
        // The definition is registered before the AI component is added, because the component
        // refers to it by name and not by pointer.
        test_support::RegisterTestDefinition("GruntDef");
        test_support::AddTestAI(pEntity, "GruntDef");
        return pEntity;
    }
};

TEST_F(DebugAiFunctionsTest, AIBlackboardWritesKeepTheStoredLetter) {
    Enemy("Grunt01");
    // The letter says how the value is stored. With 'i' the fraction is cut towards zero, so 2.9
    // becomes 2 and -2.9 becomes -2, not -3. The second write to count comes with another letter
    // and leaves the 2 in place. With 'b' the value is judged by Lua truth, where 0 counts as
    // true. An unknown letter or entity is passed over without an error.
    Run("Game.SetAIBlcProp('Grunt01', 'S', 'count', 'i', 2.9)\n"
        "Game.SetAIBlcProp('Grunt01', 'S', 'count', 'f', 7.5)\n"
        "Game.SetAIBlcProp('Grunt01', 'S', 'neg', 'i', -2.9)\n"
        "Game.SetAIBlcProp('Grunt01', 'S', 'speed', 'ff', 3)\n"
        "Game.SetAIBlcProp('Grunt01', 'S', 'seen', 'b', 0)\n"
        "Game.SetAIBlcProp('Grunt01', 'S', 'name', 's', 12)\n"
        "Game.SetAIBlcProp('Grunt01', 'S', 'odd', 'x', 1)\n"
        "Game.SetAIBlcProp('Nobody', 'S', 'count', 'i', 5)\n");
    const struct {
        const char* pszKey;
        const char* pszExpected;
    } cases[] = {{"count", "2"},   {"neg", "-2"},  {"speed", "nil"},  // "ff" writes nothing
                 {"seen", "true"}, {"name", "12"}, {"odd", "nil"},   {"missing", "nil"}};
    for (const auto& c : cases) {
        EXPECT_EQ(RunFor(std::string("r = Game.GetAIBlcProp('Grunt01', 'S', '") + c.pszKey + "')"), c.pszExpected)
            << c.pszKey;
    }
    EXPECT_EQ(RunFor("r = Game.GetAIBlcProp('Nobody', 'S', 'count')"), "nil");
    // Comparing with "nil" cannot tell a returned nil from no result at all. Counting the results
    // shows that a missing key returns no value.
    EXPECT_EQ(RunFor("r = select('#', Game.GetAIBlcProp('Grunt01', 'S', 'missing'))"), "0");
    // A missing text is the argument error.
    EXPECT_NE(RunFor("Game.SetAIBlcProp('Grunt01', 'S', 'count')").find("error"), std::string::npos);
    // An absent key argument raises, unlike a key that is given but not stored, which just yields
    // nothing.
    EXPECT_NE(RunFor("Game.GetAIBlcProp('Grunt01', 'S')").find("error"), std::string::npos);
}

TEST_F(DebugAiFunctionsTest, EnemyDefinitionsLoadOnceAndTakeTheirValues) {
    EXPECT_EQ(RunFor("r = Game.LoadEnemyDef('BossDef', 'CTestEnemyDef')"), "true");
    // The pointer is kept so that the second load can be shown to reuse this object and not build
    // a new one under the same name.
    CTypedObject* pDefinition = CTeamManager::GetInstance()->FindEnemyDefinition(CRntString("BossDef"));
    ASSERT_NE(pDefinition, nullptr);
    EXPECT_EQ(RunFor("r = Game.LoadEnemyDef('BossDef', 'CTestEnemyDef')"), "true");
    EXPECT_EQ(CTeamManager::GetInstance()->FindEnemyDefinition(CRntString("BossDef")), pDefinition);
    // The name is already taken by a definition loaded as CTestEnemyDef, so asking for it with
    // another class is refused and not answered with the existing object.
    EXPECT_EQ(RunFor("r = Game.LoadEnemyDef('BossDef', 'CTestBossDef')"), "false");
    EXPECT_EQ(RunFor("r = Game.LoadEnemyDef('GhostDef', 'NoSuchClass')"), "false");
    // The class is one that loaded above, so it is the surplus third argument that makes this call
    // answer false.
    EXPECT_EQ(RunFor("r = Game.LoadEnemyDef('GhostDef', 'CTestEnemyDef', 1)"), "false");

    // The script uses the registered variable name fLife, while the check reads the member
    // m_fLife, so this covers the way from the name to the field.
    EXPECT_EQ(RunFor("r = Game.SetEnemyDefValue('BossDef', 'fLife', 250)"), "true");
    EXPECT_FLOAT_EQ(CEnemyDefinition::From(pDefinition)->m_fLife, 250.0f);
    // An unknown variable or definition is an ordinary false here. Leaving the arguments out, as
    // below, raises an error instead.
    for (const char* pszCall :
         {"Game.SetEnemyDefValue('BossDef', 'xLife', 1)", "Game.SetEnemyDefValue('BossDef', '', 1)",
          "Game.SetEnemyDefValue('NoDef', 'fLife', 1)"})
        EXPECT_EQ(RunFor(std::string("r = ") + pszCall), "false") << pszCall;
    EXPECT_NE(RunFor("Game.SetEnemyDefValue('BossDef')").find("error"), std::string::npos);
}

// An attack value is found in three steps, by definition, attack and variable name, and a miss at
// any of them answers false. The trap value goes through the entity's thrower trap component to
// the weapon it holds.
TEST_F(DebugAiFunctionsTest, AttackAndTrapValuesReachTheirObjects) {
    Run("Game.LoadEnemyDef('GruntDef', 'CTestEnemyDef')");
    CEnemyDefinition* pDefinition =
        CEnemyDefinition::From(CTeamManager::GetInstance()->FindEnemyDefinition(CRntString("GruntDef")));
    ASSERT_NE(pDefinition, nullptr);
    // This is the same call that succeeds two lines below. It fails here because the freshly
    // loaded definition has no SWORD attack yet.
    EXPECT_EQ(RunFor("r = Game.SetAttackValue('GruntDef', 'SWORD', 'bCheckCanDodge', true)"), "false");
    CAttackDefinition* pSword = test_support::AddTestAttack(pDefinition, "SWORD", "attack1", 1.0f);
    EXPECT_EQ(RunFor("r = Game.SetAttackValue('GruntDef', 'SWORD', 'bCheckCanDodge', true)"), "true");
    EXPECT_TRUE(pSword->m_bCheckCanDodge);
    // These three calls miss at the variable, the attack and the definition in turn. They pass
    // false while the flag is true, so a write that reached the sword by mistake would show in the
    // check after them.
    EXPECT_EQ(RunFor("r = Game.SetAttackValue('GruntDef', 'SWORD', 'xCheck', false)"), "false");
    EXPECT_EQ(RunFor("r = Game.SetAttackValue('GruntDef', 'AXE', 'bCheckCanDodge', false)"), "false");
    EXPECT_EQ(RunFor("r = Game.SetAttackValue('NoDef', 'SWORD', 'bCheckCanDodge', false)"), "false");
    EXPECT_TRUE(pSword->m_bCheckCanDodge);

    CEntity* pTrap = Filed("TrapA");
    auto* pComponent = static_cast<CThrowerTrapComponent*>(CThrowerTrapComponent::Create(base::mem::E_ALLOC_LOGIC));
    // The name given here is the one the SetWeapon message below uses to address the component.
    pComponent->Setup(CRntString("THROWERTRAP"), 0, 0.0f);
    pTrap->AddComponent(pComponent);
    // A trap without a weapon has nothing to set.
    EXPECT_EQ(RunFor("r = select('#', Game.SetThrowerTrapWeaponValue('TrapA', 'fMagicOnBlockedFactor', 6))"), "0");
    // The weapon comes from a message with one integer parameter. Until it has been sent the
    // component has no weapon, which is the state the check above relies on.
    SComponentMessage weapon(CRntString("THROWERTRAP"), CRntString("SetWeapon"), E_MESSAGE_SET);
    weapon.m_Parameters.WriteFormat("i", 1);
    pTrap->SendMessage(weapon);
    // The variable set by the script belongs to the stream class, so the test stops here if the
    // weapon is of another kind.
    auto* pStream = CThrowerTrapStream::From(pComponent->GetWeapon());
    ASSERT_NE(pStream, nullptr);
    // The second call names an unknown entity and a different value. If it touched this trap, the
    // check would find 9 and not 6.
    Run("Game.SetThrowerTrapWeaponValue('TrapA', 'fMagicOnBlockedFactor', 6)\n"
        "Game.SetThrowerTrapWeaponValue('Nobody', 'fMagicOnBlockedFactor', 9)");
    EXPECT_FLOAT_EQ(pStream->m_fMagicOnBlockedFactor, 6.0f);
}

TEST_F(DebugAiFunctionsTest, WeaknessesKeepOnlyBooleansPerEnemyAndWeaponUse) {
    EXPECT_EQ(RunFor("r = Game.GetWeaknesses('Grunt', 'Axe')"), "nil");
    // Values that are not booleans are dropped, not converted. The 1 for bKill and the text for
    // bImmune therefore leave those flags false, and bStun alone is set.
    EXPECT_EQ(RunFor("r = Game.LoadEnemyWeaknesses('Grunt', 'Axe', {bKill = 1, bStun = true, bImmune = 'yes'})"),
              "true");
    // The flags are joined in a fixed order with bStun fourth, hence the single true in fourth
    // place. Flags the load did not mention read as false, not as nil.
    EXPECT_EQ(RunFor("local t = Game.GetWeaknesses('Grunt', 'Axe')\n"
                     "r = tostring(t.bDamage_x2) .. tostring(t.bHard) .. tostring(t.bKill) .. tostring(t.bStun) .."
                     " tostring(t.bGuardBreaker) .. tostring(t.bDamage) .. tostring(t.bImmune)"),
              "falsefalsefalsetruefalsefalsefalse");
    // Another use of a known enemy reads as cleared; an unknown use or enemy as nothing.
    EXPECT_EQ(RunFor("r = Game.GetWeaknesses('Grunt', 'Bottle').bStun"), "false");
    EXPECT_EQ(RunFor("r = Game.GetWeaknesses('Grunt', 'Sword')"), "nil");
    EXPECT_EQ(RunFor("r = Game.GetWeaknesses('Nobody', 'Axe')"), "nil");
    // Without a table the load answers false.
    EXPECT_EQ(RunFor("r = Game.LoadEnemyWeaknesses('Grunt', 'Axe')"), "false");
    // A later load replaces the flags.
    Run("Game.LoadEnemyWeaknesses('Grunt', 'Axe', {bKill = true})");
    // bStun was true after the first load and is not named in the second. It reads false now, so a
    // load does not merge with the earlier flags.
    EXPECT_EQ(RunFor("local t = Game.GetWeaknesses('Grunt', 'Axe')\nr = tostring(t.bKill) .. tostring(t.bStun)"),
              "truefalse");
}

TEST_F(DebugAiFunctionsTest, DebugFlagsFpsMetricsAndTheSpawnList) {
    // One argument answers false and leaves the flag alone. Two arguments return no value and flip
    // it, so the first such call sets the flag and the second clears it, although their texts
    // differ.
    EXPECT_EQ(RunFor("r = Game.Debug('a')"), "false");
    EXPECT_FALSE(CDebugManager::GetInstance()->IsDebugFlagSet());
    EXPECT_EQ(RunFor("r = select('#', Game.Debug('a', 'b'))"), "0");
    EXPECT_TRUE(CDebugManager::GetInstance()->IsDebugFlagSet());
    Run("Game.Debug('c', 'd')");
    EXPECT_FALSE(CDebugManager::GetInstance()->IsDebugFlagSet());
    EXPECT_EQ(RunFor("r = Game.IsDebugFlagActive('Any')"), "false");
    EXPECT_EQ(RunFor("r = select('#', Game.IsDebugFlagActive('a', 'b'))"), "0");

    Run("Game.ShowFPS()");
    EXPECT_TRUE(m_pGame->IsShowFPS());
    Run("Game.ToggleFPS()");
    EXPECT_FALSE(m_pGame->IsShowFPS());
    // The toggle comes first to switch the display back on. Without it HideFPS would have nothing
    // to hide and the check would prove nothing.
    Run("Game.ToggleFPS()\nGame.HideFPS()\nGame.StartMetrics()");
    EXPECT_FALSE(m_pGame->IsShowFPS());
    EXPECT_TRUE(m_pGame->IsMetricsEnabled());
    Run("Game.EndMetrics()\nGame.DisableAI()");
    EXPECT_FALSE(m_pGame->IsMetricsEnabled());
    EXPECT_FALSE(m_pGame->IsAIEnabled());
    Run("Game.EnableAI()");
    EXPECT_TRUE(m_pGame->IsAIEnabled());

    // The same class is added twice on purpose: the list keeps duplicates, so the count is 2.
    Run("Game.AddRandomSpawneableCharClass('grunt')\nGame.AddRandomSpawneableCharClass('grunt')");
    EXPECT_EQ(m_pGame->GetRandomSpawneableCharClasses().GetCount(), 2);
    Run("Game.ResetRandomSpawneableCharClasses()");
    EXPECT_EQ(m_pGame->GetRandomSpawneableCharClasses().GetCount(), 0);

    // The listings run and show nothing.
    EXPECT_EQ(Run("Game.DebugHelp()\nGame.PrintTypes()\nGame.PrintEnemyDefs()\nGame.PrintAttacks('GruntDef')\n"
                  "Game.PrintAnims('Nobody')\nGame.DebugEvents('grunt', 'OnHit')\nGame.ForceDistributeAttackers()"),
              "");
}

TEST_F(DebugAiFunctionsTest, PlayerAveragesAndTheAttackerChoiceWithoutAPlayer) {
    // No player has been marked in this test, and the averages then read as 0 and not as nil. A
    // surplus argument, as in the third call, returns no value at all.
    EXPECT_EQ(RunFor("r = Game.RetrievePlayerOnAir(0)"), "0");
    EXPECT_EQ(RunFor("r = Game.RetrievePlayerBlocking(3)"), "0");
    EXPECT_EQ(RunFor("r = select('#', Game.RetrievePlayerDodging(1, 2))"), "0");
    Enemy("Grunt01");
    // With nobody to choose, the function returns an empty text, so a script has to compare with
    // '' and not with nil.
    EXPECT_EQ(RunFor("r = Game.FindBestCandidateToAttackPlayer(0, 500, false, false, 'Other')"), "");
    EXPECT_EQ(RunFor("r = Game.SatisfiesConditionsToAttackPlayer('Grunt01', 0, 500, false, false)"), "false");
    EXPECT_EQ(RunFor("r = Game.SatisfiesConditionsToAttackPlayer('Nobody', 0, 500, false, false)"), "false");
    // A surplus argument answers false here, whereas the averages above return nothing for it.
    EXPECT_EQ(RunFor("r = Game.SatisfiesConditionsToAttackPlayer('Grunt01', 0, 500, false, false, 1)"), "false");
}

// Through the rows: two members equal in every score, both facing the player; the earlier
// one is named, and the excluded class (any letter case) leaves nobody.
TEST_F(DebugAiFunctionsTest, TheAttackerChoiceNamesTheEarlierOfTwoEqualMembers) {
    CEntity* pHero = Filed("Hero");
    auto* pWalk = static_cast<CComponent*>(CPlayerMovement::Create(base::mem::E_ALLOC_LOGIC));
    pWalk->Setup(CRntString("MOVEMENT"), 0, 0.0f);
    pHero->AddComponent(pWalk);
    // The cache is refreshed after the component has been added, so that the movement is known
    // before the entity is marked as the player.
    pHero->UpdateComponentCache();
    m_pGame->MarkAsPlayer(pHero);
    // This class lives on the stack, and the enemies are given its address. The loop at the end of
    // the test has to take it away from them again.
    CCharClass grunt;
    // The two stand mirrored at -100 and 100 on the x axis and are otherwise set up alike, which
    // keeps distance from deciding between them.
    for (const auto& member : {std::make_pair("GruntA", -100.0f), std::make_pair("GruntB", 100.0f)}) {
        CEntity* pEnemy = Enemy(member.first);
        pEnemy->StorePosition(CVector3D(member.second, 0.0f, 0.0f));
        pEnemy->SetCharClass(&grunt, CRntString("Grunt"));
        auto* pMovement = static_cast<CMovementComponent*>(CMovementComponent::Create(base::mem::E_ALLOC_LOGIC));
        pMovement->Setup(CRntString("MOVEMENT"), 0, 0.0f);
        pEnemy->AddComponent(pMovement);
        pEnemy->UpdateComponentCache();
        pMovement->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
        // The order of joining the team follows the loop, so GruntA comes before GruntB and wins
        // the tie.
        CTeamManager::GetInstance()->AddMember(pEnemy);
    }
    EXPECT_EQ(RunFor("r = Game.SatisfiesConditionsToAttackPlayer('GruntB', 0, 500, false, false)"), "true");
    // Only the range differs from the call above. GruntB stands at 100 on the x axis, so 500 takes
    // it in and 50 leaves it out.
    EXPECT_EQ(RunFor("r = Game.SatisfiesConditionsToAttackPlayer('GruntB', 0, 50, false, false)"), "false");
    EXPECT_EQ(RunFor("r = Game.FindBestCandidateToAttackPlayer(0, 500, false, false, 'Other')"), "GruntA");
    // Both enemies carry the class name Grunt, so excluding it empties the choice.
    EXPECT_EQ(RunFor("r = Game.FindBestCandidateToAttackPlayer(0, 500, false, false, 'gRUNT')"), "");
    EXPECT_EQ(RunFor("r = select('#', Game.FindBestCandidateToAttackPlayer(0, 500, false, false, 'Other', 1))"), "0");
    // The entities outlive this function body, so the pointer to the local class is cleared before
    // that class goes out of scope.
    for (CEntity* pEnemy : {m_pGame->FindEntity(CRntString("GruntA")), m_pGame->FindEntity(CRntString("GruntB"))})
        pEnemy->SetCharClass(nullptr, CRntString());
}

}  // namespace
