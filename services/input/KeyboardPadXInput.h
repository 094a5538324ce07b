// The game's pad: the XInput pads plus the keyboard, read through DirectInput 8
// and turned into a virtual pad by a named key configuration ("Ingame" or
// "Menu"). The keyboard answers as device 0 while no game pad sits in port 0,
// and counts for device 255 beside the pads.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/WinTypes.h"
#include "services/input/PadXInput.h"

namespace input {

class CKeyboardPadXInput : public CPadXInput {
public:
    // A named key configuration: one DIK code per button (0 = none).
    struct SKeysCfg {
        base::global::CStrId name;
        int32_t aKeys[kNumPadButtons] = {};
        int32_t aDefaultKeys[kNumPadButtons] = {};
    };

    // Names of the two configurations.
    static constexpr const char* kIngameCfg = "Ingame";
    static constexpr const char* kMenuCfg = "Menu";
    // Bytes of the keyboard state.
    static constexpr uint32_t kKeyboardStateSize = 256;

    // Opens the system keyboard for the window (foreground, non-exclusive, no
    // Windows key); a failure leaves the keyboard absent. Creates both
    // configurations and selects "Ingame".
    explicit CKeyboardPadXInput(win32::HWND hWindow);
    ~CKeyboardPadXInput() override;

    void Update(float fStep) override;
    bool IsButtonHeld(uint32_t uButton, int iDevice) const override;
    bool IsButtonPressed(uint32_t uButton, int iDevice) const override;
    bool IsButtonReleased(uint32_t uButton, int iDevice) const override;
    float GetAxis(uint32_t uButton, int iDevice) const override;
    const char* GetDeviceName(int iDevice) const override;
    bool IsDeviceConnected(int iDevice) const override;
    bool HasFocusedDevice() const override;

    // Makes the named configuration current; an unknown name changes nothing.
    void SelectKeysCfg(const base::global::CStrId& name);
    // The current configuration's name; the empty id when none.
    base::global::CStrId GetKeysCfgName() const;
    // The named configuration's key codes, or null.
    int32_t* FindKeysCfg(const base::global::CStrId& name);
    // The named configuration, or null.
    SKeysCfg* FindKeysCfgRecord(const base::global::CStrId& name);
    // Gives a button a key code. -1 for a button of 27 or more or an unknown
    // configuration; otherwise a code other than 0 is first taken from the
    // first button holding it, whose index is returned (-1 when none).
    int SetKey(const base::global::CStrId& cfgName, int iButton, int32_t iKeyCode);

    // The 256-byte keyboard state of the last update (bit 7: key down).
    const uint8_t* GetKeyboardState() const { return m_aKeyboard; }
    // True when the keyboard device opened.
    bool HasKeyboardDevice() const { return m_pKeyboard != nullptr; }
    // The keyboard's current or previous virtual-pad state.
    const SPadState& GetKeyboardPadState(bool bPrevious = false) const {
        return bPrevious ? m_keyboardPrevious : m_keyboardCurrent;
    }

private:
    static constexpr int kNumConfigs = 2;

    // True when the keyboard alone answers for this device.
    bool KeyboardAnswers(int iDevice) const;
    bool QueryKeyboard(EQuery eQuery, uint32_t uButton) const;
    void ReadKeyboard();
    bool IsKeyDown(int32_t iCode) const;

    SKeysCfg m_aConfigs[kNumConfigs];
    SKeysCfg* m_pCurrentCfg = nullptr;
    SPadState m_keyboardCurrent;
    SPadState m_keyboardPrevious;
    dinput::IDirectInput8W* m_pDirectInput = nullptr;
    dinput::IDirectInputDevice8W* m_pKeyboard = nullptr;
    uint8_t m_aKeyboard[kKeyboardStateSize] = {};
};

}  // namespace input
