// IModelBase: the model handle base. Its scene item is the scene model
// (CSceneModel, reached through its interface table); the model operations,
// the operations by name, the resource, the order and the renderable switch
// go to it. Without a scene model every operation does nothing and answers
// false, 0 or an untouched output.
#pragma once

#include "base/global/StrId.h"
#include "engine/items/IModel.h"

namespace engine::spatial {
class CColor;
}

namespace engine::scene::sceneItems {
class CSceneModel;
}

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

    void SetRenderFlag1(bool bFlag) override;
    bool GetRenderFlag1() override;
    void SetRenderFlag2(bool bFlag) override;
    bool GetRenderFlag2() override;
    // A value above 31 becomes 0.
    void SetRenderGroup(uint32_t uGroup) override;
    uint32_t GetRenderGroup() override;
    // Kept with the handle (0 at construction); 32 and above become 0.
    void SetVisualVariant(int32_t iIndex) override { m_iVisualVariant = iIndex >= 32 ? 0 : iIndex; }
    int32_t GetVisualVariant() override { return m_iVisualVariant; }

    // Hands the render model to the animation (a secondary skeletal animation
    // then drives it); nothing for an animation without a render animation.
    virtual void BindAnimation(IAnimation* pAnimation);

    // A colour property of the named material; false when it is missing.
    bool SetMaterialProperty(base::global::CStrId material, base::global::CStrId property,
                             const engine::spatial::CColor& colour);
    bool GetMaterialProperty(base::global::CStrId material, base::global::CStrId property,
                             engine::spatial::CColor& out);
    // The same on the first material.
    bool SetColorOverride(base::global::CStrId property, const engine::spatial::CColor& colour);
    bool GetColorOverride(base::global::CStrId property, engine::spatial::CColor& out);
    // Timed colour changes, from a given colour or from the current one.
    bool SetMaterialPropertyTransition(base::global::CStrId material, base::global::CStrId property,
                                       const engine::spatial::CColor& from, const engine::spatial::CColor& to,
                                       float fSeconds);
    bool SetMaterialPropertyTransitionFromCurrent(base::global::CStrId material, base::global::CStrId property,
                                                  const engine::spatial::CColor& to, float fSeconds);
    bool SetColorOverrideTransition(base::global::CStrId property, const engine::spatial::CColor& from,
                                    const engine::spatial::CColor& to, float fSeconds);
    bool SetColorOverrideTransitionFromCurrent(base::global::CStrId property, const engine::spatial::CColor& to,
                                               float fSeconds);
    // Blends the property from its current colour to the colour over the
    // seconds; none or less sets it at once. False when it is missing.
    bool BlendMaterialProperty(base::global::CStrId material, base::global::CStrId property,
                               const engine::spatial::CColor& colour, float fSeconds);
    // The visible flag of a named mesh group; false when the group is missing.
    bool GetMeshGroupVisible(base::global::CStrId group, bool& bVisible);
    bool SetMeshGroupVisible(base::global::CStrId group, bool bVisible);
    // Accepted and ignored by the render model.
    void SetLODFactor(float) {}
    void ResetLODFactor() {}
    void SetLODDistance(float) {}
    void RefreshLOD() {}
    // The render item's reset (its Refresh; the render model's does nothing).
    void ResetRenderState();
    // The composite light: the render model is lit by its own light rig, whose
    // lights are placed from the named node (the render model's reference
    // node; a model without skeleton keeps its position).
    void SetCompositeLightEnabled(bool bEnabled);
    bool IsCompositeLightEnabled();
    void SetCompositeLightName(base::global::CStrId name);
    // The model updaters' flag and four vectors (a and b kept when 0.01 or shorter).
    bool GetTargetFlag();
    void SetTargetFlag(bool bFlag);
    void SetTargetVectors(const base::math::CVector3D& a, const base::math::CVector3D& b,
                          const base::math::CVector3D& c, const base::math::CVector3D& d);
    void GetTargetVectors(base::math::CVector3D& a, base::math::CVector3D& b, base::math::CVector3D& c,
                          base::math::CVector3D& d);

    // The scene model, or null.
    engine::scene::sceneItems::CSceneModel* GetSceneModel();

private:
    int32_t m_iVisualVariant = 0;
};

}  // namespace engine::items
