// The target components in the AI tests' world: the player as the target, the
// "Target" query, the alternating stays of the creature, the werewolf and the
// vampire lord, the friendly knight's choice, and the knight's scroll id.
#include <gtest/gtest.h>

#include <string>

#include "base/file/RntFile.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/target/AIVarenTargetComponent.h"
#include "game/components/ai/target/CreatureTargetComponent.h"
#include "game/components/ai/target/FriendlyKnightTargetComponent.h"
#include "game/components/ai/target/KnightComponent.h"
#include "game/components/ai/target/MorvaneTargetComponent.h"
#include "game/components/ai/target/WerewolfTargetComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A reaction whose block and dodge the test sets.
class CTargetTestReaction : public CReactionComponent {
    DECLARE_TYPE(CTargetTestReaction, CReactionComponent)
public:
    // Does nothing, so that a hit cannot change the two flags. Tests set them directly to make the
    // owner look busy.
    void React(CEntity*, int32_t, bool, float, bool, bool, bool) override {}
    bool IsBlocking() override { return m_bBlocking; }
    bool StartBlock() override { return false; }
    bool EndBlock() override { return false; }
    float GetTimeSinceBlockStart() override { return 0.0f; }
    float GetTimeSinceBlockEnd() override { return 0.0f; }
    bool IsDodging() override { return m_bDodging; }
    bool CanDodge(bool) override { return false; }
    bool Dodge(bool, bool) override { return false; }
    bool m_bBlocking = false;
    bool m_bDodging = false;
};
DEFINE_TYPE(CTargetTestReaction) {}

// A model updater holding a model item the test owns.
class CHeldModelUpdater : public CModelUpdaterComponent {
    DECLARE_TYPE(CHeldModelUpdater, CModelUpdaterComponent)

public:
    // Gives tests access to SetModelItem. The model stays the caller's, so the caller has to pass
    // null before the model goes away.
    void Hold(engine::items::model::CSkeletalModel* pModel) { SetModelItem(pModel); }
};
DEFINE_TYPE_AS(CHeldModelUpdater, "CTargetTestModelUpdater") {}

// Adds to the AI world what the target tests share: entities that carry a character class name,
// damage with a chosen attacker, and the "Target" query as plain text.
class TargetComponents : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        test_support::RegisterTestDefinition("EnemyA");
        m_pClassTag = base::mem::New<CEnemyPreset>(base::mem::E_ALLOC_LOGIC);
    }
    void TearDown() override {
        // The world goes first because its entities were given the tag's pointer in OfClass; the
        // tag may only be deleted once they are gone.
        AiWorld::TearDown();
        base::mem::Delete(m_pClassTag);
    }
    // A target component of class T under "TARGETCOMP" of the entity.
    template <class T>
    T* Target(CEntity* pEntity) {
        return Add<T>(pEntity, "TARGETCOMP");
    }
    // An entity of the character class (any live class object names it) with an AI, filed in
    // the game manager's entities.
    CEntity* OfClass(const char* szName, const char* szClass, float fX) {
        CEntity* pEntity = Enemy(szName, fX, "EnemyA")->GetOwner();
        pEntity->SetCharClass(m_pClassTag, CRntString(szClass));
        // Has to follow the creation, so that searches through the manager's entities, such as the
        // one for a vampire lord, can find the new entity.
        m_pManager->FileLooseEntities();
        return pEntity;
    }
    static CLifeComponent::SDamageInfo HitBy(CEntity* pAttacker) {
        CLifeComponent::SDamageInfo info;
        info.m_pAttacker = pAttacker;
        return info;
    }
    // The "Target" query's answer.
    static std::string QueryTarget(CEntity* pEntity) {
        SComponentMessage message(CRntString("TARGETCOMP"), CRntString("Target"), E_MESSAGE_QUERY);
        pEntity->SendMessage(message);
        // Zeroed so that a query without an answer reads as the empty text.
        char acName[base::file::CRntFile::kTextFieldSize] = {};
        message.m_Parameters.ReadFormatFromStart("s", acName);
        return acName;
    }

    CEnemyPreset* m_pClassTag = nullptr;
};

TEST_F(TargetComponents, TheBaseTargetsThePlayerAndTheQueryNamesTheTarget) {
    CEntity* pGrunt = Enemy("Grunt01", 100.0f, "EnemyA")->GetOwner();
    CTargetComponent* pTarget = Target<CTargetComponent>(pGrunt);
    EXPECT_EQ(pGrunt->GetCurrentTarget(), nullptr) << "a target component without a target";
    EXPECT_EQ(QueryTarget(pGrunt), "");
    // Adding the component does not choose a target; the first Update does. That is why both
    // checks above still see none.
    pTarget->Update(0.1f);
    EXPECT_EQ(pGrunt->GetCurrentTarget(), m_pPlayer);
    EXPECT_EQ(QueryTarget(pGrunt), "Hero");
}

TEST_F(TargetComponents, ADestroyedTargetAnswersTheEmptyText) {
    CEntity* pGrunt = Enemy("Grunt01", 100.0f, "EnemyA")->GetOwner();
    CEntity* pKnight = Make("Knight01", 0.0f);
    // Sets the target directly, so the test does not depend on how a knight chooses its enemy.
    Target<CFriendlyKnightTargetComponent>(pKnight)->SetTarget(pGrunt);
    ASSERT_EQ(QueryTarget(pKnight), "Grunt01");
    // Destruction has two steps: this call queues the entity and the next one deletes it. From
    // then on pGrunt must not be used, and the knight has to answer without touching it.
    m_pManager->DestroyEntity(pGrunt);
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(QueryTarget(pKnight), "");
    EXPECT_EQ(pKnight->GetCurrentTarget(), nullptr);
}

TEST_F(TargetComponents, TheHunterCloneHuntsTheFirstVampireLord) {
    CEntity* pClone = Make("Clone01", 0.0f);
    CAIVarenTargetComponent* pTarget = Target<CAIVarenTargetComponent>(pClone);
    pTarget->Update(0.1f);
    EXPECT_EQ(pTarget->GetTarget(), nullptr) << "no vampire lord: nothing";
    CEntity* pLord = OfClass("Lord01", "morvane", 300.0f);
    pTarget->Update(0.1f);
    EXPECT_EQ(pTarget->GetTarget(), pLord);
}

TEST_F(TargetComponents, ACreatureToldTargetOnlyPlayerIsLockedOnThePlayer) {
    CEntity* pKnight = OfClass("Knight01", "friendlyknight", -200.0f);
    CEntity* pCreature = Enemy("Creature01", 100.0f, "EnemyA")->GetOwner();
    CCreatureTargetComponent* pTarget = Target<CCreatureTargetComponent>(pCreature);
    // The creature is locked even though the argument is false, and it takes the player at once,
    // without waiting for an Update.
    pTarget->SetTargetOnlyPlayer(false);
    EXPECT_TRUE(pTarget->IsTargetOnlyPlayer());
    EXPECT_EQ(pTarget->GetTarget(), m_pPlayer);
    // 200 steps of 0.1 s make 20 s, twice the longest stay of 10 s. An unlocked creature would
    // have had time to go over to the knight.
    for (int i = 0; i < 200; ++i) pTarget->Update(0.1f);
    EXPECT_EQ(pTarget->GetTarget(), m_pPlayer);
    pTarget->OnDamaged(HitBy(pKnight));
    EXPECT_EQ(pTarget->GetTarget(), m_pPlayer);
    EXPECT_FLOAT_EQ(pTarget->GetTimeOnTarget(), 0.0f) << "no timers while locked";
}

TEST_F(TargetComponents, ACreatureHitOverASecondAfterItsSwitchTurnsOnTheAttacker) {
    struct SCase {
        float fSinceSwitch;
        bool bTurns;
    };
    for (const SCase& c : {SCase{1.2f, true}, SCase{0.8f, false}}) {
        // The same seed in both cases gives the same random stay, so they differ only in the time
        // since the switch.
        base::math::SRand(7);
        CEntity* pKnight = Make("Knight01", -200.0f);
        CEntity* pCreature = Make("Creature01", 100.0f);
        CCreatureTargetComponent* pTarget = Target<CCreatureTargetComponent>(pCreature);
        pTarget->Update(0.0f);  // first: the player, with a stay of 5 to 10 s
        ASSERT_EQ(pTarget->GetTarget(), m_pPlayer);
        // 1.2 and 0.8 lie on either side of one second, and both are well below the shortest stay
        // of 5 s. A change of target can therefore only come from the hit.
        pTarget->Update(c.fSinceSwitch);
        pTarget->OnDamaged(HitBy(pKnight));
        EXPECT_EQ(pTarget->GetTarget() == pKnight, c.bTurns) << c.fSinceSwitch;
        if (c.bTurns) {
            // Turning on the attacker counts as a switch: the time starts again from zero and a
            // new stay is drawn.
            EXPECT_FLOAT_EQ(pTarget->GetTimeOnTarget(), 0.0f);
            EXPECT_GE(pTarget->GetTimeLimit(), 5.0f);
            EXPECT_LE(pTarget->GetTimeLimit(), 10.0f);
        }
        pTarget->OnDamaged(HitBy(nullptr));  // no attacker: nothing
        EXPECT_EQ(pTarget->GetTarget() == pKnight, c.bTurns);
    }
}

TEST_F(TargetComponents, AnAlternatingStayEndsOnTheAllyOnceOneIsThere) {
    CEntity* pCreature = Make("Creature01", 100.0f);
    CCreatureTargetComponent* pTarget = Target<CCreatureTargetComponent>(pCreature);
    // A step of zero picks the first target and draws its stay without using any of it up.
    pTarget->Update(0.0f);
    ASSERT_EQ(pTarget->GetTarget(), m_pPlayer);
    const float fStay = pTarget->GetTimeLimit();
    // The stay is over but no knight exists: the player stays, the time grows, and every frame tries.
    pTarget->Update(fStay + 1.0f);
    pTarget->Update(1.0f);
    EXPECT_EQ(pTarget->GetTarget(), m_pPlayer);
    // The time does not restart at a failed switch: the stay plus 1, and then 1 more, gives the
    // stay plus 2.
    EXPECT_FLOAT_EQ(pTarget->GetTimeOnTarget(), fStay + 2.0f);
    CEntity* pKnight = OfClass("Knight01", "friendlyknight", -200.0f);
    // A short step is enough, since the stay ran out long ago and the switch was only waiting for
    // a knight to exist.
    pTarget->Update(0.1f);
    EXPECT_EQ(pTarget->GetTarget(), pKnight);
    EXPECT_FLOAT_EQ(pTarget->GetTimeOnTarget(), 0.0f);
    EXPECT_GE(pTarget->GetTimeLimit(), 5.0f);
    EXPECT_LE(pTarget->GetTimeLimit(), 10.0f);
    // That stay over: back to the player.
    pTarget->Update(pTarget->GetTimeLimit());
    EXPECT_EQ(pTarget->GetTarget(), m_pPlayer);
}

TEST_F(TargetComponents, AWerewolfLeavesAKnightThatIgnoresAIAtTheNextFrame) {
    CEntity* pKnight = OfClass("Knight01", "friendlyknight", -200.0f);
    CEntity* pWolf = Make("Wolf01", 100.0f);
    CWerewolfTargetComponent* pTarget = Target<CWerewolfTargetComponent>(pWolf);
    pTarget->Update(0.0f);
    // Advancing by exactly the limit ends the stay; it need not be exceeded.
    pTarget->Update(pTarget->GetTimeLimit());
    ASSERT_EQ(pTarget->GetTarget(), pKnight);
    // The werewolf's stays are longer than the creature's, 10 to 15 s instead of 5 to 10.
    EXPECT_GE(pTarget->GetTimeLimit(), 10.0f);
    EXPECT_LE(pTarget->GetTimeLimit(), 15.0f);
    CAIComponent* pKnightAI = CAIComponent::Of(pKnight);
    pKnightAI->IgnoreFor(5.0f);
    // The AI is updated before the flag is checked and before the werewolf looks at the knight
    // again.
    pKnightAI->Update(0.1f);
    ASSERT_TRUE(pKnightAI->IsIgnored());
    // Only 0.1 s of a stay of at least 10 s has passed, so the return to the player comes from the
    // ignored knight and not from the timer.
    pTarget->Update(0.1f);
    EXPECT_EQ(pTarget->GetTarget(), m_pPlayer);
    // A hit by the player while on the knight turns it back at once; others do not.
    pKnightAI->IgnoreFor(0.0f);
    pKnightAI->Update(0.1f);
    // Uses up the stay on the player to get the werewolf back on the knight, which no longer
    // ignores AI.
    pTarget->Update(pTarget->GetTimeLimit());
    ASSERT_EQ(pTarget->GetTarget(), pKnight);
    // The werewolf itself serves as an attacker that is not the player.
    pTarget->OnDamaged(HitBy(pWolf));
    EXPECT_EQ(pTarget->GetTarget(), pKnight);
    pTarget->OnDamaged(HitBy(m_pPlayer));
    EXPECT_EQ(pTarget->GetTarget(), m_pPlayer);
}

TEST_F(TargetComponents, ABusyVampireLordHoldsItsTargetForAtLeastTwoAndAHalfSeconds) {
    CEntity* pClone = OfClass("Clone01", "aivaren", -200.0f);
    CEntity* pLord = Make("Lord01", 100.0f);
    // The lord needs its movement component before it can count as free to switch, and the
    // reaction lets the test make it busy.
    Add<CMovementComponent>(pLord, "MOVEMENT");
    CTargetTestReaction* pReaction = Add<CTargetTestReaction>(pLord, "REACTION");
    CMorvaneTargetComponent* pTarget = Target<CMorvaneTargetComponent>(pLord);
    ASSERT_TRUE(pTarget->IsFreeToSwitch());
    // The first step takes the player and draws a stay; the second uses it up, and the lord moves
    // on to the clone.
    pTarget->Update(0.0f);
    pTarget->Update(pTarget->GetTimeLimit());
    ASSERT_EQ(pTarget->GetTarget(), pClone);
    pTarget->Update(pTarget->GetTimeLimit() - 1.0f);  // 1 s left on the clone

    pReaction->m_bDodging = true;
    EXPECT_FALSE(pTarget->IsFreeToSwitch());
    pTarget->OnDamaged(HitBy(m_pPlayer));
    EXPECT_EQ(pTarget->GetTarget(), pClone);
    // The hit could not turn the dodging lord, but it raised the time left from 1 s to 2.5 s.
    EXPECT_FLOAT_EQ(pTarget->GetTimeLimit() - pTarget->GetTimeOnTarget(), 2.5f);
    // Held: the time on the target stands still.
    const float fOnTarget = pTarget->GetTimeOnTarget();
    // 5 s is twice the time left, so without the hold the lord would have switched here.
    pTarget->Update(5.0f);
    EXPECT_FLOAT_EQ(pTarget->GetTimeOnTarget(), fOnTarget);
    EXPECT_EQ(pTarget->GetTarget(), pClone);

    pReaction->m_bDodging = false;
    // The same hit as before now works, because dodging was the only thing that kept the lord
    // busy.
    pTarget->OnDamaged(HitBy(m_pPlayer));
    EXPECT_EQ(pTarget->GetTarget(), m_pPlayer);

    // Airborne or blocking is busy too; a lord without its movement is never free.
    pReaction->m_bBlocking = true;
    EXPECT_FALSE(pTarget->IsFreeToSwitch());
    // Blocking is cleared first, so that being airborne is the only reason left for the next
    // answer.
    pReaction->m_bBlocking = false;
    CMovementComponent::From(pLord->GetComponentByName("MOVEMENT"))->SetAirborne(true);
    EXPECT_FALSE(pTarget->IsFreeToSwitch());
}

TEST_F(TargetComponents, TheKnightTakesTheBestScoredEnemy) {
    // Both on the knight's lane, the nearer already targeted by another knight:
    // 10 + 1 + 10 - 3 = 18 against 9 + 1 + 10 = 20.
    CEntity* pNear = Enemy("GruntNear", 100.0f, "EnemyA")->GetOwner();
    CEntity* pFar = Enemy("GruntFar", 300.0f, "EnemyA")->GetOwner();
    for (CEntity* pEnemy : {pNear, pFar}) {
        Add<CMovementComponent>(pEnemy, "MOVEMENT");
        // The enemies are bound to the zone before the team rebuilds its candidate lists from it;
        // the count of 2 below confirms that both were taken in.
        CAIComponent::Of(pEnemy)->BindCombatZone(m_pZoneComponent);
    }
    CEntity* pKnight = Make("Knight01", -100.0f);
    Add<CMovementComponent>(pKnight, "MOVEMENT");
    CTeamManager& team = *CTeamManager::GetInstance();
    team.RebuildCandidateLists(m_pZone);
    ASSERT_EQ(team.GetCandidates().GetCount(), 2);

    CEntity* pOtherKnight = Make("Knight02", -300.0f);
    // Setting the target raises the count on the enemy itself. That count is what costs the nearer
    // grunt its 3 points.
    Target<CFriendlyKnightTargetComponent>(pOtherKnight)->SetTarget(pNear);
    ASSERT_EQ(CAIComponent::Of(pNear)->m_iKnightsTargeting, 1);

    CFriendlyKnightTargetComponent* pTarget = Target<CFriendlyKnightTargetComponent>(pKnight);
    EXPECT_EQ(pTarget->ChooseEnemy(), pFar);
    pTarget->Update(0.1f);
    EXPECT_EQ(pTarget->GetTarget(), pFar);
    EXPECT_EQ(CAIComponent::Of(pFar)->m_iKnightsTargeting, 1);

    // The choice waits for its 6 s; a collision retargets at once, the counts following.
    pTarget->Update(3.0f);
    pTarget->SetTarget(pNear);
    // Two knights are now on the near grunt, and the far one is released. Each retarget must lower
    // the old enemy's count as well as raise the new one's, or later scores would be wrong.
    EXPECT_EQ(CAIComponent::Of(pNear)->m_iKnightsTargeting, 2);
    EXPECT_EQ(CAIComponent::Of(pFar)->m_iKnightsTargeting, 0);
    pTarget->Update(3.5f);
    EXPECT_EQ(pTarget->GetTarget(), pNear);
    // 3.0 + 3.5 = 6.5, so the forced retarget did not restart the wait. The near grunt is kept in
    // this frame although 6 s are over; the new choice comes with the next Update.
    EXPECT_FLOAT_EQ(pTarget->GetRetargetTime(), 6.5f);
    pTarget->Update(0.1f);  // over 6 s: chosen again
    EXPECT_EQ(pTarget->GetTarget(), pFar);
    EXPECT_FLOAT_EQ(pTarget->GetRetargetTime(), 0.0f);
    // Only the other knight is left on the near grunt after this one goes back to the far one.
    EXPECT_EQ(CAIComponent::Of(pNear)->m_iKnightsTargeting, 1);
}

TEST_F(TargetComponents, TheAIHandsTheEntityItCollidedWithToItsTargetComponent) {
    CAIComponent* pAI = Enemy("Knight01", 0.0f, "EnemyA");
    CEntity* pGrunt = Enemy("Grunt01", 100.0f, "EnemyA")->GetOwner();
    CFriendlyKnightTargetComponent* pTarget = Target<CFriendlyKnightTargetComponent>(pAI->GetOwner());
    // Comes after the target component is added, so that the AI can find it and pass the collision
    // on.
    pAI->BindSiblings();
    pAI->OnEntityCollision(pGrunt);
    EXPECT_EQ(pTarget->GetTarget(), pGrunt);
    EXPECT_EQ(CAIComponent::Of(pGrunt)->m_iKnightsTargeting, 1);
}

TEST_F(TargetComponents, AnEnemyLockedOnThePlayerIsNeverChosen) {
    CEntity* pNear = Enemy("GruntNear", 100.0f, "EnemyA")->GetOwner();
    CEntity* pFar = Enemy("GruntFar", 300.0f, "EnemyA")->GetOwner();
    // Plain target components on the grunts, there only to carry the lock that the knight has to
    // respect.
    CTargetComponent* apLocks[2] = {Target<CTargetComponent>(pNear), Target<CTargetComponent>(pFar)};
    for (CEntity* pEnemy : {pNear, pFar}) CAIComponent::Of(pEnemy)->BindCombatZone(m_pZoneComponent);
    CEntity* pKnight = Make("Knight01", -100.0f);
    CTeamManager::GetInstance()->RebuildCandidateLists(m_pZone);
    CFriendlyKnightTargetComponent* pTarget = Target<CFriendlyKnightTargetComponent>(pKnight);

    // Locks the nearer grunt first and then the other, so the choice goes from the far one to none
    // at all.
    apLocks[0]->SetTargetOnlyPlayer(true);
    EXPECT_EQ(pTarget->ChooseEnemy(), pFar);
    apLocks[1]->SetTargetOnlyPlayer(true);
    EXPECT_EQ(pTarget->ChooseEnemy(), nullptr);
    pTarget->Update(0.1f);
    EXPECT_EQ(pTarget->GetTarget(), m_pPlayer) << "the knight follows the player";
}

TEST_F(TargetComponents, TheKnightsScrollIdComesFromTheLevelDataOrItsMessage) {
    CEntity* pKnight = Make("Knight01", 0.0f);
    CKnightComponent* pScroll = Add<CKnightComponent>(pKnight, "KNIGHT");
    base::file::CRntFile params;
    // 0x12345 does not fit in 16 bits: the upper 1 is dropped and 0x2345 remains. There is no
    // model yet, so the 3 has nothing to act on.
    params.WriteFormat("ii", 0x12345, 3);
    pScroll->SetScenarioParams(params);
    EXPECT_EQ(pScroll->GetScrollID(), 0x2345) << "the low 16 bits";
    // With a model item, the second number is the variant it shows.
    engine::items::model::CSkeletalModel model(1);
    CHeldModelUpdater* pUpdater = Add<CHeldModelUpdater>(pKnight, "MODELUPDATER");
    pUpdater->Hold(&model);
    ASSERT_EQ(CModelUpdaterComponent::Of(pKnight), pUpdater);
    // Reads the same file a second time without rewinding it here, now with a model that can take
    // the variant.
    pScroll->SetScenarioParams(params);
    EXPECT_EQ(model.GetVisualVariant(), 3);
    base::file::CRntFile negative;
    negative.WriteFormat("ii", 7, -1);
    pScroll->SetScenarioParams(negative);
    EXPECT_EQ(model.GetVisualVariant(), 3) << "a negative variant leaves the model";
    base::file::CRntFile high;
    // 40 is past the highest variant, 31. The model still shows 3 from before, so the 0 below is a
    // real change and not a leftover.
    high.WriteFormat("ii", 7, 40);
    pScroll->SetScenarioParams(high);
    EXPECT_EQ(model.GetVisualVariant(), 0) << "32 and above select 0";
    // The model is a local of this test while the updater lives on until TearDown, so it has to be
    // let go before the test returns.
    pUpdater->Hold(nullptr);
    base::file::CRntFile empty;
    pScroll->SetScenarioParams(empty);
    // The id was 7 after the previous record, so an empty one resets it to 0 rather than leaving
    // it.
    EXPECT_EQ(pScroll->GetScrollID(), 0);

    // The message is of the query kind, yet it carries a value in and sets the id.
    SComponentMessage message(CRntString("KNIGHT"), CRntString("SetScrollID"), E_MESSAGE_QUERY);
    message.m_Parameters.WriteFormat("i", 42);
    EXPECT_EQ(pScroll->OnMessage(message), E_MESSAGE_HANDLED);
    EXPECT_EQ(pScroll->GetScrollID(), 42);
}

}  // namespace
