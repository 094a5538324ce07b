// The Direct3D 9 device over OpenGL 3.3. Direct3D's conventions hold: row 0
// of every target is its top row, depth runs 0..1, clockwise faces are front
// faces under the default cull mode, and pixel centres sit on whole
// coordinates. Every target is a framebuffer object; Present is one blit to
// the window. Calls are serialised by one lock (the device is always
// multithreaded); a second thread draws with a context shared with the first.
//
// Draws with a vertex or pixel shader bound use the program of the pair
// (ShaderPrograms.h); draws with neither use the program binder installed
// through SetProgramBinder (tests: the layer's fixed test program,
// TestControls.h). Shader code is checked (ShaderCode.h) and translated
// when a shader is made; damaged code is refused with a log line.
// The device keeps every state and answers the Get calls (also on a pure device).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/Unknown.h"

namespace d3d9 {

class IDirect3D9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
class IDirect3DTexture9;
class IDirect3DSurface9;
class IDirect3DVertexDeclaration9;
class IDirect3DVertexShader9;
class IDirect3DPixelShader9;
class IDirect3DResource9;
struct SContextObjects;
class CShaderPrograms;
using IDirect3DBaseTexture9 = IDirect3DTexture9;

// Direct3D's half-pixel offset moves geometry half a pixel left and up in
// clip space: x by afPosFixup[0] and y by -afPosFixup[1] (times w). OpenGL
// under the upper-left origin leaves out pixels whose centre lies on a top
// edge, where Direct3D keeps them (and the reverse on bottom edges): the
// vertical offset is one 1/256-pixel step (the rasterizer's) short of half a
// pixel, which gives Direct3D's top-left rule on that grid.
constexpr float kFillRuleShiftY = 127.0f / 128.0f;

// What a program sees of the device when a draw binds it.
struct SDrawState {
    const DWORD* pRenderStates = nullptr;            // kRenderStateCount values
    IDirect3DTexture9* const* ppTextures = nullptr;  // kSamplerCount stages
    IDirect3DVertexShader9* pVertexShader = nullptr;
    IDirect3DPixelShader9* pPixelShader = nullptr;
    D3DVIEWPORT9 viewport;
    float afPosFixup[2] = {0.0f, 0.0f};
    bool bCoreProfile = false;
};

// Binds the OpenGL program of a draw and sets its uniforms; false skips the draw.
class IProgramBinder {
public:
    virtual ~IProgramBinder() = default;
    virtual bool Bind(const SDrawState& state) = 0;
};

// Location of the vertex attribute of a declaration usage (-1: none).
int AttributeLocation(uint8_t uUsage, uint8_t uUsageIndex);

class IDirect3DDevice9 : public IUnknownObject {
public:
    IDirect3DDevice9(IDirect3D9* pD3D, HWND hFocusWindow, DWORD dwBehaviorFlags);
    // Makes the back buffer and depth buffer; false when OpenGL cannot start.
    HRESULT Initialise(const D3DPRESENT_PARAMETERS& params);

    // Cooperative level: D3D_OK, D3DERR_DEVICENOTRESET after a failed Reset,
    // or a scripted D3DERR_DEVICELOST / D3DERR_DEVICENOTRESET.
    HRESULT TestCooperativeLevel();
    // Rebuilds the back buffer and depth buffer at the new size and puts every
    // state back to its default; refused while default-pool resources or
    // references to the old back buffer and depth buffer live.
    HRESULT Reset(D3DPRESENT_PARAMETERS* pParams);
    // One blit of the back buffer to the window and a swap.
    HRESULT Present(const RECT* pSource, const RECT* pDest, HWND hOverride, const void* pDirty);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT GetDirect3D(IDirect3D9** ppD3D);

    // Resources.
    HRESULT CreateVertexBuffer(UINT uLength, DWORD dwUsage, DWORD dwFvf, D3DPOOL ePool,
                               IDirect3DVertexBuffer9** ppBuffer, void* pShared);
    HRESULT CreateIndexBuffer(UINT uLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                              IDirect3DIndexBuffer9** ppBuffer, void* pShared);
    HRESULT CreateTexture(UINT uWidth, UINT uHeight, UINT uLevels, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                          IDirect3DTexture9** ppTexture, void* pShared);
    HRESULT CreateRenderTarget(UINT uWidth, UINT uHeight, D3DFORMAT eFormat, D3DMULTISAMPLE_TYPE eMultisample,
                               DWORD dwQuality, BOOL bLockable, IDirect3DSurface9** ppSurface, void* pShared);
    HRESULT CreateDepthStencilSurface(UINT uWidth, UINT uHeight, D3DFORMAT eFormat, D3DMULTISAMPLE_TYPE eMultisample,
                                      DWORD dwQuality, BOOL bDiscard, IDirect3DSurface9** ppSurface, void* pShared);
    HRESULT CreateOffscreenPlainSurface(UINT uWidth, UINT uHeight, D3DFORMAT eFormat, D3DPOOL ePool,
                                        IDirect3DSurface9** ppSurface, void* pShared);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements, IDirect3DVertexDeclaration9** ppDecl);
    // Shaders from bytecode read up to its end token; D3DERR_INVALIDCALL for
    // code that fails the check or the translation.
    HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader);
    HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader);
    // The same for code of a known size (read from a file): nothing past
    // uBytes is read.
    HRESULT CreateVertexShader(const DWORD* pFunction, size_t uBytes, IDirect3DVertexShader9** ppShader);
    HRESULT CreatePixelShader(const DWORD* pFunction, size_t uBytes, IDirect3DPixelShader9** ppShader);

    // Targets.
    HRESULT GetBackBuffer(UINT uSwapChain, UINT uBackBuffer, D3DBACKBUFFER_TYPE eType, IDirect3DSurface9** ppSurface);
    HRESULT GetRenderTarget(DWORD dwIndex, IDirect3DSurface9** ppSurface);
    // Target 0 also sets the viewport to the whole target.
    HRESULT SetRenderTarget(DWORD dwIndex, IDirect3DSurface9* pSurface);
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppSurface);
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pSurface);
    // Copies a rectangle of one colour surface to another, scaling with the filter.
    HRESULT StretchRect(IDirect3DSurface9* pSource, const RECT* pSourceRect, IDirect3DSurface9* pDest,
                        const RECT* pDestRect, D3DTEXTUREFILTERTYPE eFilter);
    // Copies a render target into a memory surface of the same size and format.
    HRESULT GetRenderTargetData(IDirect3DSurface9* pTarget, IDirect3DSurface9* pDest);

    // States.
    HRESULT SetRenderState(D3DRENDERSTATETYPE eState, DWORD dwValue);
    HRESULT GetRenderState(D3DRENDERSTATETYPE eState, DWORD* pValue);
    HRESULT SetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD dwValue);
    HRESULT GetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD* pValue);
    HRESULT SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD dwValue);
    HRESULT SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture);
    HRESULT GetTexture(DWORD dwStage, IDirect3DBaseTexture9** ppTexture);
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport);
    HRESULT GetViewport(D3DVIEWPORT9* pViewport);
    HRESULT SetScissorRect(const RECT* pRect);
    HRESULT GetScissorRect(RECT* pRect);
    // Clears the viewport (and the scissor rectangle when its test is on), or the given rectangles in it.
    HRESULT Clear(DWORD dwCount, const D3DRECT* pRects, DWORD dwFlags, D3DCOLOR color, float fZ, DWORD dwStencil);

    // Cursor (the device cursor is only a flag here).
    BOOL ShowCursor(BOOL bShow);
    void SetCursorPosition(int iX, int iY, DWORD dwFlags);

    // Geometry.
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl);
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl);
    HRESULT SetStreamSource(UINT uStream, IDirect3DVertexBuffer9* pBuffer, UINT uOffset, UINT uStride);
    HRESULT GetStreamSource(UINT uStream, IDirect3DVertexBuffer9** ppBuffer, UINT* pOffset, UINT* pStride);
    // Instancing: stream 0 INDEXEDDATA | count, instance streams INSTANCEDATA | 1.
    HRESULT SetStreamSourceFreq(UINT uStream, UINT uSetting);
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndices);
    HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndices);
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader);
    HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader);
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader);
    HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader);
    HRESULT SetVertexShaderConstantF(UINT uStart, const float* pData, UINT uCount);
    HRESULT SetPixelShaderConstantF(UINT uStart, const float* pData, UINT uCount);
    // Integer registers (16 of four ints) and bool registers (16).
    HRESULT SetVertexShaderConstantI(UINT uStart, const int* pData, UINT uCount);
    HRESULT SetPixelShaderConstantI(UINT uStart, const int* pData, UINT uCount);
    HRESULT SetVertexShaderConstantB(UINT uStart, const BOOL* pData, UINT uCount);
    HRESULT SetPixelShaderConstantB(UINT uStart, const BOOL* pData, UINT uCount);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE eType, UINT uStartVertex, UINT uPrimitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE eType, int iBaseVertex, UINT uMinVertex, UINT uNumVertices,
                                 UINT uStartIndex, UINT uPrimitiveCount);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE eType, UINT uPrimitiveCount, const void* pVertices, UINT uStride);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE eType, UINT uMinVertex, UINT uNumVertices, UINT uPrimitiveCount,
                                   const void* pIndices, D3DFORMAT eIndexFormat, const void* pVertices, UINT uStride);

    // Layer extensions.
    // Installs the program binder of draws (null: none; draws then fail).
    void SetProgramBinder(IProgramBinder* pBinder);
    // Shader constant registers set so far (256 of four floats each).
    const float* GetVertexShaderConstants() const { return m_vsConstants; }
    const float* GetPixelShaderConstants() const { return m_psConstants; }
    // Integer registers (16 of four ints) and bool registers (16) set so far.
    const int* GetVertexShaderInts() const { return m_vsInts; }
    const int* GetPixelShaderInts() const { return m_psInts; }
    const int* GetVertexShaderBools() const { return m_vsBools; }
    const int* GetPixelShaderBools() const { return m_psBools; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_params; }
    HWND GetWindow() const { return m_hWindow; }
    DWORD GetBehaviorFlags() const { return m_dwBehaviorFlags; }
    bool IsCursorShown() const { return m_bCursorShown; }
    // The lock every call takes; resources take it too.
    std::recursive_mutex& GetLock() { return m_lock; }
    // Binds the calling thread's OpenGL context; null when none is free.
    SContextObjects* BindContext();
    // Reads a colour surface as RGBA8, top row first (X formats read alpha 255).
    bool ReadSurfaceRgba8(IDirect3DSurface9* pSurface, std::vector<uint8_t>& rgba);
    // A shader going away: its programs and its OpenGL shader go with it.
    void OnShaderDestroyed(uint32_t uShaderId, uint32_t uGlShader, uint32_t uSecondGlShader = 0);
    // Number of linked shader pair programs (test control).
    size_t GetShaderProgramCount() const;
    // Resource accounting used by Reset.
    void OnResourceCreated(IDirect3DResource9* pResource, bool bCounted);
    void OnResourceDestroyed(IDirect3DResource9* pResource, bool bCounted);
    uint32_t NextResourceId() { return ++m_uNextId; }
    // Number of live default-pool resources made by the caller.
    uint32_t GetDefaultPoolCount() const { return m_uDefaultPoolCount; }

private:
    ~IDirect3DDevice9() override;
    // The caller's last reference: bindings and the back buffer go; the
    // device itself goes with its last live resource.
    void OnFinalRelease() override;

    struct SStream {
        IDirect3DVertexBuffer9* pBuffer = nullptr;
        UINT uOffset = 0;
        UINT uStride = 0;
        UINT uFrequency = 1;
    };

    void ResetStates();
    void ReleaseBindings();
    HRESULT MakeImplicitSurfaces();
    void ReleaseImplicitSurfaces();
    bool AttachTargets(SContextObjects& objects);
    // Makes the depth clear that waits on the attached depth surface.
    void MakePendingDepthClear();
    void ApplyDrawStates();
    void ApplySamplers();
    bool BindAttributes(SContextObjects& objects, int iBaseVertex, uint32_t uUpBuffer, UINT uUpStride,
                        uint32_t& uInstances);
    HRESULT Draw(D3DPRIMITIVETYPE eType, UINT uPrimitiveCount, bool bIndexed, int iBaseVertex, UINT uStart,
                 const void* pUpVertices, UINT uUpStride, const void* pUpIndices, D3DFORMAT eUpFormat,
                 UINT uUpVertexCount);
    template <class TShader>
    HRESULT CreateShader(bool bVertex, const DWORD* pFunction, size_t uMaxTokens, TShader** ppShader);
    void RecordCall(const char* pFormat, ...) __attribute__((format(printf, 2, 3)));

    std::recursive_mutex m_lock;
    IDirect3D9* m_pD3D;
    HWND m_hWindow;
    DWORD m_dwBehaviorFlags;
    D3DPRESENT_PARAMETERS m_params;
    IDirect3DSurface9* m_pBackBuffer = nullptr;
    IDirect3DSurface9* m_pAutoDepth = nullptr;
    IDirect3DSurface9* m_pRenderTarget = nullptr;
    IDirect3DSurface9* m_pDepthStencil = nullptr;
    IDirect3DTexture9* m_apTextures[kSamplerCount] = {};
    SStream m_aStreams[16];
    IDirect3DIndexBuffer9* m_pIndices = nullptr;
    IDirect3DVertexDeclaration9* m_pDecl = nullptr;
    IDirect3DVertexShader9* m_pVertexShader = nullptr;
    IDirect3DPixelShader9* m_pPixelShader = nullptr;
    IProgramBinder* m_pBinder = nullptr;
    DWORD m_aRenderStates[kRenderStateCount] = {};
    DWORD m_aSamplerStates[kSamplerCount][kSamplerStateCount] = {};
    DWORD m_aStageStates[8][kTextureStageStateCount] = {};
    float m_vsConstants[256 * 4] = {};
    float m_psConstants[256 * 4] = {};
    int m_vsInts[16 * 4] = {};
    int m_psInts[16 * 4] = {};
    int m_vsBools[16] = {};
    int m_psBools[16] = {};
    std::unique_ptr<CShaderPrograms> m_pPrograms;
    D3DVIEWPORT9 m_viewport;
    RECT m_scissor;
    bool m_bInScene = false;
    bool m_bCursorShown = false;
    uint32_t m_uDefaultPoolCount = 0;
    uint32_t m_uLiveResources = 0;
    bool m_bReleased = false;
    bool m_bNeedsReset = false;
    uint32_t m_uNextId = 0;
    // Distinct for every device of the process: with a surface's number it
    // names what a context's framebuffer holds.
    uint32_t m_uSerial = 0;
    uint32_t m_auSamplers[kSamplerCount] = {};
    uint32_t m_uUpVertexBuffer = 0;
    uint32_t m_uUpIndexBuffer = 0;
    // The last clear (without rectangles) of the depth surface, kept until
    // something draws, of its stencil, kept until something draws with the
    // stencil test on, and of a colour target, kept until something draws into
    // it: a clear that asks the same values again inside that area would change
    // nothing, and that part is not cleared again.
    struct SDepthClear {
        uint32_t uSurface = 0;  // the depth surface's number; 0: none kept
        float fZ = 0.0f;
        int32_t aiRect[4] = {};
    };
    struct SStencilClear {
        uint32_t uSurface = 0;  // the depth surface's number; 0: none kept
        DWORD dwStencil = 0;
        int32_t aiRect[4] = {};
    };
    struct SColourClear {
        uint32_t uTarget = 0;  // the colour target's number; 0: none kept
        D3DCOLOR colour = 0;
        int32_t aiRect[4] = {};
    };
    SDepthClear m_lastDepthClear;
    // A depth-only clear not made yet: only a draw with the depth test on sees
    // the depth, so the clear waits for one on its surface, and a later clear
    // of that surface over the whole area replaces it.
    SDepthClear m_pendingDepthClear;
    SStencilClear m_lastStencilClear;
    SColourClear m_lastColourClear;
};

}  // namespace d3d9
