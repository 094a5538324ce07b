// One headless window and device shared by the cases of a test binary (each
// OpenGL context costs about 300 ms), with helpers to draw quads through the
// layer's fixed test program and read targets back.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9.h"

namespace d3d9::testing {

// A vertex of the test program: clip-space position, colour, texture coordinate.
struct SVertex {
    float x, y, z, w;
    D3DCOLOR color;
    float u, v;
};

class CTestDevice {
public:
    // Makes the window and a windowed device of the size with a D24S8 depth
    // buffer (or takes the one already made); null when OpenGL is missing.
    static IDirect3DDevice9* Get(UINT uWidth = 32, UINT uHeight = 32);
    // Releases the device, the Direct3D object and the window.
    static void Release();
    static win32::HWND GetWindow();

    // A render target texture's level 0 of the size (A8R8G8B8 unless given).
    static IDirect3DSurface9* MakeTarget(UINT uWidth, UINT uHeight, IDirect3DTexture9** ppTexture,
                                         D3DFORMAT eFormat = D3DFMT_A8R8G8B8);
    // Draws a quad between two corners in target pixels (Direct3D's pixel
    // coordinates: -0.5 to width - 0.5 covers every pixel), at a depth.
    static HRESULT DrawQuad(float fLeft, float fTop, float fRight, float fBottom, float fZ, D3DCOLOR color,
                            UINT uTargetWidth, UINT uTargetHeight);
    // Reads a surface as RGBA8.
    static std::vector<uint8_t> Read(IDirect3DSurface9* pSurface);
};

}  // namespace d3d9::testing
