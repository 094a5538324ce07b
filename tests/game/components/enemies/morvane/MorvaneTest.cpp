// The vampire lord: five stages by life that unlock the charges and then the
// raise and the grab; a player who keeps magic-dodging gets the descent alone;
// distances five times the base's; a saved stage resumed; the script methods;
// the charge's framing.
// The boss stands at x -300 facing right, the player "Hero" at x 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Box.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/morvane/EnemyDef_Morvane.h"
#include "game/components/enemies/morvane/MorvaneAIComponent.h"
#include "game/components/enemies/morvane/MorvaneLifeComponent.h"
#include "game/components/enemies/morvane/MorvaneTauntComponent.h"
#include "game/components/enemies/varen/DarkVarenAIComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/life/captions/Taunt.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/hazards/MorvaneBloodMovement.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"
#include "tests/game/flow/GameCameraSupport.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A quarter turn in radians about the y axis. SetUp pairs it with a move direction of +x, so the
// boss's body and his movement both point at the player at x 0.
constexpr float kFacingRight = 1.5707964f;

// The smallest class that can launch CHARGE: an idle loop and the attackchargeinit action, which
// hands over to relax at its end. The framing test needs it because the attack must really be
// under way when the bounds are asked for.
const char* const kBossClass = R"(
class Boss
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attackchargeinit 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
)";

// Holds one action for each of the two attacks the taunt test launches on the clone, attackd for
// ATTACK_D and attacka for ATTACK_A.
const char* const kCloneClass = R"(
class Clone
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attackd 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim attacka 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
)";

// A fight ready to be questioned: the boss with life, AI, attack and movement, a camera, and the
// player from the base world. He has no character class and no animation, so a test that launches
// an attack must add both and bind the attack component again.
class Morvane : public DefinitionWorld {
protected:
    // The order matters. The definition is registered before the AI that names it, and the boss's
    // components are all added before BindSiblings, which looks them up. A test that adds a
    // further component later has to bind again.
    void SetUp() override {
        DefinitionWorld::SetUp();
        m_pDefinition = Register("CEnemyDef_Morvane");
        ASSERT_NE(m_pDefinition, nullptr);
        // The saved-stage tests look for the COMBAT controller on this camera, so its type is
        // registered by name before the camera is made.
        test::RegisterByName(CCombatCameraCtrl::GetStaticType());
        m_pCamera =
            test::AddCamera(Make("CameraMan", 0.0f), CVector3D(0.0f, 0.0f, -1000.0f), CVector3D(0.0f, 0.0f, 1.0f));
        CEntity* pBoss = Make("Boss01", -300.0f);
        // The test life lets ratio and state be forced directly. The real life component of this
        // boss is tried on a second entity in the damage test.
        CTestLife* pLife = Add<CTestLife>(pBoss, "LIFE");
        pLife->ForceLife(100.0f, 100.0f);
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        auto* pAI = static_cast<CAIComponent*>(CMorvaneAIComponent::Create(base::mem::E_ALLOC_LOGIC));
        m_pAI = static_cast<CMorvaneAIComponent*>(test_support::AddTestAI(pBoss, "CEnemyDef_Morvane", pAI));
        ASSERT_NE(m_pAI, nullptr);
        m_pAI->BindCombatZone(m_pZoneComponent);
        Add<CAIAttackComponent>(pBoss, "ATTACK");
        Add<CMovementComponent>(pBoss, "MOVEMENT")->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
        pBoss->StoreTransform(pBoss->GetPosition(), CVector3D(0.0f, kFacingRight, 0.0f));
        m_pAI->BindSiblings();
        m_pStats = CPlayerStats::GetInstance();
    }
    // The statistics are a singleton, so they are destroyed after each test; otherwise the dodge
    // samples of one test would count in the next. The string manager goes last, after the world
    // whose entities and definitions carry names.
    void TearDown() override {
        CPlayerStats::DestroyInstance();
        DefinitionWorld::TearDown();
        CSubtitleManager::DestroyInstance();
        base::global::CGlobalRntStringsMng::DestroyInstance();
    }
    // Near and far are set to the same value, so the candidates are asked for at one exact
    // distance. The answer is the attack names joined by commas, in a fixed order that the
    // expected strings rely on.
    std::string At(float fDistance, int32_t iPreset) {
        return Candidates(m_pAI, {.m_fNear = fDistance, .m_fFar = fDistance, .m_iPreset = iPreset});
    }
    // Newest first, as the sampling leaves them.
    void MagicDodged(std::initializer_list<float> samples) {
        // The getter gives a const list, so the cast is what lets a test write samples directly.
        // PushBack appends: the first value given stands nearest the head and counts as the
        // newest, and a second call adds older samples behind those already there.
        auto& list = const_cast<CPlayerStats::TSamples&>(m_pStats->GetMagicDodgeSamples());
        for (const float fSample : samples) list.PushBack(fSample);
    }
    // Returns whether the method was handled, not whether it did anything: a known name without
    // arguments gives true as well. The results object is only there to satisfy the call; no test
    // reads it.
    bool Call(const char* pName, SScriptCallArgs* pArgs) {
        CScriptMethodResults results(nullptr);
        return m_pAI->CallScriptMethod(CRntString(pName), pArgs, results);
    }

    CEnemyDefinition* m_pDefinition = nullptr;
    CCameraComponent* m_pCamera = nullptr;
    CMorvaneAIComponent* m_pAI = nullptr;
    CPlayerStats* m_pStats = nullptr;
};

TEST_F(Morvane, TheDefaultsAreABossWithoutCrazyStateOrExperience) {
    EXPECT_TRUE(m_pDefinition->m_bIsBoss);
    EXPECT_TRUE(m_pDefinition->m_bIgnoreCrazyConditions);
    EXPECT_FALSE(m_pDefinition->m_bGivePXOnDead);
    EXPECT_FLOAT_EQ(m_pDefinition->m_fTimeToChangeDirection, 0.0f);
    // This is the value a throw hands to the projectile; the blood test changes it to 900 and
    // finds 900 on the blood.
    EXPECT_FLOAT_EQ(m_pAI->m_fBloodSpeed, 1400.0f);
}

// Walks the five presets in index order against a table. Stages 1 and 3 name a hook and suppress
// the reaction on the switch; stages 2 and 4 name the dropenergy idle instead and let the reaction
// happen.
TEST_F(Morvane, TheStagesFollowHisLifeWithTheirNamesAndCounters) {
    ASSERT_EQ(m_pDefinition->GetPresetCount(), 5);
    struct SCase {
        float m_fRatio;
        const char* m_pActivate;
        const char* m_pIdle;
        bool m_bNoReaction;
        // The counters share the weight equally: three attacks give 0.33 each, four give 0.25 and
        // five give 0.20. Adding a counter to a stage therefore changes every number in its row.
        const char* m_pCounters;
    };
    const SCase aCases[] = {
        {-1.0f, "", "", false, "WHIP:0.33,JUMP_DESCENT:0.33,BLOOD:0.33,"},
        {0.8f, "OnStage1B", "", true, "WHIP:0.25,JUMP_DESCENT:0.25,BLOOD:0.25,CHARGE:0.25,"},
        {0.6f, "", "dropenergy", false, "WHIP:0.25,JUMP_DESCENT:0.25,BLOOD:0.25,CHARGE:0.25,"},
        {0.4f, "OnStage2", "", true, "WHIP:0.20,JUMP_DESCENT:0.20,BLOOD:0.20,CHARGE:0.20,RAISE:0.20,"},
        {0.2f, "", "dropenergy", false, "WHIP:0.20,JUMP_DESCENT:0.20,BLOOD:0.20,CHARGE:0.20,RAISE:0.20,"}};
    for (int32_t i = 0; i < 5; ++i) {
        const CEnemyPreset& preset = *m_pDefinition->GetPreset(i);
        const SCase& c = aCases[i];
        EXPECT_FLOAT_EQ(preset.m_fLifeRatio, c.m_fRatio) << i;
        EXPECT_STREQ(preset.m_sActivateFunction.CStr(), c.m_pActivate) << i;
        EXPECT_STREQ(preset.m_sIdleAction.CStr(), c.m_pIdle) << i;
        EXPECT_EQ(preset.m_bNoReactionOnSwitch, c.m_bNoReaction) << i;
        EXPECT_FLOAT_EQ(preset.m_fReactProbability, 0.9f);
        EXPECT_FLOAT_EQ(preset.m_fAuxValue, 0.5f);
        // Each preset must point back to the definition that holds it.
        EXPECT_EQ(preset.m_pDefinition, m_pDefinition);
        std::string sCounters;
        char acWeight[16];
        for (const SBlockCounterAttack& counter : preset.m_BlockCounterAttacks) {
            // Two decimals turn a third into the text 0.33, so names, order and weights can be
            // compared as one string.
            std::snprintf(acWeight, sizeof(acWeight), "%.2f", double(counter.m_fWeight));
            sCounters += std::string(counter.m_sAttack.CStr()) + ":" + acWeight + ",";
        }
        EXPECT_EQ(sCounters, c.m_pCounters) << i;
    }
}

// Checks which attacks are offered by distance and stage. Between them the expected strings name
// all nine attacks, so a new one needs both the count and these strings looked at.
TEST_F(Morvane, TheChargesComeAtFourFifthsAndTheRaiseAndGrabAtTwoFifths) {
    ASSERT_EQ(m_pDefinition->GetAttacks().GetCount(), 9u);
    // An attack carries one preset for each of the five stages, so the stage index fits both the
    // definition's list and the attack's own.
    for (const CAttackDefinition* pAttack : m_pDefinition->GetAttacks())
        EXPECT_EQ(pAttack->GetPresetCount(), 5) << pAttack->m_sName.CStr();
    struct SCase {
        float m_fDistance;
        int32_t m_iPreset;
        const char* m_pExpected;
    };
    // At 300 the stage decides: CHARGE joins at preset 1, RAISE and GRABILVARO at preset 3. Then
    // the distance cuts: at 900 WHIP and JUMP_BLOOD drop out, and at 1200 only BLOOD still
    // reaches, even in the last stage.
    for (const SCase& c : {SCase{300.0f, 0, "WHIP,JUMP_DESCENT,BLOOD,JUMP_BLOOD"},
                           SCase{300.0f, 1, "WHIP,JUMP_DESCENT,BLOOD,JUMP_BLOOD,CHARGE"},
                           SCase{300.0f, 3, "WHIP,JUMP_DESCENT,BLOOD,JUMP_BLOOD,CHARGE,RAISE,GRABILVARO"},
                           SCase{900.0f, 1, "JUMP_DESCENT,BLOOD,CHARGE"}, SCase{1200.0f, 4, "BLOOD"}})
        EXPECT_EQ(At(c.m_fDistance, c.m_iPreset), c.m_pExpected) << c.m_fDistance << " " << c.m_iPreset;
    // Done last, as the target stays airborne from here on. WHIP and CHARGE give way to JUMP_WHIP
    // and JUMP_CHARGE, while the descent and both blood attacks are offered either way.
    SetTargetAirborne(true);
    EXPECT_EQ(At(300.0f, 1), "JUMP_WHIP,JUMP_DESCENT,BLOOD,JUMP_BLOOD,JUMP_CHARGE");
}

// The filter takes the mean of the newest three samples and compares it with 0.8. Here 1.0 alone
// gives 1.0 / 3 = 0.33, and with 0.7 and 0.7 behind it 2.4 / 3 = 0.8, so neither narrows the list.
TEST_F(Morvane, AMagicDodgingPlayerGetsTheDescentAlone) {
    // One sample of 1.0 is still divided by three.
    MagicDodged({1.0f});
    EXPECT_EQ(At(300.0f, 0), "WHIP,JUMP_DESCENT,BLOOD,JUMP_BLOOD");
    // A mean of exactly 0.8 is not above it.
    MagicDodged({0.7f, 0.7f});
    EXPECT_EQ(At(300.0f, 0), "WHIP,JUMP_DESCENT,BLOOD,JUMP_BLOOD");
    // A fresh instance empties the list; samples pushed now would otherwise land behind the three
    // older ones and never be counted. The member must be fetched again, since the old pointer is
    // dead.
    CPlayerStats::DestroyInstance();
    m_pStats = CPlayerStats::GetInstance();
    // The fourth sample shows that only three count: 2.7 / 3 = 0.9 is above the limit, while a
    // mean over all four would be 0.675 and leave the list whole.
    MagicDodged({0.9f, 0.9f, 0.9f, 0.0f});
    EXPECT_EQ(At(300.0f, 0), "JUMP_DESCENT");
    // Without the descent among the candidates the list stays.
    EXPECT_EQ(At(1200.0f, 0), "BLOOD");
}

TEST_F(Morvane, ItsDistancesAreFiveTimesTheBase) {
    CEntity* pBoss = m_pAI->GetOwner();
    // The qualified call goes past the override to the base's own value. It is checked to be above
    // zero first, because with zero the comparison of five times the base would pass whatever the
    // factor was.
    const float fBase = m_pDefinition->CEnemyDefinition::GetAttackDistance(1, 0, 0, 150.0f, pBoss);
    EXPECT_GT(fBase, 0.0f);
    EXPECT_FLOAT_EQ(m_pDefinition->GetAttackDistance(1, 0, 0, 150.0f, pBoss), 5.0f * fBase);
}

// The saved number is not the preset index: stage 1 resumes preset 1, stage 2 resumes preset 3,
// and 0 and 4 resume nothing. One boss and one camera serve all the cases, so each starts from
// what the one before left.
TEST_F(Morvane, ASavedStageIsResumedWithTheCombatCamera) {
    struct SCase {
        int32_t m_iStage;
        int32_t m_iPreset;
        bool m_bCamera;
    };
    // In this order: the stages without a switch leave the fight as it starts.
    for (const SCase& c : {SCase{0, 0, false}, SCase{4, 0, false}, SCase{1, 1, true}, SCase{2, 3, true}}) {
        // Written before BeginPlay, because that is the call that resumes the stage.
        CGameManager::Get().GetGameBlackboard().SetInt(CRntString("MORVANE"), CRntString("stage"), c.m_iStage);
        m_pAI->BeginPlay();
        EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), c.m_iPreset) << c.m_iStage;
        EXPECT_EQ(m_pCamera->IsCtrlActive(CRntString("COMBAT")), c.m_bCamera) << c.m_iStage;
    }
}

// Stage 3 ends in preset 3 just as stage 2 does. It has a test of its own so that it starts from
// the first preset rather than from the one stage 2 left active.
TEST_F(Morvane, TheThirdSavedStageSkipsTheStagesHook) {
    CGameManager::Get().GetGameBlackboard().SetInt(CRntString("MORVANE"), CRntString("stage"), 3);
    m_pAI->BeginPlay();
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 3);
    EXPECT_TRUE(m_pCamera->IsCtrlActive(CRntString("COMBAT")));
}

TEST_F(Morvane, TheScriptMethodsAnswerByNameAndFormat) {
    // No record: handled, nothing done.
    EXPECT_TRUE(Call("ThrowBlood", nullptr));
    EXPECT_TRUE(Call("PlayDarkVarenTaunt", nullptr));
    // Only the format letters are filled in, without values: a single string fits neither method,
    // so the call is refused on the letters. The last check shows that names are matched with
    // their case.
    SScriptCallArgs wrong;
    std::snprintf(wrong.m_szLetters, sizeof(wrong.m_szLetters), "%s", "s");
    EXPECT_FALSE(Call("ThrowBlood", &wrong));
    EXPECT_FALSE(Call("PlayDarkVarenTaunt", &wrong));
    EXPECT_FALSE(Call("throwblood", nullptr));
}

// No test class is registered under the blood's name here, so the throw must end quietly and leave
// the count of loose entities unchanged.
TEST_F(Morvane, WithoutABloodClassNothingIsThrown) {
    const int32_t iBefore = static_cast<int32_t>(m_pManager->GetLooseEntities().GetCount());
    m_pAI->ThrowBlood(CVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(static_cast<int32_t>(m_pManager->GetLooseEntities().GetCount()), iBefore);
}

// Throws through the script method rather than directly, so that the reading of the three floats
// is covered too. The blood is then found by name, since the call hands back no entity.
TEST_F(Morvane, TheBloodFliesFromHimAlongTheDirectionAtPlayersOnly) {
    CCharClass* pClass = test_support::LoadClassSource(R"(
class morvaneblood
component MOVEMENT CMorvaneBloodMovement 0 0
)");
    ASSERT_NE(pClass, nullptr);
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("morvaneblood"), pClass));
    m_pAI->m_fBloodSpeed = 900.0f;
    SScriptCallArgs args;
    // The letters and the values are separate fields and must agree; the method checks the first
    // and reads its floats from the second.
    std::snprintf(args.m_szLetters, sizeof(args.m_szLetters), "%s", "fff");
    args.m_values.WriteFormat("fff", 2.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Call("ThrowBlood", &args));
    CEntity* pBlood = m_pManager->FindEntity(CRntString("morvaneblood"));
    ASSERT_NE(pBlood, nullptr);
    EXPECT_FLOAT_EQ(pBlood->GetPosition().x, -300.0f);
    auto* pMovement = CMorvaneBloodMovement::From(pBlood->GetComponentByName("MOVEMENT"));
    ASSERT_NE(pMovement, nullptr);
    EXPECT_TRUE(pMovement->IsEnabled());
    EXPECT_EQ(pMovement->m_uTargetFactions, 1u);
    EXPECT_EQ(pMovement->GetThrower(), m_pAI->GetOwner());
    EXPECT_EQ(pMovement->GetInstigator(), m_pAI->GetOwner());
    // No target component: the player.
    EXPECT_EQ(pMovement->GetTarget(), m_pPlayer);
    // The speed stays 900 although the direction has length 2: the two are kept apart, and the
    // direction is not scaled by the speed.
    EXPECT_FLOAT_EQ(pMovement->GetSpeed(), 900.0f);
    EXPECT_FLOAT_EQ(pMovement->m_fLifeTime, 3.0f);
    EXPECT_FLOAT_EQ(pMovement->m_fBloodValue, 20.0f);
    // As given, not normalised; no spin.
    EXPECT_FLOAT_EQ(pMovement->m_vFlightDirection.x, 2.0f);
    EXPECT_FLOAT_EQ(pMovement->m_vSpin.x, 0.0f);
    EXPECT_TRUE(pMovement->m_bContinuousHits);
    // The manager owns the class.
    CCharClassManager::DestroyInstance();
}

// A play refused by the cool-down puts the taunt (waiting for its permission) on the waiting
// list, which shows that it was asked for.
TEST_F(Morvane, TheCloneIsTauntedOnlyAfterFourSecondsInItsStage) {
    auto* pTaunts = Add<CMorvaneTauntComponent>(m_pAI->GetOwner(), "TAUNT");
    ASSERT_TRUE(pTaunts->BindSiblings());
    EXPECT_EQ(pTaunts->GetAI(), m_pAI);
    // The fixture bound the AI before this component existed, so it has to bind again to find the
    // taunts.
    m_pAI->BindSiblings();
    ASSERT_EQ(m_pAI->GetTaunt(), pTaunts);
    auto* pTaunt = base::mem::New<CTaunt>(base::mem::E_ALLOC_LOGIC);
    pTaunt->m_sName = "Mock01";
    pTaunt->m_bWaitForPermission = true;
    ASSERT_TRUE(pTaunts->AddTaunt(pTaunt));
    // Long enough that no play can succeed during the test, so each request that gets through
    // shows up on the waiting list.
    pTaunts->SetCoolDown(1000.0f);

    CEntity* pClone = Make("Clone01", 300.0f);
    auto* pCloneAI = static_cast<CDarkVarenAIComponent*>(test_support::AddTestAI(
        pClone, "ExtraDef", static_cast<CAIComponent*>(CDarkVarenAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
    ASSERT_NE(pCloneAI, nullptr);
    m_pAI->PlayDarkVarenTaunt(CRntString("Nobody"), CRntString("Mock01"));
    EXPECT_TRUE(pTaunts->GetWaitingTaunts().IsEmpty());
    // Puts the stage timer on the limit itself, which is not enough; the later quarter second
    // brings it to 4.25 and past it.
    pCloneAI->Update(4.0f);
    ASSERT_FLOAT_EQ(pCloneAI->GetPresetTimer(), 4.0f);
    m_pAI->PlayDarkVarenTaunt(CRntString("Clone01"), CRntString("Mock01"));
    EXPECT_TRUE(pTaunts->GetWaitingTaunts().IsEmpty());
    pCloneAI->Update(0.25f);
    // Past four seconds, but busy with its ATTACK_D.
    CCharClass* pCloneClass = test_support::LoadClassSource(kCloneClass);
    ASSERT_NE(pCloneClass, nullptr);
    // The class must be set before the animation component fills its actions from it, and the
    // attack component binds after the animation is there.
    pClone->SetCharClass(pCloneClass, CRntString("Clone"));
    Add<CAnimationComponent>(pClone, "ANIMATION")->PopulateActions("DEFAULT");
    auto* pCloneAttack = Add<CAIAttackComponent>(pClone, "ATTACK");
    pCloneAttack->BindSiblings();
    CEnemyDefinition* pCloneDefinition = pCloneAI->GetEnemyDefinition();
    CAttackDefinition* pBusy = test_support::AddTestAttack(pCloneDefinition, "ATTACK_D", "attackd", 1.0f);
    CAttackDefinition* pOther = test_support::AddTestAttack(pCloneDefinition, "ATTACK_A", "attacka", 1.0f);
    ASSERT_TRUE(pCloneAttack->LaunchAttack(pBusy, true));
    m_pAI->PlayDarkVarenTaunt(CRntString("Clone01"), CRntString("Mock01"));
    EXPECT_TRUE(pTaunts->GetWaitingTaunts().IsEmpty());
    // Replaces the running ATTACK_D. The timer is still past the limit, so the attack is the one
    // thing that changed between the refused request and the accepted one.
    ASSERT_TRUE(pCloneAttack->LaunchAttack(pOther, true));
    m_pAI->PlayDarkVarenTaunt(CRntString("Clone01"), CRntString("Mock01"));
    EXPECT_EQ(pTaunts->GetWaitingTaunts().GetCount(), 1u);
    // The class is taken off the entity before it is deleted, so that the clone does not keep a
    // pointer to freed memory until TearDown.
    pClone->SetCharClass(nullptr, CRntString(""));
    base::mem::Delete(pCloneClass);
}

TEST_F(Morvane, TheChargeFramesTheWayPastThePlayer) {
    CEntity* pBoss = m_pAI->GetOwner();
    CCharClass* pClass = test_support::LoadClassSource(kBossClass);
    ASSERT_NE(pClass, nullptr);
    pBoss->SetCharClass(pClass, CRntString("Boss"));
    Add<CAnimationComponent>(pBoss, "ANIMATION")->PopulateActions("DEFAULT");
    auto* pAttack = CAIAttackComponent::Of(pBoss);
    pAttack->BindSiblings();
    // The wider bounds belong to a charge in progress, so it is launched before they are asked
    // for; the last test shows the base bounds without it.
    ASSERT_TRUE(pAttack->LaunchAttack(m_pDefinition->FindAttack(CRntString("CHARGE")), true));
    struct SCase {
        float m_fBossX;
        float m_fReachedX;
    };
    // The point lies 1000 beyond the player away from him; from the player's own x, below it.
    for (const SCase& c : {SCase{-300.0f, 1000.0f}, SCase{0.0f, -1000.0f}, SCase{300.0f, -1000.0f}}) {
        pBoss->StorePosition(CVector3D(c.m_fBossX, 0.0f, 0.0f));
        base::math::CBox box;
        m_pDefinition->GetEntityBounds(pBoss, box);
        // The sign of the expected x picks the edge to compare: the box's maximum when he charges
        // to the right, its minimum when he charges to the left.
        const float fReached = c.m_fReachedX > 0.0f ? box.m_vMax.x : box.m_vMin.x;
        EXPECT_FLOAT_EQ(fReached, c.m_fReachedX) << c.m_fBossX;
    }
    pBoss->SetCharClass(nullptr, CRntString(""));
    base::mem::Delete(pClass);
}

// The clone is known by its class, aivaren, and a thrown weapon counts as the clone's when its
// instigator is the clone. The same kind of axe thrown by the player hurts as usual.
TEST_F(Morvane, TheHunterClonesHitsAndThrowsLeaveHisLifeAsItWas) {
    CCharClass* pCloneClass = test_support::LoadClassSource("class aivaren\n");
    ASSERT_NE(pCloneClass, nullptr);
    CEntity* pClone = Make("Clone01", 300.0f);
    pClone->SetCharClass(pCloneClass, CRntString("aivaren"));
    CEntity* pAxe = Make("Axe01", 200.0f);
    Add<CThrowingWeaponMovement>(pAxe, "MOVEMENT")->SetInstigator(pClone);
    CEntity* pStranger = Make("Axe02", 200.0f);
    Add<CThrowingWeaponMovement>(pStranger, "MOVEMENT")->SetInstigator(m_pPlayer);

    // A second boss, because the fixture's one has the test life and this rule lives in the real
    // component.
    CEntity* pBoss = Make("Boss02", -500.0f);
    auto* pLife = Add<CMorvaneLifeComponent>(pBoss, "LIFE");
    pLife->BindSiblings();
    pLife->SetMaxLife(100.0f);
    pLife->SetCurrentLifeDirect(100.0f);
    pLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
    EXPECT_STREQ(pLife->m_sMirrorBlockImpact.CStr(), "blockmirrorimpact");
    struct SCase {
        CEntity* m_pAttacker;
        bool m_bUndone;
    };
    for (const SCase& c : {SCase{pClone, true}, SCase{pAxe, true}, SCase{pStranger, false}, SCase{m_pPlayer, false}}) {
        // Life is refilled for each attacker, so a hit that counts always reads 100 - 10 = 90 and
        // does not add to the one before.
        pLife->SetCurrentLifeDirect(100.0f);
        CLifeComponent::SDamageInfo info;
        info.m_pAttacker = c.m_pAttacker;
        info.m_fDamage = 10.0f;
        pLife->ApplyDamage(info, 1.0f);
        EXPECT_FLOAT_EQ(pLife->GetCurrentLife(), c.m_bUndone ? 100.0f : 90.0f) << c.m_pAttacker->GetName().CStr();
    }
    pClone->SetCharClass(nullptr, CRntString(""));
    base::mem::Delete(pCloneClass);
}

// The player is there but no entity has the aivaren class, so the search finds nobody. With no
// charge running either, the bounds must equal those of the base, which the qualified call
// fetches.
TEST_F(Morvane, ThePlayersCloneIsNoHunterCloneWithoutItsClass) {
    EXPECT_EQ(m_pAI->FindHunterClone(), nullptr);
    base::math::CBox box;
    m_pDefinition->GetEntityBounds(m_pAI->GetOwner(), box);
    base::math::CBox base;
    m_pDefinition->CEnemyDefinition::GetEntityBounds(m_pAI->GetOwner(), base);
    EXPECT_FLOAT_EQ(box.m_vMin.x, base.m_vMin.x);
    EXPECT_FLOAT_EQ(box.m_vMax.x, base.m_vMax.x);
}

}  // namespace
