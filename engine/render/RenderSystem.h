// CRenderSystem: the one owner of the frame on the Direct3D 9 device. This
// part holds the 5:3 game area, the display-mode fallback, the clear
// settings, the lost-device settle countdown, the named render parameters
// and the engine version. One object, created on first use.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/StrId.h"
#include "engine/render/renderables/TRenderable.h"

namespace engine::render::services {
class IRenderService;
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

class CRenderSystem : public base::global::ISingleton<CRenderSystem> {
public:
    // Frames the settle countdown runs after a loss, a recovery or a resize.
    static constexpr uint32_t kSettleFrames = 20;
    static constexpr uint32_t kEngineBuild = 684542;

    CRenderSystem();
    CRenderSystem(const CRenderSystem&) = delete;
    CRenderSystem& operator=(const CRenderSystem&) = delete;
    virtual ~CRenderSystem();

    // Device watch: false while the device is lost; a change of state sets
    // the countdown to 20.
    bool CheckDevice();
    // Settling: the countdown is not 0.
    bool IsSettling() const { return m_uSettleCountdown != 0; }
    // End of frame: the countdown falls by one while above 0.
    void EndFrame();
    // After a resize: device usable, countdown 20.
    void OnResized();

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

    // Named float parameters (case-sensitive names).
    void SetRenderParam(const char* szName, float fValue);
    bool GetRenderParam(const char* szName, float& fValue) const;

    // The version flag; letter ' ', 1, 0, 684542 into the outputs given.
    bool GetEngineVersion(char* pLetter, uint32_t* pMajor, uint32_t* pMinor, uint32_t* pBuild) const;

    bool IsDeviceLost() const { return m_bDeviceLost; }
    uint32_t GetSettleCountdown() const { return m_uSettleCountdown; }
    float GetFrameTime() const { return m_fFrameTime; }
    void SetFrameTime(float fSeconds) { m_fFrameTime = fSeconds; }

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
    float m_fFrameTime = 1.0f;
    [[maybe_unused]] bool m_bCinematic = false;  // read by the passes to come
    [[maybe_unused]] bool m_bCulling = true;
    bool m_bVersionFlag = false;
    bool m_bClearColor = true;
    bool m_bClearDepth = true;
    bool m_bClearStencil = true;
    uint32_t m_uClearColor = 0;  // RGBA, red in the top byte
    float m_fClearDepth = 1.0f;
    uint32_t m_uStencilClear = 0;
    bool m_bDeviceLost = false;
    uint32_t m_uSettleCountdown = 0;
    base::global::CRntHash<float> m_params;
};

}  // namespace engine::render
