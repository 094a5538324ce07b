// The keyboard pad: DirectInput keyboard, key configurations and routing.
#include "services/input/KeyboardPadXInput.h"

#include <cstring>

#include "base/log/Log.h"
#include "platform/win32/Window.h"

namespace input {

namespace {

using base::global::CStrId;
using namespace xinput;

constexpr const char* kLogChannel = "input";
// Attempts to re-acquire a lost keyboard within one update.
constexpr int kMaxAcquireAttempts = 4;

// Pad masks of buttons 0 to 18 on the keyboard; above 0xFFFF the extra-button bits.
constexpr uint32_t kKeyMasks[E_PAD_SETDEFAULT + 1] = {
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
    0,
    0,
    0x10000u,
    0x20000u,
    0x40000u,
};

// Default key codes (DIK) of buttons 0 to 20; buttons 21 to 26 have none.
constexpr int32_t kIngameKeys[kNumKeyButtons] = {
    25,   // circle: "p"
    57,   // cross: "Spc"
    48,   // select: "b"
    1,    // start: "Esc"
    32,   // right: "d"
    30,   // left: "a"
    17,   // up: "w"
    31,   // down: "s"
    18,   // r1: "e"
    16,   // l1: "q"
    24,   // triangle: "o"
    37,   // square: "k"
    15,   // r3: "Tab"
    50,   // l3: "m"
    0,    // rstickup
    0,    // rstickdown
    0,    // zoomin
    0,    // zoomout
    0,    // setdefault
    33,   // r2: "f"
    184,  // l2: "AltGr"
};

constexpr int32_t kMenuKeys[kNumKeyButtons] = {
    1,    // circle: "Esc"
    28,   // cross: "Enter"
    0,    // select
    1,    // start: "Esc"
    205,  // right: "ArrowRight"
    203,  // left: "ArrowLeft"
    200,  // up: "ArrowUp"
    208,  // down: "ArrowDown"
    18,   // r1: "e"
    16,   // l1: "q"
    211,  // triangle: "Dlt"
    210,  // square: "Ins"
    57,   // r3: "Spc"
    199,  // l3: "Hm"
    201,  // rstickup: "Pr"
    209,  // rstickdown: "Nxt"
    17,   // zoomin: "w"
    31,   // zoomout: "s"
    63,   // setdefault: "F5"
    32,   // r2: "d"
    30,   // l2: "a"
};

void FillConfig(CKeyboardPadXInput::SKeysCfg* pCfg, const char* szName, const int32_t (&aKeys)[kNumKeyButtons]) {
    pCfg->name = CStrId(szName);
    for (int i = 0; i < kNumPadButtons; ++i) {
        pCfg->aKeys[i] = i < kNumKeyButtons ? aKeys[i] : 0;
        pCfg->aDefaultKeys[i] = pCfg->aKeys[i];
    }
}

}  // namespace

CKeyboardPadXInput::CKeyboardPadXInput(win32::HWND hWindow) {
    using namespace dinput;
    m_keyboardCurrent.bConnected = true;
    m_keyboardPrevious.bConnected = true;
    void* pObject = nullptr;
    if (!Failed(DirectInput8Create(win32::GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W, &pObject,
                                   nullptr))) {
        m_pDirectInput = static_cast<IDirectInput8W*>(pObject);
        IDirectInputDevice8W* pDevice = nullptr;
        if (!Failed(m_pDirectInput->CreateDevice(GUID_SysKeyboard, &pDevice, nullptr))) {
            if (Failed(pDevice->SetDataFormat(&c_dfDIKeyboard)) ||
                Failed(pDevice->SetCooperativeLevel(hWindow, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE | DISCL_NOWINKEY))) {
                pDevice->Release();
                pDevice = nullptr;
            }
        }
        m_pKeyboard = pDevice;
    }
    if (m_pKeyboard == nullptr) LOG_WARN(kLogChannel, "no keyboard device: the keyboard gives no keys");

    FillConfig(&m_aConfigs[0], kIngameCfg, kIngameKeys);
    FillConfig(&m_aConfigs[1], kMenuCfg, kMenuKeys);
    m_pCurrentCfg = &m_aConfigs[0];
}

CKeyboardPadXInput::~CKeyboardPadXInput() {
    if (m_pKeyboard != nullptr) {
        m_pKeyboard->Unacquire();
        m_pKeyboard->Release();
    }
    if (m_pDirectInput != nullptr) m_pDirectInput->Release();
}

void CKeyboardPadXInput::ReadKeyboard() {
    using namespace dinput;
    if (m_pKeyboard == nullptr) return;  // the keyboard device did not open: no keys
    HRESULT hr = m_pKeyboard->GetDeviceState(kKeyboardStateSize, m_aKeyboard);
    for (int i = 0; i < kMaxAcquireAttempts && (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED); ++i) {
        if (Failed(m_pKeyboard->Acquire())) break;
        hr = m_pKeyboard->GetDeviceState(kKeyboardStateSize, m_aKeyboard);
    }
    // A keyboard that cannot be read holds no keys, rather than the ones down when it went.
    if (Failed(hr)) std::memset(m_aKeyboard, 0, sizeof(m_aKeyboard));
}

bool CKeyboardPadXInput::IsKeyDown(int32_t iCode) const {
    return iCode > 0 && iCode < static_cast<int32_t>(kKeyboardStateSize) && (m_aKeyboard[iCode] & 0x80) != 0;
}

void CKeyboardPadXInput::Update(float fStep) {
    CPadXInput::Update(fStep);
    ReadKeyboard();
    m_keyboardPrevious = m_keyboardCurrent;
    if (m_pCurrentCfg == nullptr) return;  // no key configuration selected yet
    const int32_t* aKeys = m_pCurrentCfg->aKeys;
    SPadState& pad = m_keyboardCurrent;
    for (int i = 0; i <= E_PAD_SETDEFAULT; ++i) {
        const uint32_t uMask = kKeyMasks[i];
        if (uMask == 0) continue;
        // An unbound button reads up, so a key unbound while held does not stick.
        const bool bDown = IsKeyDown(aKeys[i]);
        if (uMask > 0xFFFFu) {
            const uint32_t uExtra = uMask >> 16;
            pad.uExtraButtons = bDown ? (pad.uExtraButtons | uExtra) : (pad.uExtraButtons & ~uExtra);
        } else {
            const uint16_t uButton = static_cast<uint16_t>(uMask);
            pad.uButtons =
                bDown ? static_cast<uint16_t>(pad.uButtons | uButton) : static_cast<uint16_t>(pad.uButtons & ~uButton);
        }
    }
    const bool bLeft = IsKeyDown(aKeys[E_PAD_L2]);
    const bool bRight = IsKeyDown(aKeys[E_PAD_R2]);
    pad.uLeftTrigger = bLeft ? 1 : 0;
    pad.fLeftTrigger = bLeft ? 1.0f : 0.0f;
    pad.uRightTrigger = bRight ? 1 : 0;
    pad.fRightTrigger = bRight ? 1.0f : 0.0f;
    pad.fRightY = (IsKeyDown(aKeys[E_PAD_RSTICKUP]) ? 1.0f : 0.0f) - (IsKeyDown(aKeys[E_PAD_RSTICKDOWN]) ? 1.0f : 0.0f);
}

bool CKeyboardPadXInput::KeyboardAnswers(int iDevice) const {
    if (m_aCurrent[0].bConnected) return false;
    return iDevice == 0 || (iDevice == kDeviceFocused && m_iFocusedDevice == 0);
}

bool CKeyboardPadXInput::QueryKeyboard(EQuery eQuery, uint32_t uButton) const {
    const int iButton = PadButtonIndex(uButton);
    return iButton >= 0 && Evaluate(eQuery, iButton, m_keyboardCurrent, m_keyboardPrevious);
}

bool CKeyboardPadXInput::IsButtonHeld(uint32_t uButton, int iDevice) const {
    if (KeyboardAnswers(iDevice)) return QueryKeyboard(EQuery::Held, uButton);
    if (iDevice == kDeviceAny && QueryKeyboard(EQuery::Held, uButton)) return true;
    return CPadXInput::IsButtonHeld(uButton, iDevice);
}

bool CKeyboardPadXInput::IsButtonPressed(uint32_t uButton, int iDevice) const {
    if (KeyboardAnswers(iDevice)) return QueryKeyboard(EQuery::Pressed, uButton);
    if (iDevice == kDeviceAny && QueryKeyboard(EQuery::Pressed, uButton)) return true;
    return CPadXInput::IsButtonPressed(uButton, iDevice);
}

bool CKeyboardPadXInput::IsButtonReleased(uint32_t uButton, int iDevice) const {
    if (KeyboardAnswers(iDevice)) return QueryKeyboard(EQuery::Released, uButton);
    if (iDevice == kDeviceAny && QueryKeyboard(EQuery::Released, uButton)) return true;
    return CPadXInput::IsButtonReleased(uButton, iDevice);
}

float CKeyboardPadXInput::GetAxis(uint32_t uButton, int iDevice) const {
    if (KeyboardAnswers(iDevice)) {
        const int iButton = PadButtonIndex(uButton);
        return iButton >= 0 ? AxisOf(m_keyboardCurrent, iButton) : 0.0f;
    }
    return CPadXInput::GetAxis(uButton, iDevice);
}

const char* CKeyboardPadXInput::GetDeviceName(int iDevice) const {
    const int iPort = iDevice == kDeviceFocused ? m_iFocusedDevice : iDevice;
    if (iPort >= 0 && iPort < kMaxPadDevices && m_aCurrent[iPort].bConnected) return "GamePad";
    return "Keyboard";
}

bool CKeyboardPadXInput::IsDeviceConnected(int iDevice) const {
    if (iDevice == 0 || (iDevice == kDeviceFocused && m_iFocusedDevice == 0)) return true;
    return CPadXInput::IsDeviceConnected(iDevice);
}

bool CKeyboardPadXInput::HasFocusedDevice() const {
    if (m_iFocusedDevice == 0 && !m_aCurrent[0].bConnected) return false;
    return m_iFocusedDevice != kDeviceNone;
}

void CKeyboardPadXInput::SelectKeysCfg(const CStrId& name) {
    SKeysCfg* pCfg = FindKeysCfgRecord(name);
    if (pCfg != nullptr) m_pCurrentCfg = pCfg;
}

CStrId CKeyboardPadXInput::GetKeysCfgName() const { return m_pCurrentCfg != nullptr ? m_pCurrentCfg->name : CStrId(); }

CKeyboardPadXInput::SKeysCfg* CKeyboardPadXInput::FindKeysCfgRecord(const CStrId& name) {
    for (SKeysCfg& cfg : m_aConfigs)
        if (cfg.name == name) return &cfg;
    return nullptr;
}

int32_t* CKeyboardPadXInput::FindKeysCfg(const CStrId& name) {
    SKeysCfg* pCfg = FindKeysCfgRecord(name);
    return pCfg != nullptr ? pCfg->aKeys : nullptr;
}

int CKeyboardPadXInput::SetKey(const CStrId& cfgName, int iButton, int32_t iKeyCode) {
    int32_t* aKeys = FindKeysCfg(cfgName);
    // Button and configuration come from settings and scripts.
    if (iButton < 0 || iButton >= kNumPadButtons || aKeys == nullptr) return -1;
    int iTakenFrom = -1;
    if (iKeyCode != 0) {
        for (int i = 0; i < kNumPadButtons; ++i) {
            if (aKeys[i] == iKeyCode) {
                aKeys[i] = 0;
                iTakenFrom = i;
                break;
            }
        }
    }
    aKeys[iButton] = iKeyCode;
    return iTakenFrom;
}

}  // namespace input
