// The Direct3D object and adapter 0.
#include "platform/d3d9/Direct3D9.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/d3d9/Device.h"
#include "platform/d3d9/FormatTable.h"
#include "platform/d3d9/TestControls.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/Window.h"

namespace d3d9 {

namespace test {
// Answers a caller's questions about one display adapter and creates the device on it. Mode
// queries go through Modes, which takes the list configured by the tests if there is one and
// otherwise builds the default; ModesOf narrows it to one format. Counting, enumerating and the
// full-screen check in CreateDevice share that path, so they agree on what exists. The list is
// rebuilt on every call and nothing is cached here. The format checks rest on CFormatTable, and
// several entry points ask for a scripted result before doing their own work.
bool GetConfiguredModes(std::vector<D3DDISPLAYMODE>& modes);
}

namespace {

// SDL has no driver name until its video part is running, so video is started before the name is
// read. A failed start counts as headless, which sends the callers to their fixed values instead
// of an error.
bool IsHeadless() {
    // The display's modes are the same before the first window as after it.
    if (!win32::StartSdlVideo() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;
    const char* szDriver = SDL_GetCurrentVideoDriver();
    return szDriver == nullptr || std::strcmp(szDriver, "offscreen") == 0 || std::strcmp(szDriver, "dummy") == 0;
}

// The SDL modes are listed once for each of the two formats, whatever pixel format SDL reports for
// them: 10 SDL modes give 20 entries, the X8R8G8B8 ones first.
std::vector<D3DDISPLAYMODE> DefaultModes() {
    std::vector<D3DDISPLAYMODE> modes;
    const D3DFORMAT aFormats[2] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    if (!IsHeadless()) {
        // SDL returns a negative count on failure. The loops then add nothing, the list stays
        // empty and the fixed sizes below are used.
        const int iCount = SDL_GetNumDisplayModes(0);
        for (D3DFORMAT eFormat : aFormats) {
            for (int i = 0; i < iCount; ++i) {
                SDL_DisplayMode mode;
                if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
                modes.push_back({static_cast<UINT>(mode.w), static_cast<UINT>(mode.h),
                                 static_cast<UINT>(mode.refresh_rate), eFormat});
            }
        }
        // An empty list falls through, so a desktop whose modes cannot be read still offers some.
        if (!modes.empty()) return modes;
    }
    // Four sizes in two formats make eight entries, four for each format.
    const UINT aSizes[4][2] = {{1280, 720}, {1366, 768}, {1920, 1080}, {2560, 1080}};
    for (D3DFORMAT eFormat : aFormats) {
        for (const auto& size : aSizes) modes.push_back({size[0], size[1], 60, eFormat});
    }
    return modes;
}

std::vector<D3DDISPLAYMODE> Modes() {
    std::vector<D3DDISPLAYMODE> modes;
    // A configured list is taken as it is, even when it is empty; the defaults are not mixed in.
    if (test::GetConfiguredModes(modes)) return modes;
    return DefaultModes();
}

// Keeps the order of Modes, so the index given to EnumAdapterModes means the same mode for as long
// as the underlying list does not change. The format must be equal: X8R8G8B8 modes are not offered
// for A8R8G8B8.
std::vector<D3DDISPLAYMODE> ModesOf(D3DFORMAT eFormat) {
    std::vector<D3DDISPLAYMODE> modes;
    for (const D3DDISPLAYMODE& mode : Modes()) {
        if (mode.Format == eFormat) modes.push_back(mode);
    }
    return modes;
}

// D3DFMT_UNKNOWN has no table entry and gives false here, which is why CheckDeviceType tests for
// it separately.
bool IsColourFormat(D3DFORMAT eFormat) {
    const SFormatInfo* pInfo = CFormatTable::Find(eFormat);
    return pInfo != nullptr && !pInfo->bDepth && !pInfo->bCompressed;
}

}  // namespace

namespace test {

std::vector<D3DDISPLAYMODE> GetAdapterModes() { return Modes(); }

}  // namespace test

UINT IDirect3D9::GetAdapterCount() { return 1; }

UINT IDirect3D9::GetAdapterModeCount(UINT uAdapter, D3DFORMAT eFormat) {
    if (uAdapter != 0) return 0;
    // The valid indices for EnumAdapterModes run from 0 to one less than this count.
    return static_cast<UINT>(ModesOf(eFormat).size());
}

HRESULT IDirect3D9::EnumAdapterModes(UINT uAdapter, D3DFORMAT eFormat, UINT uMode, D3DDISPLAYMODE* pMode) {
    HRESULT hr = D3D_OK;
    // Only a scripted failure ends the call. A scripted success goes on to the real work, because
    // the caller still expects *pMode to be filled.
    if (test::TakeScriptedResult("EnumAdapterModes", hr) && FAILED(hr)) return hr;
    if (uAdapter != 0 || pMode == nullptr) return D3DERR_INVALIDCALL;
    const std::vector<D3DDISPLAYMODE> modes = ModesOf(eFormat);
    // Also the way a caller that enumerates without asking for the count finds the end: with four
    // modes, index 4 fails.
    if (uMode >= modes.size()) return D3DERR_INVALIDCALL;
    *pMode = modes[uMode];
    return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT uAdapter, D3DDISPLAYMODE* pMode) {
    if (uAdapter != 0 || pMode == nullptr) return D3DERR_INVALIDCALL;
    // A null window stands for the whole screen. The context is needed only for the colour depth
    // and is given back at once.
    win32::HDC hScreen = win32::GetDC(nullptr);
    const int iBits = win32::GetDeviceCaps(hScreen, win32::BITSPIXEL);
    win32::ReleaseDC(nullptr, hScreen);
    *pMode = D3DDISPLAYMODE{1920, 1080, 60, iBits == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8};
    SDL_DisplayMode desktop;
    // Replaces the 1920x1080 at 60 Hz set above with the real desktop size. If SDL cannot tell,
    // those values stay and the call still succeeds. The format is left alone, since it comes from
    // the bits per pixel.
    if (!IsHeadless() && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        pMode->Width = static_cast<UINT>(desktop.w);
        pMode->Height = static_cast<UINT>(desktop.h);
        pMode->RefreshRate = static_cast<UINT>(desktop.refresh_rate);
    }
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceType(UINT uAdapter, D3DDEVTYPE eType, D3DFORMAT eAdapterFormat,
                                    D3DFORMAT eBackBufferFormat, BOOL) {
    if (uAdapter != 0 || eType != D3DDEVTYPE_HAL || !IsColourFormat(eAdapterFormat)) return D3DERR_NOTAVAILABLE;
    // D3DFMT_UNKNOWN is accepted for the back buffer: in Direct3D 9 a windowed caller uses it to
    // ask for the current display format.
    if (eBackBufferFormat != D3DFMT_UNKNOWN && !IsColourFormat(eBackBufferFormat)) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

// The adapter format and the resource type play no part; the table entry and two usage bits
// decide. D24S8 passes with D3DUSAGE_DEPTHSTENCIL and fails with D3DUSAGE_RENDERTARGET, while DXT1
// passes only without either bit. Both bits together always fail, as one wants a depth format and
// the other refuses it.
HRESULT IDirect3D9::CheckDeviceFormat(UINT uAdapter, D3DDEVTYPE eType, D3DFORMAT, DWORD dwUsage, D3DRESOURCETYPE,
                                      D3DFORMAT eCheckFormat) {
    if (uAdapter != 0 || eType != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    const SFormatInfo* pInfo = CFormatTable::Find(eCheckFormat);
    if (pInfo == nullptr) return D3DERR_NOTAVAILABLE;
    if ((dwUsage & D3DUSAGE_DEPTHSTENCIL) != 0 && !pInfo->bDepth) return D3DERR_NOTAVAILABLE;
    if ((dwUsage & D3DUSAGE_RENDERTARGET) != 0 && (pInfo->bDepth || pInfo->bCompressed)) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDepthStencilMatch(UINT uAdapter, D3DDEVTYPE eType, D3DFORMAT eAdapterFormat,
                                           D3DFORMAT eRenderTargetFormat, D3DFORMAT eDepthStencilFormat) {
    HRESULT hr = D3D_OK;
    // Any scripted result, success included, is final here, because there is no output to fill.
    if (test::TakeScriptedResult("CheckDepthStencilMatch", hr)) return hr;
    if (uAdapter != 0 || eType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (!IsColourFormat(eAdapterFormat) || !IsColourFormat(eRenderTargetFormat)) return D3DERR_NOTAVAILABLE;
    const SFormatInfo* pInfo = CFormatTable::Find(eDepthStencilFormat);
    return (pInfo != nullptr && pInfo->bDepth) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// The order matters: *ppDevice is cleared before any later step can fail, and the call is recorded
// before the scripted result is taken, so a scripted failure still shows in the record.
HRESULT IDirect3D9::CreateDevice(UINT uAdapter, D3DDEVTYPE eType, HWND hFocusWindow, DWORD dwBehaviorFlags,
                                 D3DPRESENT_PARAMETERS* pParams, IDirect3DDevice9** ppDevice) {
    if (ppDevice == nullptr || pParams == nullptr) return D3DERR_INVALIDCALL;
    *ppDevice = nullptr;
    if (test::IsCallRecorderEnabled()) {
        char szLine[160];
        std::snprintf(szLine, sizeof(szLine), "CreateDevice(%u, %u, 0x%X, %u, %u, %u, %d)", uAdapter,
                      static_cast<unsigned>(eType), dwBehaviorFlags, pParams->BackBufferWidth,
                      pParams->BackBufferHeight, static_cast<unsigned>(pParams->BackBufferFormat), pParams->Windowed);
        test::RecordCall(szLine);
    }
    HRESULT hr = D3D_OK;
    // A scripted success does not skip the creation below, since the caller needs a real device.
    if (test::TakeScriptedResult("CreateDevice", hr) && FAILED(hr)) return hr;
    if (uAdapter != 0 || eType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    // The device window wins over the focus window, which is only the fallback.
    HWND hWindow = pParams->hDeviceWindow ? pParams->hDeviceWindow : hFocusWindow;
    if (hWindow == nullptr) return D3DERR_INVALIDCALL;
    if (win32::GetSdlWindow(hWindow) == nullptr) return D3DERR_NOTAVAILABLE;
    // Full screen needs a listed mode with the same width, height and back buffer format; the
    // refresh rate is not compared. With the default headless list 1280x720 in R5G6B5 passes and
    // 1024x768 fails. Windowed devices may have any size at this point.
    if (!pParams->Windowed) {
        bool bFound = false;
        for (const D3DDISPLAYMODE& mode : ModesOf(pParams->BackBufferFormat)) {
            bFound = bFound || (mode.Width == pParams->BackBufferWidth && mode.Height == pParams->BackBufferHeight);
        }
        if (!bFound) return D3DERR_INVALIDCALL;
    }
    IDirect3DDevice9* pDevice = new IDirect3DDevice9(this, hWindow, dwBehaviorFlags);
    // A device that fails to initialise is released here and the caller's pointer stays null, so
    // the caller has nothing to clean up.
    hr = pDevice->Initialise(*pParams);
    if (FAILED(hr)) {
        pDevice->Release();
        return hr;
    }
    *ppDevice = pDevice;
    return D3D_OK;
}

IDirect3D9* Direct3DCreate9(UINT uSdkVersion) {
    HRESULT hr = D3D_OK;
    // There is no HRESULT to return, so a scripted failure shows as null, just as a wrong SDK
    // version does.
    if (test::TakeScriptedResult("Direct3DCreate9", hr) && FAILED(hr)) return nullptr;
    if (uSdkVersion != D3D_SDK_VERSION) return nullptr;
    return new IDirect3D9();
}

}  // namespace d3d9
