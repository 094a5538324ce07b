// The Direct3D object: adapter 0 with its display modes, format checks and
// device creation. On a desktop the modes come from SDL; headless (SDL's
// offscreen driver, or no video) they are a configurable list
// (TestControls.h), by default 1280x720, 1366x768, 1920x1080 and 2560x1080 at
// 60 Hz in D3DFMT_X8R8G8B8 and D3DFMT_R5G6B5.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/Unknown.h"

namespace d3d9 {

class IDirect3DDevice9;

class IDirect3D9 : public IUnknownObject {
public:
    UINT GetAdapterCount();
    // Number of modes of the adapter in a format.
    UINT GetAdapterModeCount(UINT uAdapter, D3DFORMAT eFormat);
    // The i-th mode in a format, in the adapter's order.
    HRESULT EnumAdapterModes(UINT uAdapter, D3DFORMAT eFormat, UINT uMode, D3DDISPLAYMODE* pMode);
    // The desktop's mode (its format follows the desktop's bits per pixel).
    HRESULT GetAdapterDisplayMode(UINT uAdapter, D3DDISPLAYMODE* pMode);
    HRESULT CheckDeviceType(UINT uAdapter, D3DDEVTYPE eType, D3DFORMAT eAdapterFormat, D3DFORMAT eBackBufferFormat,
                            BOOL bWindowed);
    HRESULT CheckDeviceFormat(UINT uAdapter, D3DDEVTYPE eType, D3DFORMAT eAdapterFormat, DWORD dwUsage,
                              D3DRESOURCETYPE eResourceType, D3DFORMAT eCheckFormat);
    // D3D_OK for D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8 and D3DFMT_D32 with a
    // known colour format; D3DERR_NOTAVAILABLE otherwise.
    HRESULT CheckDepthStencilMatch(UINT uAdapter, D3DDEVTYPE eType, D3DFORMAT eAdapterFormat,
                                   D3DFORMAT eRenderTargetFormat, D3DFORMAT eDepthStencilFormat);
    // Makes the device on the window's SDL window.
    HRESULT CreateDevice(UINT uAdapter, D3DDEVTYPE eType, HWND hFocusWindow, DWORD dwBehaviorFlags,
                         D3DPRESENT_PARAMETERS* pParams, IDirect3DDevice9** ppDevice);
};

// The Direct3D object; null for an SDK version other than D3D_SDK_VERSION (or a scripted failure).
IDirect3D9* Direct3DCreate9(UINT uSdkVersion);

}  // namespace d3d9
