// The skeletal-animation gfx factory of the players.
#pragma once

namespace base::res {
class CRes;
}
namespace qvapi::anim {
class CSkeletalAnimation;
}

namespace engine::render {

// Allocates a CSkeletalAnimation (tag 11), runs its creation hook, registers
// it, takes one reference on the resource and attaches it. Null (the item
// handed to the manager for destruction) when the resource holds no loaded
// skeletal animation.
qvapi::anim::CSkeletalAnimation* CreateSkeletalAnimationGfxItem(base::res::CRes* pResource);

}  // namespace engine::render
