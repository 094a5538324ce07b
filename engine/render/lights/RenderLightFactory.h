// Factories of the light render items for the render facade: each makes the
// light (tag 9) and answers its IRenderItem view, or null when memory runs out.
#pragma once

#include "base/global/StrId.h"

namespace engine::render {

class IRenderItem;

IRenderItem* CreateRenderLightAmbient(const base::global::CStrId& name);
IRenderItem* CreateRenderLightDirectional(const base::global::CStrId& name);
IRenderItem* CreateRenderLightSpot(const base::global::CStrId& name);
IRenderItem* CreateRenderLightOmni(const base::global::CStrId& name);

}  // namespace engine::render
