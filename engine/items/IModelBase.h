// IModelBase: the model handle base. Its scene item is the scene model; the
// model operations, the resource, the order and the renderable switch go to
// it. The render flags and groups and BindAnimation need the scene model's
// render model and belong to the concrete model handles.
#pragma once

#include "engine/items/IModel.h"

namespace engine::items {

class IAnimation;

class IModelBase : public IModel {
public:
    explicit IModelBase(uint32_t uId) : IModel(uId) {}

    // The placeable release, then the scene model's Deactivate.
    void Release() override;
    // Hands the resource to the scene model.
    void OnResourceSet() override;
    // Hands the order to the scene model.
    void OnOrderSet() override;
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override { return m_pSceneItem; }
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override { return m_pSceneItem; }
    void SetRenderable(bool bRenderable) override;
    // The scene model's answer; false without one.
    bool IsRenderable() override;

    void SetRenderOption(bool bOption) override;
    bool GetRenderOption() override;
    // The negation of the scene model's in-view flag; false without one.
    bool IsCulled() override;
    void SetBoundingSphere(const engine::spatial::CSphere& sphere) override;
    // Copies centre and radius; false without a scene model.
    bool GetBoundingSphere(engine::spatial::CSphere& out) override;

    // Binds the handle's render model to the animation.
    virtual void BindAnimation(IAnimation* pAnimation) = 0;
};

}  // namespace engine::items
