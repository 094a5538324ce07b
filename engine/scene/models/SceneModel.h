// CSceneModel: the scene item of a model. Owns the render model a subclass
// makes, follows its transform into it (position, rotation, scale,
// visibility), builds it from the model resource and forwards the model
// operations by name (material colours and their fades, mesh groups, named
// values). The render flags, the render group, the leaf flag and the model
// updaters' target flag and vectors are kept here, since the render model has
// no place for them. Drawn only once placed. Registered as "CSceneModel".
#pragma once

#include <cstdint>

#include "base/global/StrId.h"
#include "base/math/Vector3D.h"
#include "engine/scene/items/SceneItem.h"
#include "engine/spatial/Color.h"

namespace engine::render {
class IRenderItem;
class IRenderModel;
}  // namespace engine::render

namespace engine::scene::sceneItems {

class CSceneModel : public CSceneItem {
public:
    // The name the class registers itself under.
    static constexpr const char* kInterfaceName = "CSceneModel";
    // Render groups run from 0 to this.
    static constexpr uint32_t kMaxRenderGroup = 31;
    // A sphere below this radius gives the render model no usable bounds.
    static constexpr float kMinBoundsRadius = 0.0001f;
    // Target vectors a and b shorter than this are not stored.
    static constexpr float kMinTargetLength = 0.01f;

    // No render model yet (the subclass makes it), not placed.
    CSceneModel();
    // Destroys the render model.
    ~CSceneModel() override;

    // Nothing to start on the render side.
    void Activate() override {}
    // Hands the render model's graphics item back for release.
    void Deactivate() override;
    // The render model's item part, when there is one.
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;
    // Stores the sphere; one below the minimum radius marks the render model's bounds unusable.
    void SetBoundingSphere(const engine::spatial::CSphere& sphere) override;
    // The base switch, then the render model draws what is in view (everything when never culled).
    void SetInView(bool bInView) override;
    // Renderable and placed.
    bool IsRenderable() override { return m_bRenderable && m_bPlaced; }
    // The base switch, then the render model's.
    void SetRenderable(bool bRenderable) override;

    // Builds the render model from the resource and takes its sphere and position.
    void OnResourceSet() override;

    // The transform's position, then the render model's; marks the model placed.
    void SetPosition(const base::math::CVector3D& vPosition) override;
    // The transform's rotation, then the render model's.
    void SetRotation(const base::math::CVector3D& vRotation) override;
    // The transform's scale, then the render model's.
    void SetUniformScale(float fScale) override;
    // The scene item's switch; an updatable item tells the render model.
    void SetVisible(bool bVisible) override;
    // Adds the child; the model is no leaf any more.
    void AddChild(engine::scene::sceneNodes::INode* pChild) override;
    // Removes the child; the model is a leaf again when none is left.
    void RemoveChild(engine::scene::sceneNodes::INode* pChild) override;
    // Pushes the world placement to the render model, updates it and takes its sphere's centre.
    void OnTransformUpdated(float fTime) override;

    // The render model's item part and model part; null when it could not be made.
    engine::render::IRenderItem* GetRenderItem() const { return m_pRenderItem; }
    engine::render::IRenderModel* GetRenderModel() const { return m_pRenderModel; }
    // True once a position was set.
    bool IsPlaced() const { return m_bPlaced; }
    // False while the model has children.
    bool IsLeaf() const { return m_bLeaf; }

    // The two render flags, kept here and passed on to the render model.
    void SetRenderFlag1(bool bFlag);
    bool GetRenderFlag1() const { return m_bRenderFlag1; }
    void SetRenderFlag2(bool bFlag);
    bool GetRenderFlag2() const { return m_bRenderFlag2; }
    // Stores the group, a value above 31 becoming 0, and gives it to the render model as its
    // light group.
    void SetRenderGroup(uint32_t uGroup);
    uint32_t GetRenderGroup() const { return m_uRenderGroup; }

    // A colour property of the named material; false when material or property is missing.
    bool SetMaterialProperty(base::global::CStrId material, base::global::CStrId property,
                             const engine::spatial::CColor& colour);
    bool GetMaterialProperty(base::global::CStrId material, base::global::CStrId property,
                             engine::spatial::CColor& out);
    // The same on the first material.
    bool SetColorOverride(base::global::CStrId property, const engine::spatial::CColor& colour);
    bool GetColorOverride(base::global::CStrId property, engine::spatial::CColor& out);
    // A timed change of a material's property from one colour to another.
    bool SetMaterialPropertyTransition(base::global::CStrId material, base::global::CStrId property,
                                       const engine::spatial::CColor& from, const engine::spatial::CColor& to,
                                       float fSeconds);
    // The same from the property's current colour.
    bool SetMaterialPropertyTransitionFromCurrent(base::global::CStrId material, base::global::CStrId property,
                                                  const engine::spatial::CColor& to, float fSeconds);
    // The timed changes on the first material.
    bool SetColorOverrideTransition(base::global::CStrId property, const engine::spatial::CColor& from,
                                    const engine::spatial::CColor& to, float fSeconds);
    bool SetColorOverrideTransitionFromCurrent(base::global::CStrId property, const engine::spatial::CColor& to,
                                               float fSeconds);
    // The visible flag of a named mesh group; false when the group is missing.
    bool GetMeshGroupVisible(base::global::CStrId group, bool& bVisible);
    bool SetMeshGroupVisible(base::global::CStrId group, bool bVisible);
    // A named float of the model resource; false when it has none.
    bool GetNamedFloat(base::global::CStrId name, float& fOut);

    // The model updaters' flag.
    bool GetTargetFlag() const { return m_bTargetFlag; }
    void SetTargetFlag(bool bFlag) { m_bTargetFlag = bFlag; }
    // Stores the four vectors; a and b only when longer than 0.01.
    void SetTargetVectors(const base::math::CVector3D& a, const base::math::CVector3D& b,
                          const base::math::CVector3D& c, const base::math::CVector3D& d);
    void GetTargetVectors(base::math::CVector3D& a, base::math::CVector3D& b, base::math::CVector3D& c,
                          base::math::CVector3D& d) const;

protected:
    // Takes ownership of a render item made by the render system's model
    // factory; its "IRenderModel" part becomes the render model.
    void AdoptRenderItem(engine::render::IRenderItem* pItem);

    engine::render::IRenderItem* m_pRenderItem = nullptr;
    engine::render::IRenderModel* m_pRenderModel = nullptr;
    bool m_bPlaced = false;

private:
    bool m_bRenderFlag1 = false;
    bool m_bRenderFlag2 = false;
    uint32_t m_uRenderGroup = 0;
    bool m_bLeaf = true;
    bool m_bTargetFlag = false;
    base::math::CVector3D m_avTarget[4];
};

}  // namespace engine::scene::sceneItems
