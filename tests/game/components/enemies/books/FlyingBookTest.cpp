// The flying books: their definitions, the plain book's invocation, leeches
// and visuals, the protective book's choice and shield and the berserker
// book's beam. The player "Hero" stands at x 0; books float to its right.
#include <gtest/gtest.h>

#include "base/math/Random.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/enemies/books/AIFlyingBookBerserkerChaseState.h"
#include "game/components/enemies/books/AIFlyingBookChaseState.h"
#include "game/components/enemies/books/AIFlyingBookProtectiveChaseState.h"
#include "game/components/enemies/books/FlyingBookSupport.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/enemies/books/BookTestWorld.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using base::math::CVector3D;
using Mode = CAIFlyingBookChaseState::EFlyingBookMode;

namespace {

// Runs the three kinds of flying book through their modes by stepping their states with small time
// steps and reading what they leave behind: the mode or state, the current action, effects,
// shields and recorded times. PlainBook makes a book restricted to chosen modes, so that a test
// can isolate one of them, and the variant books are made directly with Book. Tests either let the
// book choose by itself or force a mode with SetMode. Random choices are made predictable by
// seeding the generator again, and failed spawning is used to push the variant books past their
// invocation.
class FlyingBookTest : public BookWorld {
protected:
    // A plain book at x 1000 allowed only the modes given (invoke, life, magic, protect, berserk).
    CAIFlyingBookChaseState* PlainBook(bool bInvoke, bool bLife, bool bMagic, bool bProtect, bool bBerserk) {
        auto* pBook = Book<CAIFlyingBookChaseState>("Book01", 1000.0f, "BookDef");
        // The order of the flags is fixed: SetBookParams reads them by position, and the message
        // test at the end relies on the same order.
        const bool abAllowed[5] = {bInvoke, bLife, bMagic, bProtect, bBerserk};
        if (pBook != nullptr) pBook->SetBookParams(abAllowed);
        return pBook;
    }
    static bool Invulnerable(const CEntity* pEntity) { return CLifeComponent::Of(pEntity)->AreHitsIgnored(); }
    static bool Shown(const CEntity* pEntity) { return CModelUpdaterComponent::Of(pEntity)->IsVisible(); }
};

// Checks the data of the definitions without making a book. All three share the air attack flag,
// the empty attack list and the single preset, and they differ in chase class and distance range.
TEST_F(FlyingBookTest, TheDefinitionsKeepTheirRangeChaseClassAndOnePreset) {
    struct SCase {
        const char* szDefinition;
        const char* szChase;
        float fNear;
        float fFar;
    };
    const SCase cases[] = {{"BookDef", "CAIFlyingBookChaseState", 800.0f, 1200.0f},
                           {"ProtectiveDef", "CAIFlyingBookProtectiveChaseState", 600.0f, 700.0f},
                           {"BerserkerDef", "CAIFlyingBookBerserkerChaseState", 600.0f, 700.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szDefinition);
        auto* pDefinition =
            CEnemyDefinition::From(CTeamManager::GetInstance()->FindEnemyDefinition(CRntString(c.szDefinition)));
        ASSERT_NE(pDefinition, nullptr);
        EXPECT_STREQ(pDefinition->m_sChaseStateClass.CStr(), c.szChase);
        EXPECT_TRUE(pDefinition->m_bCanAttackByAir);
        EXPECT_EQ(pDefinition->m_fTimeToChangeDirection, 0.0f);
        EXPECT_EQ(pDefinition->GetAttacks().GetCount(), 0u);
        ASSERT_EQ(pDefinition->GetPresetCount(), 1);
        const CEnemyPreset* pPreset = pDefinition->GetPreset(0);
        EXPECT_EQ(pPreset->m_fReactProbability, 1.0f);
        EXPECT_EQ(pPreset->m_fBlockProbability, 1.0f);
        EXPECT_EQ(pPreset->m_fDodgeProbability, 0.0f);
        EXPECT_EQ(pPreset->m_pDefinition, pDefinition);
        // Rank 1 of 1 and rank 3 with two others must give the same range, so the distance a book
        // keeps doesn't depend on its place among the attackers.
        for (int32_t iRank : {1, 3}) {
            float fNear = 0.0f;
            float fFar = 0.0f;
            pDefinition->GetDistanceRange(iRank, 1, iRank - 1, 50.0f, m_pPlayer, fNear, fFar);
            EXPECT_EQ(fNear, c.fNear);
            EXPECT_EQ(fFar, c.fFar);
        }
    }
}

// Seeding with 7 twice replays the same sequence: the first draw is taken here and the constructor
// then takes it again. Exact equality of all five fields shows that they share one draw, since
// separate draws would move on through the sequence.
TEST_F(FlyingBookTest, TheFiveLastModeTimesComeFromOneDrawOfAtMostFourSeconds) {
    base::math::SRand(7);
    const float fExpected = base::math::RandomRange(0.0f, 4.0f);
    base::math::SRand(7);
    CAIFlyingBookChaseState book;
    EXPECT_EQ(book.m_fLastInvokeTime, fExpected);
    for (float f :
         {book.m_fLastLifeLeechTime, book.m_fLastMagicLeechTime, book.m_fLastProtectTime, book.m_fLastBerserkTime})
        EXPECT_EQ(f, fExpected);
    EXPECT_EQ(book.m_fInvokeCooldown, 5.0f);
    EXPECT_EQ(book.GetBookMode(), Mode::None);
}

TEST_F(FlyingBookTest, ThePlainBookInvokesOnlyBelowThreeEnemiesAndShowsTheEnemyAtTheEnd) {
    CAIFlyingBookChaseState* pBook = PlainBook(true, false, false, false, false);
    ASSERT_NE(pBook, nullptr);
    // Three members are already at the limit, so the book must stay idle although invoking is the
    // one mode it is allowed.
    FillTeamTo(3);
    Step(pBook, 0.1f, 3);
    EXPECT_EQ(pBook->GetBookMode(), Mode::None);
    EXPECT_EQ(m_pManager->FindEntity(CRntString("Imp")), nullptr);

    CTeamManager::GetInstance()->RemoveMember(m_pManager->FindEntity(CRntString("Member0")));
    // Two members is the largest team that still permits an invocation. The count is checked first
    // so that a wrong team size isn't mistaken for a fault of the book.
    ASSERT_EQ(CTeamManager::GetInstance()->GetMembers().GetCount(), 2u);
    Step(pBook, 0.1f);
    ASSERT_EQ(pBook->GetBookMode(), Mode::Invoke);
    // Taken right after the step that began the mode, as the base for measuring its length.
    const float fStart = m_fNow;
    // Kept now because the book forgets its mode entity when the mode ends, while the enemy is
    // still checked afterwards.
    CEntity* pImp = pBook->GetModeEntity();
    ASSERT_NE(pImp, nullptr);
    // During the invocation the enemy exists already but is hidden, and neither it nor the book
    // can be hurt.
    EXPECT_FALSE(Shown(pImp));
    EXPECT_TRUE(Invulnerable(pImp));
    EXPECT_TRUE(Invulnerable(m_pBook));
    EXPECT_EQ(ActionOf(m_pBook), "attackinvoke");
    EXPECT_EQ(Effect("invokebook")->m_bEmitting, true);

    // After 1.5 s the enemy comes: shown, enabled, vulnerable; so is the book.
    Step(pBook, 0.1f, 16);
    EXPECT_EQ(pBook->GetBookMode(), Mode::None);
    EXPECT_TRUE(Shown(pImp));
    EXPECT_TRUE(CModelUpdaterComponent::Of(pImp)->IsEnabled());
    EXPECT_FALSE(Invulnerable(pImp));
    EXPECT_FALSE(Invulnerable(m_pBook));
    // Unlike the variant books, this one records the time at the end of the invocation. The margin
    // accepts 1.49 to 1.61 s, so an end at the 15th step (1.5 s) or the 16th (1.6 s) passes
    // whichever way the sum of the 0.1 s steps is rounded.
    EXPECT_NEAR(pBook->m_fLastInvokeTime - fStart, 1.55f, 0.06f);
}

TEST_F(FlyingBookTest, ABookKilledDuringAnInvocationDestroysTheHiddenEnemyAndIsVulnerableAgain) {
    CAIFlyingBookChaseState* pBook = PlainBook(true, false, false, false, false);
    ASSERT_NE(pBook, nullptr);
    Step(pBook, 0.1f);
    ASSERT_EQ(pBook->GetBookMode(), Mode::Invoke);
    ASSERT_NE(m_pManager->FindEntity(CRntString("Imp")), nullptr);
    // About half a second in, well before the 1.5 s at which the enemy would be shown and the mode
    // would end by itself.
    Step(pBook, 0.1f, 5);
    // Setting the state directly skips the damage path, which the book's invulnerability would
    // block at this point. The cast needs the book's life component to be a CTestLife.
    static_cast<CTestLife*>(CLifeComponent::Of(m_pBook))->ForceState(CLifeComponent::E_LIFE_DEAD);
    Step(pBook, 0.1f);
    EXPECT_EQ(pBook->GetBookMode(), Mode::None);
    EXPECT_FALSE(Invulnerable(m_pBook));
    // Destroying an entity is put off until the pending ones are processed, so the lookup for the
    // enemy comes after this call.
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(m_pManager->FindEntity(CRntString("Imp")), nullptr);
}

// Predicts every choice by drawing the number first and then seeding again, so that ChooseMode
// sees the same draw. The 40 seeds from 1 to 39001 are spread out to reach both sides of the
// threshold.
TEST_F(FlyingBookTest, TheLeechDrainsLifeOnDrawsBelowSevenTenthsAndMagicOtherwise) {
    CAIFlyingBookChaseState* pBook = PlainBook(false, true, true, false, false);
    ASSERT_NE(pBook, nullptr);
    bool abSeen[2] = {false, false};
    for (uint32_t uSeed = 1; uSeed < 40000; uSeed += 1000) {
        base::math::SRand(uSeed);
        const float fDraw = base::math::RandomRange(0.0f, 1.0f);
        base::math::SRand(uSeed);
        // The reset to None comes before the times are cleared because leaving a leech records its
        // end time. In the other order the fresh time would bring back the cooldown and could
        // block the next choice.
        pBook->SetMode(Mode::None, nullptr);
        pBook->m_fLastLifeLeechTime = pBook->m_fLastMagicLeechTime = 0.0f;
        // With no delay left, the single ChooseMode call below decides at once.
        pBook->m_fDecisionDelay = 0.0f;
        pBook->ChooseMode(0.1f);
        // A draw of 0.69 gives the life leech and 0.7 itself gives the magic leech, as the
        // comparison is strict.
        const int32_t iExpected = fDraw < 0.7f ? Mode::LifeLeech : Mode::MagicLeech;
        EXPECT_EQ(pBook->GetBookMode(), iExpected) << fDraw;
        EXPECT_EQ(pBook->GetModeEntity(), m_pPlayer);
        abSeen[iExpected == Mode::LifeLeech ? 0 : 1] = true;
    }
    // Guards the loop itself: if the seeds fell on one side of 0.7, half of the rule would go
    // untested.
    EXPECT_TRUE(abSeen[0] && abSeen[1]);

    // Without magic: always life.
    m_pPlayerMagic->SetEnergy(0.0f, false);
    // Several seeds are tried so that draws that would otherwise pick magic are likely to be among
    // them. An empty magic bar must turn those into life leeches too.
    for (uint32_t uSeed = 0; uSeed < 20; ++uSeed) {
        base::math::SRand(uSeed);
        pBook->SetMode(Mode::None, nullptr);
        pBook->m_fLastLifeLeechTime = pBook->m_fLastMagicLeechTime = 0.0f;
        pBook->m_fDecisionDelay = 0.0f;
        pBook->ChooseMode(0.1f);
        EXPECT_EQ(pBook->GetBookMode(), Mode::LifeLeech);
    }
}

// The book 300 from the target, inside the drain band: it starts its drain.
class DrainTest : public FlyingBookTest {
protected:
    void SetUp() override {
        FlyingBookTest::SetUp();
        // No mode is allowed, so the book never starts one of its own and the drain tests have
        // full control through SetMode.
        m_pState = PlainBook(false, false, false, false, false);
        ASSERT_NE(m_pState, nullptr);
        // PlainBook places the book at x 1000, which is too far for the drain, so it is moved
        // after being made.
        m_pBook->StorePosition(CVector3D(300.0f, 0.0f, 0.0f));
    }
    CAIFlyingBookChaseState* m_pState = nullptr;
};

// Two runs of the same mode, one with the target left in place and one with it moved after the
// start. The first lasts 11 steps, 1.1 s, which is longer than the 0.75 s after which a miss gives
// up.
TEST_F(DrainTest, ACaughtTargetIsDrainedAndAMissEndsTheModeAfterThreeQuartersOfASecond) {
    m_pState->SetMode(Mode::LifeLeech, m_pPlayer);
    Step(m_pState, 0.1f);
    EXPECT_EQ(ActionOf(m_pBook), "attackdrainlifeinit");
    Step(m_pState, 0.1f, 5);
    EXPECT_EQ(ActionOf(m_pBook), "attackdrainlifeloop");
    EXPECT_TRUE(m_pState->IsModeEffectOn());
    EXPECT_TRUE(Effect("lifeleech")->m_bVisible);
    Step(m_pState, 0.1f, 5);
    EXPECT_EQ(m_pState->GetBookMode(), Mode::LifeLeech);

    // The target steps 60 away (radius 50) once the drain started: never caught.
    m_pState->SetMode(Mode::None, nullptr);
    Play(m_pBook, "relax");
    m_pState->SetMode(Mode::LifeLeech, m_pPlayer);
    Step(m_pState, 0.1f);
    ASSERT_EQ(ActionOf(m_pBook), "attackdrainlifeinit");
    // The move has to follow the first step, in which the drain began at the target's old place.
    // Moving earlier would let the book aim at the new one.
    m_pPlayer->StorePosition(CVector3D(-60.0f, 0.0f, 0.0f));
    // Six steps after the move 0.7 s of the mode have passed, still under the 0.75 s. The two
    // steps below bring it to 0.9 s, so the limit is bracketed without depending on an exact sum.
    Step(m_pState, 0.1f, 6);
    EXPECT_EQ(m_pState->GetBookMode(), Mode::LifeLeech);
    Step(m_pState, 0.1f, 2);
    EXPECT_EQ(m_pState->GetBookMode(), Mode::None);
    EXPECT_FALSE(m_pState->IsModeEffectOn());
    EXPECT_EQ(ActionOf(m_pBook), "relax");
}

// The drain is first brought to its loop with magic left, so the empty bar is the one thing that
// can end it at the next step.
TEST_F(DrainTest, AMagicDrainThatEmptiesTheMagicEndsWithRelax) {
    m_pState->SetMode(Mode::MagicLeech, m_pPlayer);
    Step(m_pState, 0.1f, 6);
    ASSERT_EQ(ActionOf(m_pBook), "attackdrainmagicloop");
    m_pPlayerMagic->SetEnergy(0.0f, false);
    Step(m_pState, 0.1f);
    EXPECT_EQ(m_pState->GetBookMode(), Mode::None);
    EXPECT_EQ(ActionOf(m_pBook), "relax");
}

// Calls SetMode without any step, so the glows and the recorded time must come from the switch
// itself and not from a later update.
TEST_F(FlyingBookTest, SetModeSwitchesTheGlowsAndRecordsTheEndOfTheLastMode) {
    CAIFlyingBookChaseState* pBook = PlainBook(false, false, false, false, false);
    ASSERT_NE(pBook, nullptr);
    pBook->SetMode(Mode::MagicLeech, m_pPlayer);
    EXPECT_TRUE(Effect("magicbook")->m_bEmitting);
    EXPECT_TRUE(Effect("magicbook")->m_bVisible);
    for (const char* szOther : {"lifebook", "invokebook", "berserkerbook", "protectivebook"})
        EXPECT_FALSE(Effect(szOther)->m_bEmitting) << szOther;
    // The published time is what SetMode reads, and the world's own clock is kept equal to it. A
    // round value lets the recorded time be compared exactly.
    m_fNow = 130.0f;
    base::global::PublishGameTime(m_fNow);
    pBook->SetMode(Mode::None, nullptr);
    // Leaving a mode writes the end time of the mode being left, the start of the wait before it
    // may be used again.
    EXPECT_EQ(pBook->m_fLastMagicLeechTime, 130.0f);
    EXPECT_FALSE(Effect("magicbook")->m_bEmitting);
    EXPECT_EQ(pBook->GetModeEntity(), nullptr);
}

// The ally made with 200 must be chosen over the one made with 900 although it was made second, so
// the order of creation doesn't decide.
TEST_F(FlyingBookTest, ThePlainBookShieldsItsNearestAllyUntilTheAllyStartsAGrab) {
    CAIFlyingBookChaseState* pBook = PlainBook(false, false, false, true, false);
    ASSERT_NE(pBook, nullptr);
    CEntity* pFar = Ally("Grunt01", 900.0f);
    CEntity* pNear = Ally("Grunt02", 200.0f);
    (void)pFar;
    Step(pBook, 0.1f);
    ASSERT_EQ(pBook->GetBookMode(), Mode::Protect);
    EXPECT_EQ(pBook->GetModeEntity(), pNear);
    EXPECT_EQ(ActionOf(m_pBook), "attackprotectinit");
    // The shield isn't there when the mode starts: the init animation has to pass first, and six
    // more steps are enough for that.
    Step(pBook, 0.1f, 6);
    EXPECT_TRUE(CEnemyLifeComponent::Of(pNear)->IsProtected());
    // A grabbing ally may not stay shielded, so one step after the action starts both the mode and
    // the shield must be gone.
    Play(pNear, "grab");
    Step(pBook, 0.1f);
    EXPECT_EQ(pBook->GetBookMode(), Mode::None);
    EXPECT_FALSE(CEnemyLifeComponent::Of(pNear)->IsProtected());
}

TEST_F(FlyingBookTest, TheProtectiveBookChoosesTwoSecondsAfterItIsMade) {
    auto* pBook = Book<CAIFlyingBookProtectiveChaseState>("Book01", 600.0f, "ProtectiveDef");
    ASSERT_NE(pBook, nullptr);
    // With no class to spawn, the invocation can't succeed and the book goes on to its next
    // choice, the shield. Otherwise a new enemy would come first and hide what is tested.
    m_pManager->ResetRandomSpawneableCharClasses();  // the invocation fails
    CEntity* pAlly = Ally("Grunt01", 300.0f);
    // 19 steps make 1.9 s and the two below make 2.1 s. The 2 s limit lies between them, so
    // rounding in the summed steps can't decide the result.
    Step(pBook, 0.1f, 19);
    EXPECT_EQ(pBook->GetState(), CAIFlyingBookProtectiveChaseState::E_STATE_CHOOSE);
    Step(pBook, 0.1f, 2);
    EXPECT_EQ(pBook->GetState(), CAIFlyingBookProtectiveChaseState::E_STATE_PROTECT);
    EXPECT_EQ(pBook->GetAlly(), pAlly);
    // The failed creation counted as a try.
    EXPECT_GT(pBook->m_fLastInvokeTime, 100.0f);
}

TEST_F(FlyingBookTest, AProtectedAllyThatStartsAGrabLosesItsShieldAtTheNextUpdate) {
    auto* pBook = Book<CAIFlyingBookProtectiveChaseState>("Book01", 600.0f, "ProtectiveDef");
    ASSERT_NE(pBook, nullptr);
    m_pManager->ResetRandomSpawneableCharClasses();
    CEntity* pAlly = Ally("Grunt01", 300.0f);
    auto* pGrab = Add<CGrabComponent>(pAlly, "GRAB");
    // The component is added disabled, which stands for an ally that isn't grabbing. Enabling it
    // later is the start of the grab, where the plain book's test plays an action instead.
    pGrab->SetEnabled(false);
    Step(pBook, 0.1f, 21);
    ASSERT_EQ(pBook->GetState(), CAIFlyingBookProtectiveChaseState::E_STATE_PROTECT);
    // Waits for the shield to be up. Without this the later check that it is gone would pass even
    // if it had never been given.
    Step(pBook, 0.1f, 6);
    ASSERT_TRUE(CEnemyLifeComponent::Of(pAlly)->IsProtected());
    pGrab->SetEnabled(true);
    Step(pBook, 0.1f);
    EXPECT_FALSE(CEnemyLifeComponent::Of(pAlly)->IsProtected());
    EXPECT_EQ(pBook->GetState(), CAIFlyingBookProtectiveChaseState::E_STATE_CHOOSE);
    // The end of the shield is recorded in the same step that removes it, so the time matches the
    // clock exactly.
    EXPECT_EQ(pBook->m_fLastProtectTime, m_fNow);
}

// The variant books accept one more enemy than the limit shown for the plain book would allow: 4
// members permit an invocation and 5 don't. The test then measures the wait between two tries.
TEST_F(FlyingBookTest, TheVariantBooksInvokeWithFourEnemiesNotFiveAndFiveSecondsApart) {
    auto* pBook = Book<CAIFlyingBookBerserkerChaseState>("Book01", 600.0f, "BerserkerDef");
    ASSERT_NE(pBook, nullptr);
    FillTeamTo(5);
    // 2.5 s is past the first 2 s wait, so the full team alone is what still holds the invocation
    // back.
    Step(pBook, 0.1f, 25);
    EXPECT_EQ(pBook->GetState(), CAIFlyingBookBerserkerChaseState::E_STATE_CHOOSE);
    EXPECT_EQ(m_pManager->FindEntity(CRntString("Imp")), nullptr);

    CTeamManager::GetInstance()->RemoveMember(m_pManager->FindEntity(CRntString("Member0")));
    Step(pBook, 0.1f);
    ASSERT_EQ(pBook->GetState(), CAIFlyingBookBerserkerChaseState::E_STATE_INVOKE);
    // These books record the time when the invocation starts, not when it ends, so the 5 s wait
    // includes the 2 s the invocation takes.
    const float fTry = pBook->m_fLastInvokeTime;
    EXPECT_EQ(fTry, m_fNow);
    CEntity* pImp = pBook->GetAlly();
    ASSERT_NE(pImp, nullptr);
    EXPECT_TRUE(Invulnerable(m_pBook));
    EXPECT_FALSE(Shown(pImp));

    // Shown after 1 s, over after 2 s.
    Step(pBook, 0.1f, 21);
    EXPECT_EQ(pBook->GetState(), CAIFlyingBookBerserkerChaseState::E_STATE_CHOOSE);
    EXPECT_TRUE(Shown(pImp));
    EXPECT_FALSE(Invulnerable(pImp));
    EXPECT_FALSE(Invulnerable(m_pBook));

    // The team has room again, but the next try waits 5 s from the last.
    CTeamManager::GetInstance()->RemoveMember(pImp);
    // 21 and 20 steps since the try make 4.1 s, still too early. The ten steps below reach 5.1 s,
    // and the invocation begins within the last of them.
    Step(pBook, 0.1f, 20);
    EXPECT_EQ(pBook->GetState(), CAIFlyingBookBerserkerChaseState::E_STATE_CHOOSE);
    Step(pBook, 0.1f, 10);
    EXPECT_EQ(pBook->GetState(), CAIFlyingBookBerserkerChaseState::E_STATE_INVOKE);
    EXPECT_GT(pBook->m_fLastInvokeTime - fTry, 5.0f);
}

// The beam and the rage it causes have separate lengths: the beam is over after 1 s, while the
// ally's 10 s rage must survive the end of the beam.
TEST_F(FlyingBookTest, TheBerserkerBooksAllyStaysBerserkTenSecondsThoughTheBeamEndsAfterOne) {
    auto* pBook = Book<CAIFlyingBookBerserkerChaseState>("Book01", 600.0f, "BerserkerDef");
    ASSERT_NE(pBook, nullptr);
    // As with the protective book, a failed invocation makes the book fall through to its support
    // choice, here the berserk beam.
    m_pManager->ResetRandomSpawneableCharClasses();
    CEntity* pAlly = Ally("Grunt01", 300.0f);
    Step(pBook, 0.1f, 21);
    ASSERT_EQ(pBook->GetState(), CAIFlyingBookBerserkerChaseState::E_STATE_BERSERK);
    EXPECT_EQ(ActionOf(m_pBook), "attackberserkinit");
    Step(pBook, 0.1f);
    const CAIAttackComponent* pAttack = CAIAttackComponent::Of(pAlly);
    EXPECT_EQ(pAttack->m_fRageTime, 10.0f);
    EXPECT_TRUE(pAttack->m_bRaging);
    EXPECT_TRUE(Effect("berserker")->m_bVisible);
    // Eleven steps in the state, 1.1 s, take the beam just past its end. The rage values checked
    // afterwards show that ending it neither clears nor shortens the rage.
    Step(pBook, 0.1f, 10);
    EXPECT_EQ(pBook->GetState(), CAIFlyingBookBerserkerChaseState::E_STATE_CHOOSE);
    EXPECT_FALSE(Effect("berserker")->m_bVisible);
    EXPECT_EQ(pAttack->m_fRageTime, 10.0f);
    EXPECT_TRUE(pAttack->m_bRaging);
    // A berserk ally is not chosen again.
    Step(pBook, 0.1f, 5);
    EXPECT_EQ(pBook->GetState(), CAIFlyingBookBerserkerChaseState::E_STATE_CHOOSE);
}

TEST_F(FlyingBookTest, AVariantBookMovingTowardsAWallDodgesItFrontOrBack) {
    // A wall across x 800, 200 ahead of the book.
    LoadCollision(R"(
vertex 800 -200 -100
vertex 800 -200 100
vertex 800 400 -100
vertex 800 400 100
polygon 0 1 2 Wall ""
polygon 2 1 3 Wall ""
)");
    auto* pBook = Book<CAIFlyingBookBerserkerChaseState>("Book01", 600.0f, "BerserkerDef");
    ASSERT_NE(pBook, nullptr);
    m_pManager->ResetRandomSpawneableCharClasses();
    auto* pMovement = CMovementComponent::From(m_pBook->GetCachedComponent(E_CACHED_MOVEMENT));
    struct SCase {
        float fMove;
        float fFacing;
        const char* szAction;
    };
    // Moving towards the wall while facing it gives "dodge", moving towards it with the back
    // turned gives "dodgefront", and moving away leaves the action alone. Movement decides whether
    // to dodge, and facing decides which animation takes the book away from the wall.
    const SCase cases[] = {{1.0f, 1.0f, "dodge"}, {1.0f, -1.0f, "dodgefront"}, {-1.0f, -1.0f, "relax"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szAction);
        // Each case starts from "relax", so the dodge of the case before can't be taken for a
        // result. The third case relies on it, as it expects no change.
        Play(m_pBook, "relax");
        pMovement->SetMoveDirection(CVector3D(c.fMove, 0.0f, 0.0f));
        pMovement->SetFacingDirection(CVector3D(c.fFacing, 0.0f, 0.0f));
        // Called directly, without an AI update, so no state logic can change the directions set
        // above.
        flying_book::DodgeWalls(*m_pBook);
        EXPECT_EQ(ActionOf(m_pBook), c.szAction);
    }
}

// Sends the messages to the AI component and reads the fields of the state behind it, which shows
// that the component passes both on. All modes start allowed, so the three false flags must come
// from the message.
TEST_F(FlyingBookTest, TheBookMessagesReachThePlainBooksState) {
    CAIFlyingBookChaseState* pBook = PlainBook(true, true, true, true, true);
    ASSERT_NE(pBook, nullptr);
    SComponentMessage params(CRntString("AI"), CRntString("SetBookParams"), E_MESSAGE_SET);
    params.m_Parameters.WriteFormat("bbbbb", false, true, false, true, false);
    // Writing leaves the position at the end of the data, so it is moved back to the start for the
    // receiver to read from.
    params.m_Parameters.Seek(0, 0);
    m_pBookAI->OnMessage(params);
    EXPECT_FALSE(pBook->m_bCanInvoke);
    EXPECT_TRUE(pBook->m_bCanLifeLeech);
    EXPECT_FALSE(pBook->m_bCanMagicLeech);
    EXPECT_TRUE(pBook->m_bCanProtect);
    EXPECT_FALSE(pBook->m_bCanBerserk);
    SComponentMessage times(CRntString("AI"), CRntString("SetBookTimeParams"), E_MESSAGE_SET);
    // Five different values, so two swapped fields would show. None of them is 5, the invoke
    // cooldown's starting value.
    times.m_Parameters.WriteFormat("fffff", 1.0f, 2.0f, 3.0f, 4.0f, 6.0f);
    times.m_Parameters.Seek(0, 0);
    m_pBookAI->OnMessage(times);
    EXPECT_EQ(pBook->m_fInvokeCooldown, 1.0f);
    EXPECT_EQ(pBook->m_fLifeLeechCooldown, 2.0f);
    EXPECT_EQ(pBook->m_fMagicLeechCooldown, 3.0f);
    EXPECT_EQ(pBook->m_fProtectCooldown, 4.0f);
    EXPECT_EQ(pBook->m_fBerserkCooldown, 6.0f);
}

}  // namespace
