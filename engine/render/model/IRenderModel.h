// IRenderModel: the model family of render items (family 2): transform with
// tolerances, readiness, light group, mesh groups, shadows, material colours
// and their fades, parameter blocks, the two-light rig and mesh culling.
#pragma once

#include "base/global/StrId.h"
#include "base/math/Vector3D.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "engine/spatial/Color.h"

namespace engine::render {

class IRenderModel : public virtual IRenderItem {
public:
    virtual const base::math::CVector3D& GetPosition() = 0;
    // Ignored within 0.01 per component; else rebuilds and moves the sphere's centre.
    virtual void SetPosition(const base::math::CVector3D& position) = 0;
    virtual const base::math::CVector3D& GetRotation() = 0;
    // Euler angles; ignored within 0.001 per component.
    virtual void SetRotation(const base::math::CVector3D& rotation) = 0;
    // Ignored only when both are within their tolerances.
    virtual void SetPositionAndRotation(const base::math::CVector3D& position,
                                        const base::math::CVector3D& rotation) = 0;
    virtual float GetScale() = 0;
    // Uniform scale; ignored unless it differs by more than 0.01. The sphere is kept.
    virtual void SetScale(float fScale) = 0;
    virtual bool IsReady() = 0;
    virtual void SetReady(bool bReady) = 0;
    virtual void SetLightGroup(int iGroup) = 0;
    // 1 << (group & 31).
    virtual int GetLightGroupMask() = 0;
    // The visibility of a mesh group; false when there is none.
    virtual bool GetMeshVisible(const base::global::CStrId& group, bool& bVisible) = 0;
    virtual bool SetMeshVisible(const base::global::CStrId& group, bool bVisible) = 0;
    virtual void SetReceivesShadows(bool bReceives) = 0;
    virtual void SetCastsShadows(bool bCasts) = 0;
    virtual void SetDrawable(bool bDrawable) = 0;
    // The override colour of a material's property containing "Constant0Color".
    virtual bool SetMaterialColor(int iMaterial, const base::global::CStrId& property,
                                  const engine::spatial::CColor& colour) = 0;
    virtual bool SetMaterialColorByName(const base::global::CStrId& material, const base::global::CStrId& property,
                                        const engine::spatial::CColor& colour) = 0;
    virtual bool GetMaterialColor(int iMaterial, const base::global::CStrId& property,
                                  engine::spatial::CColor& colour) = 0;
    virtual bool GetMaterialColorByName(const base::global::CStrId& material, const base::global::CStrId& property,
                                        engine::spatial::CColor& colour) = 0;
    // A fade from the current colour; false when it cannot be read.
    virtual bool FadeMaterialColor(int iMaterial, const base::global::CStrId& property,
                                   const engine::spatial::CColor& to, float fSeconds) = 0;
    // Starts a fade (one at a time per model); true.
    virtual bool StartMaterialColorFade(int iMaterial, const base::global::CStrId& property,
                                        const engine::spatial::CColor& from, const engine::spatial::CColor& to,
                                        float fSeconds) = 0;
    virtual bool FadeMaterialColorByName(const base::global::CStrId& material, const base::global::CStrId& property,
                                         const engine::spatial::CColor& to, float fSeconds) = 0;
    virtual bool StartMaterialColorFadeByName(const base::global::CStrId& material,
                                              const base::global::CStrId& property, const engine::spatial::CColor& from,
                                              const engine::spatial::CColor& to, float fSeconds) = 0;
    // Per-frame work: an own animation player or material animations. The
    // level loader stops updating level models that need none.
    virtual bool NeedsUpdate() = 0;
    // Copies iCount floats of the named parameter block.
    virtual bool GetMaterialParameters(const base::global::CStrId& name, int iCount, float* pOut) = 0;
    virtual bool UsesLightRig() = 0;
    virtual void SetUsesLightRig(bool bUses) = 0;
    // Stores the rig (snap, or the first time) or moves it a tenth of the way.
    virtual void SetLightRig(const base::math::CVector3D& direction1, const base::math::CVector3D& direction2,
                             const base::math::CVector3D& colour1, const base::math::CVector3D& colour2,
                             bool bSnap) = 0;
    virtual void GetLightRig(base::math::CVector3D& direction1, base::math::CVector3D& direction2,
                             base::math::CVector3D& colour1, base::math::CVector3D& colour2) = 0;
    // The reference node's world position, or the position.
    virtual void GetReferencePosition(base::math::CVector3D& out) = 0;
    // The flag the level loader switches on for every level model; stored
    // (and, without an own player, mesh culling switched on).
    virtual void SetLevelFlag(bool bLevel) = 0;
    virtual bool GetLevelFlag() = 0;
    // Stored and written to the gfx model's flag.
    virtual void SetMeshCulling(bool bCulling) = 0;
    // The first and second render flags and the leaf flag (the scene side's:
    // a model without child nodes); stored for the draw side, which does not
    // read them yet.
    virtual void SetRenderFlag1(bool bFlag) = 0;
    virtual bool GetRenderFlag1() = 0;
    virtual void SetRenderFlag2(bool bFlag) = 0;
    virtual bool GetRenderFlag2() = 0;
    virtual void SetLeaf(bool bLeaf) = 0;
    virtual bool IsLeaf() = 0;
    // The scene side's renderable switch (true at construction); stored.
    virtual void SetRenderable(bool bRenderable) = 0;
    virtual bool IsRenderable() = 0;
};

}  // namespace engine::render
