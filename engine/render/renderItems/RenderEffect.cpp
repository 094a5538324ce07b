// Registration and family of CRenderEffect.
#include "engine/render/renderItems/RenderEffect.h"

#include "engine/render/renderItems/RenderItemCodes.h"

namespace engine::render {

CRenderEffect::CRenderEffect() { AddInterface("CRenderEffect", this); }

int CRenderEffect::GetCategory() { return E_RENDER_CATEGORY_EFFECT; }

}  // namespace engine::render
