// CQTEManager: runs at most one quick-time event. An animation event creates
// the QTE of its kind ID; the manager registers its pad observer
// "QTEManager", hands the QTE each frame's pad events as letters, the stick
// values and the time step, and deletes it once it has finished. It owns the
// QTE screen (the GUI script's display object "QTE") and shows its six button
// icons for the QTEs. Singleton, created on first use; main thread only.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "game/core/input/SPadObserverData.h"
#include "gui/core/GUIManager.h"

class CEntity;
class CProps;
class CQTE;

class CQTEManager : public base::global::ISingleton<CQTEManager> {
public:
    // The buttons and stick axes the pad observer asks for (bits 0, 1, 10, 11, 19 to 22, 25, 26).
    static constexpr uint32_t kButtonMask = 108530691u;
    // The six button icons, in element order.
    enum EButtonElement : int32_t { E_BTN_A, E_BTN_B, E_BTN_X, E_BTN_Y, E_BTN_L, E_BTN_R, E_NUM_BUTTONS };

    CQTEManager(const CQTEManager&) = delete;
    CQTEManager& operator=(const CQTEManager&) = delete;

    // The letter of a pad button bit ('a', 'b', 'x', 'y', 'L', 'R', else ' ').
    static char LetterOfButton(uint32_t uButton);

    // Deletes the running QTE (without OnFinished); unless disabled, creates the kind
    // of the ID, initialises it with the owner and the event's parameters and
    // registers the pad observer. Other IDs create nothing.
    void StartQTE(int32_t iID, CEntity* pOwner, CProps* pParams);
    // Hands the queued pad events, the stick and the step to the QTE; a finished one
    // gets OnFinished and is released.
    void Update(float fDt);
    // Deletes the current QTE, unregisters the pad observer and empties its queue.
    void ReleaseCurrent();
    // Sets the current QTE's finished flag (script "FinishCurrentQTE").
    void FinishCurrentQTE();
    // Allows or forbids the creation of QTEs (scripts "ActivateQTEManager", "DeactivateQTEManager").
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsEnabled() const { return m_bEnabled; }
    // The running QTE, or null.
    CQTE* GetCurrent() const { return m_pCurrent; }
    bool IsQTERunning() const { return m_pCurrent != nullptr; }

    // Shows the letter's icon "Pressed" or "Normal"; other letters do nothing.
    void ShowButton(char cLetter, bool bPressed);
    // Enables the element, sends it to "Pressed" or "Normal" and refreshes it.
    void SetButtonState(GUI::CDisplayObject* pElement, bool bPressed);
    // Disables and refreshes the six icons while the QTE screen exists.
    void HideButtons();
    // The icon element of a letter, or null.
    GUI::CDisplayObject* GetButtonElement(char cLetter) const;
    // A letter of the first n of a, b, x, y, L, R other than the last one; stores it.
    char PickRandomButton(int32_t iCount);
    char GetLastLetter() const { return m_cLastLetter; }
    void SetLastLetter(char cLetter) { m_cLastLetter = cLetter; }

    // Enable or disable the QTE screen and refresh it.
    void ShowGUI();
    void HideGUI();
    // Creates the QTE screen "QTE" of "gui/scripts/qte.lua", adds it to the root and finds its icons.
    void CreateGUI();
    // Finds the six icons among the screen's children, then hides them.
    void FindButtons();
    // Drops the icon references.
    void ReleaseButtons();
    // Drops the icons and destroys the screen while it exists.
    void DestroyGUI();
    // The QTE screen while it exists, or null.
    GUI::CDisplayObject* GetDisplay() const { return m_display.Get(); }

    // The pad observer, for the pad-observer dispatch.
    SPadObserverData& GetPadObserver() { return m_PadObserver; }

private:
    friend class base::global::ISingleton<CQTEManager>;

    // Builds the pad observer and the QTE screen.
    CQTEManager();
    // Releases the current QTE and destroys the QTE screen.
    ~CQTEManager();

    // A new QTE of the kind, or null for an unlisted ID.
    static CQTE* CreateKind(int32_t iID);
    void RegisterPadObserver();
    void UnregisterPadObserver();

    CQTE* m_pCurrent = nullptr;
    char m_cLastLetter = 'a';
    // Weak: the icons are children of the screen and go with it.
    GUI::CDisplayObjectRef m_aButtons[E_NUM_BUTTONS];
    bool m_bEnabled = true;
    SPadObserverData m_PadObserver;
    GUI::CDisplayObjectRef m_display;
};
