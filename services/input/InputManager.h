// The one door of all game input: the current pad (the keyboard pad in this
// game), the pad-button name table, the keyboard-key name table with the DIK
// code and the held / pressed / released state of each key, and the two
// per-frame hooks of the pad-observer registry. It also hands the settings
// files the tables and the "Ingame" key codes they read and write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/StrId.h"
#include "services/input/IPad.h"
#include "services/input/PadDefs.h"
#include "services/settings/IKeyboardBindings.h"

namespace input {

class CKeyboardPadXInput;

class CInputManager final : public IKeyboardBindings, public base::global::ISingleton<CInputManager> {
public:
    // A key-table entry: its DIK code and this frame's state.
    struct SKey {
        uint32_t uCode = 0;
        bool bHeld = false;
        bool bPressed = false;
        bool bReleased = false;
    };

    // Entries of the button table and of the key table.
    static constexpr int kNumButtonEntries = 21;
    static constexpr int kNumKeyEntries = 91;

    // GetInstance makes the manager on first use; DestroyInstance does not delete its pad.

    // The pad all queries go to (the caller owns it), or null.
    void SetPad(IPad* pPad) { m_pPad = pPad; }
    IPad* GetPad() const { return m_pPad; }
    // The keyboard pad when it is the current pad, or null.
    CKeyboardPadXInput* GetKeyboardPad() const;
    // Hooks of the pad-observer registry: collect, and dispatch with the step.
    void SetCollectHook(void (*pfnCollect)()) { m_pfnCollect = pfnCollect; }
    void SetDispatchHook(void (*pfnDispatch)(float fStep)) { m_pfnDispatch = pfnDispatch; }
    // Pads are read only while enabled (true at creation).
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }

    // One frame of input, while enabled: the pad's update, the key states, collect, dispatch.
    void Update(float fStep);
    // Each key's held, pressed and released state from the current pad's keyboard state.
    void UpdateKeyStates();
    // Vibrates the current pad; nothing without one.
    void Vibrate(float fDuration, float fLeft, float fRight);
    // The keyboard pad's current key configuration name; the empty id without one.
    base::global::CStrId GetKeysCfgName() const;
    // Copies the name of the first key with this code; false when none or when
    // the name and its end do not fit the buffer.
    bool FindKeyName(uint32_t uCode, char* pBuffer, size_t uSize) const;
    // The button number of an exact button name, or -1.
    int FindButton(const char* szName) const;
    // The key entry of an exact key name, or null.
    const SKey* FindKey(const char* szName) const;
    // The key table's name and code of an entry ("" and 0 outside it), without an instance.
    static const char* KeyTableName(int iEntry);
    static uint32_t KeyTableCode(int iEntry);

    // IKeyboardBindings: the tables in their order and the "Ingame" key codes.
    int GetButtonEntryCount() const override { return kNumButtonEntries; }
    const char* GetButtonEntryName(int iEntry) const override;
    int GetButtonEntryIndex(int iEntry) const override;
    int GetKeyEntryCount() const override { return kNumKeyEntries; }
    const char* GetKeyEntryName(int iEntry) const override;
    uint32_t GetKeyEntryCode(int iEntry) const override;
    uint32_t* GetIngameKeyCodes() override;

    CInputManager(const CInputManager&) = delete;
    CInputManager& operator=(const CInputManager&) = delete;

private:
    friend class base::global::ISingleton<CInputManager>;
    CInputManager();
    ~CInputManager() override = default;

    IPad* m_pPad = nullptr;
    void (*m_pfnCollect)() = nullptr;
    void (*m_pfnDispatch)(float) = nullptr;
    bool m_bEnabled = true;
    SKey m_aKeys[kNumKeyEntries];
};

}  // namespace input
