// The device layer: creation and format choice, window styles, the
// lost-device sequence, display modes and presenting, on the headless device.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "platform/d3d9/TestControls.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "window/WindowLayer.h"

using namespace qvapi::windx9;
using namespace d3d9;

namespace {

int Frame() { return 1; }

// Device, windows, clock and scripted results are global state shared by the tests. The fixture
// starts nothing by itself: a test calls Start when it needs a device, and TearDown puts the
// globals back even after an assertion has ended the test early.
class DeviceLayer : public ::testing::Test {
protected:
    void TearDown() override {
        // This also runs when a start failed or the test has already shut the device down, so
        // ShutdownDevice has to accept having nothing to close.
        ShutdownDevice();
        ClearViewportStack();
        d3d9::test::ResetTestControls();
        win32::SetScreenBitsPerPixel(32);
        win32::UseRealClock();
        ResetWindowLayer();
    }

    // Hands back InitDevice's own result without asserting on it, so that tests can expect a start
    // to fail.
    bool Start(uint32_t uWidth, uint32_t uHeight, bool bFullScreen) {
        SDeviceStartParams params;
        params.uWidth = uWidth;
        params.uHeight = uHeight;
        params.bFullScreen = bFullScreen;
        params.pfnFrame = &Frame;
        return InitDevice(params);
    }
};

TEST_F(DeviceLayer, ChoosesBackBufferAndDepthFormats) {
    struct SCase {
        const char* szName;
        int iDesktopBits;
        uint32_t uWidth, uHeight;
        bool bFullScreen;
        std::vector<D3DDISPLAYMODE> modes;  // empty: the default list
        bool bStarts;
        D3DFORMAT eBackBuffer, eDepth;
    };
    // In a window the back buffer format follows the desktop's depth, which is why 24 bits fails
    // there. The same 24-bit desktop starts in full screen, where the size has to match a listed
    // mode exactly: 1366 by 768 is found, 1000 by 700 is not. A window on a 16-bit desktop just
    // needs some mode at least as large.
    const std::vector<SCase> cases = {
        {"32-bit desktop", 32, 640, 480, false, {}, true, D3DFMT_X8R8G8B8, D3DFMT_D24S8},
        // The first 16-bit candidate with a mode at least as large; D15S1 is not available.
        {"16-bit desktop", 16, 640, 480, false, {}, true, D3DFMT_R5G6B5, D3DFMT_D16},
        {"16-bit, A1R5G5B5 first",
         16,
         640,
         480,
         false,
         {{1024, 768, 60, D3DFMT_A1R5G5B5}, {1024, 768, 60, D3DFMT_R5G6B5}},
         true,
         D3DFMT_A1R5G5B5,
         D3DFMT_D16},
        {"16-bit, no mode large enough",
         16,
         1600,
         1200,
         false,
         {{1024, 768, 60, D3DFMT_R5G6B5}},
         false,
         D3DFMT_UNKNOWN,
         D3DFMT_UNKNOWN},
        {"24-bit desktop", 24, 640, 480, false, {}, false, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
        {"full screen, exact mode", 24, 1366, 768, true, {}, true, D3DFMT_X8R8G8B8, D3DFMT_D24S8},
        {"full screen, no exact mode", 32, 1000, 700, true, {}, false, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        win32::SetScreenBitsPerPixel(c.iDesktopBits);
        // The mode list is global and outlives a case, so an empty list must switch back to the
        // default one explicitly.
        if (c.modes.empty()) {
            d3d9::test::UseDefaultAdapterModes();
        } else {
            d3d9::test::SetAdapterModes(c.modes);
        }
        ASSERT_EQ(Start(c.uWidth, c.uHeight, c.bFullScreen), c.bStarts);
        if (c.bStarts) {
            EXPECT_EQ(GetBackBufferFormat(), c.eBackBuffer);
            EXPECT_EQ(GetDepthStencilFormat(), c.eDepth);
            EXPECT_EQ(GetDeviceState(), DS_OK);
            EXPECT_NE(GetDefaultTexture(), nullptr);
            EXPECT_EQ(GetBackBufferWidth(), c.uWidth);
        } else {
            // A failed start leaves no window behind.
            EXPECT_EQ(win32::GetWindowCount(), 0u);
            EXPECT_EQ(GetMainWindow(), nullptr);
        }
        // The next case needs to start without a device or window, and this has to work after a
        // failed start too.
        ShutdownDevice();
        ResetWindowLayer();
    }
}

TEST_F(DeviceLayer, PresentParametersAndWindowStyleFollowTheMode) {
    // Recording begins before the start, so that device creation is the first call in the list.
    d3d9::test::EnableCallRecorder(true);
    ASSERT_TRUE(Start(640, 480, false));
    const std::vector<std::string> calls = d3d9::test::TakeRecordedCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "CreateDevice(0, 1, 0x54, 640, 480, 0, 1)");
    EXPECT_EQ(GetDevice()->GetBehaviorFlags(), 0x54u);
    // A reference, not a copy: the checks after the mode change below read the new parameters
    // through the same name.
    const D3DPRESENT_PARAMETERS& pp = GetPresentParameters();
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_UNKNOWN);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(pp.BackBufferCount, 1u);
    EXPECT_TRUE(pp.EnableAutoDepthStencil);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24S8);
    win32::SWindowState window;
    ASSERT_TRUE(win32::GetWindowState(GetMainWindow(), &window));
    // Caption, clip siblings and clip children: 0xC00000 + 0x4000000 + 0x2000000. The extended
    // style 0x300 is a window edge plus a client edge.
    EXPECT_EQ(window.dwStyle, 0x6C00000u);
    EXPECT_EQ(window.dwExStyle, 0x300u);
    EXPECT_FALSE(window.bTopmost);
    EXPECT_TRUE(window.bVisible);
    EXPECT_EQ(WindowHooks.ActivateHook, &OnAppActivate);
    // The cursor hook is installed in full screen and absent in a window, where the arrow stays
    // visible; the checks after the mode change expect the reverse of these.
    EXPECT_EQ(WindowHooks.SetCursorHook, nullptr);
    EXPECT_TRUE(GetDevice()->IsCursorShown());

    // To full screen: the found format, discard, and the interval chosen at creation.
    PushViewport(0, 0, 640, 480, 0.0f, 1.0f);
    TRenderTargetInfo* pTarget = nullptr;
    // Something of the layer's own that a reset destroys. It is bound as well, so that the test
    // can see both the binding dropped and the objects made again.
    AllocRenderTarget(64, 32, 1, &pTarget);
    ASSERT_NE(pTarget, nullptr);
    BindRenderTarget(pTarget);
    ASSERT_TRUE(ChangeDisplayMode(1280, 720, true));
    // The reset dropped every device binding, and the caches with them.
    EXPECT_EQ(GetCurrentRenderTarget(), nullptr);
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_FALSE(pp.Windowed);
    EXPECT_EQ(GetScreenWidth(), 1280u);
    EXPECT_EQ(GetBackBufferWidth(), 1280u);
    EXPECT_EQ(GetBackBufferHeight(), 720u);
    // SWindowState is a snapshot, so it has to be fetched again after the mode change.
    ASSERT_TRUE(win32::GetWindowState(GetMainWindow(), &window));
    EXPECT_EQ(window.dwStyle, win32::WS_DLGFRAME);
    EXPECT_EQ(window.dwExStyle, win32::WS_EX_APPWINDOW);
    EXPECT_TRUE(window.bTopmost);
    EXPECT_EQ(window.iWidth, 1286);  // a dialog frame adds 3 pixels each side
    EXPECT_EQ(WindowHooks.SetCursorHook, &OnSetCursor);
    EXPECT_FALSE(GetDevice()->IsCursorShown());
    D3DVIEWPORT9 top;
    // The viewport pushed above was 640 wide. After the change the top of the stack covers the new
    // back buffer.
    ASSERT_TRUE(GetTopViewport(top));
    EXPECT_EQ(top.Width, 1280u);
    // The render target keeps its record and has new device objects.
    EXPECT_NE(pTarget->pTexture->pTexture, nullptr);
    EXPECT_NE(pTarget->pColorSurface, nullptr);
    EXPECT_EQ(pTarget->pDepthSurface, nullptr) << "no larger than the back buffer: it draws with the default depth";
    // A successful mode change still leaves the state at needs-reset; it is the next
    // CheckDeviceState that moves it back to OK, so nothing should assume the device is ready
    // straight after the change.
    EXPECT_EQ(GetDeviceState(), DS_NEEDS_RESET);
    EXPECT_TRUE(CheckDeviceState());
    EXPECT_EQ(GetDeviceState(), DS_OK);
    FreeRenderTarget(pTarget);
}

TEST_F(DeviceLayer, FailedResetKeepsTheOldSizeAndIsRetried) {
    ASSERT_TRUE(Start(640, 480, false));
    // The test clock makes pauses measurable without waiting.
    win32::SetTestClock(1000);
    // One scripted failure: it is used up by the mode change, and the resets after it go through.
    d3d9::test::ScriptResults("Reset", {D3DERR_DEVICELOST});
    EXPECT_FALSE(ChangeDisplayMode(1280, 720, true));
    // The new size must not stick when the reset fails. Layer, window mode and present parameters
    // all go back to 640 by 480, because the retry below resets with whatever they hold.
    EXPECT_EQ(GetScreenWidth(), 640u);
    EXPECT_EQ(GetScreenHeight(), 480u);
    EXPECT_FALSE(IsFullScreen());
    EXPECT_EQ(GetPresentParameters().BackBufferWidth, 640u);
    EXPECT_TRUE(GetPresentParameters().Windowed);
    EXPECT_EQ(GetDeviceState(), DS_NEEDS_RESET);
    // The device waits for its reset: the next frame start resets it at the old size.
    EXPECT_FALSE(CheckDeviceState());
    // The frame start that did the reset paused once, for 10 ms, and reported false, so that frame
    // is skipped. The one after it is usable.
    EXPECT_EQ(win32::timeGetTime(), 1010u);
    EXPECT_TRUE(CheckDeviceState());
    EXPECT_EQ(GetBackBufferWidth(), 640u);
    EXPECT_NE(GetBackBufferSurface(), nullptr);
    EXPECT_NE(GetDefaultDepthSurface(), nullptr);
}

TEST_F(DeviceLayer, LostDeviceSequence) {
    ASSERT_TRUE(Start(320, 240, false));
    win32::SetTestClock(0);
    d3d9::test::ScriptResults("TestCooperativeLevel", {D3DERR_DEVICELOST});
    EXPECT_FALSE(CheckDeviceState());
    EXPECT_EQ(GetDeviceState(), DS_LOST);

    // Not reset: resources released, the device reset and rebuilt; this frame is skipped.
    TRenderTargetInfo* pTarget = nullptr;
    AllocRenderTarget(16, 16, 0, &pTarget);
    ASSERT_NE(pTarget, nullptr);
    d3d9::test::EnableCallRecorder(true);
    // Two results, because the device is asked twice during this one check. One left over would
    // make the check that follows the reset fail.
    d3d9::test::ScriptResults("TestCooperativeLevel", {D3DERR_DEVICENOTRESET, D3DERR_DEVICENOTRESET});
    EXPECT_FALSE(CheckDeviceState());
    EXPECT_EQ(GetDeviceState(), DS_NEEDS_RESET);
    const std::vector<std::string> calls = d3d9::test::TakeRecordedCalls();
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "Reset(320, 240, 0, 1)") != calls.end());
    EXPECT_EQ(win32::timeGetTime(), 10u);
    // The caller's record stays at the same address and has a new texture behind it, so pointers
    // to a render target remain usable across a reset.
    EXPECT_NE(pTarget->pTexture->pTexture, nullptr);
    EXPECT_TRUE(CheckDeviceState());

    // Other failures are errors.
    d3d9::test::ScriptResults("TestCooperativeLevel", {D3DERR_INVALIDCALL});
    EXPECT_FALSE(CheckDeviceState());
    EXPECT_EQ(GetDeviceState(), DS_ERROR);

    // Lost at the end of a frame, usable after the pause.
    d3d9::test::ScriptResults("TestCooperativeLevel", {D3DERR_DEVICELOST, D3D_OK});
    // The device is asked again after a pause of 10 ms, which takes the clock from 10 to 20. A
    // second lost answer makes the call give up, as the next lines show.
    EXPECT_TRUE(WaitForDevice());
    EXPECT_EQ(win32::timeGetTime(), 20u);
    d3d9::test::ScriptResults("TestCooperativeLevel", {D3DERR_DEVICELOST, D3DERR_DEVICELOST});
    EXPECT_FALSE(WaitForDevice());

    // Lost devices present nothing.
    d3d9::test::ScriptResults("TestCooperativeLevel", {D3DERR_DEVICELOST});
    // Taking the calls empties the list, so the loop below sees the calls of this one frame.
    d3d9::test::TakeRecordedCalls();
    PresentFrame();
    for (const std::string& sCall : d3d9::test::TakeRecordedCalls()) EXPECT_NE(sCall, "Present()");
    // The scripted loss is spent, so this second frame does present.
    PresentFrame();
    const std::vector<std::string> presented = d3d9::test::TakeRecordedCalls();
    EXPECT_TRUE(std::find(presented.begin(), presented.end(), "Present()") != presented.end());
    EXPECT_EQ(win32::GetCursor(), GetArrowCursor()) << "a windowed frame shows the arrow";
    FreeRenderTarget(pTarget);
}

TEST_F(DeviceLayer, RestoreDeviceGivesUpOnlyOnDriverInternalError) {
    ASSERT_TRUE(Start(320, 240, false));
    win32::SetTestClock(0);
    d3d9::test::ScriptResults("TestCooperativeLevel",
                              {D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET, D3DERR_DEVICENOTRESET});
    // The first failure is one the loop retries; the driver's internal error is the one that ends
    // it.
    d3d9::test::ScriptResults("Reset", {D3DERR_DEVICELOST, D3DERR_DRIVERINTERNALERROR});
    EXPECT_FALSE(RestoreDevice());
    // Two lost waits, then a failed reset (and its pause), then the one it gives up on.
    EXPECT_EQ(win32::timeGetTime(), 50u);
    // The frame start releases the device's objects first, so the next reset goes through.
    EXPECT_FALSE(CheckDeviceState());
    EXPECT_TRUE(CheckDeviceState());
}

TEST_F(DeviceLayer, DisplayModesAreDistinctAndNarrowerThanOnePointEight) {
    // 1280 by 720 is listed at two refresh rates and counts once. 2560 / 1080 is 2.37 and so too
    // wide, while 1920 / 1080 is 1.78 and stays.
    D3DDISPLAYMODE aModes[] = {{1280, 720, 60, D3DFMT_X8R8G8B8},  {1280, 720, 75, D3DFMT_X8R8G8B8},
                               {640, 480, 60, D3DFMT_R5G6B5},     {1920, 1080, 60, D3DFMT_X8R8G8B8},
                               {2560, 1080, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}};
    d3d9::test::SetAdapterModes(std::vector<D3DDISPLAYMODE>(std::begin(aModes), std::end(aModes)));
    // With a null array the modes are counted and not stored, so a caller can ask for the number
    // first. The array passed next has room for kDisplayModeListMax entries.
    EXPECT_EQ(GetDisplayModes(nullptr), 3u);
    SDisplayModeSize aSizes[kDisplayModeListMax];
    ASSERT_EQ(GetDisplayModes(aSizes), 3u);
    // The sizes keep the adapter's order and are not sorted: 1280, 1920, then 800.
    EXPECT_EQ(aSizes[0].uWidth, 1280u);
    EXPECT_EQ(aSizes[1].uWidth, 1920u);
    EXPECT_EQ(aSizes[1].uHeight, 1080u);
    EXPECT_EQ(aSizes[2].uWidth, 800u);
    // The default headless list.
    d3d9::test::UseDefaultAdapterModes();
    ASSERT_EQ(GetDisplayModes(aSizes), 3u);
    EXPECT_EQ(aSizes[2].uWidth, 1920u);
    // A failing enumeration is skipped.
    d3d9::test::ScriptResults("EnumAdapterModes", {D3DERR_INVALIDCALL});
    // The failure hits one enumeration call and the walk goes on, so the count falls from 3 to 2
    // and not to 0.
    EXPECT_EQ(GetDisplayModes(nullptr), 2u);
}

TEST_F(DeviceLayer, ActivationAndCursorHooks) {
    ASSERT_TRUE(Start(320, 240, false));
    // The display count is a running counter in Windows, so the test compares with its starting
    // value: activation adds one and the cursor hook takes it off again.
    const int iShown = win32::GetCursorDisplayCount();
    OnAppActivate();
    EXPECT_EQ(win32::GetCursorDisplayCount(), iShown + 1);
    EXPECT_EQ(win32::GetActiveWindow(), GetMainWindow());
    EXPECT_EQ(win32::GetFocus(), GetMainWindow());
    OnSetCursor();
    EXPECT_EQ(win32::GetCursorDisplayCount(), iShown);
    EXPECT_EQ(win32::GetCursor(), nullptr);
    EXPECT_FALSE(GetDevice()->IsCursorShown());
    PresentFrame();
    EXPECT_EQ(win32::GetCursor(), win32::LoadCursorW(nullptr, win32::IDC_ARROW));
    // The shutdown is called by hand to check that device, window, window class and hooks are all
    // gone afterwards.
    ShutdownDevice();
    EXPECT_EQ(GetDevice(), nullptr);
    EXPECT_EQ(win32::GetWindowCount(), 0u);
    win32::SClassState windowClass;
    EXPECT_FALSE(win32::GetClassState(kWindowClassName, &windowClass));
    EXPECT_EQ(WindowHooks.ActivateHook, nullptr);
}

}  // namespace
