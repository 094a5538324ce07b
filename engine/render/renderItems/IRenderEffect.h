// IRenderEffect: the effect family of render items (family code 32). Adds no
// operation; the kind code tells the effects apart.
#pragma once

#include "engine/render/renderItems/IRenderItem.h"

namespace engine::render {

class IRenderEffect : public virtual IRenderItem {};

}  // namespace engine::render
