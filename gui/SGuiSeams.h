// SGuiSeams: what the game asks of the GUI's progress bars and 3D model views, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>

#include "engine/spatial/Color.h"

class CProps;

namespace GUI {
class CDisplayObject;
}  // namespace GUI

struct SGuiSeams {
    // The display object is of the progress-bar class (EQTEDisplayType 2), which is
    // not built yet. Empty: false.
    bool (*IsDisplayOfType)(GUI::CDisplayObject* pDisplay, int32_t iType) = nullptr;
    // A progress bar's blink flag. Empty: nothing.
    void (*SetProgressBarBlink)(GUI::CDisplayObject* pBar, bool bBlink) = nullptr;
    // The progress bar at the dotted path below the container; null when missing. Empty: null.
    GUI::CDisplayObject* (*FindProgressBar)(GUI::CDisplayObject* pContainer, const char* szPath) = nullptr;
    // A progress bar's value, 0 to 1. Empty: nothing.
    void (*SetProgressBarValue)(GUI::CDisplayObject* pBar, float fValue) = nullptr;
    // A progress bar's damage flag (shown as taking damage). Empty: nothing.
    void (*SetProgressBarDamage)(GUI::CDisplayObject* pBar, bool bOn) = nullptr;
    // The object at the dotted path under the root when it is a 3D model view (or derives
    // from one); null otherwise. Empty: null.
    GUI::CDisplayObject* (*FindDisplayModel3D)(GUI::CDisplayObject* pRoot, const char* szPath) = nullptr;
    // A 3D model view made under the name with its properties, showing the model file, added to
    // the GUI (the caller destroys it). Empty: null (no view is made).
    GUI::CDisplayObject* (*CreateModel3D)(const char* szName, CProps& props, const char* szModelFile) = nullptr;
    // A 3D model view's material colour constant ("Constant0Color"). Empty: nothing.
    void (*SetModel3DMaterialColor)(GUI::CDisplayObject* pModel, const char* szConstant,
                                    const engine::spatial::CColor& colour) = nullptr;
    // Shows or hides a 3D model view. Empty: nothing.
    void (*SetModel3DVisible)(GUI::CDisplayObject* pModel, bool bVisible) = nullptr;
};

// Every entry starts empty.
extern SGuiSeams g_GuiSeams;
