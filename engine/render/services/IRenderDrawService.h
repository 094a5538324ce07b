// IRenderDrawService: a render service that draws render items.
#pragma once

#include "engine/render/services/IRenderService.h"

namespace engine::render::services {

class IRenderDrawService : public IRenderService {};

}  // namespace engine::render::services
