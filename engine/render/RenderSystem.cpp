// The render system's start-up and shut-down, the frame, passes, targets,
// display modes, the settle countdown, parameters and the version.
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "engine/render/LoadingScreen.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "graphics/animation/SkeletalAnimationResource.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/CameraAnimationResource.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/core/RenderFrame.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/draw/ScreenQuad.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/ModelResource.h"
#include "graphics/particles/ParticleSystemResource.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/programs/ShaderProgramNames.h"
#include "graphics/res/RenderRes.h"
#include "graphics/shaders/ProgramConstantTables.h"
#include "graphics/shaders/ShaderInfo.h"
#include "graphics/sprites/OutputSize.h"
#include "graphics/sprites/Sprite.h"
#include "window/ScreenSizes.h"

namespace engine::render {

namespace windx9 = qvapi::windx9;
using postprocess::CFilterTexture;
using postprocess::CFilterTextureManager;

// Brings up the Direct3D 9 device and what drawing needs, runs the clears, passes, final copy and
// present of a frame, and takes it all down again. Init registers the resource loaders before it
// opens the device, and the built-in programs are then fetched through the resource manager.
// Drawing and clearing happen between BeginPass and EndPass, with render targets pushed around a
// pass. The main targets form a ring that AdvanceTarget steps through, and CopyToBackBuffer shows
// the previous one. Without a device there are no targets and no sprite, and the target getters
// return null.
const base::global::CStrId* const CRenderSystem::kBuiltinProgramNames[kBuiltinProgramCount] = {
    &qvapi::program::ShaderProgramNames.hud, &qvapi::program::ShaderProgramNames.zfill,
    &qvapi::program::ShaderProgramNames.zfillAlphaTest, &qvapi::program::ShaderProgramNames.shadowPass,
    &qvapi::program::ShaderProgramNames.velocity};

namespace {

// Held by pointer and not owned. StartDevice reads it during Init, so it has to be set before
// then, and the fallback mode is written back through its pointers.
const SScreenSettingsAccess* g_pScreenSettings = nullptr;

// Used when no settings are given or when a stored size is not positive.
constexpr uint32_t kDefaultWidth = 1280;
constexpr uint32_t kDefaultHeight = 720;
// The order the built-in programs are loaded in.
constexpr uint32_t kBuiltinLoadOrder[CRenderSystem::kBuiltinProgramCount] = {3, 0, 1, 2, 4};

void OutputSizeFromScreenSizes(uint32_t& uWidth, uint32_t& uHeight) {
    uWidth = GetOutputWidth();
    uHeight = GetOutputHeight();
}

}  // namespace

// Finds the largest 5:3 area that fits the screen, dropping fractions. A 1280x720 screen is too
// wide, as 720 is less than 768, so the height stays and the width becomes about 1200. A 1024x768
// screen keeps its width and gets a height of 614.
void ComputeGameArea(uint32_t uWidth, uint32_t uHeight, uint32_t& uAreaWidth, uint32_t& uAreaHeight) {
    const float fWidth = static_cast<float>(uWidth);
    const float fHeight = static_cast<float>(uHeight);
    if (fHeight < 0.6f * fWidth) {
        uAreaWidth = static_cast<uint32_t>(fHeight * 1.6666666f);
        uAreaHeight = uHeight;
    } else {
        uAreaWidth = uWidth;
        uAreaHeight = static_cast<uint32_t>(fWidth * 0.6f);
    }
}

// Picks the mode whose ratio is nearest 16:9 and asks for it full screen. The request is left
// untouched when false is returned, which happens for a null or empty list or when each height is
// zero.
bool ChooseDisplayMode(const SDisplaySize* pModes, uint32_t uCount, SDisplayRequest& request) {
    bool bChosen = false;
    float fBest = 0.0f;
    SDisplaySize chosen;
    for (uint32_t i = 0; i < uCount && pModes != nullptr; ++i) {
        const SDisplaySize& mode = pModes[i];
        // The search ends at the first mode larger than 1280x720 in both directions, but only once
        // something is chosen. With 640x480, 1280x720 and 1920x1080 it stops at the third and
        // returns 1280x720, while a list that holds just 1920x1080 still yields that mode. The
        // result therefore depends on the order of the list.
        if (bChosen && mode.uWidth > 1280 && mode.uHeight > 720) break;
        if (mode.uHeight == 0) continue;  // no ratio
        const float fDistance =
            std::fabs(1.7777778f - static_cast<float>(mode.uWidth) / static_cast<float>(mode.uHeight));
        // Equal distances go to the later entry: 640x360 followed by 1280x720 gives 1280x720.
        if (!bChosen || fDistance <= fBest) {
            bChosen = true;
            fBest = fDistance;
            chosen = mode;
        }
    }
    if (!bChosen) return false;
    request.uWidth = chosen.uWidth;
    request.uHeight = chosen.uHeight;
    request.bFullScreen = true;
    return true;
}

// Makes only the frame object and the draw contexts; nothing here touches the device, which waits
// for Init.
CRenderSystem::CRenderSystem()
    : m_debugLines(0, 10),
      m_debugTexts(0, 10),
      m_targetStack(4, 4),
      m_mainTargets(kMainTargetCount, kMainTargetCount),
      m_auxTargets(1, 1),
      m_params(37, true, base::mem::E_ALLOC_RNTHASH) {
    m_pFrame = base::mem::New<qvapi::core::CRenderFrame>(base::mem::E_ALLOC_APP);
    for (qvapi::draw::SDrawContext& context : m_aContexts) qvapi::draw::InitDrawContext(context);
}

// Deletes the frame alone. Targets, sprite and device are let go in Shutdown, which is not called
// from here.
CRenderSystem::~CRenderSystem() {
    base::mem::Delete(m_pFrame);
    m_pFrame = nullptr;
}

void CRenderSystem::SetScreenSettingsAccess(const SScreenSettingsAccess* pAccess) { g_pScreenSettings = pAccess; }

// ---------------------------------------------------------------------------
// Start-up and shut-down

void CRenderSystem::PublishScreenSizes(uint32_t uWidth, uint32_t uHeight) {
    // Two sizes are published, the fitted game area first and then the full screen. For 1024x768
    // that is 1024x614 and 1024x768.
    uint32_t uAreaWidth = 0;
    uint32_t uAreaHeight = 0;
    ComputeGameArea(uWidth, uHeight, uAreaWidth, uAreaHeight);
    SetScreenSizes(uAreaWidth, uAreaHeight, uWidth, uHeight);
}

// Tries the wanted mode first and a listed mode second. Screen sizes are published only after
// InitDevice succeeded, so a failed start leaves the published sizes alone.
bool CRenderSystem::StartDevice() {
    const SScreenSettingsAccess* pAccess = g_pScreenSettings;
    windx9::SDeviceStartParams params;
    params.uWidth = kDefaultWidth;
    params.uHeight = kDefaultHeight;
    if (pAccess != nullptr) {
        // The settings are signed, so the test also keeps a negative number from turning into a
        // huge unsigned size.
        if (pAccess->piWidth != nullptr && *pAccess->piWidth > 0)
            params.uWidth = static_cast<uint32_t>(*pAccess->piWidth);
        if (pAccess->piHeight != nullptr && *pAccess->piHeight > 0)
            params.uHeight = static_cast<uint32_t>(*pAccess->piHeight);
        if (pAccess->pbFullScreen != nullptr) params.bFullScreen = *pAccess->pbFullScreen;
        // The same params serve the second attempt, which therefore keeps this callback.
        params.pfnFrame = pAccess->pfnFrame;
    }
    if (windx9::InitDevice(params)) {
        PublishScreenSizes(params.uWidth, params.uHeight);
        return true;
    }

    // Once more with the mode nearest 16:9 the device lists.
    windx9::SDisplayModeSize aModes[windx9::kDisplayModeListMax];
    const uint32_t uCount = windx9::GetDisplayModes(aModes);
    SDisplaySize aSizes[windx9::kDisplayModeListMax];
    for (uint32_t i = 0; i < uCount && i < windx9::kDisplayModeListMax; ++i)
        aSizes[i] = {aModes[i].uWidth, aModes[i].uHeight};
    SDisplayRequest request{params.uWidth, params.uHeight, params.bFullScreen};
    if (!ChooseDisplayMode(aSizes, uCount, request)) return false;
    // The settings take the fallback mode before the second attempt, so they hold it whether or
    // not that attempt succeeds.
    if (pAccess != nullptr) {
        if (pAccess->piWidth != nullptr) *pAccess->piWidth = static_cast<int32_t>(request.uWidth);
        if (pAccess->piHeight != nullptr) *pAccess->piHeight = static_cast<int32_t>(request.uHeight);
        if (pAccess->pbFullScreen != nullptr) *pAccess->pbFullScreen = true;
    }
    params.uWidth = request.uWidth;
    params.uHeight = request.uHeight;
    params.bFullScreen = true;
    if (!windx9::InitDevice(params)) return false;
    PublishScreenSizes(params.uWidth, params.uHeight);
    return true;
}

// The order matters: the factory and the loaders must be in place before LoadBuiltinPrograms asks
// the resource manager for render resources, and the device must be open before anything is
// created on it.
void CRenderSystem::Init() {
    // Caches, the item registry, the render-resource factory with its kind loaders.
    qvapi::core::CreateImmediateConstantCache();
    windx9::InstallProgramConstantTables();
    qvapi::item::CGfxItemManager::GetInstance();
    base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER, &qvapi::res::CRenderRes::Create);
    qvapi::res::InstallModelResourceLoader();
    qvapi::res::InstallSkeletalAnimationResourceLoader();
    qvapi::res::InstallCameraAnimationResourceLoader();
    qvapi::res::InstallFontResourceLoader();
    qvapi::res::InstallParticleSystemResourceLoader();
    // The 2-D items and cameras read the sizes published here.
    qvapi::geom::SetOutputSizeSource(&OutputSizeFromScreenSizes);
    CRenderCamera::SetScreenAspectSource(&GetAreaAspectRatio);

    // The device.
    m_bHasDevice = StartDevice();
    // Set even when the device failed to start, so that Shutdown still runs and releases the
    // caches and the item manager.
    m_bInitialised = true;

    // The draw contexts on their state records.
    // Pass kind 0 applies each mesh's material program.
    for (uint32_t i = 0; i < 2; ++i) {
        // The contexts point into this object's own arrays, so the object must stay at its address
        // while they are in use.
        m_aContexts[i].pState = &m_aStateRecords[i];
        m_aContexts[i].pMatrices = &m_aMatrixContexts[i];
        m_aStateRecords[i].bApplyMaterial = m_bMaterialProgram ? 1 : 0;
    }
    // Without a device there is no viewport, loading thread, target or sprite. The methods below
    // allow for this by testing for null or for an empty target list.
    if (!m_bHasDevice) return;

    // The built-in programs.
    LoadBuiltinPrograms();

    // The full screen, depth 0 to 1.
    windx9::PushViewport(0, 0, windx9::GetScreenWidth(), windx9::GetScreenHeight(), 0.0f, 1.0f);

    // The loading-screen thread.
    CLoadingScreen::Get().Start();

    // The colour targets and the final-copy sprite.
    CreateTargets();
    // Until the sprite exists CopyToBackBuffer returns at once, and ClearFrameTargets clears the
    // back buffer's colour itself.
    CreateFinalCopySprite();
}

// The targets have the size of the full screen, not of the game area. They are appended, so the
// list has to be empty beforehand; Resize calls DestroyTargets first for that reason.
void CRenderSystem::CreateTargets() {
    const uint32_t uWidth = windx9::GetScreenWidth();
    const uint32_t uHeight = windx9::GetScreenHeight();
    for (uint32_t i = 0; i < kMainTargetCount; ++i)
        m_mainTargets.PushBack(base::mem::New<CFilterTexture>(base::mem::E_ALLOC_GRX, uWidth, uHeight, 0u));
    // The auxiliary target is made at its first use (GetAuxTarget).
}

// The lists are emptied after the deletes, so the getters find no index in range and return null
// instead of a deleted texture.
void CRenderSystem::DestroyTargets() {
    for (CFilterTexture* pTexture : m_auxTargets) base::mem::Delete(pTexture);
    for (CFilterTexture* pTexture : m_mainTargets) base::mem::Delete(pTexture);
    m_auxTargets.Resize(0);
    m_mainTargets.Resize(0);
}

// The sprite is registered with the item manager, and Shutdown destroys it through that manager
// rather than deleting it directly.
void CRenderSystem::CreateFinalCopySprite() {
    auto* pSprite = base::mem::New<qvapi::geom::CSprite>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pSprite != nullptr, "render");
    pSprite->OnCreated();
    qvapi::item::CGfxItemManager::GetInstance()->Register(pSprite);
    // An opaque copy: add, one, zero.
    pSprite->SetBlendValues(0, 1, 0);
    // The four corners run (0,1), (0,0), (1,0), (1,1), so the quad shows the whole texture exactly
    // once.
    pSprite->SetTexCoord(0, 0.0f, 1.0f);
    pSprite->SetTexCoord(1, 0.0f, 0.0f);
    pSprite->SetTexCoord(2, 1.0f, 0.0f);
    pSprite->SetTexCoord(3, 1.0f, 1.0f);
    pSprite->MarkDirty();
    m_pFinalCopySprite = pSprite;
}

// Runs once per Init; a second call returns at the first test. Objects that live on the device go
// first, then the device, and the constant cache last, because the steps before it still reset
// that cache.
void CRenderSystem::Shutdown() {
    if (!m_bInitialised) return;
    // Shut-down: the item manager may already be gone.
    qvapi::item::CGfxItemManager* pItems = qvapi::item::CGfxItemManager::GetInstancePtr();
    // If the manager is gone the sprite cannot be destroyed through it, and only the pointer is
    // dropped.
    if (m_pFinalCopySprite != nullptr && pItems != nullptr) pItems->Destroy(m_pFinalCopySprite);
    m_pFinalCopySprite = nullptr;
    DestroyTargets();
    // The pooled targets go while the device they live on is still there.
    if (CFilterTextureManager* pPool = CFilterTextureManager::GetInstancePtr()) pPool->DestroyAll();
    // The loading-screen thread.
    CLoadingScreen::Get().Stop();
    // Takes off the full-screen viewport that Init pushed.
    windx9::PopViewport();
    ReleaseBuiltinPrograms();
    // Has to come after the programs are released and before the item manager is destroyed, since
    // the flush works through that manager.
    CollectReleasedGfxItems();
    qvapi::item::CGfxItemManager::DestroyInstance();
    windx9::ClearViewportStack();
    while (m_targetStack.GetCount() > 0) m_targetStack.Resize(m_targetStack.GetCount() - 1);
    // EndPass binds this target again when it is set, so it must not outlive the emptied stack.
    m_pCurrentTarget = nullptr;
    // The queues were drained above, but the item manager has been destroyed since. Whatever was
    // queued meanwhile is drained here, while the device still exists.
    FlushReleasedBuffers();
    windx9::UnbindAllTextures();
    windx9::ShutdownDevice();
    qvapi::core::DestroyImmediateConstantCache();
    m_bHasDevice = false;
    m_bInitialised = false;
}

// Once the mode has changed, the sizes are published and everything sized to the screen is
// dropped, so that CreateTargets reads the new screen size. Returns false at once without a
// device.
bool CRenderSystem::Resize(uint32_t uWidth, uint32_t uHeight, bool bFullScreen) {
    // The reset first: one that fails leaves sizes, targets and the watch as they were.
    if (!m_bHasDevice || !windx9::ChangeDisplayMode(uWidth, uHeight, bFullScreen)) return false;
    PublishScreenSizes(uWidth, uHeight);
    // The pool exists once a chain drew.
    if (CFilterTextureManager* pPool = CFilterTextureManager::GetInstancePtr()) pPool->DestroyAll();
    DestroyTargets();
    CreateTargets();
    m_uCurrentTarget = 0;
    OnResized();
    return true;
}

// ---------------------------------------------------------------------------
// Device watch and the frame

bool CRenderSystem::CheckDevice() {
    // Only a change of state restarts the countdown. Going from usable to lost sets it to
    // kSettleFrames, further lost frames leave it running down in EndFrame, and recovery sets it
    // again. The return value is the state of this moment, not whether settling is over.
    const bool bUsable = windx9::CheckDeviceState();
    if (!m_bDeviceLost && !bUsable) {
        m_bDeviceLost = true;
        m_uSettleCountdown = kSettleFrames;
    } else if (m_bDeviceLost && bUsable) {
        m_bDeviceLost = false;
        m_uSettleCountdown = kSettleFrames;
    }
    return bUsable;
}

// A successful reset counts as a recovery. Should the device still be unusable, the next
// CheckDevice marks it lost again.
void CRenderSystem::OnResized() {
    m_bDeviceLost = false;
    m_uSettleCountdown = kSettleFrames;
}

// Clears the back buffer first and then the previous target, each in a pass of its own, because
// the render target has to change between them.
void CRenderSystem::ClearFrameTargets() {
    MarkStep("FULLCREEN_CLEARPASS");
    const SRenderViewport screen{0, 0, windx9::GetScreenWidth(), windx9::GetScreenHeight(), 0.0f, 1.0f};
    // The final copy lays an opaque quad over the whole back buffer: when it can draw,
    // a colour clear of the back buffer would only be overwritten.
    SetClearFlags(!CanCopyToBackBuffer(), true);
    SetClearColor(0.0f, 0.0f, 0.0f);
    SetClearDepth(1.0f);
    BeginPass(screen);
    Clear();
    EndPass();
    // No main target without a device, no surface when the driver refused it.
    CFilterTexture* pPrevious = GetPreviousTarget();
    if (pPrevious == nullptr || pPrevious->GetRenderTarget() == nullptr) return;
    // A target that draws with the default depth surface had its depth cleared just now.
    SetClearFlags(true, !windx9::UsesDefaultDepth(pPrevious->GetRenderTarget()));
    // The target is bound before BeginPass because Direct3D 9 resets the viewport when a render
    // target is set. It is popped after EndPass, which binds the current target once more.
    PushRenderTarget(pPrevious->GetRenderTarget());
    BeginPass(screen);
    Clear();
    EndPass();
    PopRenderTarget();
}

// ClearFrameTargets relies on this answer to skip the colour clear. If it were true while the copy
// could not draw, the back buffer would keep its old picture.
bool CRenderSystem::CanCopyToBackBuffer() const {
    return m_pFinalCopySprite != nullptr &&
           qvapi::core::CProgramManager::GetInstance()->FindProgram(qvapi::program::ShaderProgramNames.hud) != nullptr;
}

// Draws the previous target over the whole back buffer with the sprite's quad, then blackens what
// lies outside the drawn area. The back buffer should be the bound target by then, as no target is
// pushed here.
void CRenderSystem::CopyToBackBuffer() {
    // No sprite without a device (or when memory was exhausted at start-up).
    qvapi::geom::CSprite* pSprite = m_pFinalCopySprite;
    if (pSprite == nullptr) return;
    base::math::CMatrix4x4 scale;
    scale.SetScale(1.0f, GetAreaInverseAspectRatio(), 1.0f);
    pSprite->SetTransform(scale);
    // Rebuild follows the new transform and precedes the reads of the vertex and index buffers
    // below, so the quad is drawn from up-to-date geometry.
    pSprite->Rebuild();
    CFilterTexture* pPrevious = GetPreviousTarget();
    pSprite->SetTexture(pPrevious != nullptr ? pPrevious->GetHandle() : nullptr);

    const SRenderViewport screen{0, 0, windx9::GetScreenWidth(), windx9::GetScreenHeight(), 0.0f, 1.0f};
    BeginPass(screen);
    // ClearStrips leaves the scissor on the last strip it cleared, so the copy sets its own to the
    // full screen.
    windx9::SetScissor(screen.uX, screen.uY, screen.uWidth, screen.uHeight);
    qvapi::draw::SScreenQuad quad;
    quad.transform = pSprite->GetTransform();
    quad.pTexture = pSprite->GetTexture();
    quad.pVertexBuffer = pSprite->GetVertexBuffer();
    quad.pIndexBuffer = pSprite->GetIndexBuffer();
    quad.bLinearFilter = pSprite->GetShaderSwitch();
    quad.uBlendOperation = pSprite->GetBlendOperation();
    quad.uSourceBlend = pSprite->GetBlendSource();
    quad.uDestBlend = pSprite->GetBlendDestination();
    quad.fValue = pSprite->GetShaderValue();
    qvapi::draw::SScreenQuadParams params;
    params.afValues[2] = 1.0f;
    params.afValues[3] = 1.0f;
    qvapi::draw::DrawScreenQuad(quad, params, false);
    EndPass();
    // Follows EndPass because each strip opens a pass of its own, and follows the copy because the
    // quad would otherwise cover the strips again.
    ClearStrips();
}

// Holds for one frame: EndFrame drops the flag, so the area must be given again each frame, before
// CopyToBackBuffer.
void CRenderSystem::SetDrawnArea(const SRenderViewport& area) {
    m_drawnArea = area;
    m_bHasDrawnArea = true;
}

void CRenderSystem::ClearStrips() {
    // The slots draw inside their viewports (fitted to the game area), but the post-process
    // filters and the copy's filtering smear the scene past their edges: what lies outside the
    // area the slots drew is cleared to black on the back buffer. No area given: nothing to clear.
    if (!m_bHasDrawnArea) return;
    const uint32_t uWidth = windx9::GetScreenWidth();
    const uint32_t uHeight = windx9::GetScreenHeight();
    // The origin and the far edges are limited to the screen, so none of the unsigned subtractions
    // below can wrap round.
    const uint32_t uX = std::min(m_drawnArea.uX, uWidth);
    const uint32_t uY = std::min(m_drawnArea.uY, uHeight);
    const uint32_t uRight = std::min(uX + m_drawnArea.uWidth, uWidth);
    const uint32_t uBottom = std::min(uY + m_drawnArea.uHeight, uHeight);
    // Left and right strips take the full height, top and bottom only the width between them, so
    // no pixel is cleared twice. On a 1280x720 screen with a 1200x720 area at x 40, the left and
    // right strips are 40 wide and the other two have height 0.
    const SRenderViewport strips[4] = {
        {0, 0, uX, uHeight, 0.0f, 1.0f},
        {uRight, 0, uWidth - uRight, uHeight, 0.0f, 1.0f},
        {uX, 0, uRight - uX, uY, 0.0f, 1.0f},
        {uX, uBottom, uRight - uX, uHeight - uBottom, 0.0f, 1.0f},
    };
    SetClearFlags(true, false);
    SetClearColor(0.0f, 0.0f, 0.0f);
    for (const SRenderViewport& strip : strips) {
        // An area that touches a screen edge leaves an empty strip there, which needs no pass.
        if (strip.uWidth == 0 || strip.uHeight == 0) continue;
        BeginPass(strip);
        windx9::SetScissor(strip.uX, strip.uY, strip.uWidth, strip.uHeight);
        Clear();
        EndPass();
    }
}

// Presents first and then dispatches the commands recorded for the render frame. Without a device
// the present is skipped, but the commands, the debug lists and the countdown are still handled.
void CRenderSystem::EndFrame() {
    PruneDebugLists();
    if (m_bHasDevice) {
        windx9::WaitForDevice();
        windx9::PresentFrame();
    }
    if (qvapi::core::CConstantCache* pCache = qvapi::core::GetImmediateConstantCache()) pCache->Reset();
    if (m_pFrame != nullptr) {
        m_pFrame->Flip();
        if (!m_pFrame->IsOpened()) m_pFrame->Flip();
        // The count is saved before it is reset, so Dispatch still receives the number of recorded
        // commands.
        const uint32_t uCount = m_pFrame->GetCommandCount();
        m_pFrame->SetCommandCount(0);
        m_renderer.Dispatch(uCount, m_pFrame->GetCommands());
    }
    m_bHasDrawnArea = false;
    // The countdown runs in every frame, not only while lost: otherwise
    // settling would never end after a recovery or a resize.
    if (m_uSettleCountdown > 0) --m_uSettleCountdown;
}

// Holds the resource lock throughout and takes the release-list lock inside it, through
// FlushReleasedBuffers. Code that needs both must take them in the same order, or two threads can
// block each other.
void CRenderSystem::CollectReleasedGfxItems() {
    std::lock_guard<std::recursive_mutex> guard(windx9::GetResourceLock());
    // Also called in shut-down, when the item manager may already be gone.
    if (qvapi::item::CGfxItemManager* pItems = qvapi::item::CGfxItemManager::GetInstancePtr()) pItems->Flush();
    // The flush may have freed buffers and programs that are still remembered as bound. Forgetting
    // them keeps a later bind from being judged against an object that is gone.
    windx9::ForgetBufferBindings();
    windx9::ForgetProgramBindings();
    if (qvapi::core::CConstantCache* pCache = qvapi::core::GetImmediateConstantCache()) pCache->Reset();
    FlushReleasedBuffers();
}

void CRenderSystem::FlushReleasedBuffers() {
    std::lock_guard<std::recursive_mutex> guard(windx9::GetReleaseListLock());
    windx9::DrainReleaseQueues();
}

// ---------------------------------------------------------------------------
// Passes and targets

void CRenderSystem::SetCamera(IRenderItem* pCameraItem, qvapi::camera::CCamera* pGfxCamera) {
    // A graphics camera passed in wins; otherwise it is sought in the camera item. Two null
    // arguments clear the camera everywhere.
    m_pCameraItem = pCameraItem;
    if (pGfxCamera == nullptr && pCameraItem != nullptr) {
        // The camera item's own graphics camera.
        if (auto* pCamera = static_cast<CRenderCamera*>(pCameraItem->GetInterface("CRenderCamera")))
            pGfxCamera = pCamera->GetGfxCamera();
        // Second choice, for items without the CRenderCamera interface or with no graphics camera
        // in it. The cast gives null when the graphics item is missing or of another type.
        if (pGfxCamera == nullptr) pGfxCamera = dynamic_cast<qvapi::camera::CCamera*>(pCameraItem->GetGfxItem());
    }
    m_pGfxCamera = pGfxCamera;
    // Contexts, state records and matrix contexts each hold their own copy of the pointer, so all
    // three change together or drawing would mix cameras.
    for (uint32_t i = 0; i < 2; ++i) {
        m_aContexts[i].pCamera = pGfxCamera;
        m_aStateRecords[i].pCamera = pGfxCamera;
        m_aMatrixContexts[i].pCamera = pGfxCamera;
    }
}

// Each call needs its EndPass before the next one, since Direct3D 9 scenes do not nest and
// m_bSceneOpen is a single flag.
void CRenderSystem::BeginPass(const SRenderViewport& viewport) {
    windx9::PushViewport(viewport.uX, viewport.uY, viewport.uWidth, viewport.uHeight, viewport.fMinDepth,
                         viewport.fMaxDepth);
    if (d3d9::IDirect3DDevice9* pDevice = windx9::GetDevice()) pDevice->BeginScene();
    windx9::SetInScene(true);
    m_bSceneOpen = true;
    m_viewport = viewport;
    // The device got the caller's depth range above; the remembered viewport keeps its rectangle
    // but has the range 0 to 1.
    m_viewport.fMinDepth = 0.0f;
    m_viewport.fMaxDepth = 1.0f;
}

// Returns to the viewport that was in force before BeginPass, while m_viewport keeps the values of
// the pass just ended.
void CRenderSystem::EndPass() {
    windx9::PopViewport();
    if (d3d9::IDirect3DDevice9* pDevice = windx9::GetDevice()) pDevice->EndScene();
    windx9::SetInScene(false);
    m_bSceneOpen = false;
    // Bound buffers and shaders forgotten (the device's shaders with them); the
    // current target of the stack stays bound.
    windx9::ResetBindings();
    windx9::ForgetProgramBindings();
    if (m_pCurrentTarget != nullptr) windx9::BindRenderTarget(m_pCurrentTarget);
    if (qvapi::core::CConstantCache* pCache = qvapi::core::GetImmediateConstantCache()) pCache->Reset();
}

// Returns the draw state to its defaults and drops the camera, so SetCamera must be called again
// before drawing that needs one.
void CRenderSystem::ResetAfterDraw() {
    m_uPassKind = 0;
    m_lightView = SLightView();
    for (uint32_t i = 0; i < 2; ++i) {
        m_aContexts[i].pCamera = nullptr;
        // The records are overwritten in place, so the addresses Init stored in the contexts stay
        // valid.
        m_aStateRecords[i] = qvapi::draw::SDrawStateRecord();
        m_aStateRecords[i].bApplyMaterial = 1;  // pass kind 0's material program
        m_aMatrixContexts[i] = qvapi::draw::SMatrixContext();
        qvapi::draw::ResetDrawContext(m_aContexts[i]);
    }
    m_bMaterialProgram = true;
    m_bMaterialFlag = true;
    m_pCameraItem = nullptr;
    m_pGfxCamera = nullptr;
    windx9::SetDepthFunc(5);  // less-or-equal, the device's default
    if (qvapi::core::CConstantCache* pCache = qvapi::core::GetImmediateConstantCache()) pCache->Reset();
    m_bHUDMode = false;
}

// The flags last until the next call, beyond the pass that used them, so code that clears sets
// them anew first.
void CRenderSystem::SetClearFlags(bool bColor, bool bDepth) {
    m_bClearColor = bColor;
    m_bClearDepth = bDepth;
}

void CRenderSystem::SetClearColor(float fRed, float fGreen, float fBlue) {
    // The product is cut, not rounded, and the components must lie in 0 to 1 to fit a byte. Red 1,
    // green 0.5 and blue 0 give 255, 127 and 0, packed as 0xFF7F00FF with alpha in the lowest
    // byte.
    const auto toByte = [](float f) { return static_cast<uint32_t>(static_cast<uint8_t>(f * 255.0f)); };
    m_uClearColor = (toByte(fRed) << 24) | (toByte(fGreen) << 16) | (toByte(fBlue) << 8) | 0xFFu;
}

uint32_t CRenderSystem::GetClearBits() const {
    if (!m_bClearColor && !m_bClearDepth && m_uStencilClear == 0) return 0;
    // Colour is bit 1, depth 2 and stencil 4, so colour with depth and no stencil gives 3. Clear
    // takes the same bits apart again.
    return (m_bClearColor ? 1u : 0u) | (m_bClearDepth ? 2u : 0u) | (m_bClearStencil ? 4u : 0u);
}

// Call it inside a pass, as BeginPass sets the viewport that bounds the clear. With no bits set
// the device's clear values are not touched either.
void CRenderSystem::Clear() {
    const uint32_t uBits = GetClearBits();
    if (uBits == 0) return;
    windx9::SetClearDepth(m_fClearDepth);
    windx9::SetClearColor(m_uClearColor);
    windx9::SetClearStencil(m_uStencilClear);
    windx9::ClearTarget((uBits & 1) != 0, (uBits & 2) != 0, (uBits & 4) != 0);
}

// m_pCurrentTarget mirrors the top of the stack, and EndPass uses it to bind the target again.
// Each push needs a PopRenderTarget.
void CRenderSystem::PushRenderTarget(qvapi::rt::windx9::TRenderTargetInfo* pTarget) {
    m_pCurrentTarget = pTarget;
    windx9::BindRenderTarget(pTarget);
    m_targetStack.PushBack(pTarget);
}

void CRenderSystem::PopRenderTarget() {
    const uint32_t uCount = m_targetStack.GetCount();
    if (uCount > 0) m_targetStack.Resize(uCount - 1);
    // With two entries the old count is 2, so index 0 is the new top. With one entry or none left
    // to pop, null is bound.
    m_pCurrentTarget = uCount > 1 ? m_targetStack[uCount - 2] : nullptr;
    windx9::BindRenderTarget(m_pCurrentTarget);
}

// The index is checked against the live count, so this returns null before CreateTargets and after
// DestroyTargets.
CFilterTexture* CRenderSystem::GetCurrentTarget() {
    if (m_uCurrentTarget >= m_mainTargets.GetCount()) return nullptr;
    CFilterTexture* pTexture = m_mainTargets[m_uCurrentTarget];
    if (pTexture != nullptr) pTexture->RefreshHandle();
    return pTexture;
}

// Returns the target that was current before the last AdvanceTarget, under the same range check.
CFilterTexture* CRenderSystem::GetPreviousTarget() {
    if (m_uPreviousTarget >= m_mainTargets.GetCount()) return nullptr;
    CFilterTexture* pTexture = m_mainTargets[m_uPreviousTarget];
    if (pTexture != nullptr) pTexture->RefreshHandle();
    return pTexture;
}

CFilterTexture* CRenderSystem::GetAuxTarget() {
    // Made once the main targets are, at their size, when first asked for.
    if (m_auxTargets.GetCount() == 0 && m_mainTargets.GetCount() != 0 && m_mainTargets[0] != nullptr) {
        // DestroyTargets empties this list too, so the first request after a resize makes the
        // target again at the new size.
        m_auxTargets.PushBack(base::mem::New<CFilterTexture>(base::mem::E_ALLOC_GRX, m_mainTargets[0]->GetWidth(),
                                                             m_mainTargets[0]->GetHeight(), 0u));
    }
    if (m_auxTargets.GetCount() == 0) return nullptr;
    CFilterTexture* pTexture = m_auxTargets[0];
    if (pTexture != nullptr) pTexture->RefreshHandle();
    return pTexture;
}

// Steps round the ring. With two targets, current 0 becomes 1 and previous 0, and the next call
// gives current 0 and previous 1. The test for zero avoids a division by zero when no targets
// exist.
void CRenderSystem::AdvanceTarget() {
    m_uPreviousTarget = m_uCurrentTarget;
    const uint32_t uCount = m_mainTargets.GetCount();
    m_uCurrentTarget = uCount != 0 ? (m_uCurrentTarget + 1) % uCount : 0;
}

// ---------------------------------------------------------------------------
// Built-in programs, debug lists, parameters, version, display modes

void CRenderSystem::LoadBuiltinPrograms() {
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    qvapi::core::CProgramManager* pPrograms = qvapi::core::CProgramManager::GetInstance();
    // The numbers index kBuiltinProgramNames, so the shadow pass at 3 is loaded first, then hud,
    // zfill, zfillAlphaTest and velocity.
    for (uint32_t uIndex : kBuiltinLoadOrder) {
        // A pack already held is not requested again, so a repeated call takes no second reference
        // to it.
        if (m_apBuiltinPrograms[uIndex] != nullptr) continue;
        const base::global::CStrId& name = *kBuiltinProgramNames[uIndex];
        base::res::CRes* pPack = pResources->GetResource(qvapi::program::MakeShaderPackName(name.CStr()),
                                                         base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_RES, nullptr);
        // Stored before the check, so ReleaseBuiltinPrograms also gives back a pack that was found
        // but fails it. A failure skips one program and the loop goes on.
        m_apBuiltinPrograms[uIndex] = pPack;
        if (!qvapi::program::CheckShaderPack(qvapi::program::MakeShaderPackName(name.CStr()), pPack,
                                             "what the built-in program draws is left out"))
            continue;
        // A program already registered under this name stays; no second one is created.
        if (pPrograms->FindProgram(name) != nullptr) continue;
        if (qvapi::program::CProgram* pProgram =
                qvapi::core::CreateProgram(qvapi::item::CGfxItemManager::GetInstance(), pPack))
            pPrograms->AddProgram(name, pProgram);
    }
}

void CRenderSystem::ReleaseBuiltinPrograms() {
    // Shut-down: either manager may already be gone.
    base::res::CResManager* pResources = base::res::CResManager::GetInstancePtr();
    qvapi::core::CProgramManager* pPrograms = qvapi::core::CProgramManager::GetInstancePtr();
    for (uint32_t i = 0; i < kBuiltinProgramCount; ++i) {
        // Programs are released only for packs that were obtained; an empty slot leaves its name
        // alone.
        if (m_apBuiltinPrograms[i] == nullptr) continue;
        if (pResources != nullptr) pResources->ReleaseResource(m_apBuiltinPrograms[i]);
        m_apBuiltinPrograms[i] = nullptr;
        if (pPrograms != nullptr) {
            const base::global::CStrId& name = *kBuiltinProgramNames[i];
            // Must precede the release: afterwards the name could no longer be looked up, and the
            // manager could be left with a released program as its current one.
            if (pPrograms->GetCurrentProgram() == pPrograms->FindProgram(name)) pPrograms->SetCurrentProgram(nullptr);
            pPrograms->ReleaseProgram(name);
        }
    }
}

// The index follows kBuiltinProgramNames. Null means an index out of range or a pack that is not
// loaded.
base::res::CRes* CRenderSystem::GetBuiltinProgramResource(uint32_t uIndex) const {
    return uIndex < kBuiltinProgramCount ? m_apBuiltinPrograms[uIndex] : nullptr;
}

void CRenderSystem::ClearDebugLists() {
    m_debugLines.Resize(0);
    m_debugTexts.Resize(0);
}

// Entries without the keep mark last until the end of the frame. Kept ones move forward in place
// and stay in order: with marks 1, 0, 1 the third entry moves to the second slot and the count
// becomes 2.
void CRenderSystem::PruneDebugLists() {
    uint32_t uKept = 0;
    for (uint32_t i = 0; i < m_debugLines.GetCount(); ++i)
        if (m_debugLines[i].bKeep != 0) m_debugLines[uKept++] = m_debugLines[i];
    m_debugLines.Resize(uKept);
    uKept = 0;
    for (uint32_t i = 0; i < m_debugTexts.GetCount(); ++i)
        if (m_debugTexts[i].bKeep != 0) m_debugTexts[uKept++] = m_debugTexts[i];
    m_debugTexts.Resize(uKept);
}

// Overwrites the value of a known name and inserts a new one otherwise, so each name has one
// entry.
void CRenderSystem::SetRenderParam(const char* szName, float fValue) {
    PROJECT_ASSERT(szName != nullptr);
    if (auto* pElement = m_params.FindByName(szName)) {
        pElement->GetValue() = fValue;
        return;
    }
    m_params.Insert(szName, fValue);
}

// Leaves fValue as it was when the name is unknown, so a caller can put its default there first.
bool CRenderSystem::GetRenderParam(const char* szName, float& fValue) const {
    PROJECT_ASSERT(szName != nullptr);
    const auto* pElement = m_params.FindByName(szName);
    if (pElement == nullptr) return false;  // never set
    fValue = pElement->GetValue();
    return true;
}

// Any of the pointers may be null. The return value is the version flag and says nothing about the
// outputs, which are filled in either way.
bool CRenderSystem::GetEngineVersion(char* pLetter, uint32_t* pMajor, uint32_t* pMinor, uint32_t* pBuild) const {
    if (pLetter != nullptr) *pLetter = ' ';
    if (pMajor != nullptr) *pMajor = 1;
    if (pMinor != nullptr) *pMinor = 0;
    if (pBuild != nullptr) *pBuild = kEngineBuild;
    return m_bVersionFlag;
}

uint32_t CRenderSystem::CountDisplayModes(windx9::SDisplayModeSize* pModes) { return windx9::GetDisplayModes(pModes); }

// Returns a position in the device's mode list, chosen by the same rule as the fallback in
// StartDevice, or -1 when no mode qualifies.
int32_t CRenderSystem::GetDefaultDisplayMode() {
    windx9::SDisplayModeSize aModes[windx9::kDisplayModeListMax];
    const uint32_t uCount = windx9::GetDisplayModes(aModes);
    SDisplaySize aSizes[windx9::kDisplayModeListMax];
    for (uint32_t i = 0; i < uCount && i < windx9::kDisplayModeListMax; ++i)
        aSizes[i] = {aModes[i].uWidth, aModes[i].uHeight};
    // These starting values do not reach the search below, because ChooseDisplayMode either
    // replaces them or returns false.
    SDisplayRequest request{640, 480, false};
    if (!ChooseDisplayMode(aSizes, uCount, request)) return -1;
    // ChooseDisplayMode reports a size, not a position, so the list is searched again. If the size
    // is listed more than once, the first index is returned.
    for (uint32_t i = 0; i < uCount; ++i)
        if (aSizes[i].uWidth == request.uWidth && aSizes[i].uHeight == request.uHeight) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace engine::render
