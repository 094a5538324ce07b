// CRenderLight: base of the light render items. Keeps the light groups the
// light reaches, the enabled switch, the animation time and speed, and one
// CLight graphics item that holds the values the renderer reads (made by the
// constructor, replaced by LoadResource, handed to the graphics item manager
// by ReleaseGfxItem and the destructor). Lights are read, never drawn.
// Registers "CRenderLight".
#pragma once

#include <cstdint>

#include "base/global/StrId.h"
#include "engine/render/lights/IRenderLight.h"
#include "engine/render/renderItems/RenderItem.h"

namespace qvapi::light {
class CLight;
}

namespace engine::render {

class CRenderLight : public CRenderItem, public virtual IRenderLight {
public:
    // The bounding radius of lights that are never culled.
    static constexpr float kUnculledRadius = 10000000.0f;
    // Light groups are bits of a 32-bit mask.
    static constexpr int kLightGroupCount = 32;

    // An empty graphics light of no kind, named after the light; enabled, in no group.
    explicit CRenderLight(const base::global::CStrId& name);
    // Hands the graphics light to the manager.
    ~CRenderLight() override;

    // 16.
    int GetCategory() override;
    // 1; the concrete lights answer their kind.
    int GetKind() override;
    // The graphics light (null after a release or a failed load).
    qvapi::item::IGfxItem* GetGfxItem() override;
    // Nothing.
    void Refresh() override;
    // Hands the graphics light to the manager and forgets it.
    void ReleaseGfxItem() override;
    // Advances the animation by the speed once per call (dt is not used).
    void Update(float dt) override;
    // A new graphics light from a light set: the record of the light's name (any
    // case) or the first; null does nothing; a resource that is no loaded light set
    // leaves the light without a graphics light.
    void LoadResource(base::res::CRes* pResource) override;

    void GetPosition(base::math::CVector3D& out) override;
    void SetPosition(const base::math::CVector3D& v) override;
    void EnableLightGroup(int i) override;
    void DisableLightGroup(int i) override;
    bool IsLightGroupEnabled(int i) override;
    int GetLightGroupCount() override;
    int GetLightGroupAt(unsigned uIndex) override;
    unsigned GetLightGroupMask() override;
    void SetLightGroupMask(unsigned uMask) override;
    void SetCastsShadows(bool bCasts) override;
    bool GetCastsShadows() override;
    float GetIntensity() override;
    void SetIntensity(float f) override;
    void SetEnabled(bool bEnabled) override;
    bool IsEnabled() override;
    void GetSecondColor(engine::spatial::CColor& out) override;
    void SetSecondColor(float r, float g, float b, float a) override;
    void SetSecondColor(const engine::spatial::CColor& c) override;
    void GetColor(engine::spatial::CColor& out) override;
    void SetColor(float r, float g, float b, float a) override;
    void SetColor(const engine::spatial::CColor& c) override;
    void GetThirdColor(engine::spatial::CColor& out) override;
    void SetThirdColor(float r, float g, float b, float a) override;
    void SetThirdColor(const engine::spatial::CColor& c) override;
    void GetFourthColor(engine::spatial::CColor& out) override;
    void SetFourthColor(float r, float g, float b, float a) override;
    void SetFourthColor(const engine::spatial::CColor& c) override;
    bool IsLit() override;
    void SetAnimationTime(float t) override;
    float GetAnimationTime() override { return m_fAnimationTime; }
    void SetAnimationSpeed(float f) override { m_fAnimationSpeed = f; }
    float GetAnimationSpeed() override { return m_fAnimationSpeed; }

    qvapi::light::CLight* GetGfxLight() const { return m_pGfxLight; }
    const base::global::CStrId& GetName() const { return m_name; }

protected:
    // As the public constructor, with the kind the graphics light gets (1, 2 or 3).
    CRenderLight(const base::global::CStrId& name, int32_t iGfxKind);

    // Bounding sphere from the graphics light: its position, and its maximum
    // attenuation radius for spot and omni lights above 1.5, else kUnculledRadius.
    void UpdateBounds();

    // The shared values of the concrete lights (nothing without a graphics light).
    void StoreDirection(const base::math::CVector3D& v);
    void LoadDirection(base::math::CVector3D& out) const;
    void StoreRadiusMin(float f);
    void StoreRadiusMax(float f);
    float LoadRadiusMin() const;
    float LoadRadiusMax() const;
    void StoreAngleMin(float f);
    void StoreAngleMax(float f);
    float LoadAngleMin() const;
    float LoadAngleMax() const;

private:
    // A registered, named graphics light of the class's kind, or null.
    qvapi::light::CLight* MakeGfxLight() const;
    void RebuildLightGroupList();
    void StoreColour(uint32_t uSlot, float r, float g, float b, float a);
    void LoadColour(uint32_t uSlot, engine::spatial::CColor& out) const;

    uint32_t m_uLightGroupMask = 0;
    int m_iLightGroupCount = 0;
    int m_aiLightGroups[kLightGroupCount] = {};
    bool m_bEnabled = true;
    qvapi::light::CLight* m_pGfxLight = nullptr;
    base::global::CStrId m_name;
    float m_fAnimationTime = 0.0f;
    float m_fAnimationSpeed = 0.0f;
    int32_t m_iGfxKind = 0;
};

}  // namespace engine::render
