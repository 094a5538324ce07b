// The "Game" functions of player switching, effects, damage presets, the
// under-water test, enemy counts and the small queries (entity, literal,
// easing codes).
#include <string>

#include "base/global/RntString.h"
#include "base/math/Easing.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/DebugManager.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/presets/LogicFXPreset.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A plain component that a test switches.
class CSwitchedStandIn : public CComponent {
    DECLARE_TYPE(CSwitchedStandIn, CComponent)
};
DEFINE_TYPE(CSwitchedStandIn) {}

// Fixture for the player, effect and preset functions. Each test runs Lua text against the "Game"
// table and then reads the engine objects directly, so a call is judged by the state it leaves and
// not by its answer alone.
class PlayerFxPresetFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        RegisterAllTypes();
        // The callback appends "name:class;" to the Lua global log. A player created as 'Mage' of
        // class 'mage' would leave "Mage:mage;", so an empty log shows that the callback did not
        // run.
        Run("log = ''\nguicallbacks = {OnNewPlayerCreated = function(n, c) log = log .. n .. ':' .. c .. ';' end}");
    }
    void TearDown() override {
        // The base tears down first, while both managers still exist. Destroying them afterwards
        // keeps teams and live effects of one test out of the next.
        ScriptApiTest::TearDown();
        CTeamManager::DestroyInstance();
        CFXPoolManager::DestroyInstance();
    }

    CComponent* AddSwitched(CEntity* pEntity, const char* pszKey) {
        auto* p = static_cast<CComponent*>(CSwitchedStandIn::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(pszKey), 0, 0.0f);
        pEntity->AddComponent(p);
        return p;
    }
};

// With a player already marked, the call must stop before it makes anything: no callback in the
// log, no entity "Mage", and the marked player unchanged.
TEST_F(PlayerFxPresetFunctionsTest, CreatePlayerWithAPlayerCreatesNothing) {
    CEntity* pHero = Filed("Hero");
    m_pGame->MarkAsPlayer(pHero);
    Run("Game.CreatePlayer('Mage', 'mage')");
    EXPECT_EQ(Eval("log"), "");
    EXPECT_EQ(m_pGame->FindEntity(CRntString("Mage")), nullptr);
    EXPECT_EQ(m_pGame->GetPlayer(), pHero);
}

TEST_F(PlayerFxPresetFunctionsTest, ChangePlayerToAnEntityKeepsItsManuallyDisabledComponentsOff) {
    CEntity* pHero = Filed("Hero");
    m_pGame->MarkAsPlayer(pHero);
    CEntity* pMage = Filed("Mage");
    CComponent* pPlain = AddSwitched(pMage, "PLAIN");
    CComponent* pManual = AddSwitched(pMage, "MANUAL");
    // Both components start switched off, so the only difference between them is the manual flag
    // set next. An enabled PLAIN afterwards can then only come from the player change.
    pPlain->SetEnabled(false);
    pManual->SetEnabled(false);
    // The message is addressed by component key and carries one boolean, written with format "b".
    // It reaches MANUAL and leaves PLAIN without the flag.
    SComponentMessage manual(CRntString("MANUAL"), CRntString("EnabledManually"), E_MESSAGE_SET);
    manual.m_Parameters.WriteFormat("b", 1);
    pMage->SendMessage(manual);
    // Asserted first, because without the flag the two components would be alike and the later
    // check on MANUAL would say nothing about the rule.
    ASSERT_TRUE(pManual->IsEnabledManually());

    Run("Game.ChangePlayer('Mage', 'mage', false)");
    EXPECT_EQ(m_pGame->GetPlayer(), pMage);
    EXPECT_TRUE(pPlain->IsEnabled());
    EXPECT_FALSE(pManual->IsEnabled());
    // The former player loses its role but stays filed under its name.
    EXPECT_EQ(m_pGame->FindEntity(CRntString("Hero")), pHero);
    // Arguments that do not read change nothing.
    Run("Game.ChangePlayer('Hero', 'hero')");
    // The third argument was left out, so the player is still Mage although an entity "Hero"
    // exists to change to.
    EXPECT_EQ(m_pGame->GetPlayer(), pMage);
}

TEST_F(PlayerFxPresetFunctionsTest, UnknownEffectKindsSpawnNothing) {
    CFXPoolManager* pPools = CFXPoolManager::GetInstance();
    // The kind is pasted into the Lua text as a number. The live count is expected to be 0 after
    // every round, so an effect spawned by an earlier kind would fail the later rounds as well.
    for (const char* pszKind : {"6", "9", "-1"}) {
        Run(std::string("Game.SpawnUnlinkedEffect(") + pszKind + ", 'system/fx/spark.bqvps', 1, 2, 3, 0, 0, 0)");
        EXPECT_EQ(pPools->GetLiveEffects().GetCount(), 0) << pszKind;
    }
}

TEST_F(PlayerFxPresetFunctionsTest, DamagePresetsLoadAndTakeValuesByName) {
    Run("Game.LoadDamagePreset({sID = 'HitLight', fSlomo = 0.5})");
    const CLogicFXPreset* pPreset = m_pGame->FindLogicFXPreset(CRntString("HitLight"));
    // An assertion, since the lines below read through the pointer.
    ASSERT_NE(pPreset, nullptr);
    EXPECT_FLOAT_EQ(pPreset->m_fSlomo, 0.5f);
    // The setter finds the preset by its ID and the member by the same prefixed name that the
    // loading table uses. The value is read through the pointer taken before the call, which shows
    // that the preset is changed in place and not replaced.
    EXPECT_EQ(RunFor("r = Game.SetDamagePresetValue('HitLight', 'fSlomoTime', 0.25)"), "true");
    EXPECT_FLOAT_EQ(pPreset->m_fSlomoTime, 0.25f);
    // A member name or a preset that is not known answers false. Missing arguments raise a Lua
    // error instead, which RunFor gives back as text.
    EXPECT_EQ(RunFor("r = Game.SetDamagePresetValue('HitLight', 'qSlomo', 1)"), "false");
    EXPECT_EQ(RunFor("r = Game.SetDamagePresetValue('NoPreset', 'fSlomo', 1)"), "false");
    EXPECT_NE(RunFor("Game.SetDamagePresetValue('HitLight')").find("error"), std::string::npos);
}

TEST_F(PlayerFxPresetFunctionsTest, QueriesCountsAndEasingCodes) {
    Filed("Hero");
    EXPECT_EQ(RunFor("r = Game.Exists('Hero')"), "true");
    EXPECT_EQ(RunFor("r = Game.Exists('Nobody')"), "false");
    // Both counts are joined into one text so that a single comparison covers them.
    EXPECT_EQ(RunFor("r = Game.GetNumEnemiesRegistered() .. ' ' .. Game.GetNumEnemiesInCombat()"), "0 0");
    EXPECT_EQ(RunFor("r = Game.IsCutscenePlaying()"), "false");
    EXPECT_EQ(RunFor("r = Game.Translate('a', 'b')"), "");
    for (const char* pszCodes : {"SqooooooszI", "I", ""}) {
        // The function is filed under a name with colons, which is no Lua identifier, so it has to
        // be reached with brackets instead of a dot.
        const std::string value =
            RunFor(std::string("r = Game['base::math::utils::Factorizer'](0.5, '") + pszCodes + "')");
        // The expected value comes from the engine's own evaluation of the same codes at 0.5, so
        // no curve values are kept here. The script's answer is text and is parsed back to a float
        // first.
        EXPECT_FLOAT_EQ(std::stof(value), base::math::EvaluateEasingCodes(pszCodes, 0.5f)) << pszCodes;
    }
    Run("Game.FactorizerTest('I')");
    EXPECT_STREQ(CDebugManager::GetInstance()->GetEasingTestText().CStr(), "I");
    // TearDown does not destroy this singleton, so the test that touched it does.
    CDebugManager::DestroyInstance();
}

// Entities of the scenario whose movement stands in an enabled water trigger are marked under
// water; the others, and entities without a movement, are left alone.
TEST_F(PlayerFxPresetFunctionsTest, CheckUnderwaterEntitiesMarksTheMovementsInWater) {
    EXPECT_EQ(Run("Game.CheckUnderwaterEntities()"), "");  // no scenario: nothing
    auto* pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    m_pGame->SetScenario(pScenario);
    CEntity* pPool = Filed("PoolA");
    pPool->StorePosition(CVector3D(0, 0, 0));
    auto* pTrigger = base::mem::New<CTriggerComponent>(base::mem::E_ALLOC_LOGIC);
    pTrigger->Setup(CRntString("TRIGGER"), 0, 0.0f);
    pPool->AddComponent(pTrigger);
    pTrigger->SetDimensions(CVector3D(200, 200, 200));
    pTrigger->SetSwimTrigger(true);
    // The water list holds the entity, not its trigger component, so the function has to go from
    // the entity to the trigger to ask for its area and state.
    pScenario->GetWaterTriggers().PushBack(pPool);

    // Files an entity at (fX, 0, 0) with a movement and puts it in the scenario. The component
    // cache is refreshed after the movement is added, so that it takes the new component in.
    const auto Mover = [&](const char* pszName, float fX) {
        CEntity* pEntity = Filed(pszName);
        pEntity->StorePosition(CVector3D(fX, 0, 0));
        auto* pMovement = base::mem::New<CMovementComponent>(base::mem::E_ALLOC_LOGIC);
        pMovement->Setup(CRntString("MOVEMENT"), 0, 0.0f);
        pEntity->AddComponent(pMovement);
        pEntity->UpdateComponentCache();
        pScenario->AddEntity(pEntity);
        return pMovement;
    };
    // The pool stands at 0 with dimensions of 200: x = 50 falls inside the water and x = 500
    // outside.
    CMovementComponent* pDiver = Mover("Diver", 50.0f);
    CMovementComponent* pWalker = Mover("Walker", 500.0f);
    // An entity without a movement in the same list, which the walk over the entities has to pass
    // by.
    CEntity* pStill = Filed("Still");
    pScenario->AddEntity(pStill);
    Run("Game.CheckUnderwaterEntities()");
    EXPECT_TRUE(pDiver->IsUnderwater());
    EXPECT_FALSE(pWalker->IsUnderwater());

    // A disabled trigger holds no water.
    pDiver->SetUnderwater(false);
    // The flag was cleared by hand just above, so if it is still false after the call, the
    // disabled trigger did not set it again.
    pTrigger->SetEnabled(false);
    Run("Game.CheckUnderwaterEntities()");
    EXPECT_FALSE(pDiver->IsUnderwater());
}

TEST_F(PlayerFxPresetFunctionsTest, EngineAndEffectRowsWithoutTheirTargetsDoNothing) {
    Filed("Hero");
    // All rows form one Lua chunk, and an error in one would end the chunk and come back as text.
    // The empty result therefore covers every row, both for "Hero", which has no such effect or
    // material, and for "Nobody", which does not exist.
    EXPECT_EQ(Run("Game.SetEntityCulling('Hero', true)\nGame.SetEntityCulling('Nobody', true)\n"
                  "Game.SetEntitySelectedFXEnabled('Hero', true)\nGame.SetEntityFXActive('Hero', 'Glow', true)\n"
                  "Game.SetEntityFXEnabled('Nobody', 'Glow', true)\n"
                  "Game.SetEntityFXFadeIntensity('Hero', 'Glow', 1, 0, 1, true, false)\n"
                  "Game.LightFadeIn('Hero', 1)\nGame.LightFadeOut('Nobody', 1)\nGame.PrintPools()\n"
                  "Game.SetMaterialProperty('Nobody', 'Mat', 'Diffuse', 0.5, -1, -1, -1)\n"
                  "Game.SetMaterialPropertyTransition('Hero', 'Mat', 'Diffuse', 1, 1, 1, 1, 0, 0, 0, 0, 2)"),
              "");
}

}  // namespace
