// IBasicRenderDrawService: the base of every concrete draw service (basic,
// shadow lighting, shadow fill, 3D and 2D post-process, loading screen).
#pragma once

#include "engine/render/services/IRenderDrawService.h"

namespace engine::render::services {

class IBasicRenderDrawService : public IRenderDrawService {};

}  // namespace engine::render::services
