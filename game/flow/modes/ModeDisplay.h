// The GUI operations the game modes use on their screens, written over the
// GUI manager's root: script screens, containers, children, placement in
// fractions of the screen. Nothing happens while the manager has no root
// (tools and tests that run modes without a GUI).
#pragma once

#include "gui/core/GUIManager.h"

class CBlackboard;

namespace modes {

// A script display object of the name (CGUIManager::CreateScriptComponent)
// added as the last child of the parent (null: the GUI root); null when the
// script makes none or the parent refuses it.
GUI::CDisplayObjectRef CreateScriptDisplay(const char* szName, const char* szScript, GUI::CDisplayObject* pParent);
// An empty container initialised under the name, not yet in the tree; null without a GUI.
GUI::CDisplayObject* CreateContainer(const char* szName);
// A sprite initialised under the name showing the sprite-sheet item, not yet in the tree; null without a GUI.
GUI::CDisplayObject* CreateSprite(const char* szName, const char* szItem);
// Moves the child under the container (null: the GUI root); a child that is
// refused (a sibling of that name exists) is destroyed: false then.
bool AddChild(GUI::CDisplayObject* pContainer, GUI::CDisplayObject* pChild);
// The GUI root has a direct child of that name.
bool HasRootChild(const char* szName);
// The object at the dotted path below the root object when it is a container; null otherwise.
GUI::CDisplayObject* FindContainer(GUI::CDisplayObject* pRoot, const char* szPath);
// The element centred horizontally at x (0: the screen's centre) with its top
// at y (0: the top of the screen, 1: the bottom).
void Place(GUI::CDisplayObject* pDisplay, float fX, float fY);
// Its own top resolved on the screen and its scaled height, in fractions of
// the screen height (for children of the root).
void GetPlacement(GUI::CDisplayObject* pDisplay, float& fY, float& fHeight);
// Enabled or disabled, then updated with time 0.
void EnableAndUpdate(GUI::CDisplayObject* pDisplay, bool bEnabled);
// The in-game mode's minimap writes its current scenario's state into the
// blackboard; nothing while the mode holds no minimap.
void SaveMinimapState(CBlackboard& blackboard);
// The in-game mode's minimap reads every scenario's state from the blackboard;
// nothing while the mode holds no minimap.
void ReloadMinimapStates(CBlackboard& blackboard);
// The in-game mode's minimap writes its custom marks into the profile
// blackboard; nothing while the mode holds no minimap.
void SaveCustomMarks(CBlackboard& profile);

}  // namespace modes
