// Attack definitions: the checks of CanPerform, the blackboard marking at
// launch, and the kinds that choose their animation, ask the enemies' own
// components or steer a running attack (charge, plasma ray, sonic blast, call).
// The enemy "Grunt01" stands at x -200 facing the player "Hero" at x 0.
#include <gtest/gtest.h>

#include <string>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByPlayerState.h"
#include "game/components/ai/attacks/kinds/AttackDef_Call.h"
#include "game/components/ai/attacks/kinds/AttackDef_Charge.h"
#include "game/components/ai/attacks/kinds/AttackDef_Invoke.h"
#include "game/components/ai/attacks/kinds/AttackDef_MorvaneMagicMode.h"
#include "game/components/ai/attacks/kinds/AttackDef_PlasmaRay.h"
#include "game/components/ai/attacks/kinds/AttackDef_SonicBlast.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/morvanepast/MorvanePastAIComponent.h"
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Half a turn of pi: the yaw that looks along positive x, from the enemy at -200 towards the
// player at 0. Its negative looks away from the player.
constexpr float kFacingRight = 1.5707964f;

// The looping actions charge and ray name no follow-up action, so a test sees them stay until the
// attack itself switches to chargeend or rayend.
const char* const kGruntClass = R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim charge 60 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim chargeend 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim ray 60 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim rayend 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
)";

// The fixture's enemy begins with a life and an AI component and nothing else. Tests add movement,
// navigation, animation or attack components themselves, because several checks behave differently
// when one is absent.
class AttackDefinitionTest : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        m_pClass = test_support::LoadClassSource(kGruntClass);
        ASSERT_NE(m_pClass, nullptr);
        m_pDefinition = test_support::RegisterTestDefinition("GruntDef");
        m_pAI = Enemy("Grunt01", -200.0f, "GruntDef");
        ASSERT_NE(m_pAI, nullptr);
        m_pOwner = m_pAI->GetOwner();
        Face(m_pOwner, kFacingRight);
    }
    void TearDown() override {
        // The class is deleted after the world, since Animate hands the owner a pointer to it.
        AiWorld::TearDown();
        base::mem::Delete(m_pClass);
    }

    static void Face(CEntity* pEntity, float fYaw) {
        pEntity->StoreTransform(pEntity->GetPosition(), CVector3D(0.0f, fYaw, 0.0f));
    }
    // An attack of the class in the table, performed off screen too.
    template <class T = CAttackDefinition>
    T* Attack(const char* szName, const char* szAnimation = "") {
        // The cast holds because the object is created from T's own static type. The definition
        // table receives the attack, and tests go on changing its fields through the returned
        // pointer.
        auto* pAttack = static_cast<T*>(CEnemyDefinition::CreateAttackDefinition(T::GetStaticType()));
        EXPECT_TRUE(m_pDefinition->AddAttack(pAttack));
        pAttack->m_sName = szName;
        pAttack->m_sAnimation = szAnimation;
        pAttack->m_bRequireOnScreen = false;
        return pAttack;
    }
    // The owner's animation (playing the action) and attack component.
    CAnimationComponent* Animate(const char* szAction) {
        m_pOwner->SetCharClass(m_pClass, CRntString("Grunt"));
        auto* pAnimation = Add<CAnimationComponent>(m_pOwner, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetDefaultLoop(CRntString("relax"));
        pAnimation->SetAction(CRntString(szAction), true, false, false);
        Add<CAIAttackComponent>(m_pOwner, "ATTACK");
        // The AI bound its siblings before these components existed, so it has to bind again to
        // reach the attack component.
        m_pAI->BindSiblings();
        return pAnimation;
    }
    std::string Action() const { return CAnimationComponent::Of(m_pOwner)->GetCurrentActionName().CStr(); }
    // Builds a fresh query per call, so no setting leaks from one check to the next. The kind -1
    // asks for any kind. The history is Grunt01's even when another owner is passed.
    bool Performs(CAttackDefinition* pAttack, CEntity* pOwner = nullptr, int32_t iKind = -1) {
        SAttackQuery query(&m_pAI->GetAttackHistory(), pOwner != nullptr ? pOwner : m_pOwner);
        query.m_iKind = iKind;
        return pAttack->CanPerform(query, 0);
    }

    CCharClass* m_pClass = nullptr;
    CEnemyDefinition* m_pDefinition = nullptr;
    CAIComponent* m_pAI = nullptr;
    CEntity* m_pOwner = nullptr;
};

// Each refusal is undone, or a different attack is used, before the next one is tried, so that a
// false result has a single cause.
TEST_F(AttackDefinitionTest, CanPerformRefusesLockCountTypeForbiddenAndDisabledAttacks) {
    CAttackDefinition* pSword = Attack("SWORD");
    EXPECT_TRUE(Performs(pSword));
    CTeamManager::GetInstance()->LockAttacks(true);
    EXPECT_FALSE(Performs(pSword));
    CTeamManager::GetInstance()->LockAttacks(false);

    // Two uninterrupted launches counted for this entity; another of its kind still may.
    pSword->m_iMaxCount = 2;
    // The launch counter lives in the blackboard section named after the entity, under the
    // attack's name. With a maximum of 2, a count of 1 still passes and a count of 2 refuses.
    m_pAI->GetBlackboard().SetInt(m_pOwner->GetName(), CRntString("SWORD"), 1);
    EXPECT_TRUE(Performs(pSword));
    m_pAI->GetBlackboard().SetInt(m_pOwner->GetName(), CRntString("SWORD"), 2);
    EXPECT_FALSE(Performs(pSword));
    // Nothing was counted under the name Grunt02, so the same attack definition still passes for
    // it.
    CAIComponent* pOther = Enemy("Grunt02", -300.0f, "GruntDef");
    Face(pOther->GetOwner(), kFacingRight);
    SAttackQuery otherQuery(&pOther->GetAttackHistory(), pOther->GetOwner());
    EXPECT_TRUE(pSword->CanPerform(otherQuery, 0));
    pSword->m_iMaxCount = -1;

    // Only the exact class the query names.
    auto* pCharge = Attack<CAttackDef_Charge>("CHARGE");
    // SWORD is of the base class and CHARGE of a derived one, so naming the charge class shuts out
    // the first and admits the second.
    SAttackQuery typed(&m_pAI->GetAttackHistory(), m_pOwner);
    typed.m_pAttackType = CAttackDef_Charge::GetStaticType();
    EXPECT_FALSE(pSword->CanPerform(typed, 0));
    EXPECT_TRUE(pCharge->CanPerform(typed, 0));

    // A disabled preset refuses unless the query ignores the enabled flag.
    auto* pPreset =
        static_cast<CTestAttackPreset*>(CEnemyDefinition::CreateAttackPreset(CTestAttackPreset::GetStaticType()));
    ASSERT_TRUE(pSword->AddPreset(pPreset));
    pPreset->m_bEnabled = false;
    EXPECT_FALSE(Performs(pSword));
    SAttackQuery ignoring(&m_pAI->GetAttackHistory(), m_pOwner);
    ignoring.m_bIgnoreEnabled = true;
    EXPECT_TRUE(pSword->CanPerform(ignoring, 0));
    EXPECT_TRUE(pSword->CanPerform(ignoring, 3));  // no preset there: the test goes on

    // The same query passed just above, so this refusal comes from the ban: ignoring the enabled
    // flag does not lift it.
    m_pAI->AddForbidenAttack(CRntString("SWORD"));
    EXPECT_FALSE(pSword->CanPerform(ignoring, 0));

    // Either wait timer of the AI attack component refuses.
    CAIAttackComponent* pAttack = Add<CAIAttackComponent>(m_pOwner, "ATTACK");
    m_pAI->BindSiblings();
    // CHARGE takes over here, because SWORD is now forbidden and its preset disabled.
    EXPECT_TRUE(Performs(pCharge));
    pAttack->SetAttackCountdown(0.5f);
    EXPECT_FALSE(Performs(pCharge));
    // Updating by the full 0.5 s brings the countdown to its end, and the attack is allowed again
    // at exactly that point.
    pAttack->Update(0.5f);
    EXPECT_TRUE(Performs(pCharge));

    // The target must be able to dodge: the player has no reaction component.
    pCharge->m_bCheckCanDodge = true;
    EXPECT_FALSE(Performs(pCharge));
}

// Kind 0 is a ground attack and kind 1 an air attack. The owner's state can refuse either, but
// only once a movement component is there to tell it.
TEST_F(AttackDefinitionTest, KindsFollowTheOwnersAirborneAndFlyingState) {
    CAttackDefinition* pGround = Attack("GROUND");
    CAttackDefinition* pAir = Attack("AIR");
    pGround->m_iKind = 0;
    pAir->m_iKind = 1;
    // Without a movement component both kinds pass.
    EXPECT_TRUE(Performs(pGround));
    EXPECT_TRUE(Performs(pAir));
    EXPECT_FALSE(Performs(pGround, nullptr, 1));  // the query asks for air attacks
    auto* pMovement = Add<CMovementComponent>(m_pOwner, "MOVEMENT");
    EXPECT_TRUE(Performs(pGround));
    EXPECT_FALSE(Performs(pAir));  // not flying
    // Being airborne takes the ground attack away even though the query itself accepts any kind.
    pMovement->SetAirborne(true);
    EXPECT_FALSE(Performs(pGround));  // any kind asked, still refused in the air
}

// The owner stays at height 0 and the destination moves instead, so a positive fDy puts the owner
// below it. The destination lies 200 away in x throughout, which shows that height alone is
// compared.
TEST_F(AttackDefinitionTest, AnAirAttackStaysWithinItsToleranceOfTheNavigationDestination) {
    CAttackDefinition* pAir = Attack("AIR");
    pAir->m_iKind = 1;
    pAir->m_bAboveNavPoint = true;
    pAir->m_bBelowNavPoint = true;
    m_pOwner->SetRadius(100.0f);  // tolerance 100 x 0.16 = 16
    EXPECT_TRUE(Performs(pAir)) << "no navigation: no destination to keep near";
    auto* pNavigation = Add<CAINavigationComponent>(m_pOwner, "AINAVIGATION");
    // Makes sure the lookup by entity finds the component; otherwise the refusals below would have
    // nothing to come from.
    ASSERT_EQ(CAINavigationComponent::Of(m_pOwner), pNavigation);
    float fDestinationY = 0.0f;
    // The lambda captures the height by reference, so fDestinationY has to be set before each
    // call.
    auto setDestination = [&] { pNavigation->GoTo(CVector3D(0.0f, fDestinationY, 0.0f)); };
    // The limit of 16 is itself outside: 15.9 passes on either side, while 16.0 and -16.0 are
    // refused.
    const struct {
        float fDy;
        bool bExpected;
    } cases[] = {{0.0f, true}, {15.9f, true}, {16.0f, false}, {-15.9f, true}, {-16.0f, false}};
    for (const auto& c : cases) {
        fDestinationY = c.fDy;
        setDestination();
        EXPECT_EQ(Performs(pAir), c.bExpected) << c.fDy;
    }
    // Only above: far below the destination passes.
    pAir->m_bBelowNavPoint = false;
    // With m_bAboveNavPoint alone, the tolerance counts on the upper side. A destination at -500
    // leaves the owner 500 above it and is refused; one at 500 leaves the owner 500 below and
    // passes.
    fDestinationY = -500.0f;
    setDestination();
    EXPECT_FALSE(Performs(pAir));
    fDestinationY = 500.0f;
    setDestination();
    EXPECT_TRUE(Performs(pAir));
}

TEST_F(AttackDefinitionTest, TheLaunchMarksTheScriptedRequestOfItsSection) {
    CAttackDefinition* pInvoke = Attack("INVOKE");
    pInvoke->m_sBlackboardSection = "INVOKE";
    CBlackboard& blackboard = m_pAI->GetBlackboard();
    pInvoke->OnLaunched(m_pOwner);  // no request: nothing written
    EXPECT_FALSE(blackboard.ExistsProp(CRntString("INVOKE"), CRntString("attack_name")));
    // A request is the name in attack_name. At launch that name becomes a key of the same section
    // set to true, and attack_name is emptied, so the request is not taken up twice.
    blackboard.SetString(CRntString("INVOKE"), CRntString("attack_name"), "LifeHalf");
    pInvoke->OnLaunched(m_pOwner);
    CBlackboard::CSection* pSection = blackboard.GetSection(CRntString("INVOKE"));
    // Both variables start with the opposite of the expected result, so a read that writes nothing
    // makes the test fail.
    bool bDone = false;
    CRntString sRequest("x");
    ASSERT_TRUE(pSection->GetBool(CRntString("LifeHalf"), bDone));
    EXPECT_TRUE(bDone);
    pSection->GetString(CRntString("attack_name"), sRequest);
    EXPECT_TRUE(sRequest.IsEmpty());
}

// Three separate reasons end a charge, and each is tried on a new launch so that no earlier angle,
// distance or contact carries over.
TEST_F(AttackDefinitionTest, AChargeEndsWhenItTurnsRunsTooFarOrTouches) {
    auto* pCharge = Attack<CAttackDef_Charge>("CHARGE", "charge");
    pCharge->m_sEndAnimation = "chargeend";
    // The charge must keep near the x axis, whose yaw is about 1.571. At 1.3 and 1.86 it is off by
    // 0.271 and 0.289 and runs on; at 1.27 and 1.87 it is off by 0.301 and 0.299 and ends. The yaw
    // -1.3 also runs on, so charging towards negative x is as good as towards positive x.
    const struct {
        float fYaw;
        bool bEnds;
    } yaws[] = {{1.27f, true}, {1.3f, false}, {1.86f, false}, {1.87f, true}, {-1.3f, false}, {0.0f, true}};
    Animate("charge");
    for (const auto& c : yaws) {
        // A case that ended has left chargeend playing, so the charge action is started anew
        // before each launch.
        CAnimationComponent::Of(m_pOwner)->SetAction(CRntString("charge"), true, false, false);
        Face(m_pOwner, c.fYaw);
        pCharge->OnLaunched(m_pOwner);
        pCharge->Update(0.1f, m_pOwner);
        EXPECT_EQ(Action(), c.bEnds ? "chargeend" : "charge") << c.fYaw;
    }
    // Too far from the start.
    Face(m_pOwner, kFacingRight);
    CAnimationComponent::Of(m_pOwner)->SetAction(CRntString("charge"), true, false, false);
    pCharge->OnLaunched(m_pOwner);
    // The launch above took place at x -200, so this puts the owner 2000 away from its start with
    // the heading unchanged.
    m_pOwner->StorePosition(CVector3D(-200.0f + 2000.0f, 0.0f, 0.0f));
    pCharge->Update(0.1f, m_pOwner);
    EXPECT_EQ(Action(), "chargeend");
    // A contact of the AI attack component.
    m_pOwner->StorePosition(CVector3D(-200.0f, 0.0f, 0.0f));
    CAnimationComponent::Of(m_pOwner)->SetAction(CRntString("charge"), true, false, false);
    pCharge->OnLaunched(m_pOwner);
    // The first update without a contact must leave the charge running; this shows that the
    // contact raised next is what ends it.
    pCharge->Update(0.1f, m_pOwner);
    EXPECT_EQ(Action(), "charge");
    m_pAI->OnContact();  // raises the AI attack component's contact flag
    pCharge->Update(0.1f, m_pOwner);
    EXPECT_EQ(Action(), "chargeend");
}

// The time limit depends on the kind of ray, and for the plasma ray also on a flag of the owner's
// attack component.
TEST_F(AttackDefinitionTest, RaysEndAfterTheirTime) {
    auto* pRay = Attack<CAttackDef_PlasmaRay>("RAY", "ray");
    pRay->m_sEndAnimation = "rayend";
    auto* pBlast = Attack<CAttackDef_SonicBlast>("BLAST", "ray");
    pBlast->m_sEndAnimation = "rayend";
    Animate("ray");
    CAIAttackComponent* pAttack = CAIAttackComponent::Of(m_pOwner);
    ASSERT_NE(pAttack, nullptr);
    // Inside the table pAttack is the attack definition, while the outer pAttack is the owner's
    // component that carries the short flag.
    const struct {
        const char* szCase;
        CAttackDefinition* pAttack;
        bool bShort;
        float fLimit;
    } cases[] = {{"plasma ray", pRay, false, 6.25f},
                 {"short plasma ray", pRay, true, 2.25f},
                 {"sonic blast", pBlast, false, 20.0f},
                 {"sonic blast ignores the short flag", pBlast, true, 20.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        pAttack->m_bShortRay = c.bShort;
        CAnimationComponent::Of(m_pOwner)->SetAction(CRntString("ray"), true, false, false);
        // The launch has to reset the running time, since each definition serves two cases: the
        // plasma ray has run 6.26 s in its first case and must still last 2.25 s in the second.
        c.pAttack->OnLaunched(m_pOwner);
        // Reaching the limit exactly keeps the ray going, and the further 0.01 s ends it, so the
        // time must exceed the limit.
        c.pAttack->Update(c.fLimit, m_pOwner);
        EXPECT_EQ(Action(), "ray");
        c.pAttack->Update(0.01f, m_pOwner);
        EXPECT_EQ(Action(), "rayend");
    }
    // Facing away from the target ends the ray at once.
    pAttack->m_bShortRay = false;
    CAnimationComponent::Of(m_pOwner)->SetAction(CRntString("ray"), true, false, false);
    pRay->OnLaunched(m_pOwner);
    Face(m_pOwner, -kFacingRight);
    // After 0.1 s neither the 6.25 s nor the 2.25 s limit is near, so the turn alone accounts for
    // the end. Unlike the charge, a ray does not accept the opposite direction.
    pRay->Update(0.1f, m_pOwner);
    EXPECT_EQ(Action(), "rayend");
}

// No animation component is needed here: GetAnimation gives just the name of the action, chosen by
// the way the owner faces.
TEST_F(AttackDefinitionTest, ACallFacesItsSideAndHoldsTheEnemyMovement) {
    auto* pCall = Attack<CAttackDef_Call>("CALL", "call");
    pCall->m_sLeftAnimation = "callleft";
    pCall->m_sRightAnimation = "callright";
    // Facing positive x selects the left animation and facing negative x the right one. Without an
    // owner there is no side, and the plain animation is the fallback.
    EXPECT_STREQ(pCall->GetAnimation(m_pOwner)->CStr(), "callleft");
    Face(m_pOwner, -kFacingRight);
    EXPECT_STREQ(pCall->GetAnimation(m_pOwner)->CStr(), "callright");
    EXPECT_STREQ(pCall->GetAnimation(nullptr)->CStr(), "call");
    // Matching goes by the side animations; the plain name is not accepted, although GetAnimation
    // can return it.
    EXPECT_TRUE(pCall->MatchesAnimation(CRntString("callleft")));
    EXPECT_FALSE(pCall->MatchesAnimation(CRntString("call")));

    auto* pMovement = Add<CEnemyMovement>(m_pOwner, "MOVEMENT");
    // Launching closes both gates of the enemy movement and finishing opens them again, so each
    // launch needs its OnFinished or the enemy stays held.
    pCall->OnLaunched(m_pOwner);
    EXPECT_FALSE(pMovement->m_bDisplacementGate);
    EXPECT_FALSE(pMovement->m_bLocomotionGate);
    CVector3D vOut;
    // While the gate is closed, the x of the vector passed in comes out unchanged.
    pMovement->ComputeDisplacement(vOut, CVector3D(5.0f, 6.0f, 7.0f), 0.1f);
    EXPECT_FLOAT_EQ(vOut.x, 5.0f);
    pCall->OnFinished(m_pOwner);
    EXPECT_TRUE(pMovement->m_bDisplacementGate);
    EXPECT_TRUE(pMovement->m_bLocomotionGate);
}

// Three kinds that depend on another component. In each part the attack is first tried without
// that component, which must give the plain behaviour, and then with it.
TEST_F(AttackDefinitionTest, KindsThatAskTheTargetOrTheEnemiesOwnComponents) {
    // The animation by the target's state.
    auto* pByState = Attack<CAttackDef_AnimSelectByPlayerState>("SLAM", "slam");
    pByState->m_sGroundAnimation = "slamground";
    pByState->m_sAirAnimation = "slamair";
    EXPECT_STREQ(pByState->GetAnimation(m_pOwner)->CStr(), "slam");  // a target without movement
    // The movement component makes the player's state known: on the ground at first, then in the
    // air.
    auto* pHeroMovement = Add<CPlayerMovement>(m_pPlayer, "MOVEMENT");
    EXPECT_STREQ(pByState->GetAnimation(m_pOwner)->CStr(), "slamground");
    pHeroMovement->SetAirborne(true);
    EXPECT_STREQ(pByState->GetAnimation(m_pOwner)->CStr(), "slamair");
    EXPECT_TRUE(pByState->MatchesAnimation(CRntString("slamair")));
    EXPECT_STREQ(pByState->GetAnimation(m_pPlayer)->CStr(), "slam");  // the player itself

    // The invocation limits, without and with the necromancer's component.
    auto* pInvoke = Attack<CAttackDef_Invoke>("INVOKE");
    EXPECT_TRUE(Performs(pInvoke));
    CEntity* pNecro = Make("Necro01", -200.0f);
    // The necromancer stands and faces as Grunt01 does, so the ordinary checks pass and the
    // invocation limits decide the results.
    Face(pNecro, kFacingRight);
    Add<CTestLife>(pNecro, "LIFE")->ForceState(CLifeComponent::E_LIFE_ALIVE);
    // The helper is handed a ready component of the special class, and the cast relies on getting
    // that same component back.
    auto* pNecroAI = static_cast<CNecromancerAIComponent*>(test_support::AddTestAI(
        pNecro, "GruntDef", static_cast<CAIComponent*>(CNecromancerAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
    ASSERT_NE(pNecroAI, nullptr);
    CEntity* apCreatures[2] = {Make("Creature01", 100.0f), Make("Creature02", 150.0f)};
    for (CEntity* pCreature : apCreatures) Add<CTestLife>(pCreature, "LIFE")->ForceState(CLifeComponent::E_LIFE_ALIVE);
    // An invocation needs fewer living creatures than the first maximum and fewer made than the
    // second. One alive of 2 passes although 5 were made, because -1 sets no limit on the number
    // made. Two alive of 2 is refused, as are 3 made of 3, while 2 made of 3 passes. A maximum of
    // 0 allows none.
    const struct {
        int32_t iAlive;
        int32_t iMaxAlive;
        int32_t iMade;
        int32_t iMaxMade;
        bool bExpected;
    } invocations[] = {
        {1, 2, 5, -1, true}, {2, 2, 0, -1, false}, {0, 2, 3, 3, false}, {0, 2, 2, 3, true}, {0, 2, 0, 0, false}};
    for (const auto& c : invocations) {
        pNecroAI->m_InvokedEntities.Clear();
        // iAlive indexes apCreatures, so a new row may not ask for more than the two creatures
        // made above.
        for (int32_t i = 0; i < c.iAlive; ++i)
            pNecroAI->m_InvokedEntities.PushBack(base::global::CWeakPtr<CEntity>(apCreatures[i]->GetWeakRefTarget()));
        pNecroAI->m_iMaxAliveInvoked = c.iMaxAlive;
        pNecroAI->m_iInvokedCount = c.iMade;
        pNecroAI->m_iMaxInvoked = c.iMaxMade;
        EXPECT_EQ(Performs(pInvoke, pNecro), c.bExpected) << c.iAlive << " " << c.iMaxMade;
    }

    // The magic mode the attack needs.
    auto* pVoid = Attack<CAttackDef_MorvaneMagicMode>("VOID");
    pVoid->m_iMagicMode = 1;
    EXPECT_TRUE(Performs(pVoid));  // no past self's AI component: the base result stands
    CEntity* pPast = Make("Boss01", -200.0f);
    Face(pPast, kFacingRight);
    Add<CTestLife>(pPast, "LIFE")->ForceState(CLifeComponent::E_LIFE_ALIVE);
    auto* pPastAI = static_cast<CMorvanePastAIComponent*>(test_support::AddTestAI(
        pPast, "GruntDef", static_cast<CAIComponent*>(CMorvanePastAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
    ASSERT_NE(pPastAI, nullptr);
    EXPECT_FALSE(Performs(pVoid, pPast)) << "mode 0 before play";
    // Chaos is a mode other than the required 1, so the attack stays refused; Void sets the mode
    // that matches.
    pPastAI->ActivateChaos();
    EXPECT_FALSE(Performs(pVoid, pPast));
    pPastAI->ActivateVoid();
    EXPECT_TRUE(Performs(pVoid, pPast));
}

}  // namespace
