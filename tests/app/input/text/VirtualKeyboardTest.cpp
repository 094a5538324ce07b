// Text entry: Steam's dialog first, keyboard typing through the window's
// character hook as the fallback, and the script request.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <optional>
#include <string>
#include <vector>

#include "base/log/Assert.h"
#include "game/core/script/ScriptState.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "services/input/text/GameText.h"
#include "services/input/text/VirtualKeyboard.h"
#include "services/steam/SteamFacade.h"
#include "services/steam/SteamManager.h"
#include "window/WindowLayer.h"

using base::sys::win::steamworks::CSteamManager;

namespace {

steam::CLocalSteamService& Service() { return steam::CLocalSteamService::Get(); }

// What the callback received: user value and text (nullopt: null text).
struct SResult {
    uint32_t uUserValue;
    std::optional<std::string> text;
};
// Request is given a plain function and a user value, so the results are gathered here rather than
// in the fixture. SetUp empties the list before each test.
std::vector<SResult> g_results;

// Copies the text while the callback runs, so no check relies on the caller's pointer afterwards.
// Null is kept apart from an empty string because a cancelled entry is reported with a null text.
void Record(uint32_t uUserValue, const char* szText) {
    g_results.push_back({uUserValue, szText != nullptr ? std::optional<std::string>(szText) : std::nullopt});
}

// Accepts the filter and does nothing with it, so starting Steam in a test installs no crash
// handler through this path.
void NoCrashFilter(CSteamManager::TCrashFilter) {}

class VirtualKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        g_results.clear();
        Service().Reset();
        win32::SetTestClock(100000);
        CSteamManager::SetCrashFilterInstaller(&NoCrashFilter);
        // Starts from a null hook, so a non-null one seen later in a test was set by the keyboard.
        WindowHooks.CharHook = nullptr;
        m_pKeyboard = CVirtualKeyboard::GetInstance();
        m_pKeyboard->SetEnabled(true);
    }
    void TearDown() override {
        // The keyboard goes first, while Steam and the test clock are still in place. One test has
        // already destroyed it by this point, so a second call must be harmless.
        CVirtualKeyboard::DestroyInstance();
        SteamStop();
        CSteamManager::SetCrashFilterInstaller(nullptr);
        win32::UseRealClock();
        Service().Reset();
    }
    // Types through the window's character hook, as WM_CHAR does.
    static void Type(const std::u16string& text) {
        // The hook is checked before each unit because Enter and Escape remove it. They can
        // therefore only stand last in the text: "z\r" passes, while a unit after the "\r" would
        // fail here.
        for (char16_t c : text) {
            ASSERT_NE(WindowHooks.CharHook, nullptr);
            WindowHooks.CharHook(c);
        }
    }
    static std::u16string Edit(CVirtualKeyboard* p) { return std::u16string(p->GetEditText()); }

    CVirtualKeyboard* m_pKeyboard = nullptr;
};

}  // namespace

TEST_F(VirtualKeyboard, SteamDialogAnswersAtOnce) {
    ASSERT_TRUE(SteamStart());
    Service().ScriptTextInput("Caf\xC3\xA9 \xE2\x82\xAC", true);
    m_pKeyboard->SetInitialText("Old");
    EXPECT_TRUE(m_pKeyboard->Request(&Record, 42, 1, 2, 127));
    // No Update has run yet, so the callback was called from within Request itself. The dialog's
    // UTF-8 arrives as game text: C3 A9 becomes E9, and E2 82 AC, the euro sign, becomes 80.
    ASSERT_EQ(g_results.size(), 1u);
    EXPECT_EQ(g_results[0].uUserValue, 42u);
    EXPECT_EQ(g_results[0].text, std::string("Caf\xE9 \x80"));
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_IDLE);
    EXPECT_EQ(WindowHooks.CharHook, nullptr);
    EXPECT_EQ(m_pKeyboard->GetRequestId0(), 1u);
    EXPECT_EQ(m_pKeyboard->GetRequestId1(), 2u);
    m_pKeyboard->Update();
    EXPECT_EQ(g_results.size(), 1u) << "delivered once";

    // An empty entry leaves the initial text.
    Service().ScriptTextInput("", true);
    m_pKeyboard->SetInitialText("Hero\xE9");
    // The scripted answer is empty, so the callback gets the initial text back unchanged,
    // including its E9 byte.
    EXPECT_TRUE(m_pKeyboard->Request(&Record, 0, 0, 0, -1));
    ASSERT_EQ(g_results.size(), 2u);
    EXPECT_EQ(g_results[1].text, std::string("Hero\xE9"));
    ASSERT_FALSE(Service().GetTextInputRequests().empty());
    EXPECT_EQ(Service().GetTextInputRequests().back().uCharMax, 127u) << "a limit of -1 admits 127 in Steam";

    // Steam runs but cannot show its dialog: the keyboard takes over.
    Service().SetTextInputAvailable(false);
    // Request still returns true when the dialog is refused; only the state shows that typing has
    // begun. The initial text set for the previous request is still held and fills the edit
    // buffer, and its five units just meet the limit of 5.
    EXPECT_TRUE(m_pKeyboard->Request(&Record, 0, 0, 0, 5));
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_TYPING);
    EXPECT_EQ(Edit(m_pKeyboard), u"Hero\xE9");
    EXPECT_NE(WindowHooks.CharHook, nullptr);
}

#if PROJECT_ASSERTS_ENABLED
TEST_F(VirtualKeyboard, RequestWithoutCallbackIsAContractFault) {
    // In this style GoogleTest runs the test program afresh for the death check instead of going
    // on from a bare fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(m_pKeyboard->Request(nullptr, 5, 6, 7, 10), "assertion 'pCallback != nullptr'");
}
#endif

TEST_F(VirtualKeyboard, KeyboardTypingWithLiveUpdatesAndAcceptance) {
    // Steam is not running: the keyboard takes the request.
    m_pKeyboard->SetInitialText(
        "\x80"
        "a");
    // Byte 80 becomes U+20AC here, while the plain conversion below leaves it as U+0080.
    EXPECT_EQ(std::u16string(m_pKeyboard->GetInitialWide()), (std::u16string{0x20AC, u'a'}));
    std::u16string plain(8, 0);
    GameTextToWide("\x80", plain.data(), plain.size());
    EXPECT_EQ(plain[0], 0x80) << "only the initial text swaps in the euro sign";

    EXPECT_TRUE(m_pKeyboard->Request(&Record, 9, 0, 0, 4));
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_TYPING);
    EXPECT_EQ(m_pKeyboard->GetLength(), 2u);
    EXPECT_TRUE(g_results.empty());

    // The two initial units count towards the limit of 4, so the euro sign and "b" fit while "c"
    // and "d" are dropped. Dropped keys send no live update, which leaves two results.
    Type(std::u16string{0x20AC, u'b', u'c', u'd'});
    EXPECT_EQ(Edit(m_pKeyboard), (std::u16string{0x20AC, u'a', 0x20AC, u'b'})) << "typing stops at the limit";
    ASSERT_EQ(g_results.size(), 2u) << "a live update per key admitted";
    // Live updates carry the euro sign as AC, the low byte of U+20AC, unlike the accepted result
    // further down, which carries 80. The literal is split because a hex escape would otherwise
    // swallow the "a" or "b" after it.
    EXPECT_EQ(g_results[1].text, std::string("\xAC"
                                             "a\xAC"
                                             "b"));

    // Enter only changes the state and releases the hook; the callback waits for Update, which
    // then returns the keyboard to idle.
    Type(u"\r");
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_ACCEPTED);
    EXPECT_EQ(WindowHooks.CharHook, nullptr);
    EXPECT_EQ(g_results.size(), 2u) << "the result waits for the next update";
    m_pKeyboard->Update();
    ASSERT_EQ(g_results.size(), 3u);
    EXPECT_EQ(g_results[2].uUserValue, 9u);
    EXPECT_EQ(g_results[2].text, std::string("\x80"
                                             "a\x80"
                                             "b"));
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_IDLE);
    m_pKeyboard->Update();
    EXPECT_EQ(g_results.size(), 3u);
}

TEST_F(VirtualKeyboard, BackspaceEscapeAndRefusedUnits) {
    EXPECT_TRUE(m_pKeyboard->Request(&Record, 1, 0, 0, 10));
    Type(u"\b");
    EXPECT_EQ(m_pKeyboard->GetLength(), 0u);
    EXPECT_TRUE(g_results.empty()) << "backspace at length 0 does nothing";

    // Control characters and units whose game text would hold a 0 are refused.
    Type(std::u16string{u'\t', 0x01, 0x30FF, 0x0100, u'x', 0x3042});
    EXPECT_EQ(Edit(m_pKeyboard), (std::u16string{u'x', 0x3042}));
    // Backspace takes away one wide unit, not one byte: U+3042 is two bytes in game text and goes
    // in a single step. The shorter text is sent as a live update as well.
    Type(u"\b");
    EXPECT_EQ(Edit(m_pKeyboard), u"x");
    ASSERT_FALSE(g_results.empty());
    EXPECT_EQ(g_results.back().text, std::string("x"));

    const size_t uBefore = g_results.size();
    Type(u"\x1b");
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_CANCELLED);
    EXPECT_EQ(g_results.size(), uBefore);
    m_pKeyboard->Update();
    ASSERT_EQ(g_results.size(), uBefore + 1);
    EXPECT_FALSE(g_results.back().text.has_value()) << "a cancelled entry gives a null text";
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_IDLE);
}

TEST_F(VirtualKeyboard, LimitsOfTheEditBuffer) {
    // When typing, 0 and -1 both admit no key, although Steam's dialog reads -1 as 127. Cancel and
    // Update close each request so that the next one starts from idle.
    for (int32_t iLimit : {0, -1}) {
        EXPECT_TRUE(m_pKeyboard->Request(&Record, 0, 0, 0, iLimit));
        Type(u"abc");
        EXPECT_EQ(m_pKeyboard->GetLength(), 0u) << iLimit;
        m_pKeyboard->Cancel();
        m_pKeyboard->Update();
    }
    // A large limit still ends at the buffer.
    g_results.clear();
    EXPECT_TRUE(m_pKeyboard->Request(&Record, 0, 0, 0, 5000));
    // Far more keys than the buffer takes, with the limit of 5000 out of reach, so the buffer
    // alone stops them. One unit stays free for the terminating 0.
    for (int i = 0; i < 1100; ++i) WindowHooks.CharHook(0x4E00);
    EXPECT_EQ(m_pKeyboard->GetLength(), CVirtualKeyboard::kEditUnits - 1);
    m_pKeyboard->Accept();
    m_pKeyboard->Update();
    ASSERT_FALSE(g_results.empty());
    ASSERT_TRUE(g_results.back().text.has_value());
    // U+4E00 is written as "@[04e00]", eight bytes, so 127 of them make 1016 bytes. The wide
    // buffer holds more units than the game text can carry, and the surplus is cut between codes,
    // never inside one.
    EXPECT_EQ(g_results.back().text->size(), 127u * 8u) << "the game text is cut at a whole character";

    // A long initial text is cut to the wide buffer.
    m_pKeyboard->SetInitialText(std::string(700, 'q').c_str());
    EXPECT_EQ(std::u16string(m_pKeyboard->GetInitialWide()).size(), CVirtualKeyboard::kInitialUnits - 1);
}

TEST_F(VirtualKeyboard, AcceptAndCancelOnlyWhileEnabledAndTyping) {
    m_pKeyboard->Accept();
    m_pKeyboard->Cancel();
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_IDLE);

    EXPECT_TRUE(m_pKeyboard->Request(&Record, 0, 0, 0, 10));
    // Disabling does not end the request: Accept is ignored, the state stays typing, and the entry
    // can go on once the keyboard is enabled again.
    m_pKeyboard->SetEnabled(false);
    m_pKeyboard->Accept();
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_TYPING);
    m_pKeyboard->SetEnabled(true);
    Type(u"ok");
    m_pKeyboard->Accept();
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_ACCEPTED);
    EXPECT_EQ(WindowHooks.CharHook, nullptr);
    m_pKeyboard->Update();
    EXPECT_EQ(g_results.back().text, std::string("ok"));

    // Destroyed while typing: the hook goes with it.
    EXPECT_TRUE(m_pKeyboard->Request(&Record, 0, 0, 0, 10));
    EXPECT_NE(WindowHooks.CharHook, nullptr);
    CVirtualKeyboard::DestroyInstance();
    EXPECT_EQ(WindowHooks.CharHook, nullptr);
}

TEST_F(VirtualKeyboard, ScriptRequestCallsItsFunctionOnce) {
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    // The function stores a marker for nil, since inserting nil would add no entry and a cancelled
    // call would leave no trace in the list.
    ASSERT_EQ(luaL_dostring(g_pScriptState,
                            "Notes = {got = {}}; function Notes.OnText(t) "
                            "table.insert(Notes.got, t == nil and '<nil>' or t) end"),
              0);
    EXPECT_TRUE(m_pKeyboard->RequestFromScript("Notes.OnText", "Hi\xE9", "T", "D"));
    EXPECT_STREQ(m_pKeyboard->GetTitle(), "T");
    EXPECT_STREQ(m_pKeyboard->GetDescription(), "D");
    EXPECT_EQ(m_pKeyboard->GetState(), CVirtualKeyboard::E_STATE_TYPING);
    EXPECT_FALSE(m_pKeyboard->RequestFromScript("Notes.OnText", "", "T", "D")) << "only while idle";
    // A script request has the limit -1, so "z" is refused and only the Enter takes effect. The
    // script receives the initial text as it was.
    Type(u"z\r");
    m_pKeyboard->Update();
    // The function name is cleared after the call, so a later Update cannot call it again.
    EXPECT_STREQ(m_pKeyboard->GetScriptFunction(), "");

    EXPECT_TRUE(m_pKeyboard->RequestFromScript("Notes.OnText", "", "T", "D"));
    Type(u"\x1b");
    m_pKeyboard->Update();

    ASSERT_EQ(luaL_dostring(g_pScriptState, "return table.concat(Notes.got, '|')"), 0);
    // Two entries show one call for each accepted or cancelled request. The refused request in
    // between added none.
    EXPECT_STREQ(lua_tostring(g_pScriptState, -1), "Hi\xE9|<nil>") << "limit -1: the keyboard admits no key";
    lua_pop(g_pScriptState, 1);
    DestroyScriptState();
}
