// IRenderAnimationSkeletal: a primary skeletal animation player: the
// cross-fade time it hands to the models it takes over, the models it
// drives, and node matrices and positions at any time.
#pragma once

#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "engine/render/renderItems/IRenderAnimation.h"

namespace engine::render {

class IRenderAnimationSkeletal : public virtual IRenderAnimation {
public:
    virtual void SetBlendTime(float fSeconds) = 0;
    virtual float GetBlendTime() = 0;
    // Drives the item's "CRenderModel"; its index in the list (the old one when
    // it was there already), -1 for an item that is no render model.
    virtual int AddModel(IRenderItem* pItem) = 0;
    // The node's matrix at time t up to the top of the hierarchy ("DC_Root":
    // its own animated local matrix), times the model's world matrix when asked.
    virtual bool GetNodeMatrix(const base::global::CStrId& node, float fTime, base::math::CMatrix4x4& out,
                               bool bToWorld) = 0;
    // The node's position at time t, from the cache when asked (one entry per
    // animation, node and whole frame).
    virtual bool GetNodePosition(const base::global::CStrId& node, float fTime, base::math::CVector3D& out,
                                 bool bUseCache, bool bToWorld) = 0;
};

}  // namespace engine::render
