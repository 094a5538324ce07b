// SDL's key, focus, close and quit events as window messages.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/win32/Hooks.h"
#include "platform/win32/SdlEvents.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/Window.h"

using namespace win32;

namespace {

LRESULT QuietProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

LRESULT SwallowAlt(int iCode, WPARAM wParam, LPARAM lParam) {
    const DWORD dwKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode;
    if (iCode == HC_ACTION && (dwKey == VK_LMENU || dwKey == VK_RMENU)) return 1;
    return CallNextHookEx(nullptr, iCode, wParam, lParam);
}

class SdlEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("HEADLESS_FRAMES");
        ResetWindowStandIn();
        ResetHooksStandIn();
        WNDCLASSW windowClass;
        windowClass.lpfnWndProc = &QuietProc;
        windowClass.lpszClassName = L"SdlClass";
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        m_hWnd = CreateWindowExW(0, L"SdlClass", L"", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        ResetHooksStandIn();
        ResetWindowStandIn();
    }

    static void PushKey(SDL_Scancode eScancode, bool bDown, uint16_t uMod = 0, bool bRepeat = false) {
        SDL_Event event = {};
        event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = bRepeat ? 1 : 0;
        event.key.keysym.scancode = eScancode;
        event.key.keysym.mod = uMod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    static void PushWindowEvent(uint8_t uWhat) {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = uWhat;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The next message, or WM_NULL (0) when none waits.
    static MSG Next() {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return MSG();
        return msg;
    }

    HWND m_hWnd = nullptr;
};

}  // namespace

TEST_F(SdlEventsTest, KeysBecomeKeyMessages) {
    struct SCase {
        const char* szWhat;
        SDL_Scancode eScancode;
        bool bDown;
        uint16_t uMod;
        bool bRepeat;
        UINT uMessage;
        WPARAM wKey;
        uint32_t uBits;
    };
    const SCase cases[] = {
        {"space down", SDL_SCANCODE_SPACE, true, 0, false, WM_KEYDOWN, VK_SPACE, 0x00390001u},
        {"space repeat", SDL_SCANCODE_SPACE, true, 0, true, WM_KEYDOWN, VK_SPACE, 0x40390001u},
        {"space up", SDL_SCANCODE_SPACE, false, 0, false, WM_KEYUP, VK_SPACE, 0xC0390001u},
        {"a", SDL_SCANCODE_A, true, 0, false, WM_KEYDOWN, 'A', 0x001E0001u},
        {"up arrow (extended)", SDL_SCANCODE_UP, true, 0, false, WM_KEYDOWN, VK_UP, 0x01480001u},
        {"right shift", SDL_SCANCODE_RSHIFT, true, 0, false, WM_KEYDOWN, VK_SHIFT, 0x00360001u},
        {"F10", SDL_SCANCODE_F10, true, 0, false, WM_SYSKEYDOWN, VK_F10, 0x00440001u},
        {"left Alt", SDL_SCANCODE_LALT, true, 0, false, WM_SYSKEYDOWN, VK_MENU, 0x20380001u},
        {"Alt+x up", SDL_SCANCODE_X, false, KMOD_LALT, false, WM_SYSKEYUP, 'X', 0xE02D0001u},
    };
    for (const SCase& c : cases) {
        PushKey(c.eScancode, c.bDown, c.uMod, c.bRepeat);
        const MSG msg = Next();
        EXPECT_EQ(msg.hwnd, m_hWnd) << c.szWhat;
        EXPECT_EQ(msg.message, c.uMessage) << c.szWhat;
        EXPECT_EQ(msg.wParam, c.wKey) << c.szWhat;
        EXPECT_EQ(static_cast<uint32_t>(msg.lParam), c.uBits) << c.szWhat;
    }
    // A key with no virtual key, and other SDL events, give no message.
    PushKey(SDL_SCANCODE_F24, true);
    SDL_Event other = {};
    other.type = SDL_CONTROLLERBUTTONDOWN;
    SDL_PushEvent(&other);
    EXPECT_EQ(Next().message, 0u);
}

TEST_F(SdlEventsTest, KeysSwallowedByAKeyboardHookReachNoWindow) {
    ASSERT_NE(SetWindowsHookExW(WH_KEYBOARD_LL, &SwallowAlt, nullptr, 0), nullptr);
    PushKey(SDL_SCANCODE_RALT, true);
    PushKey(SDL_SCANCODE_LALT, false);
    PushKey(SDL_SCANCODE_E, true);
    const MSG msg = Next();
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('E'));
    EXPECT_EQ(Next().message, 0u);
}

TEST_F(SdlEventsTest, FocusCloseAndQuitBecomeWindowMessages) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MOVED);  // not translated
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    MSG msg = Next();
    EXPECT_EQ(msg.message, WM_ACTIVATEAPP);
    EXPECT_EQ(msg.wParam, 1u);
    msg = Next();
    EXPECT_EQ(msg.message, WM_ACTIVATEAPP);
    EXPECT_EQ(msg.wParam, 0u);
    msg = Next();
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, m_hWnd);
    EXPECT_EQ(Next().message, 0u);

    // SDL_QUIT closes every window, as a close signal does.
    HWND hSecond = CreateWindowExW(0, L"SdlClass", L"", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    const MSG first = Next();
    const MSG second = Next();
    EXPECT_EQ(first.message, WM_CLOSE);
    EXPECT_EQ(second.message, WM_CLOSE);
    EXPECT_NE(first.hwnd, second.hwnd);
    EXPECT_TRUE(first.hwnd == hSecond || second.hwnd == hSecond);
}

// Without SDL's events (no SDL window was ever made here), the pump delivers
// only its own queue.
TEST(SdlEventsHeadlessTest, WithoutSdlEventsThePumpIsUnchanged) {
    unsetenv("HEADLESS_FRAMES");
    ResetWindowStandIn();
    SetSdlWindowsEnabled(false);
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = &QuietProc;
    windowClass.lpszClassName = L"PlainClass";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND hWnd = CreateWindowExW(0, L"PlainClass", L"", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SetSdlWindowsEnabled(true);
        ResetWindowStandIn();
        GTEST_SKIP() << "SDL video was started by an earlier case in this process";
    }
    PostMessageW(hWnd, WM_COMMAND, 1, 2);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_COMMAND);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetQueuedMessageCount(), 0u);
    SetSdlWindowsEnabled(true);
    ResetWindowStandIn();
}
