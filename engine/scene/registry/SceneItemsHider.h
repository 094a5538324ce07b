// FSceneItemsHider: hides every item it is called on.
#pragma once

#include "base/global/ParamFunctor.h"
#include "engine/scene/items/ISceneItem.h"

namespace engine::scene {

class FSceneItemsHider : public base::global::IParamFunctor<engine::scene::sceneItems::ISceneItem*> {
public:
    void Call(engine::scene::sceneItems::ISceneItem* pItem) override { pItem->SetHidden(true); }
};

}  // namespace engine::scene
