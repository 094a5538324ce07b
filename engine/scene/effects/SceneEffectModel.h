// CSceneEffectModel: an effect that shows a model resource for a life time
// with a fade (hit sparks as meshes, slashes, shock rings). Owns a render
// model; its alpha is the alpha of material 0's "Constant0Color".
#pragma once

#include "base/global/StrId.h"
#include "engine/scene/effects/SceneEffect.h"
#include "engine/spatial/Color.h"

namespace engine::render {
class CRenderModel;
}

namespace engine::scene::sceneItems {

class CSceneEffectModel : public CSceneEffect {
public:
    // Makes the render model through the render system.
    CSceneEffectModel();
    // Takes over the given render model ("CRenderModel"; tests).
    explicit CSceneEffectModel(engine::render::IRenderItem* pRenderModel);
    ~CSceneEffectModel() override;

    // Loads the model; takes its bounds, "LifeTime", "BSphereRadius" and alpha.
    void OnResourceSet() override;
    // Stores the alpha and writes it, clamped to 0..1, into material 0's colour.
    void SetAlpha(float fAlpha) override;
    // Material 0's colour of the named property.
    void SetColorOverride(const base::global::CStrId& property, const engine::spatial::CColor& colour);
    // The visibility of a mesh group; false when the model has none of that name.
    bool SetMeshGroupVisible(const base::global::CStrId& group, bool bVisible);

    // Life, fade and delay, then the model follows the item and animates.
    void OnTransformUpdated(float fTime) override;
    void Deactivate() override;
    bool GetBoundingSphere(engine::spatial::CSphere& out) override;
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;

    engine::render::CRenderModel* GetRenderModel() const { return m_pModel; }

private:
    // Material 0's "Constant0Color", white when it cannot be read.
    engine::spatial::CColor ReadColour();

    engine::render::IRenderItem* m_pItem = nullptr;
    engine::render::CRenderModel* m_pModel = nullptr;
};

}  // namespace engine::scene::sceneItems
