// The SDL window behind each stand-in window.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/win32/SdlWindow.h"
#include "platform/win32/Window.h"

namespace {

win32::LRESULT Proc(win32::HWND, win32::UINT, win32::WPARAM, win32::LPARAM) { return 0; }

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::ResetWindowStandIn();
        win32::WNDCLASSW windowClass;
        windowClass.lpfnWndProc = &Proc;
        windowClass.lpszClassName = L"SdlTest";
        ASSERT_NE(win32::RegisterClassW(&windowClass), 0);
    }
    void TearDown() override {
        // Restored here and not in the test body, so that it also happens when an ASSERT leaves
        // that body early.
        win32::SetSdlWindowsEnabled(true);
        win32::ResetWindowStandIn();
    }
};

TEST_F(SdlWindowTest, EveryWindowHasAnOpenGlWindowOfItsClientSize) {
    // A caption adds 6 pixels across and 29 down (see AdjustWindowRectEx).
    win32::HWND hWnd = win32::CreateWindowExW(0, L"SdlTest", L"Hero", win32::WS_CAPTION, 0, 0, 70, 69, nullptr, nullptr,
                                              nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    ASSERT_TRUE(win32::IsSdlVideoAvailable());
    SDL_Window* pWindow = win32::GetSdlWindow(hWnd);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_OPENGL, 0u);
    int iWidth = 0;
    int iHeight = 0;
    SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
    // The size given at creation is the outer one: 70 - 6 = 64 across and 69 - 29 = 40 down.
    EXPECT_EQ(iWidth, 64);
    EXPECT_EQ(iHeight, 40);
    EXPECT_STREQ(SDL_GetWindowTitle(pWindow), "Hero");
    // Sizing and showing reach the SDL window.
    win32::SetWindowPos(hWnd, nullptr, 0, 0, 106, 109, win32::SWP_SHOWWINDOW);
    SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
    // SetWindowPos takes outer sizes too: 106 - 6 = 100 and 109 - 29 = 80.
    EXPECT_EQ(iWidth, 100);
    EXPECT_EQ(iHeight, 80);
    EXPECT_NE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_SHOWN, 0u);
    win32::ShowWindow(hWnd, win32::SW_HIDE);
    EXPECT_NE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_TRUE(win32::DestroyWindow(hWnd));
    EXPECT_EQ(win32::GetSdlWindow(hWnd), nullptr);
}

TEST_F(SdlWindowTest, WindowsStayHeadlessWhenSwitchedOff) {
    win32::SetSdlWindowsEnabled(false);
    win32::HWND hWnd =
        win32::CreateWindowExW(0, L"SdlTest", L"Hero", 0, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(win32::GetSdlWindow(hWnd), nullptr);
    EXPECT_TRUE(win32::DestroyWindow(hWnd));
}

}  // namespace
