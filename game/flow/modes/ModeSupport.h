// Small helpers the front-end modes share: the liveness test of a display
// handle, the keyboard's key configuration and the black fades.
#pragma once

#include "app/input/InputManager.h"
#include "app/input/KeyboardPadXInput.h"
#include "base/global/StrId.h"
#include "base/math/Vector3D.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "gui/SGuiSeams.h"
#include "gui/core/GUIManager.h"

namespace modes {

// A display handle kept across frames is used only while the GUI says it lives.
inline bool IsAlive(void* pDisplay) {
    if (pDisplay == nullptr) return false;  // never made
    return g_GuiSeams.IsDisplayAlive == nullptr || g_GuiSeams.IsDisplayAlive(pDisplay);
}

// Deletes the element when it still lives and drops the handle.
inline void DeleteDisplay(void*& pDisplay) {
    if (IsAlive(pDisplay) && g_GuiSeams.DestroyDisplay != nullptr) g_GuiSeams.DestroyDisplay(pDisplay);
    pDisplay = nullptr;
}

inline void SetEnabled(void* pDisplay, bool bEnabled) {
    if (IsAlive(pDisplay) && g_GuiSeams.SetDisplayEnabled != nullptr) g_GuiSeams.SetDisplayEnabled(pDisplay, bEnabled);
}

// The GUI manager exists once the game's start-up made it.
inline void ShowStage(const char* szStage) {
    if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->ShowStage(szStage);
}

inline void RefreshRoot() {
    if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->RefreshRoot();
}

inline void FlushInput() {
    if (g_GuiSeams.FlushGUIInput != nullptr) g_GuiSeams.FlushGUIInput();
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
