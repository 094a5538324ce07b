// SGuiSeams: what the game asks of the GUI manager, its screens, display objects and HUD, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

namespace GUI {
class CDisplayObject;
}  // namespace GUI

struct SGuiSeams {
    // GUI manager: accepts its active message. Empty: nothing.
    void (*AcceptActiveGUIMessage)() = nullptr;
    // The display object is of the HUD (EQTEDisplayType 1) or progress-bar (2)
    // class, which are not built yet. Empty: false.
    bool (*IsDisplayOfType)(GUI::CDisplayObject* pDisplay, int32_t iType) = nullptr;
    // The HUD's fade state, its setter and its visibility override. Empty: 0, nothing.
    int32_t (*GetHUDFadeState)(GUI::CDisplayObject* pHUD) = nullptr;
    void (*SetHUDFadeState)(GUI::CDisplayObject* pHUD, int32_t iState) = nullptr;
    void (*SetHUDVisibilityOverride)(GUI::CDisplayObject* pHUD, bool bOverride) = nullptr;
    // The HUD's active flag (the combat indicator of the player attack). Empty: nothing.
    void (*SetHUDActive)(GUI::CDisplayObject* pHUD, bool bActive) = nullptr;
    // A progress bar's blink flag. Empty: nothing.
    void (*SetProgressBarBlink)(GUI::CDisplayObject* pBar, bool bBlink) = nullptr;
    // The progress bar at the dotted path below the container; null when missing. Empty: null.
    GUI::CDisplayObject* (*FindProgressBar)(GUI::CDisplayObject* pContainer, const char* szPath) = nullptr;
    // A progress bar's value, 0 to 1. Empty: nothing.
    void (*SetProgressBarValue)(GUI::CDisplayObject* pBar, float fValue) = nullptr;
    // A progress bar's damage flag (shown as taking damage). Empty: nothing.
    void (*SetProgressBarDamage)(GUI::CDisplayObject* pBar, bool bOn) = nullptr;
    // The GUI manager's message manager, created when missing. Empty: nothing.
    void (*EnsureGUIMessageManager)() = nullptr;
    // GUI manager: shows the text in the style with the priority (ShowMessage); the id. Empty: -1.
    int32_t (*ShowGUIMessage)(const char* szText, const char* szStyle, int32_t iPriority) = nullptr;
    // The object at the dotted path under the root when it is a 3D model view (or derives
    // from one); null otherwise. Empty: null.
    GUI::CDisplayObject* (*FindDisplayModel3D)(GUI::CDisplayObject* pRoot, const char* szPath) = nullptr;
    // GUI message manager: its enabled flag and its setter. Empty: false, nothing.
    bool (*IsMessageManagerEnabled)() = nullptr;
    void (*SetMessageManagerEnabled)(bool bEnabled) = nullptr;
    // The first message of its queue has a style with "PauseGame" set. Empty: false.
    bool (*IsPausingMessageShown)() = nullptr;
    // The shown message suspended, or the suspended one shown again. Empty: nothing.
    void (*SuspendActiveMessage)() = nullptr;
    void (*ResumeSuspendedMessage)() = nullptr;
    // GUI manager: shows the text with the prompts of the key configuration (ShowMessage);
    // the message's id. Empty: -1.
    int32_t (*ShowKeyMessage)(const char* szText, const char* szKeyConfiguration) = nullptr;
    // GUI manager: hides the message of the id (HideMessage). Empty: nothing.
    void (*HideMessage)(int32_t iId) = nullptr;
    // The HUD's list of pick-ups in play: the entity's name added or removed. Empty: nothing.
    void (*AddHUDPickable)(const char* szEntityName) = nullptr;
    void (*RemoveHUDPickable)(const char* szEntityName) = nullptr;
};

// Every entry starts empty.
extern SGuiSeams g_GuiSeams;
