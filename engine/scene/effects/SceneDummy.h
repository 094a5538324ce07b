// CSceneDummy: a scene item with no render item: a placeable point of the
// scene graph (the points of a curve, the far end of a bolt).
#pragma once

#include "engine/scene/items/SceneItem.h"

namespace engine::scene::sceneItems {

class CSceneDummy : public CSceneItem {
public:
    // Registers "CSceneDummy".
    CSceneDummy();
    ~CSceneDummy() override = default;
    // Nothing to make or free.
    void Activate() override {}
    void Deactivate() override {}
};

}  // namespace engine::scene::sceneItems
