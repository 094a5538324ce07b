// The device context: creation, window style, lost device, present, modes.
#include "graphics/d3d9/DeviceContext.h"

#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"

namespace qvapi::windx9 {

using namespace d3d9;

// Device-layer answers, as the device API gives them: before the device exists
// (and in runs without one), or without an out handle, a call makes nothing and
// answers null, false or 0; callers check the handle they get back.

namespace {

// Owns the one Direct3D 9 device together with its window, display mode and default surfaces, all
// held in g_Context. InitDevice finds the formats, makes the window and then creates the device. A
// mode change or a lost device later leads to a reset in a fixed order: release the surfaces and
// render targets, reset, then fetch or rebuild them and forget the cached bindings. Buffer uploads
// call WaitForDevice before touching the device, while CheckDeviceState also records the state it
// finds.
constexpr DWORD kBehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE | D3DCREATE_MULTITHREADED;
constexpr DWORD kFullScreenStyle = win32::WS_DLGFRAME;
constexpr DWORD kFullScreenExStyle = win32::WS_EX_APPWINDOW;
constexpr DWORD kWindowedStyle = win32::WS_CLIPSIBLINGS | win32::WS_CLIPCHILDREN | win32::WS_CAPTION;
constexpr DWORD kWindowedExStyle = win32::WS_EX_WINDOWEDGE | win32::WS_EX_CLIENTEDGE;
// In milliseconds, as Sleep takes it; paces the polling of a lost device.
constexpr DWORD kRetrySleep = 10;

// The screen size is the mode asked for at the start or last switched to, while the back buffer
// size is what the surface itself reports.
struct SDeviceContext {
    IDirect3D9* pD3D = nullptr;
    IDirect3DDevice9* pDevice = nullptr;
    win32::HWND hWindow = nullptr;
    uint32_t uScreenWidth = 0;
    uint32_t uScreenHeight = 0;
    uint8_t bFullScreen = 0;
    // WaitForDevice and RestoreDevice leave this as it is, so it can lag behind the device until
    // CheckDeviceState runs.
    EDeviceState eState = DS_NONE;
    uint8_t bInScene = 0;
    // Kept after creation because RestoreDevice resets with these same values.
    D3DPRESENT_PARAMETERS presentParams;
    SDisplayModeRequest request;
    D3DFORMAT eBackBufferFormat = D3DFMT_UNKNOWN;
    D3DFORMAT eDepthFormat = D3DFMT_UNKNOWN;
    win32::HCURSOR hSavedCursor = nullptr;
    IDirect3DSurface9* pBackBuffer = nullptr;
    uint32_t uBackBufferWidth = 0;
    uint32_t uBackBufferHeight = 0;
    IDirect3DSurface9* pDefaultDepth = nullptr;
    // Outlives the surface it describes, so that RecreateDeviceResources can make a depth surface
    // of the same format after a reset.
    D3DSURFACE_DESC defaultDepthDesc;
    IDirect3DTexture9* pDefaultTexture = nullptr;
};

SDeviceContext g_Context;

// Drops this module's reference and nulls the pointer, so that a repeated call does nothing and
// InitDefaultSurfaces would fetch the surface again.
void Release(IDirect3DSurface9*& pSurface) {
    if (pSurface != nullptr) pSurface->Release();
    pSurface = nullptr;
}

bool SelectDisplayMode(uint32_t uWidth, uint32_t uHeight, bool bFullScreen);

// Goes through the candidates in table order and takes the first adapter mode that fits the
// request, so at 32 bits X8R8G8B8 is preferred. A color depth other than 16 or 32 has no
// candidates and fails.
bool FindBackBufferFormat() {
    static const D3DFORMAT a16[3] = {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};
    static const D3DFORMAT a32[3] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A2B10G10R10};
    const SDisplayModeRequest& request = g_Context.request;
    const D3DFORMAT* pCandidates = nullptr;
    if (request.uBitsPerPixel == 16) pCandidates = a16;
    if (request.uBitsPerPixel == 32) pCandidates = a32;
    if (pCandidates == nullptr) return false;
    for (int i = 0; i < 3; ++i) {
        const UINT uCount = g_Context.pD3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, pCandidates[i]);
        for (UINT m = 0; m < uCount; ++m) {
            D3DDISPLAYMODE mode;
            if (FAILED(g_Context.pD3D->EnumAdapterModes(D3DADAPTER_DEFAULT, pCandidates[i], m, &mode))) continue;
            // Full screen needs the exact size, while a window only has to fit: a 1280 x 720
            // window matches a 1920 x 1080 mode, a 1280 x 720 full screen request does not.
            const bool bMatch = request.bFullScreen ? (mode.Width == request.uWidth && mode.Height == request.uHeight)
                                                    : (mode.Width >= request.uWidth && mode.Height >= request.uHeight);
            if (bMatch) {
                g_Context.eBackBufferFormat = mode.Format;
                return true;
            }
        }
    }
    return false;
}

// Tests depth formats against the back buffer format, so FindBackBufferFormat must have succeeded
// before. The first candidate of each table has stencil bits and wins when the adapter accepts it.
bool FindDepthStencilFormat() {
    static const D3DFORMAT a16[3] = {D3DFMT_D15S1, D3DFMT_D16, D3DFMT_D16_LOCKABLE};
    static const D3DFORMAT a32[3] = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24X4S4};
    const D3DFORMAT* pCandidates = g_Context.request.uBitsPerPixel == 16 ? a16 : a32;
    for (int i = 0; i < 3; ++i) {
        if (SUCCEEDED(g_Context.pD3D->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                             g_Context.eBackBufferFormat, g_Context.eBackBufferFormat,
                                                             pCandidates[i]))) {
            g_Context.eDepthFormat = pCandidates[i];
            return true;
        }
    }
    return false;
}

bool SelectDisplayMode(uint32_t uWidth, uint32_t uHeight, bool bFullScreen) {
    uint32_t uBits = 32;
    if (!bFullScreen) {
        win32::HDC hScreen = win32::GetDC(nullptr);
        // A window shares the desktop, so its color depth is that of the screen; full screen asks
        // for 32 bits.
        uBits = static_cast<uint32_t>(win32::GetDeviceCaps(hScreen, win32::BITSPIXEL));
        win32::ReleaseDC(nullptr, hScreen);
    }
    // Both searches read the request from the context, so it is stored first, and it stays stored
    // when they fail.
    g_Context.request = SDisplayModeRequest{uWidth, uHeight, uBits, bFullScreen};
    return FindBackBufferFormat() && FindDepthStencilFormat();
}

// This and ShowCursors use the device without a null test; their callers check it first.
void HideCursors() {
    win32::SetCursor(nullptr);
    g_Context.pDevice->ShowCursor(FALSE);
    win32::ShowCursor(FALSE);
}

void ShowCursors() {
    win32::SetCursor(g_Context.hSavedCursor);
    g_Context.pDevice->ShowCursor(TRUE);
    win32::ShowCursor(TRUE);
}

void ApplyWindowStyle(uint32_t uWidth, uint32_t uHeight, bool bFullScreen) {
    win32::HWND hWindow = g_Context.hWindow;
    const DWORD dwStyle = bFullScreen ? kFullScreenStyle : kWindowedStyle;
    const DWORD dwExStyle = bFullScreen ? kFullScreenExStyle : kWindowedExStyle;
    win32::RECT rect{0, 0, static_cast<int32_t>(uWidth), static_cast<int32_t>(uHeight)};
    // Widens the client rectangle by the borders of the new style, so that the client area, not
    // the outer window, gets the requested size.
    win32::AdjustWindowRectEx(&rect, dwStyle, FALSE, dwExStyle);
    win32::SetWindowLongA(hWindow, win32::GWL_STYLE, static_cast<win32::LONG>(dwStyle));
    win32::SetWindowLongA(hWindow, win32::GWL_EXSTYLE, static_cast<win32::LONG>(dwExStyle));
    // The left and top edges can turn negative, so the size is a difference: with 8-pixel borders
    // a width of 800 runs from -8 to 808, which makes 816.
    const int iWidth = rect.right - rect.left;
    const int iHeight = rect.bottom - rect.top;
    if (bFullScreen) {
        win32::SetWindowPos(hWindow, win32::HWND_TOPMOST, 0, 0, iWidth, iHeight, win32::SWP_SHOWWINDOW);
        // The first call of CreateRenderDevice comes before there is a device, hence the test.
        if (g_Context.pDevice != nullptr) HideCursors();
        // While full screen, the window's cursor hook keeps the cursor hidden; the windowed branch
        // takes the hook out again.
        WindowHooks.SetCursorHook = &OnSetCursor;
    } else {
        // Takes the window back out of the topmost group that full screen put it in.
        win32::SetWindowPos(hWindow, win32::HWND_NOTOPMOST, 0, 0, iWidth, iHeight, win32::SWP_SHOWWINDOW);
        win32::ShowWindow(hWindow, win32::SW_SHOW);
        win32::SetActiveWindow(hWindow);
        win32::SetFocus(hWindow);
        if (g_Context.pDevice != nullptr) ShowCursors();
        WindowHooks.SetCursorHook = nullptr;
    }
}

// Covers the whole target with the full depth range; called after each successful creation or
// reset here.
void SetFullViewport(uint32_t uWidth, uint32_t uHeight) {
    D3DVIEWPORT9 viewport{0, 0, uWidth, uHeight, 0.0f, 1.0f};
    g_Context.pDevice->SetViewport(&viewport);
}

// The present parameters' mode-dependent fields.
void FillModeParameters(uint32_t uWidth, uint32_t uHeight, bool bFullScreen) {
    D3DPRESENT_PARAMETERS& pp = g_Context.presentParams;
    pp.BackBufferWidth = uWidth;
    pp.BackBufferHeight = uHeight;
    // In a window, the unknown format lets Direct3D use the format of the desktop.
    pp.BackBufferFormat = bFullScreen ? g_Context.eBackBufferFormat : D3DFMT_UNKNOWN;
    pp.Windowed = bFullScreen ? FALSE : TRUE;
    // The copy effect allows just one back buffer, which matches the count set in
    // CreateRenderDevice.
    pp.SwapEffect = bFullScreen ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_COPY;
}

bool CreateRenderDevice(uint32_t uWidth, uint32_t uHeight, bool bFullScreen) {
    if (g_Context.pDevice != nullptr) {
        g_Context.pDevice->Release();
        g_Context.pDevice = nullptr;
    }
    // The window gets its style and size before the device is created for it.
    ApplyWindowStyle(uWidth, uHeight, bFullScreen);
    // Has to come before the parameters are filled, as they take the formats found here.
    if (!SelectDisplayMode(uWidth, uHeight, bFullScreen)) return false;
    g_Context.presentParams = D3DPRESENT_PARAMETERS();
    D3DPRESENT_PARAMETERS& pp = g_Context.presentParams;
    FillModeParameters(uWidth, uHeight, bFullScreen);
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.MultiSampleQuality = 0;
    pp.hDeviceWindow = g_Context.hWindow;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = g_Context.eDepthFormat;
    pp.Flags = 0;
    pp.FullScreen_RefreshRateInHz = 0;
    // Full screen waits for the vertical retrace, a window presents at once.
    pp.PresentationInterval = bFullScreen ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    if (FAILED(g_Context.pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, g_Context.hWindow, kBehaviorFlags, &pp,
                                            &g_Context.pDevice))) {
        g_Context.pDevice = nullptr;
        return false;
    }
    SetFullViewport(uWidth, uHeight);
    // The second pass has a device, so the cursor calls that the first had to skip now run too.
    ApplyWindowStyle(uWidth, uHeight, bFullScreen);
    return true;
}

bool CreateDeviceAndWindow(uint32_t uWidth, uint32_t uHeight, bool bFullScreen, TFrameHook pfnFrame) {
    if (g_Context.pD3D == nullptr) g_Context.pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (g_Context.pD3D == nullptr) return false;
    // Tested before any window exists, so a mode the adapter cannot give fails without one
    // appearing.
    if (!SelectDisplayMode(uWidth, uHeight, bFullScreen)) return false;
    CreateMainWindow(static_cast<int>(uWidth), static_cast<int>(uHeight), pfnFrame);
    g_Context.hWindow = GetMainWindow();
    if (g_Context.hWindow == nullptr) {
        DestroyMainWindow();
        return false;
    }
    // Read before the style change can hide the cursor; ShowCursors puts this one back.
    g_Context.hSavedCursor = win32::GetCursor();
    // On failure the window goes again, but the Direct3D object stays for another try or for
    // GetDisplayModes.
    if (!CreateRenderDevice(uWidth, uHeight, bFullScreen)) {
        DestroyMainWindow();
        g_Context.hWindow = nullptr;
        return false;
    }
    // Installed only once the device exists, since the handler begins by restoring it.
    WindowHooks.ActivateHook = &OnAppActivate;
    return true;
}

// Fetches only what is not held yet, because each successful get adds a reference that has to be
// released before a reset.
void InitDefaultSurfaces() {
    IDirect3DDevice9* pDevice = g_Context.pDevice;
    if (g_Context.pBackBuffer == nullptr && SUCCEEDED(pDevice->GetRenderTarget(0, &g_Context.pBackBuffer))) {
        D3DSURFACE_DESC desc;
        g_Context.pBackBuffer->GetDesc(&desc);
        g_Context.uBackBufferWidth = desc.Width;
        g_Context.uBackBufferHeight = desc.Height;
    }
    if (g_Context.pDefaultDepth == nullptr && SUCCEEDED(pDevice->GetDepthStencilSurface(&g_Context.pDefaultDepth)))
        g_Context.pDefaultDepth->GetDesc(&g_Context.defaultDepthDesc);
}

// Reset fails while references to default-pool surfaces are held, so these go first. Managed
// buffers and textures may stay, as the runtime restores them itself.
void ReleaseDeviceResources() {
    Release(g_Context.pBackBuffer);
    Release(g_Context.pDefaultDepth);
    ReleaseRenderTargetObjects();
}

// Runs after a successful reset and expects the surface pointers to have been released, since the
// getters overwrite them.
void RecreateDeviceResources() {
    IDirect3DDevice9* pDevice = g_Context.pDevice;
    if (SUCCEEDED(pDevice->GetRenderTarget(0, &g_Context.pBackBuffer))) {
        D3DSURFACE_DESC desc;
        g_Context.pBackBuffer->GetDesc(&desc);
        g_Context.uBackBufferWidth = desc.Width;
        g_Context.uBackBufferHeight = desc.Height;
    }
    // If the device offers no depth surface of its own, one is built with the size of the new back
    // buffer and the format of the old depth surface, then bound.
    if (FAILED(pDevice->GetDepthStencilSurface(&g_Context.pDefaultDepth)) || g_Context.pDefaultDepth == nullptr) {
        g_Context.pDefaultDepth = nullptr;
        const D3DSURFACE_DESC& previous = g_Context.defaultDepthDesc;
        if (SUCCEEDED(pDevice->CreateDepthStencilSurface(
                g_Context.uBackBufferWidth, g_Context.uBackBufferHeight, previous.Format, previous.MultiSampleType,
                previous.MultiSampleQuality, FALSE, &g_Context.pDefaultDepth, nullptr)))
            pDevice->SetDepthStencilSurface(g_Context.pDefaultDepth);
    }
    if (g_Context.pDefaultDepth != nullptr) g_Context.pDefaultDepth->GetDesc(&g_Context.defaultDepthDesc);
    // A reset puts every device binding back to its default; the caches follow.
    ForgetBufferBindings();
    // Without this, a bind of the texture last cached could be skipped although the reset device
    // no longer holds it.
    ForgetTextureBindings();
    RecreateRenderTargetObjects();
}

bool ResetDevice(uint32_t uWidth, uint32_t uHeight, bool bFullScreen) {
    ApplyWindowStyle(uWidth, uHeight, bFullScreen);
    SelectDisplayMode(uWidth, uHeight, bFullScreen);
    // Only the fields that depend on the mode change; the others keep what CreateRenderDevice set.
    FillModeParameters(uWidth, uHeight, bFullScreen);
    if (FAILED(g_Context.pDevice->Reset(&g_Context.presentParams))) return false;
    SetFullViewport(uWidth, uHeight);
    ApplyWindowStyle(uWidth, uHeight, bFullScreen);
    return true;
}

// Lives in the managed pool, so it needs no rebuilding after a reset, unlike the surfaces.
void CreateDefaultTexture() {
    if (g_Context.pDefaultTexture != nullptr) return;
    if (FAILED(g_Context.pDevice->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                                                &g_Context.pDefaultTexture, nullptr)))
        g_Context.pDefaultTexture = nullptr;
}

}  // namespace

bool InitDevice(const SDeviceStartParams& params) {
    g_Context.uScreenWidth = params.uWidth;
    g_Context.uScreenHeight = params.uHeight;
    g_Context.bFullScreen = params.bFullScreen ? 1 : 0;
    if (!CreateDeviceAndWindow(params.uWidth, params.uHeight, params.bFullScreen, params.pfnFrame)) return false;
    g_Context.eState = DS_OK;
    // When the device is not ready the default texture stays null, and the start still counts as
    // successful.
    if (WaitForDevice()) CreateDefaultTexture();
    InitDefaultSurfaces();
    return true;
}

bool ChangeDisplayMode(uint32_t uWidth, uint32_t uHeight, bool bFullScreen) {
    if (g_Context.pDevice == nullptr) return false;
    // Stays set even after a successful reset, until CheckDeviceState next asks the device.
    g_Context.eState = DS_NEEDS_RESET;
    // ResetDevice overwrites these values before the outcome is known, so the copies are taken
    // ahead of it.
    const D3DPRESENT_PARAMETERS previousParams = g_Context.presentParams;
    const SDisplayModeRequest previousRequest = g_Context.request;
    const D3DFORMAT ePreviousFormat = g_Context.eBackBufferFormat;
    ReleaseDeviceResources();
    const bool bReset = ResetDevice(uWidth, uHeight, bFullScreen);
    if (bReset) {
        RecreateDeviceResources();
        // The stored size changes only on success. If a switch from 1024 x 768 to 1600 x 1200
        // fails, the window and viewport below go back to 1024 x 768.
        g_Context.uScreenWidth = uWidth;
        g_Context.uScreenHeight = uHeight;
        g_Context.bFullScreen = bFullScreen ? 1 : 0;
    } else {
        // The retry must bring back the mode the screen size still tells.
        g_Context.presentParams = previousParams;
        g_Context.request = previousRequest;
        g_Context.eBackBufferFormat = ePreviousFormat;
    }
    const uint32_t uKeptWidth = g_Context.uScreenWidth;
    const uint32_t uKeptHeight = g_Context.uScreenHeight;
    ApplyWindowStyle(uKeptWidth, uKeptHeight, g_Context.bFullScreen != 0);
    SetTopViewport(uKeptWidth, uKeptHeight);
    return bReset;
}

// Blocks and polls until the device is usable, and gives up only without a device or on an
// internal driver error. It does not release or rebuild resources itself; CheckDeviceState and
// WaitForDevice do that around the call.
bool RestoreDevice() {
    IDirect3DDevice9* pDevice = g_Context.pDevice;
    if (pDevice == nullptr) return false;
    for (;;) {
        const HRESULT hr = pDevice->TestCooperativeLevel();
        if (SUCCEEDED(hr)) return true;
        win32::Sleep(kRetrySleep);
        // A lost device cannot be reset yet; only this answer says that it can, so until then the
        // loop keeps asking.
        if (hr != D3DERR_DEVICENOTRESET) continue;
        const HRESULT hrReset = pDevice->Reset(&g_Context.presentParams);
        if (SUCCEEDED(hrReset)) {
            const D3DPRESENT_PARAMETERS& pp = g_Context.presentParams;
            SetFullViewport(pp.BackBufferWidth, pp.BackBufferHeight);
            // The parameters store windowed, the function takes full screen, hence the inverted
            // flag.
            ApplyWindowStyle(pp.BackBufferWidth, pp.BackBufferHeight, pp.Windowed == FALSE);
            return true;
        }
        if (hrReset == D3DERR_DRIVERINTERNALERROR) return false;
        win32::Sleep(kRetrySleep);
    }
}

// True means the device was usable at once. After a recovery the answer is still false, and it is
// left to the next call to find the device ready and set DS_OK.
bool CheckDeviceState() {
    if (g_Context.pDevice == nullptr) return false;
    const HRESULT hr = g_Context.pDevice->TestCooperativeLevel();
    if (SUCCEEDED(hr)) {
        g_Context.eState = DS_OK;
        return true;
    }
    if (hr == D3DERR_DEVICELOST) {
        g_Context.eState = DS_LOST;
        return false;
    }
    if (hr == D3DERR_DEVICENOTRESET) {
        g_Context.eState = DS_NEEDS_RESET;
        ReleaseDeviceResources();
        // Resources are rebuilt only on a working device; after a failed restore they stay
        // released.
        if (RestoreDevice()) RecreateDeviceResources();
        return false;
    }
    g_Context.eState = DS_ERROR;
    return false;
}

// Unlike CheckDeviceState, this answers true after a successful recovery and does not record a
// state.
bool WaitForDevice() {
    IDirect3DDevice9* pDevice = g_Context.pDevice;
    if (pDevice == nullptr) return false;
    const HRESULT hr = pDevice->TestCooperativeLevel();
    if (SUCCEEDED(hr)) return true;
    if (hr == D3DERR_DEVICENOTRESET) {
        ReleaseDeviceResources();
        if (!RestoreDevice()) return false;
        RecreateDeviceResources();
        return true;
    }
    // Other failures, such as a device still lost, get one short pause and one more test, so the
    // caller is not held until the device returns.
    win32::Sleep(kRetrySleep);
    return SUCCEEDED(pDevice->TestCooperativeLevel());
}

void PresentFrame() {
    IDirect3DDevice9* pDevice = g_Context.pDevice;
    // Skips the frame while the device is lost or waits for a reset; recovery is left to
    // CheckDeviceState and WaitForDevice.
    if (pDevice == nullptr || FAILED(pDevice->TestCooperativeLevel())) return;
    pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (g_Context.bFullScreen != 0) {
        win32::ShowCursor(FALSE);
    } else {
        win32::ShowCursor(TRUE);
        win32::SetCursor(GetArrowCursor());
    }
}

void ResetBindings() {
    IDirect3DDevice9* pDevice = g_Context.pDevice;
    if (pDevice == nullptr) return;
    // With the caches empty, the next bind reaches the device even for the object that was bound
    // last.
    ForgetBufferBindings();
    ForgetTextureBindings();
    pDevice->SetVertexShader(nullptr);
    pDevice->SetPixelShader(nullptr);
    // Direct3D 9 refuses a null render target 0, so that call is guarded; a null depth surface is
    // allowed and just means no depth buffer.
    if (g_Context.pBackBuffer != nullptr) pDevice->SetRenderTarget(0, g_Context.pBackBuffer);
    pDevice->SetDepthStencilSurface(g_Context.pDefaultDepth);
}

// Lists the distinct sizes of the 32-bit modes and returns their number. A null array only counts
// them; otherwise it needs room for up to kDisplayModeListMax entries.
uint32_t GetDisplayModes(SDisplayModeSize* pModes) {
    // Works before InitDevice; the object made here is kept and CreateDeviceAndWindow uses it
    // later.
    if (g_Context.pD3D == nullptr) g_Context.pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (g_Context.pD3D == nullptr) return 0;
    SDisplayModeSize aSeen[kDisplayModeTableSize];
    uint32_t uCount = 0;
    const UINT uModes = g_Context.pD3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < uModes && uCount < kDisplayModeListMax; ++i) {
        D3DDISPLAYMODE mode;
        if (FAILED(g_Context.pD3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode))) continue;
        // Leaves out very wide modes: 1920 x 1080 gives 1.78 and stays, 2560 x 1080 gives 2.37 and
        // goes. Testing the height first avoids a division by zero.
        if (mode.Height == 0 || static_cast<float>(mode.Width) / static_cast<float>(mode.Height) >= 1.8f) continue;
        bool bSeen = false;
        // The adapter lists a size once for each refresh rate, so repeats are filtered out against
        // the sizes taken so far.
        for (uint32_t j = 0; j < uCount && !bSeen; ++j)
            bSeen = aSeen[j].uWidth == mode.Width && aSeen[j].uHeight == mode.Height;
        if (bSeen) continue;
        aSeen[uCount] = SDisplayModeSize{mode.Width, mode.Height};
        if (pModes != nullptr) pModes[uCount] = aSeen[uCount];
        ++uCount;
    }
    return uCount;
}

// Lets go in reverse order of creation: surfaces and texture, then the device, then the Direct3D
// object, and the window last, since the device was created for it.
void ShutdownDevice() {
    Release(g_Context.pBackBuffer);
    Release(g_Context.pDefaultDepth);
    ReleaseDefaultTexture();
    if (g_Context.pDevice != nullptr) g_Context.pDevice->Release();
    g_Context.pDevice = nullptr;
    if (g_Context.pD3D != nullptr) g_Context.pD3D->Release();
    g_Context.pD3D = nullptr;
    // Removes only this module's own handlers; a hook that someone else has set since stays.
    if (WindowHooks.ActivateHook == &OnAppActivate) WindowHooks.ActivateHook = nullptr;
    if (WindowHooks.SetCursorHook == &OnSetCursor) WindowHooks.SetCursorHook = nullptr;
    DestroyMainWindow();
    g_Context.hWindow = nullptr;
    g_Context.eState = DS_NONE;
    // A device made later then starts outside a scene, and its first draw opens one.
    g_Context.bInScene = 0;
}

// Gets the device back before the window is shown and focused, then sets the cursor to suit the
// screen mode.
void OnAppActivate() {
    RestoreDevice();
    win32::ShowWindow(g_Context.hWindow, win32::SW_SHOW);
    win32::SetActiveWindow(g_Context.hWindow);
    win32::SetFocus(g_Context.hWindow);
    if (g_Context.pDevice == nullptr) return;
    if (g_Context.bFullScreen != 0) {
        HideCursors();
    } else {
        ShowCursors();
    }
}

void OnSetCursor() {
    if (g_Context.pDevice != nullptr) HideCursors();
}

IDirect3DDevice9* GetDevice() { return g_Context.pDevice; }
IDirect3D9* GetDirect3D() { return g_Context.pD3D; }
EDeviceState GetDeviceState() { return g_Context.eState; }
uint32_t GetScreenWidth() { return g_Context.uScreenWidth; }
uint32_t GetScreenHeight() { return g_Context.uScreenHeight; }
bool IsFullScreen() { return g_Context.bFullScreen != 0; }
bool IsInScene() { return g_Context.bInScene != 0; }
void SetInScene(bool bInScene) { g_Context.bInScene = bInScene ? 1 : 0; }
const D3DPRESENT_PARAMETERS& GetPresentParameters() { return g_Context.presentParams; }
const SDisplayModeRequest& GetDisplayModeRequest() { return g_Context.request; }
D3DFORMAT GetBackBufferFormat() { return g_Context.eBackBufferFormat; }
D3DFORMAT GetDepthStencilFormat() { return g_Context.eDepthFormat; }
IDirect3DSurface9* GetBackBufferSurface() { return g_Context.pBackBuffer; }
uint32_t GetBackBufferWidth() { return g_Context.uBackBufferWidth; }
uint32_t GetBackBufferHeight() { return g_Context.uBackBufferHeight; }
IDirect3DSurface9* GetDefaultDepthSurface() { return g_Context.pDefaultDepth; }
IDirect3DTexture9* GetDefaultTexture() { return g_Context.pDefaultTexture; }

// Nulling the pointer makes a second call harmless, for instance when ShutdownDevice follows an
// earlier release.
void ReleaseDefaultTexture() {
    if (g_Context.pDefaultTexture != nullptr) g_Context.pDefaultTexture->Release();
    g_Context.pDefaultTexture = nullptr;
}

// The lock is created at its first use, so it exists for callers that run before this file's
// globals are set up. It is recursive because BindVertexBuffer holds it while calling
// UploadVertexBuffer.
std::recursive_mutex& GetResourceLock() {
    static std::recursive_mutex s_lock;
    return s_lock;
}

// Separate from the resource lock, so queuing a dropped buffer need not wait for an upload. Where
// both are needed, DrainReleaseQueues takes this one first.
std::recursive_mutex& GetReleaseListLock() {
    static std::recursive_mutex s_lock;
    return s_lock;
}

}  // namespace qvapi::windx9
