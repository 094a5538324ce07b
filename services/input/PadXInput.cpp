// XInput pads: normalising, queries, routing and vibration.
#include "services/input/PadXInput.h"

#include <cmath>
#include <cstdlib>

namespace input {

namespace {

using namespace xinput;

// XInput sources of buttons 0 to 13.
constexpr uint16_t kPadMasks[14] = {
    XINPUT_GAMEPAD_B,
    XINPUT_GAMEPAD_A,
    XINPUT_GAMEPAD_BACK,
    XINPUT_GAMEPAD_START,
    XINPUT_GAMEPAD_DPAD_RIGHT,
    XINPUT_GAMEPAD_DPAD_LEFT,
    XINPUT_GAMEPAD_DPAD_UP,
    XINPUT_GAMEPAD_DPAD_DOWN,
    XINPUT_GAMEPAD_RIGHT_SHOULDER,
    XINPUT_GAMEPAD_LEFT_SHOULDER,
    XINPUT_GAMEPAD_Y,
    XINPUT_GAMEPAD_X,
    XINPUT_GAMEPAD_RIGHT_THUMB,
    XINPUT_GAMEPAD_LEFT_THUMB,
};

constexpr uint16_t kDpadHorizontal = XINPUT_GAMEPAD_DPAD_LEFT | XINPUT_GAMEPAD_DPAD_RIGHT;
constexpr uint16_t kDpadVertical = XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_DOWN;

// The analog value behind buttons 19 to 24.
float AnalogOf(const SPadState& state, int iButton) {
    // The d-pad axes 25 and 26 have no stored analog value and end in the default; AxisOf works
    // them out from the direction buttons.
    switch (iButton) {
        case E_PAD_R2: return state.fRightTrigger;
        case E_PAD_L2: return state.fLeftTrigger;
        case E_PAD_LSTICK_X: return state.fLeftX;
        case E_PAD_LSTICK_Y: return state.fLeftY;
        case E_PAD_RSTICK_X: return state.fRightX;
        case E_PAD_RSTICK_Y: return state.fRightY;
        default: return 0.0f;
    }
}

bool IsAnalog(int iButton) { return iButton >= E_PAD_R2 && iButton <= E_PAD_RSTICK_Y; }

bool DpadOn(const SPadState& state, uint16_t uMask) { return state.bConnected && (state.uButtons & uMask) != 0; }

}  // namespace

float CPadXInput::NormaliseStick(int32_t iValue, int32_t iDeadZone) {
    // Dividing by the range left past the dead zone lets full deflection reach 1: with the left
    // zone of 7849 it is 24918, so a raw 20308 gives 12459 / 24918 = 0.5.
    const float fRange = static_cast<float>(32767 - iDeadZone);
    float fValue = 0.0f;
    if (iValue > iDeadZone) {
        fValue = static_cast<float>(iValue - iDeadZone) / fRange;
    } else if (iValue < -iDeadZone) {
        // The extra 1 makes up for the longer negative half: -32768 + 7849 + 1 = -24918, which
        // gives exactly -1.
        fValue = static_cast<float>(iValue + iDeadZone + 1) / fRange;
    }
    // Small values are cut, not rescaled, so the result jumps from 0 to about a third: on the left
    // stick a raw 16154 still gives 0, while 16155 gives 8306 / 24918.
    if (fValue > -kStickMinimum && fValue < kStickMinimum) return 0.0f;
    return fValue;
}

float CPadXInput::NormaliseTrigger(uint8_t uValue) {
    // Without this test the difference below could be negative. Past it, 31 gives 1 / 225 and 255
    // gives 1.
    if (uValue <= kTriggerThreshold) return 0.0f;
    return static_cast<float>(uValue - kTriggerThreshold) / static_cast<float>(255 - kTriggerThreshold);
}

void CPadXInput::NormalisePort(const XINPUT_GAMEPAD& pad, SPadState* pState) {
    pState->uButtons = pad.wButtons;
    pState->uLeftTrigger = pad.bLeftTrigger;
    pState->uRightTrigger = pad.bRightTrigger;
    pState->iLeftX = pad.sThumbLX;
    pState->iLeftY = pad.sThumbLY;
    pState->iRightX = pad.sThumbRX;
    pState->iRightY = pad.sThumbRY;
    pState->fLeftX = NormaliseStick(pad.sThumbLX, kLeftStickDeadZone);
    pState->fLeftY = NormaliseStick(pad.sThumbLY, kLeftStickDeadZone);
    pState->fRightX = NormaliseStick(pad.sThumbRX, kRightStickDeadZone);
    pState->fRightY = NormaliseStick(pad.sThumbRY, kRightStickDeadZone);
    pState->fLeftTrigger = NormaliseTrigger(pad.bLeftTrigger);
    pState->fRightTrigger = NormaliseTrigger(pad.bRightTrigger);
    pState->uExtraButtons = 0;
    pState->bConnected = true;
}

void CPadXInput::ReadPort(int iPort) {
    XINPUT_STATE state;
    if (XInputGetState(static_cast<DWORD>(iPort), &state) != ERROR_SUCCESS) {
        // Clearing both states keeps an unplugged pad from reporting releases of the buttons it
        // held. Once it answers again, a button already down counts as pressed, since the previous
        // state is empty.
        m_aCurrent[iPort] = SPadState();
        m_aPrevious[iPort] = SPadState();
        return;
    }
    NormalisePort(state.Gamepad, &m_aCurrent[iPort]);
}

// Pressed and released come from comparing the last two reads, so this must run once per input
// step; a second call in the same step would wipe out the edges.
void CPadXInput::Update(float fStep) {
    // With a port in focus just that port is read, and the others keep the states of their last
    // read. The vibration timer advances here only for a focused, connected pad.
    if (IsFocusOnPort()) {
        m_aPrevious[m_iFocusedDevice] = m_aCurrent[m_iFocusedDevice];
        ReadPort(m_iFocusedDevice);
        if (m_aCurrent[m_iFocusedDevice].bConnected) UpdateVibration(fStep);
        return;
    }
    for (int iPort = 0; iPort < kMaxPadDevices; ++iPort) {
        m_aPrevious[iPort] = m_aCurrent[iPort];
        ReadPort(iPort);
    }
}

const SPadState& CPadXInput::GetPortState(int iPort, bool bPrevious) const {
    static const SPadState s_none;
    if (iPort < 0 || iPort >= kMaxPadDevices) return s_none;
    return bPrevious ? m_aPrevious[iPort] : m_aCurrent[iPort];
}

bool CPadXInput::IsOn(const SPadState& state, int iButton) {
    if (!state.bConnected) return false;
    if (iButton >= 0 && iButton <= E_PAD_L3) return (state.uButtons & kPadMasks[iButton]) != 0;
    // The zoom and default buttons share Y and X with triangle and square, so one press of Y turns
    // on buttons 10, 16 and 18 together.
    switch (iButton) {
        case E_PAD_ZOOMIN: return (state.uExtraButtons & 1u) != 0 || (state.uButtons & XINPUT_GAMEPAD_Y) != 0;
        case E_PAD_ZOOMOUT: return (state.uExtraButtons & 2u) != 0 || (state.uButtons & XINPUT_GAMEPAD_X) != 0;
        case E_PAD_SETDEFAULT: return (state.uExtraButtons & 4u) != 0 || (state.uButtons & XINPUT_GAMEPAD_Y) != 0;
        case E_PAD_DPAD_X: return (state.uButtons & kDpadHorizontal) != 0;
        case E_PAD_DPAD_Y: return (state.uButtons & kDpadVertical) != 0;
        default: break;
    }
    if (IsAnalog(iButton)) return std::fabs(AnalogOf(state, iButton)) > 0.0f;
    return false;  // "rstickup" and "rstickdown" are never on
}

bool CPadXInput::Evaluate(EQuery eQuery, int iButton, const SPadState& current, const SPadState& previous) {
    if (eQuery == EQuery::Held) return IsOn(current, iButton);
    const bool bPressed = eQuery == EQuery::Pressed;
    // A release is a press seen backwards: with the two states swapped, one test of on now and off
    // before serves both questions.
    const SPadState& now = bPressed ? current : previous;
    const SPadState& before = bPressed ? previous : current;
    if (iButton == E_PAD_DPAD_X || iButton == E_PAD_DPAD_Y) {
        // Either direction changing counts.
        const uint16_t uFirst = iButton == E_PAD_DPAD_X ? XINPUT_GAMEPAD_DPAD_LEFT : XINPUT_GAMEPAD_DPAD_UP;
        const uint16_t uSecond = iButton == E_PAD_DPAD_X ? XINPUT_GAMEPAD_DPAD_RIGHT : XINPUT_GAMEPAD_DPAD_DOWN;
        // Each direction is compared by itself. If left gives way to right within one update, the
        // axis as a whole is on in both states and would show no change, while this reports both a
        // press (right) and a release (left).
        return (DpadOn(now, uFirst) && !DpadOn(before, uFirst)) || (DpadOn(now, uSecond) && !DpadOn(before, uSecond));
    }
    return IsOn(now, iButton) && !IsOn(before, iButton);
}

bool CPadXInput::QueryPorts(EQuery eQuery, uint32_t uButton, int iDevice) const {
    // Callers pass a bit, not a number; 0, several bits at once or a bit above 26 give -1 and the
    // answer false.
    const int iButton = PadButtonIndex(uButton);
    if (iButton < 0) return false;
    if (IsFocusOnPort()) {
        // While a port has the focus, 255, 253 and its own index all lead to it; other indices get
        // false.
        if (iDevice != kDeviceAny && iDevice != kDeviceFocused && iDevice != m_iFocusedDevice) return false;
        return Evaluate(eQuery, iButton, m_aCurrent[m_iFocusedDevice], m_aPrevious[m_iFocusedDevice]);
    }
    if (iDevice == kDeviceAny) {
        for (int iPort = 0; iPort < kMaxPadDevices; ++iPort)
            if (m_aCurrent[iPort].bConnected && Evaluate(eQuery, iButton, m_aCurrent[iPort], m_aPrevious[iPort]))
                return true;
        return false;
    }
    if (iDevice >= 0 && iDevice < kMaxPadDevices)
        return Evaluate(eQuery, iButton, m_aCurrent[iDevice], m_aPrevious[iDevice]);
    // 253 ends here when no port has the focus, as does 254.
    return false;
}

bool CPadXInput::IsButtonHeld(uint32_t uButton, int iDevice) const {
    return QueryPorts(EQuery::Held, uButton, iDevice);
}

bool CPadXInput::IsButtonPressed(uint32_t uButton, int iDevice) const {
    return QueryPorts(EQuery::Pressed, uButton, iDevice);
}

bool CPadXInput::IsButtonReleased(uint32_t uButton, int iDevice) const {
    return QueryPorts(EQuery::Released, uButton, iDevice);
}

float CPadXInput::AxisOf(const SPadState& state, int iButton) const {
    if (iButton <= E_PAD_SETDEFAULT) return IsOn(state, iButton) ? 1.0f : 0.0f;
    if (IsAnalog(iButton)) return AnalogOf(state, iButton);
    if (iButton == E_PAD_DPAD_X || iButton == E_PAD_DPAD_Y) {
        // The d-pad axes read the focused device's direction buttons.
        const bool bPlus = IsButtonHeld(PadButtonBit(iButton == E_PAD_DPAD_X ? E_PAD_RIGHT : E_PAD_UP), kDeviceFocused);
        const bool bMinus =
            IsButtonHeld(PadButtonBit(iButton == E_PAD_DPAD_X ? E_PAD_LEFT : E_PAD_DOWN), kDeviceFocused);
        // Opposite directions held together cancel out; right and up are positive. The state
        // argument plays no part here: with no focused port, this class's IsButtonHeld refuses 253
        // and the axis stays 0.
        return bPlus == bMinus ? 0.0f : (bPlus ? 1.0f : -1.0f);
    }
    return 0.0f;
}

float CPadXInput::GetAxis(uint32_t uButton, int iDevice) const {
    const int iButton = PadButtonIndex(uButton);
    if (iButton < 0) return 0.0f;
    if (IsFocusOnPort()) {
        if (iDevice != kDeviceAny && iDevice != kDeviceFocused && iDevice != m_iFocusedDevice) return 0.0f;
        return AxisOf(m_aCurrent[m_iFocusedDevice], iButton);
    }
    if (iDevice == kDeviceAny) {
        // The first port with a value, negative ones included.
        for (int iPort = 0; iPort < kMaxPadDevices; ++iPort) {
            // Port order decides, not strength: 0.4 on port 0 hides -1 on port 1.
            const float fValue = AxisOf(m_aCurrent[iPort], iButton);
            if (fValue != 0.0f) return fValue;
        }
        return 0.0f;
    }
    if (iDevice >= 0 && iDevice < kMaxPadDevices) return AxisOf(m_aCurrent[iDevice], iButton);
    return 0.0f;
}

const char* CPadXInput::GetDeviceName(int) const { return ""; }

bool CPadXInput::IsDeviceConnected(int iDevice) const {
    if (iDevice == kDeviceAny) {
        for (const SPadState& state : m_aCurrent)
            if (state.bConnected) return true;
        return false;
    }
    // The focus test must come first, since 254 would index past the array.
    if (iDevice == kDeviceFocused) return IsFocusOnPort() && m_aCurrent[m_iFocusedDevice].bConnected;
    if (iDevice >= 0 && iDevice < kMaxPadDevices) return m_aCurrent[iDevice].bConnected;
    return false;
}

bool CPadXInput::HasFocusedDevice() const { return m_iFocusedDevice != kDeviceNone; }

// Expects strengths from 0 to 1, as larger ones would not fit the 16-bit speed; the 0.5 that
// Vibrate allows gives floor(32767.5) = 32767.
void CPadXInput::SetMotors(float fLeft, float fRight) {
    if (!IsFocusOnPort()) return;
    XINPUT_VIBRATION vibration;
    vibration.wLeftMotorSpeed = static_cast<WORD>(std::floor(fLeft * 65535.0f));
    vibration.wRightMotorSpeed = static_cast<WORD>(std::floor(fRight * 65535.0f));
    XInputSetState(static_cast<DWORD>(m_iFocusedDevice), &vibration);
}

void CPadXInput::Vibrate(float fDuration, float fLeft, float fRight) {
    if (m_bVibrationPaused || !m_bVibrationEnabled || !IsFocusOnPort()) return;
    auto clamp = [](float f) { return f < 0.0f ? 0.0f : (f > kMaxVibration ? kMaxVibration : f); };
    m_fVibrationLeft = clamp(fLeft);
    m_fVibrationRight = clamp(fRight);
    // A duration of 0, a negative one or NaN stops the motors, which also clears the strengths
    // just stored.
    if (!(fDuration > 0.0f)) {
        StopVibration();
        return;
    }
    m_fVibrationTime = fDuration;
    SetMotors(m_fVibrationLeft, m_fVibrationRight);
}

void CPadXInput::StopVibration() {
    m_fVibrationTime = 0.0f;
    m_fVibrationLeft = 0.0f;
    m_fVibrationRight = 0.0f;
    SetMotors(0.0f, 0.0f);
}

// Silences the motors but keeps the time and strengths; UpdateVibration does not count down while
// paused, so RestoreVibration can resume with the full remainder.
void CPadXInput::PauseVibration() {
    m_bVibrationPaused = true;
    SetMotors(0.0f, 0.0f);
}

void CPadXInput::RestoreVibration() {
    // The flag must fall first, or Vibrate would refuse the call. With no time left, Vibrate ends
    // in StopVibration.
    m_bVibrationPaused = false;
    Vibrate(m_fVibrationTime, m_fVibrationLeft, m_fVibrationRight);
}

void CPadXInput::SetVibrationEnabled(bool bEnabled) {
    if (bEnabled == m_bVibrationEnabled) return;
    m_bVibrationEnabled = bEnabled;
    if (bEnabled) {
        // Nothing resumes here, because switching off cleared the time and strengths; dropping the
        // pause just lets the next Vibrate through.
        m_bVibrationPaused = false;
    } else {
        StopVibration();
    }
}

void CPadXInput::UpdateVibration(float fStep) {
    // An idle timer returns here, so the stop command is sent once on expiry and not at each
    // update.
    if (!(m_fVibrationTime > 0.0f) || m_bVibrationPaused || !m_bVibrationEnabled) return;
    m_fVibrationTime -= fStep;
    if (m_fVibrationTime <= 0.0f) {
        m_fVibrationTime = 0.0f;
        StopVibration();
    }
}

}  // namespace input
