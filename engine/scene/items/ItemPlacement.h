// Parent links between the scene nodes of item handles. A node that leaves
// its parent keeps its world placement: its last world position and rotation
// become its local ones.
#pragma once

namespace engine::scene::sceneItems {
class ISceneItem;
}

namespace engine::items {

// Makes child a child of parent. False for a null node, when the child already
// is the parent's child, for nodes of different scenes, and for a parent that
// is the child itself or one of its descendants (the tree would loop). A child
// that had another parent leaves that parent's list first.
bool AttachSceneNode(engine::scene::sceneItems::ISceneItem* pChild, engine::scene::sceneItems::ISceneItem* pParent);
// Detaches the node from its parent, keeping its world placement; false without a parent.
bool DetachSceneNode(engine::scene::sceneItems::ISceneItem* pNode);
// Detaches every child of the node in turn (first child first); false without children.
bool DetachSceneChildren(engine::scene::sceneItems::ISceneItem* pNode);

}  // namespace engine::items
