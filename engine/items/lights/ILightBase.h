// ILightBase: the light operations shared by the four light handles. Each
// forwards to the handle's scene light (owned, made by the kind's
// constructor); a handle whose scene light could not be made answers 0,
// false or opaque white.
#pragma once

#include "engine/items/lights/ILight.h"

namespace engine::scene::sceneItems {
class CSceneLight;
}

namespace engine::items::light {

class ILightBase : public ILight {
public:
    ~ILightBase() override = default;

    // Activates the scene light.
    void Init() override;
    // Detaches the item, then deactivates the scene light.
    void Release() override;
    void* GetSubItem() override { return nullptr; }
    // Hands the resource to the scene light, which binds to its record.
    void OnResourceSet() override;
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override;
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override;

    void SetLightFlag(bool bFlag) override;
    bool GetLightFlag() override;
    void SetAnimationTime(float fTime) override;
    float GetAnimationTime() override;
    void SetLightMask(uint32_t uMask) override;
    uint32_t GetLightMask() override;
    void AddLightMaskBit(int iBit) override;
    void RemoveLightMaskBit(int iBit) override;
    bool HasLightMaskBit(int iBit) override;
    void SetFactor(float fFactor) override;
    float GetFactor() override;
    void SetColor0(const engine::spatial::CColor& c) override;
    engine::spatial::CColor GetColor0() override;
    void SetColor1(const engine::spatial::CColor& c) override;
    engine::spatial::CColor GetColor1() override;
    void SetColor2(const engine::spatial::CColor& c) override;
    engine::spatial::CColor GetColor2() override;
    void SetColor3(const engine::spatial::CColor& c) override;
    engine::spatial::CColor GetColor3() override;

    // The scene light, or null.
    engine::scene::sceneItems::CSceneLight* GetSceneLight() const { return m_pSceneLight; }

protected:
    // Takes the kind and the scene light (owned; null when it could not be made).
    ILightBase(uint32_t uId, int iKind, engine::scene::sceneItems::CSceneLight* pSceneLight);

private:
    engine::scene::sceneItems::CSceneLight* m_pSceneLight = nullptr;
};

}  // namespace engine::items::light
