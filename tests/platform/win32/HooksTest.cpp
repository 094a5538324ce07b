// Keyboard hook chain and accessibility records.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Hooks.h"

using namespace win32;

namespace {

std::vector<int> g_calls;
HHOOK g_hOld = nullptr;
HHOOK g_hNew = nullptr;

LRESULT OldHook(int iCode, WPARAM wParam, LPARAM lParam) {
    g_calls.push_back(1);
    return CallNextHookEx(g_hOld, iCode, wParam, lParam);
}

LRESULT NewHook(int iCode, WPARAM wParam, LPARAM lParam) {
    g_calls.push_back(2);
    const auto* pEvent = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (pEvent->vkCode == 'Q') return 1;
    return CallNextHookEx(g_hNew, iCode, wParam, lParam);
}

}  // namespace

class HooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHooksStandIn();
        g_calls.clear();
    }
    void TearDown() override { ResetHooksStandIn(); }
};

TEST_F(HooksTest, EventsRunNewestHookFirstAndStopWhenSwallowed) {
    EXPECT_TRUE(SendLowLevelKey(WM_KEYDOWN, 'A'));                   // no hook: reaches the system
    EXPECT_EQ(SetWindowsHookExW(3, &OldHook, nullptr, 0), nullptr);  // only WH_KEYBOARD_LL
    g_hOld = SetWindowsHookExW(WH_KEYBOARD_LL, &OldHook, nullptr, 0);
    g_hNew = SetWindowsHookExW(WH_KEYBOARD_LL, &NewHook, nullptr, 0);
    ASSERT_NE(g_hOld, nullptr);
    EXPECT_EQ(GetKeyboardHookCount(), 2u);

    EXPECT_TRUE(SendLowLevelKey(WM_KEYDOWN, 'A'));
    EXPECT_EQ(g_calls, (std::vector<int>{2, 1}));
    g_calls.clear();
    EXPECT_FALSE(SendLowLevelKey(WM_KEYDOWN, 'Q'));
    EXPECT_EQ(g_calls, (std::vector<int>{2}));

    EXPECT_TRUE(UnhookWindowsHookEx(g_hNew));
    EXPECT_FALSE(UnhookWindowsHookEx(g_hNew));
    g_calls.clear();
    EXPECT_TRUE(SendLowLevelKey(WM_KEYDOWN, 'Q'));
    EXPECT_EQ(g_calls, (std::vector<int>{1}));
}

TEST_F(HooksTest, AccessibilityRecordsNeedTheirSize) {
    SetAccessibilitySettings(STICKYKEYS{8, 0x7E}, FILTERKEYS{24, 0x7E, 1, 2, 3, 4}, TOGGLEKEYS{8, 0x1E});
    STICKYKEYS sticky{8, 0};
    FILTERKEYS filter{24, 0, 0, 0, 0, 0};
    TOGGLEKEYS toggle{8, 0};
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETSTICKYKEYS, 8, &sticky, 0));
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETFILTERKEYS, 24, &filter, 0));
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETTOGGLEKEYS, 8, &toggle, 0));
    EXPECT_EQ(sticky.dwFlags, 0x7Eu);
    EXPECT_EQ(filter.iBounceMSec, 4u);
    EXPECT_EQ(toggle.dwFlags, 0x1Eu);

    STICKYKEYS bad{4, 1};
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETSTICKYKEYS, 4, &bad, 0));
    EXPECT_FALSE(SystemParametersInfoW(SPI_SETSTICKYKEYS, 4, &bad, 0));
    EXPECT_EQ(GetAccessibilitySetCount(), 0u);

    TOGGLEKEYS cleared{8, 0};
    EXPECT_TRUE(SystemParametersInfoW(SPI_SETTOGGLEKEYS, 8, &cleared, 0));
    GetAccessibilitySettings(nullptr, nullptr, &toggle);
    EXPECT_EQ(toggle.dwFlags, 0u);
    EXPECT_EQ(GetAccessibilitySetCount(), 1u);
}
