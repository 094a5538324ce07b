// Text entry: takes a request for a short text, offers Steam's text-input
// dialog first and, when that is not there, lets the player type on the
// keyboard through the window's character hook. The result reaches the
// requester's callback as a game text (null when cancelled): at once from
// Steam, on the next Update after Enter, Escape, Accept or Cancel from the
// keyboard, and after every typed key as a live update. Main thread only;
// one instance, created on first use, destroyed at shut-down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntString.h"

class CVirtualKeyboard : public base::global::ISingleton<CVirtualKeyboard> {
public:
    // Receives the user value and the text (null: cancelled).
    using TCallback = void (*)(uint32_t uUserValue, const char* szText);

    enum EState : int32_t { E_STATE_IDLE = 0, E_STATE_TYPING = 1, E_STATE_ACCEPTED = 2, E_STATE_CANCELLED = 3 };

    // Code units of the edit buffer and of the initial text, terminator included.
    static constexpr size_t kEditUnits = 1024;
    static constexpr size_t kInitialUnits = 512;
    // Characters that end, cancel and shorten typing.
    static constexpr uint32_t kCharEnter = 13;
    static constexpr uint32_t kCharEscape = 27;
    static constexpr uint32_t kCharBackspace = 8;

    CVirtualKeyboard();
    virtual ~CVirtualKeyboard();
    CVirtualKeyboard(const CVirtualKeyboard&) = delete;
    CVirtualKeyboard& operator=(const CVirtualKeyboard&) = delete;

    // Sets the text the next entry starts with (a game text).
    void SetInitialText(const char* szText);
    // Starts an entry of at most iLimit characters; false, changing nothing, without a callback.
    bool Request(TCallback pCallback, uint32_t uUserValue, uint32_t uRequestId0, uint32_t uRequestId1, int32_t iLimit);
    // A script's entry: the result goes to the named script function (format "s").
    // False unless idle.
    bool RequestFromScript(const char* szFunction, const char* szInitialText, const char* szTitle,
                           const char* szDescription);
    // One character from the window while typing.
    void OnChar(uint32_t uChar);
    // Delivers an ended entry; called once a frame while enabled.
    void Update();
    // Ends typing with the text as it stands.
    void Accept();
    // Ends typing without a text.
    void Cancel();

    // Set by the game's start-up, cleared at shut-down.
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsEnabled() const { return m_bEnabled; }
    EState GetState() const { return m_eState; }
    // Code units in the edit buffer.
    uint32_t GetLength() const { return m_uLength; }
    // The edit buffer, terminated at the length.
    const char16_t* GetEditText();
    // The initial text converted, as the keyboard starts with it.
    const char16_t* GetInitialWide() const { return m_aInitialWide; }
    const char* GetTitle() const { return m_sTitle.CStr(); }
    const char* GetDescription() const { return m_sDescription.CStr(); }
    const char* GetScriptFunction() const { return m_sScriptFunction.CStr(); }
    uint32_t GetRequestId0() const { return m_uRequestId0; }
    uint32_t GetRequestId1() const { return m_uRequestId1; }
    int32_t GetLimit() const { return m_iLimit; }

private:
    // The window's character hook while typing.
    static void CharHook(uint32_t uChar);
    // The callback of a script's entry.
    static void ScriptCallback(uint32_t uUserValue, const char* szText);
    // Installs or removes the character hook.
    void HookChars(bool bOn);
    // Tells the callback of the text as it stands (a live update).
    void NotifyLive();
    // Calls the callback once and forgets it.
    void Deliver(const char* szText);

    bool m_bEnabled = false;
    uint32_t m_uRequestId0 = 0;
    uint32_t m_uRequestId1 = 0;
    uint32_t m_uUserValue = 0;
    TCallback m_pCallback = nullptr;
    base::global::CRntString m_sInitialText;
    base::global::CRntString m_sTitle;
    base::global::CRntString m_sDescription;
    EState m_eState = E_STATE_IDLE;
    base::global::CRntString m_sScriptFunction;
    char16_t m_aEdit[kEditUnits] = {};
    char16_t m_aInitialWide[kInitialUnits] = {};
    uint32_t m_uLength = 0;
    int32_t m_iLimit = 0;
};
