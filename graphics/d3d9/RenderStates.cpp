// Render states, samplers, viewport stack and clearing.
#include "graphics/d3d9/RenderStates.h"

#include "base/global/RntDList.h"
#include "graphics/d3d9/DeviceContext.h"

namespace qvapi::windx9 {

using namespace d3d9;

// Device-layer answers, as the device API gives them: before the device exists
// (and in runs without one), or without an out handle, a call makes nothing and
// answers null, false or 0; callers check the handle they get back.

namespace {

// Turns the engine's own state numbers into Direct3D 9 values and sends them to the device, which
// the helpers fetch anew on each call. Viewports also pass through one process-wide stack, so that
// a pop can put back the rectangle that was in force before. The clear colour, depth and stencil
// wait in file-level variables until ClearTarget hands them over. No lock is taken here around the
// stack or the clear values, so callers have to keep their use of them in order.
D3DCOLOR g_ClearColor = 0;
float g_fClearDepth = 1.0f;
uint32_t g_uClearStencil = 0;

// The list is a local static, so it is built on the first call and does not depend on the order in
// which other global objects are constructed.
base::global::CRntDList<D3DVIEWPORT9>& ViewportStack() {
    static base::global::CRntDList<D3DVIEWPORT9> s_stack;
    return s_stack;
}

// Without a device the value is dropped, not remembered, so a state set too early has to be set
// again once the device exists.
void RenderState(D3DRENDERSTATETYPE eState, DWORD dwValue) {
    if (IDirect3DDevice9* pDevice = GetDevice()) pDevice->SetRenderState(eState, dwValue);
}

void SamplerState(uint32_t uStage, D3DSAMPLERSTATETYPE eType, DWORD dwValue) {
    if (uStage >= kTextureStageCount) return;
    if (IDirect3DDevice9* pDevice = GetDevice()) pDevice->SetSamplerState(uStage, eType, dwValue);
}

void ApplyViewport(const D3DVIEWPORT9& viewport) {
    IDirect3DDevice9* pDevice = GetDevice();
    if (pDevice == nullptr) return;
    pDevice->SetViewport(&viewport);
    // A scissor rectangle holds edges, not sizes: a viewport at 100, 50 of 640 by 480 gives left
    // 100, top 50, right 740, bottom 530.
    const RECT scissor{static_cast<int32_t>(viewport.X), static_cast<int32_t>(viewport.Y),
                       static_cast<int32_t>(viewport.X + viewport.Width),
                       static_cast<int32_t>(viewport.Y + viewport.Height)};
    pDevice->SetScissorRect(&scissor);
}

}  // namespace

// The engine's order differs from Direct3D's (0 is ALWAYS, 1 is NEVER), so a table is needed
// instead of a cast. The caller picks the fallback for 8 and above: the alpha and depth tests pass
// LESS, the stencil test passes ALWAYS.
D3DCMPFUNC CompareFuncOf(uint32_t uValue, D3DCMPFUNC eAbove7) {
    static const D3DCMPFUNC a[8] = {D3DCMP_ALWAYS, D3DCMP_NEVER,     D3DCMP_EQUAL,   D3DCMP_NOTEQUAL,
                                    D3DCMP_LESS,   D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_GREATEREQUAL};
    return uValue < 8 ? a[uValue] : eAbove7;
}

D3DSTENCILOP StencilOpOf(uint32_t uValue) {
    static const D3DSTENCILOP a[8] = {D3DSTENCILOP_KEEP,    D3DSTENCILOP_ZERO,    D3DSTENCILOP_REPLACE,
                                      D3DSTENCILOP_INCRSAT, D3DSTENCILOP_DECRSAT, D3DSTENCILOP_INVERT,
                                      D3DSTENCILOP_INCR,    D3DSTENCILOP_DECR};
    // Values outside the table keep the stencil.
    return uValue < 8 ? a[uValue] : D3DSTENCILOP_KEEP;
}

// Numbers from 10 up give ZERO, so a bad source factor removes the source's share from an additive
// blend.
D3DBLEND BlendFactorOf(uint32_t uValue) {
    static const D3DBLEND a[10] = {D3DBLEND_ZERO,      D3DBLEND_ONE,          D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR,
                                   D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                                   D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA};
    return uValue < 10 ? a[uValue] : D3DBLEND_ZERO;
}

D3DBLENDOP BlendOpOf(uint32_t uValue) {
    static const D3DBLENDOP a[5] = {D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT, D3DBLENDOP_MIN,
                                    D3DBLENDOP_MAX};
    return uValue < 5 ? a[uValue] : D3DBLENDOP_ADD;
}

// Only 2 and 4 are told apart; any other number, 0 included, culls clockwise faces.
D3DCULL CullModeOf(uint32_t uValue) {
    if (uValue == 2) return D3DCULL_CCW;
    if (uValue == 4) return D3DCULL_NONE;
    return D3DCULL_CW;
}

// 2 has no test of its own and wraps, as does everything above 3.
D3DTEXTUREADDRESS AddressModeOf(uint32_t uValue) {
    if (uValue == 0) return D3DTADDRESS_CLAMP;
    if (uValue == 1) return D3DTADDRESS_BORDER;
    if (uValue == 3) return D3DTADDRESS_MIRROR;
    return D3DTADDRESS_WRAP;
}

D3DTEXTUREFILTERTYPE FilterOf(uint32_t uValue) {
    // The cast holds because Direct3D numbers none, point, linear and anisotropic 0 to 3 as well.
    return uValue <= 3 ? static_cast<D3DTEXTUREFILTERTYPE>(uValue) : D3DTEXF_POINT;
}

// Differs from FilterOf at 1, which means point sampling there but no mipmapping here; point
// mipmapping takes a value of 4 or more.
D3DTEXTUREFILTERTYPE MipFilterOf(uint32_t uValue) {
    if (uValue <= 1) return D3DTEXF_NONE;
    if (uValue == 2) return D3DTEXF_LINEAR;
    if (uValue == 3) return D3DTEXF_ANISOTROPIC;
    return D3DTEXF_POINT;
}

void SetBlendFunc(uint32_t uSource, uint32_t uDest) {
    RenderState(D3DRS_SRCBLEND, BlendFactorOf(uSource));
    RenderState(D3DRS_DESTBLEND, BlendFactorOf(uDest));
}

void SetBlendOperation(uint32_t uOperation) { RenderState(D3DRS_BLENDOP, BlendOpOf(uOperation)); }
void SetBlendEnable(bool bEnable) { RenderState(D3DRS_ALPHABLENDENABLE, bEnable ? 1 : 0); }
void SetAlphaTestEnable(bool bEnable) { RenderState(D3DRS_ALPHATESTENABLE, bEnable ? 1 : 0); }
void SetAlphaFunc(uint32_t uFunc) { RenderState(D3DRS_ALPHAFUNC, CompareFuncOf(uFunc, D3DCMP_LESS)); }

void SetAlphaRef(float fRef) {
    DWORD dwRef = 0;
    // The range is tested before the cast, since converting a negative float to an unsigned type
    // is undefined. A NaN fails both tests and leaves 0; 0.5 gives 127.
    if (fRef > 1.0f) {
        dwRef = 255;
    } else if (fRef > 0.0f) {
        dwRef = static_cast<DWORD>(fRef * 255.0f);
    }
    RenderState(D3DRS_ALPHAREF, dwRef);
}

void SetDepthTestEnable(bool bEnable) { RenderState(D3DRS_ZENABLE, bEnable ? D3DZB_TRUE : D3DZB_FALSE); }
void SetDepthWriteEnable(bool bEnable) { RenderState(D3DRS_ZWRITEENABLE, bEnable ? 1 : 0); }
void SetDepthFunc(uint32_t uFunc) { RenderState(D3DRS_ZFUNC, CompareFuncOf(uFunc, D3DCMP_LESS)); }
// 15 is the red, green, blue and alpha bits together (1 + 2 + 4 + 8).
void SetColorWriteEnable(bool bEnable) { RenderState(D3DRS_COLORWRITEENABLE, bEnable ? 15 : 0); }
void SetCullMode(uint32_t uMode) { RenderState(D3DRS_CULLMODE, CullModeOf(uMode)); }
void SetStencilEnable(bool bEnable) { RenderState(D3DRS_STENCILENABLE, bEnable ? 1 : 0); }

void SetStencilOps(uint32_t uFail, uint32_t uDepthFail, uint32_t uPass) {
    RenderState(D3DRS_STENCILFAIL, StencilOpOf(uFail));
    RenderState(D3DRS_STENCILZFAIL, StencilOpOf(uDepthFail));
    RenderState(D3DRS_STENCILPASS, StencilOpOf(uPass));
}

void SetStencilFunc(uint32_t uFunc, uint32_t uRef, uint32_t uMask) {
    RenderState(D3DRS_STENCILFUNC, CompareFuncOf(uFunc, D3DCMP_ALWAYS));
    RenderState(D3DRS_STENCILREF, uRef);
    RenderState(D3DRS_STENCILMASK, uMask);
}

void SetStencilWriteMask(uint32_t uMask) { RenderState(D3DRS_STENCILWRITEMASK, uMask); }

void SetAddressU(uint32_t uStage, uint32_t uMode) { SamplerState(uStage, D3DSAMP_ADDRESSU, AddressModeOf(uMode)); }
void SetAddressV(uint32_t uStage, uint32_t uMode) { SamplerState(uStage, D3DSAMP_ADDRESSV, AddressModeOf(uMode)); }
void SetMinFilter(uint32_t uStage, uint32_t uFilter) { SamplerState(uStage, D3DSAMP_MINFILTER, FilterOf(uFilter)); }
void SetMagFilter(uint32_t uStage, uint32_t uFilter) { SamplerState(uStage, D3DSAMP_MAGFILTER, FilterOf(uFilter)); }
void SetMipFilter(uint32_t uStage, uint32_t uFilter) { SamplerState(uStage, D3DSAMP_MIPFILTER, MipFilterOf(uFilter)); }
// The colour goes on unchanged, so it must already be ARGB, unlike the RGBA that SetClearColor
// takes.
void SetBorderColor(uint32_t uStage, uint32_t uColor) { SamplerState(uStage, D3DSAMP_BORDERCOLOR, uColor); }
// Direct3D reads this DWORD as the bits of a float: a bias of -1.0 has to arrive as 0xBF800000,
// not as a converted integer.
void SetMipLodBias(uint32_t uStage, uint32_t uValue) { SamplerState(uStage, D3DSAMP_MIPMAPLODBIAS, uValue); }
void SetMaxMipLevel(uint32_t uStage, uint32_t uValue) { SamplerState(uStage, D3DSAMP_MAXMIPLEVEL, uValue); }
void SetMaxAnisotropy(uint32_t uStage, uint32_t uValue) { SamplerState(uStage, D3DSAMP_MAXANISOTROPY, uValue); }

void PushViewport(uint32_t uX, uint32_t uY, uint32_t uWidth, uint32_t uHeight, float fMinZ, float fMaxZ) {
    const D3DVIEWPORT9 viewport{uX, uY, uWidth, uHeight, fMinZ, fMaxZ};
    ApplyViewport(viewport);
    // Pushed even when there is no device, so pushes and pops stay balanced.
    ViewportStack().PushBack(viewport);
}

void PopViewport() {
    // The bottom viewport is never popped, so there is always a new top to apply below. After
    // pushing A and B, one pop applies A and a second does nothing.
    if (ViewportStack().GetCount() <= 1) return;
    ViewportStack().PopBack();
    ApplyViewport(ViewportStack().GetTail()->m_value);
}

void ClearViewportStack() { ViewportStack().Clear(); }
uint32_t GetViewportDepth() { return static_cast<uint32_t>(ViewportStack().GetCount()); }

bool GetTopViewport(D3DVIEWPORT9& viewport) {
    if (ViewportStack().IsEmpty()) return false;
    viewport = ViewportStack().GetTail()->m_value;
    return true;
}

void SetTopViewport(uint32_t uWidth, uint32_t uHeight) {
    if (ViewportStack().IsEmpty()) return;
    // Only the stacked copy changes; the device sees it when a later pop returns to this entry.
    // Entries further down keep their old sizes.
    ViewportStack().GetTail()->m_value = D3DVIEWPORT9{0, 0, uWidth, uHeight, 0.0f, 1.0f};
}

// Bypasses the stack, so the next PushViewport, or a PopViewport that drops an entry, replaces
// this rectangle.
void SetScissor(uint32_t uX, uint32_t uY, uint32_t uWidth, uint32_t uHeight) {
    IDirect3DDevice9* pDevice = GetDevice();
    if (pDevice == nullptr) return;
    const RECT scissor{static_cast<int32_t>(uX), static_cast<int32_t>(uY), static_cast<int32_t>(uX + uWidth),
                       static_cast<int32_t>(uY + uHeight)};
    pDevice->SetScissorRect(&scissor);
}

// Moves alpha from the lowest byte to the highest: 0x11223344 becomes 0x00112233 | 0x44000000,
// which is 0x44112233.
void SetClearColor(uint32_t uRgba) { g_ClearColor = (uRgba >> 8) | (uRgba << 24); }
void SetClearDepth(float fDepth) { g_fClearDepth = fDepth; }
void SetClearStencil(uint32_t uStencil) { g_uClearStencil = uStencil; }
D3DCOLOR GetClearColor() { return g_ClearColor; }
float GetClearDepth() { return g_fClearDepth; }
uint32_t GetClearStencil() { return g_uClearStencil; }

void ClearTarget(bool bColor, bool bDepth, bool bStencil) {
    IDirect3DDevice9* pDevice = GetDevice();
    if (pDevice == nullptr) return;
    DWORD dwFlags = 0;
    if (bColor) dwFlags |= D3DCLEAR_TARGET;
    if (bDepth) dwFlags |= D3DCLEAR_ZBUFFER;
    if (bStencil) dwFlags |= D3DCLEAR_STENCIL;
    // With no rectangles given, Direct3D clears the area of the current viewport, so the viewport
    // applied last decides how much is cleared.
    pDevice->Clear(0, nullptr, dwFlags, g_ClearColor, g_fClearDepth, g_uClearStencil);
}

}  // namespace qvapi::windx9
