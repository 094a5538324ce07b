// CRenderEffect: base of every effect render item. Registers "CRenderEffect"
// and answers family 32; the graphics item, the resource, the update and the
// refresh belong to the concrete effects.
#pragma once

#include "engine/render/renderItems/IRenderEffect.h"
#include "engine/render/renderItems/RenderItem.h"

namespace engine::render {

class CRenderEffect : public CRenderItem, public virtual IRenderEffect {
public:
    // Registers "CRenderEffect".
    CRenderEffect();
    ~CRenderEffect() override = default;

    // 32: effect.
    int GetCategory() override;
};

}  // namespace engine::render
