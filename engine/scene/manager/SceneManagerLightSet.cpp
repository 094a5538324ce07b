// Loading a light set into scene lights.
#include "engine/scene/manager/SceneManager.h"

namespace engine::scene {

void CSceneManager::LoadLightSet(const char*, TLightTable&) {}

}  // namespace engine::scene
