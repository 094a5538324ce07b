// The taunt component with the real subtitle manager on the mixer: the taunt
// messages and the script row, the refusals (cool-down, a caption running, the
// "Allow Taunt" window), the waiting list, once-taunts, the automatic life
// taunts and their blackboard marks, and the choices of the callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/global/GameTime.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/life/captions/LifeTaunt.h"
#include "game/components/life/captions/Taunt.h"
#include "game/components/life/captions/TauntComponent.h"
#include "game/components/life/captions/TauntStartup.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "services/sound/ISoundActor.h"
#include "tests/game/components/life/captions/CaptionWorld.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;

namespace {

// Feeds taunts to the component by message, script call and callback, and watches which voice the
// real subtitle manager ends up speaking. A request passes the component's refusals first, then
// becomes a caption, or joins the waiting list if the taunt may wait. Two clocks matter: the
// component's Update runs the cool-down, the waiting list and the automatic taunts, while the
// world's Frame lets the voice play out. Tests step one or both of them to isolate a single reason
// for a refusal.
constexpr float kFrame = 1.0f / 30.0f;

// Frames 20 to 30 of "relax" allow taunts.
const char* const kClass = R"(
class Boss01
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Allow Taunt"
range 20 30
)";

// Owns one entity with a taunt component. The class and the animation are optional and exist only
// after GiveAnimation.
class TauntComponentTest : public CaptionWorld {
protected:
    // The world has to stand before the entity can be filed in it. The game time is set to 10 so
    // that a recorded play time can be told from an untouched 0.
    void SetUp() override {
        CaptionWorld::SetUp();
        base::global::PublishGameTime(10.0f);
        m_pBoss = Filed("Boss01");
        m_pTaunts = AddTestComponent<CTauntComponent>(m_pBoss, "TAUNT");
    }
    // The entity goes before the class it points to, and both go before the world. The game time
    // is put back to 0 because it is global and would reach the next test.
    void TearDown() override {
        m_pManager->DestroyEntity(m_pBoss);
        m_pManager->DestroyPendingEntities();
        if (m_pClass != nullptr) base::mem::Delete(m_pClass);
        base::global::PublishGameTime(0.0f);
        CaptionWorld::TearDown();
    }
    // "AddTaunt" or "AddLifeTaunt" with the name and whatever else the format carries.
    template <class... Args>
    int32_t Send(const char* szMessage, const char* szFormat, Args... values) {
        SComponentMessage message(CRntString("TAUNT"), CRntString(szMessage), E_MESSAGE_SET);
        // Letters and values must match one by one: s takes a string, b an int and f a double. A
        // shorter format such as "ss" leaves the other settings to the component's defaults.
        message.m_Parameters.WriteFormatUnchecked(szFormat, values...);
        return m_pTaunts->OnMessage(message);
    }
    // Returns the taunt found under the name. If the name was already taken, that is the earlier
    // taunt and the settings given here have no effect. The default cool-down of -1 means none.
    CTaunt* Add(const char* szName, bool bOnce = false, bool bWait = false, float fCoolDown = -1.0f) {
        EXPECT_EQ(Send("AddTaunt", "ssbbf", szName, "", bOnce ? 1 : 0, bWait ? 1 : 0, double(fCoolDown)),
                  E_MESSAGE_HANDLED);
        return m_pTaunts->FindTaunt(CRntString(szName));
    }
    // The boss's class with its "Allow Taunt" window, and an animation at the frame.
    void GiveAnimation() {
        m_pClass = test_support::LoadClassSource(kClass);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(m_pClass, nullptr);
        // The class comes first, since the animation component fills its actions from it.
        m_pBoss->SetCharClass(m_pClass, m_pClass->GetName());
        m_pAnim = AddTestComponent<CAnimationComponent>(m_pBoss, "ANIMATION");
        m_pAnim->PopulateActions("DEFAULT");
        ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, true), nullptr);
        // The taunt component was added before the animation existed, so it has to look up its
        // siblings again to see the "Allow Taunt" window.
        m_pTaunts->BindSiblings();
    }
    // Aims at the middle of the frame: frame 20 becomes 20.5 / 30 = 0.683 s, so rounding cannot
    // slip into frame 19. GiveAnimation must have run.
    void AtFrame(int iFrame) { m_pAnim->SetActionTime((float(iFrame) + 0.5f) * kFrame, false); }
    // The caption that plays, "" when none.
    std::string Speaking() const {
        // Looks at the voice actor the manager holds, which is gone once the caption has ended.
        const sound::ISoundActor* pVoice = m_pSubtitles->GetVoice();
        return pVoice != nullptr ? pVoice->GetName().CStr() : "";
    }
    // The taunts' frame and the world's, until the caption ended.
    void Silence() {
        // At most 40 steps of 0.05 s, 2 s in all, so a caption that never ends fails below and
        // does not hang the test. The component is updated too, so the cool-down keeps running and
        // a waiting or automatic taunt may start in here.
        for (int i = 0; i < 40 && m_pSubtitles->IsBusy(); ++i) {
            m_pTaunts->Update(0.05f);
            Frame(0.05f);
        }
        ASSERT_FALSE(m_pSubtitles->IsBusy());
    }
    // Reads the mark from the "TAUNT" section of the game's blackboard. The mark lives there and
    // not in the taunt, so it can be read even after a once-taunt was removed.
    bool Marked(const char* szName) {
        bool bUsed = false;
        m_pManager->GetGameBlackboard().GetSection(CRntString("TAUNT"))->GetBool(CRntString(szName), bUsed);
        return bUsed;
    }

    CEntity* m_pBoss = nullptr;
    CTauntComponent* m_pTaunts = nullptr;
    // Owned by the fixture and freed in TearDown; stays null in tests without an animation.
    CCharClass* m_pClass = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
};

TEST_F(TauntComponentTest, MessagesAddTauntsAndTheFirstOfANameStays) {
    ASSERT_EQ(Send("AddTaunt", "ss", "Boss01_Hello", "custom/line.wav"), E_MESSAGE_HANDLED);
    // The same name in other letters, with every setting different, so any value taken over from
    // it would show in the checks below. It is still answered as handled.
    ASSERT_EQ(Send("AddTaunt", "ssbbf", "BOSS01_HELLO", "", 1, 1, 3.0), E_MESSAGE_HANDLED);
    ASSERT_EQ(Send("AddLifeTaunt", "ssbbff", "Boss01_Grr", "", 1, 0, 2.0, 0.5), E_MESSAGE_HANDLED);
    ASSERT_EQ(Send("AddLifeTaunt", "ss", "Boss01_Bye", ""), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pTaunts->OnMessage(
                  *std::make_unique<SComponentMessage>(CRntString("TAUNT"), CRntString("Other"), E_MESSAGE_SET)),
              E_MESSAGE_NOT_HANDLED);
    // Four additions, one of them a repeated name, leave three.
    ASSERT_EQ(m_pTaunts->GetTaunts().GetCount(), 3);

    const CTaunt* pHello = m_pTaunts->FindTaunt(CRntString("boss01_hello"));
    ASSERT_NE(pHello, nullptr);
    EXPECT_FALSE(CTypedObject::IsA(pHello, CLifeTaunt::GetStaticType()));
    EXPECT_STREQ(pHello->m_sSound.CStr(), "custom/line.wav") << "the first of the name stays";
    EXPECT_FALSE(pHello->m_bOnce);
    EXPECT_FALSE(pHello->m_bWaitForPermission);
    EXPECT_EQ(pHello->m_fCoolDown, -1.0f);

    const auto* pGrr = static_cast<const CLifeTaunt*>(m_pTaunts->FindTaunt(CRntString("Boss01_Grr")));
    // The static_cast above checks nothing, so the type has to be confirmed before the life fields
    // are read.
    ASSERT_TRUE(CTypedObject::IsA(pGrr, CLifeTaunt::GetStaticType()));
    EXPECT_TRUE(pGrr->m_bOnce);
    EXPECT_FALSE(pGrr->m_bWaitForPermission);
    EXPECT_EQ(pGrr->m_fCoolDown, 2.0f);
    EXPECT_EQ(pGrr->m_fLifeRatio, 0.5f);
    const auto* pBye = static_cast<const CLifeTaunt*>(m_pTaunts->FindTaunt(CRntString("Boss01_Bye")));
    ASSERT_NE(pBye, nullptr);
    // The short format gave no ratio, which leaves -1.
    EXPECT_EQ(pBye->m_fLifeRatio, -1.0f);

    // The named voice plays for its taunt.
    EXPECT_TRUE(m_pTaunts->PlayTauntByName(CRntString("BOSS01_hello")));
    EXPECT_EQ(Speaking(), "custom/line.wav");
    EXPECT_EQ(m_pSubtitles->GetSpeaker(), m_pBoss);
    EXPECT_FALSE(m_pTaunts->PlayTauntByName(CRntString("Nobody")));
}

TEST_F(TauntComponentTest, TheScriptRowAddsATauntToTheEntitysComponent) {
    StartTaunts();
    AddTestComponent<CScriptComponent>(m_pBoss, "SCRIPT");
    // The second round repeats the name with an empty sound and both flags turned round; the first
    // round's values must remain.
    for (const bool bFirst : {true, false}) {
        SScriptCallArgs args;
        // The letters describe the values written on the next line, so the two formats have to
        // stay the same.
        std::strncpy(args.m_szLetters, "ssbb", SScriptCallArgs::kMaxLetters);
        args.m_values.WriteFormat("ssbb", "Boss01_Hello", bFirst ? "custom/line.wav" : "", bFirst, !bFirst);
        m_pBoss->CallMethod("AddTaunt", &args, g_pScriptState);
    }
    StopTaunts();
    const CTaunt* pTaunt = m_pTaunts->FindTaunt(CRntString("Boss01_Hello"));
    ASSERT_NE(pTaunt, nullptr);
    EXPECT_EQ(m_pTaunts->GetTaunts().GetCount(), 1);
    EXPECT_STREQ(pTaunt->m_sSound.CStr(), "custom/line.wav");
    EXPECT_TRUE(pTaunt->m_bOnce);
    EXPECT_FALSE(pTaunt->m_bWaitForPermission);
}

TEST_F(TauntComponentTest, ATauntWithinTheCoolDownOrWhileACaptionSpeaksIsRefused) {
    CTaunt* pHello = Add("Boss01_Hello", false, false, 2.0f);
    // May wait for permission. The boss has no animation in this test, so the cool-down and a
    // running caption are all that can hold it back.
    CTaunt* pBye = Add("Boss01_Bye", false, true);
    CTaunt* pGrr = Add("Boss01_Grr");
    ASSERT_TRUE(m_pTaunts->PlayTaunt(pHello));
    EXPECT_EQ(Speaking(), "taunts/boss01_hello.wav");
    EXPECT_EQ(m_pTaunts->GetCoolDown(), 2.0f);
    EXPECT_EQ(pHello->m_iPlayCount, 1);
    EXPECT_EQ(pHello->m_fLastPlayedTime, 10.0f);
    EXPECT_EQ(m_pTaunts->GetLastTaunt(), pHello);
    // The voice takes about 0.5 s of the 2 s cool-down, which leaves roughly 1.5 s. The refusals
    // that follow therefore come from the cool-down and not from a caption.
    Silence();

    // Within the cool-down: refused; the one waiting for permission waits.
    EXPECT_FALSE(m_pTaunts->PlayTaunt(pGrr));
    EXPECT_FALSE(m_pTaunts->PlayTaunt(pBye));
    ASSERT_EQ(m_pTaunts->GetWaitingTaunts().GetCount(), 1);
    EXPECT_EQ(m_pTaunts->GetWaitingTaunts().GetHead()->m_value, pBye);
    EXPECT_FALSE(m_pTaunts->PlayTaunt(pBye)) << "a waiting taunt is not played on request";
    // Asking twice must not queue the taunt twice, or it would later play twice.
    EXPECT_EQ(m_pTaunts->GetWaitingTaunts().GetCount(), 1);
    EXPECT_EQ(Speaking(), "");

    // Once the cool-down ran out the waiting one plays by itself.
    for (int i = 0; i < 60 && m_pTaunts->GetWaitingTaunts().GetCount() > 0; ++i) m_pTaunts->Update(0.05f);
    // The loop had 60 steps of 0.05 s, 3 s against the 1.5 s or so remaining. It updates the
    // component alone, so the voice that started has not played on and is still there to be read.
    EXPECT_EQ(m_pTaunts->GetWaitingTaunts().GetCount(), 0);
    EXPECT_EQ(Speaking(), "taunts/boss01_bye.wav");
    // The taunt just played has no cool-down of its own, so its start does not set a new one.
    EXPECT_LE(m_pTaunts->GetCoolDown(), 0.0f);

    // While a caption speaks every taunt is refused.
    EXPECT_FALSE(m_pTaunts->PlayTaunt(pGrr));
    EXPECT_EQ(Speaking(), "taunts/boss01_bye.wav");
    Silence();
    EXPECT_TRUE(m_pTaunts->PlayTaunt(pGrr));

    // Callback 181 sets the cool-down from "Time" (-1 without it).
    CProps props;
    props.AddFloat(CRntString("Time"), 4.0f);
    // Set directly by the event, with no taunt played for it.
    m_pTaunts->OnCallback(CTauntComponent::kCoolDownEvent, props);
    EXPECT_EQ(m_pTaunts->GetCoolDown(), 4.0f);
    CProps empty;
    m_pTaunts->OnCallback(CTauntComponent::kCoolDownEvent, empty);
    EXPECT_EQ(m_pTaunts->GetCoolDown(), -1.0f);
}

TEST_F(TauntComponentTest, AWaitingTauntPlaysAtTheFirstUpdateInsideAnAllowTauntRange) {
    GiveAnimation();
    CTaunt* pHello = Add("Boss01_Hello", false, true);
    AtFrame(5);
    EXPECT_FALSE(m_pTaunts->PlayTaunt(pHello));
    EXPECT_EQ(m_pTaunts->GetWaitingTaunts().GetCount(), 1);
    // Only the taunt component is updated, so the animation stays on frame 5.
    m_pTaunts->Update(kFrame);
    EXPECT_EQ(Speaking(), "") << "still outside the window";
    // The first frame of the range, so its lower edge counts as inside.
    AtFrame(20);
    m_pTaunts->Update(kFrame);
    EXPECT_EQ(Speaking(), "taunts/boss01_hello.wav");
    EXPECT_EQ(m_pTaunts->GetWaitingTaunts().GetCount(), 0);
    EXPECT_EQ(pHello->m_iPlayCount, 1);
    Silence();
    // Inside the window it plays at once; a taunt that does not wait ignores the window.
    AtFrame(25);
    EXPECT_TRUE(m_pTaunts->PlayTaunt(pHello));
    Silence();
    CTaunt* pBye = Add("Boss01_Bye");
    // Frame 40 lies outside the range, but this taunt was added without the wait flag.
    AtFrame(40);
    EXPECT_TRUE(m_pTaunts->PlayTaunt(pBye));
}

TEST_F(TauntComponentTest, AOnceTauntIsGoneAfterItsFirstPlay) {
    CTaunt* pHello = Add("Boss01_Hello", true);
    ASSERT_TRUE(m_pTaunts->PlayTaunt(pHello));
    EXPECT_EQ(m_pTaunts->GetLastTaunt(), nullptr) << "once-taunts are not the last taunt";
    // The object is still there to be read, since removal waits for the next Update. After that
    // call pHello must not be used.
    EXPECT_EQ(pHello->m_iPlayCount, 0);
    EXPECT_FALSE(m_pTaunts->PlayTaunt(pHello)) << "queued for removal";
    m_pTaunts->Update(0.05f);
    EXPECT_EQ(m_pTaunts->FindTaunt(CRntString("Boss01_Hello")), nullptr);
    Silence();
    // Asked after the caption has ended, so the refusal comes from the missing name and not from a
    // running voice.
    EXPECT_FALSE(m_pTaunts->PlayTauntByName(CRntString("Boss01_Hello")));
}

TEST_F(TauntComponentTest, LifeTauntsPlayByThemselvesOnceAndNotWhenTrueAtTheStart) {
    CTestLife* pLife = AddTestComponent<CTestLife>(m_pBoss, "LIFE");
    // 40 of 100 is 0.4: below the ratio 0.5 of the first two taunts, above the 0.25 of the third.
    pLife->ForceLife(40.0f, 100.0f);
    ASSERT_EQ(Send("AddLifeTaunt", "ssbbff", "Boss01_Hello", "", 0, 0, -1.0, 0.5), E_MESSAGE_HANDLED);
    ASSERT_EQ(Send("AddLifeTaunt", "ssbbff", "Boss01_Bye", "", 1, 0, -1.0, 0.5), E_MESSAGE_HANDLED);
    ASSERT_EQ(Send("AddLifeTaunt", "ssbbff", "Boss01_Grr", "", 0, 0, -1.0, 0.25), E_MESSAGE_HANDLED);
    // Must follow the life value and the additions: the conditions are judged here, and those
    // already true are marked as used without being played.
    m_pTaunts->BeginPlay();
    EXPECT_TRUE(Marked("Boss01_Hello"));
    EXPECT_TRUE(Marked("Boss01_Bye"));
    EXPECT_FALSE(Marked("Boss01_Grr"));
    for (int i = 0; i < 10; ++i) m_pTaunts->Update(0.05f);
    EXPECT_EQ(Speaking(), "") << "conditions true at the start never start a taunt";
    EXPECT_EQ(m_pTaunts->FindTaunt(CRntString("Boss01_Bye")), nullptr) << "a once-taunt true at the start goes";

    // Falling to 20 %: the third plays once, and is marked.
    pLife->ForceLife(20.0f, 100.0f);
    // 20 of 100 is 0.2, which now meets the 0.25 as well.
    m_pTaunts->Update(0.05f);
    EXPECT_EQ(Speaking(), "taunts/boss01_grr.wav");
    EXPECT_TRUE(Marked("Boss01_Grr"));
    Silence();
    // The condition is still true during these updates; the mark is what keeps the taunt from
    // playing again.
    for (int i = 0; i < 10; ++i) m_pTaunts->Update(0.05f);
    EXPECT_EQ(Speaking(), "");
    EXPECT_EQ(m_pTaunts->FindTaunt(CRntString("Boss01_Grr"))->m_iPlayCount, 1);

    // One whose turn comes while a caption speaks is marked all the same and not tried again.
    ASSERT_EQ(Send("AddLifeTaunt", "ssbbff", "Boss01_Late", "custom/line.wav", 0, 0, -1.0, 0.5), E_MESSAGE_HANDLED);
    // Started directly on the manager, past the component, so neither a cool-down nor a play count
    // of the component is involved. The new taunt was added after BeginPlay, so its condition,
    // true at 0.2, is due at the next update.
    ASSERT_TRUE(
        m_pSubtitles->PlayCaption(CRntString("Boss01_Hello"), CRntString(""), false, false, 1.0f, nullptr, false));
    m_pTaunts->Update(0.05f);
    EXPECT_TRUE(Marked("Boss01_Late"));
    Silence();
    for (int i = 0; i < 10; ++i) m_pTaunts->Update(0.05f);
    EXPECT_EQ(Speaking(), "");
    // Marked but never played: the mark records that its turn came, the count only real plays.
    EXPECT_EQ(m_pTaunts->FindTaunt(CRntString("Boss01_Late"))->m_iPlayCount, 0);

    // Switched off, no automatic taunt is tried.
    ASSERT_TRUE(m_pTaunts->SetBoolVariable("bProcessAutomaticTaunts", false));
    // Its condition is true at 0.2 as well, so a missing mark can only come from the switch.
    ASSERT_EQ(Send("AddLifeTaunt", "ssbbff", "Boss01_Off", "custom/line.wav", 0, 0, -1.0, 0.5), E_MESSAGE_HANDLED);
    m_pTaunts->Update(0.05f);
    EXPECT_FALSE(Marked("Boss01_Off"));
}

TEST_F(TauntComponentTest, TheLanguageIdCallbackPlaysANamedOrAChosenTaunt) {
    CTaunt* pHello = Add("Boss01_Hello");
    CTaunt* pBye = Add("Boss01_Bye");
    CTaunt* pGrr = Add("Boss01_Grr");
    CProps one;
    one.AddString(CRntString("Language ID"), "Boss01_Bye");
    m_pTaunts->OnCallback(CTauntComponent::kPlayEvent, one);
    EXPECT_EQ(Speaking(), "taunts/boss01_bye.wav");
    Silence();

    // A condition that fails plays nothing.
    CProps blocked;
    blocked.AddString(CRntString("Language ID"), "Boss01_Hello");
    // The condition is passed as text; "0" evaluates to false.
    blocked.AddString(CRntString("Condition"), "0");
    m_pTaunts->OnCallback(CTauntComponent::kPlayEvent, blocked);
    EXPECT_EQ(Speaking(), "");

    // A list plays one of its names, the least played first: over a few tries each plays.
    CProps list;
    list.AddString(CRntString("Language ID"), "Boss01_Hello|Boss01_Bye|Boss01_Grr");
    // A fixed seed makes the random choices below repeat from run to run.
    base::math::SRand(7);
    for (int i = 0; i < 30; ++i) {
        m_pTaunts->OnCallback(CTauntComponent::kPlayEvent, list);
        // Each caption has to end before the next event, or the component would refuse the choice.
        Silence();
    }
    EXPECT_GE(pHello->m_iPlayCount, 1);
    EXPECT_GE(pGrr->m_iPlayCount, 1);
    // One play comes from the single name above, so two or more mean that the list chose it too.
    EXPECT_GE(pBye->m_iPlayCount, 2);
    const int iMost = std::max({pHello->m_iPlayCount, pBye->m_iPlayCount, pGrr->m_iPlayCount});
    const int iLeast = std::min({pHello->m_iPlayCount, pBye->m_iPlayCount, pGrr->m_iPlayCount});
    EXPECT_LE(iMost - iLeast, 3) << "the least played is preferred";

    // A list without the names of the table plays nothing.
    CProps none;
    none.AddString(CRntString("Language ID"), "Nobody|Noone");
    // Repeated because the choice among the names is random; no pick may find a taunt.
    for (int i = 0; i < 5; ++i) m_pTaunts->OnCallback(CTauntComponent::kPlayEvent, none);
    EXPECT_EQ(Speaking(), "");
}

TEST_F(TauntComponentTest, TheLeastUsedChoiceSkipsTheLastTauntAndPrefersFewPlays) {
    // With nothing to choose from the call reports false and starts no caption.
    EXPECT_FALSE(m_pTaunts->PlayLeastUsedTaunt()) << "no taunts";
    CTaunt* pHello = Add("Boss01_Hello");
    CTaunt* pBye = Add("Boss01_Bye");
    CTaunt* pGrr = Add("Boss01_Grr");
    // The walk keeps a taunt with no more plays than the best and at least its time unplayed.
    pHello->m_iPlayCount = 2;
    // At game time 10 the taunts have gone unplayed for 1 s, 5 s and 10 s. Walking in the order
    // added, Hello (2 plays, 1 s) gives way to Bye (1 play, 5 s); Grr has waited longer, but its 3
    // plays exceed 1, so Bye stays.
    pHello->m_fLastPlayedTime = 9.0f;
    pBye->m_iPlayCount = 1;
    pBye->m_fLastPlayedTime = 5.0f;
    pGrr->m_iPlayCount = 3;  // the longest unplayed, but played most
    pGrr->m_fLastPlayedTime = 0.0f;
    ASSERT_TRUE(m_pTaunts->PlayLeastUsedTaunt());
    EXPECT_EQ(Speaking(), "taunts/boss01_bye.wav");
    EXPECT_EQ(pBye->m_iPlayCount, 2);
    Silence();
    // Bye is the last taunt now and is left out; Grr still has more plays than Hello.
    ASSERT_TRUE(m_pTaunts->PlayLeastUsedTaunt());
    // With Bye skipped, Hello is the best at 2 plays and Grr's 3 cannot replace it, however long
    // it has waited.
    EXPECT_EQ(Speaking(), "taunts/boss01_hello.wav");
}

}  // namespace
