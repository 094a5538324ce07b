// The reaver: its defaults, stages and attack table, the tail as the only
// answer to the water tank, the bounds during the wall jump, and its chase:
// the bats, the hang above and the slow fall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/GameTime.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/attacks/presets/AttackPreset_Reaver.h"
#include "game/components/ai/attacks/presets/AttackPreset_ReaverFurry.h"
#include "game/components/ai/attacks/presets/AttackPreset_ReaverRunGrab.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/reaver/AIReaverChaseState.h"
#include "game/components/enemies/reaver/EnemyDef_Reaver.h"
#include "game/components/enemies/reaver/ReaverAIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/state/StateMachine.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// "relaxbats" ignores the bats on all its frames.
const char* const kReaverClass = R"(
class Reaver
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim relaxbats 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Ignore Ilvaro Bats"
range 0 59
anim gluttony 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim jumpup 60 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim slowfall 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
)";

// Each action here is a condition the reaver answers to: "grabwatertank" cuts its attacks down to
// the tail, "throwbats" can make it eat, and "impactlow" puts off its slow fall. "relax" is the
// neutral action and the one the hero starts in.
const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim grabwatertank 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim throwbats 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim impactlow 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
)";

// The hero is complete after SetUp; the reaver is built by Reaver(), so m_pAnimation, m_pMovement
// and m_pChase stay null until a test calls it. The definition can be read without a reaver, while
// collecting attacks needs one for its history and its owner.
class ReaverTest : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        m_pReaverClass = test_support::LoadClassSource(kReaverClass);
        m_pHeroClass = test_support::LoadClassSource(kHeroClass);
        ASSERT_NE(m_pReaverClass, nullptr);
        ASSERT_NE(m_pHeroClass, nullptr);
        CTeamManager& team = *CTeamManager::GetInstance();
        // The first call makes the definition of that class available as "ReaverDef", and the
        // lookup below fetches it by that name. Reaver() later passes the same name to AddTestAI,
        // so the two strings have to stay equal.
        ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_Reaver"), CRntString("ReaverDef")));
        m_pDefinition = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("ReaverDef")));
        ASSERT_NE(m_pDefinition, nullptr);
        m_pPlayer->SetRadius(20.0f);
        // The class has to be on the hero before Animation() runs, because that helper passes no
        // class along when it populates the actions.
        m_pPlayer->SetCharClass(m_pHeroClass, CRntString("Hero"));
        m_pScenario->AddEntity(m_pPlayer);
        m_pHeroAnimation = Animation(m_pPlayer);
        m_pHeroMovement = Add<CMovementComponent>(m_pPlayer, "MOVEMENT");
    }
    void TearDown() override {
        // The entities were given these classes as raw pointers, so the world is torn down before
        // the classes are deleted. The fixture owns both classes.
        AiWorld::TearDown();
        base::mem::Delete(m_pReaverClass);
        base::mem::Delete(m_pHeroClass);
    }
    // Works for either entity, provided its character class is set. "relax" becomes both the
    // default loop and the current action, so both classes above need an action of that name.
    CAnimationComponent* Animation(CEntity* pEntity) {
        auto* pAnimation = Add<CAnimationComponent>(pEntity, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetDefaultLoop(CRntString("relax"));
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        return pAnimation;
    }
    // Builds the reaver in dependency order: the class before the animation, and the AI last. It
    // fills the fixture's reaver members as it goes, so a second call would point them at the
    // newer one. With the hero at x 0, a positive fX puts the hero on its -x side.
    CReaverAIComponent* Reaver(float fX) {
        CEntity* pReaver = Make("Reaver01", fX);
        m_pScenario->AddEntity(pReaver);
        pReaver->SetRadius(100.0f);
        pReaver->SetCharClass(m_pReaverClass, CRntString("reaver"));
        CTestLife* pLife = Add<CTestLife>(pReaver, "LIFE");
        pLife->ForceLife(100.0f, 100.0f);
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        m_pAnimation = Animation(pReaver);
        Add<CAIAttackComponent>(pReaver, "ATTACK");
        Add<CModelUpdaterComponent>(pReaver, "MODELUPDATER");
        m_pMovement = Add<CMovementComponent>(pReaver, "MOVEMENT");
        auto* pAI = static_cast<CReaverAIComponent*>(test_support::AddTestAI(
            pReaver, "ReaverDef", static_cast<CAIComponent*>(CReaverAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
        // Binding waits until the last component is on the entity; done earlier, a component could
        // miss a sibling that is added after it.
        for (CComponent* pComponent : pReaver->GetComponents()) pComponent->BindSiblings();
        // States are keyed by class name. A missing chase state leaves m_pChase null instead of
        // stopping here, which is why the tests that use it assert it first.
        auto* pElement = pAI->GetStateMachine()->GetStates().Find(CRntString("CAIReaverChaseState"));
        m_pChase = pElement != nullptr ? static_cast<CAIReaverChaseState*>(pElement->GetValue()) : nullptr;
        return pAI;
    }
    // Joins the names with commas in the order of the query's list, so a comparison with a whole
    // string checks the order as well as the content. No candidates give an empty string.
    static std::string Candidates(const SAttackQuery& query) {
        std::string sNames;
        for (const CAttackDefinition* pAttack : query.m_Candidates)
            sNames += (sNames.empty() ? "" : ",") + std::string(pAttack->m_sName.CStr());
        return sNames;
    }
    // Asks the definition directly, without an AI update, so nothing is launched and a test may
    // ask repeatedly. iPreset is the stage. The query is new each time, but it reads the reaver's
    // own attack history, which is how a recorded launch affects a later call. pFound receives the
    // definition's answer, separate from the list of names.
    std::string Collect(CAIComponent* pAI, int32_t iPreset, bool* pFound = nullptr) {
        SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
        const bool bFound = m_pDefinition->CollectAttacks(query, iPreset);
        if (pFound != nullptr) *pFound = bFound;
        return Candidates(query);
    }
    const char* Action() const { return m_pAnimation->GetCurrentActionName().CStr(); }
    // Hero and Play set an action with the same flags as Animation() does, one on the hero and one
    // on the reaver. Play needs a reaver to have been built.
    void Hero(const char* szAction) { m_pHeroAnimation->SetAction(CRntString(szAction), true, false, false); }
    void Play(const char* szAction) { m_pAnimation->SetAction(CRntString(szAction), true, false, false); }

    CCharClass* m_pReaverClass = nullptr;
    CCharClass* m_pHeroClass = nullptr;
    CEnemyDefinition* m_pDefinition = nullptr;
    CAnimationComponent* m_pHeroAnimation = nullptr;
    CMovementComponent* m_pHeroMovement = nullptr;
    CAnimationComponent* m_pAnimation = nullptr;
    CMovementComponent* m_pMovement = nullptr;
    CAIReaverChaseState* m_pChase = nullptr;
};

// Stage 1 is the odd one among the four presets: it alone has a life ratio, 0.85, and an idle
// action. The others hold -1 and an empty name.
TEST_F(ReaverTest, TheDefaultsMakeAWalkingBossListedAsAFlyer) {
    const CEnemyDefinition& d = *m_pDefinition;
    EXPECT_FLOAT_EQ(d.m_fTimeToChangeDirection, 0.0f);
    EXPECT_TRUE(d.m_bPlayWalkInit);
    EXPECT_TRUE(d.m_bPlayWalkEnd);
    EXPECT_STREQ(d.m_sChaseStateClass.CStr(), "CAIReaverChaseState");
    EXPECT_TRUE(d.m_bIsBoss);
    EXPECT_TRUE(d.m_bListAsFlyer);
    EXPECT_TRUE(d.m_bIgnoreCrazyConditions);
    EXPECT_FALSE(d.m_bGivePXOnDead);
    EXPECT_FLOAT_EQ(d.m_fShortDistance, 10.0f);
    EXPECT_FLOAT_EQ(d.m_fLongDistance, 1000.0f);
    ASSERT_EQ(d.GetPresetCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CEnemyPreset& p = *d.GetPreset(i);
        EXPECT_FLOAT_EQ(p.m_fReactProbability, 1.0f);
        EXPECT_FLOAT_EQ(p.m_fBlockProbability, 1.0f);
        EXPECT_FLOAT_EQ(p.m_fDodgeProbability, 0.0f);
        EXPECT_FLOAT_EQ(p.m_fLifeRatio, i == 1 ? 0.85f : -1.0f);
        EXPECT_STREQ(p.m_sIdleAction.CStr(), i == 1 ? "generatefurry" : "");
    }
    // The definition only names its chase state, so a reaver is built to show that the name leads
    // to a real state in the machine.
    CReaverAIComponent* pAI = Reaver(400.0f);
    ASSERT_NE(m_pChase, nullptr);
    EXPECT_EQ(pAI->GetStateMachine()->GetStates().GetCount(), 10u);
}

TEST_F(ReaverTest, TheAttackTableHoldsSevenAttacksOfFourStages) {
    // Per attack: the preset class letter and whether enabled, per stage (D default, R reaver,
    // F furry, G run grab; lower case: disabled).
    const std::vector<std::pair<const char*, const char*>> kTable = {
        {"BUMPATTACK", "DDDD"},    {"ATTACK", "DDDD"},   {"ATTACKTAIL", "DDDD"}, {"GENERATEFURRY", "fFFr"},
        {"EXPLOSIVEGRUB", "rRRr"}, {"WALLJUMP", "rrrR"}, {"RUNGRAB", "ggGG"},
    };
    // The size is asserted before the walk because the iterator below advances once per expected
    // row and is dereferenced without an end check.
    ASSERT_EQ(m_pDefinition->GetAttacks().GetCount(), kTable.size());
    auto it = m_pDefinition->GetAttacks().begin();
    // Rows are compared by position, so the order of the attacks in the definition is part of what
    // is tested. For example "fFFr" for GENERATEFURRY reads: furry presets in stages 0 to 2, the
    // first of them disabled, then a disabled reaver preset in stage 3.
    for (const auto& [szName, szPresets] : kTable) {
        SCOPED_TRACE(szName);
        const CAttackDefinition& attack = **it;
        ++it;
        EXPECT_STREQ(attack.m_sName.CStr(), szName);
        EXPECT_FALSE(attack.m_bRequireOnScreen);
        EXPECT_EQ(attack.m_iKind, 0);
        ASSERT_EQ(attack.GetPresetCount(), 4);
        for (int32_t i = 0; i < 4; ++i) {
            const CAttackPreset* pPreset = attack.GetPreset(i);
            const char c = szPresets[i];
            // The letter picks the class whatever its case, with D falling through to the default
            // preset; the case is used separately for the enabled flag.
            const CType* pExpected = CAttackPreset_Default::GetStaticType();
            if (c == 'R' || c == 'r') pExpected = CAttackPreset_Reaver::GetStaticType();
            if (c == 'F' || c == 'f') pExpected = CAttackPreset_ReaverFurry::GetStaticType();
            if (c == 'G' || c == 'g') pExpected = CAttackPreset_ReaverRunGrab::GetStaticType();
            // The types are compared for identity, so a preset of a derived class does not pass
            // for its base.
            EXPECT_EQ(pPreset->GetType(), pExpected) << i;
            EXPECT_EQ(pPreset->m_bEnabled, c >= 'A' && c <= 'Z') << i;
        }
    }
    EXPECT_STREQ(m_pDefinition->FindAttack(CRntString("WALLJUMP"))->m_sAnimation.CStr(), "walljumpstart");
    EXPECT_STREQ(m_pDefinition->FindAttack(CRntString("RUNGRAB"))->m_sAnimation.CStr(), "rungrabprepare");

    // The cast is static and unchecked: it relies on the preset classes of this table deriving
    // from CAttackPreset_Default. Through it the shared values can be read whichever class a stage
    // uses.
    auto preset = [&](const char* szAttack, int32_t i) -> const CAttackPreset_Default& {
        return *static_cast<const CAttackPreset_Default*>(
            m_pDefinition->FindAttack(CRntString(szAttack))->GetPreset(i));
    };
    // Joins the markers in their stored order, so kLimits also fixes that the left limit comes
    // before the right one.
    auto marks = [](const CAttackPreset_Default& p) {
        std::string s;
        for (const CRntString& sMark : p.m_AnyMarkers) s += (s.empty() ? "" : ",") + std::string(sMark.CStr());
        return s;
    };
    const std::string kLimits = "LM_ReaverLimitLeft,LM_ReaverLimitRight";
    // A: only on order, open near, the run and the next-attack times of the defaults, the marks.
    const CAttackPreset_Default& bump = preset("BUMPATTACK", 2);
    EXPECT_TRUE(bump.m_bOnlyOnOrder);
    EXPECT_TRUE(bump.m_bRun);
    EXPECT_FLOAT_EQ(bump.m_fMinDistance, -1.0f);
    EXPECT_FLOAT_EQ(bump.m_fMaxDistance, 600.0f);
    EXPECT_FLOAT_EQ(bump.m_fMinNextAttackTime, 2.5f);
    EXPECT_FLOAT_EQ(bump.m_fMaxNextAttackTime, 5.0f);
    EXPECT_FLOAT_EQ(bump.m_fAbuseTime, -1.0f);
    EXPECT_FLOAT_EQ(bump.m_fLongDistanceProb, 1.0f);
    EXPECT_EQ(marks(bump), kLimits);
    // B in stage 0 without marks and with them in stage 1; C from stage 2.
    EXPECT_EQ(marks(preset("ATTACK", 0)), "");
    // ATTACK gets quicker with the stages: the longest wait for the next attack falls from 1.0 in
    // stage 1 to 0.5 in stage 2.
    EXPECT_EQ(marks(preset("ATTACK", 1)), kLimits);
    EXPECT_FLOAT_EQ(preset("ATTACK", 1).m_fMaxNextAttackTime, 1.0f);
    EXPECT_FLOAT_EQ(preset("ATTACK", 2).m_fMaxNextAttackTime, 0.5f);
    EXPECT_EQ(marks(preset("ATTACK", 3)), kLimits);
    EXPECT_FALSE(preset("ATTACK", 0).m_bRun);
    EXPECT_FLOAT_EQ(preset("ATTACK", 0).m_fAbuseTime, 1.5f);
    // D runs in stage 2 only.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(preset("ATTACKTAIL", i).m_bRun, i == 2) << i;
    EXPECT_FLOAT_EQ(preset("ATTACKTAIL", 0).m_fMinDistance, 0.0f);
    EXPECT_FLOAT_EQ(preset("ATTACKTAIL", 0).m_fLongDistanceProb, 0.1f);
    // E, F, G, H, J.
    EXPECT_FLOAT_EQ(preset("GENERATEFURRY", 1).m_fAbuseLongDistanceProb, 0.5f);
    EXPECT_FLOAT_EQ(preset("GENERATEFURRY", 2).m_fMaxNextAttackTime, 1.2f);
    EXPECT_FLOAT_EQ(preset("EXPLOSIVEGRUB", 1).m_fAbuseTime, 100.0f);
    EXPECT_FLOAT_EQ(preset("EXPLOSIVEGRUB", 2).m_fLongDistanceProb, 0.5f);
    // The repeat time of 10 is what the wall jump test below depends on; the disabled stage 2
    // preset has 0 instead.
    EXPECT_FLOAT_EQ(preset("WALLJUMP", 3).m_fRepeatAttackTime, 10.0f);
    EXPECT_FLOAT_EQ(preset("WALLJUMP", 3).m_fMinDistance, 0.0f);
    EXPECT_FLOAT_EQ(preset("WALLJUMP", 2).m_fRepeatAttackTime, 0.0f);
    EXPECT_TRUE(preset("RUNGRAB", 2).m_bRun);
    EXPECT_FLOAT_EQ(preset("RUNGRAB", 3).m_fMinDistance, 100.0f);
    EXPECT_FLOAT_EQ(preset("RUNGRAB", 3).m_fMinNextAttackTime, 3.0f);
    // A disabled preset keeps every default.
    const CAttackPreset_Default& off = preset("WALLJUMP", 0);
    EXPECT_FLOAT_EQ(off.m_fMaxDistance, -1.0f);
    EXPECT_FLOAT_EQ(off.m_fShortDistanceProb, 0.0f);
}

// The tank rule has to win over the preset, so the tail is disabled first. The plain query then
// yields ATTACK alone, and the tail that appears with the tank cannot have come from the normal
// selection.
TEST_F(ReaverTest, TheWaterTankLeavesOnlyTheTailWhateverItsPresetSays) {
    CReaverAIComponent* pAI = Reaver(300.0f);
    CAttackDefinition* pTail = m_pDefinition->FindAttack(CRntString("ATTACKTAIL"));
    pTail->GetPreset(0)->m_bEnabled = false;
    // The reaver stands at x 300 and the hero at 0, so it is turned by about a quarter circle and
    // set moving towards -x, to the hero.
    pAI->GetOwner()->SetDirection(CVector3D(0.0f, -1.57f, 0.0f));
    m_pMovement->SetMoveDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Collect(pAI, 0), "ATTACK");
    bool bFound = false;
    Hero("grabwatertank");
    // The same stage and position as before, with only the hero's action changed: ATTACK
    // disappears and the disabled tail is offered.
    EXPECT_EQ(Collect(pAI, 0, &bFound), "ATTACKTAIL");
    EXPECT_TRUE(bFound);
    // A table without the tail offers nothing at all.
    pTail->m_sName = "TAIL";
    // The renamed attack is still in the table, so this shows that the tail is looked up by name,
    // and that there is no falling back to ATTACK while the hero holds the tank.
    EXPECT_EQ(Collect(pAI, 0, &bFound), "");
    EXPECT_FALSE(bFound);
}

TEST_F(ReaverTest, TheLastStageJumpsTheWallsAtMostOnceInTenSeconds) {
    CReaverAIComponent* pAI = Reaver(300.0f);
    pAI->GetOwner()->SetDirection(CVector3D(0.0f, -1.57f, 0.0f));
    // Body direction, facing and movement are all set towards the hero at x 0, so that the
    // reaver's orientation does not keep attacks off the list.
    m_pMovement->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    m_pMovement->SetMoveDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    const std::string sFirst = Collect(pAI, 3);
    // Names are searched for rather than comparing the whole list, since stage 3 has other enabled
    // attacks that do not matter here. GENERATEFURRY and EXPLOSIVEGRUB have to be absent because
    // their stage 3 presets are disabled.
    EXPECT_NE(sFirst.find("WALLJUMP"), std::string::npos) << sFirst;
    EXPECT_EQ(sFirst.find("GENERATEFURRY"), std::string::npos) << sFirst;
    EXPECT_EQ(sFirst.find("EXPLOSIVEGRUB"), std::string::npos) << sFirst;
    // Writes the launch into the history without playing the attack. Each later query reads that
    // history, so the repeat time counts from this call.
    pAI->RecordLaunchedAttack(m_pDefinition->FindAttack(CRntString("WALLJUMP")));
    // With the launch at time 100, the queries come at 109.5 and 110.5, either side of the repeat
    // time of 10: the jump is held back at the first and offered again at the second.
    for (const auto& [fLater, bOffered] : {std::pair{9.5f, false}, std::pair{10.5f, true}}) {
        // The time is published before collecting, because the query compares the recorded launch
        // with the current game time.
        base::global::PublishGameTime(100.0f + fLater);
        const std::string sNames = Collect(pAI, 3);
        EXPECT_EQ(sNames.find("WALLJUMP") != std::string::npos, bOffered) << fLater << ": " << sNames;
    }
}

TEST_F(ReaverTest, TheWallJumpCameraStretchesTheBoundsUpward) {
    CReaverAIComponent* pAI = Reaver(300.0f);
    CEntity* pReaver = pAI->GetOwner();
    base::math::CBox plain;
    // The reference box is taken before a camera exists, so both camera cases are measured against
    // the reaver's ordinary bounds.
    m_pDefinition->GetEntityBounds(pReaver, plain);
    CEntity* pCameraEntity = Make("Camera01", 0.0f);
    auto* pCamera = Add<CCameraComponent>(pCameraEntity, "CAMERA");
    // The unrelated camera goes first, to show that the stretch depends on the camera's name and
    // not on a rail camera being active.
    for (const char* szCamera : {"CAM_Other", "CAM_WallJumpReaver"}) {
        SCOPED_TRACE(szCamera);
        pCamera->ActivateRailCamera(SLogicCamera(CRntString(szCamera)), true, false, true);
        base::math::CBox box;
        m_pDefinition->GetEntityBounds(pReaver, box);
        const bool bWallJump = std::string(szCamera) == "CAM_WallJumpReaver";
        EXPECT_EQ(box.m_vMin, plain.m_vMin);
        EXPECT_FLOAT_EQ(box.m_vMax.x, plain.m_vMax.x);
        // The top is set from the reaver's position, y + 15000, not added to the ordinary top. The
        // lower corner and the x extent stay as they were, so the box grows upward only.
        EXPECT_FLOAT_EQ(box.m_vMax.y, bWallJump ? pReaver->GetPosition().y + 15000.0f : plain.m_vMax.y);
    }
}

TEST_F(ReaverTest, BatsInItsFaceMakeItEatThem) {
    Reaver(300.0f);
    ASSERT_NE(m_pChase, nullptr);
    // The chase is driven by hand in this test: entered with no previous state and then updated
    // directly, so the AI's own update cannot change the action in between.
    m_pChase->Enter(nullptr);
    struct SCase {
        const char* m_pHero;
        float m_fHeroFacing;
        const char* m_pReaverBefore;
        const char* m_pReaverAfter;
    };
    // The reaver looks at the hero in each case; what varies is the hero's action, the hero's
    // facing and the reaver's own action.
    m_pMovement->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    // The hero at 0 faces the reaver at 300 with +1 and turns away with -1. Eating needs thrown
    // bats, a hero facing the reaver, and a current frame that does not ignore bats. If the bats
    // stop or the hero turns away, "gluttony" goes back to "relax"; while they last, it is kept.
    for (const SCase& c :
         {SCase{"throwbats", 1.0f, "relax", "gluttony"}, SCase{"throwbats", -1.0f, "relax", "relax"},
          SCase{"throwbats", 1.0f, "relaxbats", "relaxbats"}, SCase{"throwbats", -1.0f, "gluttony", "relax"},
          SCase{"relax", 1.0f, "gluttony", "relax"}, SCase{"throwbats", 1.0f, "gluttony", "gluttony"}}) {
        SCOPED_TRACE(std::string(c.m_pHero) + " " + std::to_string(c.m_fHeroFacing) + " " + c.m_pReaverBefore);
        Hero(c.m_pHero);
        m_pHeroMovement->SetFacingDirection(CVector3D(c.m_fHeroFacing, 0.0f, 0.0f));
        // Sets the starting action anew, so no case depends on what the one before it ended in.
        Play(c.m_pReaverBefore);
        m_pChase->Update(0.1f);
        EXPECT_STREQ(Action(), c.m_pReaverAfter);
    }
}

TEST_F(ReaverTest, HangingAboveItFallsSlowlyButNotWhileTheHeroIsImpacted) {
    Reaver(300.0f);
    ASSERT_NE(m_pChase, nullptr);
    m_pChase->Enter(nullptr);
    // The seed is set just before the update and again after it, so the test repeats the draw the
    // chase made and learns the hang time without a fixed number. This holds as long as the hang
    // time is the first draw of that update.
    base::math::SRand(7);
    m_pChase->Update(0.1f);  // on the ground: the hang time is drawn
    base::math::SRand(7);
    const float fDrawn = base::math::RandomRange(10.0f, 15.0f);
    EXPECT_FLOAT_EQ(m_pChase->GetSlowFallTimer(), fDrawn);
    EXPECT_GE(fDrawn, 10.0f);
    EXPECT_LE(fDrawn, 15.0f);
    Play("jumpup");
    float fHung = 0.0f;
    // Stops short of the drawn time, leaving more than zero and at most one step of 0.5. With a
    // draw of 12.3, for instance, the loop ends at 12.0 with 0.3 left, and the next step of 0.5
    // uses it up.
    while (fHung + 0.5f < fDrawn) {
        m_pChase->Update(0.5f);
        fHung += 0.5f;
        ASSERT_STREQ(Action(), "jumpup") << fHung;
    }
    // Time is up while the hero is impacted: one second more, again and again.
    Hero("impactlow");
    // This step runs the timer out, but the impacted hero stops the fall and the timer is set to 1
    // second.
    m_pChase->Update(0.5f);
    EXPECT_STREQ(Action(), "jumpup");
    EXPECT_FLOAT_EQ(m_pChase->GetSlowFallTimer(), 1.0f);
    // A whole second uses up the extension exactly; the timer reads 1 again because the hero is
    // still impacted.
    m_pChase->Update(1.0f);
    EXPECT_FLOAT_EQ(m_pChase->GetSlowFallTimer(), 1.0f);
    Hero("relax");
    // The hero's recovery does not start the fall by itself: the last extension still has to run
    // out. 0.6 leaves 0.4 of the second, and the next step of 0.4 ends it.
    m_pChase->Update(0.6f);
    EXPECT_STREQ(Action(), "jumpup");
    m_pChase->Update(0.4f);
    EXPECT_STREQ(Action(), "slowfall");
}

}  // namespace
