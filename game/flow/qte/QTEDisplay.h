// The GUI look-ups shared by the quick-time events: elements by dotted path
// from the GUI root ("[Root]" is the root itself), tested for their type, and
// an element's position and scaled size. Null or false while the GUI has none.
#pragma once

#include <cstdint>

namespace GUI {
class CDisplayObject;
class CHUD;
class CProgressBar;
}  // namespace GUI

// The element of the path when it is of the type (EQTEDisplayType); else null.
GUI::CDisplayObject* FindQTEDisplay(const char* szPath, int32_t iType);
// The container's direct child of that name when it is of the type; else null.
GUI::CDisplayObject* FindQTEDisplayChild(GUI::CDisplayObject* pContainer, const char* szName, int32_t iType);
// The element of the path when its type chain holds CHUD; else null.
GUI::CHUD* FindHUD(const char* szPath);
// The element of the path when its type chain holds CProgressBar; else null.
GUI::CProgressBar* FindProgressBar(const char* szPath);
// The element of the path when its type chain holds CDisplayObjectContainer; else null.
GUI::CDisplayObject* FindDisplayObjectContainer(const char* szPath);
// Width times horizontal scale and height times vertical scale (its placement
// brought up to date); false without the element.
bool GetScaledSize(GUI::CDisplayObject* pDisplay, float& fWidth, float& fHeight);
// Its local position with its anchors resolved on the screen; false without the element.
bool GetPosition(GUI::CDisplayObject* pDisplay, float& fX, float& fY);
// Its position with the anchor kinds of each axis.
void SetPosition(GUI::CDisplayObject* pDisplay, float fX, float fY, int32_t iAnchorX, int32_t iAnchorY);
// Enabled or disabled, then updated with time 0.
void ShowDisplay(GUI::CDisplayObject* pDisplay, bool bShown);
