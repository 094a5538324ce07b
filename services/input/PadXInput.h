// Up to four XInput game pads as one IPad: sticks and triggers normalised with
// their dead zones, the 27 button queries per device, routing by the focused
// device (set by the sign-in manager; 254 until then), and vibration of the
// focused port with its own timer.
#pragma once

#include <cstdint>

#include "platform/xinput/XInput.h"
#include "services/input/IPad.h"
#include "services/input/PadDefs.h"
#include "services/input/SPadState.h"

namespace input {

class CPadXInput : public IPad {
public:
    // Dead zones of the sticks and threshold of the triggers (raw units).
    static constexpr int32_t kLeftStickDeadZone = 7849;
    static constexpr int32_t kRightStickDeadZone = 8689;
    static constexpr int32_t kTriggerThreshold = 30;
    // Normalised stick values strictly inside this are 0.
    static constexpr float kStickMinimum = 0.33333334f;
    // Strongest vibration accepted (so the motors run at 32767 at most).
    static constexpr float kMaxVibration = 0.5f;

    CPadXInput() = default;
    ~CPadXInput() override = default;

    void Init() override {}
    void Shutdown() override {}
    void Update(float fStep) override;
    bool IsAvailable() const override { return true; }
    bool IsButtonHeld(uint32_t uButton, int iDevice) const override;
    bool IsButtonPressed(uint32_t uButton, int iDevice) const override;
    bool IsButtonReleased(uint32_t uButton, int iDevice) const override;
    float GetAxis(uint32_t uButton, int iDevice) const override;
    const char* GetDeviceName(int iDevice) const override;
    int GetMaxDevices() const override { return kMaxPadDevices; }
    bool IsDeviceConnected(int iDevice) const override;
    bool HasFocusedDevice() const override;
    void Vibrate(float fDuration, float fLeft, float fRight) override;
    void StopVibration() override;
    void PauseVibration() override;
    void RestoreVibration() override;
    void SetVibrationEnabled(bool bEnabled) override;
    void UpdateVibration(float fStep) override;

    // The focused device (0 to 3, or 254 for none); the sign-in manager sets it.
    int GetFocusedDevice() const { return m_iFocusedDevice; }
    void SetFocusedDevice(int iDevice) { m_iFocusedDevice = iDevice; }
    // A port's current or previous state.
    const SPadState& GetPortState(int iPort, bool bPrevious = false) const;
    // Vibration left to run, in seconds, and the kept strengths.
    float GetVibrationTimeLeft() const { return m_fVibrationTime; }
    float GetVibrationLeft() const { return m_fVibrationLeft; }
    float GetVibrationRight() const { return m_fVibrationRight; }
    bool IsVibrationPaused() const { return m_bVibrationPaused; }
    bool IsVibrationEnabled() const { return m_bVibrationEnabled; }

    // One stick axis with its dead zone, -1 to 1.
    static float NormaliseStick(int32_t iValue, int32_t iDeadZone);
    // One trigger byte, 0 to 1.
    static float NormaliseTrigger(uint8_t uValue);
    // A connected port's state from its XInput record.
    static void NormalisePort(const xinput::XINPUT_GAMEPAD& pad, SPadState* pState);

protected:
    enum class EQuery {
        Held,
        Pressed,
        Released,
    };

    // Whether the button is on in one state (connected, its source on).
    static bool IsOn(const SPadState& state, int iButton);
    // A held, pressed or released answer from a current and a previous state.
    static bool Evaluate(EQuery eQuery, int iButton, const SPadState& current, const SPadState& previous);
    // The value of a button in one state; the d-pad axes ask the focused device.
    float AxisOf(const SPadState& state, int iButton) const;
    // A query of the ports, routed by the focused device.
    bool QueryPorts(EQuery eQuery, uint32_t uButton, int iDevice) const;
    bool IsFocusOnPort() const { return m_iFocusedDevice >= 0 && m_iFocusedDevice < kMaxPadDevices; }
    // Motors of the focused port, when it is a port.
    void SetMotors(float fLeft, float fRight);

    int m_iFocusedDevice = kDeviceNone;
    float m_fVibrationTime = 0.0f;
    float m_fVibrationLeft = 0.0f;
    float m_fVibrationRight = 0.0f;
    bool m_bVibrationPaused = false;
    bool m_bVibrationEnabled = true;
    SPadState m_aCurrent[kMaxPadDevices];
    SPadState m_aPrevious[kMaxPadDevices];

private:
    void ReadPort(int iPort);
};

}  // namespace input
