// Small helpers the front-end modes share: the liveness test of a display
// object, the keyboard's key configuration and the black fades.
#pragma once

#include "base/global/StrId.h"
#include "base/math/Vector3D.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/ModeDisplay.h"
#include "game/world/fader/ScreenFader.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/GUIManager.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"

namespace modes {

// A display object kept across frames is held by a weak reference: it reads
// null once the GUI destroyed it.
inline bool IsAlive(const GUI::CDisplayObjectRef& display) { return display.IsAlive(); }

// Deletes the element when it still lives and drops the reference.
inline void DeleteDisplay(GUI::CDisplayObjectRef& display) {
    if (GUI::CDisplayObject* pDisplay = display.Get()) GUI::CGUIManager::DestroyDisplayObject(pDisplay);
    display.Reset();
}

// Nothing for a dead (or never made) element.
inline void SetEnabled(GUI::CDisplayObject* pDisplay, bool bEnabled) {
    if (pDisplay != nullptr) pDisplay->SetEnabled(bEnabled);
}
inline void SetEnabled(const GUI::CDisplayObjectRef& display, bool bEnabled) { SetEnabled(display.Get(), bEnabled); }

// The GUI manager exists once the game's start-up made it.
inline void ShowStage(const char* szStage) {
    if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->ShowStage(szStage);
}

inline void RefreshRoot() {
    if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->RefreshRoot();
}

inline void FlushInput() {
    if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->FlushInput();
}

// The keyboard pad's named key configuration becomes current.
inline void SelectKeysCfg(const char* szName) {
    const input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    input::CKeyboardPadXInput* pKeyboard = pInput != nullptr ? pInput->GetKeyboardPad() : nullptr;
    if (pKeyboard != nullptr) pKeyboard->SelectKeysCfg(base::global::CStrId(szName));
}

inline CScreenFader* Fader() { return CGameManager::Get().GetScreenFader(); }

inline void FadeInFromBlack(float fDelay, float fDuration) {
    if (CScreenFader* pFader = Fader()) pFader->FadeIn(base::math::CVector3D(0.0f, 0.0f, 0.0f), fDelay, fDuration);
}

inline void FadeOutToBlack(float fTime) {
    if (CScreenFader* pFader = Fader()) pFader->FadeOut(base::math::CVector3D(0.0f, 0.0f, 0.0f), fTime);
}

// Case-insensitive equality of two mode names.
inline bool SameName(const base::global::CRntString& sA, const char* szB) {
    return base::global::CRntString::Compare(sA.CStr(), szB) == 0;
}

// A mode that leaves the level sets the unload flags and unloads the game.
inline void UnloadGame(int32_t iFlags) {
    CGameManager& manager = CGameManager::Get();
    manager.SetUnloadFlags(iFlags);
    manager.UnloadGame();
}

}  // namespace modes
