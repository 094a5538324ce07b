// XInput ports from SDL game controllers and from the test controls.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/xinput/XInput.h"
#include "tests/platform/xinput/VirtualPad.h"

using namespace xinput;

// Reads pads through the XInput calls, first from states set by the test controls and then from
// virtual SDL controllers. The fixture makes one XInputGetState call after the reset, because that
// starts SDL's joysticks, which a virtual pad needs before it can attach. Button, axis and rumble
// values are then followed from SDL to XInput and back.
class XInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetXInput();
        XINPUT_STATE state;
        XInputGetState(0, &state);  // starts SDL's controllers
    }
    void TearDown() override { ShutdownXInput(); }
};

TEST_F(XInputTest, OverriddenPortsAnswerWithTheirStateOrNotAtAll) {
    XINPUT_STATE state;
    // Ports run from 0 to 3. A number beyond them is a bad argument, unlike a valid port without a
    // pad.
    EXPECT_EQ(XInputGetState(4, &state), ERROR_BAD_ARGUMENTS);
    EXPECT_EQ(XInputGetState(2, &state), ERROR_DEVICE_NOT_CONNECTED);

    XINPUT_GAMEPAD pad;
    pad.wButtons = XINPUT_GAMEPAD_A;
    pad.sThumbLX = -32768;
    SetPortState(2, pad);
    ASSERT_EQ(XInputGetState(2, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_A);
    EXPECT_EQ(state.Gamepad.sThumbLX, -32768);
    const DWORD dwPacket = state.dwPacketNumber;
    ASSERT_EQ(XInputGetState(2, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.dwPacketNumber, dwPacket);  // unchanged state, same packet
    pad.wButtons = 0;
    SetPortState(2, pad);
    ASSERT_EQ(XInputGetState(2, &state), ERROR_SUCCESS);
    // The packet number moves when the state differs from the last one, which lets a caller skip
    // unchanged input.
    EXPECT_NE(state.dwPacketNumber, dwPacket);

    XINPUT_VIBRATION vibration{32767, 100};
    EXPECT_EQ(XInputSetState(2, &vibration), ERROR_SUCCESS);
    EXPECT_EQ(GetSentVibration(2).wLeftMotorSpeed, 32767);
    EXPECT_EQ(GetSentVibration(2).wRightMotorSpeed, 100);
    EXPECT_EQ(GetVibrationCount(2), 1u);

    DisconnectPort(2);
    EXPECT_EQ(XInputGetState(2, &state), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(XInputSetState(2, &vibration), ERROR_DEVICE_NOT_CONNECTED);
    // The refused call above is not counted as sent vibration.
    EXPECT_EQ(GetVibrationCount(2), 1u);
    ClearPortOverride(2);
    // Without the override the port falls back to SDL's controllers, and no pad is attached to
    // fill it.
    EXPECT_EQ(XInputGetState(2, &state), ERROR_DEVICE_NOT_CONNECTED);
}

TEST_F(XInputTest, VirtualControllersTakePortsInOrderAndReadAsXInput) {
    CVirtualPad first;
    ASSERT_TRUE(first.IsAttached()) << SDL_GetError();
    CVirtualPad second;
    ASSERT_TRUE(second.IsAttached()) << SDL_GetError();
    SDL_PumpEvents();
    EXPECT_EQ(GetPortInstanceId(0), first.GetInstanceId());
    EXPECT_EQ(GetPortInstanceId(1), second.GetInstanceId());

    first.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    first.SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    first.SetButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    first.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    first.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -20000);  // pushed up
    first.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, INT16_MIN);
    first.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, INT16_MAX);
    SDL_PumpEvents();
    XINPUT_STATE state;
    ASSERT_EQ(XInputGetState(0, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_LEFT | XINPUT_GAMEPAD_RIGHT_SHOULDER);
    EXPECT_EQ(state.Gamepad.sThumbLX, 20000);
    // SDL's vertical axis grows downwards and XInput's upwards, so the sign is turned: -20000
    // becomes 20000.
    EXPECT_EQ(state.Gamepad.sThumbLY, 20000);
    // Turning -32768 gives 32768, one more than 16 bits hold, so the result is held at 32767.
    EXPECT_EQ(state.Gamepad.sThumbRY, 32767);
    // The trigger's full travel maps to 0 to 255: the top of the axis gives 255, and the left
    // trigger, resting at the bottom, gives 0.
    EXPECT_EQ(state.Gamepad.bRightTrigger, 255);
    EXPECT_EQ(state.Gamepad.bLeftTrigger, 0);
    ASSERT_EQ(XInputGetState(1, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, 0);

    XINPUT_VIBRATION vibration{0x4000, 0xC000};
    EXPECT_EQ(XInputSetState(0, &vibration), ERROR_SUCCESS);
    EXPECT_EQ(first.m_iRumbles, 1);
    // The left motor speed arrives as SDL's low-frequency value and the right one as the
    // high-frequency value, both unscaled.
    EXPECT_EQ(first.m_uRumbleLow, 0x4000);
    EXPECT_EQ(first.m_uRumbleHigh, 0xC000);
    EXPECT_EQ(second.m_iRumbles, 0);

    // A removed pad frees its port; the next pad SDL reports takes it.
    first.Detach();
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
    // The second pad stays on port 1 and does not move up into the gap.
    EXPECT_EQ(XInputGetState(1, &state), ERROR_SUCCESS);
    CVirtualPad third;
    ASSERT_TRUE(third.IsAttached());
    SDL_PumpEvents();
    EXPECT_EQ(GetPortInstanceId(0), third.GetInstanceId());
    EXPECT_EQ(XInputGetState(0, &state), ERROR_SUCCESS);
}
