// The input manager, its name tables and the keyboard bindings it hands the settings.
#include "services/input/InputManager.h"

#include <cstring>

#include "base/log/Assert.h"
#include "services/input/KeyboardPadXInput.h"

namespace input {

namespace {

// Translates button and key names to numbers and back, and once a frame turns the raw keyboard
// state into held, pressed and released flags. The key table and m_aKeys run in parallel: slot i
// of one describes slot i of the other, so a name found in the table leads straight to its live
// state. Update lets the pad read its devices, derives the key flags from that, then calls the
// collect and dispatch hooks. Whatever concerns the keyboard goes through GetKeyboardPad and falls
// back to an empty result when the current pad is of another kind.
struct SButtonEntry {
    const char* szName;
    int iButton;
};

// The code doubles as the key's index into the keyboard state array; 0 means no key.
struct SKeyEntry {
    const char* szName;
    uint32_t uCode;
};

// The named buttons, in table order (the order "s_config.ini" is written in).
constexpr SButtonEntry kButtonTable[CInputManager::kNumButtonEntries] = {
    {"select", E_PAD_SELECT},
    {"start", E_PAD_START},
    {"circle", E_PAD_CIRCLE},
    {"cross", E_PAD_CROSS},
    {"triangle", E_PAD_TRIANGLE},
    {"square", E_PAD_SQUARE},
    {"right", E_PAD_RIGHT},
    {"left", E_PAD_LEFT},
    {"up", E_PAD_UP},
    {"down", E_PAD_DOWN},
    {"l1", E_PAD_L1},
    {"l2", E_PAD_L2},
    {"l3", E_PAD_L3},
    {"r1", E_PAD_R1},
    {"r2", E_PAD_R2},
    {"r3", E_PAD_R3},
    {"rstickup", E_PAD_RSTICKUP},
    {"rstickdown", E_PAD_RSTICKDOWN},
    {"zoomin", E_PAD_ZOOMIN},
    {"zoomout", E_PAD_ZOOMOUT},
    {"setdefault", E_PAD_SETDEFAULT},
};

// The keyboard keys with their DIK codes, in table order; "empty" (0) comes first.
constexpr SKeyEntry kKeyTable[CInputManager::kNumKeyEntries] = {
    {"empty", 0},
    {"0", 11},
    {"1", 2},
    {"2", 3},
    {"3", 4},
    {"4", 5},
    {"5", 6},
    {"6", 7},
    {"7", 8},
    {"8", 9},
    {"9", 10},
    {"Colon", 146},
    {"Semicolon", 39},
    {"Equals", 13},
    {"a", 30},
    {"b", 48},
    {"c", 46},
    {"d", 32},
    {"e", 18},
    {"f", 33},
    {"g", 34},
    {"h", 35},
    {"i", 23},
    {"j", 36},
    {"k", 37},
    {"l", 38},
    {"m", 50},
    {"n", 49},
    {"o", 24},
    {"p", 25},
    {"q", 16},
    {"r", 19},
    {"s", 31},
    {"t", 20},
    {"u", 22},
    {"v", 47},
    {"w", 17},
    {"x", 45},
    {"y", 21},
    {"z", 44},
    {"F1", 59},
    {"F2", 60},
    {"F3", 61},
    {"F4", 62},
    {"F5", 63},
    {"F6", 64},
    {"F7", 65},
    {"F8", 66},
    {"F9", 67},
    {"F10", 68},
    {"F11", 87},
    {"F12", 88},
    {"Caps", 58},
    {"Enter", 28},
    {"Ins", 210},
    {"Hm", 199},
    {"Pr", 201},
    {"Dlt", 211},
    {"End", 207},
    {"Nxt", 209},
    {"Alt", 56},
    {"AltGr", 184},
    {"Back", 14},
    {"Tab", 15},
    {"Esc", 1},
    {"ArrowRight", 205},
    {"ArrowLeft", 203},
    {"ArrowUp", 200},
    {"ArrowDown", 208},
    {"ShiftLeft", 42},
    {"ShiftRight", 54},
    {"CtrlLeft", 29},
    {"CtrlRight", 157},
    {"Spc", 57},
    {"Num_0", 82},
    {"Num_1", 79},
    {"Num_2", 80},
    {"Num_3", 81},
    {"Num_4", 75},
    {"Num_5", 76},
    {"Num_6", 77},
    {"Num_7", 71},
    {"Num_8", 72},
    {"Num_9", 73},
    {"Num_NumLock", 69},
    {"Num_Bar", 181},
    {"Num_Asterisk", 55},
    {"Num_Minus", 74},
    {"Num_Plus", 78},
    {"Num_Enter", 156},
    {"Num_Point", 83},
};

}  // namespace

CInputManager::CInputManager() {
    // Only the codes are copied; names stay in kKeyTable and are reached through the shared index.
    for (int i = 0; i < kNumKeyEntries; ++i) m_aKeys[i].uCode = kKeyTable[i].uCode;
}

// The cast gives null both for no pad and for a pad of another type, so callers need a single
// test.
CKeyboardPadXInput* CInputManager::GetKeyboardPad() const { return dynamic_cast<CKeyboardPadXInput*>(m_pPad); }

void CInputManager::Update(float fStep) {
    // While disabled the hooks do not run either, and the key flags keep their last values.
    if (!m_bEnabled) return;
    if (m_pPad != nullptr) {
        m_pPad->Update(fStep);
        // Must follow the pad's update, which refreshes the keyboard state read here.
        UpdateKeyStates();
    }
    // The hooks run even without a pad.
    if (m_pfnCollect != nullptr) m_pfnCollect();
    if (m_pfnDispatch != nullptr) m_pfnDispatch(fStep);
}

void CInputManager::UpdateKeyStates() {
    const CKeyboardPadXInput* pKeyboard = GetKeyboardPad();
    // Without a keyboard state every key counts as up, so a key that was held reports one release
    // and then rests.
    const uint8_t* aState = pKeyboard != nullptr ? pKeyboard->GetKeyboardState() : nullptr;
    for (SKey& key : m_aKeys) {
        // The range is tested before the code is used as an index, and code 0 ("empty") is never
        // down. DirectInput sets the high bit, 0x80, of a key that is down.
        const bool bDown = aState != nullptr && key.uCode != 0 && key.uCode < CKeyboardPadXInput::kKeyboardStateSize &&
                           (aState[key.uCode] & 0x80) != 0;
        // Both edges compare with last frame's bHeld, so bHeld is written last. A key down for two
        // frames and then up gives pressed 1, 0, 0, held 1, 1, 0 and released 0, 0, 1.
        key.bPressed = bDown && !key.bHeld;
        key.bReleased = !bDown && key.bHeld;
        key.bHeld = bDown;
    }
}

void CInputManager::Vibrate(float fDuration, float fLeft, float fRight) {
    if (m_pPad != nullptr) m_pPad->Vibrate(fDuration, fLeft, fRight);
}

base::global::CStrId CInputManager::GetKeysCfgName() const {
    const CKeyboardPadXInput* pKeyboard = GetKeyboardPad();
    return pKeyboard != nullptr ? pKeyboard->GetKeysCfgName() : base::global::CStrId();
}

bool CInputManager::FindKeyName(uint32_t uCode, char* pBuffer, size_t uSize) const {
    PROJECT_ASSERT(pBuffer != nullptr);
    for (const SKeyEntry& entry : kKeyTable) {
        if (entry.uCode != uCode) continue;
        const size_t uLength = std::strlen(entry.szName);
        // The name needs one byte more for its end: "Spc" fits a buffer of 4 but not of 3. On
        // failure the buffer is left untouched.
        if (uLength >= 255 || uLength >= uSize) return false;
        std::memcpy(pBuffer, entry.szName, uLength + 1);
        return true;
    }
    return false;
}

// Names come from settings and scripts, which may give none.
int CInputManager::FindButton(const char* szName) const {
    if (szName == nullptr) return -1;
    // The answer is the button's number, not its place in the table; GetButtonEntryIndex gives the
    // same number from the place.
    for (const SButtonEntry& entry : kButtonTable)
        if (std::strcmp(entry.szName, szName) == 0) return entry.iButton;
    return -1;
}

// The pointer leads into m_aKeys, so its flags change with each UpdateKeyStates.
const CInputManager::SKey* CInputManager::FindKey(const char* szName) const {
    if (szName == nullptr) return nullptr;
    for (int i = 0; i < kNumKeyEntries; ++i)
        if (std::strcmp(kKeyTable[i].szName, szName) == 0) return &m_aKeys[i];
    return nullptr;
}

const char* CInputManager::GetButtonEntryName(int iEntry) const {
    return iEntry >= 0 && iEntry < kNumButtonEntries ? kButtonTable[iEntry].szName : "";
}

int CInputManager::GetButtonEntryIndex(int iEntry) const {
    // Outside the table the answer is -1, as 0 is a real button number.
    return iEntry >= 0 && iEntry < kNumButtonEntries ? kButtonTable[iEntry].iButton : -1;
}

const char* CInputManager::KeyTableName(int iEntry) {
    return iEntry >= 0 && iEntry < kNumKeyEntries ? kKeyTable[iEntry].szName : "";
}

uint32_t CInputManager::KeyTableCode(int iEntry) {
    // Outside the table the answer is 0, the same code as the "empty" entry, so it reads as no
    // key.
    return iEntry >= 0 && iEntry < kNumKeyEntries ? kKeyTable[iEntry].uCode : 0;
}

const char* CInputManager::GetKeyEntryName(int iEntry) const { return KeyTableName(iEntry); }

uint32_t CInputManager::GetKeyEntryCode(int iEntry) const { return KeyTableCode(iEntry); }

// Hands out the keyboard pad's own array, not a copy: writes change the live "Ingame" bindings and
// skip SetKey, which would unbind the key from its former button. The pointer is good only as long
// as that pad exists.
uint32_t* CInputManager::GetIngameKeyCodes() {
    CKeyboardPadXInput* pKeyboard = GetKeyboardPad();
    if (pKeyboard == nullptr) return nullptr;  // another pad has no key codes
    // Signed and unsigned codes share their representation.
    return reinterpret_cast<uint32_t*>(pKeyboard->FindKeysCfg(base::global::CStrId(CKeyboardPadXInput::kIngameCfg)));
}

}  // namespace input
