// A pad: the game's one source of button and axis queries, by button bit
// (PadButtonBit) and device index (0 to 3, kDeviceFocused, kDeviceAny), plus
// vibration of the focused device. The pads are CPadXInput and
// CKeyboardPadXInput.
#pragma once

#include <cstdint>

namespace input {

class IPad {
public:
    virtual ~IPad() = default;

    // Starts the device.
    virtual void Init() = 0;
    // Stops the device.
    virtual void Shutdown() = 0;
    // Reads the devices; takes the step in seconds.
    virtual void Update(float fStep) = 0;
    // True in every pad of this game.
    virtual bool IsAvailable() const = 0;
    // Down now.
    virtual bool IsButtonHeld(uint32_t uButton, int iDevice) const = 0;
    // Down now and up in the previous update.
    virtual bool IsButtonPressed(uint32_t uButton, int iDevice) const = 0;
    // Up now and down in the previous update.
    virtual bool IsButtonReleased(uint32_t uButton, int iDevice) const = 0;
    // The button's value: 0 or 1 for buttons, 0 to 1 for triggers, -1 to 1 for sticks and d-pad axes.
    virtual float GetAxis(uint32_t uButton, int iDevice) const = 0;
    // The device's kind name.
    virtual const char* GetDeviceName(int iDevice) const = 0;
    // Number of devices (4).
    virtual int GetMaxDevices() const = 0;
    // True when the device answers.
    virtual bool IsDeviceConnected(int iDevice) const = 0;
    // True when a device is focused.
    virtual bool HasFocusedDevice() const = 0;
    // Vibrates the focused device: duration in seconds, left and right strength.
    virtual void Vibrate(float fDuration, float fLeft, float fRight) = 0;
    // Stops and forgets the vibration.
    virtual void StopVibration() = 0;
    // Stops the motors and keeps the vibration for RestoreVibration.
    virtual void PauseVibration() = 0;
    // Starts the kept vibration again.
    virtual void RestoreVibration() = 0;
    // Switches vibration on or off.
    virtual void SetVibrationEnabled(bool bEnabled) = 0;
    // Counts the vibration down by the step in seconds.
    virtual void UpdateVibration(float fStep) = 0;

    // The buttons that accept and cancel in the menus: cross (2) and circle (1) unless the
    // layout swaps them (accept 1: swapped).
    int32_t GetAcceptButton() const { return m_iAcceptButton; }
    int32_t GetCancelButton() const { return m_iCancelButton; }
    void SetAcceptCancelButtons(int32_t iAccept, int32_t iCancel) {
        m_iAcceptButton = iAccept;
        m_iCancelButton = iCancel;
    }

private:
    int32_t m_iAcceptButton = 2;
    int32_t m_iCancelButton = 1;
};

}  // namespace input
