// CStage: a named GUI layer that owns one engine scene slot. The display
// objects of the stage put their engine items into that slot; the stage
// decides whether the slot is drawn and updated, how strongly it is blended
// over the frame ("SCENE_BLEND") and which camera looks at it. Made by the
// GUI manager, one per stage name; costs one camera item and an empty scene.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

namespace engine::items::camera {
class CCamera;
}

namespace GUI {

class CStage {
public:
    // The stage's camera: projection values, view direction and its distance along it.
    static constexpr float kCameraFov = 40.0f;
    static constexpr float kCameraNear = 10.0f;
    static constexpr float kCameraFar = 50000.0f;
    static constexpr float kCameraDistance = -500.0f;

    // Disabled, blend 1, no override; the slot reset to an empty scene; its camera made and applied.
    CStage(const base::global::CRntString& sName, int32_t iSceneSlot);
    // Its own camera cleared from the slot when active there and destroyed; the slot unloaded.
    ~CStage();

    CStage(const CStage&) = delete;
    CStage& operator=(const CStage&) = delete;

    // The slot's scene unloaded and an empty one loaded in its place.
    void ResetScene();
    // Makes the stage's camera the active camera of its slot (nothing without a camera).
    void ApplyCamera();
    // Hands the effective blend to the slot as "SCENE_BLEND" and switches the
    // slot's drawing and update on exactly when enabled with a blend above 0.
    void ApplySceneBlend();

    const base::global::CRntString& GetName() const { return m_sName; }
    int32_t GetSceneSlot() const { return m_iSceneSlot; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    float GetBlend() const { return m_fBlend; }
    void SetBlend(float fBlend) { m_fBlend = fBlend; }
    // Negative: no override.
    float GetBlendOverride() const { return m_fBlendOverride; }
    void SetBlendOverride(float fOverride) { m_fBlendOverride = fOverride; }
    // The override when it is 0 or more, else the blend.
    float GetEffectiveBlend() const { return m_fBlendOverride >= 0.0f ? m_fBlendOverride : m_fBlend; }
    // Null when the engine could not make one.
    engine::items::camera::CCamera* GetCamera() const { return m_pCamera; }
    bool OwnsCamera() const { return m_bOwnsCamera; }

private:
    // A camera item in the slot, set up to look down -z from 500 units away.
    void CreateCamera();

    base::global::CRntString m_sName;
    int32_t m_iSceneSlot = 0;
    bool m_bEnabled = false;
    float m_fBlend = 1.0f;
    float m_fBlendOverride = -1.0f;
    engine::items::camera::CCamera* m_pCamera = nullptr;
    bool m_bOwnsCamera = false;
};

}  // namespace GUI
