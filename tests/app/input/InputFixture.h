// Pads over scripted XInput ports and a scripted DirectInput keyboard.
#pragma once

#include <gtest/gtest.h>

#include "platform/dinput/DirectInput.h"
#include "platform/xinput/XInput.h"
#include "services/input/PadDefs.h"

// Gives each input test a known device state: SetUp() resets the scripted XInput ports and
// DirectInput keyboard, then unplugs every port, so a test sees only the pads it plugs in with
// Port(). TearDown() resets both again, because that state is global and would reach the next
// test.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        xinput::ResetXInput();
        dinput::ResetDirectInput();
        for (xinput::DWORD i = 0; i < xinput::XUSER_MAX_COUNT; ++i) xinput::DisconnectPort(i);
    }
    void TearDown() override {
        xinput::ResetXInput();
        dinput::ResetDirectInput();
    }

    static xinput::XINPUT_GAMEPAD Buttons(uint16_t uButtons) {
        xinput::XINPUT_GAMEPAD pad;
        pad.wButtons = uButtons;
        return pad;
    }
    static void Port(int iPort, const xinput::XINPUT_GAMEPAD& pad) {
        xinput::SetPortState(static_cast<xinput::DWORD>(iPort), pad);
    }
    static void Unplug(int iPort) { xinput::DisconnectPort(static_cast<xinput::DWORD>(iPort)); }
    static uint32_t Bit(int iButton) { return input::PadButtonBit(iButton); }
};
