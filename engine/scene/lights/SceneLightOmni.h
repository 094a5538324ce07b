// CSceneLightOmni: the scene light of a point light; a light set moves the node to its record.
// Owns its CRenderLightOmni, made by the render system with the light's name.
// Registers "CSceneLightOmni".
#pragma once

#include "base/global/StrId.h"
#include "engine/scene/lights/SceneLight.h"

namespace engine::render {
class CRenderLightOmni;
class IRenderLightOmni;
}  // namespace engine::render

namespace engine::scene::sceneItems {

class CSceneLightOmni : public CSceneLight {
public:
    // Named, inactive, with the render light of its kind (none when the render system made none).
    explicit CSceneLightOmni(const base::global::CStrId& name);
    // Deletes the render light.
    ~CSceneLightOmni() override;

    // Binds the render light, then takes its bounds and moves the node to their centre.
    void OnResourceSet() override;
    // Moves the node and the render light.
    void SetPosition(const base::math::CVector3D& vPosition) override;
    // On a change, shows or hides the node and refreshes the bounds.
    void SetVisible(bool bVisible) override;
    // The render light of the kind, or null.
    engine::render::IRenderLightOmni* GetRenderLightOmni() const;

private:
    engine::render::CRenderLightOmni* m_pLight = nullptr;
};

}  // namespace engine::scene::sceneItems
