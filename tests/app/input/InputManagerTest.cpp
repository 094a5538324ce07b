// The input manager: its name tables, the per-frame update, the keyboard
// bindings of "s_config.ini", and keys and pads arriving through SDL.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <set>
#include <string>

#include "InputFixture.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/settings/Settings.h"
#include "tests/app/settings/SettingsFixture.h"
#include "tests/platform/xinput/VirtualPad.h"

using namespace input;

namespace {

// Drives the input manager through whole frames: a test changes scripted or SDL device state,
// calls Update(), then reads keys and pad buttons back. The manager is a singleton that borrows
// its pad, so the fixtures destroy the manager first and delete the pad after it. Press and
// release are edges between two updates, which is why the order of device changes and frames
// matters. KeyboardBindingsTest adds the settings functions, which work on the same manager's pad
// once SetKeyboardBindings() has been given it.
class InputManagerTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        m_pManager = CInputManager::GetInstance();
        m_pPad = new CKeyboardPadXInput(nullptr);
        m_pManager->SetPad(m_pPad);
    }
    void TearDown() override {
        CInputManager::DestroyInstance();
        delete m_pPad;
        InputFixture::TearDown();
    }

    CInputManager* m_pManager = nullptr;
    CKeyboardPadXInput* m_pPad = nullptr;
};

// Filled by the two hooks, which are lambdas without captures and so write to a global; a test
// clears it before use.
std::string g_calls;

}  // namespace

TEST_F(InputManagerTest, ButtonAndKeyTables) {
    EXPECT_EQ(m_pManager->FindButton("cross"), E_PAD_CROSS);
    // Names match by exact case, so "Cross" finds nothing and returns -1.
    EXPECT_EQ(m_pManager->FindButton("Cross"), -1);
    EXPECT_EQ(m_pManager->FindButton("setdefault"), E_PAD_SETDEFAULT);
    EXPECT_EQ(m_pManager->FindButton("l2"), E_PAD_L2);
    EXPECT_EQ(m_pManager->GetButtonEntryName(0), std::string("select"));
    EXPECT_EQ(m_pManager->GetButtonEntryName(20), std::string("setdefault"));

    const std::pair<const char*, uint32_t> codes[] = {{"Spc", 57},    {"Esc", 1},       {"ArrowUp", 200},
                                                      {"empty", 0},   {"AltGr", 184},   {"Num_Enter", 156},
                                                      {"Colon", 146}, {"Num_Point", 83}};
    for (const auto& c : codes) {
        ASSERT_NE(m_pManager->FindKey(c.first), nullptr) << c.first;
        EXPECT_EQ(m_pManager->FindKey(c.first)->uCode, c.second) << c.first;
    }
    EXPECT_EQ(m_pManager->FindKey("spc"), nullptr);

    // Every name is its own; every code but "empty"'s is above 0 and names one key.
    std::set<std::string> buttons;
    for (int i = 0; i < m_pManager->GetButtonEntryCount(); ++i) buttons.insert(m_pManager->GetButtonEntryName(i));
    EXPECT_EQ(buttons.size(), 21u);
    std::set<uint32_t> keyCodes;
    ASSERT_EQ(m_pManager->GetKeyEntryCount(), 91);
    for (int i = 0; i < m_pManager->GetKeyEntryCount(); ++i) {
        const uint32_t uCode = m_pManager->GetKeyEntryCode(i);
        // insert() reports false for a code already seen, so two names on one key fail here.
        EXPECT_TRUE(keyCodes.insert(uCode).second) << m_pManager->GetKeyEntryName(i);
        // Code 0 belongs to entry 0 alone, which lets it mean "no key" in a binding.
        EXPECT_EQ(uCode == 0, i == 0) << m_pManager->GetKeyEntryName(i);
        char szName[32];
        ASSERT_TRUE(m_pManager->FindKeyName(uCode, szName, sizeof(szName)));
        EXPECT_STREQ(szName, m_pManager->GetKeyEntryName(i));
    }
    // Four chars hold "Spc" and its terminator exactly, while "ArrowUp" needs 8.
    char szSmall[4];
    EXPECT_FALSE(m_pManager->FindKeyName(200, szSmall, sizeof(szSmall)));  // "ArrowUp" does not fit
    EXPECT_TRUE(m_pManager->FindKeyName(57, szSmall, sizeof(szSmall)));
    // No table entry has code 255, so the lookup fails whatever the buffer size.
    EXPECT_FALSE(m_pManager->FindKeyName(255, szSmall, sizeof(szSmall)));
}

TEST_F(InputManagerTest, FrameUpdatesPadKeysAndObserversWhileEnabled) {
    g_calls.clear();
    m_pManager->SetCollectHook([] { g_calls += "collect "; });
    // The step is turned into whole milliseconds, so 0.016 gives "dispatch:16" and the printed
    // digits of a float stay out of the comparison.
    m_pManager->SetDispatchHook([](float fStep) { g_calls += "dispatch:" + std::to_string(int(fStep * 1000)) + " "; });
    dinput::SetKeyDown(57, true);
    m_pManager->Update(0.016f);
    EXPECT_EQ(g_calls, "collect dispatch:16 ");
    const CInputManager::SKey* pSpace = m_pManager->FindKey("Spc");
    EXPECT_TRUE(pSpace->bHeld && pSpace->bPressed && !pSpace->bReleased);
    EXPECT_TRUE(m_pPad->IsButtonHeld(Bit(E_PAD_CROSS), 0));
    m_pManager->Update(0.016f);
    // bPressed lasts for one update: in the second frame Space was already down before, so only
    // bHeld stays.
    EXPECT_TRUE(pSpace->bHeld && !pSpace->bPressed);

    // Disabled: no pad state changes and no observer hook runs.
    m_pManager->SetEnabled(false);
    // Space goes up while the manager is disabled; the old held state checked below shows that
    // Update() did not take the change in.
    dinput::SetKeyDown(57, false);
    g_calls.clear();
    m_pManager->Update(0.016f);
    EXPECT_EQ(g_calls, "");
    EXPECT_TRUE(pSpace->bHeld);
    EXPECT_TRUE(m_pPad->IsButtonHeld(Bit(E_PAD_CROSS), 0));

    m_pManager->SetEnabled(true);
    // The release is seen only now, because the last state kept is the one from before disabling:
    // held then, up now.
    m_pManager->Update(0.016f);
    EXPECT_TRUE(!pSpace->bHeld && pSpace->bReleased);
    EXPECT_TRUE(m_pPad->IsButtonReleased(Bit(E_PAD_CROSS), 0));
    EXPECT_EQ(m_pManager->GetKeysCfgName(), base::global::CStrId("Ingame"));

    // Vibration goes to the pad's focused port.
    Port(1, Buttons(0));
    m_pPad->SetFocusedDevice(1);
    // Strength 1.0 is capped at half the motor range: 0.5 * 65535 = 32767.5, sent as 32767.
    m_pManager->Vibrate(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(xinput::GetSentVibration(1).wLeftMotorSpeed, 32767);
    m_pManager->SetPad(nullptr);
    m_pManager->Vibrate(1.0f, 0.0f, 0.0f);  // no pad: nothing
    // A message with strength 0.0 would have changed this to 0, so the old value shows that none
    // was sent.
    EXPECT_EQ(xinput::GetSentVibration(1).wLeftMotorSpeed, 32767);
    EXPECT_EQ(m_pManager->GetIngameKeyCodes(), nullptr);
}

namespace {

// Runs the binding functions over SettingsFixture's files, so it resets DirectInput itself instead
// of getting that from InputFixture.
class KeyboardBindingsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        dinput::ResetDirectInput();
        m_pPad = new CKeyboardPadXInput(nullptr);
        CInputManager::GetInstance()->SetPad(m_pPad);
        // Loading and saving take no manager argument, so this call must come before them.
        SetKeyboardBindings(CInputManager::GetInstance());
    }
    void TearDown() override {
        // Cleared before the manager is destroyed, so the settings code is not left with a dead
        // manager.
        SetKeyboardBindings(nullptr);
        CInputManager::DestroyInstance();
        delete m_pPad;
        SettingsFixture::TearDown();
    }
    // Looks the keys up afresh on each call, since the test replaces m_pPad half way through.
    int32_t Code(int iButton) { return m_pPad->FindKeysCfg(base::global::CStrId("Ingame"))[iButton]; }

    CKeyboardPadXInput* m_pPad = nullptr;
};

}  // namespace

TEST_F(KeyboardBindingsTest, ConfigFileRoundTripsThroughTheIngameConfiguration) {
    // Lines apply in order: "cross" takes "a" (30) from "left", then "circle" takes it from
    // "cross", leaving both at 0. "Cross" is no button name, so its "Spc" binds nothing.
    Put(GetKeyboardSettingsPath(), "[KEYBOARD]\ncross=a\ncircle=a\nsquare=empty\nsetdefault=F5\nCross=Spc\n");
    LoadKeyboardSettings();
    EXPECT_EQ(Code(E_PAD_CIRCLE), 30);  // the later line keeps "a"
    EXPECT_EQ(Code(E_PAD_CROSS), 0);
    EXPECT_EQ(Code(E_PAD_LEFT), 0);  // "a" left its default button
    EXPECT_EQ(Code(E_PAD_SQUARE), 0);
    EXPECT_EQ(Code(E_PAD_SETDEFAULT), 63);
    EXPECT_EQ(m_pPad->FindKeysCfg(base::global::CStrId("Menu"))[E_PAD_CROSS], 28);  // "Menu" untouched

    // With the old file gone, every line compared below must come from the pad's bindings.
    std::filesystem::remove(GetKeyboardSettingsPath());
    SaveKeyboardSettings();
    // All 21 named buttons are written, with CRLF line ends. A button without a key is written as
    // "empty", so loading the file clears it instead of leaving a default key there.
    EXPECT_EQ(Get(GetKeyboardSettingsPath()),
              "[KEYBOARD]\r\nselect=b\r\nstart=Esc\r\ncircle=a\r\ncross=empty\r\ntriangle=o\r\nsquare=empty\r\n"
              "right=d\r\nleft=empty\r\nup=w\r\ndown=s\r\nl1=q\r\nl2=AltGr\r\nl3=m\r\nr1=e\r\nr2=f\r\nr3=Tab\r\n"
              "rstickup=empty\r\nrstickdown=empty\r\nzoomin=empty\r\nzoomout=empty\r\nsetdefault=F5\r\n");

    // What was saved loads back into a fresh pad unchanged.
    const std::string saved = Get(GetKeyboardSettingsPath());
    // The manager still points at the deleted pad until SetPad() below, so no frame may run in
    // between. The new pad starts from the default keys, which the load must replace.
    delete m_pPad;
    m_pPad = new CKeyboardPadXInput(nullptr);
    CInputManager::GetInstance()->SetPad(m_pPad);
    LoadKeyboardSettings();
    SaveKeyboardSettings();
    EXPECT_EQ(Get(GetKeyboardSettingsPath()), saved);
    EXPECT_EQ(Code(E_PAD_SETDEFAULT), 63);

    // The loaded binding drives the pad.
    dinput::SetKeyDown(30, true);
    CInputManager::GetInstance()->Update(0.016f);
    EXPECT_TRUE(m_pPad->IsButtonHeld(PadButtonBit(E_PAD_CIRCLE), 0));
    EXPECT_FALSE(m_pPad->IsButtonHeld(PadButtonBit(E_PAD_LEFT), 0));
    dinput::ResetDirectInput();
}

TEST_F(InputManagerTest, AnSdlKeyEventReachesThePadInTheNextFrame) {
    ASSERT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);  // the keyboard device started SDL's events
    // A frame with Space up gives the later press a state to differ from.
    m_pManager->Update(0.016f);
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_SPACE;
    // SDL_PushEvent() returns 1 when the event was queued and 0 when a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    // Queueing alone changes nothing; the event is taken up by the next Update().
    EXPECT_FALSE(m_pPad->IsButtonHeld(Bit(E_PAD_CROSS), 0));
    m_pManager->Update(0.016f);
    EXPECT_TRUE(m_pPad->IsButtonPressed(Bit(E_PAD_CROSS), 0));
    EXPECT_TRUE(m_pManager->FindKey("Spc")->bPressed);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    m_pManager->Update(0.016f);
    EXPECT_TRUE(m_pPad->IsButtonReleased(Bit(E_PAD_CROSS), 0));
    // SDL's queue outlives the test, so leftovers are dropped before another one runs.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(InputManagerTest, AVirtualControllerReachesThePad) {
    // SetUp() scripted port 0 as unplugged; lifting that lets SDL's controller show through.
    xinput::ClearPortOverride(0);
    xinput::XINPUT_STATE state;
    xinput::XInputGetState(0, &state);  // starts SDL's controllers
    {
        // The inner scope matters: the virtual controller goes away at its end, and the update
        // after it must find port 0 empty.
        CVirtualPad controller;
        ASSERT_TRUE(controller.IsAttached()) << SDL_GetError();
        controller.SetButton(SDL_CONTROLLER_BUTTON_A, true);
        controller.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
        controller.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up
        SDL_PumpEvents();
        m_pManager->Update(0.016f);
        EXPECT_TRUE(m_pPad->IsDeviceConnected(0));
        EXPECT_STREQ(m_pPad->GetDeviceName(0), "GamePad");
        EXPECT_TRUE(m_pPad->IsButtonPressed(Bit(E_PAD_CROSS), 0));
        EXPECT_TRUE(m_pPad->IsButtonHeld(Bit(E_PAD_CROSS), kDeviceAny));
        EXPECT_FLOAT_EQ(m_pPad->GetAxis(Bit(E_PAD_LSTICK_X), kDeviceAny), -1.0f);
        // SDL counts down as positive and XInput counts up as positive, so a raw -32768 must
        // arrive as +1.0.
        EXPECT_FLOAT_EQ(m_pPad->GetAxis(Bit(E_PAD_LSTICK_Y), 0), 1.0f);

        // Rumble of the focused pad at full strength.
        m_pPad->SetFocusedDevice(0);
        m_pPad->Vibrate(0.5f, 1.0f, 1.0f);
        EXPECT_EQ(controller.m_uRumbleLow, 32767);
        EXPECT_EQ(controller.m_uRumbleHigh, 32767);
        m_pPad->StopVibration();
        EXPECT_EQ(controller.m_uRumbleLow, 0);
    }
    m_pManager->Update(0.016f);
    EXPECT_FALSE(m_pPad->GetPortState(0).bConnected);
    xinput::ShutdownXInput();
}
