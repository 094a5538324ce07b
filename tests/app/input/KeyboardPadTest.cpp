// The keyboard pad: key configurations, keys as pad buttons, routing beside the
// XInput pads, and a lost or absent keyboard.
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "base/log/Log.h"
#include "services/input/KeyboardPadXInput.h"

using namespace input;
using base::global::CStrId;

namespace {

// Runs a keyboard pad against scripted DirectInput keys: Key() sets a key, Update() reads the
// keyboard and the XInput ports, and the queries answer from that state. The selected
// configuration, "Ingame" or "Menu", decides which button a key drives. The keyboard answers as
// device 0 until a pad is plugged into port 0, when it moves to device 1. The constants are key
// codes as they stand in the configurations, for example 57 on cross in "Ingame" and 28 on cross
// in "Menu".
constexpr uint8_t kSpc = 57, kP = 25, kW = 17, kF = 33, kAltGr = 184, kO = 24, kEnter = 28;

class KeyboardPadTest : public InputFixture {
protected:
    void Key(uint8_t uDik, bool bDown = true) { dinput::SetKeyDown(uDik, bDown); }
    // Built with the fixture object, so before SetUp() runs: the keyboard is opened first and
    // ResetDirectInput() comes after. The tests rely on the open device outliving that reset.
    CKeyboardPadXInput m_pad{nullptr};
};

}  // namespace

TEST_F(KeyboardPadTest, TheKeyboardIsOpenedAsTheGameAsks) {
    const dinput::SKeyboardDeviceInfo info = dinput::GetKeyboardDeviceInfo();
    EXPECT_TRUE(m_pad.HasKeyboardDevice());
    EXPECT_TRUE(info.bFormatSet);
    // Nonexclusive access lets other programs use the keyboard too, and DISCL_NOWINKEY turns off
    // the Windows key while the device is held.
    EXPECT_EQ(info.dwCooperativeFlags, dinput::DISCL_FOREGROUND | dinput::DISCL_NONEXCLUSIVE | dinput::DISCL_NOWINKEY);
}

TEST_F(KeyboardPadTest, DefaultConfigurations) {
    EXPECT_EQ(m_pad.GetKeysCfgName(), CStrId("Ingame"));
    const int32_t* pIngame = m_pad.FindKeysCfg(CStrId("Ingame"));
    const int32_t* pMenu = m_pad.FindKeysCfg(CStrId("Menu"));
    ASSERT_NE(pIngame, nullptr);
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(m_pad.FindKeysCfg(CStrId("ingame")), nullptr);
    // Indexed by pad button, with 0 for no key: entry 0 is circle on 25, entry 1 is cross on 57.
    const int32_t aIngame[kNumPadButtons] = {25, 57, 48, 1, 32, 30, 17,  31, 18, 16, 24, 37, 15, 50,
                                             0,  0,  0,  0, 0,  33, 184, 0,  0,  0,  0,  0,  0};
    // Entries 0 and 3 both hold 1, so a built-in table may share a key between buttons, while
    // SetKey() takes a key from its old button.
    const int32_t aMenu[kNumPadButtons] = {1,   28,  0,  1,  205, 203, 200, 208, 18, 16, 211, 210, 57, 199,
                                           201, 209, 17, 31, 63,  32,  30,  0,   0,  0,  0,   0,   0};
    for (int i = 0; i < kNumPadButtons; ++i) {
        EXPECT_EQ(pIngame[i], aIngame[i]) << "Ingame " << i;
        EXPECT_EQ(pMenu[i], aMenu[i]) << "Menu " << i;
        // The defaults are kept in the record apart from the live keys; before any SetKey() the
        // two agree.
        EXPECT_EQ(m_pad.FindKeysCfgRecord(CStrId("Menu"))->aDefaultKeys[i], aMenu[i]) << i;
    }
    m_pad.SelectKeysCfg(CStrId("Menu"));
    EXPECT_EQ(m_pad.GetKeysCfgName(), CStrId("Menu"));
    // An unknown name leaves the earlier choice in place.
    m_pad.SelectKeysCfg(CStrId("Nowhere"));
    EXPECT_EQ(m_pad.GetKeysCfgName(), CStrId("Menu"));
}

TEST_F(KeyboardPadTest, SetKeyMovesAKeyToOneButton) {
    const CStrId ingame("Ingame");
    int32_t* pKeys = m_pad.FindKeysCfg(ingame);
    // The return value is the button that held the key before: 57 sat on cross, so cross comes
    // back and its entry drops to 0.
    EXPECT_EQ(m_pad.SetKey(ingame, E_PAD_CIRCLE, kSpc), E_PAD_CROSS);
    EXPECT_EQ(pKeys[E_PAD_CIRCLE], kSpc);
    EXPECT_EQ(pKeys[E_PAD_CROSS], 0);
    EXPECT_EQ(m_pad.SetKey(ingame, E_PAD_CIRCLE, kSpc), E_PAD_CIRCLE);  // its own key
    EXPECT_EQ(m_pad.SetKey(ingame, E_PAD_SETDEFAULT, 63), -1);          // F5 was free
    // Several entries hold 0, so treating it as a key would report one of them as the old owner.
    EXPECT_EQ(m_pad.SetKey(ingame, E_PAD_SETDEFAULT, 0), -1);           // unbinding takes nothing
    EXPECT_EQ(pKeys[E_PAD_SETDEFAULT], 0);
    // One past the last button, below 0, or an unknown configuration: these calls return -1 and
    // change nothing, which the last check on circle confirms.
    EXPECT_EQ(m_pad.SetKey(ingame, kNumPadButtons, kSpc), -1);
    EXPECT_EQ(m_pad.SetKey(ingame, -1, kSpc), -1);
    EXPECT_EQ(m_pad.SetKey(CStrId("Nowhere"), E_PAD_CROSS, kSpc), -1);
    EXPECT_EQ(pKeys[E_PAD_CIRCLE], kSpc);
}

TEST_F(KeyboardPadTest, KeysDriveTheVirtualPadOnDeviceZero) {
    // In "Ingame" P is circle, AltGr is l2 and F is r2.
    Key(kP);
    Key(kAltGr);
    Key(kF);
    m_pad.Update(0.016f);
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CIRCLE), 0));
    EXPECT_TRUE(m_pad.IsButtonPressed(Bit(E_PAD_CIRCLE), 0));
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CIRCLE), kDeviceAny));
    EXPECT_FALSE(m_pad.IsButtonHeld(Bit(E_PAD_CIRCLE), 1));
    EXPECT_FALSE(m_pad.IsButtonHeld(Bit(E_PAD_CIRCLE), kDeviceFocused));  // nothing focused
    // A key is either up or down, so a trigger driven by one reads 0.0 or 1.0.
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_L2), 0), 1.0f);
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_R2), 0), 1.0f);
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_CIRCLE), 0), 1.0f);
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_L2), kDeviceAny), 0.0f);  // 255 reads the pads' axes only

    Key(kP, false);
    m_pad.Update(0.016f);
    EXPECT_FALSE(m_pad.IsButtonHeld(Bit(E_PAD_CIRCLE), 0));
    // P went from down to up between the last two updates, and that edge is what a release means.
    EXPECT_TRUE(m_pad.IsButtonReleased(Bit(E_PAD_CIRCLE), 0));
    EXPECT_TRUE(m_pad.IsButtonReleased(Bit(E_PAD_CIRCLE), kDeviceAny));

    // Focus on device 0 lets 253 reach the keyboard.
    m_pad.SetFocusedDevice(0);
    // AltGr has been down since the first update, so l2 still reads held.
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_L2), kDeviceFocused));
    EXPECT_TRUE(m_pad.IsDeviceConnected(kDeviceFocused));
    EXPECT_FALSE(m_pad.HasFocusedDevice());  // the keyboard is no focused pad
    EXPECT_STREQ(m_pad.GetDeviceName(0), "Keyboard");
}

TEST_F(KeyboardPadTest, MenuKeysMoveTheRightStickAndTheExtraButtons) {
    m_pad.SelectKeysCfg(CStrId("Menu"));
    Key(201);  // "Pr": rstickup
    Key(kW);   // "w": zoomin
    m_pad.Update(0.016f);
    // rstickup is folded into the right stick's vertical axis; asked for by its own bit it reads
    // not held, as checked below.
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_RSTICK_Y), 0), 1.0f);
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_RSTICK_Y), 0));
    EXPECT_FALSE(m_pad.IsButtonHeld(Bit(E_PAD_RSTICKUP), 0));
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_ZOOMIN), 0));
    // In "Menu" setdefault has a key of its own, 63, so the zoomin key does not set it.
    EXPECT_FALSE(m_pad.IsButtonHeld(Bit(E_PAD_SETDEFAULT), 0));
    Key(209);  // "Nxt": rstickdown as well
    Key(kEnter);
    m_pad.Update(0.016f);
    // Up and down together cancel: 1.0 - 1.0 = 0.0.
    EXPECT_FLOAT_EQ(m_pad.GetAxis(Bit(E_PAD_RSTICK_Y), 0), 0.0f);
    EXPECT_TRUE(m_pad.IsButtonPressed(Bit(E_PAD_CROSS), 0));

    // In "Ingame" the triangle key also counts as zoomin and setdefault, as Y does on a pad.
    m_pad.SelectKeysCfg(CStrId("Ingame"));
    Key(kO);
    m_pad.Update(0.016f);
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_TRIANGLE), 0));
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_SETDEFAULT), 0));

    // A button unbound while its key is down reads up.
    Key(kSpc);
    m_pad.Update(0.016f);
    ASSERT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CROSS), 0));
    m_pad.SetKey(CStrId("Ingame"), E_PAD_CROSS, 0);
    m_pad.Update(0.016f);
    EXPECT_FALSE(m_pad.IsButtonHeld(Bit(E_PAD_CROSS), 0));
}

TEST_F(KeyboardPadTest, APadInPortZeroTakesDeviceZero) {
    Key(kSpc);
    // Space is cross, B is circle and X is square, so the button tells which source an answer came
    // from.
    Port(0, Buttons(xinput::XINPUT_GAMEPAD_B));
    Port(2, Buttons(xinput::XINPUT_GAMEPAD_X));
    m_pad.Update(0.016f);
    EXPECT_FALSE(m_pad.IsButtonHeld(Bit(E_PAD_CROSS), 0));  // device 0 is the pad now
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CIRCLE), 0));
    EXPECT_STREQ(m_pad.GetDeviceName(0), "GamePad");
    EXPECT_STREQ(m_pad.GetDeviceName(1), "Keyboard");
    // Device 255: keyboard and pads both count.
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CROSS), kDeviceAny));
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CIRCLE), kDeviceAny));
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_SQUARE), kDeviceAny));
    // Nothing holds triangle, which shows that device 255 does not simply answer true.
    EXPECT_FALSE(m_pad.IsButtonHeld(Bit(E_PAD_TRIANGLE), kDeviceAny));

    m_pad.SetFocusedDevice(0);
    // With a pad in port 0, focus on device 0 means a real pad, unlike with the keyboard alone.
    EXPECT_TRUE(m_pad.HasFocusedDevice());
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CIRCLE), kDeviceFocused));
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CROSS), kDeviceAny));  // the keyboard still counts
}

TEST_F(KeyboardPadTest, ALostKeyboardIsReacquired) {
    Key(kSpc);
    m_pad.Update(0.016f);  // first read acquires
    ASSERT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CROSS), 0));
    dinput::LoseKeyboard();
    // The pad acquires the keyboard again and reads it within the same update, so a held key does
    // not drop out for a frame.
    m_pad.Update(0.016f);
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CROSS), 0));
    EXPECT_TRUE(dinput::GetKeyboardDeviceInfo().bAcquired);

    // Acquire refused: no keys this update (not the ones down before), keys again next time.
    dinput::LoseKeyboard();
    // Refuses a single acquire, so the first update below fails and the second recovers.
    dinput::FailNextAcquires(1);
    m_pad.Update(0.016f);
    EXPECT_FALSE(m_pad.IsButtonHeld(Bit(E_PAD_CROSS), 0));
    m_pad.Update(0.016f);
    EXPECT_TRUE(m_pad.IsButtonHeld(Bit(E_PAD_CROSS), 0));
}

TEST_F(KeyboardPadTest, AnAbsentKeyboardGivesNoKeys) {
    // The sink is global, so the previous one is kept here and put back at the end.
    base::log::TLogSink pfnPrevious = base::log::SetSink(&base::log::SilentSink);
    const dinput::EDirectInputFailure calls[] = {dinput::EDirectInputFailure::Create,
                                                 dinput::EDirectInputFailure::CreateDevice,
                                                 dinput::EDirectInputFailure::SetCooperativeLevel};
    for (dinput::EDirectInputFailure eCall : calls) {
        // The failure is on only while the pad is constructed; it is off before the update, so
        // missing keys come from the pad having no device.
        dinput::SetDirectInputFailure(eCall, true);
        {
            CKeyboardPadXInput pad(nullptr);
            dinput::SetDirectInputFailure(eCall, false);
            EXPECT_FALSE(pad.HasKeyboardDevice());
            Key(kSpc);
            pad.Update(0.016f);
            EXPECT_FALSE(pad.IsButtonHeld(Bit(E_PAD_CROSS), 0));
            // Device 0 counts as connected even with no keyboard behind it.
            EXPECT_TRUE(pad.IsDeviceConnected(0));
        }
        Key(kSpc, false);
    }
    base::log::SetSink(pfnPrevious);
    // A failed pad must release what it already had, which at SetCooperativeLevel is an object and
    // a device; a leak would raise the count above 2.
    EXPECT_EQ(dinput::GetLiveObjectCount(), 2u);  // only the fixture's pad holds its object and device
}
