// IRenderAnimationSkeletalSecondary: a secondary skeletal animation player,
// played over the models' main animations.
#pragma once

#include "engine/render/renderItems/IRenderAnimation.h"

namespace engine::render {

class IRenderAnimationSkeletalSecondary : public virtual IRenderAnimation {
public:
    // Drives the item's "CRenderModel"; its index (the old one when it was
    // there already), -1 for an item that is no render model.
    virtual int AddModel(IRenderItem* pItem) = 0;
};

}  // namespace engine::render
