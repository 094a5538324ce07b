// The "Game" functions of the player, entities and character classes: lookups
// by name and their errors, creation from a class, counting, deletion and the
// search for a place in front of an enemy.
#include <string>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

class PlayerEntityFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pGame->SetScenario(m_pScenario);
    }
    void TearDown() override {
        ScriptApiTest::TearDown();
        CCharClassManager::DestroyInstance();
    }
    // A class of that name with no components, registered.
    void RegisterClass(const char* pszName) {
        CCharClass* pClass = base::mem::New<CCharClass>(base::mem::E_ALLOC_LOGIC);
        pClass->SetName(CRntString(pszName));
        CCharClassManager::GetInstance()->RegisterCharClass(CRntString(pszName), pClass);
    }
    // A filed entity of the class (registered when missing).
    CEntity* OfClass(const char* pszName, const char* pszClass) {
        if (CCharClassManager::GetInstance()->FindCharClass(CRntString(pszClass)) == nullptr) RegisterClass(pszClass);
        CEntity* pEntity = Filed(pszName);
        pEntity->SetCharClass(CCharClassManager::GetInstance()->FindCharClass(CRntString(pszClass)),
                              CRntString(pszClass));
        return pEntity;
    }
    // A filed entity at the position with the radius.
    CEntity* At(const char* pszName, const CVector3D& vPosition, float fRadius = 0.0f) {
        CEntity* pEntity = Filed(pszName);
        pEntity->StorePosition(vPosition);
        pEntity->*(&SRadiusAccess::m_fRadius) = fRadius;
        return pEntity;
    }
    // The entity's radius, which only its class sets.
    struct SRadiusAccess : CEntity {
        using CEntity::m_fRadius;
    };

    CScenario* m_pScenario = nullptr;
};

TEST_F(PlayerEntityFunctionsTest, LookupsThatPushHandlesRaiseForMissingEntities) {
    EXPECT_EQ(Eval("select('#', Game.GetPlayer())"), "0");
    EXPECT_NE(Run("Game.GetCamera()").find("Entity 'MainCamera' not found"), std::string::npos);
    EXPECT_NE(Run("Game.GetEntity('Nobody')").find("Entity 'Nobody' not found"), std::string::npos);
    Filed("MainCamera");
    Filed("Door");
    EXPECT_EQ(Run("r = Game.GetCamera() == Game.GetEntity('MainCamera')"), "");
    EXPECT_EQ(Eval("r"), "true");
    // The silent lookups answer nothing.
    EXPECT_EQ(Eval("select('#', Game.GetTarget('Nobody'))"), "0");
    EXPECT_EQ(Eval("select('#', Game.GetFirstInstanceOfCharClass('bat'))"), "0");
    EXPECT_EQ(Eval("select('#', Game.GetPlayerName())"), "0");
    EXPECT_EQ(Eval("Game.GetNumberOfAliveEntitiesInCombatZone('Zone', 'bat')"), "0");
}

TEST_F(PlayerEntityFunctionsTest, PlayerTargetsAndSwitches) {
    CEntity* pHero = OfClass("Hero", "hero");
    auto* pInput = base::mem::New<CInputComponent>(base::mem::E_ALLOC_LOGIC);
    pInput->Setup(CRntString("INPUT"), 0, 0.0f);
    pHero->AddComponent(pInput);
    pHero->UpdateComponentCache();
    Filed("Door");
    EXPECT_EQ(Eval("Game.GetPlayer() == Game.GetEntity('Hero')"), "true");
    EXPECT_EQ(Eval("Game.GetPlayerName()"), "Hero");
    EXPECT_EQ(Eval("Game.GetPlayerBlackboardSectionName()"), "HERO");
    // Without a target component an entity targets the player; the player itself none.
    EXPECT_EQ(Eval("Game.GetTarget('Door') == Game.GetPlayer()"), "true");
    EXPECT_EQ(Eval("select('#', Game.GetTarget('Hero'))"), "0");
    EXPECT_EQ(Eval("Game.GetFirstInstanceOfCharClass('hero') == Game.GetPlayer()"), "true");

    EXPECT_EQ(Run("Game.DisableEntity('Hero')"), "");
    EXPECT_FALSE(pInput->IsEnabled());
    EXPECT_EQ(Run("Game.EnableEntity('Hero')"), "");
    EXPECT_TRUE(pInput->IsEnabled());
    EXPECT_EQ(Run("Game.DeleteEntity('Door') Game.DeleteEntity('Nobody')"), "");
    EXPECT_EQ(m_pGame->GetPendingDestroy().GetCount(), 1);
}

TEST_F(PlayerEntityFunctionsTest, CreateEntityMakesUniqueNamesInTheScenario) {
    RegisterClass("bat");
    EXPECT_EQ(RunFor("local a = Game.CreateEntity('Bat', 'bat', false)\n"
                     "local b = Game.CreateEntity('Bat', 'bat', true)\n"
                     "r = tostring(a ~= nil) .. tostring(b ~= nil) .. tostring(a == Game.GetEntity('Bat'))"),
              "truetruetrue");
    CEntity* pFirst = m_pGame->FindEntity(CRntString("Bat"));
    CEntity* pSecond = m_pGame->FindEntity(CRntString("Bat_1"));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pFirst->GetScenario(), m_pScenario);
    EXPECT_EQ(pSecond->GetScenario(), m_pScenario);
    EXPECT_TRUE(m_pScenario->GetEntities().Contains(pSecond));
    ASSERT_NE(pSecond->GetCharClassName(), nullptr);
    EXPECT_EQ(std::string(pSecond->GetCharClassName()->CStr()), "bat");
    // A class that is neither known nor loadable gives nothing.
    EXPECT_EQ(Eval("select('#', Game.CreateEntity('Ghost', 'no_such_class', false))"), "0");
    EXPECT_EQ(m_pGame->FindEntity(CRntString("Ghost")), nullptr);
}

TEST_F(PlayerEntityFunctionsTest, ClassInstancesAreListedAndDeletedIgnoringLetterCase) {
    OfClass("Soldier_a", "soldier");
    OfClass("Soldier_boss", "Soldier");
    OfClass("Bat", "bat");
    EXPECT_EQ(RunFor("local t = Game.GetEntities()\n"
                     "r = t.Soldier_a .. ',' .. t.Soldier_boss .. ',' .. t.Bat"),
              "soldier,Soldier,bat");
    EXPECT_EQ(Run("Game.DeleteAllCharClassInstancesExcept('SOLDIER', 'soldier_BOSS')"), "");
    const CGameManager::TEntityList& pending = m_pGame->GetPendingDestroy();
    EXPECT_EQ(pending.GetCount(), 1);
    EXPECT_TRUE(pending.Contains(m_pGame->FindEntity(CRntString("Soldier_a"))));
    EXPECT_EQ(Run("Game.DeleteAllCharClassInstances('soldier')"), "");
    EXPECT_EQ(pending.GetCount(), 2);
    EXPECT_FALSE(pending.Contains(m_pGame->GetEntities().FindByName("Bat")->GetValue()));
}

TEST_F(PlayerEntityFunctionsTest, BestPositionToFaceEnemyWalksAwayFromTheEnemyUntilFree) {
    // A wall across x = 4.5 on the enemy's +x side.
    scenario_test::AddPolygon(m_pScenario, CVector3D(4.5f, -10, -10), CVector3D(4.5f, 10, -10),
                              CVector3D(4.5f, -10, 10), "Wall");
    scenario_test::AddPolygon(m_pScenario, CVector3D(4.5f, 10, 10), CVector3D(4.5f, -10, 10), CVector3D(4.5f, 10, -10),
                              "Wall");
    m_pScenario->BuildSpatialNodes();
    At("Hero", CVector3D(100, 0, 0), 1.0f);
    At("Still", CVector3D(50, 0, 0), 0.0f);
    At("Backward", CVector3D(60, 0, 0), -1.0f);
    At("Boss01", CVector3D(0, 0, 0));
    At("Left", CVector3D(0, 0, 0));
    auto* pMovement = base::mem::New<CMovementComponent>(base::mem::E_ALLOC_LOGIC);
    pMovement->Setup(CRntString("MOVEMENT"), 0, 0.0f);
    m_pGame->FindEntity(CRntString("Left"))->AddComponent(pMovement);
    m_pGame->FindEntity(CRntString("Left"))->UpdateComponentCache();
    pMovement->SetFacingDirection(CVector3D(-1, 0, 0));

    struct SCase {
        const char* pszCall;
        const char* pszExpected;
    };
    const SCase cases[] = {
        {"'Hero', 'Boss01', 3, 2", "100 0 0"},          // start not below the maximum
        {"'Hero', 'Boss01', 1, 10", "1 0 0"},           // free at once
        {"'Hero', 'Boss01', 4, 6", "4 0 0"},            // in front of the wall
        {"'Hero', 'Boss01', 5, 10", "100 0 0"},         // every candidate behind the wall
        {"'Hero', 'Boss01', 5, 1e30", "100 0 0"},       // a maximum beyond reach still ends
        {"'Hero', 'Left', 5, 10", "-5 0 0"},            // the enemy faces -x: the other side
        {"'Still', 'Boss01', 5, 10", "50 0 0"},         // no step: only the start is tried
        {"'Backward', 'Boss01', 5, 10", "60 0 0"},      // a negative step ends as well
        {"'Hero', 'Nobody', 1, 10", "100 0 0"},         // no enemy: the mover's place
        {"'Nobody', 'Boss01', 1, 10", "0 0 0"},         // no mover
        {"'Hero', 'Boss01', 1, 10, 'extra'", "0 0 0"},  // a failed read
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(RunFor(std::string("local v = Game.FindBestPosToFaceEnemy(") + c.pszCall +
                         ")\nr = v.x .. ' ' .. v.y .. ' ' .. v.z"),
                  c.pszExpected)
            << c.pszCall;
    }
}

}  // namespace
