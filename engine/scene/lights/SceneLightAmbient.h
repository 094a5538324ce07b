// CSceneLightAmbient: the scene light of an even fill light that follows its node's world position.
// Owns its CRenderLightAmbient, made by the render system with the light's name.
// Registers "CSceneLightAmbient".
#pragma once

#include "base/global/StrId.h"
#include "engine/scene/lights/SceneLight.h"

namespace engine::render {
class CRenderLightAmbient;
class IRenderLightAmbient;
}  // namespace engine::render

namespace engine::scene::sceneItems {

class CSceneLightAmbient : public CSceneLight {
public:
    // Named, inactive, with the render light of its kind (none when the render system made none).
    explicit CSceneLightAmbient(const base::global::CStrId& name);
    // Deletes the render light.
    ~CSceneLightAmbient() override;

    // The light update with the render light following the node; no bounds taken.
    void OnTransformUpdated(float fTime) override;
    // The render light of the kind, or null.
    engine::render::IRenderLightAmbient* GetRenderLightAmbient() const;

private:
    engine::render::CRenderLightAmbient* m_pLight = nullptr;
};

}  // namespace engine::scene::sceneItems
