// CAttachTransform: an invisible placeable item that follows a named node
// (a bone) of the item it is attached to; effects, weapons and models
// attached to it ride on that node. Its scene item is a
// CSceneTransformAttach. Kind 12.
#pragma once

#include "engine/items/IPlaceableItem.h"

namespace engine::scene::sceneItems {
class CSceneTransformAttach;
}

namespace engine::items::transform {

class CAttachTransform : public engine::items::IPlaceableItem {
public:
    static constexpr int kKind = 12;

    // Builds the attach scene item (tag 9); kind 12.
    explicit CAttachTransform(uint32_t uId);
    ~CAttachTransform() override = default;

    void Init() override {}
    void* GetSubItem() override { return nullptr; }
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override { return m_pSceneItem; }
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override { return m_pSceneItem; }

    // Names the followed node (interned).
    void SetNodeName(const char* pName);
    // The followed node's name; the empty text before any SetNodeName.
    const char* GetNodeName();

private:
    engine::scene::sceneItems::CSceneTransformAttach* m_pAttach = nullptr;
};

}  // namespace engine::items::transform
