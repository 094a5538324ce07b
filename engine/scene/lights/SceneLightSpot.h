// CSceneLightSpot: the scene light of a cone of light; a light set moves the node to its record.
// Owns its CRenderLightSpot, made by the render system with the light's name.
// Registers "CSceneLightSpot".
#pragma once

#include "base/global/StrId.h"
#include "engine/scene/lights/SceneLight.h"

namespace engine::render {
class CRenderLightSpot;
class IRenderLightSpot;
}  // namespace engine::render

namespace engine::scene::sceneItems {

class CSceneLightSpot : public CSceneLight {
public:
    // Named, inactive, with the render light of its kind (none when the render system made none).
    explicit CSceneLightSpot(const base::global::CStrId& name);
    // Deletes the render light.
    ~CSceneLightSpot() override;

    // Binds the render light, then takes its bounds and moves the node to their centre.
    void OnResourceSet() override;
    // Moves the node and the render light.
    void SetPosition(const base::math::CVector3D& vPosition) override;
    // On a change, shows or hides the node and refreshes the bounds.
    void SetVisible(bool bVisible) override;
    // The render light of the kind, or null.
    engine::render::IRenderLightSpot* GetRenderLightSpot() const;

private:
    engine::render::CRenderLightSpot* m_pLight = nullptr;
};

}  // namespace engine::scene::sceneItems
