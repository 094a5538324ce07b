// The player input component: names, the first-frame delay, suspensions, the
// stick records and direction blocks, the "Ignore Input" masks, double taps,
// callbacks, the attack's stick entry and the block, on a pad read through the
// input manager and the pad-observer registry.
#include <gtest/gtest.h>

#include <string>

#include "base/global/RntString.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "tests/game/components/camera/input/PlayerTestWorld.h"

using base::global::CRntString;

namespace {

// Jump is action bit 2 and AlternativeAttack is bit 1, so a frame with both buttons down gives the
// mask 3.
constexpr uint16_t kA = xinput::XINPUT_GAMEPAD_A;  // "cross": Jump
constexpr uint16_t kB = xinput::XINPUT_GAMEPAD_B;  // "circle": AlternativeAttack

// Each test sets the pad with Pad, runs frames and then reads what the component left behind: its
// action masks, its input lists, the calls noted in g_answers.calls and the speeds handed to the
// movement. Tests that need an exact event kind split the frame into Dispatch and Update and put
// the event in between. The lists and noted calls carry over between checks, so the tests empty
// them or compare running totals.
class InputComponentTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        MakeHero(kHeroClass);
        // The observer registered with the component hears from the second dispatch on.
        Frame();
        // The frame above may already have noted script calls and left a stick entry for the
        // attack. Both are dropped, so a test counts only what it causes itself.
        TakeScriptCalls();
        m_pInput->GetAttackInput().Clear();
    }
    // Queues one pad event straight into the observer's record.
    void Queue(uint32_t uButton, int32_t iKind, float fValue) {
        // Bypassing the pad lets a test choose kind and value freely, for instance a press at 0.
        // The event carries the current test time. It has to be pushed after Dispatch and before
        // Update, which reads the record.
        SPadEvent event;
        event.m_uButton = uButton;
        event.m_iKind = iKind;
        event.m_fTime = m_fTime;
        event.m_fValue = fValue;
        m_pInput->GetPadObserver().Push(event);
    }
    // The Move records of this frame's "TEMP_INPUT" as "kind:value" texts.
    std::string MoveRecords() const {
        std::string text;
        const auto& list = m_pInput->GetTempInput();
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            if (list[i].m_eAction != E_INPUT_MOVE) continue;
            if (!text.empty()) text += " ";
            // The value is scaled by 10 and cut to an integer, so a press at 0.5 reads "1:5" and a
            // hold at -0.5 reads "2:-5".
            text += std::to_string(list[i].m_iKind) + ":" + std::to_string(static_cast<int>(list[i].m_fValue * 10.0f));
        }
        return text;
    }
    // Counts the stick-direction entries in "ATTACK_INPUT" and empties it.
    int32_t TakeStickEntries(int32_t* piLastKind = nullptr) {
        // Stick entries are told from button entries by their action, E_INPUT_NONE. The whole list
        // is cleared, button entries included, so look at those before calling this. With no stick
        // entry, piLastKind keeps its old value.
        auto& list = m_pInput->GetAttackInput();
        int32_t iCount = 0;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            if (list[i].m_eAction != E_INPUT_NONE) continue;
            ++iCount;
            if (piLastKind != nullptr) *piLastKind = list[i].m_iKind;
        }
        list.Clear();
        return iCount;
    }
    int32_t CountCalls(const char* szName) const {
        int32_t iCount = 0;
        // The text must match in full, arguments included, so "StopSprint(true)" is not counted as
        // "Sprint". Nothing is removed from the record, so repeated counts are running totals.
        for (const std::string& call : g_answers.calls) iCount += call == szName ? 1 : 0;
        return iCount;
    }
};

}  // namespace

// The loose lookup ignores case but still needs the whole name: "jump" gives 2 and "Jumps" gives
// 0. The exact lookup turns "jump" down as well. Unknown, empty and null names give 0, the value
// without any action bit.
TEST(InputActionNames, NamesAndLists) {
    struct SCase {
        const char* pName;
        uint32_t uLoose;
        uint32_t uExact;
    };
    const SCase cases[] = {
        {"Jump", 2, 2},  {"Look", 4096, 4096}, {"jump", 2, 0},       {"DARKMAGIC", 1024, 0},
        {"Jumps", 0, 0}, {"", 0, 0},           {"Move", 2048, 2048}, {"AlternativeAttack", 1, 1},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(uint32_t(CInputComponent::ActionFromName(c.pName)), c.uLoose) << c.pName;
        EXPECT_EQ(uint32_t(CInputComponent::ActionFromNameExact(c.pName)), c.uExact) << c.pName;
    }
    EXPECT_EQ(uint32_t(CInputComponent::ActionFromName(nullptr)), 0u);
    EXPECT_STREQ(CInputComponent::ActionName(256), "ToggleWeapon");
    EXPECT_STREQ(CInputComponent::ActionName(3), "") << "only single bits have names";
    // The highest named bit is 4096, Look, so the next one up has an empty name.
    EXPECT_STREQ(CInputComponent::ActionName(8192), "");
}

// The list follows the bit values, not the order in which the mask was put together: 4096 | 32 | 2
// comes out as Jump (2), Block (32), Look (4096).
TEST_F(InputComponentTest, ActionListsAscendByBitAndCanDropIgnoredActions) {
    EXPECT_EQ(std::string(m_pInput->BuildActionList(4096 | 32 | 2, false).CStr()), "Jump,Block,Look");
    // 0x1FFF sets the thirteen bits from 1 to 4096, so this pins every name and its place.
    EXPECT_EQ(std::string(m_pInput->BuildActionList(0x1FFF, false).CStr()),
              "AlternativeAttack,Jump,WideAttack,DirectAttack,Use,Block,FirstWeapon,SecondWeapon,ToggleWeapon,"
              "LightMagic,DarkMagic,Move,Look");
    const EInputAction blocked = E_INPUT_JUMP;
    m_pInput->IgnoreInput(&blocked, 1, false, false);
    Frame();
    // The true flag leaves out actions that are ignored now. Jump goes and Block stays, and a list
    // with nothing left is an empty text without a stray comma.
    EXPECT_EQ(std::string(m_pInput->BuildActionList(2 | 32, true).CStr()), "Block");
    EXPECT_EQ(std::string(m_pInput->BuildActionList(2, true).CStr()), "");
}

TEST_F(InputComponentTest, ButtonsReachTheListsAndTheMasks) {
    Pad(kA | kB);
    Frame();
    EXPECT_EQ(m_pInput->GetPressedActions(), 3u);
    EXPECT_EQ(m_pInput->GetHeldActions(), 3u);
    const auto& movement = m_pInput->GetMovementInput();
    // A button that goes down yields two records in its first frame, one pressed and one held, so
    // two buttons give four.
    ASSERT_EQ(movement.GetCount(), 4) << "pressed and held of both buttons";
    EXPECT_EQ(movement[0].m_eAction, E_INPUT_ALTERNATIVE_ATTACK);
    EXPECT_EQ(movement[0].m_iKind, 1);
    EXPECT_FALSE(movement[0].m_bFromPad);
    EXPECT_FLOAT_EQ(movement[0].m_fTime, m_fTime);
    SComponentMessage query(CRntString("INPUT"), CRntString("BPressed"), E_MESSAGE_QUERY);
    EXPECT_EQ(m_pInput->OnMessage(query), E_MESSAGE_HANDLED);
    uint8_t uHeld = 0;
    // The answer comes back in the parameters of the query itself, so it is read from their start
    // after OnMessage returns.
    query.m_Parameters.ReadFormatFromStart("b", &uHeld);
    EXPECT_EQ(uHeld, 1) << "B is the Jump bit";
    Pad(0);
    Frame();
    EXPECT_EQ(m_pInput->GetReleasedActions(), 3u);
    EXPECT_EQ(m_pInput->GetHeldActions(), 0u);
}

// Disabling takes the observer off the pad and enabling puts it back, but it misses the next
// dispatch. A button pressed in that frame therefore shows up one frame later as held and is never
// reported as pressed.
TEST_F(InputComponentTest, AComponentJustEnabledHearsNothingFromTheNextDispatch) {
    m_pInput->SetEnabled(false);
    EXPECT_FALSE(m_pInput->IsObserverRegistered());
    EXPECT_TRUE(TakeMotionReset());
    m_pInput->SetEnabled(true);
    EXPECT_EQ(TakeScriptCalls(), "Enabled,false|Enabled,true");
    Pad(kA);
    Frame();
    EXPECT_EQ(m_pInput->GetPressedActions(), 0u) << "the press of the first dispatch is lost";
    Frame();
    EXPECT_EQ(m_pInput->GetHeldActions(), uint32_t(E_INPUT_JUMP));
    EXPECT_EQ(m_pInput->GetPressedActions(), 0u);
}

// The suspension lasts 0.05 s. At a step of 1/30 s the first frame starts with 0.05 left and the
// second with about 0.017, so both are suspended, and the third reads the pad again.
TEST_F(InputComponentTest, ASuspensionReadsNothingIgnoresAllAndDropsTheQueue) {
    m_pInput->ResetInput(0.05f);
    EXPECT_TRUE(TakeMotionReset());
    Pad(kA, 1.0f);
    Frame();
    EXPECT_TRUE(m_pInput->IsSuspended());
    for (uint32_t uBit = 1; uBit <= 4096; uBit <<= 1)
        EXPECT_TRUE(m_pInput->IsActionIgnored(static_cast<EInputAction>(uBit))) << uBit;
    // The three masks are joined with OR, so one comparison shows that all of them are empty.
    EXPECT_EQ(m_pInput->GetPressedActions() | m_pInput->GetHeldActions() | m_pInput->GetReleasedActions(), 0u);
    EXPECT_EQ(m_pInput->GetTempInput().GetCount(), 0) << "the pad queue is not read";
    EXPECT_EQ(m_pInput->GetPadObserver().m_iEventCount, 0) << "and its events are dropped";
    EXPECT_EQ(TakeStickEntries(), 0);
    ASSERT_FALSE(m_pMovement->m_Locomotion.empty());
    // The movement is still given a speed of 0 although the stick is fully right, so the hero does
    // not keep an earlier speed while suspended.
    EXPECT_FLOAT_EQ(m_pMovement->m_Locomotion.back().fSpeed, 0.0f);
    EXPECT_EQ(TakeScriptCalls(), "Ignored,true,true,true,true,true");
    Frame();
    EXPECT_TRUE(m_pInput->IsSuspended()) << "a frame that starts with time left is suspended";
    Frame();
    EXPECT_FALSE(m_pInput->IsSuspended());
    EXPECT_FALSE(m_pInput->IsActionIgnored(E_INPUT_JUMP));
    EXPECT_EQ(m_pInput->GetHeldActions(), uint32_t(E_INPUT_JUMP | E_INPUT_MOVE));
    // The second suspended frame added no call of its own: only the change back to false is noted
    // here. The script hears of changes, not of each frame.
    EXPECT_EQ(TakeScriptCalls(), "Ignored,false,false,false,false,false");
}

// Records are rewritten before they reach the list. A hold at 0 becomes a release (kind 3), and a
// press at 0 is dropped. In a blocked direction a press is dropped and a hold becomes a release at
// 0, while the opposite direction passes unchanged.
TEST_F(InputComponentTest, StickRecordsAtRestAndInBlockedDirections) {
    struct SCase {
        const char* pWhat;
        int32_t iKind;
        float fValue;
        bool bBlockRight;
        const char* pRecords;
    };
    const SCase cases[] = {
        {"held at rest", 2, 0.0f, false, "3:0"},
        {"released", 3, 0.0f, false, "3:0"},
        {"pressed at 0", 1, 0.0f, false, ""},
        {"pressed right", 1, 0.5f, false, "1:5"},
        {"pressed right, blocked", 1, 0.5f, true, ""},
        {"held right, blocked", 2, 0.5f, true, "3:0"},
        {"held left, right blocked", 2, -0.5f, true, "2:-5"},
    };
    for (const SCase& c : cases) {
        // Lifting the block first keeps the rows independent, since a block set for one row would
        // otherwise last into the next.
        m_pInput->ResetIgnoreInput();
        if (c.bBlockRight) m_pInput->IgnoreInput(nullptr, 0, true, false);
        // Dispatch and Update are called apart so that the queued event lands between them and is
        // read in this very frame.
        Dispatch();
        Queue(0x200000, c.iKind, c.fValue);
        m_pInput->Update(1.0f / 30.0f);
        EXPECT_EQ(MoveRecords(), c.pRecords) << c.pWhat;
    }
}

TEST_F(InputComponentTest, WithRightBlockedTheStickRightRestsAndLeftMoves) {
    m_pInput->IgnoreInput(nullptr, 0, true, false);
    Pad(0, 1.0f);
    Frame();
    // Two frames are needed. The first carries the press, which is dropped in a blocked direction,
    // and the second carries the hold, which is turned into the release checked below.
    Frame();
    ASSERT_FALSE(m_pMovement->m_Locomotion.empty());
    EXPECT_FLOAT_EQ(m_pMovement->m_Locomotion.back().fSpeed, 0.0f);
    EXPECT_FALSE(m_pMovement->m_Locomotion.back().bFacing);
    EXPECT_EQ(m_pInput->GetReleasedActions(), uint32_t(E_INPUT_MOVE)) << "right acts as a stick at rest";
    Pad(0, -1.0f);
    Frame();
    const CTestPlayerMovement::SLocomotion& last = m_pMovement->m_Locomotion.back();
    // The reference is used up before the next frame adds another entry. A stick at -1 is split
    // into a speed of 1 and a direction of -1 on x, while the analog value keeps its sign.
    EXPECT_FLOAT_EQ(last.fSpeed, 1.0f);
    EXPECT_FLOAT_EQ(last.vDirection.x, -1.0f);
    EXPECT_TRUE(last.bFacing);
    EXPECT_NEAR(m_pMovement->m_fAnalogInputValueX, -1.0f, 1e-3f);
    Pad(0, 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(m_pMovement->m_Locomotion.back().fSpeed, 0.0f);
}

// Each row plays an animation action and collects the ignored bits after one frame. "ignoreup"
// masks FirstWeapon and ToggleWeapon together, 64 | 256 = 320, and "relax" masks nothing.
TEST_F(InputComponentTest, TheIgnoreInputTrackFollowsTheTableOrder) {
    struct SCase {
        const char* pAction;
        uint32_t uIgnored;
    };
    const SCase cases[] = {
        {"relax", 0},
        {"ignoredown", E_INPUT_SECOND_WEAPON},
        {"ignoreup", E_INPUT_FIRST_WEAPON | E_INPUT_TOGGLE_WEAPON},
        {"ignoreblock", E_INPUT_BLOCK},  // "Ignore B" of another type counts as absent
    };
    for (const SCase& c : cases) {
        Play(c.pAction);
        Frame();
        uint32_t uIgnored = 0;
        for (uint32_t uBit = 1; uBit <= 4096; uBit <<= 1)
            if (m_pInput->IsActionIgnored(static_cast<EInputAction>(uBit))) uIgnored |= uBit;
        EXPECT_EQ(uIgnored, c.uIgnored) << c.pAction;
    }
    TakeScriptCalls();
    // The last row, "ignoreblock", left FirstWeapon free, so playing "ignoreup" changes that flag
    // and a new call is made. ToggleWeapon is masked too but has no flag of its own in the call.
    Play("ignoreup");
    Frame();
    EXPECT_EQ(TakeScriptCalls(), "Ignored,false,false,true,false,false") << "suspended, Second, First, Light, Dark";
}

// At 1/30 s a frame, three frames last 0.1 s, well inside the 0.4 s allowed between two direction
// changes. Right, centre, right thus counts as a double tap, which alone requests nothing; the
// request comes once the stick has stayed right long enough.
TEST_F(InputComponentTest, RightCentreRightThenHoldMakesOneSprintRequest) {
    const float fStep = 1.0f / 30.0f;
    auto Hold = [&](float fX, int32_t iFrames) {
        Pad(0, fX);
        for (int32_t i = 0; i < iFrames; ++i) Frame(fStep);
    };
    Hold(0.0f, 20);  // more than 0.4 s at rest
    Hold(1.0f, 3);
    Hold(0.0f, 3);
    Hold(1.0f, 3);
    EXPECT_EQ(m_pInput->GetTapState(), 1) << "a double tap is seen";
    EXPECT_EQ(CountCalls("Sprint"), 0);
    Hold(1.0f, 8);
    EXPECT_EQ(CountCalls("Sprint"), 1) << "held beyond 0.75 for more than 0.2 s";
    EXPECT_EQ(m_pInput->GetTapState(), 0);
    Hold(1.0f, 20);
    EXPECT_EQ(CountCalls("Sprint"), 1);

    // A pause of 0.4 s between changes starts over.
    Hold(0.0f, 20);
    Hold(1.0f, 3);
    // Thirteen frames at the centre last about 0.43 s, just over the limit, so the second push
    // counts as a first tap. It is then held for another 0.43 s in all, enough for a sprint after
    // a real double tap, yet the total stays at 1.
    Hold(0.0f, 13);
    Hold(1.0f, 3);
    Hold(1.0f, 10);
    EXPECT_EQ(m_pInput->GetTapState(), 0);
    EXPECT_EQ(CountCalls("Sprint"), 1);
}

// While "sprint" plays, a direction change that comes more than 0.4 s after the previous one stops
// the sprint. Moving to the right and letting go each count as a change, hence two calls.
TEST_F(InputComponentTest, AStaleDirectionChangeStopsTheSprint) {
    ASSERT_NE(m_pMovement->GetAnimation(), nullptr);
    Play("sprint");
    Pad(0, 1.0f);
    for (int32_t i = 0; i < 15; ++i) Frame();
    Pad(0, 0.0f);
    Frame();
    EXPECT_EQ(CountCalls("StopSprint(true)"), 2) << "both changes came after more than 0.4 s";
    m_pInput->SetInSprintTutorial(true);
    Pad(0, 1.0f);
    for (int32_t i = 0; i < 15; ++i) Frame();
    Pad(0, 0.0f);
    Frame();
    // The count is a running total, so an unchanged 2 means that the same stick moves added
    // nothing during the tutorial.
    EXPECT_EQ(CountCalls("StopSprint(true)"), 2) << "not in the sprint tutorial";
}

TEST_F(InputComponentTest, ATriggeredCallbackFiresOnceWithTheFramesActions) {
    // Spaces around the dot do no harm, as the call still reaches OnInput. The last argument,
    // false, makes the callback non-strict.
    m_pInput->SetCallback(CInputComponent::E_CALLBACK_TRIGGERED, "Tests . OnInput", E_INPUT_JUMP, false);
    Pad(kA, 0.0f, true);
    Frame();
    // The callback waits only for Jump, but once it fires it is given the hero's name and all
    // actions triggered in that frame, here Jump and Block.
    EXPECT_EQ(TakeScriptCalls(), "OnInput,Hero,Jump,Block");
    EXPECT_TRUE(m_pInput->GetCallback(CInputComponent::E_CALLBACK_TRIGGERED).m_sFunction.IsEmpty());
    // The button is let go for a frame so that the next one is a new press. Without this, silence
    // would prove nothing, since a held button triggers nothing new.
    Pad(0);
    Frame();
    Pad(kA);
    Frame();
    EXPECT_EQ(TakeScriptCalls(), "") << "it fires once";
}

// A strict callback does not fire for an ignored action and is not used up by it either: the
// function stays set, ready for a later press.
TEST_F(InputComponentTest, AStrictCallbackStaysArmedWhileItsActionIsIgnored) {
    const EInputAction jump = E_INPUT_JUMP;
    m_pInput->IgnoreInput(&jump, 1, false, false);
    m_pInput->SetCallback(CInputComponent::E_CALLBACK_TRIGGERED, "Tests.OnInput", E_INPUT_JUMP, true);
    Pad(kA);
    Frame();
    EXPECT_EQ(TakeScriptCalls(), "");
    EXPECT_FALSE(m_pInput->GetCallback(CInputComponent::E_CALLBACK_TRIGGERED).m_sFunction.IsEmpty());
    // A press given by the GUI: the ignored action is left out of the list, which stays empty.
    m_pInput->RunInputCallbacks(E_INPUT_JUMP, 0, 0, false);
    EXPECT_EQ(TakeScriptCalls(), "");
    m_pInput->ResetIgnoreInput();
    m_pInput->SetCallback(CInputComponent::E_CALLBACK_RELEASED, "Tests.OnInput", E_INPUT_JUMP, true);
    // The last argument tells the callbacks that the input is suspended. The triggered callback
    // from above is still armed for Jump, yet nothing is called.
    m_pInput->RunInputCallbacks(E_INPUT_JUMP, 0, 0, true);
    EXPECT_EQ(TakeScriptCalls(), "") << "strict callbacks wait out a suspension";
}

// The stick entry sums up the stick for the attack. Within 0.3 it has kind 3 and beyond that kind
// 1, so 0.5 counts as pushed and 0.2 as at rest. An entry is made even for a resting stick.
TEST_F(InputComponentTest, TheAttackGetsOneStickEntryAFrame) {
    int32_t iKind = 0;
    Frame();
    EXPECT_EQ(TakeStickEntries(&iKind), 1);
    EXPECT_EQ(iKind, 3);
    Pad(kA, 0.5f);
    Frame();
    const auto& attack = m_pInput->GetAttackInput();
    ASSERT_GT(attack.GetCount(), 0);
    EXPECT_EQ(attack[attack.GetCount() - 1].m_eAction, E_INPUT_NONE) << "the entry closes the frame";
    // The stick stands at 0.5 but the entry holds 1, so the value is not the raw deflection.
    EXPECT_FLOAT_EQ(attack[attack.GetCount() - 1].m_fValue, 1.0f);
    EXPECT_TRUE(attack[attack.GetCount() - 1].m_bFromPad);
    EXPECT_EQ(TakeStickEntries(&iKind), 1);
    EXPECT_EQ(iKind, 1) << "beyond 0.3";
    Pad(0, 0.2f);
    Frame();
    EXPECT_EQ(TakeStickEntries(&iKind), 1);
    EXPECT_EQ(iKind, 3);
    m_pAttack->SetEnabled(false);
    Frame();
    EXPECT_EQ(TakeStickEntries(), 0) << "only while the attack is enabled";
}

// The reaction's held flag and the animation follow the Block record of each frame. A record
// starts the block, further ones keep it going, and a frame without one plays "blockend".
TEST_F(InputComponentTest, TheBlockButtonDrivesTheReaction) {
    Pad(0, 0.0f, true);
    Frame();
    EXPECT_TRUE(m_pReaction->IsBlockHeld());
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("block")));
    EXPECT_FLOAT_EQ(m_pReaction->GetBlockStartTime(), m_fTime);
    Frame();
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("block")));
    // A frame with no Block record ends the block.
    Dispatch();
    // The pad still has the button down, so the events are wiped after the dispatch to get a frame
    // without a Block record.
    m_pInput->GetPadObserver().m_iEventCount = 0;
    m_pInput->Update(1.0f / 30.0f);
    EXPECT_FALSE(m_pReaction->IsBlockHeld());
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("blockend")));

    // An ignored Block record ends it at once.
    Play("relax");
    Frame();
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("block")));
    const EInputAction block = E_INPUT_BLOCK;
    m_pInput->IgnoreInput(&block, 1, false, false);
    Play("block");
    Frame();
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("blockend")));

    // Swinging or hanging, the button starts nothing.
    m_pInput->ResetIgnoreInput();
    Play("hang");
    Frame();
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("hang")));
    Play("relax");
    // From "relax" the same held button started a block above, so the quick-hang point alone makes
    // the difference here.
    m_pMovement->SetQuickHangPoint(m_pAttack);  // held by a quick-hang point
    Frame();
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("relax")));
}

// Event 18 ends the block only when the button is no longer held, and event 17 leaves it alone
// even then. The events are passed in directly, without a frame between, so no pad record takes
// part.
TEST_F(InputComponentTest, EventEighteenEndsAnUnheldBlock) {
    CProps props;
    Play("block");
    m_pReaction->SetBlockHeld(true);
    m_pInput->OnCallback(18, props);
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("block")));
    m_pReaction->SetBlockHeld(false);
    m_pInput->OnCallback(17, props);
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("block")));
    m_pInput->OnCallback(18, props);
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("blockend")));
}

TEST_F(InputComponentTest, TimedBlocksRunOutAndUntimedOnesWaitForALift) {
    const EInputAction jump = E_INPUT_JUMP;
    // Four frames of 1/30 s make about 0.13 s, which outlasts the block of 0.1 s. The first frame
    // still falls inside it.
    m_pInput->BlockInput(&jump, 1, 0.1f, false, false, true);
    EXPECT_TRUE(TakeMotionReset());
    // The attack component has its own E_INPUT_JUMP, which names a buffer and is not the action
    // bit used elsewhere in this test.
    EXPECT_TRUE(m_pAttack->GetBufferedInput(CPlayerAttackComponent::E_INPUT_JUMP).m_bIgnored)
        << "the attack's buffers were reset";
    Frame();
    EXPECT_TRUE(m_pInput->IsActionIgnored(E_INPUT_JUMP));
    EXPECT_FALSE(m_pInput->IsActionIgnored(E_INPUT_BLOCK));
    Frame();
    Frame();
    Frame();
    EXPECT_FALSE(m_pInput->IsActionIgnored(E_INPUT_JUMP)) << "the block ran out";
    m_pInput->IgnoreInput(&jump, 1, false, false);
    for (int32_t i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(m_pInput->IsActionIgnored(E_INPUT_JUMP));
    // No action is named, yet the Jump block set through IgnoreInput goes: a time of 0 lifts what
    // is in force, whichever call set it.
    m_pInput->BlockInput(nullptr, 0, 0.0f, false, false, false);
    Frame();
    EXPECT_FALSE(m_pInput->IsActionIgnored(E_INPUT_JUMP)) << "a time not above 0 lifts it";
}

TEST_F(InputComponentTest, ButtonsCallTheirSiblings) {
    // Slot 1 is marked as available and slot 0 is made active, so the toggle has exactly one other
    // weapon to pick and must select 1.
    g_answers.abSecondary[1] = true;
    m_pAttack->SetActiveSecondaryWeapon(0);  // the toggle then selects the other one
    Pad(xinput::XINPUT_GAMEPAD_LEFT_SHOULDER | xinput::XINPUT_GAMEPAD_RIGHT_SHOULDER |
        xinput::XINPUT_GAMEPAD_RIGHT_THUMB);
    Frame();
    EXPECT_EQ(CountCalls("Light"), 1);
    EXPECT_EQ(CountCalls("Dark"), 1);
    EXPECT_EQ(g_answers.iSelected, 1);
    Frame();
    EXPECT_EQ(CountCalls("Light"), 1) << "only on the press";
    g_answers.abSecondary[1] = false;
    // The value -1 replaces the 1 left by the first toggle, so an unwanted selection would show.
    // The empty frame after it makes the next thumb press a new one.
    g_answers.iSelected = -1;
    Pad(0);
    Frame();
    Pad(xinput::XINPUT_GAMEPAD_RIGHT_THUMB);
    Frame();
    EXPECT_EQ(g_answers.iSelected, -1) << "no secondary weapon to toggle";
}

// While the cutscene player is busy, the pad is still read into the masks and the movement list,
// but nothing acts on it: no script call, no stick for the movement and no entry for the attack.
TEST_F(InputComponentTest, ABusyCutscenePlayerHoldsCallbacksAndTheStickButNotTheMasks) {
    m_pInput->SetCallback(CInputComponent::E_CALLBACK_TRIGGERED, "Tests.OnInput", E_INPUT_JUMP, false);
    CCutscenePlayer::GetInstance()->PreparePacks(CRntString("Take01"));
    ASSERT_TRUE(CCutscenePlayer::GetInstance()->IsPlaying());
    // The frames run in setup may already have added stick input, so the test compares against
    // this size, not against 0.
    const size_t uMoves = m_pMovement->m_Locomotion.size();
    Pad(kA, 1.0f);
    Frame();
    EXPECT_EQ(m_pInput->GetPressedActions(), uint32_t(E_INPUT_JUMP | E_INPUT_MOVE)) << "the masks are filled";
    EXPECT_GT(m_pInput->GetMovementInput().GetCount(), 0);
    EXPECT_EQ(TakeScriptCalls(), "") << "no callback";
    EXPECT_EQ(m_pMovement->m_Locomotion.size(), uMoves) << "no stick input";
    EXPECT_EQ(TakeStickEntries(), 0);
    // Without the player the very next frame passes on the stick again, one entry each for
    // movement and attack. It also keeps the playing state out of later tests.
    CCutscenePlayer::DestroyInstance();
    Frame();
    EXPECT_EQ(m_pMovement->m_Locomotion.size(), uMoves + 1);
    EXPECT_EQ(TakeStickEntries(), 1);
}
