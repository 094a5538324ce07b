// CRenderSystem: the one owner of the frame on the Direct3D 9 device. It
// starts and stops the device and what lies below it, keeps the screen-size
// colour targets, runs the frame from the opening clears to the copy onto the
// back buffer and the present, holds the per-draw state the draw services set
// (camera, viewport, clears, pass kind, renderable mask, sort mode, target
// stack), watches for a lost device and keeps named float parameters. The
// engine reaches it through the static forwarders; one object, made on first use.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntVector.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "engine/render/TRenderable.h"
#include "graphics/constants/ConstantTable.h"
#include "graphics/core/RendererBase.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/SortKeyBuilder.h"
#include "window/WindowLayer.h"

namespace base::res {
class CRes;
}

namespace qvapi::core {
class CRenderFrame;
}

namespace qvapi::camera {
class CCamera;
}

namespace qvapi::geom {
class CSprite;
}

namespace qvapi::rt::windx9 {
struct TRenderTargetInfo;
}

namespace qvapi::tex::windx9 {
struct TTextureInfo;
}

namespace qvapi::windx9 {
struct SDisplayModeSize;
}

namespace engine::render::services {
class IRenderService;
}

namespace engine::render::postprocess {
class CFilterTexture;
}

namespace engine::render {

class IRenderItem;

// A (width, height) of the device's display-mode list.
struct SDisplaySize {
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
};

// A display-mode request.
struct SDisplayRequest {
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    bool bFullScreen = false;
};

// The 5:3 area of a screen: (H x 1.6666666, H) when H < 0.6 W, else (W, W x 0.6), in
// single precision and truncated.
void ComputeGameArea(uint32_t uWidth, uint32_t uHeight, uint32_t& uAreaWidth, uint32_t& uAreaHeight);

// The mode nearest 16:9 among the modes up to the first one larger than 1280
// x 720 once one is chosen; ties go to the later mode. Writes it into the
// request with full screen set; false when there are no modes.
bool ChooseDisplayMode(const SDisplaySize* pModes, uint32_t uCount, SDisplayRequest& request);

// The configured screen settings the device starts with, and the window's frame
// hook. The settings live above the engine; whoever owns them installs this
// (without it the device starts at 1280 x 720 windowed). A fallback display
// mode is written back through the pointers.
struct SScreenSettingsAccess {
    int32_t* piWidth = nullptr;
    int32_t* piHeight = nullptr;
    bool* pbFullScreen = nullptr;
    TFrameHook pfnFrame = nullptr;
};

// A viewport of a pass.
struct SRenderViewport {
    uint32_t uX = 0;
    uint32_t uY = 0;
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    float fMinDepth = 0.0f;
    float fMaxDepth = 1.0f;
};

// The light view of the shadow steps.
struct SLightView {
    uint32_t uKind = 0;
    base::math::CVector3D avVectors[4];
    uint32_t auWords[4] = {};
};

// A debug line and a debug text; entries whose keep byte is 0 go at the frame end.
struct TDebugLine {
    base::math::CVector3D vFrom;
    base::math::CVector3D vTo;
    uint32_t uColor = 0;
    uint8_t bKeep = 0;
};
struct TDebugText {
    base::math::CVector3D vPosition;
    base::global::CStrId text;
    uint32_t uColor = 0;
    uint8_t bKeep = 0;
};

class CRenderSystem : public base::global::ISingleton<CRenderSystem> {
public:
    // Frames the settle countdown runs after a loss, a recovery or a resize.
    static constexpr uint32_t kSettleFrames = 20;
    static constexpr uint32_t kEngineBuild = 684542;
    // Pass kinds 0 to 9; a larger kind is configured as 0.
    static constexpr uint32_t kPassKindCount = 10;
    // The built-in programs in the order their handles are kept.
    static constexpr uint32_t kBuiltinProgramCount = 5;
    static const base::global::CStrId* const kBuiltinProgramNames[kBuiltinProgramCount];
    // The main colour targets (the auxiliary one comes on top).
    static constexpr uint32_t kMainTargetCount = 2;
    // Velocity variant flags of pass kind 9.
    static constexpr uint32_t kAlphaTestedVelocityFlags = 0x3200;

    CRenderSystem();
    CRenderSystem(const CRenderSystem&) = delete;
    CRenderSystem& operator=(const CRenderSystem&) = delete;
    virtual ~CRenderSystem();

    // Where the device's configured settings come from (null: the defaults).
    static void SetScreenSettingsAccess(const SScreenSettingsAccess* pAccess);

    // Start-up: resource loaders and caches, the device (with the display-mode
    // fallback), the draw contexts, the built-in programs, the full-screen
    // viewport, the loading-screen thread, the colour targets and the
    // final-copy sprite. Without a device the device's parts are skipped.
    void Init();
    // The reverse of Init; safe without Init and without a device.
    void Shutdown();
    bool IsInitialised() const { return m_bInitialised; }
    // New screen size and mode: the 5:3 area, the target pool emptied, the
    // device reset, the colour targets made again, settling. A failed reset
    // answers false and changes nothing.
    bool Resize(uint32_t uWidth, uint32_t uHeight, bool bFullScreen);

    // Device watch: false while the device is lost; a change of state sets
    // the countdown to 20.
    bool CheckDevice();
    // Settling: the countdown is not 0.
    bool IsSettling() const { return m_uSettleCountdown != 0; }
    // After a resize: device usable, countdown 20.
    void OnResized();

    // The frame's opening: the screen and the previous colour target cleared to black.
    void ClearFrameTargets();
    // Debug lists pruned, lost device handled, present, the render frame run;
    // the countdown falls by one while above 0.
    void EndFrame();
    // The previous colour target onto the back buffer through the final-copy sprite.
    void CopyToBackBuffer();
    // The area of the back buffer the frame's slots drew in (the union of their viewports),
    // kept until the frame ends; the final copy leaves everything outside it black.
    void SetDrawnArea(const SRenderViewport& area);
    // The back buffer outside the drawn area cleared to black (after the final copy).
    void ClearStrips();
    // True when the final copy can draw (its sprite and the HUD program are there).
    bool CanCopyToBackBuffer() const;
    // Released graphics items destroyed, caches reset, queued buffers freed.
    void CollectReleasedGfxItems();
    void FlushReleasedBuffers();

    // The camera of the draw; a null gfx camera takes the camera item's own.
    void SetCamera(IRenderItem* pCameraItem, qvapi::camera::CCamera* pGfxCamera);
    IRenderItem* GetCameraItem() const { return m_pCameraItem; }
    qvapi::camera::CCamera* GetGfxCamera() const { return m_pGfxCamera; }
    // Opens a pass on the viewport (renderables emptied, viewport pushed, scene begun).
    void BeginPass(const SRenderViewport& viewport);
    // Closes it (viewport popped, scene ended, state and constant caches reset).
    void EndPass();
    bool IsSceneOpen() const { return m_bSceneOpen; }
    const SRenderViewport& GetViewport() const { return m_viewport; }
    // End of every draw service: pass kind 0, light view cleared, contexts and
    // camera cleared, depth compare reset, constant cache emptied, 2D mode off.
    void ResetAfterDraw();

    // Clear settings; colour channels 0..1 scaled into bytes, alpha 255.
    void SetClearFlags(bool bColor, bool bDepth);
    void SetClearColor(float fRed, float fGreen, float fBlue);
    void SetClearDepth(float fDepth) { m_fClearDepth = fDepth; }
    void ResetStencilClear() { m_uStencilClear = 0; }
    // Clears the viewport with the bits of the flags (colour 1, depth 2,
    // stencil 4); nothing when both flags are off and the stencil value is 0.
    void Clear();
    // The clear bits Clear would use (0: no clear).
    uint32_t GetClearBits() const;
    uint32_t GetClearColor() const { return m_uClearColor; }

    // The render-target stack; an empty stack draws into the back buffer.
    void PushRenderTarget(qvapi::rt::windx9::TRenderTargetInfo* pTarget);
    void PopRenderTarget();
    qvapi::rt::windx9::TRenderTargetInfo* GetRenderTarget() const { return m_pCurrentTarget; }
    uint32_t GetRenderTargetDepth() const { return m_targetStack.GetCount(); }
    // The main colour targets at the current and previous index, and the auxiliary one (made at its first use).
    postprocess::CFilterTexture* GetCurrentTarget();
    postprocess::CFilterTexture* GetPreviousTarget();
    postprocess::CFilterTexture* GetAuxTarget();
    // Previous = current, current = the next main target.
    void AdvanceTarget();
    uint32_t GetCurrentTargetIndex() const { return m_uCurrentTarget; }
    uint32_t GetPreviousTargetIndex() const { return m_uPreviousTarget; }

    // Pass kinds, the renderable mask with its sort mode, and the 2D mode.
    void SetPassKind(uint32_t uKind, qvapi::tex::windx9::TTextureInfo* pTexture, const base::math::CMatrix4x4* pMatrix,
                     const float* pVector);
    void SetRenderableMask(uint32_t uMask);
    void SetHUDMode(bool bOn);
    // A step's name ("ZFILL_PASS", ...) is a profiling marker: taken and released at once.
    static void MarkStep(const char* szName);
    uint32_t GetPassKind() const { return m_uPassKind; }
    uint32_t GetRenderableMask() const { return m_uRenderableMask; }
    uint32_t GetSortMode() const { return m_uSortMode; }
    bool IsHUDMode() const { return m_bHUDMode; }
    bool GetMaterialProgram() const { return m_bMaterialProgram; }
    bool GetMaterialFlag() const { return m_bMaterialFlag; }
    bool IsTextureTransformDirty() const { return m_bTextureTransformDirty; }
    // The texture-transform cache of the alpha-tested passes: the last texture
    // id and the last coordinate scale, offset and rotation written, and the
    // dirty byte (set by kinds 4 and 7, cleared after every alpha-tested mesh).
    struct STextureTransform {
        float fScaleX = 0.0f;
        float fScaleY = 0.0f;
        float fOffsetX = 0.0f;
        float fOffsetY = 0.0f;
        float fRotation = 0.0f;
        bool operator==(const STextureTransform&) const = default;
    };
    void SetTextureTransformDirty(bool bDirty) { m_bTextureTransformDirty = bDirty; }
    uint32_t GetLastTextureId() const { return m_uLastTextureId; }
    void SetLastTextureId(uint32_t uId) { m_uLastTextureId = uId; }
    const STextureTransform& GetLastTextureTransform() const { return m_lastTextureTransform; }
    void SetLastTextureTransform(const STextureTransform& transform) { m_lastTextureTransform = transform; }
    // The alpha-tested pass's texture-transform and texture-index registers of
    // the bound variant, null when the program lacks them.
    qvapi::core::TConstantHandle GetAlphaTestTransformConstant() const { return m_hAlphaTestTransform; }
    qvapi::core::TConstantHandle GetAlphaTestIndexConstant() const { return m_hAlphaTestIndex; }

    // The light view of the current shadow step.
    void SetLightView(const SLightView& view) { m_lightView = view; }
    const SLightView& GetLightView() const { return m_lightView; }

    // The built-in programs: loaded once each, registered with the program manager.
    void LoadBuiltinPrograms();
    void ReleaseBuiltinPrograms();
    base::res::CRes* GetBuiltinProgramResource(uint32_t uIndex) const;

    // Debug lists.
    void AddDebugLine(const TDebugLine& line) { m_debugLines.PushBack(line); }
    void AddDebugText(const TDebugText& text) { m_debugTexts.PushBack(text); }
    void ClearDebugLists();
    void PruneDebugLists();
    uint32_t GetDebugLineCount() const { return m_debugLines.GetCount(); }
    uint32_t GetDebugTextCount() const { return m_debugTexts.GetCount(); }

    // Named float parameters (case-sensitive names).
    void SetRenderParam(const char* szName, float fValue);
    bool GetRenderParam(const char* szName, float& fValue) const;

    // The version flag; letter ' ', 1, 0, 684542 into the outputs given.
    bool GetEngineVersion(char* pLetter, uint32_t* pMajor, uint32_t* pMinor, uint32_t* pBuild) const;
    // The device's display modes into the list (room for 128) when given; the count.
    static uint32_t CountDisplayModes(qvapi::windx9::SDisplayModeSize* pModes);
    // The mode ChooseDisplayMode takes for a 640 x 480 windowed request, or -1.
    static int32_t GetDefaultDisplayMode();

    bool IsDeviceLost() const { return m_bDeviceLost; }
    uint32_t GetSettleCountdown() const { return m_uSettleCountdown; }
    qvapi::draw::SDrawContext& GetDrawContext(uint32_t uIndex) { return m_aContexts[uIndex & 1]; }
    qvapi::geom::CSprite* GetFinalCopySprite() const { return m_pFinalCopySprite; }
    qvapi::core::CRenderFrame* GetRenderFrame() const { return m_pFrame; }

    // Static forwarders of the engine; each fetches the instance first and
    // does nothing (or answers 0, false) without one.
    static void Startup();
    // ClearFrameTargets.
    static void BeginFrame();
    // CopyToBackBuffer, then EndFrame.
    static void PresentFrame();
    // The release step of every engine frame end and of the engine's item
    // clearing: CollectReleasedGfxItems (queued graphics items deleted, cached
    // bindings and constants reset, buffer release queues drained).
    static void ReleaseStep();
    // Resize with the device reset in the given mode.
    static bool ChangeResolution(uint32_t uWidth, uint32_t uHeight, bool bFullScreen);
    // The time scale the engine hands over every frame (1.0 at start); the
    // lightning and model effects scale their frame time by it.
    static void SetTimeScale(float fScale);
    static float GetTimeScale();
    static void SetCinematic(bool bOn);
    static bool IsCinematic();
    static void SetCullingEnabled(bool bOn);
    static bool IsCullingEnabled();
    // The point through the camera item's projection onto the viewport (its origin not added).
    // False (outputs unchanged) without a camera render item or gfx camera; the
    // results are clamped into the int range.
    static bool Project(IRenderItem* pCameraItem, const SRenderViewport& viewport, const base::math::CVector3D& point,
                        int32_t& iX, int32_t& iY);
    // Draws nothing.
    static void DebugDraw() {}
    // Empties the lists a level leaves behind: the debug lines and texts,
    // kept ones included (called when a scene slot is unloaded).
    static void ClearLevelLists();
    static void SetParam(const char* szName, float fValue);
    // GetRenderParam ("CompositeLights").
    static bool GetCompositeLights(float& fValue);
    // GetEngineVersion.
    static bool GetVersion(uint32_t* pBuild, char* pLetter, uint32_t* pMinor, uint32_t* pMajor);
    // The device's display modes into the table (at most uMax entries); the
    // number written.
    static uint32_t EnumerateDisplayModes(SDisplaySize* pModes, uint32_t uMax);
    // GetDefaultDisplayMode: the index of the mode chosen for a 640 x 480
    // windowed request, or -1.
    static int32_t GetDefaultDisplayModeIndex();

    // The loading screen (engine/render/loading, RenderSystemLoading.cpp).
    // Shows or hides it: nothing when unchanged; a show wakes the loading thread.
    static void ShowLoadingScreen(bool bOn);
    static bool IsLoadingScreen();
    // Loading time (0.06 per loading frame) and pulse (0..1), under the loading lock.
    static float GetLoadingTime();
    static float GetLoadingPulse();
    // The loading frames draw the scene's loading slots (the draw the scene
    // installed with SetSceneLoadingDraw; none: a black screen).
    static void UseSceneLoadingDraw();
    // The second loading callback (the loading thread's stop question) draws
    // nothing and answers false again.
    static void ResetSecondLoadingCallback();
    // The scene's draw of its loading slots, installed by the scene side.
    static void SetSceneLoadingDraw(void (*pfnDraw)());
    // The end of a loading frame: present when the device is usable, the
    // constant cache emptied, the render frame run, the debug lists pruned,
    // queued buffers freed.
    void EndLoadingFrame();

    // Draw services and render item factories
    // (engine/render/facade; the renderable lists are engine/render/renderables)
    using TRenderable = ::engine::render::TRenderable;
    // The draw service of a scene slot: the loading-screen service when
    // bLoadScreen, else the 3D post-process service (uOption, b3D) when b3D,
    // else the 2D post-process service (uOption, 0). Not initialised; null
    // when memory is exhausted.
    static services::IRenderService* CreateDrawService(bool b3D, uint32_t uOption, bool bLoadScreen);
    // The render item behind a scene item, or null (memory exhausted, or a
    // kind this build does not make yet).
    static IRenderItem* CreateRenderModel();
    static IRenderItem* CreateRenderAnimationSkeletal();
    static IRenderItem* CreateRenderAnimationSkeletalSecondary();
    static IRenderItem* CreateRenderAnimationCamera();
    static IRenderItem* CreateRenderCamera();
    static IRenderItem* CreateRenderLightAmbient(const base::global::CStrId& name);
    static IRenderItem* CreateRenderLightDirectional(const base::global::CStrId& name);
    static IRenderItem* CreateRenderLightSpot(const base::global::CStrId& name);
    static IRenderItem* CreateRenderLightOmni(const base::global::CStrId& name);
    static IRenderItem* CreateRenderEffectParticleSystem();
    static IRenderItem* CreateRenderEffectRagdoll();
    static IRenderItem* CreateRenderEffectCurveModels();
    static IRenderItem* CreateRenderEffectCurveParticles();
    static IRenderItem* CreateRenderEffectCustomMaterial();
    static IRenderItem* CreateRenderEffectLightning();
    static IRenderItem* CreateRenderSprite();
    static IRenderItem* CreateRenderSpriteGrid();
    static IRenderItem* CreateRenderText();
    static IRenderItem* CreateRenderFont();

private:
    // Starts the device with the settings, falling back to a chosen mode once.
    bool StartDevice();
    // Stores the screen and 5:3 sizes.
    static void PublishScreenSizes(uint32_t uWidth, uint32_t uHeight);
    // The three screen-size targets; their destruction.
    void CreateTargets();
    void DestroyTargets();
    void CreateFinalCopySprite();
    // The state table's entries.
    void ApplyPassKind(uint32_t uKind, qvapi::tex::windx9::TTextureInfo* pTexture,
                       const base::math::CMatrix4x4* pMatrix, const float* pVector);
    void SetSortModeValue(uint32_t uMode);

    // Frame state.
    IRenderItem* m_pCameraItem = nullptr;
    qvapi::camera::CCamera* m_pGfxCamera = nullptr;
    float m_fTimeScale = 1.0f;
    bool m_bCinematic = false;
    bool m_bCulling = true;
    bool m_bVersionFlag = false;
    qvapi::core::CRenderFrame* m_pFrame = nullptr;
    qvapi::core::CRendererBase m_renderer;
    qvapi::draw::SDrawContext m_aContexts[2];
    qvapi::draw::SDrawStateRecord m_aStateRecords[2];
    qvapi::draw::SMatrixContext m_aMatrixContexts[2];
    // Clears.
    bool m_bClearColor = true;
    bool m_bClearDepth = true;
    bool m_bClearStencil = true;
    uint32_t m_uClearColor = 0;  // RGBA, red in the top byte
    float m_fClearDepth = 1.0f;
    uint32_t m_uStencilClear = 0;
    // Built-in programs, debug lists.
    base::res::CRes* m_apBuiltinPrograms[kBuiltinProgramCount] = {};
    base::global::CRntVector<TDebugLine> m_debugLines;
    base::global::CRntVector<TDebugText> m_debugTexts;
    // Passes.
    uint32_t m_uSortMode = 0;
    qvapi::builders::CSortKeyBuilder m_sortKeys;
    uint32_t m_uPassKind = 0;
    uint32_t m_uRenderableMask = 0;
    qvapi::rt::windx9::TRenderTargetInfo* m_pCurrentTarget = nullptr;
    base::global::CRntVector<qvapi::rt::windx9::TRenderTargetInfo*> m_targetStack;
    bool m_bHUDMode = false;
    bool m_bMaterialProgram = true;
    bool m_bMaterialFlag = true;
    bool m_bSceneOpen = false;
    SRenderViewport m_viewport;
    // The frame's drawn area (SetDrawnArea), while one is given.
    SRenderViewport m_drawnArea{};
    bool m_bHasDrawnArea = false;
    // Colour targets and the final copy.
    base::global::CRntVector<postprocess::CFilterTexture*> m_mainTargets;
    uint32_t m_uCurrentTarget = 0;
    uint32_t m_uPreviousTarget = 0;
    base::global::CRntVector<postprocess::CFilterTexture*> m_auxTargets;
    qvapi::geom::CSprite* m_pFinalCopySprite = nullptr;
    SLightView m_lightView;
    qvapi::core::TConstantHandle m_hAlphaTestTransform = nullptr;
    qvapi::core::TConstantHandle m_hAlphaTestIndex = nullptr;
    int32_t m_iAlphaTestVariant = -1;
    // Device watch.
    bool m_bDeviceLost = false;
    uint32_t m_uSettleCountdown = 0;
    bool m_bInitialised = false;
    bool m_bHasDevice = false;
    base::global::CRntHash<float> m_params;
    // Texture-transform cache of the alpha-tested passes.
    uint32_t m_uLastTextureId = 0;
    STextureTransform m_lastTextureTransform;
    bool m_bTextureTransformDirty = true;
};

}  // namespace engine::render
