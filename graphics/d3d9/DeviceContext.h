// The process's one Direct3D 9 device and the main window's presentation:
// creation with the back-buffer and depth format choice, the window's style
// for windowed or full-screen play, the lost-device sequence, presenting and
// the display-mode list. Plain functions over one process-wide context.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/d3d9/D3D9.h"
#include "window/WindowLayer.h"

namespace qvapi::windx9 {

// The device's state (CheckDeviceState moves it).
enum EDeviceState : uint32_t {
    DS_NONE = 0,
    DS_OK = 1,
    DS_LOST = 2,
    DS_NEEDS_RESET = 3,
    DS_ERROR = 4,
};

// What the render system starts the device with.
struct SDeviceStartParams {
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    bool bFullScreen = false;
    TFrameHook pfnFrame = nullptr;
};

// The requested display mode.
struct SDisplayModeRequest {
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    uint32_t uBitsPerPixel = 0;
    bool bFullScreen = false;
};

// A (width, height) pair of the display-mode list.
struct SDisplayModeSize {
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
};

// Room of GetDisplayModes' own table, and the most pairs it lists.
constexpr uint32_t kDisplayModeTableSize = 256;
constexpr uint32_t kDisplayModeListMax = 128;
// Number of texture stages the layer binds.
constexpr uint32_t kTextureStageCount = 5;

// Stores the size and mode, creates the window and the device; on success
// the state is DS_OK and the default texture and surfaces are taken. False
// when no display mode or device could be had (no window is left then).
bool InitDevice(const SDeviceStartParams& params);
// Switches the display mode: releases the device's default-pool objects,
// resets and rebuilds them; the reset's success. A failed reset keeps the
// old size and mode (and present parameters), so the retry brings back the
// mode that the screen size tells.
bool ChangeDisplayMode(uint32_t uWidth, uint32_t uHeight, bool bFullScreen);
// Start of frame: true when the device is usable now (a reset is tried when due).
bool CheckDeviceState();
// End of frame: true when the device is usable (waits once, resets when due).
bool WaitForDevice();
// Presents unless the device is unusable, then sets the cursor for the mode.
void PresentFrame();
// Forgets the cached bindings and puts the back buffer and default depth back.
void ResetBindings();
// Lists the distinct sizes of D3DFMT_X8R8G8B8 modes narrower than 1.8:1, in the
// adapter's order, into the array (room for kDisplayModeListMax) when given; the count.
uint32_t GetDisplayModes(SDisplayModeSize* pModes);
// Releases the device and the Direct3D object and destroys the window.
void ShutdownDevice();
// The window layer's activation hook: waits for the device and shows the window.
void OnAppActivate();
// The window layer's set-cursor hook in full screen: hides the cursor.
void OnSetCursor();

// Waits for a usable device, resetting it when due; false only on D3DERR_DRIVERINTERNALERROR.
bool RestoreDevice();

// The device, or null.
d3d9::IDirect3DDevice9* GetDevice();
d3d9::IDirect3D9* GetDirect3D();
EDeviceState GetDeviceState();
uint32_t GetScreenWidth();
uint32_t GetScreenHeight();
bool IsFullScreen();
// True between BeginScene and EndScene; the drawing code keeps it.
bool IsInScene();
void SetInScene(bool bInScene);
const d3d9::D3DPRESENT_PARAMETERS& GetPresentParameters();
const SDisplayModeRequest& GetDisplayModeRequest();
d3d9::D3DFORMAT GetBackBufferFormat();
d3d9::D3DFORMAT GetDepthStencilFormat();
// The device's render target 0 and depth surface taken after creation and resets.
d3d9::IDirect3DSurface9* GetBackBufferSurface();
uint32_t GetBackBufferWidth();
uint32_t GetBackBufferHeight();
d3d9::IDirect3DSurface9* GetDefaultDepthSurface();
// The 2x2 texture bound in place of a missing one.
d3d9::IDirect3DTexture9* GetDefaultTexture();
// Releases the default texture (shut-down).
void ReleaseDefaultTexture();

// Guards uploads, binds and texture creation; the loading-screen thread holds it per frame.
std::recursive_mutex& GetResourceLock();
// Guards the two buffer release queues.
std::recursive_mutex& GetReleaseListLock();

}  // namespace qvapi::windx9
