// The skeletal-animation gfx factory of the players.
#pragma once

#include "base/global/RntVector.h"

namespace base::res {
class CRes;
}
namespace qvapi::anim {
class CSkeletalAnimation;
}

namespace engine::render {

class CRenderModel;
class IRenderItem;

// Allocates a CSkeletalAnimation (tag 11), runs its creation hook, registers
// it, takes one reference on the resource and attaches it. Null (the item
// handed to the manager for destruction) when the resource holds no loaded
// skeletal animation.
qvapi::anim::CSkeletalAnimation* CreateSkeletalAnimationGfxItem(base::res::CRes* pResource);

// The steps both players share. Destroys the held animation, makes the
// resource's one and binds the kept models to it; false when there is none.
bool ReplacePlayerAnimation(qvapi::anim::CSkeletalAnimation*& pAnimation, base::res::CRes* pResource,
                            const base::global::CRntVector<CRenderModel*>& models);
// The model's index in the list, added and bound to the animation when new
// (bAdded); -1 for an item that is no render model or a full list.
int AddPlayerModel(base::global::CRntVector<CRenderModel*>& models, IRenderItem* pItem,
                   qvapi::anim::CSkeletalAnimation* pAnimation, bool& bAdded);

}  // namespace engine::render
