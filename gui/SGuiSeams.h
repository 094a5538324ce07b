// SGuiSeams: what the game asks of the GUI manager, its screens, display objects and HUD, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

struct SGuiSeams {
    // GUI labels of the floating numbers, by their display handle: its text and
    // normalised screen position; its "Depth"; its fade over the seconds; its
    // removal from its parent, release and deletion. Empty: nothing.
    void (*PlaceLabel)(void* pDisplay, const char* szText, float fX, float fY) = nullptr;
    void (*SetLabelDepth)(void* pDisplay, float fDepth) = nullptr;
    void (*FadeLabel)(void* pDisplay, float fSeconds) = nullptr;
    void (*DeleteLabel)(void* pDisplay) = nullptr;
    // GUI: creates the label of a floating number under the name (stage "Up", fade
    // (-1, -1, -1, 0), in the root container); its display handle, or null. Empty: null.
    void* (*CreateNumberLabel)(const char* szName) = nullptr;
    // GUI manager: accepts its active message. Empty: nothing.
    void (*AcceptActiveGUIMessage)() = nullptr;
    // GUI, by opaque display handles. The QTE screen: the script display object "QTE"
    // of "gui/scripts/qte.lua", added to the root container; null without one.
    void* (*CreateQTEScreen)() = nullptr;
    // Removes it from its parent, releases and deletes it. Empty: nothing.
    void (*DestroyQTEScreen)(void* pDisplay) = nullptr;
    // The weak-reference test of a handle kept across frames. Empty: alive.
    bool (*IsDisplayAlive)(void* pDisplay) = nullptr;
    // The element of the dotted path from the GUI root ("[Root]": the root) whose type
    // chain holds the type (EQTEDisplayType); null otherwise. Empty: null.
    void* (*FindDisplay)(const char* szPath, int32_t iType) = nullptr;
    // The container's child of that name and type; null otherwise. Empty: null.
    void* (*FindDisplayChild)(void* pContainer, const char* szName, int32_t iType) = nullptr;
    // Enables or disables the element. Empty: nothing.
    void (*SetDisplayEnabled)(void* pDisplay, bool bEnabled) = nullptr;
    // Sends the element to its named state. Empty: nothing.
    void (*SetDisplayState)(void* pDisplay, const char* szState) = nullptr;
    // Updates the element with the time. Empty: nothing.
    void (*UpdateDisplay)(void* pDisplay, float fDt) = nullptr;
    // Its position resolved against a neutral reference placement. Empty: false.
    bool (*GetDisplayPosition)(void* pDisplay, float& fX, float& fY) = nullptr;
    // Its width and height times its scales (transform refreshed when dirty). Empty: false.
    bool (*GetDisplayScaledSize)(void* pDisplay, float& fW, float& fH) = nullptr;
    // SetPosition with the horizontal and vertical anchor kinds. Empty: nothing.
    void (*SetDisplayPosition)(void* pDisplay, float fX, float fY, int32_t iAnchorX, int32_t iAnchorY) = nullptr;
    // A sprite's blend mode "Additive", marked for redraw. Empty: nothing.
    void (*SetSpriteAdditive)(void* pSprite) = nullptr;
    // The HUD's fade state, its setter and its visibility override. Empty: 0, nothing.
    int32_t (*GetHUDFadeState)(void* pHUD) = nullptr;
    void (*SetHUDFadeState)(void* pHUD, int32_t iState) = nullptr;
    void (*SetHUDVisibilityOverride)(void* pHUD, bool bOverride) = nullptr;
    // A progress bar's blink flag. Empty: nothing.
    void (*SetProgressBarBlink)(void* pBar, bool bBlink) = nullptr;
    // (IsDisplayAlive, SetDisplayEnabled, UpdateDisplay and, in the block of the in-game modes,
    // CreateScriptDisplay, DestroyDisplay and FlushGUIInput serve these modes too.)
    // A display-object container, a sprite or a label made and initialised under the name, not
    // yet in the tree; null when it cannot be made. Empty: null.
    void* (*CreateDisplayObjectContainer)(const char* szName) = nullptr;
    void* (*CreateSprite)(const char* szName) = nullptr;
    void* (*CreateLabel)(const char* szName) = nullptr;
    // Adds the child under the container (null: the GUI root). Empty: nothing.
    void (*AddDisplayChild)(void* pContainer, void* pChild) = nullptr;
    // The GUI root has a child of that name. Empty: false.
    bool (*HasRootChild)(const char* szName) = nullptr;
    // A sprite's sprite item; its tint; its autosize flag. Empty: nothing.
    void (*SetSpriteItem)(void* pSprite, const char* szItem) = nullptr;
    void (*SetDisplayTint)(void* pDisplay, float fR, float fG, float fB, float fA) = nullptr;
    void (*SetDisplayAutoSize)(void* pDisplay, bool bAutoSize) = nullptr;
    // A label's style, font and text (its literal keys resolved). Empty: nothing.
    void (*SetLabelStyle)(void* pLabel, const char* szStyle) = nullptr;
    void (*SetLabelFont)(void* pLabel, const char* szFont) = nullptr;
    void (*SetLabelText)(void* pLabel, const char* szText) = nullptr;
    // Places the element centred horizontally at x and vertically at y, in fractions of the
    // screen (x 0 the centre, y 0 the top, 1 the bottom). Empty: nothing.
    void (*PlaceDisplay)(void* pDisplay, float fX, float fY) = nullptr;
    // Its resolved y and its height, in fractions of the screen height; false when unknown. Empty: false.
    bool (*GetDisplayPlacement)(void* pDisplay, float& fY, float& fHeight) = nullptr;
    // The label or the progress bar at the dotted path below the container; null when missing. Empty: null.
    void* (*FindLabel)(void* pContainer, const char* szPath) = nullptr;
    void* (*FindProgressBar)(void* pContainer, const char* szPath) = nullptr;
    // A progress bar's value, 0 to 1. Empty: nothing.
    void (*SetProgressBarValue)(void* pBar, float fValue) = nullptr;
    // A progress bar's damage flag (shown as taking damage). Empty: nothing.
    void (*SetProgressBarDamage)(void* pBar, bool bOn) = nullptr;
    // The GUI manager's message manager, created when missing. Empty: nothing.
    void (*EnsureGUIMessageManager)() = nullptr;
    // GUI manager: shows the text in the style with the priority (ShowMessage). Empty: nothing.
    void (*ShowGUIMessage)(const char* szText, const char* szStyle, int32_t iPriority) = nullptr;
    // GUI, by opaque display handles (IsDisplayAlive, SetDisplayEnabled and UpdateDisplay
    // above serve these too). A script display object of the name made from the script
    // (CGUIManager::CreateScriptComponent) and added as the last child of the parent (null:
    // the GUI root); null when the script makes none. Empty: null.
    void* (*CreateScriptDisplay)(const char* szName, const char* szScript, void* pParent) = nullptr;
    // Removes the object from its parent, releases and deletes it. Empty: nothing.
    void (*DestroyDisplay)(void* pDisplay) = nullptr;
    // The object at the dotted path under the root when it is a display-object container;
    // null otherwise. Empty: null.
    void* (*FindDisplayContainer)(void* pRoot, const char* szPath) = nullptr;
    // The object at the dotted path under the root when it is a 3D model view (or derives
    // from one); null otherwise. Empty: null.
    void* (*FindDisplayModel3D)(void* pRoot, const char* szPath) = nullptr;
    // The GUI's pending input is dropped. Empty: nothing.
    void (*FlushGUIInput)() = nullptr;
    // GUI message manager: its enabled flag and its setter. Empty: false, nothing.
    bool (*IsMessageManagerEnabled)() = nullptr;
    void (*SetMessageManagerEnabled)(bool bEnabled) = nullptr;
    // The first message of its queue has a style with "PauseGame" set. Empty: false.
    bool (*IsPausingMessageShown)() = nullptr;
    // The shown message suspended, or the suspended one shown again. Empty: nothing.
    void (*SuspendActiveMessage)() = nullptr;
    void (*ResumeSuspendedMessage)() = nullptr;
};

// Every entry starts empty.
extern SGuiSeams g_GuiSeams;
