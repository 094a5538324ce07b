// The DirectInput keyboard over SDL key events, and its scripted failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <SDL2/SDL.h>

#include "platform/dinput/DikCodes.h"
#include "platform/dinput/DirectInput.h"

using namespace dinput;

namespace {

// Exercises a DirectInput keyboard whose keys are set in two ways: by SetKeyDown, which a test
// calls directly, and by SDL key events pushed through this helper. The fixture creates the
// interface, and OpenKeyboard takes the device through data format and cooperative level but
// leaves Acquire to the test. Lost input and failures are scripted through free functions, whose
// state isn't tied to one object, so the fixture resets it before and after its tests. The table
// of key codes is checked on its own, without a device.
void PushKey(SDL_Scancode eScancode, bool bDown) {
    SDL_Event event = {};
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = eScancode;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class DirectInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDirectInput();
        void* pObject = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &pObject, nullptr), DI_OK);
        m_pInput = static_cast<IDirectInput8W*>(pObject);
    }
    void TearDown() override {
        // The device is released before the interface that made it. The live count then has to be
        // 0, so a test that creates further objects must release them itself.
        if (m_pDevice != nullptr) m_pDevice->Release();
        if (m_pInput != nullptr) m_pInput->Release();
        EXPECT_EQ(GetLiveObjectCount(), 0u);
        ResetDirectInput();
    }

    // The keyboard as the game opens it.
    void OpenKeyboard() {
        ASSERT_EQ(m_pInput->CreateDevice(GUID_SysKeyboard, &m_pDevice, nullptr), DI_OK);
        ASSERT_EQ(m_pDevice->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(m_pDevice->SetCooperativeLevel(nullptr, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE | DISCL_NOWINKEY),
                  DI_OK);
    }

    IDirectInput8W* m_pInput = nullptr;
    IDirectInputDevice8W* m_pDevice = nullptr;
};

}  // namespace

TEST(DikCodesTest, ScancodesMapToTheKeyboardsDikCodes) {
    struct SCase {
        SDL_Scancode eScancode;
        uint8_t uDik;
    };
    // The codes of extended keys are those of their plain partners plus 128: right Alt is 56 + 128
    // = 184, keypad Enter 28 + 128 = 156.
    const SCase cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},      {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_A, 30},          {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_F11, 87},        {SDL_SCANCODE_UP, 200},       {SDL_SCANCODE_RALT, 184},
        {SDL_SCANCODE_RCTRL, 157},     {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_KP_7, 71},
        {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_F24, 0},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(DikFromScancode(c.eScancode), c.uDik) << SDL_GetScancodeName(c.eScancode);
        // 0 stands for no code and is shared by two of these scancodes, so it can't be mapped back
        // to one.
        if (c.uDik != 0) {
            EXPECT_EQ(ScancodeFromDik(c.uDik), c.eScancode) << SDL_GetScancodeName(c.eScancode);
        }
    }
}

TEST_F(DirectInputTest, OnlyTheVersion8KeyboardIsOffered) {
    void* pObject = reinterpret_cast<void*>(1);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8W, &pObject, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(pObject, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_SysKeyboard, &pObject, nullptr), E_NOINTERFACE);
    IDirectInputDevice8W* pDevice = nullptr;
    EXPECT_EQ(m_pInput->CreateDevice(IID_IDirectInput8W, &pDevice, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(pDevice, nullptr);

    OpenKeyboard();
    const SKeyboardDeviceInfo info = GetKeyboardDeviceInfo();
    EXPECT_TRUE(info.bFormatSet);
    EXPECT_EQ(info.dwCooperativeFlags, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE | DISCL_NOWINKEY);
    // Foreground and background exclude each other, so together they're refused.
    EXPECT_EQ(m_pDevice->SetCooperativeLevel(nullptr, DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NONEXCLUSIVE),
              DIERR_INVALIDPARAM);
    DIDATAFORMAT other = c_dfDIKeyboard;
    // The keyboard's state is 256 bytes, one per key code; a copy of the format with another size
    // isn't accepted in its place.
    other.dwDataSize = 16;
    EXPECT_EQ(m_pDevice->SetDataFormat(&other), DIERR_INVALIDPARAM);
}

TEST_F(DirectInputTest, StateIsReadOnlyWhileAcquired) {
    ASSERT_EQ(m_pInput->CreateDevice(GUID_SysKeyboard, &m_pDevice, nullptr), DI_OK);
    EXPECT_EQ(m_pDevice->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
    ASSERT_EQ(m_pDevice->SetDataFormat(&c_dfDIKeyboard), DI_OK);

    uint8_t aState[256];
    // 0x55 is neither up (0x00) nor down (0x80), so it shows whether a call wrote to the buffer.
    std::fill(std::begin(aState), std::end(aState), 0x55);
    EXPECT_EQ(m_pDevice->GetDeviceState(256, aState), DIERR_NOTACQUIRED);
    EXPECT_EQ(aState[0], 0x55);  // untouched on failure
    EXPECT_EQ(m_pDevice->Acquire(), DI_OK);
    // S_FALSE is a success code: a second Acquire isn't an error, it only reports that the device
    // was already acquired.
    EXPECT_EQ(m_pDevice->Acquire(), S_FALSE);
    SetKeyDown(57, true);
    EXPECT_EQ(m_pDevice->GetDeviceState(16, aState), DIERR_INVALIDPARAM);
    ASSERT_EQ(m_pDevice->GetDeviceState(256, aState), DI_OK);
    EXPECT_EQ(aState[57], 0x80);
    EXPECT_EQ(aState[0], 0x00);
    EXPECT_EQ(m_pDevice->Unacquire(), DI_OK);
    EXPECT_EQ(m_pDevice->GetDeviceState(256, aState), DIERR_NOTACQUIRED);
}

TEST_F(DirectInputTest, LostKeyboardAnswersInputLostUntilReacquired) {
    OpenKeyboard();
    ASSERT_EQ(m_pDevice->Acquire(), DI_OK);
    uint8_t aState[256];
    LoseKeyboard();
    EXPECT_FALSE(GetKeyboardDeviceInfo().bAcquired);
    // A lost keyboard gives another error than one given up with Unacquire, so a caller can tell
    // the two apart.
    EXPECT_EQ(m_pDevice->GetDeviceState(256, aState), DIERR_INPUTLOST);
    FailNextAcquires(2);
    EXPECT_EQ(m_pDevice->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(m_pDevice->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(m_pDevice->GetDeviceState(256, aState), DIERR_INPUTLOST);
    EXPECT_EQ(m_pDevice->Acquire(), DI_OK);
    EXPECT_EQ(m_pDevice->GetDeviceState(256, aState), DI_OK);
    // One at the start, two refused and one that worked: refused calls count too.
    EXPECT_EQ(GetKeyboardDeviceInfo().uAcquireCalls, 4u);
}

TEST_F(DirectInputTest, ScriptedCreationFailures) {
    const EDirectInputFailure calls[] = {EDirectInputFailure::Create, EDirectInputFailure::CreateDevice,
                                         EDirectInputFailure::SetDataFormat, EDirectInputFailure::SetCooperativeLevel};
    for (EDirectInputFailure eCall : calls) {
        SetDirectInputFailure(eCall, true);
        void* pObject = nullptr;
        IDirectInputDevice8W* pDevice = nullptr;
        // Runs the creation steps in order and stops at the first failure. The fixture's own
        // interface was made before the switch was set and takes no part here.
        bool bFailed = Failed(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &pObject, nullptr));
        if (!bFailed)
            bFailed = Failed(static_cast<IDirectInput8W*>(pObject)->CreateDevice(GUID_SysKeyboard, &pDevice, nullptr));
        if (!bFailed) bFailed = Failed(pDevice->SetDataFormat(&c_dfDIKeyboard));
        if (!bFailed) bFailed = Failed(pDevice->SetCooperativeLevel(nullptr, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE));
        EXPECT_TRUE(bFailed) << static_cast<int>(eCall);
        // The steps before the failing one did create objects, which must be gone when TearDown
        // counts them.
        if (pDevice != nullptr) pDevice->Release();
        if (pObject != nullptr) static_cast<IDirectInput8W*>(pObject)->Release();
        SetDirectInputFailure(eCall, false);
    }
}

TEST_F(DirectInputTest, SdlKeyEventsDriveTheState) {
    OpenKeyboard();
    ASSERT_EQ(m_pDevice->Acquire(), DI_OK);
    // Nothing in the test starts SDL's event subsystem itself, so it has to be running by now for
    // the pushed keys to arrive.
    ASSERT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    PushKey(SDL_SCANCODE_SPACE, true);
    PushKey(SDL_SCANCODE_RALT, true);
    PushKey(SDL_SCANCODE_F24, true);  // no DIK code: ignored
    uint8_t aState[256];
    ASSERT_EQ(m_pDevice->GetDeviceState(256, aState), DI_OK);
    EXPECT_EQ(aState[57], 0x80);
    EXPECT_EQ(aState[184], 0x80);
    int iDown = 0;
    // Two of the three keys: F24 must not leave a mark anywhere, slot 0 included.
    for (uint8_t uByte : aState) iDown += uByte != 0 ? 1 : 0;
    EXPECT_EQ(iDown, 2);
    PushKey(SDL_SCANCODE_SPACE, false);
    ASSERT_EQ(m_pDevice->GetDeviceState(256, aState), DI_OK);
    EXPECT_EQ(aState[57], 0x00);
    EXPECT_EQ(aState[184], 0x80);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // Without a keyboard device SDL's events no longer reach the state.
    m_pDevice->Release();
    // Cleared because TearDown would otherwise release the device a second time.
    m_pDevice = nullptr;
    ResetDirectInput();
    // Started by the test now that the keyboard device is gone. SDL counts these calls, so the
    // SDL_QuitSubSystem below has to pair with this one.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    PushKey(SDL_SCANCODE_A, true);
    GetKeyboardState(aState);
    EXPECT_EQ(aState[30], 0x00);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
