// CSceneDummy.
#include "engine/scene/effects/SceneDummy.h"

namespace engine::scene::sceneItems {

// Lookups by this name must cast back to exactly CSceneDummy.
CSceneDummy::CSceneDummy() { AddInterface("CSceneDummy", static_cast<CSceneDummy*>(this)); }

}  // namespace engine::scene::sceneItems
