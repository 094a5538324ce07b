// Factories of the skeletal animation players.
#include "engine/render/model/RenderAnimationFactories.h"

#include "base/mem/Memory.h"
#include "engine/render/model/RenderAnimationSkeletal.h"
#include "engine/render/model/RenderAnimationSkeletalSecondary.h"

namespace engine::render {

// The player starts with no animation and no models. LoadResource and AddModel may follow in
// either order, since loading also updates the models already listed.
IRenderItem* CreateRenderAnimationSkeletal() {
    auto* pPlayer = base::mem::New<CRenderAnimationSkeletal>(base::mem::E_ALLOC_GRX);
    return pPlayer != nullptr ? static_cast<IRenderItem*>(pPlayer) : nullptr;
}

// As above, but the player is the one that plays over the models' main animations.
IRenderItem* CreateRenderAnimationSkeletalSecondary() {
    auto* pPlayer = base::mem::New<CRenderAnimationSkeletalSecondary>(base::mem::E_ALLOC_GRX);
    return pPlayer != nullptr ? static_cast<IRenderItem*>(pPlayer) : nullptr;
}

}  // namespace engine::render
