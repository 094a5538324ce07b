// The XInput pads: normalising, button queries, routing, axes and vibration.
#include <gtest/gtest.h>

#include <cmath>

#include "InputFixture.h"
#include "services/input/PadXInput.h"

using namespace input;
using namespace xinput;

namespace {

// Checks how raw XInput states become pad answers. Port() scripts a state, Update() reads it in
// and moves the old one to previous, and the queries work from those two. The device argument and
// the focused device decide which port is asked, and with a focus only that port is read.
// Vibration runs the other way: Vibrate() sends motor speeds to the focused port and Update()
// counts the time down, so the step matters there, while checks of button and axis state can pass
// 0.
class PadXInputTest : public InputFixture {
protected:
    // Two updates: the first state becomes the previous one.
    void Step(const XINPUT_GAMEPAD& before, const XINPUT_GAMEPAD& now, int iPort = 0) {
        // Two updates push out whatever an earlier Step() left, so cases run in a row do not
        // affect each other.
        Port(iPort, before);
        m_pad.Update(0.016f);
        Port(iPort, now);
        m_pad.Update(0.016f);
    }
    CPadXInput m_pad;
};

}  // namespace

TEST_F(PadXInputTest, SticksAndTriggersAreNormalisedWithTheirDeadZones) {
    struct SStick {
        int32_t iValue;
        int32_t iDeadZone;
        float fExpected;
    };
    // Past the dead zone the size is (value - dead zone) / (32767 - dead zone): 16308 gives 8459 /
    // 24918. Anything under one third counts as 0: 24918 / 3 = 8306, and 16154 is only 8305 past
    // the zone. Negative input is taken one unit shorter, so -16309 mirrors 16308 and -32768 gives
    // exactly -1.0.
    const SStick sticks[] = {
        {0, 7849, 0.0f},
        {7849, 7849, 0.0f},
        {-7849, 7849, 0.0f},
        {16154, 7849, 0.0f},                // just below one third past the dead zone
        {16308, 7849, 8459.0f / 24918.0f},  // about 0.34
        {-16309, 7849, -8459.0f / 24918.0f},
        {32767, 7849, 1.0f},
        {-32768, 7849, -1.0f},
        {8689, 8689, 0.0f},
        {32767, 8689, 1.0f},
        {-32768, 8689, -1.0f},
    };
    for (const SStick& c : sticks)
        EXPECT_FLOAT_EQ(CPadXInput::NormaliseStick(c.iValue, c.iDeadZone), c.fExpected) << c.iValue;
    EXPECT_NEAR(CPadXInput::NormaliseStick(16308, 7849), 0.34f, 0.005f);

    // Triggers count from 30 up to 255: 31 gives (31 - 30) / 225 and 255 gives 225 / 225. Unlike
    // the sticks they have no cut at one third.
    const std::pair<uint8_t, float> triggers[] = {{0, 0.0f}, {30, 0.0f}, {31, 1.0f / 225.0f}, {255, 1.0f}};
    for (const auto& c : triggers) EXPECT_FLOAT_EQ(CPadXInput::NormaliseTrigger(c.first), c.second) << int(c.first);

    XINPUT_GAMEPAD raw;
    raw.sThumbLX = 16308;
    raw.sThumbRY = -32768;
    raw.bLeftTrigger = 255;
    Port(1, raw);
    // A step of 0 is enough here: the ports are read however little time has passed.
    m_pad.Update(0.0f);
    const SPadState& state = m_pad.GetPortState(1);
    EXPECT_TRUE(state.bConnected);
    // The raw value is kept beside the normalised one.
    EXPECT_EQ(state.iLeftX, 16308);
    EXPECT_NEAR(state.fLeftX, 0.34f, 0.005f);
    EXPECT_FLOAT_EQ(state.fRightY, -1.0f);
    EXPECT_FLOAT_EQ(state.fLeftTrigger, 1.0f);
}

TEST_F(PadXInputTest, HeldPressedAndReleasedPerButton) {
    XINPUT_GAMEPAD trigger;
    // (200 - 30) / 225 is about 0.76, so r2 counts as held.
    trigger.bRightTrigger = 200;
    XINPUT_GAMEPAD stickLeft;
    // (29999 - 7849) / 24918 is about 0.89, well past the cut at one third.
    stickLeft.sThumbLX = -30000;
    XINPUT_GAMEPAD lightTrigger;
    lightTrigger.bRightTrigger = 30;  // inside the threshold
    struct SCase {
        const char* szWhat;
        XINPUT_GAMEPAD before;
        XINPUT_GAMEPAD now;
        int iButton;
        bool bHeld;
        bool bPressed;
        bool bReleased;
    };
    // Rows hold the state before, the state now and the expected answers. zoomin, zoomout and
    // setdefault borrow Y and X from the pad; rstickup borrows nothing, so even all bits set do
    // not hold it. Going from d-pad left to right in one update is both a release and a press of
    // the horizontal axis, which stays held.
    const SCase cases[] = {
        {"cross down", Buttons(0), Buttons(XINPUT_GAMEPAD_A), E_PAD_CROSS, true, true, false},
        {"cross kept", Buttons(XINPUT_GAMEPAD_A), Buttons(XINPUT_GAMEPAD_A), E_PAD_CROSS, true, false, false},
        {"cross up", Buttons(XINPUT_GAMEPAD_A), Buttons(0), E_PAD_CROSS, false, false, true},
        {"circle is B", Buttons(0), Buttons(XINPUT_GAMEPAD_B), E_PAD_CIRCLE, true, true, false},
        {"l3 is the left thumb", Buttons(0), Buttons(XINPUT_GAMEPAD_LEFT_THUMB), E_PAD_L3, true, true, false},
        {"zoomin from Y", Buttons(0), Buttons(XINPUT_GAMEPAD_Y), E_PAD_ZOOMIN, true, true, false},
        {"zoomout from X", Buttons(0), Buttons(XINPUT_GAMEPAD_X), E_PAD_ZOOMOUT, true, true, false},
        {"setdefault from Y", Buttons(0), Buttons(XINPUT_GAMEPAD_Y), E_PAD_SETDEFAULT, true, true, false},
        {"rstickup never", Buttons(0), Buttons(0xFFFF), E_PAD_RSTICKUP, false, false, false},
        {"r2 from the trigger", Buttons(0), trigger, E_PAD_R2, true, true, false},
        {"r2 let go", trigger, Buttons(0), E_PAD_R2, false, false, true},
        {"r2 inside its threshold", Buttons(0), lightTrigger, E_PAD_R2, false, false, false},
        {"stick pushed left", Buttons(0), stickLeft, E_PAD_LSTICK_X, true, true, false},
        {"d-pad left then right", Buttons(XINPUT_GAMEPAD_DPAD_LEFT), Buttons(XINPUT_GAMEPAD_DPAD_RIGHT), E_PAD_DPAD_X,
         true, true, true},
        {"d-pad right kept", Buttons(XINPUT_GAMEPAD_DPAD_RIGHT), Buttons(XINPUT_GAMEPAD_DPAD_RIGHT), E_PAD_DPAD_X, true,
         false, false},
        {"d-pad up for the vertical axis", Buttons(0), Buttons(XINPUT_GAMEPAD_DPAD_UP), E_PAD_DPAD_Y, true, true,
         false},
    };
    for (const SCase& c : cases) {
        Step(c.before, c.now);
        EXPECT_EQ(m_pad.IsButtonHeld(Bit(c.iButton), 0), c.bHeld) << c.szWhat;
        EXPECT_EQ(m_pad.IsButtonPressed(Bit(c.iButton), 0), c.bPressed) << c.szWhat;
        EXPECT_EQ(m_pad.IsButtonReleased(Bit(c.iButton), 0), c.bReleased) << c.szWhat;
    }
    // A value that is no single button's bit asks for nothing.
    EXPECT_FALSE(m_pad.IsButtonHeld(Bit(E_PAD_CROSS) | Bit(E_PAD_CIRCLE), 0));
    EXPECT_FALSE(m_pad.IsButtonHeld(1u << 27, 0));
}

TEST_F(PadXInputTest, DevicesAreRoutedByTheFocusedDevice) {
    // Only port 2 is plugged in, so an answer taken from port 0 by default would show up as a
    // failure.
    Port(2, Buttons(XINPUT_GAMEPAD_A));
    m_pad.Update(0.0f);
    const uint32_t uCross = Bit(E_PAD_CROSS);
    // No focus yet: 255 sees every port, 253 nothing.
    EXPECT_TRUE(m_pad.IsButtonHeld(uCross, kDeviceAny));
    EXPECT_TRUE(m_pad.IsButtonHeld(uCross, 2));
    EXPECT_FALSE(m_pad.IsButtonHeld(uCross, 1));
    EXPECT_FALSE(m_pad.IsButtonHeld(uCross, kDeviceFocused));
    EXPECT_FALSE(m_pad.IsButtonHeld(uCross, kDeviceNone));
    EXPECT_FALSE(m_pad.HasFocusedDevice());
    EXPECT_TRUE(m_pad.IsDeviceConnected(kDeviceAny));
    EXPECT_FALSE(m_pad.IsDeviceConnected(kDeviceFocused));

    // Focus on port 2: 255, 253 and 2 ask port 2; other ports answer false.
    m_pad.SetFocusedDevice(2);
    // The same button goes down on port 1, so that a read from the wrong port becomes visible
    // below.
    Port(1, Buttons(XINPUT_GAMEPAD_A));
    m_pad.Update(0.0f);
    EXPECT_TRUE(m_pad.HasFocusedDevice());
    EXPECT_TRUE(m_pad.IsButtonHeld(uCross, kDeviceFocused));
    EXPECT_TRUE(m_pad.IsButtonHeld(uCross, kDeviceAny));
    EXPECT_TRUE(m_pad.IsButtonHeld(uCross, 2));
    EXPECT_FALSE(m_pad.IsButtonHeld(uCross, 1));
    EXPECT_TRUE(m_pad.IsDeviceConnected(kDeviceFocused));

    // Only the focused port is read: port 1's state stays as it was.
    EXPECT_FALSE(m_pad.GetPortState(1).bConnected);
    Unplug(2);
    m_pad.Update(0.0f);
    // The focus stays on port 2 after it is unplugged: device 255 does not fall back to port 1,
    // where A is still down.
    EXPECT_FALSE(m_pad.IsButtonHeld(uCross, kDeviceAny));
    EXPECT_FALSE(m_pad.IsDeviceConnected(kDeviceFocused));
    // Moving the last state to previous, as an update normally does, would leave a connected port
    // with A down here.
    EXPECT_FALSE(m_pad.GetPortState(2, true).bConnected);  // previous state cleared too
}

TEST_F(PadXInputTest, AxesGiveButtonsTriggersAndSignedSticks) {
    // Every held button from 0 to 18 reads 1.0, not only the first five.
    for (int iButton = 0; iButton <= E_PAD_SETDEFAULT; ++iButton) {
        // On a pad these two have no button behind them, so 0xFFFF does not hold them.
        if (iButton == E_PAD_RSTICKUP || iButton == E_PAD_RSTICKDOWN) continue;
        Port(0, Buttons(0xFFFF));
        m_pad.Update(0.0f);
        EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(iButton), 0), 1.0f) << iButton;
        // Back to 0 each time, so a 1.0 left from one button cannot pass for the next.
        Port(0, Buttons(0));
        m_pad.Update(0.0f);
        EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(iButton), 0), 0.0f) << iButton;
    }

    // A stick pushed left on the only connected port keeps its sign through device 255.
    XINPUT_GAMEPAD left;
    // Port 0 is still at rest from the loop and reads 0, so picking the largest signed value for
    // device 255 would give 0 instead of -1.0.
    left.sThumbLX = -32768;
    left.bRightTrigger = 255;
    Port(1, left);
    m_pad.Update(0.0f);
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_LSTICK_X), kDeviceAny), -1.0f);
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_R2), kDeviceAny), 1.0f);
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_LSTICK_X), 0), 0.0f);

    // The d-pad axes read the focused device.
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_DPAD_X), 1), 0.0f);  // nothing focused
    m_pad.SetFocusedDevice(1);
    // Opposite directions cancel: right alone is 1.0, left alone is -1.0, both together give 0.0.
    const std::pair<uint16_t, float> dpad[] = {{XINPUT_GAMEPAD_DPAD_RIGHT, 1.0f},
                                               {XINPUT_GAMEPAD_DPAD_LEFT, -1.0f},
                                               {XINPUT_GAMEPAD_DPAD_LEFT | XINPUT_GAMEPAD_DPAD_RIGHT, 0.0f}};
    for (const auto& c : dpad) {
        Port(1, Buttons(c.first));
        m_pad.Update(0.0f);
        EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_DPAD_X), kDeviceAny), c.second) << c.first;
    }
    Port(1, Buttons(XINPUT_GAMEPAD_DPAD_DOWN));
    m_pad.Update(0.0f);
    // Down is the negative end, as on the sticks.
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_DPAD_Y), 1), -1.0f);
}

TEST_F(PadXInputTest, VibrationClampsCountsDownAndPauses) {
    Port(1, Buttons(0));
    m_pad.Vibrate(1.0f, 1.0f, 1.0f);  // nothing focused: ignored
    // Counting messages catches even one that sets the motors to 0, which the speeds would not
    // show.
    EXPECT_EQ(GetVibrationCount(1), 0u);

    m_pad.SetFocusedDevice(1);
    // The arguments are the duration in seconds, then the left and right strengths. Strengths are
    // capped at 0.5 and scaled by 65535: 1.0 becomes 0.5 and 32767, while 0.25 is under the cap
    // and gives 16383.
    m_pad.Vibrate(0.1f, 1.0f, 0.25f);
    EXPECT_EQ(GetSentVibration(1).wLeftMotorSpeed, 32767);
    EXPECT_EQ(GetSentVibration(1).wRightMotorSpeed, 16383);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationLeft(), 0.5f);

    // Paused: the motors stop and the vibration is kept, its timer held.
    m_pad.PauseVibration();
    EXPECT_EQ(GetSentVibration(1).wLeftMotorSpeed, 0);
    // Half the duration passes while paused, yet the timer must still show 0.1.
    m_pad.Update(0.05f);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 0.1f);
    m_pad.Vibrate(1.0f, 0.1f, 0.1f);  // ignored while paused
    // Brings back 0.5 and 0.25 from before the pause, so the call made while paused left no trace.
    m_pad.RestoreVibration();
    EXPECT_EQ(GetSentVibration(1).wLeftMotorSpeed, 32767);
    EXPECT_EQ(GetSentVibration(1).wRightMotorSpeed, 16383);

    // The update counts it down and stops it at 0.
    m_pad.Update(0.06f);
    // 0.1 - 0.06 leaves 0.04; the next 0.06 would go below 0, so the timer ends at 0 and the
    // motors stop.
    EXPECT_NEAR(m_pad.GetVibrationTimeLeft(), 0.04f, 1e-6f);
    m_pad.Update(0.06f);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 0.0f);
    EXPECT_EQ(GetSentVibration(1).wLeftMotorSpeed, 0);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationLeft(), 0.0f);

    // Duration 0 stops; switching vibration off stops and refuses new ones.
    m_pad.Vibrate(1.0f, 0.3f, 0.3f);
    m_pad.Vibrate(0.0f, 0.3f, 0.3f);
    EXPECT_EQ(GetSentVibration(1).wLeftMotorSpeed, 0);
    // The right motor runs at 0.3 here, which gives the switch-off below something to stop.
    m_pad.Vibrate(1.0f, -1.0f, 0.3f);
    EXPECT_EQ(GetSentVibration(1).wLeftMotorSpeed, 0);  // clamped to 0
    m_pad.SetVibrationEnabled(false);
    EXPECT_EQ(GetSentVibration(1).wRightMotorSpeed, 0);
    // The speeds are already 0, so only the message count can show that a refused call sends
    // nothing.
    const size_t uSent = GetVibrationCount(1);
    m_pad.Vibrate(1.0f, 0.3f, 0.3f);
    EXPECT_EQ(GetVibrationCount(1), uSent);
    m_pad.PauseVibration();
    m_pad.SetVibrationEnabled(true);  // clears the pause
    // If the pause stayed on, the Vibrate() below would be ignored.
    EXPECT_FALSE(m_pad.IsVibrationPaused());
    m_pad.Vibrate(1.0f, 0.3f, 0.3f);
    // 0.3 * 65535 is about 19660.5, which is cut to 19660.
    EXPECT_EQ(GetSentVibration(1).wLeftMotorSpeed, static_cast<uint16_t>(std::floor(0.3f * 65535.0f)));
}
