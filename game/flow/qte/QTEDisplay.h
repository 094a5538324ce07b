// The GUI look-ups shared by the quick-time events: elements by dotted path
// from the GUI root ("[Root]" is the root itself), tested for their type, and
// an element's scaled size. Null or false while the GUI has none.
#pragma once

// The element of the path when its type chain holds CHUD; else null.
void* FindHUD(const char* szPath);
// The element of the path when its type chain holds CProgressBar; else null.
void* FindProgressBar(const char* szPath);
// The element of the path when its type chain holds CDisplayObjectContainer; else null.
void* FindDisplayObjectContainer(const char* szPath);
// Width times horizontal scale and height times vertical scale; false without the element.
bool GetScaledSize(void* pDisplay, float& fWidth, float& fHeight);
