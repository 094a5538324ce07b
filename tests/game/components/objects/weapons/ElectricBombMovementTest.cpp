// The electric bomb: the bounces before its field opens (fresh and reused),
// the ticks of the field, who is lifted, only damaged or left alone, the x
// offsets of the lifted, the drop of a damage-only enemy that walks out, and
// the release at the field's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/objects/weapons/ElectricBombMovement.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// An enemy life that keeps every record it is handed and takes each hit.
class CRecordingEnemyLife : public CEnemyLifeComponent {
    DECLARE_TYPE(CRecordingEnemyLife, CEnemyLifeComponent)

public:
    // Stores a copy of the record and does not call the base class, so the life amount stays at
    // 100 however many hits arrive. Death comes from m_bDieOnHit alone, and it is set inside the
    // call, so the bomb can see the dead state as soon as the hit returns.
    int32_t ReceiveHit(SDamageInfo& info) override {
        m_Hits.push_back(info);
        if (m_bDieOnHit) m_iLifeState = E_LIFE_DEAD;
        return E_HIT_TAKEN;
    }
    void Live() {
        SetCurrentLifeDirect(100.0f);
        m_iLifeState = E_LIFE_ALIVE;
    }
    std::vector<SDamageInfo> m_Hits;
    bool m_bDieOnHit = false;
};

DEFINE_TYPE(CRecordingEnemyLife) {}

// Has neither invulnerability property, so the field lifts it. It needs electrify for the time it
// is held and hitupfall for its release, which the tests read back as the current action.
const char* const kPlainClass = R"(
class Grunt
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim electrify 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hitupfall 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
)";
const char* const kInvulnerableClass = R"(
class Guard
prop "Electric Bomb Invulnerable" b 1
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";
// Carries both properties to show that the full one wins: Golem is neither hit nor trapped, while
// Guard, with the second property alone, is damaged at each tick.
const char* const kFullyInvulnerableClass = R"(
class Golem
prop "Electric Bomb Fully Invulnerable" b 1
prop "Electric Bomb Invulnerable" b 1
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";
// The event of the current frame decides over the class.
const char* const kFeedbackClass = R"(
class Imp
prop "Electric Bomb Invulnerable" b 1
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Dorwin EBomb Reactionability"
range 0 29
prop "Bomb Feedback" i 1
prop "Entity Reaction" i 1
)";

// Adds a floor, bombs and recorded enemies to the AI world. A test drops a bomb with
// DropUntilOpen, advances the open field with Step, and reads the outcome from the enemies'
// recorded hits and components and from the bomb's m_hTrapped, which is keyed by entity name.
class ElectricBombTest : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        m_fNow = 100.0f;
        base::global::PublishGameTime(m_fNow);
        auto* pFloor = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        // A triangle at height 0 that holds the points the tests use: at z = 0 it reaches from x =
        // -2000 to x = 2000. With the corners in this order, (B - A) x (C - A) points up the y
        // axis.
        pFloor->InitTriangle(CVector3D(-4000.0f, 0.0f, -4000.0f), CVector3D(0.0f, 0.0f, 4000.0f),
                             CVector3D(4000.0f, 0.0f, -4000.0f));
        pFloor->SetKind(CScenarioPoly::E_KIND_DEFAULT);
        m_pScenario->AddPolygon(pFloor);
        // Built after the polygon is added, so that the nodes include the floor.
        m_pScenario->BuildSpatialNodes();
    }
    void TearDown() override {
        // The order matters. Entities leave the scenario and let go of their classes while both
        // still exist, then the base tears the world down, and the classes are deleted last, when
        // no entity uses them.
        for (CEntity* pEntity : m_InScenario) {
            m_pScenario->RemoveEntity(pEntity);
            pEntity->SetScenario(nullptr);
        }
        for (CEntity* pEntity : m_Classed) pEntity->SetCharClass(nullptr, CRntString());
        AiWorld::TearDown();
        for (CCharClass* pClass : m_Classes) base::mem::Delete(pClass);
    }
    CElectricBombMovement* Bomb(const CVector3D& v) {
        CEntity* pEntity = Make("Bomb01", 0.0f);
        pEntity->StorePosition(v);
        pEntity->SetRadius(10.0f);
        Add<CModelUpdaterComponent>(pEntity, "MODELUPDATER");
        auto* pMovement = Add<CElectricBombMovement>(pEntity, "MOVEMENT");
        // Binding comes after both components are on the entity, so the movement can find its
        // model updater.
        pMovement->BindSiblings();
        m_pScenario->AddEntity(pEntity);
        m_InScenario.push_back(pEntity);
        return pMovement;
    }
    // Drops the bomb onto the floor until its field opens; the contact that opened it.
    static int32_t DropUntilOpen(CElectricBombMovement* pBomb) {
        CEntity* pEntity = pBomb->GetOwner();
        for (int32_t iContact = 1; iContact <= 10; ++iContact) {
            // A bounce changes position and velocity, so both are set afresh for each contact. At
            // 2000 units per second a step of 0.05 s covers 100 units, far more than the 20 down
            // to the floor, so each pass strikes it.
            pEntity->StorePosition(CVector3D(0.0f, 20.0f, 0.0f));
            pBomb->m_vVelocity = CVector3D(0.0f, -2000.0f, 0.0f);
            pBomb->Update(0.05f);
            if (pBomb->m_iBombState == CElectricBombMovement::E_BOMB_FIELD) return iContact;
        }
        // Zero means that ten contacts did not open the field; no real contact has that number, so
        // the callers' comparisons fail.
        return 0;
    }
    // An enemy of the class source at the point, in the team, with a recording enemy life.
    CRecordingEnemyLife* Enemy(const char* szName, const CVector3D& v, const char* szClass) {
        CEntity* pEntity = Make(szName, 0.0f);
        pEntity->StorePosition(v);
        pEntity->SetRadius(20.0f);
        CCharClass* pClass = test_support::LoadClassSource(szClass);
        EXPECT_NE(pClass, nullptr);
        m_Classes.push_back(pClass);
        // The class is set before the animation component is filled, because PopulateActions takes
        // its actions from the class. The relax action then gives the enemy a current frame, which
        // the event in kFeedbackClass depends on.
        pEntity->SetCharClass(pClass, pClass->GetName());
        m_Classed.push_back(pEntity);
        auto* pAnimation = Add<CAnimationComponent>(pEntity, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        Add<CModelUpdaterComponent>(pEntity, "MODELUPDATER");
        Add<CInterpolationComponent>(pEntity, "INTERPOLATION");
        auto* pLife = Add<CRecordingEnemyLife>(pEntity, "LIFE");
        pLife->Live();
        CTeamManager::GetInstance()->AddMember(pEntity);
        return pLife;
    }
    // Game time moves on by the seconds; the bomb steps with it.
    void Step(CElectricBombMovement* pBomb, float fSeconds) {
        m_fNow += fSeconds;
        // Published before Update so that this step already sees the new time, by which the ticks
        // are spaced. DropUntilOpen calls Update alone, so game time is still 100 when the field
        // opens.
        base::global::PublishGameTime(m_fNow);
        pBomb->Update(fSeconds);
    }
    static CInterpolationComponent* InterpolationOf(CRecordingEnemyLife* pLife) {
        return CInterpolationComponent::From(pLife->GetOwner()->GetComponentByName("INTERPOLATION"));
    }
    static const CRntString& ActionOf(CRecordingEnemyLife* pLife) {
        return CAnimationComponent::Of(pLife->GetOwner())->GetCurrentActionName();
    }

    float m_fNow = 0.0f;
    std::vector<CEntity*> m_InScenario;
    std::vector<CEntity*> m_Classed;
    // Owned by the fixture and deleted in TearDown; the two entity lists above only refer to their
    // entities.
    std::vector<CCharClass*> m_Classes;
};

TEST_F(ElectricBombTest, AFreshBombOpensAtItsFourthFloorContactAndAReusedOneAtItsSecond) {
    CElectricBombMovement* pBomb = Bomb(CVector3D(0.0f, 20.0f, 0.0f));
    EXPECT_TRUE(pBomb->m_bCheckWater);
    EXPECT_EQ(DropUntilOpen(pBomb), 4);
    EXPECT_FALSE(pBomb->m_bFlying);
    EXPECT_FLOAT_EQ(pBomb->m_fFieldRadius, 300.0f);
    EXPECT_FLOAT_EQ(pBomb->m_fFieldTime, 5.0f);
    // Three radii (the settled radius) above the floor, with zero angles.
    EXPECT_NEAR(pBomb->GetOwner()->GetPosition().y, 3.0f * pBomb->GetOwner()->GetRadius(), 1e-3f);
    EXPECT_EQ(pBomb->GetOwner()->GetDirection(), CVector3D());
    // An idle bomb does not outlive a flight's end.
    pBomb->Expire();
    // With its field already open the bomb ignores Expire and stays unfrozen; the end of the field
    // is what freezes it.
    EXPECT_FALSE(pBomb->GetOwner()->IsFrozen());

    // Reset returns the bomb to flight but not to its fresh state: two contacts now open the field
    // instead of four.
    pBomb->Reset();
    EXPECT_EQ(pBomb->m_iBombState, CElectricBombMovement::E_BOMB_FLYING);
    EXPECT_EQ(DropUntilOpen(pBomb), 2);
}

TEST_F(ElectricBombTest, TheFieldTicksEveryHalfSecondAndDecidesByClassAndEvent) {
    CElectricBombMovement* pBomb = Bomb(CVector3D(0.0f, 20.0f, 0.0f));
    pBomb->m_fTickDamage = 10.0f;
    // All four stand within the field radius of 300, at distances 100, 100, 50 and 200, so their
    // different treatment comes from class and event, not from distance.
    CRecordingEnemyLife* pGolem = Enemy("Golem01", CVector3D(100.0f, 0.0f, 0.0f), kFullyInvulnerableClass);
    CRecordingEnemyLife* pGuard = Enemy("Guard01", CVector3D(-100.0f, 0.0f, 0.0f), kInvulnerableClass);
    CRecordingEnemyLife* pImp = Enemy("Imp01", CVector3D(0.0f, 0.0f, 50.0f), kFeedbackClass);
    CRecordingEnemyLife* pGrunt = Enemy("Grunt01", CVector3D(200.0f, 0.0f, 0.0f), kPlainClass);
    ASSERT_EQ(DropUntilOpen(pBomb), 4);
    // The first field step ticks; then every 0.5 s of game time (0.1 s steps: after 6 more).
    int32_t iTicks = 0;
    size_t uGuardHits = 0;
    for (int32_t i = 0; i < 21; ++i) {
        Step(pBomb, 0.1f);
        // A tick shows as growth in Guard's hit list. The 21 steps stop short of step 25, where a
        // fifth tick would fall, and use 2.1 s of the field's 5 s.
        if (pGuard->m_Hits.size() != uGuardHits) ++iTicks;
        uGuardHits = pGuard->m_Hits.size();
    }
    EXPECT_EQ(iTicks, 4);  // steps 1, 7, 13, 19
    EXPECT_TRUE(pGolem->m_Hits.empty());
    EXPECT_EQ(pBomb->m_hTrapped.Find(CRntString("Golem01")), nullptr);

    // Damage only, the class's reaction value 3: strength 4, unbreakable, the zero-amount flag.
    ASSERT_FALSE(pGuard->m_Hits.empty());
    const CLifeComponent::SDamageInfo& guard = pGuard->m_Hits[0];
    EXPECT_FLOAT_EQ(guard.m_fDamage, 10.0f);
    EXPECT_EQ(guard.m_iStrength, 4);
    EXPECT_TRUE(guard.m_bUnbreakable);
    EXPECT_TRUE(guard.m_bNoDamage);
    EXPECT_EQ(guard.m_iDamageType, CLifeComponent::SDamageInfo::E_DAMAGE_ELECTRIC);
    // The hits are credited to the player, although the test names no attacker for the bomb.
    EXPECT_EQ(guard.m_pAttacker, m_pPlayer);
    EXPECT_EQ(pGuard->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
    EXPECT_FLOAT_EQ(pGuard->GetOwner()->GetPosition().y, 0.0f);
    EXPECT_TRUE(InterpolationOf(pGuard)->m_bFollow) << "only the lifted stop following";
    EXPECT_FLOAT_EQ(InterpolationOf(pGuard)->m_fFollowRate, 1.0f);

    // The event's reaction 1: no strength, the no-reaction flag.
    ASSERT_EQ(pImp->m_Hits.size(), 4u);
    EXPECT_EQ(pImp->m_Hits[0].m_iStrength, 0);
    EXPECT_FALSE(pImp->m_Hits[0].m_bUnbreakable);
    EXPECT_TRUE(pImp->m_Hits[0].m_bNoReaction);

    // Lifted: held, raised above the bomb, electrified, strength 0.
    ASSERT_EQ(pGrunt->m_Hits.size(), 4u);
    // The held state is what sets the lifted apart from Guard, who stays alive and on the floor
    // through the same ticks.
    EXPECT_EQ(pGrunt->GetLifeState(), CLifeComponent::E_LIFE_RESET);
    EXPECT_GT(pGrunt->GetOwner()->GetPosition().y, 500.0f);
    EXPECT_EQ(ActionOf(pGrunt), CRntString("electrify"));
    EXPECT_FALSE(InterpolationOf(pGrunt)->m_bFollow);
    EXPECT_FLOAT_EQ(InterpolationOf(pGrunt)->m_fFollowRate, 0.5f);
    EXPECT_EQ(pGrunt->m_Hits[0].m_iStrength, 0);
    EXPECT_TRUE(pGrunt->m_Hits[0].m_bUnbreakable);
    ASSERT_NE(pBomb->m_hTrapped.Find(CRntString("Grunt01")), nullptr);
    EXPECT_EQ(pBomb->m_hTrapped.Find(CRntString("Grunt01"))->GetValue(), CElectricBombMovement::kLifted);
}

TEST_F(ElectricBombTest, TheFourthTrappedEnemyLiftedTakesTheFirstOnesOffset) {
    CElectricBombMovement* pBomb = Bomb(CVector3D(0.0f, 20.0f, 0.0f));
    std::vector<CRecordingEnemyLife*> grunts;
    for (int32_t i = 0; i < 4; ++i) {
        const std::string sName = "Grunt0" + std::to_string(i + 1);
        grunts.push_back(Enemy(sName.c_str(), CVector3D(20.0f * float(i), 0.0f, 0.0f), kPlainClass));
    }
    ASSERT_EQ(DropUntilOpen(pBomb), 4);
    Step(pBomb, 0.1f);
    const float fBombX = pBomb->GetOwner()->GetPosition().x;
    // The offsets repeat after three: middle, 150 to one side, 150 to the other, then the middle
    // again. They replace the starting x of 0, 20, 40 and 60, and a single step is enough to put
    // each enemy in place.
    const float afExpected[4] = {0.0f, 150.0f, -150.0f, 0.0f};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(grunts[i]->GetOwner()->GetPosition().x - fBombX, afExpected[i], 1e-3f);
    }
}

TEST_F(ElectricBombTest, ADamageOnlyEnemyWalkingOutLeavesAtTheNextTickAndTheLiftedFallAtTheEnd) {
    CElectricBombMovement* pBomb = Bomb(CVector3D(0.0f, 20.0f, 0.0f));
    CRecordingEnemyLife* pGuard = Enemy("Guard01", CVector3D(-100.0f, 0.0f, 0.0f), kInvulnerableClass);
    CRecordingEnemyLife* pGrunt = Enemy("Grunt01", CVector3D(100.0f, 0.0f, 0.0f), kPlainClass);
    ASSERT_EQ(DropUntilOpen(pBomb), 4);
    Step(pBomb, 0.1f);
    ASSERT_EQ(pGuard->m_Hits.size(), 1u);
    ASSERT_FALSE(InterpolationOf(pGrunt)->m_bFollow);
    // Far outside the radius of 300, but the bomb notices this only at its next tick.
    pGuard->GetOwner()->StorePosition(CVector3D(-1000.0f, 0.0f, 0.0f));
    // The lifted one stays trapped wherever it is moved.
    pGrunt->GetOwner()->StorePosition(CVector3D(2000.0f, 600.0f, 0.0f));
    // The tick that finds it outside still damages it (damage comes before the drop), then it is out.
    Step(pBomb, 0.6f);
    EXPECT_EQ(pBomb->m_hTrapped.Find(CRntString("Guard01")), nullptr);
    EXPECT_NE(pBomb->m_hTrapped.Find(CRntString("Grunt01")), nullptr);
    Step(pBomb, 0.6f);
    EXPECT_EQ(pGuard->m_Hits.size(), 2u);
    EXPECT_EQ(pGrunt->m_Hits.size(), 3u);

    // The field's end: the lifted leave the held state and fall; the bomb goes.
    for (int32_t i = 0; i < 40 && !pBomb->GetOwner()->IsFrozen(); ++i) Step(pBomb, 0.1f);
    EXPECT_TRUE(pBomb->GetOwner()->IsFrozen());
    EXPECT_EQ(pBomb->m_hTrapped.GetCount(), 0);
    // Release undoes the hold: the life state goes from reset back to alive.
    EXPECT_EQ(pGrunt->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
    EXPECT_EQ(ActionOf(pGrunt), CRntString("hitupfall"));
    EXPECT_TRUE(InterpolationOf(pGrunt)->m_bFollow) << "following again";
}

TEST_F(ElectricBombTest, AnEnemyDyingInTheFieldIsReleasedAtOnce) {
    CElectricBombMovement* pBomb = Bomb(CVector3D(0.0f, 20.0f, 0.0f));
    CRecordingEnemyLife* pGrunt = Enemy("Grunt01", CVector3D(100.0f, 0.0f, 0.0f), kPlainClass);
    // The first tick's hit kills it, so lifting, damage and release all fall within one step.
    pGrunt->m_bDieOnHit = true;
    ASSERT_EQ(DropUntilOpen(pBomb), 4);
    Step(pBomb, 0.1f);
    EXPECT_EQ(pGrunt->m_Hits.size(), 1u);
    EXPECT_EQ(pBomb->m_hTrapped.GetCount(), 0);
    EXPECT_TRUE(InterpolationOf(pGrunt)->m_bFollow) << "the dead follow again too";
    // Long enough for another tick. The dead enemy gets no second hit, so it is not trapped again.
    Step(pBomb, 0.6f);
    EXPECT_EQ(pGrunt->m_Hits.size(), 1u);
}

}  // namespace
