// The attack's start and end, its query, the entity events (end check,
// warning, immediate volumes) and the rule for dead targets.
#include <gtest/gtest.h>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/combat/attack/AttackTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// An AI component that counts the ends it hears (100 for an interrupted one, 1 for a normal one).
class CFinishCountingAI : public CAIComponent {
    DECLARE_TYPE(CFinishCountingAI, CAIComponent)

public:
    // One counter tells both kinds of end apart, so the tests can check the kind as well as the
    // number: 1 means a single normal end, 100 a single interrupted one, and 101 would mean one of
    // each. The base call afterwards keeps the component's ordinary reaction.
    void OnAttackFinished(bool bInterrupted) override {
        s_iFinished += bInterrupted ? 100 : 1;
        CAIComponent::OnAttackFinished(bInterrupted);
    }
    // Static, so a test can read it without holding the component. It also outlives a single test,
    // so a test that counts must set it to zero first.
    static int32_t s_iFinished;
};
DEFINE_TYPE_AS(CFinishCountingAI, "CAttackEventsTestAI") {}
int32_t CFinishCountingAI::s_iFinished = 0;

// A component that marks its new entity with flag bits, as a held axe does.
class CFlagMarker : public CComponent {
    DECLARE_TYPE(CFlagMarker, CComponent)

public:
    // Runs while the entity is being made and leaves 0x9 in its flag bits. Without these bits, the
    // snake test's check for zero flags would pass even if nothing cleared them.
    void PreBeginPlay() override {
        CComponent::PreBeginPlay();
        m_pOwner->SetFlagBits(0x9);
    }
};
// The quoted name is the one the snake's class source uses for its MARK component, so the two
// strings must stay equal.
DEFINE_TYPE_AS(CFlagMarker, "CAttackEventsTestFlagMarker") {}

// The numbers the tests lean on: "busy" refuses another attack in frames 0 to 9 only, "combo1"
// leads to "combo2", which leads to nothing, and the sphere of "swing" spans x from 50 to 150 in
// front of a hero at the origin, so a target at x = 120 is inside it from frame 0.
const char* const kClass = R"(
class Hero
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim busy 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Ignore Add Attack"
range 0 9
prop Flag b 1
anim combo1 30 "" 0 0 0 0 0.1 0 0 combo2 DEFAULT
anim combo2 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim swing 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Bone Sphere"
range 0 29
prop Damage f 10
prop Radius f 50
prop "Offset X" f 100
)";

using AttackEvents = AttackWorld;

// Asks through the message interface instead of a getter, so the query's name and its one-byte
// answer are tested too. The byte starts at 2, which is neither answer, so only a written 1 counts
// as true.
bool AnyEntityHitted(CAttackComponent* pAttack) {
    SComponentMessage message(pAttack->GetKey(), CRntString("AnyEntityHittedOnCurrentCombo"), E_MESSAGE_QUERY);
    EXPECT_EQ(pAttack->OnMessage(message), E_MESSAGE_HANDLED);
    uint8_t uAnswer = 2;
    message.m_Parameters.ReadFormatFromStart("b", &uAnswer);
    return uAnswer == 1;
}

TEST_F(AttackEvents, PlayingAnAttackStartsItUnlessTheRunningActionRefusesAndAHitIsReported) {
    MakeHero(kClass);
    CEntity* pGrunt = MakeTarget("Grunt01", CVector3D(120, 0, 0), "Enemies");
    PlayAt("busy", 4);
    EXPECT_FALSE(m_pAttack->PlayAttackAnimation(CRntString("swing"), true, false));
    EXPECT_FALSE(m_pAttack->IsAttackRunning());
    // 12.5 / 30 seconds is the middle of frame 12, past the refusing range that ends at frame 9.
    // The half frame keeps rounding from landing on a neighbouring frame.
    m_pAnim->JumpToTime(12.5f / 30.0f);
    ASSERT_TRUE(m_pAttack->PlayAttackAnimation(CRntString("swing"), true, false));
    EXPECT_TRUE(m_pAttack->IsAttackRunning());
    EXPECT_STREQ(m_pAttack->GetCurrentAttack().CStr(), "swing");
    EXPECT_FALSE(AnyEntityHitted(m_pAttack));
    // No time needs to pass: the sphere's range begins at frame 0, so an update of zero seconds
    // already tests the volume. The query just before shows that starting the attack alone hits
    // nothing.
    m_pAttack->Update(0.0f);
    EXPECT_EQ(LifeOf(pGrunt)->m_Hits.size(), 1u);
    EXPECT_TRUE(AnyEntityHitted(m_pAttack));
    // Another attack empties the hit lists; the flag stays until the attack state is cleared.
    PlayAt("relax", 0);
    ASSERT_TRUE(m_pAttack->PlayAttackAnimation(CRntString("swing"), true, false));
    EXPECT_FALSE(m_pAttack->GetVolumeState(CAttackComponent::E_VOLUME_SPHERE).HasHit(CRntString("Grunt01")));
    EXPECT_TRUE(AnyEntityHitted(m_pAttack));
    m_pAttack->Reset();
    EXPECT_FALSE(AnyEntityHitted(m_pAttack));
    EXPECT_FALSE(m_pAttack->IsAttackRunning());
}

// Event 83: the next action named by the event keeps the attack; another ends it and the team manager hears.
TEST_F(AttackEvents, TheEndCheckKeepsTheAttackOnlyForANamedNextAction) {
    // The running action is "combo1", whose next action is "combo2". The first case matches by the
    // first name, the second only by the second name, and the third by neither, so only that one
    // ends the attack.
    struct SCase {
        const char* szNextAnim;
        const char* szNextAnim2;
        bool bKeeps;
    } cases[] = {{"combo2", "", true}, {"other", "combo2", true}, {"other", "", false}};
    MakeHero(kClass);
    // The AI component, which the team manager tells that an attack finished.
    Add<CFinishCountingAI>(m_pHero, "AI");
    int32_t& s_iFinished = CFinishCountingAI::s_iFinished;
    s_iFinished = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szNextAnim);
        PlayAt("relax", 0);
        ASSERT_TRUE(m_pAttack->PlayAttackAnimation(CRntString("combo1"), true, false));
        // Zeroed after the attack has started, so that ends heard in the previous case or while
        // starting this one do not count. What remains comes from the end check alone.
        s_iFinished = 0;
        base::global::PublishGameTime(120.0f);
        CProps props;
        props.SetString(CRntString("Next Anim"), c.szNextAnim);
        props.SetString(CRntString("Next Anim (2)"), c.szNextAnim2);
        SendEvent(CAttackComponent::kEventEndCheck, props);
        EXPECT_EQ(m_pAttack->IsAttackRunning(), c.bKeeps);
        // Exactly 1, not 100: an attack closed by the end check is reported as a normal end, not
        // as an interrupted one.
        EXPECT_EQ(s_iFinished, c.bKeeps ? 0 : 1);
        if (!c.bKeeps) {
            EXPECT_EQ(m_pAttack->GetLastAttackEnd(), 120.0f);
        }
    }
    // No next action ends the attack; keep attack holds every end.
    CProps props;
    // "combo2" has no next action and the props name none, so two empty names must not count as a
    // match. The end check closes this attack as soon as nothing holds it.
    PlayAt("relax", 0);
    ASSERT_TRUE(m_pAttack->PlayAttackAnimation(CRntString("combo2"), true, false));
    m_pAttack->SetKeepAttack(true);
    SendEvent(CAttackComponent::kEventEndCheck, props);
    SendEvent(CAttackComponent::kEventEndAttack, props);
    EXPECT_TRUE(m_pAttack->IsAttackRunning());
    m_pAttack->SetKeepAttack(false);
    SendEvent(CAttackComponent::kEventEndCheck, props);
    EXPECT_FALSE(m_pAttack->IsAttackRunning());
}

TEST_F(AttackEvents, AWarningOfStrengthZeroToTwoReachesReactionsInFrontWithinTheDistance) {
    MakeHero(kClass);
    CEntity* pFront = MakeTarget("Front", CVector3D(100, 0, 0), "Enemies");
    CEntity* pBehind = MakeTarget("Behind", CVector3D(-100, 0, 0), "Enemies");
    CEntity* pFar = MakeTarget("Far", CVector3D(300, 0, 0), "Enemies");
    auto* pFrontReaction = Add<CRecordingReaction>(pFront, "REACTION");
    auto* pBehindReaction = Add<CRecordingReaction>(pBehind, "REACTION");
    auto* pFarReaction = Add<CRecordingReaction>(pFar, "REACTION");
    auto* pOwnReaction = Add<CRecordingReaction>(m_pHero, "REACTION");
    for (CRecordingReaction* p : {pFrontReaction, pBehindReaction, pFarReaction, pOwnReaction}) p->Initialize();
    // Strengths 3 and -1 lie outside the accepted 0 to 2 and must be dropped. The single warning
    // recorded by the front target, with strength 1, proves that the other two events did nothing.
    for (int32_t iStrength : {3, -1, 1}) {
        CProps props;
        props.SetInt(CRntString("Strength"), iStrength);
        props.SetFloat(CRntString("Distance"), 150.0f);
        props.SetBool(CRntString("Wide Attack"), true);
        props.SetBool(CRntString("HitUp"), true);
        SendEvent(CAttackComponent::kEventWarnReactions, props);
    }
    ASSERT_EQ(pFrontReaction->m_Warnings.size(), 1u);
    const CRecordingReaction::SWarning& w = pFrontReaction->m_Warnings[0];
    EXPECT_EQ(w.m_pAttacker, m_pHero);
    EXPECT_EQ(w.m_iStrength, 1);
    EXPECT_TRUE(w.m_bWide);
    // The warning carries the measured distance to the target, 100, and not the event's limit of
    // 150. That limit only decides who is warned, and it leaves out the target at 300.
    EXPECT_FLOAT_EQ(w.m_fDistance, 100.0f);
    EXPECT_FALSE(w.m_bUnbreakable);
    EXPECT_TRUE(w.m_bHitUp);
    EXPECT_TRUE(pBehindReaction->m_Warnings.empty());
    EXPECT_TRUE(pFarReaction->m_Warnings.empty());
    EXPECT_TRUE(pOwnReaction->m_Warnings.empty());
}

// Events 141 and 142 start their volume afresh each time: twice in one frame hits twice.
TEST_F(AttackEvents, AnImmediateVolumeTwiceInOneFrameHitsTwice) {
    MakeHero(kClass);
    CEntity* pGrunt = MakeTarget("Grunt01", CVector3D(120, 0, 0), "Enemies");
    CProps sphere;
    sphere.SetFloat(CRntString("Damage"), 10.0f);
    sphere.SetFloat(CRntString("Radius"), 50.0f);
    sphere.SetFloat(CRntString("Offset X"), 100.0f);
    SendEvent(CAttackComponent::kEventSphereNow, sphere);
    SendEvent(CAttackComponent::kEventSphereNow, sphere);
    EXPECT_EQ(LifeOf(pGrunt)->m_Hits.size(), 2u);
    CProps box;
    box.SetFloat(CRntString("Damage"), 5.0f);
    box.SetFloat(CRntString("Box Size X"), 100.0f);
    box.SetFloat(CRntString("Box Size Y"), 20.0f);
    SendEvent(CAttackComponent::kEventBoxNow, box);
    SendEvent(CAttackComponent::kEventBoxNow, box);
    // The count runs on from the spheres: two hits from them and two from the boxes.
    EXPECT_EQ(LifeOf(pGrunt)->m_Hits.size(), 4u);
    // The props are a local of this test, so a volume state that still pointed at them after the
    // event would be left with a dangling pointer.
    EXPECT_EQ(m_pAttack->GetVolumeState(CAttackComponent::E_VOLUME_BOX).m_pProps, nullptr);
}

// A dead target takes only a groundbreaker; an entity without a life refuses.
TEST_F(AttackEvents, ADeadTargetTakesOnlyAGroundbreaker) {
    MakeHero(kClass);
    CEntity* pGrunt = MakeTarget("Grunt01", CVector3D(120, 0, 0), "Enemies");
    LifeOf(pGrunt)->ForceState(CLifeComponent::E_LIFE_DEAD);
    // The life is told to answer "taken", so the refusal below can only come from the attack
    // component's own rule for dead targets.
    LifeOf(pGrunt)->m_iForcedResult = CLifeComponent::E_HIT_TAKEN;
    CAttackComponent::SDamageInfo info;
    CAttackComponent::SActiveDamageEvent state;
    EXPECT_EQ(m_pAttack->ApplyDamageTo(pGrunt, info, state), CLifeComponent::E_HIT_REFUSED);
    info.m_bGroundbreaker = true;
    EXPECT_EQ(m_pAttack->ApplyDamageTo(pGrunt, info, state), CLifeComponent::E_HIT_TAKEN);
    // The groundbreaker flag is still set here, so it does not help against an entity that has no
    // life component.
    EXPECT_EQ(m_pAttack->ApplyDamageTo(m_pHero, info, state), CLifeComponent::E_HIT_REFUSED);
}

TEST_F(AttackEvents, DamageParamsTakeTheirDefaultsForAbsentOrMistypedKeys) {
    CProps props;
    // Written as an int where the damage is read as a float, so the 12 is ignored and the default
    // of -1 stays.
    props.SetInt(CRntString("Damage"), 12);
    props.SetBool(CRntString("Guardbreaker"), true);
    props.SetInt(CRntString("Guardbreaker Blocked Strength"), 2);
    props.SetFloat(CRntString("Magic On Blocked"), 0.5f);
    const CAttackComponent::SDamageParams params = CAttackComponent::ParseDamageParams(props);
    EXPECT_EQ(params.m_fDamage, -1.0f);
    EXPECT_TRUE(params.m_bGuardbreaker);
    EXPECT_EQ(params.m_iGuardbreakerBlockedStrength, 2);
    EXPECT_EQ(params.m_fMagicOnBlocked, 0.5f);
    EXPECT_EQ(params.m_iStrength, 0);
    CAttackComponent::SDamageInfo info;
    CAttackComponent::FillDamageInfo(info, true, params);
    // The default of -1 does not reach the damage record as a negative amount: it becomes 0 with
    // the no-damage flag set.
    EXPECT_EQ(info.m_fDamage, 0.0f);
    EXPECT_TRUE(info.m_bNoDamage);
    EXPECT_EQ(info.m_iBlockedStrength, 2);
    EXPECT_TRUE(info.m_bGuardbreaker);
}

// Event 125: the snake is made and placed at the bone, and its movement gets the flight toward the player.
TEST_F(AttackEvents, TheSnakeFliesAtThePlayerWithItsFixedRecord) {
    MakeHero(kClass, "Enemies");
    m_pHero->StorePosition(CVector3D(0, 0, 0));
    CEntity* pPlayer = CGameManager::GetInstance()->CreateEntity("Player01", true);
    Add<CInputComponent>(pPlayer, "INPUT");
    ASSERT_EQ(IEntityRegistry::Get().GetPlayer(), pPlayer);
    // The offset (300, 0, 400) has length 500, which gives the direction (0.6, 0, 0.8). At the
    // event's speed of 250 the velocity is (150, 0, 200).
    pPlayer->StorePosition(CVector3D(300, 0, 400));
    CCharClass* pSnakeClass = test_support::LoadClassSource(R"(
class succubussnake
component MOVEMENT CThrowingWeaponMovement 10 0
component MARK CAttackEventsTestFlagMarker 0 0
)");
    ASSERT_NE(pSnakeClass, nullptr);
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("succubussnake"), pSnakeClass));
    // The snake joins the current scenario.
    CScenario* pScenario =
        base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    CGameManager::GetInstance()->SetScenario(pScenario);
    CProps props;
    props.SetFloat(CRntString("Speed"), 250.0f);
    SendEvent(CAttackComponent::kEventLaunchProjectile, props);
    ASSERT_EQ(pScenario->GetEntities().GetCount(), 1);
    CEntity* pSnake = *pScenario->GetEntities().begin();
    // The snake leaves the scenario before the manager frees that scenario, and then joins the
    // fixture's entity list. The checks below still use it, so this order matters.
    pScenario->RemoveEntity(pSnake);
    CGameManager::GetInstance()->SetScenario(nullptr);  // the manager frees it
    ASSERT_NE(pSnake, nullptr);
    m_Entities.push_back(pSnake);
    EXPECT_STREQ(pSnake->GetCharClassName()->CStr(), "succubussnake");
    // The unknown launch bone leaves the attacker's position.
    EXPECT_EQ(pSnake->GetPosition(), CVector3D(0, 0, 0));
    CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(pSnake);
    ASSERT_NE(pMovement, nullptr);
    EXPECT_EQ(pMovement->GetThrower(), m_pHero);
    EXPECT_EQ(pMovement->GetInstigator(), m_pHero);
    EXPECT_NEAR(pMovement->GetMoveDirection().x, 0.6f, 1e-5f);
    EXPECT_NEAR(pMovement->GetMoveDirection().z, 0.8f, 1e-5f);
    EXPECT_NEAR(pMovement->m_vVelocity.x, 150.0f, 1e-3f);
    EXPECT_NEAR(pMovement->m_vVelocity.z, 200.0f, 1e-3f);
    // The event sets only the speed. Mass, lifetime and the damage record below are fixed values
    // of the launch itself.
    EXPECT_EQ(pMovement->m_fMass, 50.0f);
    EXPECT_EQ(pMovement->m_fLifeTime, 4.0f);
    EXPECT_EQ(pSnake->GetFlagBits(), 0u) << "the flags its making left are cleared";
    const CLifeComponent::SDamageInfo& info = pMovement->m_DamageInfo;
    EXPECT_EQ(info.m_fDamage, 10.0f);
    EXPECT_EQ(info.m_iStrength, 2);
    EXPECT_TRUE(info.m_bUnbreakable);
    EXPECT_TRUE(info.m_bDodgeableOnFloor);
    EXPECT_TRUE(info.m_bNoDamage);
    // The damage names the snake as the attacker, while the hero is recorded only as thrower and
    // instigator of the movement.
    EXPECT_EQ(info.m_pAttacker, pSnake);
}

}  // namespace
