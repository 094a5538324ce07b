// Render states, samplers, viewports and clearing of the device layer: the
// engine's own enumerations translated to Direct3D values and written to the
// device on every call (nothing is cached), the viewport stack (each viewport
// also sets the scissor rectangle) and the clear values.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"

namespace qvapi::windx9 {

// Translations of the engine's enumerations.
d3d9::D3DCMPFUNC CompareFuncOf(uint32_t uValue, d3d9::D3DCMPFUNC eAbove7);
d3d9::D3DSTENCILOP StencilOpOf(uint32_t uValue);
d3d9::D3DBLEND BlendFactorOf(uint32_t uValue);
d3d9::D3DBLENDOP BlendOpOf(uint32_t uValue);
d3d9::D3DCULL CullModeOf(uint32_t uValue);
d3d9::D3DTEXTUREADDRESS AddressModeOf(uint32_t uValue);
d3d9::D3DTEXTUREFILTERTYPE FilterOf(uint32_t uValue);
d3d9::D3DTEXTUREFILTERTYPE MipFilterOf(uint32_t uValue);

void SetBlendFunc(uint32_t uSource, uint32_t uDest);
void SetBlendOperation(uint32_t uOperation);
void SetBlendEnable(bool bEnable);
void SetAlphaTestEnable(bool bEnable);
void SetAlphaFunc(uint32_t uFunc);
// The reference times 255, truncated; clamped to 0..255.
void SetAlphaRef(float fRef);
void SetDepthTestEnable(bool bEnable);
void SetDepthWriteEnable(bool bEnable);
void SetDepthFunc(uint32_t uFunc);
void SetColorWriteEnable(bool bEnable);
void SetCullMode(uint32_t uMode);
void SetStencilEnable(bool bEnable);
void SetStencilOps(uint32_t uFail, uint32_t uDepthFail, uint32_t uPass);
void SetStencilFunc(uint32_t uFunc, uint32_t uRef, uint32_t uMask);
void SetStencilWriteMask(uint32_t uMask);

// Samplers of stages 0 to 4; other stages are ignored.
void SetAddressU(uint32_t uStage, uint32_t uMode);
void SetAddressV(uint32_t uStage, uint32_t uMode);
void SetMinFilter(uint32_t uStage, uint32_t uFilter);
void SetMagFilter(uint32_t uStage, uint32_t uFilter);
void SetMipFilter(uint32_t uStage, uint32_t uFilter);
void SetBorderColor(uint32_t uStage, uint32_t uColor);
void SetMipLodBias(uint32_t uStage, uint32_t uValue);
void SetMaxMipLevel(uint32_t uStage, uint32_t uValue);
void SetMaxAnisotropy(uint32_t uStage, uint32_t uValue);

// Sets viewport and scissor rectangle and pushes a copy.
void PushViewport(uint32_t uX, uint32_t uY, uint32_t uWidth, uint32_t uHeight, float fMinZ, float fMaxZ);
// With more than one viewport stacked: drops the top and sets the new top.
void PopViewport();
// Frees every stacked viewport (the device keeps its viewport).
void ClearViewportStack();
uint32_t GetViewportDepth();
// The top of the stack (false when empty).
bool GetTopViewport(d3d9::D3DVIEWPORT9& viewport);
// After a display-mode change: the top becomes 0, 0, width, height, 0, 1.
void SetTopViewport(uint32_t uWidth, uint32_t uHeight);
void SetScissor(uint32_t uX, uint32_t uY, uint32_t uWidth, uint32_t uHeight);

// Stores a colour given as RGBA (red in the top byte) as Direct3D's ARGB.
void SetClearColor(uint32_t uRgba);
void SetClearDepth(float fDepth);
void SetClearStencil(uint32_t uStencil);
d3d9::D3DCOLOR GetClearColor();
float GetClearDepth();
uint32_t GetClearStencil();
// Clears the whole target with the stored values.
void ClearTarget(bool bColor, bool bDepth, bool bStencil);

}  // namespace qvapi::windx9
