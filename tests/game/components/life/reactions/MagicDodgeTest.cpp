// The vampire player's magic dodge: the wait between two dodges (longer after
// a ducking one), the enemies passed (energy, stagger, life gain), the enemy
// that stops the dodge and counters, and the player's dodge outside light
// magic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/life/reactions/IlvaroReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The magic component with its power and a full energy of 1000 forced.
class CDodgeTestMagic : public CMagicComponent {
    DECLARE_TYPE(CDodgeTestMagic, CMagicComponent)

public:
    void Force(int32_t iPower) {
        m_iActivePower = iPower;
        m_fMaxEnergy = kFull;
        m_fEnergy = kFull;
    }
    float Consumed() const { return kFull - GetEnergy(); }
    static constexpr float kFull = 1000.0f;
};
DEFINE_TYPE(CDodgeTestMagic) {}

// An AI that refuses to be passed by a magic dodge.
class CDodgeTestStopperAI : public CAIComponent {
    DECLARE_TYPE(CDodgeTestStopperAI, CAIComponent)

public:
    bool CanReceiveDodgeCounterAttack() override { return true; }
};
DEFINE_TYPE(CDodgeTestStopperAI) {}

const char* const kClasses = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim duck 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Ducking" b 1
anim dodge 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim magicdodgefront 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim magicdodgeback 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim airmagicdodgefront 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim duckmagicdodge 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim impacthard 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim wtf 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
)";

class MagicDodgeTest : public ::testing::Test {
protected:
    test::CScopedEntityWorld m_EntityWorld;

    void SetUp() override {
        RegisterAllTypes();
        base::global::PublishGameTime(100.0f);
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        m_pClass = test_support::LoadClassSource(kClasses);
        ASSERT_NE(m_pClass, nullptr);
        ASSERT_NE(test_support::RegisterTestDefinition("GruntDef"), nullptr);
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pManager->SetScenario(m_pScenario);

        // The hero: radius 40, facing +x at x 0, with a life of 50 of 100.
        m_pHero = Make("Hero", "Hero", 0.0f);
        Add<CInputComponent>(m_pHero, "INPUT");
        m_pAnimation = Animate(m_pHero);
        m_pMovement = Add<CPlayerMovement>(m_pHero, "MOVEMENT");
        m_pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pMagic = Add<CDodgeTestMagic>(m_pHero, "MAGIC");
        m_pMagic->Force(E_MAGIC_POWER_LIGHT);
        m_pLife = Add<CPlayerLifeComponent>(m_pHero, "LIFE");
        m_pReaction = Add<CIlvaroReactionComponent>(m_pHero, "REACTION");
        base::file::CRntFile params;
        for (const char* pName : {"", "dodge", "dodge"}) params.WriteFormat("s", pName);
        m_pReaction->SetParams(params);
        m_pHero->UpdateComponentCache();
        m_pLife->BindSiblings();
        ASSERT_TRUE(m_pReaction->BindSiblings());
        m_pLife->SetMaxLife(100.0f);
        m_pLife->SetLife(50.0f, false);
        m_pLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
    }
    void TearDown() override {
        CGameManager::DestroyInstance();
        base::mem::Delete(m_pClass);
        base::global::PublishGameTime(0.0f);
    }

    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    CEntity* Make(const char* szName, const char* szClass, float fX) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        pEntity->SetCharClass(m_pClass, CRntString(szClass));
        pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        pEntity->SetRadius(40.0f);
        m_pScenario->AddEntity(pEntity);
        return pEntity;
    }
    static CAnimationComponent* Animate(CEntity* pEntity) {
        CAnimationComponent* pAnimation = Add<CAnimationComponent>(pEntity, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetDefaultLoop(CRntString("relax"));
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        return pAnimation;
    }
    // An enemy in the way: an AI (a stopper when asked), a living life and an entity collision.
    CEntity* Enemy(const char* szName, float fX, bool bStopper) {
        CEntity* pEnemy = Make(szName, "Grunt", fX);
        pEnemy->SetDirection(CVector3D(0.0f, CCharacterLifeComponent::kFacingRight, 0.0f));
        Animate(pEnemy);
        Add<CMovementComponent>(pEnemy, "MOVEMENT")->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        CAIComponent* pAI =
            bStopper ? static_cast<CAIComponent*>(CDodgeTestStopperAI::Create(base::mem::E_ALLOC_LOGIC)) : nullptr;
        test_support::AddTestAI(pEnemy, "GruntDef", pAI)->SetUpdatePeriod(-1.0f);
        Add<CEnemyLifeComponent>(pEnemy, "LIFE")->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
        Add<CEntityCollisionComponent>(pEnemy, "ENTITYCOLLISION")->BindSiblings();
        return pEnemy;
    }
    void Play(const char* szAction) const { m_pAnimation->SetAction(CRntString(szAction), true, false, false); }
    std::string Action(CEntity* pEntity) const {
        return CAnimationComponent::Of(pEntity)->GetCurrentActionName().CStr();
    }
    // A forward dodge at the game time, from the relax action unless another is given.
    bool DodgeAt(float fTime, const char* szFrom = "relax") {
        base::global::PublishGameTime(fTime);
        Play(szFrom);
        return m_pReaction->Dodge(true, false);
    }

    CGameManager* m_pManager = nullptr;
    CCharClass* m_pClass = nullptr;
    CScenario* m_pScenario = nullptr;
    CEntity* m_pHero = nullptr;
    CAnimationComponent* m_pAnimation = nullptr;
    CPlayerMovement* m_pMovement = nullptr;
    CPlayerLifeComponent* m_pLife = nullptr;
    CDodgeTestMagic* m_pMagic = nullptr;
    CIlvaroReactionComponent* m_pReaction = nullptr;
};

}  // namespace

// A free way: the hero teleports 600 forward (400 while ducking), pays the
// dodge's energy and plays the dodge action; another dodge waits more than
// 0.25 s, and more than 1.25 s after a ducking one.
TEST_F(MagicDodgeTest, TheWaitBetweenMagicDodges) {
    ASSERT_TRUE(DodgeAt(100.0f));
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 600.0f);
    EXPECT_EQ(Action(m_pHero), "magicdodgefront");
    EXPECT_FALSE(m_pMovement->IsDodging()) << "only the air dodges mark the movement";
    EXPECT_FLOAT_EQ(m_pMagic->Consumed(), 10.0f);
    EXPECT_FALSE(m_pReaction->Dodge(true, false)) << "refused while the magic dodge plays";

    struct SCase {
        float fTime;
        const char* szFrom;
        bool bDone;
    };
    const SCase kCases[] = {
        {100.2f, "relax", false}, {100.3f, "relax", true}, {200.0f, "duck", true},
        {201.2f, "relax", false}, {201.3f, "relax", true},
    };
    for (const SCase& c : kCases) {
        const float fBefore = m_pHero->GetPosition().x;
        EXPECT_EQ(DodgeAt(c.fTime, c.szFrom), c.bDone) << "at " << c.fTime;
        const float fMoved = c.bDone ? (std::string(c.szFrom) == "duck" ? 400.0f : 600.0f) : 0.0f;
        EXPECT_FLOAT_EQ(m_pHero->GetPosition().x - fBefore, fMoved) << "at " << c.fTime;
    }
    EXPECT_EQ(Action(m_pHero), "magicdodgefront");
}

// One magic dodge in the air per stay in the air; outside light magic the
// hero dodges as any player (no teleport, no energy).
TEST_F(MagicDodgeTest, OneAirDodgeAndThePlayersDodgeOutsideLightMagic) {
    m_pMovement->SetAirborne(true);
    EXPECT_TRUE(m_pReaction->CanDodge(true));
    ASSERT_TRUE(DodgeAt(100.0f));
    EXPECT_EQ(Action(m_pHero), "airmagicdodgefront");
    EXPECT_TRUE(m_pMovement->IsDodging());
    EXPECT_FALSE(m_pReaction->CanDodge(true));
    EXPECT_FALSE(DodgeAt(105.0f));

    m_pMovement->SetAirborne(false);
    m_pMagic->Force(E_MAGIC_POWER_DARK);
    const float fBefore = m_pHero->GetPosition().x;
    EXPECT_TRUE(DodgeAt(110.0f));
    EXPECT_EQ(Action(m_pHero), "dodge");
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, fBefore);
    EXPECT_FLOAT_EQ(m_pMagic->Consumed(), 0.0f);
}

// Three enemies passed: 10 + 3 x 35 energy, each staggers facing the way of
// the dodge, and the hero gains the generic 20 life (their definition names
// none of its own).
TEST_F(MagicDodgeTest, PassingThreeEnemiesCostsEnergyStaggersThemAndHeals) {
    std::vector<CEntity*> enemies = {Enemy("Grunt01", 150.0f, false), Enemy("Grunt02", 250.0f, false),
                                     Enemy("Grunt03", 350.0f, false)};
    ASSERT_TRUE(DodgeAt(100.0f));
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 600.0f);
    EXPECT_FLOAT_EQ(m_pMagic->Consumed(), 10.0f + 3.0f * 35.0f);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 70.0f);
    for (CEntity* pEnemy : enemies) {
        EXPECT_EQ(Action(pEnemy), "wtf") << pEnemy->GetName().CStr();
        EXPECT_LT(pEnemy->GetDirection().y, 0.0f) << pEnemy->GetName().CStr();
    }
    EXPECT_EQ(m_pReaction->GetStoppingEnemy(), nullptr);
    EXPECT_EQ(m_pMagic->GetActivePower(), E_MAGIC_POWER_LIGHT);
}

// An enemy that refuses to be passed ends the dodge in front of it: a hard,
// unbreakable electric hit of 10 on the hero and the power switched off.
TEST_F(MagicDodgeTest, AStopperEndsTheDodgeInFrontOfItAndCounters) {
    CEntity* pStopper = Enemy("Boss01", 300.0f, true);
    ASSERT_TRUE(DodgeAt(100.0f));
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 300.0f - 40.0f);
    EXPECT_EQ(m_pReaction->GetStoppingEnemy(), pStopper);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 40.0f);
    EXPECT_EQ(m_pMagic->GetActivePower(), E_MAGIC_POWER_NONE);
    EXPECT_FLOAT_EQ(m_pMagic->Consumed(), 10.0f) << "the stopper is not passed";
    EXPECT_EQ(Action(pStopper), "relax");
}
