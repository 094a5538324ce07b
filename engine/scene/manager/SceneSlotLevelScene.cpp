// Building a slot's level scene from the level's scene description.
#include "engine/scene/manager/SceneSlot.h"

namespace engine::scene {

CScene* CSceneSlot::LoadLevelScene(const char*, const char*, const char*, bool) { return nullptr; }

}  // namespace engine::scene
