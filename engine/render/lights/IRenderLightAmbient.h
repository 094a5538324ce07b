// IRenderLightAmbient: the ambient light adds nothing to IRenderLight.
#pragma once

#include "engine/render/lights/IRenderLight.h"

namespace engine::render {

class IRenderLightAmbient : public virtual IRenderLight {};

}  // namespace engine::render
