// The message queue over the real GUI: ordering, displacement and countdowns,
// the message functions and their flags, enabling, suspending, accepting,
// flushing and replacing styles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "gui/core/Message.h"
#include "gui/core/MessageInfo.h"
#include "gui/core/MessageStyle.h"
#include "gui/widgets/Label.h"
#include "tests/gui/hud/GuiGameTest.h"

using base::global::CRntString;
using GUI::CLabel;

namespace {

// The message functions record "<what>:<first flag>" in the script table "log".
constexpr const char* kRecorders = R"(
log = {}
msg = {}
function msg.Shown(obj, props) log[#log + 1] = 'Shown:' .. tostring(props.bMsgFirstOnShownCall) end
function msg.Restore(obj, props) log[#log + 1] = 'Restore' end
function msg.Accept(obj, props) log[#log + 1] = 'Accept:' .. tostring(props.Tag) end
)";

// Shared helpers for the message tests: AddStyle registers a style whose functions write to the
// script log, Show queues a message of it, and Log drains what was written. The tests then judge
// the manager by the ids it reports, by the enabled flag of each style's label, and by the order
// of the log entries.
class MessageManagerTest : public GuiGameTest {
protected:
    void SetUp() override {
        GuiGameTest::SetUp();
        // Run gives back an empty string on success, so a script error stops the test here, before
        // its body runs without recorders.
        ASSERT_EQ(Run(kRecorders), "");
    }
    // A style of the name shown by a label of the name "<name>Label", with the settings.
    CLabel* AddStyle(const char* szName, float fTime = 0.0f, int32_t iPriority = -1, bool bNewFirst = true) {
        CLabel* pLabel = CLabel::Create((std::string(szName) + "Label").c_str());
        // The label starts disabled, so an enabled label later proves that the manager turned it
        // on to show a message.
        pLabel->SetEnabled(false);
        CProps props;
        props.SetFloat(CRntString("Time"), fTime);
        props.SetInt(CRntString("Priority"), iPriority);
        props.SetBool(CRntString("NewMessagesFirst"), bNewFirst);
        props.SetString(CRntString("OnShown"), "msg.Shown");
        props.SetString(CRntString("OnRestore"), "msg.Restore");
        props.SetString(CRntString("OnAccept"), "msg.Accept");
        Messages()->AddMessageStyle(szName, pLabel, &props);
        // The pointer holds only until a style of the same name is added, because replacing a
        // style destroys its label.
        return pLabel;
    }
    int32_t Show(const char* szStyle, const char* szText, int32_t iPriority = -1000, const char* szTag = nullptr) {
        CProps* pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
        // -1000 stands for "not given": the property is left out and the style's own priority
        // applies. That is how a plain Show of "High" outranks a plain Show of "Low".
        if (iPriority != -1000) pProps->SetInt(CRntString("Priority"), iPriority);
        // Without a tag the property stays unset, and msg.Accept then records "Accept:nil".
        if (szTag != nullptr) pProps->SetString(CRntString("Tag"), szTag);
        return Messages()->ShowMessage(szStyle, szText, pProps);
    }
    // The shown message's text, or "".
    std::string ShownText() const {
        const GUI::SMessage* p = Messages()->GetQueueHead();
        return p != nullptr ? p->m_pInfo->m_sText.CStr() : "";
    }
    // -100 marks a message that has left the queue, a value none of the expected countdowns can
    // equal.
    float Remaining(int32_t iId) const {
        const GUI::SMessage* p = Messages()->FindMessage(iId);
        return p != nullptr ? p->m_fRemaining : -100.0f;
    }
    // Returns only the entries made since the previous call, so tests also call it and drop the
    // result to forget their preparation steps. Script arrays count from 1, hence the loop bounds.
    std::vector<std::string> Log() {
        std::vector<std::string> log;
        const int iCount = std::stoi(Eval("#log"));
        for (int i = 1; i <= iCount; ++i) log.push_back(Eval(("log[" + std::to_string(i) + "]").c_str()));
        // The recorders look up the global "log" on each call, so a fresh table is enough to start
        // over.
        Run("log = {}");
        return log;
    }
    using Strings = std::vector<std::string>;
};

TEST_F(MessageManagerTest, EqualPrioritiesShowNewestFirstOrInOrderOfArrival) {
    for (bool bNewFirst : {true, false}) {
        SCOPED_TRACE(bNewFirst);
        Messages()->Flush(false);
        // The second pass replaces the style of the first, which destroys that label, so the
        // pointer has to be fetched again.
        CLabel* pLabel = AddStyle("Hint", 0.0f, 0, bNewFirst);
        Show("Hint", "One");
        Show("Hint", "Two");
        Show("Hint", "Three");
        Strings order;
        // Hiding the shown message brings up the next one, so reading the label before each hide
        // yields the display order. The loop ends when the id is -1, with nothing left to show.
        while (Messages()->GetShownId() != -1) {
            order.push_back(pLabel->GetRawText().CStr());
            Messages()->HideMessage(Messages()->GetShownId());
        }
        EXPECT_EQ(order, bNewFirst ? (Strings{"Three", "Two", "One"}) : (Strings{"One", "Two", "Three"}));
        EXPECT_FALSE(pLabel->GetLocal().m_bEnabled) << "the last one hidden";
    }
}

TEST_F(MessageManagerTest, AHigherPriorityDisplacesTheShownOneWhichKeepsCountingAndReturnsWithItsFullTime) {
    CLabel* pLow = AddStyle("Low", 2.0f, 0);
    CLabel* pHigh = AddStyle("High", 0.0f, 5);
    const int32_t iLow = Show("Low", "Low");
    EXPECT_TRUE(pLow->GetLocal().m_bEnabled);
    EXPECT_FLOAT_EQ(Remaining(iLow), 2.0f);
    GUI()->Update(0.5f);
    EXPECT_FLOAT_EQ(Remaining(iLow), 1.5f);

    const int32_t iHigh = Show("High", "High");
    EXPECT_EQ(Messages()->GetShownId(), iHigh);
    EXPECT_FALSE(pLow->GetLocal().m_bEnabled);
    EXPECT_TRUE(pHigh->GetLocal().m_bEnabled);
    // "Time" 0 stays; the displaced one counts on.
    for (int i = 0; i < 4; ++i) GUI()->Update(0.25f);
    EXPECT_EQ(Messages()->GetShownId(), iHigh);
    // 1.5 was left when "High" arrived, and four updates of 0.25 take off 1.0.
    EXPECT_FLOAT_EQ(Remaining(iLow), 0.5f);

    Messages()->HideMessage(iHigh);
    EXPECT_EQ(Messages()->GetShownId(), iLow);
    EXPECT_TRUE(pLow->GetLocal().m_bEnabled);
    EXPECT_FLOAT_EQ(Remaining(iLow), 2.0f) << "back with its full time";
    // The flag is true on a message's first showing and false when it comes back: "Low", "High",
    // then "Low" again.
    EXPECT_EQ(Log(), (Strings{"Shown:true", "Shown:true", "Shown:false"}));

    // Run out while displaced: it leaves the queue unseen.
    const int32_t iHigh2 = Show("High", "High again");
    // "Low" had its full 2.0 again when it was displaced, so 2.5 in one step runs it out.
    GUI()->Update(2.5f);
    EXPECT_EQ(Messages()->FindMessage(iLow), nullptr);
    Messages()->HideMessage(iHigh2);
    EXPECT_EQ(Messages()->GetShownId(), -1);
    EXPECT_FALSE(pLow->GetLocal().m_bEnabled);
}

TEST_F(MessageManagerTest, ASuspendedMessageIsRestoredAndAMessageShownWhileDisabledWaits) {
    CLabel* pLabel = AddStyle("Hint");
    Show("Hint", "Shown");
    Log();
    Messages()->SetEnabled(false);
    EXPECT_FALSE(pLabel->GetLocal().m_bEnabled);
    // The first message of a fresh manager has id 0, so 0 here means a real suspended message,
    // while -1 means none.
    EXPECT_EQ(Messages()->GetSuspendedId(), 0);
    Messages()->SetEnabled(true);
    EXPECT_TRUE(pLabel->GetLocal().m_bEnabled);
    EXPECT_EQ(Log(), (Strings{"Restore"})) << "restored, not shown again";

    // Empties the queue first, so that enabling later cannot restore the old message and add its
    // own entry to the log.
    Messages()->Flush(false);
    Messages()->SetEnabled(false);
    CLabel* pOther = AddStyle("Other", 1.0f);
    const int32_t iId = Show("Other", "Later");
    // Five times the style's "Time" of 1.0, so a countdown still running would have removed the
    // message.
    GUI()->Update(5.0f);
    EXPECT_FALSE(pOther->GetLocal().m_bEnabled);
    EXPECT_NE(Messages()->FindMessage(iId), nullptr) << "no countdown while disabled";
    EXPECT_EQ(Log(), Strings{});
    Messages()->SetEnabled(true);
    EXPECT_TRUE(pOther->GetLocal().m_bEnabled);
    EXPECT_STREQ(pOther->GetRawText().CStr(), "Later");
    // Waiting in the queue does not count as a showing, so the flag is still true.
    EXPECT_EQ(Log(), (Strings{"Shown:true"}));
}

TEST_F(MessageManagerTest, AForcedMessageEnablesTheManagerOnlyWhenItHeadsTheQueue) {
    AddStyle("Low", 0.0f, 0);
    AddStyle("High", 0.0f, 5);
    CProps props;
    props.SetBool(CRntString("ForceEnabled"), true);
    // Priority 1 lies between the other two styles: behind "High" with 5, ahead of "Low" with 0.
    // The same forced style can thus be tried both away from the head and at it.
    props.SetInt(CRntString("Priority"), 1);
    CLabel* pForced = CLabel::Create("ForcedLabel");
    Messages()->AddMessageStyle("Forced", pForced, &props);
    Show("High", "High");
    Messages()->SetEnabled(false);
    Show("Forced", "Behind");
    EXPECT_FALSE(Messages()->IsEnabled()) << "queued behind the priority 5 message";
    Messages()->Flush(false);
    Show("Low", "Low");
    Show("Forced", "Ahead");
    EXPECT_TRUE(Messages()->IsEnabled());
    EXPECT_TRUE(pForced->GetLocal().m_bEnabled);
    EXPECT_STREQ(pForced->GetRawText().CStr(), "Ahead");
}

TEST_F(MessageManagerTest, AcceptingRunsOnAcceptOnceAndFlushAcceptsOnlyWhenAsked) {
    AddStyle("Dialog");
    Show("Dialog", "First", -1000, "A");
    Show("Dialog", "Second", -1000, "B");
    Log();
    Messages()->AcceptShownMessage();
    // The newest first; the first one, displaced on arrival, is shown again.
    EXPECT_EQ(Log(), (Strings{"Accept:B", "Shown:false"}));
    Messages()->AcceptShownMessage();
    EXPECT_EQ(Log(), (Strings{"Accept:A"}));
    EXPECT_EQ(Messages()->GetShownId(), -1);
    // With an empty queue accepting does nothing, and no function runs.
    Messages()->AcceptShownMessage();
    EXPECT_EQ(Log(), Strings{});

    for (bool bAccept : {false, true}) {
        Show("Dialog", "Flushed", -1000, "F");
        Show("Dialog", "Queued");
        Log();
        Messages()->Flush(bAccept);
        // "Queued" came last and is the one shown, and it has no tag, hence "nil". The waiting
        // "Flushed" would have recorded "Accept:F", so a flush accepts the shown message alone and
        // drops the rest silently.
        EXPECT_EQ(Log(), bAccept ? Strings{"Accept:nil"} : Strings{}) << bAccept;
        EXPECT_EQ(Messages()->GetQueueLength(), 0);
    }
}

TEST_F(MessageManagerTest, ReplacingAStyleDestroysItsObjectAndUnknownStylesQueueNothing) {
    CLabel* pFirst = AddStyle("Hint");
    EXPECT_EQ(pFirst->GetParent(), GUI()->GetRoot());
    // The reference can still be asked whether the object lives after the style is replaced, when
    // pFirst itself must no longer be used.
    const GUI::CDisplayObjectRef first(pFirst);
    // Style names ignore case: "HINT" replaces "Hint", and "hint" finds the new one.
    CLabel* pSecond = AddStyle("HINT");
    EXPECT_FALSE(first.IsAlive());
    EXPECT_EQ(Messages()->FindStyle("hint")->m_object.Get(), pSecond);
    EXPECT_EQ(Show("Nobody", "Lost", 0, "T"), -1);
    EXPECT_EQ(Messages()->GetQueueLength(), 0);
    // The id is 0, so the failed Show above used none up. The priority passed here wins over the
    // style's -1, and null properties are accepted.
    EXPECT_EQ(Messages()->ShowMessageWithPriority("Hint", "P", 7, nullptr), 0);
    EXPECT_EQ(Messages()->GetQueueHead()->m_pInfo->m_settings.m_iPriority, 7);
}

// Message functions that hide messages while the queue is walked.
int HideShown(lua_State*) {
    GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    // Called from OnShown, this hides the very message being shown, so the manager is entered
    // again before its own call has finished.
    pMessages->HideMessage(pMessages->GetShownId());
    return 0;
}

TEST_F(MessageManagerTest, QueueWalksSurviveFunctionsThatHideMessages) {
    lua_register(g_pScriptState, "HideShown", HideShown);
    CProps props;
    props.SetFloat(CRntString("Time"), 0.5f);
    // lua_register makes a global function, and "_G." gives it the same table and function form as
    // "msg.Shown".
    props.SetString(CRntString("OnShown"), "_G.HideShown");
    Messages()->AddMessageStyle("Fleeting", CLabel::Create("FleetingLabel"), &props);
    AddStyle("Timed", 0.5f, 0);
    // Each expiry shows the next "Fleeting" message, which hides itself at once.
    Show("Timed", "A");
    // Priority -1 keeps all three behind "A" with its 0, so none is shown, and none hides itself,
    // before the update.
    for (int i = 0; i < 3; ++i) Messages()->ShowMessageWithPriority("Fleeting", "F", -1, nullptr);
    EXPECT_EQ(Messages()->GetShownId(), 0);
    // 1.0 is past the 0.5 of both styles. One update has to clear "A" and the three behind it,
    // although their functions change the queue during the walk.
    GUI()->Update(1.0f);
    EXPECT_EQ(Messages()->GetQueueLength(), 0);
}

}  // namespace
