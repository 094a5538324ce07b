// The vampire lord's past self: four stages, attacks that follow his magic
// mode, the forced magic change and explosion of his third stage, the saved
// stage, the script methods, the teleport backward, the cutters, earthquakes
// and explosions, the magic stamped on his hits and the magic he resists.
// The boss "Boss01" (radius 50) stands at x -300 facing right, the player
// "Hero" at x 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Box.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByMorvaneMagicMode.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/enemies/morvanepast/EnemyDef_MorvanePast.h"
#include "game/components/enemies/morvanepast/MorvanePastAIComponent.h"
#include "game/components/enemies/morvanepast/MorvanePastAttackComponent.h"
#include "game/components/enemies/morvanepast/MorvanePastLifeComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/hazards/MorvanePastEarthquake.h"
#include "game/components/objects/hazards/MorvanePastExplosion.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"
#include "tests/game/flow/GameCameraSupport.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A quarter turn in radians. SetUp stores it as the boss's rotation so that it agrees with the +x
// facing given to his movement component, as the two are set separately.
constexpr float kFacingRight = 1.5707964f;

// A magic component whose mode the test sets.
class CModeMagic : public CMagicComponent {
public:
    // Writes the inherited field directly. The number is compared with the boss's own mode, 1 for
    // void and 2 for chaos.
    void SetMode(int32_t iMode) { m_iActivePower = iMode; }
};

// The attack component with a current attack the test sets.
class CTestPastAttack : public CMorvanePastAttackComponent {
public:
    // Puts an attack in place without launching it, which is enough for the bounds test: no
    // animation or launch function has to run.
    void SetCurrent(CAttackDefinition* pAttack) { m_pCurrentAttack = pAttack; }
};

// Joins the registered definition to a boss with real AI and movement and with test versions of
// life and attack. SetUp leaves his magic mode at 0, since neither PreBeginPlay nor BeginPlay runs
// there; a test that needs a mode switches it itself.
class MorvanePast : public DefinitionWorld {
protected:
    // The order counts: the definition is registered before the AI that names it is added, and the
    // attack component is bound last.
    void SetUp() override {
        DefinitionWorld::SetUp();
        m_pDefinition = Register("CEnemyDef_MorvanePast");
        ASSERT_NE(m_pDefinition, nullptr);
        test::RegisterByName(CCombatCameraCtrl::GetStaticType());
        m_pCamera =
            test::AddCamera(Make("CameraMan", 0.0f), CVector3D(0.0f, 0.0f, -1000.0f), CVector3D(0.0f, 0.0f, 1.0f));
        m_pBoss = Make("Boss01", -300.0f);
        // The radius sets the step of the teleport's search, 0.6 x 50 = 30, and how far from a
        // wall he has to stay.
        m_pBoss->SetRadius(50.0f);
        m_pBoss->SetHeight(100.0f);
        m_pBoss->SetScenarioMask(2);
        m_pScenario->AddEntity(m_pBoss);
        CTestLife* pLife = Add<CTestLife>(m_pBoss, "LIFE");
        pLife->ForceLife(100.0f, 100.0f);
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        m_pAttack = base::mem::New<CTestPastAttack>(base::mem::E_ALLOC_LOGIC);
        m_pAttack->ApplyDefaults();
        m_pAttack->Setup(CRntString("ATTACK"), 0, 0.0f);
        m_pBoss->AddComponent(m_pAttack);
        m_pBoss->UpdateComponentCache();
        m_pMovement = Add<CMovementComponent>(m_pBoss, "MOVEMENT");
        m_pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        Add<CModelUpdaterComponent>(m_pBoss, "MODELUPDATER");
        auto* pAI = static_cast<CAIComponent*>(CMorvanePastAIComponent::Create(base::mem::E_ALLOC_LOGIC));
        m_pAI = static_cast<CMorvanePastAIComponent*>(test_support::AddTestAI(m_pBoss, "CEnemyDef_MorvanePast", pAI));
        ASSERT_NE(m_pAI, nullptr);
        m_pAI->BindCombatZone(m_pZoneComponent);
        m_pBoss->StoreTransform(m_pBoss->GetPosition(), CVector3D(0.0f, kFacingRight, 0.0f));
        // The attack component joined the boss before the AI existed, so its link to the AI is
        // made now. The check after it stops the test if the link failed.
        m_pAttack->BindSiblings();
        ASSERT_EQ(m_pAttack->GetAI(), m_pAI);
    }
    // The world goes first, while the managers its entities came from still exist. Destroying the
    // three singletons afterwards keeps their contents from reaching the next test.
    void TearDown() override {
        DefinitionWorld::TearDown();
        CCharClassManager::DestroyInstance();
        CSubtitleManager::DestroyInstance();
        base::global::CGlobalRntStringsMng::DestroyInstance();
    }
    // Near and far are the same distance, so the choice is made for one exact range. An empty
    // string means that no attack was a candidate.
    std::string At(float fDistance, int32_t iPreset) {
        return Candidates(m_pAI, {.m_fNear = fDistance, .m_fFar = fDistance, .m_iPreset = iPreset});
    }
    CAttackDefinition* Find(const char* szName) const { return m_pDefinition->FindAttack(CRntString(szName)); }
    // Adds to the history alone; nothing is played. The last entry made is the newest, the one a
    // forced attack is compared with.
    void Launched(const char* szName, int32_t iTimes = 1) {
        for (int32_t i = 0; i < iTimes; ++i) m_pAI->RecordLaunchedAttack(Find(szName));
    }
    bool Call(const char* pName, SScriptCallArgs* pArgs) {
        CScriptMethodResults results(nullptr);
        return m_pAI->CallScriptMethod(CRntString(pName), pArgs, results);
    }
    // A query the AI does not answer is reported by the EXPECT, so a false result without a
    // failure is a real answer of no.
    bool Query(const char* szName) {
        SComponentMessage message(CRntString("AI"), CRntString(szName), E_MESSAGE_QUERY);
        EXPECT_EQ(m_pAI->OnMessage(message), E_MESSAGE_HANDLED) << szName;
        uint8_t uValue = 0;
        message.m_Parameters.ReadFormatFromStart("b", &uValue);
        return uValue != 0;
    }
    CModeMagic* GiveMagic(CEntity* pEntity) {
        auto* pMagic = base::mem::New<CModeMagic>(base::mem::E_ALLOC_LOGIC);
        pMagic->ApplyDefaults();
        pMagic->Setup(CRntString("MAGIC"), 0, 0.0f);
        pEntity->AddComponent(pMagic);
        pEntity->UpdateComponentCache();
        return pMagic;
    }
    // A class registered with the class manager (which owns it).
    static void RegisterClass(const char* szName, const std::string& sSource) {
        // Callers pass just the properties and components, as the class line is added here. A
        // failed ASSERT leaves only this helper, and the test itself goes on.
        CCharClass* pClass = test_support::LoadClassSource("class " + std::string(szName) + "\n" + sSource);
        ASSERT_NE(pClass, nullptr);
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString(szName), pClass));
    }
    // A floor at the height across the room.
    void Floor(float fY) {
        // One triangle, covering the points where x + z is at most 0. The boss at x -300 stands
        // inside and the origin lies exactly on the long edge, so things moved further right would
        // have no floor under them.
        auto* pFloor = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        pFloor->InitTriangle(CVector3D(-5000.0f, fY, -5000.0f), CVector3D(-5000.0f, fY, 5000.0f),
                             CVector3D(5000.0f, fY, -5000.0f));
        pFloor->SetKind(-1);
        m_pScenario->GetPolygons().PushBack(pFloor);
        // Rebuilt after the polygon has joined the list, so that the nodes take it in.
        m_pScenario->BuildSpatialNodes();
    }
    // An upright triangle across his path. It covers y + z up to 2000, so a move along x at height
    // 0 and z 0 crosses it well inside its edges.
    void Wall(float fX) {
        auto* pWall = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        pWall->InitTriangle(CVector3D(fX, -1000.0f, -1000.0f), CVector3D(fX, -1000.0f, 3000.0f),
                            CVector3D(fX, 3000.0f, -1000.0f));
        pWall->SetKind(-1);
        m_pScenario->GetPolygons().PushBack(pWall);
        m_pScenario->BuildSpatialNodes();
    }

    CEnemyDefinition* m_pDefinition = nullptr;
    CCameraComponent* m_pCamera = nullptr;
    CEntity* m_pBoss = nullptr;
    CMorvanePastAIComponent* m_pAI = nullptr;
    CTestPastAttack* m_pAttack = nullptr;
    CMovementComponent* m_pMovement = nullptr;
};

// The last stage differs from the others in two ways: it keeps the attack history, and its three
// probabilities stay at the defaults.
TEST_F(MorvanePast, FourStagesByLifeTheFirstThreeClearingTheHistory) {
    EXPECT_TRUE(m_pDefinition->m_bIsBoss);
    EXPECT_TRUE(m_pDefinition->m_bIgnoreCrazyConditions);
    EXPECT_FALSE(m_pDefinition->m_bGivePXOnDead);
    EXPECT_FLOAT_EQ(m_pDefinition->m_fTimeToChangeDirection, 0.0f);
    EXPECT_FLOAT_EQ(m_pDefinition->m_fShortDistance, 400.0f);
    EXPECT_FLOAT_EQ(m_pDefinition->m_fLongDistance, 700.0f);
    ASSERT_EQ(m_pDefinition->GetPresetCount(), 4);
    // The ratio is the life at which a stage begins. The first stage's -1 lies below any real
    // ratio, so falling life cannot lead into it. bClears also decides which probabilities are
    // expected.
    const struct {
        float fRatio;
        const char* szActivate;
        bool bNoReaction;
        bool bClears;
    } cases[] = {{-1.0f, "", false, true},
                 {0.84f, "OnStage1", true, true},
                 {0.68f, "OnStage2", true, true},
                 {0.01f, "OnStage3", true, false}};
    // A preset as constructed. Comparing with it instead of with fixed numbers keeps the check
    // right if the defaults change.
    const CEnemyPreset untouched;
    for (int32_t i = 0; i < 4; ++i) {
        const CEnemyPreset& preset = *m_pDefinition->GetPreset(i);
        EXPECT_FLOAT_EQ(preset.m_fLifeRatio, cases[i].fRatio) << i;
        EXPECT_STREQ(preset.m_sActivateFunction.CStr(), cases[i].szActivate) << i;
        EXPECT_STREQ(preset.m_sIdleAction.CStr(), "") << i;
        EXPECT_TRUE(preset.m_BlockCounterAttacks.IsEmpty()) << i;
        EXPECT_EQ(preset.m_bNoReactionOnSwitch, cases[i].bNoReaction) << i;
        EXPECT_EQ(preset.m_bClearAttackHistory, cases[i].bClears) << i;
        EXPECT_FLOAT_EQ(preset.m_fReactProbability, cases[i].bClears ? 0.75f : untouched.m_fReactProbability) << i;
        EXPECT_FLOAT_EQ(preset.m_fBlockProbability, cases[i].bClears ? 1.0f : untouched.m_fBlockProbability) << i;
        EXPECT_FLOAT_EQ(preset.m_fDodgeProbability, cases[i].bClears ? 0.0f : untouched.m_fDodgeProbability) << i;
    }
}

// The mode filters the table as well as distance and stage do: void offers ATTACK_VOID and
// ATTACK_CUTTER, chaos offers ATTACK_CHAOS, and the ascent and the descent come in both.
TEST_F(MorvanePast, TheAttacksFollowTheStageAndTheMagicMode) {
    ASSERT_EQ(m_pDefinition->GetAttacks().GetCount(), 8u);
    for (const CAttackDefinition* pAttack : m_pDefinition->GetAttacks())
        EXPECT_EQ(pAttack->GetPresetCount(), 4) << pAttack->m_sName.CStr();
    // The first two rows differ only in distance: the ascent is offered at 150 and no longer at
    // 500. The fourth and fifth differ only in mode: leaving chaos takes ATTACK_CHAOS away. The
    // last shows that the fourth stage offers nothing, even at 150.
    const struct {
        bool bVoid;
        float fDistance;
        int32_t iPreset;
        const char* szExpected;
    } cases[] = {
        {true, 150.0f, 0, "ATTACK_VOID,ATTACK_CUTTER,ATTACK_ASCENT"},
        {true, 500.0f, 0, "ATTACK_VOID,ATTACK_CUTTER"},
        {false, 150.0f, 0, "ATTACK_ASCENT"},
        {false, 300.0f, 1, "ATTACK_CHAOS,JUMP_DESCENT"},
        {true, 300.0f, 1, "JUMP_DESCENT"},
        {true, 150.0f, 2, "ATTACK_VOID,ATTACK_CUTTER,ATTACK_ASCENT,JUMP_DESCENT"},
        {true, 150.0f, 3, ""},
    };
    for (const auto& c : cases) {
        c.bVoid ? m_pAI->ActivateVoid() : m_pAI->ActivateChaos();
        EXPECT_EQ(At(c.fDistance, c.iPreset), c.szExpected) << c.bVoid << " " << c.fDistance << " " << c.iPreset;
    }
    // The earthquake asks for the combat markers; the forced pair waits disabled with quick waits.
    const auto* pQuake = static_cast<const CAttackPreset_Default*>(Find("ATTACK_EARTHQUAKE")->GetPreset(1));
    ASSERT_EQ(pQuake->m_AnyMarkers.GetCount(), 2);
    EXPECT_STREQ(pQuake->m_AnyMarkers.GetHead()->m_value.CStr(), "LM_CombatLeft");
    // The third stage's preset is off, which is why the list for stage index 2 above lacks
    // MAGIC_CHANGE. The attack is reached through the forced name instead.
    const auto* pChange = static_cast<const CAttackPreset_Default*>(Find("MAGIC_CHANGE")->GetPreset(2));
    EXPECT_FALSE(pChange->m_bEnabled);
    EXPECT_FLOAT_EQ(pChange->m_fMaxNextAttackTime, 0.5f);
    EXPECT_FLOAT_EQ(pChange->m_fLongDistanceProb, 1.0f);
    EXPECT_FLOAT_EQ(pChange->m_fAbuseLongDistanceProb, 0.0f);
    EXPECT_STREQ(Find("ATTACK_CHAOS")->m_sLaunchFunction.CStr(), "MorvanePast.OnStartChaosAttack");
    EXPECT_STREQ(Find("ATTACK_EARTHQUAKE")->m_sEndFunction.CStr(), "CurrentScenario.OnEndEarthquake");
}

// The two selectors read the mode differently. The change shows the magic he is going to, so in
// chaos it plays the void animation; the descent shows the magic he has.
TEST_F(MorvanePast, TheSelectorsPlayTheAnimationOfHisMode) {
    CAttackDefinition* pChange = Find("MAGIC_CHANGE");
    CAttackDefinition* pDescent = Find("JUMP_DESCENT");
    // Mode 0 (before play): the selector's own animation, the mode-1 one.
    EXPECT_STREQ(pChange->GetAnimation(m_pBoss)->CStr(), "magicchangechaos");
    m_pAI->ActivateChaos();
    EXPECT_STREQ(pChange->GetAnimation(m_pBoss)->CStr(), "magicchangevoid");
    EXPECT_STREQ(pDescent->GetAnimation(m_pBoss)->CStr(), "jumpattackdescentchaos");
    // He is in chaos here, yet the void animation matches too, so a descent is still recognised if
    // the mode changes while it plays.
    EXPECT_TRUE(pDescent->MatchesAnimation(CRntString("jumpattackdescentvoid")));
}

// A forced name is used only if the history has an entry and the newest one is another attack.
// Otherwise the choice goes on as usual and the name is kept, so the same forced attack cannot
// come twice in a row.
TEST_F(MorvanePast, AForcedAttackWaitsForAnotherNewestEntry) {
    m_pAI->ActivateVoid();
    m_pAI->SetForcedAttack(CRntString("MAGIC_CHANGE"));
    EXPECT_EQ(At(150.0f, 2), "ATTACK_VOID,ATTACK_CUTTER,ATTACK_ASCENT,JUMP_DESCENT") << "empty history";
    Launched("MAGIC_CHANGE");
    EXPECT_EQ(At(150.0f, 2), "ATTACK_VOID,ATTACK_CUTTER,ATTACK_ASCENT,JUMP_DESCENT") << "newest is the same";
    EXPECT_STREQ(m_pAI->GetForcedAttack().CStr(), "MAGIC_CHANGE");
    Launched("ATTACK_VOID");
    // Chosen even where its disabled presets would never let it.
    EXPECT_EQ(At(5000.0f, 3), "MAGIC_CHANGE");
    // Cleared by the choice that used it; if it stayed, it would be picked again as soon as
    // another attack had been launched.
    EXPECT_TRUE(m_pAI->GetForcedAttack().IsEmpty());
    EXPECT_EQ(At(150.0f, 2), "ATTACK_VOID,ATTACK_CUTTER,ATTACK_ASCENT,JUMP_DESCENT") << "used once";
    // A name the table lacks stays and changes nothing.
    m_pAI->SetForcedAttack(CRntString("NOTHING"));
    EXPECT_EQ(At(150.0f, 2), "ATTACK_VOID,ATTACK_CUTTER,ATTACK_ASCENT,JUMP_DESCENT");
    EXPECT_STREQ(m_pAI->GetForcedAttack().CStr(), "NOTHING");
}

// Update turns the history into a forced name: the change after four plain attacks since the last
// change, the explosion after five since the last explosion if the player's magic is not his. The
// next choice then uses the name as in the test above.
TEST_F(MorvanePast, TheThirdStageForcesTheChangeAndTheExplosionByCount) {
    // Puts him in void, mode 1, on which the comparisons with the player's magic below depend.
    m_pAI->PreBeginPlay();
    ASSERT_EQ(m_pAI->GetMagicMode(), 1);
    CModeMagic* pMagic = GiveMagic(m_pPlayer);
    m_pAI->SetBehaviorPreset(2, false, false);
    ASSERT_EQ(m_pAI->GetBehaviorPresetIndex(), 2);
    // The old name is cleared first, so what comes back was chosen by this update and is not left
    // from an earlier one. A time step of 0 keeps time out of the result.
    const auto update = [&] {
        m_pAI->ClearForcedAttack();
        m_pAI->Update(0.0f);
        return std::string(m_pAI->GetForcedAttack().CStr());
    };
    // Outside the third stage nothing is forced.
    m_pAI->SetBehaviorPreset(1, false, false);
    // Six are more than either count needs, so the empty name is due to the stage alone.
    Launched("ATTACK_VOID", 6);
    EXPECT_EQ(update(), "");
    m_pAI->SetBehaviorPreset(2, false, false);
    // Without this the six launches above would count towards the third stage's four.
    m_pAI->ClearAttackHistory();

    Launched("ATTACK_VOID", 3);
    EXPECT_EQ(update(), "");
    EXPECT_FALSE(Query("CanDoMagicChange"));
    // The cutter counts as a plain attack too: 3 + 1 = 4.
    Launched("ATTACK_CUTTER");
    EXPECT_EQ(update(), "MAGIC_CHANGE") << "four plain attacks";
    EXPECT_TRUE(Query("CanDoMagicChange"));
    // Four launches are one short of the explosion's five.
    EXPECT_FALSE(Query("CanDoExplosion"));

    // Three since the change, five since any explosion: the explosion, while the magic differs.
    m_pAI->ClearAttackHistory();
    // Two before the change and three after it. Since the change there are 3, too few for another;
    // since any explosion there are 2 + 3 = 5, enough for the blast.
    Launched("ATTACK_VOID", 2);
    Launched("MAGIC_CHANGE");
    Launched("ATTACK_VOID", 3);
    EXPECT_EQ(update(), "ATTACK_EXPLOSION");
    EXPECT_TRUE(Query("CanDoExplosion"));
    EXPECT_FALSE(Query("SameMagicAsTarget"));
    // 1 is void, his own mode, so the explosion is withheld although its count still holds.
    pMagic->SetMode(1);
    EXPECT_TRUE(Query("SameMagicAsTarget"));
    EXPECT_EQ(update(), "") << "the same magic as his";
    pMagic->SetMode(2);
    // The count since the explosion drops to 0, while the one since the change stays at 3.
    Launched("ATTACK_EXPLOSION");
    EXPECT_EQ(update(), "") << "none since the explosion";
    // Both hold: the change wins.
    Launched("ATTACK_VOID", 5);
    // Now 3 + 5 = 8 since the change and 5 since the explosion.
    EXPECT_EQ(update(), "MAGIC_CHANGE");

    // While an order stands the name is cleared.
    m_pAI->SetAttackOrder(Find("ATTACK_VOID"));
    // The name is set by hand and Update is called directly, because the helper would clear the
    // name itself and hide the effect.
    m_pAI->SetForcedAttack(CRntString("MAGIC_CHANGE"));
    m_pAI->Update(0.0f);
    EXPECT_TRUE(m_pAI->GetForcedAttack().IsEmpty());
}

// Toggling takes 0 to void and void to chaos. Activating sets a mode whatever it was before, so
// ActivateChaos while in chaos leaves 2.
TEST_F(MorvanePast, TheModeQueriesAndSwitches) {
    SScriptCallArgs none;
    EXPECT_EQ(m_pAI->GetMagicMode(), 0);
    EXPECT_TRUE(Call("ToggleMagicMode", &none));
    EXPECT_EQ(m_pAI->GetMagicMode(), 1) << "mode 0 toggles to void";
    EXPECT_TRUE(Query("IsInVoid"));
    EXPECT_TRUE(Call("ToggleMagicMode", &none));
    EXPECT_EQ(m_pAI->GetMagicMode(), 2);
    EXPECT_TRUE(Query("IsInChaos"));
    EXPECT_FALSE(Query("IsInVoid"));
    EXPECT_TRUE(Call("ActivateChaos", &none));
    EXPECT_EQ(m_pAI->GetMagicMode(), 2);
    EXPECT_TRUE(Call("ActivateVoid", &none));
    EXPECT_EQ(m_pAI->GetMagicMode(), 1);
    // Other queries go to the base.
    SComponentMessage preset(CRntString("AI"), CRntString("GetBehaviorPreset"), E_MESSAGE_QUERY);
    EXPECT_EQ(m_pAI->OnMessage(preset), E_MESSAGE_HANDLED);
}

// A call is taken only if its name and its argument letters both fit. The record with one letter
// needs no values here, since the calls that pass it are refused.
TEST_F(MorvanePast, TheScriptMethodsAnswerByNameAndFormat) {
    SScriptCallArgs one;
    std::snprintf(one.m_szLetters, sizeof(one.m_szLetters), "%s", "s");
    SScriptCallArgs none;
    // No record: handled, nothing done.
    for (const char* szName : {"Teleport", "IsInVoid", "ToggleMagicMode", "ThrowCutterUp", "ThrowExplosion"})
        EXPECT_TRUE(Call(szName, nullptr)) << szName;
    // ToggleMagicMode was among the calls above, so a mode still at 0 shows that a null record
    // stops the method before it acts.
    EXPECT_EQ(m_pAI->GetMagicMode(), 0);
    EXPECT_FALSE(Call("Teleport", &one));
    EXPECT_FALSE(Call("ToggleMagicMode", &one));
    EXPECT_FALSE(Call("ThrowCutterDown", &none));
    EXPECT_FALSE(Call("throwcutterdown", &one));
    // The same count widens his bounds during the earthquake while it is above 0, so the reset
    // also ends that.
    m_pAI->m_iEarthquakeCount = 3;
    EXPECT_TRUE(Call("ResetEarthquake", &none));
    EXPECT_EQ(m_pAI->m_iEarthquakeCount, 0);
}

// The stage is read in BeginPlay from the game's blackboard, not from the boss's own. Both 0 and
// the out-of-range 4 mean the first stage, and of these rows only stage 1 also turns on the combat
// camera.
TEST_F(MorvanePast, ASavedStageIsResumed) {
    // The order of the rows matters, as boss and camera are not reset between them. The rows
    // expecting preset 0 come before any stage is resumed, and the camera row is last because its
    // controller could still be active in a later one.
    const struct {
        int32_t iStage;
        int32_t iPreset;
        bool bCamera;
    } cases[] = {{0, 0, false}, {4, 0, false}, {3, 3, false}, {1, 1, true}};
    for (const auto& c : cases) {
        CGameManager::Get().GetGameBlackboard().SetInt(CRntString("MORVANE_PAST"), CRntString("stage"), c.iStage);
        m_pAI->BeginPlay();
        EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), c.iPreset) << c.iStage;
        EXPECT_EQ(m_pCamera->IsCtrlActive(CRntString("COMBAT")), c.bCamera) << c.iStage;
    }
}

// He moves backward along his facing, here toward negative x. If a place is not free, a nearer one
// is tried until one is found or the distance is used up.
TEST_F(MorvanePast, TheTeleportGoesBackUntilAPlaceIsFree) {
    m_pMovement->SetAirborne(true);
    SScriptCallArgs args;
    std::snprintf(args.m_szLetters, sizeof(args.m_szLetters), "%s", "ss");
    args.m_values.WriteFormat("ss", "teleportfloor", "teleportair");
    // Without a distance: 800 behind him.
    EXPECT_TRUE(Call("Teleport", &args));
    // -300 - 800 = -1100. Nothing stands in the way yet, so the full distance is used.
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -1100.0f);
    EXPECT_FLOAT_EQ(m_pMovement->m_fGhostTime, 0.1f);

    // A wall at -1500: shortened by 30 (0.6 radius) per try until the way is clear.
    Wall(-1500.0f);
    // From -1100 the full 800 would end at -1900, behind the wall, and his radius of 50 needs an x
    // of at least -1450. Fifteen steps leave 800 - 450 = 350 and end at -1450, just touching;
    // sixteen leave 320 and end at -1420. The limits below allow either.
    EXPECT_TRUE(m_pAI->Teleport(CRntString("a"), CRntString("b"), 800.0f));
    EXPECT_LE(m_pBoss->GetPosition().x, -1420.0f);
    EXPECT_GE(m_pBoss->GetPosition().x, -1450.0f);
    // A last try found when nothing is left of the distance is refused.
    const float fBefore = m_pBoss->GetPosition().x;
    // One step of 30 takes 30 down to 0 and 20 below it, so both calls run out of distance. A
    // refused teleport must leave him where he was.
    EXPECT_FALSE(m_pAI->Teleport(CRntString("a"), CRntString("b"), 30.0f));
    EXPECT_FALSE(m_pAI->Teleport(CRntString("a"), CRntString("b"), 20.0f));
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, fBefore);
}

// The start height depends on the room between the node and the floor, measured against half the
// cutter's height, 30. With too little room the cutter goes downward even if that was not asked
// for.
TEST_F(MorvanePast, ACutterKeepsClearOfTheFloorOrRunsAlongIt) {
    // Thrown from the origin (his model has no such node); the cutter is 60 high.
    RegisterClass("morvanepastcutter", "prop DimY f 60\ncomponent MOVEMENT CThrowingWeaponMovement 0 0\n");
    // First row: -300 + 30 + 150 = -120 is under the node, so no lift is needed. Second: -100 + 30
    // + 150 = 80, and the 5 seen in the first row makes 85. Third: the floor is 10 below, less
    // than 30 - 15 = 15, so the throw turns downward and starts at the same 10 as the fourth.
    const struct {
        float fFloor;
        bool bDown;
        float fY;
        bool bUpward;
    } cases[] = {
        {-300.0f, false, 5.0f, true},   // far above: stays at the node
        {-100.0f, false, 85.0f, true},  // near: 150 above its half height
        {-10.0f, false, 10.0f, false},  // nearer than half its height - 15: downward
        {-10.0f, true, 10.0f, false},   // downward
    };
    for (const auto& c : cases) {
        // Floors only rise, so the newest is the nearest below the node.
        Floor(c.fFloor);
        c.bDown ? m_pAI->ThrowCutter(CRntString("DC_Hand"), true) : m_pAI->ThrowCutter(CRntString("DC_Hand"), false);
        ASSERT_FALSE(m_pAI->GetCutters().empty());
        CEntity* pCutter = m_pAI->GetCutters().back().Get();
        ASSERT_NE(pCutter, nullptr);
        EXPECT_NEAR(pCutter->GetPosition().y, c.fY, 1e-3f) << c.fFloor << " " << c.bDown;
        const CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(pCutter);
        ASSERT_NE(pMovement, nullptr);
        // This flag is how the test tells an upward throw from a downward one.
        EXPECT_EQ(pMovement->m_DamageInfo.m_bDodgeableOnFloor, c.bUpward) << c.fFloor << " " << c.bDown;
    }
    EXPECT_EQ(m_pAI->GetCutters().size(), 4u);
    const CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(m_pAI->GetCutters().front().Get());
    EXPECT_FLOAT_EQ(pMovement->m_DamageInfo.m_fDamage, 20.0f);
    EXPECT_EQ(pMovement->m_DamageInfo.m_iStrength, 2);
    // No mode was set in this test, so he is still at 0, and the kind is 1 all the same.
    EXPECT_EQ(pMovement->m_DamageInfo.m_iMagicKind, 1);
    EXPECT_TRUE(pMovement->m_DamageInfo.m_bUnbreakable);
    EXPECT_FLOAT_EQ(pMovement->m_vVelocity.x, 1000.0f);
    EXPECT_FLOAT_EQ(pMovement->m_fLifeTime, 6.0f);
    EXPECT_FALSE(pMovement->m_bBounce);
    EXPECT_EQ(pMovement->GetThrower(), m_pBoss);
    EXPECT_EQ(pMovement->GetInstigator(), m_pBoss);
    EXPECT_EQ(pMovement->GetTarget(), m_pPlayer);

    // Gone on request, and the list emptied.
    SScriptCallArgs none;
    EXPECT_TRUE(Call("DestroyThrowedWeapons", &none));
    EXPECT_TRUE(m_pAI->GetCutters().empty());
}

// Both hazards are made from classes found by name, so these must be registered before the throw.
// The target and the floor decide where the earthquake starts, whatever string the script passes.
TEST_F(MorvanePast, TheEarthquakeRisesUnderTheTargetAndTheExplosionTakesHisMode) {
    // Without the classes nothing is made.
    m_pAI->ThrowEarthquake();
    m_pAI->ThrowExplosion(CRntString("DC_Hand"));
    // A failed throw adds no empty entry to the list.
    EXPECT_TRUE(m_pAI->GetEarthquakes().empty());
    Floor(-100.0f);
    RegisterClass("morvanepastearthquake", "component MORVANE_PAST_EARTHQUAKE CMorvanePastEarthquake 0 0\n");
    RegisterClass("morvanepastexplosion", "component MORVANE_PAST_EXPLOSION CMorvanePastExplosion 0 0\n");
    SScriptCallArgs args;
    std::snprintf(args.m_szLetters, sizeof(args.m_szLetters), "%s", "s");
    args.m_values.WriteFormat("s", "unused");
    EXPECT_TRUE(Call("ThrowEarthquake", &args));
    ASSERT_EQ(m_pAI->GetEarthquakes().size(), 1u);
    CEntity* pQuake = m_pAI->GetEarthquakes().front().Get();
    ASSERT_NE(pQuake, nullptr);
    EXPECT_NEAR(pQuake->GetPosition().x, 0.0f, 1e-3f);
    // The floor's -100 less 60, so it starts below the ground.
    EXPECT_NEAR(pQuake->GetPosition().y, -160.0f, 1e-3f);
    auto* pComponent = CMorvanePastEarthquake::From(pQuake->GetComponentByName("MORVANE_PAST_EARTHQUAKE"));
    ASSERT_NE(pComponent, nullptr);
    // The class source names only the component, so the walls show that the throw also set the
    // earthquake going.
    EXPECT_EQ(pComponent->GetWalls().GetCount(), 4) << "started";

    m_pAI->ActivateChaos();
    EXPECT_TRUE(Call("ThrowExplosion", &args));
    CEntity* pBlast = CGameManager::Get().FindEntity(CRntString("morvanepastexplosion"));
    ASSERT_NE(pBlast, nullptr);
    auto* pExplosion = CMorvanePastExplosion::From(pBlast->GetComponentByName("MORVANE_PAST_EXPLOSION"));
    ASSERT_NE(pExplosion, nullptr);
    EXPECT_EQ(pExplosion->m_iMagicMode, 2);
    m_pAI->Reset();
    EXPECT_TRUE(m_pAI->GetEarthquakes().empty());
}

// These attacks reach far past his body, so the box grows on the side they go to while they are
// current. The base class's box is the measure for a side that must not change.
TEST_F(MorvanePast, TheChaosAttackAndTheEarthquakeWidenHisBounds) {
    const auto bounds = [&] {
        base::math::CBox box;
        m_pDefinition->GetEntityBounds(m_pBoss, box);
        return box;
    };
    base::math::CBox base;
    // The qualified name calls the base version; a plain call would reach the override under test.
    m_pDefinition->CEnemyDefinition::GetEntityBounds(m_pBoss, base);
    EXPECT_FLOAT_EQ(bounds().m_vMax.x, base.m_vMax.x) << "no attack";
    m_pAttack->SetCurrent(Find("ATTACK_CHAOS"));
    // No recorded x: his own, reached 1800 ahead.
    EXPECT_FLOAT_EQ(bounds().m_vMax.x, 1500.0f);
    m_pAI->GetBlackboard().SetFloat(CRntString("CHAOS"), CRntString("posx"), 100.0f);
    m_pMovement->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    // The recorded x replaces his own: 100 - 1800 = -1700. He faces left now, so the right side
    // keeps the base value.
    EXPECT_FLOAT_EQ(bounds().m_vMin.x, -1700.0f);
    EXPECT_FLOAT_EQ(bounds().m_vMax.x, base.m_vMax.x);
    // The earthquake's span, away from him, only while its count is above 0.
    m_pAttack->SetCurrent(Find("ATTACK_EARTHQUAKE"));
    m_pAI->m_vEarthquakeOrigin = CVector3D(500.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(bounds().m_vMax.x, base.m_vMax.x);
    m_pAI->m_iEarthquakeCount = 1;
    // 500 + 300 = 800. The origin lies to his right, so the span grows to the right although he
    // faces left.
    EXPECT_FLOAT_EQ(bounds().m_vMax.x, 800.0f);
    m_pAttack->SetCurrent(nullptr);
}

// In void or chaos his mode replaces the kind the attack was defined with, so chaos turns a hit of
// kind 1 into kind 2 and void turns 2 into 1. At mode 0 the attack's own kind stays.
TEST_F(MorvanePast, HisHitsCarryHisMagicMode) {
    m_pPlayerLife->ForceLife(100.0f, 100.0f);
    // The row with mode 0 has to come first: the loop has no way back to 0 and relies on the
    // untouched starting mode.
    const struct {
        int32_t iMode;
        int32_t iAttackKind;
        int32_t iExpected;
    } cases[] = {{0, 1, 1}, {2, 0, 2}, {2, 1, 2}, {1, 2, 1}};
    for (const auto& c : cases) {
        if (c.iMode == 1) m_pAI->ActivateVoid();
        if (c.iMode == 2) m_pAI->ActivateChaos();
        // New for each row, so a kind written during one hit cannot carry over to the next.
        CLifeComponent::SDamageInfo info;
        info.m_fDamage = 1.0f;
        info.m_iMagicKind = c.iAttackKind;
        CAttackComponent::SActiveDamageEvent state;
        m_pAttack->ApplyDamageTo(m_pPlayer, info, state);
        ASSERT_FALSE(m_pPlayerLife->m_Hits.empty());
        EXPECT_EQ(m_pPlayerLife->m_Hits.back().m_iMagicKind, c.iExpected) << c.iMode << " " << c.iAttackKind;
    }
}

// While the player's combat mode is on, damage of the boss's own kind is cut to a tenth and kind 0
// to a fifth, and both lose their strength. The opposed kind passes whole, as do the hits with
// combat mode off.
TEST_F(MorvanePast, WhileTheAttackerFightsByMagicOnlyTheOpposedMagicHurtsFully) {
    // A second boss, because the first one's life is a test class and the resistance is in
    // CMorvanePastLifeComponent.
    CEntity* pBoss = Make("Boss02", -500.0f);
    auto* pLife = Add<CMorvanePastLifeComponent>(pBoss, "LIFE");
    auto* pAI = static_cast<CMorvanePastAIComponent*>(
        test_support::AddTestAI(pBoss, "CEnemyDef_MorvanePast",
                                static_cast<CAIComponent*>(CMorvanePastAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
    ASSERT_NE(pAI, nullptr);
    pLife->BindSiblings();
    ASSERT_EQ(pLife->GetAI(), pAI);
    pLife->SetMaxLife(100.0f);
    pLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
    CModeMagic* pMagic = GiveMagic(m_pPlayer);
    // Second row: kind 0 against void loses 10 x 0.2 = 2, and strength 2 becomes 0. Third row:
    // kind 2 is opposed to void, so all 10 and the strength remain. The last row's kind 3 is
    // neither his own nor 0 and is not reduced.
    const struct {
        int32_t iMode;
        bool bCombat;
        int32_t iKind;
        float fLost;
        int32_t iStrength;
    } cases[] = {
        {1, true, 1, 1.0f, 0},   {1, true, 0, 2.0f, 0},   {1, true, 2, 10.0f, 2},
        {2, true, 2, 1.0f, 0},   {2, true, 1, 10.0f, 2},  {2, true, 0, 2.0f, 0},
        {1, false, 1, 10.0f, 2}, {2, false, 0, 10.0f, 2}, {1, true, 3, 10.0f, 2},
    };
    for (const auto& c : cases) {
        if (c.iMode == 1) pAI->ActivateVoid();
        if (c.iMode == 2) pAI->ActivateChaos();
        pMagic->SetCombatMode(c.bCombat);
        // Full again, so the loss measured below belongs to this hit alone.
        pLife->SetCurrentLifeDirect(100.0f);
        CLifeComponent::SDamageInfo info;
        // The combat mode that counts is the attacker's, so the player who carries the magic
        // component must be named.
        info.m_pAttacker = m_pPlayer;
        info.m_fDamage = 10.0f;
        info.m_iStrength = 2;
        info.m_iMagicKind = c.iKind;
        pLife->ApplyDamage(info, 1.0f);
        EXPECT_NEAR(100.0f - pLife->GetCurrentLife(), c.fLost, 1e-4f) << c.iMode << c.bCombat << c.iKind;
        // ApplyDamage writes the lowered strength back into the caller's record.
        EXPECT_EQ(info.m_iStrength, c.iStrength) << c.iMode << c.bCombat << c.iKind;
    }
}

}  // namespace
