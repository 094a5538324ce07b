// CDarkVarenFXComponent: the effect component that also tints the model with a
// custom material and switches three named effects ("darkbody", "darkfloor",
// "darkragdoll") by a power level 0..3 that the boss's AI sets; each level
// change blends the tint's intensity to its new value over one second. At
// level 0 the floor effect emits only while the boss is on the ground.
#pragma once

#include <cstdint>

#include "game/world/fx/FXComponent.h"

class CDarkVarenFXComponent : public CFXComponent {
    DECLARE_TYPE(CDarkVarenFXComponent, CFXComponent)

public:
    static constexpr int32_t kMaxLevel = 3;
    static constexpr float kBlendTime = 1.0f;
    static constexpr const char* kBodyName = "darkbody";
    static constexpr const char* kFloorName = "darkfloor";
    static constexpr const char* kRagdollName = "darkragdoll";
    static constexpr const char* kCustomMaterialMessage = "DarkVarenFXCustomMaterial";

    CDarkVarenFXComponent() = default;
    // Destroys the custom material through the engine.
    ~CDarkVarenFXComponent() override;

    // Both forget the three cached effects only; the effect table stays.
    void SetParams(base::file::CRntFile& params) override;
    void SetScenarioParams(base::file::CRntFile& params) override;
    // The effect component's update, the cache of the three effects, the blend and the floor effect.
    void Update(float fElapsed) override;
    // "DarkVarenFXCustomMaterial" (s: model path) makes the custom material once; a second is refused.
    int32_t OnMessage(SComponentMessage& message) override;

    // Switches the three effects for the level and starts the intensity blend; levels
    // outside 0..3 and the current level change nothing.
    void SetLevel(int32_t iLevel);

    int32_t GetLevel() const { return m_iLevel; }
    float GetSourceIntensity() const { return m_fSourceIntensity; }
    float GetTargetIntensity() const { return m_fTargetIntensity; }
    float GetBlendTime() const { return m_fBlendTime; }
    // The custom material, or null (none made, or the engine released it).
    engine::items::effect::IEffect* GetCustomMaterial() const;

private:
    // Drops a cached effect that is no longer the table's entry of its name.
    void CheckCache();
    // Forgets the three cached effects.
    void ForgetCache();

    int32_t m_iLevel = 0;
    float m_fSourceIntensity = 1.0f;
    float m_fTargetIntensity = 1.0f;
    float m_fBlendTime = 0.0f;
    // The custom material by item id: the engine may release it first at shut-down.
    uint32_t m_uCustomMaterialId = 0;
    // Cached from the effect table; checked against it before use, since the table
    // may release or replace them.
    engine::items::effect::IEffect* m_pBody = nullptr;
    engine::items::effect::IEffect* m_pFloor = nullptr;
    engine::items::effect::IEffect* m_pRagdoll = nullptr;
};
