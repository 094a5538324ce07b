// The device: states, targets, draws and presentation over OpenGL.
#include "platform/d3d9/Device.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/FormatTable.h"
#include "platform/d3d9/GlContext.h"
#include "platform/d3d9/GlHeaders.h"
#include "platform/d3d9/IndexBuffer.h"
#include "platform/d3d9/PixelShader.h"
#include "platform/d3d9/ShaderCode.h"
#include "platform/d3d9/ShaderPrograms.h"
#include "platform/d3d9/ShaderTranslator.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/TestControls.h"
#include "platform/d3d9/Texture.h"
#include "platform/d3d9/VertexBuffer.h"
#include "platform/d3d9/VertexDeclaration.h"
#include "platform/d3d9/VertexShader.h"
#include "platform/diag/PlatformLog.h"
#include "platform/win32/SdlWindow.h"

namespace d3d9 {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Each slot that goes through here owns one reference. The new object is referenced before the old
// one is released, because that release may destroy an object holding the last other reference to
// the new one. Setting the same object again leaves its count alone.
template <class T>
void Assign(T*& pSlot, T* pNew) {
    if (pSlot == pNew) return;
    if (pNew != nullptr) pNew->AddRef();
    if (pSlot != nullptr) pSlot->Release();
    pSlot = pNew;
}

// Any resource prints as "#id", nothing as "null".
template <class T>
std::string Name(const T* p) {
    if (p == nullptr) return "null";
    return "#" + std::to_string(p->GetId());
}

// A value without a case, such as 0, lets the test pass as GL_ALWAYS does.
GLenum CompareFunc(DWORD dwValue) {
    switch (dwValue) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

// The names cross over: Direct3D's INCR and DECR wrap around, as OpenGL's _WRAP operations do,
// while its SAT forms stop at the limits, as the plain GL_INCR and GL_DECR do. Swapping them would
// show only at stencil values 0 and 255.
GLenum StencilOp(DWORD dwValue) {
    switch (dwValue) {
        case D3DSTENCILOP_ZERO: return GL_ZERO;
        case D3DSTENCILOP_REPLACE: return GL_REPLACE;
        case D3DSTENCILOP_INCRSAT: return GL_INCR;
        case D3DSTENCILOP_DECRSAT: return GL_DECR;
        case D3DSTENCILOP_INVERT: return GL_INVERT;
        case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
        case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
        default: return GL_KEEP;
    }
}

// The two BLENDFACTOR cases read the constant colour that ApplyDrawStates sets with glBlendColor.
// A value without a case counts as GL_ONE.
GLenum BlendFactor(DWORD dwValue) {
    switch (dwValue) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_ONE: return GL_ONE;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
        case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
        default: return GL_ONE;
    }
}

// Subtract means source minus destination in both interfaces, so the names map straight across. A
// value without a case adds.
GLenum BlendOp(DWORD dwValue) {
    switch (dwValue) {
        case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN: return GL_MIN;
        case D3DBLENDOP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

// A value without a case repeats, which is also what ResetStates sets for the three directions.
GLint AddressMode(DWORD dwValue) {
    switch (dwValue) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
    }
}

// The colour is packed as 0xAARRGGBB, while the output has the order red, green, blue, alpha that
// OpenGL takes. 0x80FF0000 becomes 1, 0, 0 and about 0.502.
void ColorToFloats(D3DCOLOR color, float* pOut) {
    pOut[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    pOut[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    pOut[2] = static_cast<float>(color & 0xFF) / 255.0f;
    pOut[3] = static_cast<float>((color >> 24) & 0xFF) / 255.0f;
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE eType) {
    switch (eType) {
        case D3DPT_POINTLIST: return GL_POINTS;
        case D3DPT_LINELIST: return GL_LINES;
        case D3DPT_LINESTRIP: return GL_LINE_STRIP;
        case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
        case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
        default: return GL_NONE;
    }
}

// Ten triangles take 30 vertices as a list and 12 as a strip or fan, since after the first
// triangle each further one adds a single vertex. For an indexed draw the same number counts
// indices.
UINT VertexCount(D3DPRIMITIVETYPE eType, UINT uPrimitives) {
    switch (eType) {
        case D3DPT_POINTLIST: return uPrimitives;
        case D3DPT_LINELIST: return uPrimitives * 2;
        case D3DPT_LINESTRIP: return uPrimitives + 1;
        case D3DPT_TRIANGLELIST: return uPrimitives * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return uPrimitives + 2;
        default: return 0;
    }
}

// The first three fields go to glVertexAttribPointer as they stand. iSize is a component count,
// except for D3DCOLOR, where GL_BGRA takes its place.
struct SAttribFormat {
    GLint iSize;
    GLenum eType;
    GLboolean bNormalised;
    UINT uBytes;
};

// A D3DCOLOR lies in memory as blue, green, red, alpha; GL_BGRA puts the components back in order
// for the shader, and OpenGL accepts it only with normalised data. UBYTE4 stays unnormalised, so a
// byte 7 arrives as 7.0, as bone indices need. False for a type without a case, and BindAttributes
// then leaves that element out.
bool AttribFormat(uint8_t uType, SAttribFormat& out) {
    switch (uType) {
        case D3DDECLTYPE_FLOAT1: out = {1, GL_FLOAT, GL_FALSE, 4}; return true;
        case D3DDECLTYPE_FLOAT2: out = {2, GL_FLOAT, GL_FALSE, 8}; return true;
        case D3DDECLTYPE_FLOAT3: out = {3, GL_FLOAT, GL_FALSE, 12}; return true;
        case D3DDECLTYPE_FLOAT4: out = {4, GL_FLOAT, GL_FALSE, 16}; return true;
        case D3DDECLTYPE_D3DCOLOR: out = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
        case D3DDECLTYPE_UBYTE4: out = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
        case D3DDECLTYPE_UBYTE4N: out = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
        case D3DDECLTYPE_SHORT2: out = {2, GL_SHORT, GL_FALSE, 4}; return true;
        case D3DDECLTYPE_SHORT4: out = {4, GL_SHORT, GL_FALSE, 8}; return true;
        case D3DDECLTYPE_SHORT2N: out = {2, GL_SHORT, GL_TRUE, 4}; return true;
        case D3DDECLTYPE_SHORT4N: out = {4, GL_SHORT, GL_TRUE, 8}; return true;
        case D3DDECLTYPE_USHORT2N: out = {2, GL_UNSIGNED_SHORT, GL_TRUE, 4}; return true;
        case D3DDECLTYPE_USHORT4N: out = {4, GL_UNSIGNED_SHORT, GL_TRUE, 8}; return true;
        case D3DDECLTYPE_FLOAT16_2: out = {2, GL_HALF_FLOAT, GL_FALSE, 4}; return true;
        case D3DDECLTYPE_FLOAT16_4: out = {4, GL_HALF_FLOAT, GL_FALSE, 8}; return true;
        default: return false;
    }
}

// On a desktop a full-screen device fills the display (the desktop's mode is
// kept; the back buffer is scaled at present). Headless windows stay as they are.
void ApplyFullScreen(HWND hWindow, bool bFullScreen) {
    SDL_Window* pWindow = win32::GetSdlWindow(hWindow);
    // SDL answers null while its video part is not initialised, so the null test has to come
    // before the names are compared.
    const char* szDriver = SDL_GetCurrentVideoDriver();
    if (pWindow == nullptr || szDriver == nullptr || std::strcmp(szDriver, "offscreen") == 0 ||
        std::strcmp(szDriver, "dummy") == 0)
        return;
    SDL_SetWindowFullscreen(pWindow, bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Numbers start at 1. AttachTargets compares the serial along with the surface numbers, so that a
// device does not take attachments made by another one for its own when their surface numbers
// happen to agree. It is atomic because the devices' locks are separate and do not protect a
// shared counter.
uint32_t NextDeviceSerial() {
    static std::atomic<uint32_t> s_uSerial{0};
    return ++s_uSerial;
}

// AttributeLocation hands out 0 to 15, and BindAttributes switches off this many arrays before a
// draw. A location added beyond them would stay enabled from one draw to the next.
constexpr GLuint kMaxAttributes = 16;
// The eight texture coordinates take 2 to 9, so the two colours follow at 10 and 11.
constexpr int kColorLocation = 10;

}  // namespace

// Gives each usage a fixed attribute location, so TEXCOORD 3 lands at 5 and COLOR 1 at 11. Vertex
// shaders drawn with this layout have to read their inputs from the same locations. POSITION and
// POSITIONT share 0, so a declaration should carry one of them. -1 tells BindAttributes to leave
// the element out.
int AttributeLocation(uint8_t uUsage, uint8_t uUsageIndex) {
    switch (uUsage) {
        case D3DDECLUSAGE_POSITION:
        case D3DDECLUSAGE_POSITIONT: return uUsageIndex == 0 ? 0 : -1;
        case D3DDECLUSAGE_NORMAL: return uUsageIndex == 0 ? 1 : -1;
        case D3DDECLUSAGE_TEXCOORD: return uUsageIndex < 8 ? 2 + uUsageIndex : -1;
        case D3DDECLUSAGE_COLOR: return uUsageIndex < 2 ? kColorLocation + uUsageIndex : -1;
        case D3DDECLUSAGE_BLENDINDICES: return uUsageIndex == 0 ? 12 : -1;
        case D3DDECLUSAGE_BLENDWEIGHT: return uUsageIndex == 0 ? 13 : -1;
        case D3DDECLUSAGE_TANGENT: return uUsageIndex == 0 ? 14 : -1;
        case D3DDECLUSAGE_BINORMAL: return uUsageIndex == 0 ? 15 : -1;
        default: return -1;
    }
}

// Does no OpenGL work: that is left to Initialise, which can report a failure. The device holds a
// reference to the Direct3D object from here until the end of its destructor.
IDirect3DDevice9::IDirect3DDevice9(IDirect3D9* pD3D, HWND hFocusWindow, DWORD dwBehaviorFlags)
    : m_pD3D(pD3D),
      m_hWindow(hFocusWindow),
      m_dwBehaviorFlags(dwBehaviorFlags),
      m_pPrograms(std::make_unique<CShaderPrograms>()) {
    m_uSerial = NextDeviceSerial();
    m_pD3D->AddRef();
}

// The OpenGL objects are deleted only when the context can be made current, because names can be
// deleted in no other state. The guard ends with the inner block, so the Direct3D object is
// released outside the lock.
IDirect3DDevice9::~IDirect3DDevice9() {
    {
        Guard guard(m_lock);
        if (BindContext() != nullptr) {
            m_pPrograms->Clear();
            glDeleteSamplers(static_cast<GLsizei>(kSamplerCount), m_auSamplers);
            glDeleteBuffers(1, &m_uUpVertexBuffer);
            glDeleteBuffers(1, &m_uUpIndexBuffer);
            glFinish();
        }
    }
    m_pD3D->Release();
}

// Formats only while the recorder is on, but the callers' arguments, such as the strings from
// Name, are built either way. A line longer than 255 characters is cut by vsnprintf, which can
// happen to a long vertex declaration.
void IDirect3DDevice9::RecordCall(const char* pFormat, ...) {
    if (!test::IsCallRecorderEnabled()) return;
    char szLine[256];
    va_list args;
    va_start(args, pFormat);
    std::vsnprintf(szLine, sizeof(szLine), pFormat, args);
    va_end(args);
    test::RecordCall(szLine);
}

// Makes the OpenGL context current and gives the objects kept with it. Null means that no OpenGL
// call may follow, so callers test the result first.
SContextObjects* IDirect3DDevice9::BindContext() { return CGlContext::Get().Bind(); }

// The order matters: the context has to run before any object is generated, and the implicit
// surfaces come before ResetStates because they fill in a zero back buffer size that the viewport
// and scissor rectangle are then made from. The window goes full screen last, once the device is
// complete.
HRESULT IDirect3DDevice9::Initialise(const D3DPRESENT_PARAMETERS& params) {
    Guard guard(m_lock);
    if (!CGlContext::Get().Start()) return D3DERR_NOTAVAILABLE;
    m_params = params;
    glGenSamplers(static_cast<GLsizei>(kSamplerCount), m_auSamplers);
    glGenBuffers(1, &m_uUpVertexBuffer);
    glGenBuffers(1, &m_uUpIndexBuffer);
    const HRESULT hr = MakeImplicitSurfaces();
    if (FAILED(hr)) return hr;
    ResetStates();
    ApplyFullScreen(m_params.hDeviceWindow ? m_params.hDeviceWindow : m_hWindow, m_params.Windowed == 0);
    return D3D_OK;
}

// Makes the back buffer and, if asked for, the depth surface, and binds both. Initialise and Reset
// share it; Reset has to release the former surfaces first, since the pointers are simply
// overwritten here.
HRESULT IDirect3DDevice9::MakeImplicitSurfaces() {
    if (m_params.BackBufferWidth == 0 || m_params.BackBufferHeight == 0) {
        // A zero size takes the window's client size.
        SDL_Window* pWindow = win32::GetSdlWindow(m_params.hDeviceWindow ? m_params.hDeviceWindow : m_hWindow);
        int iWidth = 0;
        int iHeight = 0;
        if (pWindow != nullptr) win32::GetSdlWindowClientSize(pWindow, &iWidth, &iHeight);
        // Written back into m_params, because ResetStates, Reset and the depth surface below read
        // the size from there. Each side is filled on its own, and a window without a usable size
        // gives 1, so no surface gets a zero side.
        if (m_params.BackBufferWidth == 0) m_params.BackBufferWidth = iWidth > 0 ? static_cast<UINT>(iWidth) : 1;
        if (m_params.BackBufferHeight == 0) m_params.BackBufferHeight = iHeight > 0 ? static_cast<UINT>(iHeight) : 1;
    }
    D3DFORMAT eFormat = m_params.BackBufferFormat;
    if (eFormat == D3DFMT_UNKNOWN) eFormat = D3DFMT_X8R8G8B8;
    const SFormatInfo* pInfo = CFormatTable::Find(eFormat);
    // A compressed or depth format cannot serve as the colour target.
    if (pInfo == nullptr || pInfo->bCompressed || pInfo->bDepth) return D3DERR_INVALIDCALL;
    // The reference that comes with the new surface belongs to the device; the Assign below adds a
    // second one for its place as render target. Reset counts on exactly this when it looks for
    // references held by the caller.
    m_pBackBuffer = new IDirect3DSurface9(this, ESurfaceKind::RenderTarget, m_params.BackBufferWidth,
                                          m_params.BackBufferHeight, eFormat, D3DPOOL_DEFAULT, true);
    if (m_params.EnableAutoDepthStencil) {
        const SFormatInfo* pDepth = CFormatTable::Find(m_params.AutoDepthStencilFormat);
        if (pDepth == nullptr || !pDepth->bDepth) return D3DERR_INVALIDCALL;
        m_pAutoDepth =
            new IDirect3DSurface9(this, ESurfaceKind::DepthStencil, m_params.BackBufferWidth, m_params.BackBufferHeight,
                                  m_params.AutoDepthStencilFormat, D3DPOOL_DEFAULT, true);
    }
    Assign(m_pRenderTarget, m_pBackBuffer);
    // Without an automatic depth surface m_pAutoDepth is null, and this leaves the device with no
    // depth surface bound.
    Assign(m_pDepthStencil, m_pAutoDepth);
    return D3D_OK;
}

// Drops the bindings first and then the device's own references. The pointers are nulled, so a
// second call does nothing. A surface that the caller still references lives on without being the
// device's back buffer.
void IDirect3DDevice9::ReleaseImplicitSurfaces() {
    Assign<IDirect3DSurface9>(m_pRenderTarget, nullptr);
    Assign<IDirect3DSurface9>(m_pDepthStencil, nullptr);
    if (m_pBackBuffer != nullptr) m_pBackBuffer->Release();
    if (m_pAutoDepth != nullptr) m_pAutoDepth->Release();
    m_pBackBuffer = nullptr;
    m_pAutoDepth = nullptr;
}

// Drops the device's references to textures, buffers, the declaration and the shaders. Render
// target, depth surface, shader constants and the program binder are not touched.
void IDirect3DDevice9::ReleaseBindings() {
    for (IDirect3DTexture9*& pTexture : m_apTextures) Assign<IDirect3DTexture9>(pTexture, nullptr);
    for (SStream& stream : m_aStreams) {
        Assign<IDirect3DVertexBuffer9>(stream.pBuffer, nullptr);
        // Clears offset, stride and frequency as well. It has to follow the release above, since
        // it overwrites the buffer pointer without releasing anything.
        stream = SStream();
    }
    Assign<IDirect3DIndexBuffer9>(m_pIndices, nullptr);
    Assign<IDirect3DVertexDeclaration9>(m_pDecl, nullptr);
    Assign<IDirect3DVertexShader9>(m_pVertexShader, nullptr);
    Assign<IDirect3DPixelShader9>(m_pPixelShader, nullptr);
}

// Sets the defaults of a new or reset device. States not named here are 0, which turns blending,
// the scissor test and the stencil test off. Only the device's own copies change; OpenGL gets them
// at the next draw through ApplyDrawStates and ApplySamplers. m_params must already hold the final
// back buffer size.
void IDirect3DDevice9::ResetStates() {
    std::memset(m_aRenderStates, 0, sizeof(m_aRenderStates));
    DWORD* rs = m_aRenderStates;
    // Depth testing starts on only when the device made its own depth surface, as Direct3D has it.
    rs[D3DRS_ZENABLE] = m_params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    // ApplyDrawStates draws 1 as points, 2 as lines and anything else, such as this 3, filled.
    rs[D3DRS_FILLMODE] = 3;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (auto& sampler : m_aSamplerStates) {
        // sampler is a reference to a whole row of the array, so sizeof covers all of its states.
        std::memset(sampler, 0, sizeof(sampler));
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }
    std::memset(m_aStageStates, 0, sizeof(m_aStageStates));
    m_viewport = D3DVIEWPORT9{0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f};
    m_scissor =
        RECT{0, 0, static_cast<int32_t>(m_params.BackBufferWidth), static_cast<int32_t>(m_params.BackBufferHeight)};
}

// Each resource counts as alive, which decides how long the device object lives. Those with
// bCounted also go into m_uDefaultPoolCount, and while that is not zero Reset is refused.
void IDirect3DDevice9::OnResourceCreated(IDirect3DResource9*, bool bCounted) {
    Guard guard(m_lock);
    ++m_uLiveResources;
    if (bCounted) ++m_uDefaultPoolCount;
}

// The last resource to go deletes a device that was already released. That is decided under the
// lock but done after it, because m_lock is a member and must not be destroyed while held. The
// caller must not touch the device after this returns.
void IDirect3DDevice9::OnResourceDestroyed(IDirect3DResource9*, bool bCounted) {
    bool bDelete = false;
    {
        Guard guard(m_lock);
        if (m_uLiveResources > 0) --m_uLiveResources;
        if (bCounted && m_uDefaultPoolCount > 0) --m_uDefaultPoolCount;
        bDelete = m_bReleased && m_uLiveResources == 0;
    }
    if (bDelete) delete this;
}

// Runs when the last reference to the device goes. Resources still alive point back to the device,
// so it stays until they are gone: released with two textures alive, it remains in memory, and the
// second OnResourceDestroyed deletes it.
void IDirect3DDevice9::OnFinalRelease() {
    bool bDelete = false;
    {
        Guard guard(m_lock);
        m_bReleased = true;
        // Keeps the device alive while its own bindings are dropped.
        ++m_uLiveResources;
        ReleaseBindings();
        ReleaseImplicitSurfaces();
        --m_uLiveResources;
        bDelete = m_uLiveResources == 0;
        if (!bDelete) PLATFORM_LOG_DEBUG("d3d9", "device released with %u resources alive", m_uLiveResources);
    }
    // Outside the block, so that the guard has let go of m_lock before the object that contains it
    // goes.
    if (bDelete) delete this;
}

// Asks for a reset only after a Reset that failed or was refused, as nothing else sets
// m_bNeedsReset. A scripted result, when there is one, takes the place of the real one.
HRESULT IDirect3DDevice9::TestCooperativeLevel() {
    HRESULT hr = m_bNeedsReset ? D3DERR_DEVICENOTRESET : D3D_OK;
    test::TakeScriptedResult("TestCooperativeLevel", hr);
    RecordCall("TestCooperativeLevel() = 0x%08X", static_cast<unsigned>(hr));
    return hr;
}

// Drops everything bound, checks that nobody else holds default-pool objects, and then makes the
// implicit surfaces anew. The bindings have to go before the check: a default-pool buffer that the
// caller has released but left bound lives only through the device's reference, and dropping that
// takes it out of m_uDefaultPoolCount.
HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* pParams) {
    Guard guard(m_lock);
    if (pParams == nullptr) return D3DERR_INVALIDCALL;
    RecordCall("Reset(%u, %u, %u, %d)", pParams->BackBufferWidth, pParams->BackBufferHeight,
               static_cast<unsigned>(pParams->BackBufferFormat), pParams->Windowed);
    HRESULT hr = D3D_OK;
    // A failed reset leaves the device waiting for the next one.
    m_bNeedsReset = true;
    // A scripted failure leaves here before anything is unbound, but with m_bNeedsReset set, so
    // Present reports a lost device until a later Reset succeeds.
    if (test::TakeScriptedResult("Reset", hr) && FAILED(hr)) return hr;
    ReleaseBindings();
    // The surfaces these records speak of are about to be unbound and replaced. A depth clear that
    // still waits is dropped, not made.
    m_lastDepthClear = SDepthClear{};
    m_pendingDepthClear = SDepthClear{};
    m_lastStencilClear = SStencilClear{};
    m_lastColourClear = SColourClear{};
    // With these two bindings gone the device holds one reference to each implicit surface, so a
    // count above 1 below means that the caller still has one, for instance from GetBackBuffer.
    Assign<IDirect3DSurface9>(m_pRenderTarget, nullptr);
    Assign<IDirect3DSurface9>(m_pDepthStencil, nullptr);
    // Direct3D refuses a reset while the caller holds default-pool objects.
    const bool bHeld =
        (m_pBackBuffer && m_pBackBuffer->GetRefCount() > 1) || (m_pAutoDepth && m_pAutoDepth->GetRefCount() > 1);
    if (m_uDefaultPoolCount != 0 || bHeld) {
        PLATFORM_LOG_DEBUG("d3d9", "reset refused: %u default-pool resources alive", m_uDefaultPoolCount);
        // A refused reset gets its implicit targets back so that the device keeps something to
        // draw to. Textures, streams, shaders and the other bindings stay dropped.
        Assign(m_pRenderTarget, m_pBackBuffer);
        Assign(m_pDepthStencil, m_pAutoDepth);
        return D3DERR_INVALIDCALL;
    }
    ReleaseImplicitSurfaces();
    m_params = *pParams;
    hr = MakeImplicitSurfaces();
    m_bNeedsReset = FAILED(hr);
    // Tells the caller the size really used, which matters when a zero was passed and the window's
    // client size was taken.
    pParams->BackBufferWidth = m_params.BackBufferWidth;
    pParams->BackBufferHeight = m_params.BackBufferHeight;
    // After MakeImplicitSurfaces, because the viewport and the scissor rectangle take the size it
    // has settled.
    ResetStates();
    m_bInScene = false;
    if (SUCCEEDED(hr))
        ApplyFullScreen(m_params.hDeviceWindow ? m_params.hDeviceWindow : m_hWindow, m_params.Windowed == 0);
    return hr;
}

// Shows the whole back buffer: the two rectangles and the region are ignored. The window is the
// override if given, else the one from the parameters, else the focus window.
HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND hOverride, const void*) {
    Guard guard(m_lock);
    RecordCall("Present()");
    HRESULT hr = D3D_OK;
    if (test::TakeScriptedResult("Present", hr) && FAILED(hr)) return hr;
    // After a failed Reset the application is told that the device is lost, which sends it back to
    // TestCooperativeLevel and Reset.
    if (m_bNeedsReset) return D3DERR_DEVICELOST;
    SContextObjects* pObjects = BindContext();
    if (pObjects == nullptr || m_pBackBuffer == nullptr) return D3DERR_INVALIDCALL;
    HWND hWindow = hOverride ? hOverride : (m_params.hDeviceWindow ? m_params.hDeviceWindow : m_hWindow);
    SDL_Window* pWindow = win32::GetSdlWindow(hWindow);
    // Without an SDL window there is nothing to show the image in, so the commands are only sent
    // off and the call succeeds.
    if (pWindow == nullptr) {
        glFlush();
        return D3D_OK;
    }
    // The back buffer goes on the read framebuffer that PresentTo is given. The attachments
    // remembered for draws are those of the draw framebuffer, so they stay valid.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pObjects->uReadFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pBackBuffer->GetGlTexture(), 0);
    // Only IMMEDIATE presents without waiting; any other interval, including the default and the
    // longer ones, waits for one refresh.
    const int iInterval = m_params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1;
    CGlContext::Get().PresentTo(pWindow, pObjects->uReadFramebuffer, static_cast<int>(m_pBackBuffer->GetWidth()),
                                static_cast<int>(m_pBackBuffer->GetHeight()), iInterval);
    return D3D_OK;
}

// Scenes do not nest, so a second call before EndScene is refused. The flag is also read by
// StretchRect, which works only outside a scene; Draw does not ask for it.
HRESULT IDirect3DDevice9::BeginScene() {
    Guard guard(m_lock);
    RecordCall("BeginScene()");
    if (m_bInScene) return D3DERR_INVALIDCALL;
    m_bInScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    Guard guard(m_lock);
    RecordCall("EndScene()");
    if (!m_bInScene) return D3DERR_INVALIDCALL;
    m_bInScene = false;
    // Sends the scene's commands on their way without waiting for them.
    if (BindContext() != nullptr) glFlush();
    return D3D_OK;
}

// The caller gets a reference of its own and has to release it.
HRESULT IDirect3DDevice9::GetDirect3D(IDirect3D9** ppD3D) {
    if (ppD3D == nullptr) return D3DERR_INVALIDCALL;
    m_pD3D->AddRef();
    *ppD3D = m_pD3D;
    return D3D_OK;
}

// The output pointer is nulled before anything else can fail, so a refused call leaves null
// behind. A scripted failure comes before the checks of the arguments. On success the caller owns
// the one reference that the new object starts with. The calls for index buffers, textures, render
// targets and depth surfaces go the same way.
HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT uLength, DWORD dwUsage, DWORD, D3DPOOL ePool,
                                             IDirect3DVertexBuffer9** ppBuffer, void*) {
    Guard guard(m_lock);
    if (ppBuffer == nullptr) return D3DERR_INVALIDCALL;
    *ppBuffer = nullptr;
    HRESULT hr = D3D_OK;
    if ((test::TakeScriptedResult("CreateVertexBuffer", hr) && FAILED(hr))) return hr;
    if (uLength == 0 || BindContext() == nullptr) return D3DERR_INVALIDCALL;
    *ppBuffer = new IDirect3DVertexBuffer9(this, uLength, dwUsage, ePool);
    RecordCall("CreateVertexBuffer(%u, 0x%X, %u) = %s", uLength, dwUsage, static_cast<unsigned>(ePool),
               Name(*ppBuffer).c_str());
    return D3D_OK;
}

// Takes only the two index formats, because Draw works out the index size from the format: 4 bytes
// for INDEX32, else 2.
HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT uLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                                            IDirect3DIndexBuffer9** ppBuffer, void*) {
    Guard guard(m_lock);
    if (ppBuffer == nullptr) return D3DERR_INVALIDCALL;
    *ppBuffer = nullptr;
    HRESULT hr = D3D_OK;
    if ((test::TakeScriptedResult("CreateIndexBuffer", hr) && FAILED(hr))) return hr;
    if (uLength == 0 || (eFormat != D3DFMT_INDEX16 && eFormat != D3DFMT_INDEX32) || BindContext() == nullptr)
        return D3DERR_INVALIDCALL;
    *ppBuffer = new IDirect3DIndexBuffer9(this, uLength, dwUsage, eFormat, ePool);
    RecordCall("CreateIndexBuffer(%u, 0x%X, %u, %u) = %s", uLength, dwUsage, static_cast<unsigned>(eFormat),
               static_cast<unsigned>(ePool), Name(*ppBuffer).c_str());
    return D3D_OK;
}

// Each side may be 1 to 16384. Depth formats are refused, as depth surfaces come from
// CreateDepthStencilSurface and are kept as renderbuffers rather than textures.
HRESULT IDirect3DDevice9::CreateTexture(UINT uWidth, UINT uHeight, UINT uLevels, DWORD dwUsage, D3DFORMAT eFormat,
                                        D3DPOOL ePool, IDirect3DTexture9** ppTexture, void*) {
    Guard guard(m_lock);
    if (ppTexture == nullptr) return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    HRESULT hr = D3D_OK;
    if ((test::TakeScriptedResult("CreateTexture", hr) && FAILED(hr))) return hr;
    const SFormatInfo* pInfo = CFormatTable::Find(eFormat);
    if (pInfo == nullptr || pInfo->bDepth || uWidth == 0 || uHeight == 0 || uWidth > 16384 || uHeight > 16384)
        return D3DERR_INVALIDCALL;
    // Render targets live in the default pool and cannot be block-compressed.
    if ((dwUsage & D3DUSAGE_RENDERTARGET) != 0 && (ePool != D3DPOOL_DEFAULT || pInfo->bCompressed))
        return D3DERR_INVALIDCALL;
    if (BindContext() == nullptr) return D3DERR_INVALIDCALL;
    *ppTexture = new IDirect3DTexture9(this, uWidth, uHeight, uLevels, dwUsage, *pInfo, ePool);
    RecordCall("CreateTexture(%u, %u, %u, 0x%X, %u, %u) = %s", uWidth, uHeight, uLevels, dwUsage,
               static_cast<unsigned>(eFormat), static_cast<unsigned>(ePool), Name(*ppTexture).c_str());
    return D3D_OK;
}

// The multisample type and quality and the lockable flag are ignored, so a request for a
// multisampled target gets an ordinary one.
HRESULT IDirect3DDevice9::CreateRenderTarget(UINT uWidth, UINT uHeight, D3DFORMAT eFormat, D3DMULTISAMPLE_TYPE, DWORD,
                                             BOOL, IDirect3DSurface9** ppSurface, void*) {
    Guard guard(m_lock);
    if (ppSurface == nullptr) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    HRESULT hr = D3D_OK;
    if ((test::TakeScriptedResult("CreateRenderTarget", hr) && FAILED(hr))) return hr;
    const SFormatInfo* pInfo = CFormatTable::Find(eFormat);
    if (pInfo == nullptr || pInfo->bDepth || pInfo->bCompressed || uWidth == 0 || uHeight == 0 ||
        BindContext() == nullptr)
        return D3DERR_INVALIDCALL;
    *ppSurface =
        new IDirect3DSurface9(this, ESurfaceKind::RenderTarget, uWidth, uHeight, eFormat, D3DPOOL_DEFAULT, false);
    RecordCall("CreateRenderTarget(%u, %u, %u) = %s", uWidth, uHeight, static_cast<unsigned>(eFormat),
               Name(*ppSurface).c_str());
    return D3D_OK;
}

// Only a depth format passes here, the reverse of the test for render targets. The multisample
// values and the discard flag are written to the call record and have no other effect.
HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT uWidth, UINT uHeight, D3DFORMAT eFormat,
                                                    D3DMULTISAMPLE_TYPE eMultisample, DWORD dwQuality, BOOL bDiscard,
                                                    IDirect3DSurface9** ppSurface, void*) {
    Guard guard(m_lock);
    if (ppSurface == nullptr) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    HRESULT hr = D3D_OK;
    if ((test::TakeScriptedResult("CreateDepthStencilSurface", hr) && FAILED(hr))) return hr;
    const SFormatInfo* pInfo = CFormatTable::Find(eFormat);
    if (pInfo == nullptr || !pInfo->bDepth || uWidth == 0 || uHeight == 0 || BindContext() == nullptr)
        return D3DERR_INVALIDCALL;
    *ppSurface =
        new IDirect3DSurface9(this, ESurfaceKind::DepthStencil, uWidth, uHeight, eFormat, D3DPOOL_DEFAULT, false);
    RecordCall("CreateDepthStencilSurface(%u, %u, %u, %u, %u, %d) = %s", uWidth, uHeight,
               static_cast<unsigned>(eFormat), static_cast<unsigned>(eMultisample), dwQuality, bDiscard,
               Name(*ppSurface).c_str());
    return D3D_OK;
}

// Makes a surface of the Memory kind, the only kind GetRenderTargetData accepts as its
// destination. No context is asked for here, unlike in the calls for textures and targets. The
// managed pool is refused.
HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT uWidth, UINT uHeight, D3DFORMAT eFormat, D3DPOOL ePool,
                                                      IDirect3DSurface9** ppSurface, void*) {
    Guard guard(m_lock);
    if (ppSurface == nullptr) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    const SFormatInfo* pInfo = CFormatTable::Find(eFormat);
    if (pInfo == nullptr || pInfo->bDepth || uWidth == 0 || uHeight == 0 || ePool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    *ppSurface = new IDirect3DSurface9(this, ESurfaceKind::Memory, uWidth, uHeight, eFormat, ePool, false);
    return D3D_OK;
}

// The call record lists the elements as the new declaration keeps them, each as stream, offset,
// type, method, usage and usage index.
HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                                  IDirect3DVertexDeclaration9** ppDecl) {
    Guard guard(m_lock);
    if (pElements == nullptr || ppDecl == nullptr) return D3DERR_INVALIDCALL;
    *ppDecl = new IDirect3DVertexDeclaration9(this, pElements);
    std::string sElements;
    for (const D3DVERTEXELEMENT9& element : (*ppDecl)->GetElements()) {
        // The longest text, with two 16-bit and four 8-bit values, has 30 characters, so 48 are
        // enough.
        char szElement[48];
        std::snprintf(szElement, sizeof(szElement), " {%u %u %u %u %u %u}", element.Stream, element.Offset,
                      element.Type, element.Method, element.Usage, element.UsageIndex);
        sElements += szElement;
    }
    // Each element's text starts with a blank; the first one is skipped, unless there are no
    // elements and the string is empty.
    RecordCall("CreateVertexDeclaration(%s) = %s", sElements.c_str() + (sElements.empty() ? 0 : 1),
               Name(*ppDecl).c_str());
    return D3D_OK;
}

// Common path of the four shader calls. The code is first checked, which gives its kind and its
// length in tokens, and then translated with that length. A failure of either is logged and
// refuses the shader at creation, so a draw meets only code that could be translated. uMaxTokens
// limits how far the check may read.
template <class TShader>
HRESULT IDirect3DDevice9::CreateShader(bool bVertex, const DWORD* pFunction, size_t uMaxTokens, TShader** ppShader) {
    Guard guard(m_lock);
    if (ppShader == nullptr) return D3DERR_INVALIDCALL;
    *ppShader = nullptr;
    const char* szKind = bVertex ? "vertex" : "pixel";
    SShaderCodeInfo info;
    std::string error;
    if (!CShaderCode::Check(pFunction, uMaxTokens, info, error)) {
        PLATFORM_LOG_ERROR("d3d9", "%s shader refused: %s", szKind, error.c_str());
        return D3DERR_INVALIDCALL;
    }
    // The code itself tells its kind, and it has to fit the call: the two kinds use separate
    // register files and separate places in a program.
    if (info.bVertex != bVertex) {
        PLATFORM_LOG_ERROR("d3d9", "%s shader refused: the code is a %s shader", szKind, bVertex ? "pixel" : "vertex");
        return D3DERR_INVALIDCALL;
    }
    STranslatedShader translation;
    if (!CShaderTranslator::Translate(pFunction, info.uTokenCount, bVertex, translation, error)) {
        PLATFORM_LOG_ERROR("d3d9", "%s shader refused: %s", szKind, error.c_str());
        return D3DERR_INVALIDCALL;
    }
    // The GLSL is compiled when a draw first needs it.
    *ppShader = new TShader(this, pFunction, info.uTokenCount, std::move(translation));
    RecordCall("Create%sShader() = %s", bVertex ? "Vertex" : "Pixel", Name(*ppShader).c_str());
    return D3D_OK;
}

// This signature carries no length, so the check gets kUnknownSize and depends on the code having
// a proper end.
HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) {
    return CreateShader(true, pFunction, CShaderCode::kUnknownSize, ppShader);
}

HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) {
    return CreateShader(false, pFunction, CShaderCode::kUnknownSize, ppShader);
}

// The length in bytes becomes whole 4-byte tokens: 10 bytes count as 2 tokens, and the rest is not
// looked at.
HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* pFunction, size_t uBytes, IDirect3DVertexShader9** ppShader) {
    return CreateShader(true, pFunction, uBytes / 4, ppShader);
}

HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* pFunction, size_t uBytes, IDirect3DPixelShader9** ppShader) {
    return CreateShader(false, pFunction, uBytes / 4, ppShader);
}

// The linked programs that use the shader are forgotten before its OpenGL shaders are deleted. A
// zero name stands for a shader that has not been compiled, which is usual for one that was not
// drawn with. Without a context nothing can be deleted and the call ends.
void IDirect3DDevice9::OnShaderDestroyed(uint32_t uShaderId, uint32_t uGlShader, uint32_t uSecondGlShader) {
    Guard guard(m_lock);
    if (BindContext() == nullptr) return;
    m_pPrograms->Forget(uShaderId);
    if (uGlShader != 0) glDeleteShader(uGlShader);
    if (uSecondGlShader != 0) glDeleteShader(uSecondGlShader);
}

size_t IDirect3DDevice9::GetShaderProgramCount() const { return m_pPrograms->GetProgramCount(); }

// There is one swap chain with one back buffer, so only the indices 0 and 0 are answered. The
// caller has to release the surface before the next Reset, which is refused while such a reference
// exists.
HRESULT IDirect3DDevice9::GetBackBuffer(UINT uSwapChain, UINT uBackBuffer, D3DBACKBUFFER_TYPE,
                                        IDirect3DSurface9** ppSurface) {
    Guard guard(m_lock);
    if (ppSurface == nullptr || uSwapChain != 0 || uBackBuffer != 0 || m_pBackBuffer == nullptr)
        return D3DERR_INVALIDCALL;
    m_pBackBuffer->AddRef();
    *ppSurface = m_pBackBuffer;
    return D3D_OK;
}

// Only one target can be bound at a time, so any index but 0 is not found. The caller releases the
// surface it gets.
HRESULT IDirect3DDevice9::GetRenderTarget(DWORD dwIndex, IDirect3DSurface9** ppSurface) {
    Guard guard(m_lock);
    if (ppSurface == nullptr) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    if (dwIndex != 0) return D3DERR_NOTFOUND;
    if (m_pRenderTarget == nullptr) return D3DERR_NOTFOUND;
    m_pRenderTarget->AddRef();
    *ppSurface = m_pRenderTarget;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD dwIndex, IDirect3DSurface9* pSurface) {
    Guard guard(m_lock);
    RecordCall("SetRenderTarget(%u, %s)", dwIndex, Name(pSurface).c_str());
    // Unbinding a further target succeeds, as there is none there anyway; binding one is refused.
    if (dwIndex != 0) return pSurface == nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    if (pSurface == nullptr) return D3DERR_INVALIDCALL;
    const ESurfaceKind eKind = pSurface->GetKind();
    // The target must be a colour image that OpenGL can attach, which neither a depth surface nor
    // one in plain memory is.
    if (eKind == ESurfaceKind::DepthStencil || eKind == ESurfaceKind::Memory || pSurface->GetGlTexture() == 0)
        return D3DERR_INVALIDCALL;
    // A level of a texture qualifies only if the texture was created as a render target.
    if (eKind == ESurfaceKind::TextureLevel && (pSurface->GetTexture()->GetUsage() & D3DUSAGE_RENDERTARGET) == 0)
        return D3DERR_INVALIDCALL;
    Assign(m_pRenderTarget, pSurface);
    // As in Direct3D, a new target resets the viewport and the scissor rectangle to its full size.
    // A caller that wants other values has to set them after the target, even if it binds the same
    // surface again.
    m_viewport = D3DVIEWPORT9{0, 0, pSurface->GetWidth(), pSurface->GetHeight(), 0.0f, 1.0f};
    m_scissor = RECT{0, 0, static_cast<int32_t>(pSurface->GetWidth()), static_cast<int32_t>(pSurface->GetHeight())};
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** ppSurface) {
    Guard guard(m_lock);
    if (ppSurface == nullptr) return D3DERR_INVALIDCALL;
    *ppSurface = m_pDepthStencil;
    if (m_pDepthStencil == nullptr) return D3DERR_NOTFOUND;
    m_pDepthStencil->AddRef();
    return D3D_OK;
}

// Null is allowed and leaves the device without depth: ApplyDrawStates then turns the depth and
// stencil tests off, whatever the render states say, and Clear refuses its depth and stencil
// parts.
HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* pSurface) {
    Guard guard(m_lock);
    RecordCall("SetDepthStencilSurface(%s)", Name(pSurface).c_str());
    if (pSurface != nullptr && pSurface->GetKind() != ESurfaceKind::DepthStencil) return D3DERR_INVALIDCALL;
    Assign(m_pDepthStencil, pSurface);
    return D3D_OK;
}

namespace {

// True for a surface that can be a colour attachment: a render target, or a level of a texture
// created as one. The null test comes first, so callers may pass what they were given.
bool ColourAttachable(IDirect3DSurface9* pSurface) {
    return pSurface != nullptr && pSurface->GetGlTexture() != 0 &&
           (pSurface->GetKind() == ESurfaceKind::RenderTarget ||
            (pSurface->GetKind() == ESurfaceKind::TextureLevel &&
             (pSurface->GetTexture()->GetUsage() & D3DUSAGE_RENDERTARGET) != 0));
}

// Right and bottom are exclusive, so 0, 0, width, height passes. Empty and mirrored rectangles
// fail, so a blit through here cannot flip the image.
bool RectInside(const RECT& rect, UINT uWidth, UINT uHeight) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           rect.right <= static_cast<int32_t>(uWidth) && rect.bottom <= static_cast<int32_t>(uHeight);
}

}  // namespace

// Copies between two colour surfaces, scaling when the rectangles differ in size. A null rectangle
// means the whole surface. As in Direct3D, it is refused between BeginScene and EndScene.
HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* pSource, const RECT* pSourceRect, IDirect3DSurface9* pDest,
                                      const RECT* pDestRect, D3DTEXTUREFILTERTYPE eFilter) {
    Guard guard(m_lock);
    RecordCall("StretchRect(%s, %s, %u)", Name(pSource).c_str(), Name(pDest).c_str(), static_cast<unsigned>(eFilter));
    if (!ColourAttachable(pSource) || !ColourAttachable(pDest) || m_bInScene) return D3DERR_INVALIDCALL;
    // The copy changes the destination, so a later clear with the same colour may no longer be
    // left out as a repetition.
    if (m_lastColourClear.uTarget == pDest->GetId()) m_lastColourClear = SColourClear{};
    RECT source{0, 0, static_cast<int32_t>(pSource->GetWidth()), static_cast<int32_t>(pSource->GetHeight())};
    RECT dest{0, 0, static_cast<int32_t>(pDest->GetWidth()), static_cast<int32_t>(pDest->GetHeight())};
    if (pSourceRect != nullptr) source = *pSourceRect;
    if (pDestRect != nullptr) dest = *pDestRect;
    if (!RectInside(source, pSource->GetWidth(), pSource->GetHeight()) ||
        !RectInside(dest, pDest->GetWidth(), pDest->GetHeight()))
        return D3DERR_INVALIDCALL;
    SContextObjects* pObjects = BindContext();
    if (pObjects == nullptr) return D3DERR_INVALIDCALL;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pObjects->uReadFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pSource->GetGlTexture(),
                           static_cast<GLint>(pSource->GetGlLevel()));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pObjects->uDrawFramebuffer);
    pObjects->uAttachedTarget = 0;  // the next draw attaches its targets again
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pDest->GetGlTexture(),
                           static_cast<GLint>(pDest->GetGlLevel()));
    // A depth buffer left from the last draw may be smaller than the destination, and OpenGL
    // defines the result only where all attachments overlap.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    // A blit obeys the scissor test, so a rectangle left by an earlier draw or clear would cut it.
    // The next draw sets the test again from its render states.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(source.left, source.top, source.right, source.bottom, dest.left, dest.top, dest.right,
                      dest.bottom, GL_COLOR_BUFFER_BIT, eFilter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    return D3D_OK;
}

// Reads a target back into a memory surface of the same size and format; nothing is scaled or
// converted. The call waits for the graphics processor to finish drawing the target, as the pixels
// go straight into plain memory.
HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* pTarget, IDirect3DSurface9* pDest) {
    Guard guard(m_lock);
    RecordCall("GetRenderTargetData(%s, %s)", Name(pTarget).c_str(), Name(pDest).c_str());
    if (!ColourAttachable(pTarget) || pDest == nullptr || pDest->GetKind() != ESurfaceKind::Memory ||
        pDest->GetWidth() != pTarget->GetWidth() || pDest->GetHeight() != pTarget->GetHeight() ||
        pDest->GetFormat() != pTarget->GetFormat())
        return D3DERR_INVALIDCALL;
    const SFormatInfo* pInfo = CFormatTable::Find(pDest->GetFormat());
    SContextObjects* pObjects = BindContext();
    if (pInfo == nullptr || pInfo->bCompressed || pObjects == nullptr) return D3DERR_INVALIDCALL;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pObjects->uReadFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pTarget->GetGlTexture(),
                           static_cast<GLint>(pTarget->GetGlLevel()));
    glReadPixels(0, 0, static_cast<GLsizei>(pTarget->GetWidth()), static_cast<GLsizei>(pTarget->GetHeight()),
                 pInfo->uFormat, pInfo->uType, pDest->GetMemory().data());
    return D3D_OK;
}

// Gives any surface with an OpenGL texture as four bytes per pixel, in the order red, green, blue,
// alpha: 640 x 480 gives 1228800 bytes. False, with the buffer left at zeros, when the surface
// cannot be attached for reading.
bool IDirect3DDevice9::ReadSurfaceRgba8(IDirect3DSurface9* pSurface, std::vector<uint8_t>& rgba) {
    Guard guard(m_lock);
    SContextObjects* pObjects = BindContext();
    if (pSurface == nullptr || pObjects == nullptr || pSurface->GetGlTexture() == 0) return false;
    const UINT uWidth = pSurface->GetWidth();
    const UINT uHeight = pSurface->GetHeight();
    rgba.assign(static_cast<size_t>(uWidth) * uHeight * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pObjects->uReadFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pSurface->GetGlTexture(),
                           static_cast<GLint>(pSurface->GetGlLevel()));
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glReadPixels(0, 0, static_cast<GLsizei>(uWidth), static_cast<GLsizei>(uHeight), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    const SFormatInfo* pInfo = CFormatTable::Find(pSurface->GetFormat());
    // A swizzle of one marks a format without alpha. It applies when a shader samples the texture
    // but not to glReadPixels, so the alpha bytes are set to opaque here.
    if (pInfo != nullptr && pInfo->aSwizzle[3] == GL_ONE) {
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    }
    return true;
}

// Only stores the value; ApplyDrawStates passes it on at the next draw, so a state set several
// times between draws costs nothing in OpenGL. Clear reads the scissor switch from here too.
HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE eState, DWORD dwValue) {
    Guard guard(m_lock);
    RecordCall("SetRenderState(%u, %u)", static_cast<unsigned>(eState), dwValue);
    if (eState >= kRenderStateCount) return D3DERR_INVALIDCALL;
    m_aRenderStates[eState] = dwValue;
    return D3D_OK;
}

// Answers from the device's copy, so OpenGL is not asked and the result is the exact value that
// was set, even one for which the conversion uses a fallback.
HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE eState, DWORD* pValue) {
    Guard guard(m_lock);
    if (eState >= kRenderStateCount || pValue == nullptr) return D3DERR_INVALIDCALL;
    *pValue = m_aRenderStates[eState];
    return D3D_OK;
}

// Stored per sampler and not per texture, so the values stay in force when another texture is set.
// ApplySamplers passes them on at the next draw.
HRESULT IDirect3DDevice9::SetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD dwValue) {
    Guard guard(m_lock);
    RecordCall("SetSamplerState(%u, %u, %u)", dwSampler, static_cast<unsigned>(eType), dwValue);
    if (dwSampler >= kSamplerCount || eType >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    m_aSamplerStates[dwSampler][eType] = dwValue;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD* pValue) {
    Guard guard(m_lock);
    if (dwSampler >= kSamplerCount || eType >= kSamplerStateCount || pValue == nullptr) return D3DERR_INVALIDCALL;
    *pValue = m_aSamplerStates[dwSampler][eType];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD dwValue) {
    Guard guard(m_lock);
    if (dwStage >= 8 || eType >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    m_aStageStates[dwStage][eType] = dwValue;
    return D3D_OK;
}

// The device takes a reference, so a texture that is still set stays alive after the caller
// releases it. Null empties the sampler.
HRESULT IDirect3DDevice9::SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture) {
    Guard guard(m_lock);
    RecordCall("SetTexture(%u, %s)", dwStage, Name(pTexture).c_str());
    if (dwStage >= kSamplerCount) return D3DERR_INVALIDCALL;
    Assign(m_apTextures[dwStage], pTexture);
    return D3D_OK;
}

// An empty sampler succeeds with null; otherwise the caller gets a reference to release.
HRESULT IDirect3DDevice9::GetTexture(DWORD dwStage, IDirect3DBaseTexture9** ppTexture) {
    Guard guard(m_lock);
    if (dwStage >= kSamplerCount || ppTexture == nullptr) return D3DERR_INVALIDCALL;
    *ppTexture = m_apTextures[dwStage];
    if (*ppTexture != nullptr) (*ppTexture)->AddRef();
    return D3D_OK;
}

// Stored without a check against the target's size. Besides the draws, Clear uses it as the area
// to clear.
HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* pViewport) {
    Guard guard(m_lock);
    if (pViewport == nullptr) return D3DERR_INVALIDCALL;
    RecordCall("SetViewport(%u, %u, %u, %u, %g, %g)", pViewport->X, pViewport->Y, pViewport->Width, pViewport->Height,
               static_cast<double>(pViewport->MinZ), static_cast<double>(pViewport->MaxZ));
    m_viewport = *pViewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* pViewport) {
    Guard guard(m_lock);
    if (pViewport == nullptr) return D3DERR_INVALIDCALL;
    *pViewport = m_viewport;
    return D3D_OK;
}

// The rectangle is kept whether or not the scissor test is on, and takes effect once
// D3DRS_SCISSORTESTENABLE is set.
HRESULT IDirect3DDevice9::SetScissorRect(const RECT* pRect) {
    Guard guard(m_lock);
    if (pRect == nullptr) return D3DERR_INVALIDCALL;
    RecordCall("SetScissorRect(%d, %d, %d, %d)", pRect->left, pRect->top, pRect->right, pRect->bottom);
    m_scissor = *pRect;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* pRect) {
    Guard guard(m_lock);
    if (pRect == nullptr) return D3DERR_INVALIDCALL;
    *pRect = m_scissor;
    return D3D_OK;
}

// Binds the draw framebuffer and attaches the current colour and depth surfaces to it. The result
// is remembered with the context, including whether the framebuffer is complete, so a repeated
// draw to the same surfaces skips both the attaching and the costly status query. Other code that
// changes this framebuffer's attachments has to reset uAttachedTarget, as StretchRect does.
bool IDirect3DDevice9::AttachTargets(SContextObjects& objects) {
    if (m_pRenderTarget == nullptr) return false;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, objects.uDrawFramebuffer);
    // Attached again only when the surfaces differ, known by their numbers
    // (never reused by a device), not by OpenGL's names, which are reused.
    const uint32_t uTarget = m_pRenderTarget->GetId();
    const uint32_t uDepthSurface = m_pDepthStencil ? m_pDepthStencil->GetId() : 0;
    if (objects.uAttachedDevice == m_uSerial && objects.uAttachedTarget == uTarget &&
        objects.uAttachedDepth == uDepthSurface)
        return objects.bAttachedComplete;
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pRenderTarget->GetGlTexture(),
                           static_cast<GLint>(m_pRenderTarget->GetGlLevel()));
    // Without a depth surface this is 0, which detaches whatever was there.
    const uint32_t uDepth = m_pDepthStencil ? m_pDepthStencil->GetGlRenderbuffer() : 0;
    const SFormatInfo* pDepthInfo = m_pDepthStencil ? CFormatTable::Find(m_pDepthStencil->GetFormat()) : nullptr;
    const bool bStencil = pDepthInfo != nullptr && pDepthInfo->bStencil;
    // Both points are emptied first. A surface with depth only fills just the depth point, and the
    // stencil of the former surface would otherwise stay attached beside it.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, bStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, uDepth);
    // Clear reads this to leave out the stencil bit for a surface without stencil.
    objects.bAttachedStencil = bStencil;
    objects.uAttachedDevice = m_uSerial;
    objects.uAttachedTarget = uTarget;
    objects.uAttachedDepth = uDepthSurface;
    objects.bAttachedComplete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return objects.bAttachedComplete;
}

// Clears the viewport's area or the given rectangles inside it. Without rectangles it avoids work
// in two ways: parts that repeat an earlier clear are dropped, and a clear of depth alone is put
// off until a draw needs it. The records behind this are m_lastColourClear, m_lastDepthClear,
// m_lastStencilClear and m_pendingDepthClear; code that changes a surface in another way has to
// reset the matching record, as Draw and StretchRect do.
HRESULT IDirect3DDevice9::Clear(DWORD dwCount, const D3DRECT* pRects, DWORD dwFlags, D3DCOLOR color, float fZ,
                                DWORD dwStencil) {
    Guard guard(m_lock);
    RecordCall("Clear(%u, 0x%X, 0x%08X, %g, %u)", dwCount, dwFlags, color, static_cast<double>(fZ), dwStencil);
    // Direct3D refuses to clear depth or stencil without a surface for them; then the colour part
    // is not done either.
    if ((dwFlags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && m_pDepthStencil == nullptr) return D3DERR_INVALIDCALL;
    SContextObjects* pObjects = BindContext();
    if (pObjects == nullptr || !AttachTargets(*pObjects)) return D3DERR_INVALIDCALL;
    // The cleared area is the viewport, cut by the scissor rectangle when its test is on.
    int32_t iLeft = static_cast<int32_t>(m_viewport.X);
    int32_t iTop = static_cast<int32_t>(m_viewport.Y);
    // Right and bottom are exclusive: X 10 and width 100 end at 110.
    int32_t iRight = iLeft + static_cast<int32_t>(m_viewport.Width);
    int32_t iBottom = iTop + static_cast<int32_t>(m_viewport.Height);
    if (m_aRenderStates[D3DRS_SCISSORTESTENABLE] != 0) {
        iLeft = std::max(iLeft, m_scissor.left);
        iTop = std::max(iTop, m_scissor.top);
        iRight = std::min(iRight, m_scissor.right);
        iBottom = std::min(iBottom, m_scissor.bottom);
    }
    // A part of the clear that repeats the last one of its surface, inside its
    // area, with nothing drawn there since, is left out.
    const int32_t aiArea[4] = {iLeft, iTop, iRight, iBottom};
    // Tells whether the present area lies within a remembered one. After a clear of 0, 0, 800,
    // 600, the area 100, 100, 200, 200 does; after the smaller clear, the larger area does not.
    const auto inside = [&aiArea](const int32_t* aiLast) {
        return aiArea[0] >= aiLast[0] && aiArea[1] >= aiLast[1] && aiArea[2] <= aiLast[2] && aiArea[3] <= aiLast[3];
    };
    bool bColour = (dwFlags & D3DCLEAR_TARGET) != 0;
    bool bDepth = (dwFlags & D3DCLEAR_ZBUFFER) != 0;
    bool bStencil = (dwFlags & D3DCLEAR_STENCIL) != 0;
    // Only a clear of the whole area can be described by one rectangle, so a list of rectangles
    // takes the other branch, which forgets the records.
    if (pRects == nullptr) {
        const SColourClear& colour = m_lastColourClear;
        if (bColour && colour.uTarget == m_pRenderTarget->GetId() && colour.colour == color && inside(colour.aiRect))
            bColour = false;
        const uint32_t uSurface = bDepth || bStencil ? m_pDepthStencil->GetId() : 0;
        const SDepthClear& depth = m_lastDepthClear;
        // The depth value has to match exactly. The surface number guards against taking a clear
        // of another depth surface for one of this.
        const bool bDepthHeld = bDepth && depth.uSurface == uSurface && depth.fZ == fZ && inside(depth.aiRect);
        const SStencilClear& stencil = m_lastStencilClear;
        const bool bStencilHeld =
            bStencil && stencil.uSurface == uSurface && stencil.dwStencil == dwStencil && inside(stencil.aiRect);
        // Recorded only when the part is not a repetition, so a smaller repeated clear does not
        // shrink the larger area that is already known.
        if (bColour) m_lastColourClear = SColourClear{m_pRenderTarget->GetId(), color, {iLeft, iTop, iRight, iBottom}};
        if (bDepth && !bDepthHeld) m_lastDepthClear = SDepthClear{uSurface, fZ, {iLeft, iTop, iRight, iBottom}};
        if (bStencil && !bStencilHeld)
            m_lastStencilClear = SStencilClear{uSurface, dwStencil, {iLeft, iTop, iRight, iBottom}};
        // The depth and stencil part is left out when each part asked for holds
        // its values already; otherwise every part asked for is cleared.
        if (bDepth == bDepthHeld && bStencil == bStencilHeld) bDepth = bStencil = false;
        // A depth part without a stencil part to make (none asked, or one that
        // holds its value) waits for a draw that tests the depth. One that
        // waits on this surface is replaced when this clear covers its area,
        // else made first; one that waits on another surface keeps waiting,
        // and this clear is made now.
        SDepthClear& pending = m_pendingDepthClear;
        if (bDepth && (!bStencil || bStencilHeld) && (pending.uSurface == 0 || pending.uSurface == uSurface)) {
            const int32_t* p = pending.aiRect;
            // While 0, 0, 800, 600 waits, a clear of 0, 0, 400, 300 does not cover it: the waiting
            // one is made and the new one waits in its place. In the reverse order the new clear
            // covers the old one, which is then simply dropped.
            const bool bCovers =
                pending.uSurface == 0 || (iLeft <= p[0] && iTop <= p[1] && iRight >= p[2] && iBottom >= p[3]);
            if (!bCovers) MakePendingDepthClear();
            pending = SDepthClear{uSurface, fZ, {iLeft, iTop, iRight, iBottom}};
            bDepth = bStencil = false;
        } else if ((bDepth || bStencil) && pending.uSurface == uSurface) {
            // The waiting depth clear is older than the one about to be made. Left waiting, it
            // would be made at a later draw and overwrite the newer values.
            MakePendingDepthClear();
        }
        if (!bColour && !bDepth && !bStencil) return D3D_OK;
    } else {
        // A waiting clear is made first here too, so that the rectangles land on top of it in the
        // order of the calls.
        if ((bDepth || bStencil) && m_pendingDepthClear.uSurface == m_pDepthStencil->GetId()) MakePendingDepthClear();
        // The rectangles change only a part of the surface, after which no single colour describes
        // the remembered area. A record of another target stays true.
        if (bColour && m_lastColourClear.uTarget == m_pRenderTarget->GetId()) m_lastColourClear = SColourClear{};
        if (bDepth) m_lastDepthClear = SDepthClear{};
        if (bStencil) m_lastStencilClear = SStencilClear{};
    }
    GLbitfield uMask = 0;
    if (bColour) uMask |= GL_COLOR_BUFFER_BIT;
    if (bDepth) uMask |= GL_DEPTH_BUFFER_BIT;
    // Without a stencil attachment the bit is left out, although the caller asked for it.
    if (bStencil && pObjects->bAttachedStencil) uMask |= GL_STENCIL_BUFFER_BIT;
    float aColor[4];
    ColorToFloats(color, aColor);
    glClearColor(aColor[0], aColor[1], aColor[2], aColor[3]);
    glClearDepth(static_cast<double>(fZ));
    // The stencil buffer has 8 bits, so 0x1FF clears to 255.
    glClearStencil(static_cast<GLint>(dwStencil & 0xFF));
    // glClear obeys the write masks, while Direct3D's Clear ignores the write states, so all masks
    // are opened. ApplyDrawStates sets the colour and depth masks again at the next draw.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // glClear pays no heed to the viewport, so the scissor rectangle is what confines it to the
    // area.
    glEnable(GL_SCISSOR_TEST);
    // Without rectangles dwCount is ignored and the loop runs once over the whole area.
    const DWORD dwRects = pRects == nullptr ? 1 : dwCount;
    for (DWORD i = 0; i < dwRects; ++i) {
        int32_t l = iLeft, t = iTop, r = iRight, b = iBottom;
        if (pRects != nullptr) {
            // Each rectangle is cut to the area: 0 to 500 in an area from 100 to 300 leaves 100 to
            // 300.
            l = std::max(l, pRects[i].x1);
            t = std::max(t, pRects[i].y1);
            r = std::min(r, pRects[i].x2);
            b = std::min(b, pRects[i].y2);
        }
        // Nothing is left of a rectangle outside the area. Its width could be negative, which
        // glScissor rejects while keeping the former rectangle, and the clear would hit that.
        if (r <= l || b <= t) continue;
        glScissor(l, t, r - l, b - t);
        // The hook sees the call just before OpenGL does, once for each rectangle that is really
        // cleared; a clear left out above is not reported.
        if (test::TGlCallHook pHook = test::GetGlCallHook()) {
            test::SGlCall call;
            call.bClear = true;
            call.uClearMask = uMask;
            std::copy(aColor, aColor + 4, call.afColour);
            call.fDepth = fZ;
            call.iStencil = static_cast<int32_t>(dwStencil & 0xFF);
            pHook(call);
        }
        glClear(uMask);
    }
    return D3D_OK;
}

// Keeps the wish as a flag and answers the former one, as Direct3D does; the pointer on the screen
// is not changed here.
BOOL IDirect3DDevice9::ShowCursor(BOOL bShow) {
    Guard guard(m_lock);
    RecordCall("ShowCursor(%d)", bShow);
    const BOOL bWas = m_bCursorShown ? 1 : 0;
    m_bCursorShown = bShow != 0;
    return bWas;
}

void IDirect3DDevice9::SetCursorPosition(int, int, DWORD) {}

// The declaration tells BindAttributes how to read the streams. Null is accepted here, but Draw
// refuses to work without one.
HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) {
    Guard guard(m_lock);
    RecordCall("SetVertexDeclaration(%s)", Name(pDecl).c_str());
    Assign(m_pDecl, pDecl);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) {
    Guard guard(m_lock);
    if (ppDecl == nullptr) return D3DERR_INVALIDCALL;
    *ppDecl = m_pDecl;
    if (m_pDecl != nullptr) m_pDecl->AddRef();
    return D3D_OK;
}

// Offset and stride are in bytes. The stream's frequency is kept, so an instancing setting
// outlives a change of buffer and has to be reset through SetStreamSourceFreq.
HRESULT IDirect3DDevice9::SetStreamSource(UINT uStream, IDirect3DVertexBuffer9* pBuffer, UINT uOffset, UINT uStride) {
    Guard guard(m_lock);
    RecordCall("SetStreamSource(%u, %s, %u, %u)", uStream, Name(pBuffer).c_str(), uOffset, uStride);
    if (uStream >= 16) return D3DERR_INVALIDCALL;
    Assign(m_aStreams[uStream].pBuffer, pBuffer);
    m_aStreams[uStream].uOffset = uOffset;
    m_aStreams[uStream].uStride = uStride;
    return D3D_OK;
}

// All three outputs are required. A stream without a buffer succeeds with null, and its offset and
// stride are given as they were last set.
HRESULT IDirect3DDevice9::GetStreamSource(UINT uStream, IDirect3DVertexBuffer9** ppBuffer, UINT* pOffset,
                                          UINT* pStride) {
    Guard guard(m_lock);
    if (uStream >= 16 || ppBuffer == nullptr || pOffset == nullptr || pStride == nullptr) return D3DERR_INVALIDCALL;
    *ppBuffer = m_aStreams[uStream].pBuffer;
    if (*ppBuffer != nullptr) (*ppBuffer)->AddRef();
    *pOffset = m_aStreams[uStream].uOffset;
    *pStride = m_aStreams[uStream].uStride;
    return D3D_OK;
}

// The setting is stored undecoded. BindAttributes takes the number of instances from stream 0 when
// its INDEXEDDATA flag is set, and steps a stream once per instance when that one's INSTANCEDATA
// flag is set.
HRESULT IDirect3DDevice9::SetStreamSourceFreq(UINT uStream, UINT uSetting) {
    Guard guard(m_lock);
    RecordCall("SetStreamSourceFreq(%u, 0x%X)", uStream, uSetting);
    if (uStream >= 16) return D3DERR_INVALIDCALL;
    m_aStreams[uStream].uFrequency = uSetting;
    return D3D_OK;
}

// Used by indexed draws that bring no indices of their own. The device takes a reference; null
// unbinds the buffer.
HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* pIndices) {
    Guard guard(m_lock);
    RecordCall("SetIndices(%s)", Name(pIndices).c_str());
    Assign(m_pIndices, pIndices);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetIndices(IDirect3DIndexBuffer9** ppIndices) {
    Guard guard(m_lock);
    if (ppIndices == nullptr) return D3DERR_INVALIDCALL;
    *ppIndices = m_pIndices;
    if (m_pIndices != nullptr) m_pIndices->AddRef();
    return D3D_OK;
}

// Null is allowed. A draw with one of the two shaders still goes through the device's own
// programs; only with neither does it turn to the program binder.
HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* pShader) {
    Guard guard(m_lock);
    RecordCall("SetVertexShader(%s)", Name(pShader).c_str());
    Assign(m_pVertexShader, pShader);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexShader(IDirect3DVertexShader9** ppShader) {
    Guard guard(m_lock);
    if (ppShader == nullptr) return D3DERR_INVALIDCALL;
    *ppShader = m_pVertexShader;
    if (m_pVertexShader != nullptr) m_pVertexShader->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* pShader) {
    Guard guard(m_lock);
    RecordCall("SetPixelShader(%s)", Name(pShader).c_str());
    Assign(m_pPixelShader, pShader);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetPixelShader(IDirect3DPixelShader9** ppShader) {
    Guard guard(m_lock);
    if (ppShader == nullptr) return D3DERR_INVALIDCALL;
    *ppShader = m_pPixelShader;
    if (m_pPixelShader != nullptr) m_pPixelShader->AddRef();
    return D3D_OK;
}

// There are 256 registers of four floats. The start is tested first, so that 256 - uStart cannot
// wrap: start 250 with 6 registers fits, with 7 it is refused. The values are copied, so the
// caller may reuse its memory at once, and they reach the program at the next draw.
HRESULT IDirect3DDevice9::SetVertexShaderConstantF(UINT uStart, const float* pData, UINT uCount) {
    Guard guard(m_lock);
    if (pData == nullptr || uStart > 256 || uCount > 256 - uStart) return D3DERR_INVALIDCALL;
    std::memcpy(&m_vsConstants[uStart * 4], pData, static_cast<size_t>(uCount) * 4 * sizeof(float));
    return D3D_OK;
}

// The pixel shader's registers are a file of their own with the same limits, so register 0 here
// and in the vertex shader are different values.
HRESULT IDirect3DDevice9::SetPixelShaderConstantF(UINT uStart, const float* pData, UINT uCount) {
    Guard guard(m_lock);
    if (pData == nullptr || uStart > 256 || uCount > 256 - uStart) return D3DERR_INVALIDCALL;
    std::memcpy(&m_psConstants[uStart * 4], pData, static_cast<size_t>(uCount) * 4 * sizeof(float));
    return D3D_OK;
}

namespace {

// Common copy for the integer and boolean registers; uWidth is the number of values in one
// register, 4 for integers and 1 for booleans. Start 2 and count 1 with width 4 write the values 8
// to 11. As for the floats, the start is tested before the subtraction.
HRESULT SetRegisters(int* pFile, UINT uRegisters, UINT uWidth, UINT uStart, const int* pData, UINT uCount) {
    if (pData == nullptr || uStart > uRegisters || uCount > uRegisters - uStart) return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < uCount * uWidth; ++i) pFile[uStart * uWidth + i] = pData[i];
    return D3D_OK;
}

}  // namespace

HRESULT IDirect3DDevice9::SetVertexShaderConstantI(UINT uStart, const int* pData, UINT uCount) {
    Guard guard(m_lock);
    return SetRegisters(m_vsInts, 16, 4, uStart, pData, uCount);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantI(UINT uStart, const int* pData, UINT uCount) {
    Guard guard(m_lock);
    return SetRegisters(m_psInts, 16, 4, uStart, pData, uCount);
}

// BOOL is an int in Direct3D's types, so the same copy serves and the values are stored as given,
// not reduced to 0 or 1.
HRESULT IDirect3DDevice9::SetVertexShaderConstantB(UINT uStart, const BOOL* pData, UINT uCount) {
    Guard guard(m_lock);
    return SetRegisters(m_vsBools, 16, 1, uStart, pData, uCount);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantB(UINT uStart, const BOOL* pData, UINT uCount) {
    Guard guard(m_lock);
    return SetRegisters(m_psBools, 16, 1, uStart, pData, uCount);
}

// The pointer is kept without ownership, so the binder has to outlive its use here or be replaced
// by null first. It is asked only by draws with neither a vertex nor a pixel shader.
void IDirect3DDevice9::SetProgramBinder(IProgramBinder* pBinder) {
    Guard guard(m_lock);
    m_pBinder = pBinder;
}

// Makes the depth clear that Clear has put off. The context must be current and the surface it
// waits on must be attached; Clear and Draw see to both by calling AttachTargets and comparing the
// surface numbers. It leaves its own scissor rectangle and depth mask behind, so callers set
// theirs afterwards.
void IDirect3DDevice9::MakePendingDepthClear() {
    const SDepthClear pending = m_pendingDepthClear;
    // Emptied even when the area turns out empty below, so the same clear is not tried again at
    // each draw.
    m_pendingDepthClear = SDepthClear{};
    const int32_t iWidth = pending.aiRect[2] - pending.aiRect[0];
    const int32_t iHeight = pending.aiRect[3] - pending.aiRect[1];
    if (iWidth <= 0 || iHeight <= 0) return;
    // glClear writes no depth while the depth mask is closed, and the last draw may have closed
    // it.
    glDepthMask(GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(pending.aiRect[0], pending.aiRect[1], iWidth, iHeight);
    glClearDepth(static_cast<double>(pending.fZ));
    if (test::TGlCallHook pHook = test::GetGlCallHook()) {
        test::SGlCall call;
        call.bClear = true;
        call.uClearMask = GL_DEPTH_BUFFER_BIT;
        call.fDepth = pending.fZ;
        pHook(call);
    }
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Translates the stored render states into OpenGL calls. It sets them at each draw without
// comparing them with the last ones, which is why Clear, StretchRect and MakePendingDepthClear may
// change the scissor test and the masks without putting them back. It has to run after them and
// before the draw call.
void IDirect3DDevice9::ApplyDrawStates() {
    const DWORD* rs = m_aRenderStates;
    glViewport(static_cast<GLint>(m_viewport.X), static_cast<GLint>(m_viewport.Y),
               static_cast<GLsizei>(m_viewport.Width), static_cast<GLsizei>(m_viewport.Height));
    glDepthRange(static_cast<double>(m_viewport.MinZ), static_cast<double>(m_viewport.MaxZ));
    if (rs[D3DRS_SCISSORTESTENABLE] != 0) {
        glEnable(GL_SCISSOR_TEST);
        // OpenGL rejects a negative size and would keep the former rectangle; a size of 0 lets
        // nothing through, which is what an inverted rectangle means.
        glScissor(m_scissor.left, m_scissor.top, std::max(0, m_scissor.right - m_scissor.left),
                  std::max(0, m_scissor.bottom - m_scissor.top));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // Any value but FALSE turns the test on, D3DZB_USEW included. Without a surface it is off
    // whatever the state says.
    const bool bDepth = rs[D3DRS_ZENABLE] != D3DZB_FALSE && m_pDepthStencil != nullptr;
    if (bDepth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // With the depth test off OpenGL writes no depth either, so this matters only when the test is
    // on.
    glDepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
    if (rs[D3DRS_STENCILENABLE] != 0 && m_pDepthStencil != nullptr) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(CompareFunc(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF),
                      rs[D3DRS_STENCILMASK]);
        // Both interfaces take the three operations in the same order: stencil test failed, depth
        // test failed, both passed.
        glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                    StencilOp(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    if (rs[D3DRS_ALPHABLENDENABLE] != 0) {
        glEnable(GL_BLEND);
        // Without the separate switch the alpha channel uses the colour's factors and operation,
        // and the states with ALPHA in their names are ignored.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0) {
            glBlendFuncSeparate(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
                                BlendFactor(rs[D3DRS_SRCBLENDALPHA]), BlendFactor(rs[D3DRS_DESTBLENDALPHA]));
            glBlendEquationSeparate(BlendOp(rs[D3DRS_BLENDOP]), BlendOp(rs[D3DRS_BLENDOPALPHA]));
        } else {
            glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
            glBlendEquation(BlendOp(rs[D3DRS_BLENDOP]));
        }
        float aFactor[4];
        // Set with blending only, as nothing but the constant-colour factors reads it.
        ColorToFloats(rs[D3DRS_BLENDFACTOR], aFactor);
        glBlendColor(aFactor[0], aFactor[1], aFactor[2], aFactor[3]);
    } else {
        glDisable(GL_BLEND);
    }
    const DWORD dwMask = rs[D3DRS_COLORWRITEENABLE];
    // Bit 1 is red, 2 green, 4 blue and 8 alpha, so 0xF writes everything and 7 leaves the
    // target's alpha as it is.
    glColorMask((dwMask & 1) != 0, (dwMask & 2) != 0, (dwMask & 4) != 0, (dwMask & 8) != 0);
    // Under the upper-left origin the window's winding is Direct3D's: the
    // default (counter-clockwise culled) keeps clockwise faces.
    switch (rs[D3DRS_CULLMODE]) {
        case D3DCULL_NONE: glDisable(GL_CULL_FACE); break;
        // Clockwise faces count as front in both culling cases. This one drops the front and keeps
        // counter-clockwise faces; the default below drops the back.
        case D3DCULL_CW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            glCullFace(GL_FRONT);
            break;
        default:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            glCullFace(GL_BACK);
            break;
    }
    const DWORD dwFill = rs[D3DRS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, dwFill == 1 ? GL_POINT : (dwFill == 2 ? GL_LINE : GL_FILL));
    // Direct3D passes these floats as the bits of a DWORD, so they are reinterpreted and not
    // converted: 0x3F800000 is 1.0. The 0 from ResetStates is 0.0 and leaves the offset off.
    const float fSlope = std::bit_cast<float>(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    // A bias of 0.0001 comes to about 1678 steps once it is scaled below.
    const float fBias = std::bit_cast<float>(rs[D3DRS_DEPTHBIAS]);
    if (fSlope != 0.0f || fBias != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Direct3D's bias is in depth units of the whole range; 24-bit depth has 2^24 steps.
        glPolygonOffset(fSlope, fBias * 16777215.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// Binds the texture and sampler object of each unit. The sampler object overrides the filter and
// wrap settings stored in the texture itself, so one texture can be set on two units with
// different states. A unit without a texture gets name 0 and keeps its former sampler, which has
// no effect there.
void IDirect3DDevice9::ApplySamplers() {
    for (DWORD i = 0; i < kSamplerCount; ++i) {
        IDirect3DTexture9* pTexture = m_apTextures[i];
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, pTexture ? pTexture->GetGlTexture() : 0);
        if (pTexture == nullptr) continue;
        const DWORD* ss = m_aSamplerStates[i];
        const GLuint uSampler = m_auSamplers[i];
        glSamplerParameteri(uSampler, GL_TEXTURE_WRAP_S, AddressMode(ss[D3DSAMP_ADDRESSU]));
        glSamplerParameteri(uSampler, GL_TEXTURE_WRAP_T, AddressMode(ss[D3DSAMP_ADDRESSV]));
        // LINEAR or anything above it, such as ANISOTROPIC, filters linearly; NONE and POINT take
        // the nearest texel.
        const bool bMagLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
        const bool bMinLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        // OpenGL packs the filter within a level and the one between levels into a single value.
        // Linear minification with a POINT mip filter gives GL_LINEAR_MIPMAP_NEAREST. With mip
        // filter NONE or a single level the value stays without mipmaps, so only the base level is
        // read.
        GLint iMin = bMinLinear ? GL_LINEAR : GL_NEAREST;
        if (pTexture->GetLevelCount() > 1) {
            if (ss[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
                iMin = bMinLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (ss[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
                iMin = bMinLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
        glSamplerParameteri(uSampler, GL_TEXTURE_MAG_FILTER, bMagLinear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(uSampler, GL_TEXTURE_MIN_FILTER, iMin);
        const bool bAnisotropic =
            ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        // Held between 1 and 16, so the 0 of an unset state cannot reach OpenGL, which rejects
        // values below 1. 1 means no anisotropic filtering.
        glSamplerParameterf(
            uSampler, GL_TEXTURE_MAX_ANISOTROPY,
            bAnisotropic ? static_cast<float>(std::clamp<DWORD>(ss[D3DSAMP_MAXANISOTROPY], 1, 16)) : 1.0f);
        // A float passed as the bits of a DWORD, like the depth bias.
        glSamplerParameterf(uSampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(ss[D3DSAMP_MIPMAPLODBIAS]));
        // Direct3D's maximum mip level names the most detailed level that may be used, counted
        // from 0, so it is the lower limit of OpenGL's level of detail: 2 keeps levels 0 and 1
        // from being read.
        glSamplerParameterf(uSampler, GL_TEXTURE_MIN_LOD, static_cast<float>(ss[D3DSAMP_MAXMIPLEVEL]));
        float aBorder[4];
        ColorToFloats(ss[D3DSAMP_BORDERCOLOR], aBorder);
        glSamplerParameterfv(uSampler, GL_TEXTURE_BORDER_COLOR, aBorder);
        glBindSampler(i, uSampler);
    }
    // Back to unit 0, so that later code binding a texture does not change the last sampler's
    // unit.
    glActiveTexture(GL_TEXTURE0);
}

// Describes the vertex layout of the draw to OpenGL from the declaration and the streams, or from
// uUpBuffer alone when that is not 0. Gives the number of instances through uInstances. False when
// an element needs a stream that has no buffer; the draw is then refused.
bool IDirect3DDevice9::BindAttributes(SContextObjects& objects, int, uint32_t uUpBuffer, UINT uUpStride,
                                      uint32_t& uInstances) {
    glBindVertexArray(objects.uVertexArray);
    // The vertex array object keeps the arrays of the previous draw, and one left enabled would
    // still be read from its old buffer.
    for (GLuint i = 0; i < kMaxAttributes; ++i) glDisableVertexAttribArray(i);
    // Vertices without a colour get white, because a disabled array supplies this constant; a
    // shader that multiplies by the vertex colour then leaves its result unchanged.
    glVertexAttrib4f(kColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
    uInstances = 1;
    // The low 30 bits hold the number of instances: a frequency of 0x40000064 gives 100. A count
    // of 0 is raised to 1, so something is drawn.
    if ((m_aStreams[0].uFrequency & D3DSTREAMSOURCE_INDEXEDDATA) != 0)
        uInstances = std::max<UINT>(1, m_aStreams[0].uFrequency & 0x3FFFFFFFu);
    for (const D3DVERTEXELEMENT9& element : m_pDecl->GetElements()) {
        const int iLocation = AttributeLocation(element.Usage, element.UsageIndex);
        SAttribFormat format;
        // An element without a location or with a type that has no OpenGL form is left out, and
        // its array stays disabled; the draw goes on without it.
        if (iLocation < 0 || element.Stream >= 16 || !AttribFormat(element.Type, format)) continue;
        const SStream& stream = m_aStreams[element.Stream];
        GLuint uBuffer = 0;
        size_t uOffset = element.Offset;
        UINT uStride = stream.uStride;
        if (uUpBuffer != 0) {
            // A draw from memory brings only stream 0, so elements of other streams are left out
            // even if a buffer is set there.
            if (element.Stream != 0) continue;
            uBuffer = uUpBuffer;
            uStride = uUpStride;
        } else {
            if (stream.pBuffer == nullptr) return false;
            uBuffer = stream.pBuffer->GetGlBuffer();
            // Stream offset 128 and element offset 12 give byte 140 for the first vertex. A base
            // vertex is not added here; it goes into the draw call.
            uOffset += stream.uOffset;
        }
        const GLuint uLocation = static_cast<GLuint>(iLocation);
        glBindBuffer(GL_ARRAY_BUFFER, uBuffer);
        glEnableVertexAttribArray(uLocation);
        // The last argument is a byte offset into the buffer bound just above, passed as a pointer
        // as OpenGL's interface demands. That binding is captured here, so the next element may
        // bind another buffer.
        glVertexAttribPointer(uLocation, format.iSize, format.eType, format.bNormalised, static_cast<GLsizei>(uStride),
                              reinterpret_cast<const void*>(uOffset));
        const bool bInstanced = uUpBuffer == 0 && (stream.uFrequency & D3DSTREAMSOURCE_INSTANCEDATA) != 0;
        // Written for ordinary streams too, since the vertex array object would otherwise keep a
        // divisor of 1 from an earlier instanced draw.
        glVertexAttribDivisor(uLocation, bInstanced ? 1 : 0);
    }
    return true;
}

// The path shared by the four draw calls, which hold the lock already. uStart is the first vertex
// of a plain draw and the first index of an indexed one. Null memory pointers mean that the bound
// buffers are used. The steps run in this order: attach the targets, make a waiting depth clear,
// upload vertices, bind the layout, set the states, bind the program, draw. A refusal on the way
// may leave OpenGL states changed, which the next draw sets anew.
HRESULT IDirect3DDevice9::Draw(D3DPRIMITIVETYPE eType, UINT uPrimitiveCount, bool bIndexed, int iBaseVertex,
                               UINT uStart, const void* pUpVertices, UINT uUpStride, const void* pUpIndices,
                               D3DFORMAT eUpFormat, UINT uUpVertexCount) {
    // A draw may change the depth surface and its colour target, and the
    // stencil when its test is on.
    m_lastDepthClear = SDepthClear{};
    if (m_aRenderStates[D3DRS_STENCILENABLE] != 0) m_lastStencilClear = SStencilClear{};
    if (m_pRenderTarget != nullptr && m_lastColourClear.uTarget == m_pRenderTarget->GetId())
        m_lastColourClear = SColourClear{};
    const GLenum eMode = PrimitiveMode(eType);
    // In an indexed draw this is the number of indices.
    const UINT uVertices = VertexCount(eType, uPrimitiveCount);
    // One shader of the two is enough to use the device's programs; with neither, the program has
    // to come from the binder.
    const bool bShaders = m_pVertexShader != nullptr || m_pPixelShader != nullptr;
    if (eMode == GL_NONE || m_pDecl == nullptr || (!bShaders && m_pBinder == nullptr)) return D3DERR_INVALIDCALL;
    // A draw of nothing succeeds, but only after the checks above, so a missing declaration is
    // still reported.
    if (uPrimitiveCount == 0) return D3D_OK;
    if (bIndexed && pUpIndices == nullptr && m_pIndices == nullptr) return D3DERR_INVALIDCALL;
    SContextObjects* pObjects = BindContext();
    if (pObjects == nullptr || !AttachTargets(*pObjects)) return D3DERR_INVALIDCALL;
    // The waiting clear is made only for a draw that tests depth against that very surface; other
    // draws let it wait on. This has to follow AttachTargets, so that the clear meets the right
    // surface, and precede ApplyDrawStates, which replaces the scissor rectangle and depth mask it
    // leaves.
    if (m_pendingDepthClear.uSurface != 0 && m_aRenderStates[D3DRS_ZENABLE] != D3DZB_FALSE &&
        m_pDepthStencil != nullptr && m_pendingDepthClear.uSurface == m_pDepthStencil->GetId())
        MakePendingDepthClear();
    uint32_t uUpBuffer = 0;
    if (pUpVertices != nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER, m_uUpVertexBuffer);
        // Giving the buffer new storage lets the driver finish earlier draws with the old data
        // instead of making this one wait. Four vertices of 20 bytes upload 80 bytes.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uUpVertexCount) * uUpStride, pUpVertices, GL_STREAM_DRAW);
        uUpBuffer = m_uUpVertexBuffer;
    }
    uint32_t uInstances = 1;
    if (!BindAttributes(*pObjects, iBaseVertex, uUpBuffer, uUpStride, uInstances)) return D3DERR_INVALIDCALL;
    ApplyDrawStates();
    ApplySamplers();
    // Gathers pointers to the device's own arrays and not copies, so it is meant for the Bind call
    // below and no longer.
    SDrawState state;
    state.pRenderStates = m_aRenderStates;
    state.ppTextures = m_apTextures;
    state.pVertexShader = m_pVertexShader;
    state.pPixelShader = m_pPixelShader;
    state.viewport = m_viewport;
    // An empty viewport counts as 1 pixel here, so the divisions below have a divisor that is not
    // zero.
    const float fWidth = static_cast<float>(m_viewport.Width == 0 ? 1 : m_viewport.Width);
    const float fHeight = static_cast<float>(m_viewport.Height == 0 ? 1 : m_viewport.Height);
    // Clip space is 2 wide, so 1 / width is half a pixel: 0.00125 for 800 pixels. Direct3D 9 puts
    // pixel centres on whole coordinates and OpenGL between them, which this shift makes up for.
    // The vertical shift has its own constant in place of the 1.
    state.afPosFixup[0] = 1.0f / fWidth;
    state.afPosFixup[1] = kFillRuleShiftY / fHeight;
    state.bCoreProfile = CGlContext::Get().IsCoreProfile();
    if (bShaders) {
        const SShaderRegisters vertex{m_vsConstants, m_vsInts, m_vsBools};
        const SShaderRegisters pixel{m_psConstants, m_psInts, m_psBools};
        // May compile and link on the first draw with a pair of shaders, so a failure in the
        // translated code shows up here and not at creation.
        if (!m_pPrograms->Bind(state, vertex, pixel)) return D3DERR_INVALIDCALL;
    } else if (!m_pBinder->Bind(state)) {
        return D3DERR_INVALIDCALL;
    }
    // The record is filled only for a hook that is set, and handed over right before the OpenGL
    // call, when nothing can refuse the draw any more.
    test::TGlCallHook pHook = test::GetGlCallHook();
    test::SGlCall call;
    if (pHook != nullptr) {
        call.eMode = eMode;
        call.iCount = static_cast<int32_t>(uVertices);
        call.iInstances = static_cast<int32_t>(uInstances);
        call.pUpVertices = pUpVertices;
        call.uUpVertexBytes = pUpVertices != nullptr ? static_cast<size_t>(uUpVertexCount) * uUpStride : 0;
    }
    if (!bIndexed) {
        call.uFirst = uStart;
        if (pHook != nullptr) pHook(call);
        // With one instance this is the same as an ordinary draw, so no separate path is needed.
        glDrawArraysInstanced(eMode, static_cast<GLint>(uStart), static_cast<GLsizei>(uVertices),
                              static_cast<GLsizei>(uInstances));
        return D3D_OK;
    }
    const D3DFORMAT eFormat = pUpIndices ? eUpFormat : m_pIndices->GetFormat();
    const size_t uIndexSize = eFormat == D3DFMT_INDEX32 ? 4 : 2;
    const GLenum eIndexType = eFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    if (pUpIndices != nullptr) {
        // The index buffer binding belongs to the vertex array object, so it has to come after
        // BindAttributes has bound that object.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uUpIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uVertices * uIndexSize), pUpIndices,
                     GL_STREAM_DRAW);
    } else {
        // Start index 6 and 30 indices of 2 bytes reach up to byte 72, which the buffer must have.
        if (static_cast<size_t>(uStart + uVertices) * uIndexSize > m_pIndices->GetBytes().size())
            return D3DERR_INVALIDCALL;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pIndices->GetGlBuffer());
    }
    if (pHook != nullptr) {
        call.eIndexType = eIndexType;
        call.uFirst = uStart * uIndexSize;
        call.iBaseVertex = iBaseVertex;
        call.pUpIndices = pUpIndices;
        call.uUpIndexBytes = pUpIndices != nullptr ? uVertices * uIndexSize : 0;
        pHook(call);
    }
    // The index position is given in bytes: start index 6 with 2-byte indices is 12. iBaseVertex
    // is added to each index after it is read, so it may be negative as long as the sums are not.
    glDrawElementsInstancedBaseVertex(eMode, static_cast<GLsizei>(uVertices), eIndexType,
                                      reinterpret_cast<const void*>(uStart * uIndexSize),
                                      static_cast<GLsizei>(uInstances), iBaseVertex);
    return D3D_OK;
}

// Draws from the bound streams. The null pointers and zeros tell Draw that no memory is given.
HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE eType, UINT uStartVertex, UINT uPrimitiveCount) {
    Guard guard(m_lock);
    RecordCall("DrawPrimitive(%u, %u, %u)", static_cast<unsigned>(eType), uStartVertex, uPrimitiveCount);
    return Draw(eType, uPrimitiveCount, false, 0, uStartVertex, nullptr, 0, nullptr, D3DFMT_UNKNOWN, 0);
}

// The vertex range is only recorded: Direct3D takes it as a hint, and OpenGL finds the vertices
// through the indices.
HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE eType, int iBaseVertex, UINT uMinVertex,
                                               UINT uNumVertices, UINT uStartIndex, UINT uPrimitiveCount) {
    Guard guard(m_lock);
    RecordCall("DrawIndexedPrimitive(%u, %d, %u, %u, %u, %u)", static_cast<unsigned>(eType), iBaseVertex, uMinVertex,
               uNumVertices, uStartIndex, uPrimitiveCount);
    return Draw(eType, uPrimitiveCount, true, iBaseVertex, uStartIndex, nullptr, 0, nullptr, D3DFMT_UNKNOWN, 0);
}

// Draws vertices straight from the caller's memory. They are copied into the device's own buffer
// before the draw, so the memory is free again on return. The number of vertices follows from the
// primitives: 2 triangles of a list read 6 of them.
HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE eType, UINT uPrimitiveCount, const void* pVertices,
                                          UINT uStride) {
    Guard guard(m_lock);
    RecordCall("DrawPrimitiveUP(%u, %u, %u)", static_cast<unsigned>(eType), uPrimitiveCount, uStride);
    if (pVertices == nullptr || uStride == 0) return D3DERR_INVALIDCALL;
    const HRESULT hr = Draw(eType, uPrimitiveCount, false, 0, 0, pVertices, uStride, nullptr, D3DFMT_UNKNOWN,
                            VertexCount(eType, uPrimitiveCount));
    // Direct3D unbinds stream 0 after a draw from memory.
    Assign<IDirect3DVertexBuffer9>(m_aStreams[0].pBuffer, nullptr);
    return hr;
}

// Takes both vertices and indices from memory. As in Direct3D, afterwards stream 0 and the index
// buffer are unbound, whether or not the draw succeeded, so a caller that goes on with buffers has
// to set them again.
HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE eType, UINT uMinVertex, UINT uNumVertices,
                                                 UINT uPrimitiveCount, const void* pIndices, D3DFORMAT eIndexFormat,
                                                 const void* pVertices, UINT uStride) {
    Guard guard(m_lock);
    RecordCall("DrawIndexedPrimitiveUP(%u, %u, %u, %u, %u)", static_cast<unsigned>(eType), uMinVertex, uNumVertices,
               uPrimitiveCount, uStride);
    if (pVertices == nullptr || pIndices == nullptr || uStride == 0 ||
        (eIndexFormat != D3DFMT_INDEX16 && eIndexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    // The indices count from the start of pVertices, so the vertices below the lowest used one are
    // uploaded as well: minimum 4 and number 8 send 12 vertices.
    const HRESULT hr =
        Draw(eType, uPrimitiveCount, true, 0, 0, pVertices, uStride, pIndices, eIndexFormat, uMinVertex + uNumVertices);
    Assign<IDirect3DVertexBuffer9>(m_aStreams[0].pBuffer, nullptr);
    Assign<IDirect3DIndexBuffer9>(m_pIndices, nullptr);
    return hr;
}

}  // namespace d3d9
