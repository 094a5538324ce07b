// CSceneLightDirectional: the scene light of a light from one direction; its bounds follow the render light.
// Owns its CRenderLightDirectional, made by the render system with the light's name.
// Registers "CSceneLightDirectional".
#pragma once

#include "base/global/StrId.h"
#include "engine/scene/lights/SceneLight.h"

namespace engine::render {
class CRenderLightDirectional;
class IRenderLightDirectional;
}  // namespace engine::render

namespace engine::scene::sceneItems {

class CSceneLightDirectional : public CSceneLight {
public:
    // Named, inactive, with the render light of its kind (none when the render system made none).
    explicit CSceneLightDirectional(const base::global::CStrId& name);
    // Deletes the render light.
    ~CSceneLightDirectional() override;

    // The render light of the kind, or null.
    engine::render::IRenderLightDirectional* GetRenderLightDirectional() const;

private:
    engine::render::CRenderLightDirectional* m_pLight = nullptr;
};

}  // namespace engine::scene::sceneItems
