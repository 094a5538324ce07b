// Text entry.
#include "services/input/text/VirtualKeyboard.h"

#include "base/log/Assert.h"
#include "game/core/script/ScriptCall.h"
#include "services/input/text/GameText.h"
#include "services/steam/SteamFacade.h"
#include "window/WindowLayer.h"

namespace {

// Code units the keyboard and the game text exchange: the euro sign and the
// four Windows-1252 letters above U+00FF.
struct SUnitSwap {
    char16_t uGame;
    char16_t uWide;
};
// SetInitialText maps uGame to uWide for the edit buffer, and Update maps back before the result
// is encoded. No value stands on both sides, so one pass over the table cannot swap a unit twice.
constexpr SUnitSwap kUnitSwaps[] = {
    {0x80, 0x20AC}, {0x9C, 0x0153}, {0x8C, 0x0152}, {0x9A, 0x0161}, {0x8A, 0x0160},
};

// Code units below this are control characters, never typed into a text.
constexpr uint32_t kFirstPrintable = 0x20;

}  // namespace

CVirtualKeyboard::CVirtualKeyboard() : m_sTitle("Title"), m_sDescription("Description") {}

// Takes the hook out so that the window does not keep calling into a keyboard that is gone.
CVirtualKeyboard::~CVirtualKeyboard() { HookChars(false); }

// Static because the hook is a plain function pointer; it looks the instance up for each character
// and drops the character when there is none.
void CVirtualKeyboard::CharHook(uint32_t uChar) {
    if (CVirtualKeyboard* pKeyboard = GetInstancePtr()) pKeyboard->OnChar(uChar);
}

// Installing replaces whatever hook was set. Removing clears it only while it is still this
// class's own, so a hook installed by someone else since then stays.
void CVirtualKeyboard::HookChars(bool bOn) {
    if (bOn) WindowHooks.CharHook = &CVirtualKeyboard::CharHook;
    else if (WindowHooks.CharHook == &CVirtualKeyboard::CharHook) WindowHooks.CharHook = nullptr;
}

// Typing and backspace change only m_uLength, so the terminator is written here. OnChar and
// Request keep the length below kEditUnits, which keeps this index inside the buffer.
const char16_t* CVirtualKeyboard::GetEditText() {
    m_aEdit[m_uLength] = 0;
    return m_aEdit;
}

// Keeps the text in two forms: the game text, which Request converts for Steam's dialog, and
// UTF-16 with the swapped units, which it copies into the edit buffer.
void CVirtualKeyboard::SetInitialText(const char* szText) {
    m_sInitialText = "";
    m_aInitialWide[0] = 0;
    if (szText != nullptr) m_sInitialText = szText;
    GameTextToWide(m_sInitialText.CStr(), m_aInitialWide, kInitialUnits);
    for (char16_t* p = m_aInitialWide; *p != 0; ++p)
        for (const SUnitSwap& swap : kUnitSwaps)
            if (*p == swap.uGame) *p = swap.uWide;
}

bool CVirtualKeyboard::Request(TCallback pCallback, uint32_t uUserValue, uint32_t uRequestId0, uint32_t uRequestId1,
                               int32_t iLimit) {
    PROJECT_ASSERT(pCallback != nullptr);
    // Stored before the dialog is tried, because Deliver takes the callback and user value from
    // these members on the Steam path too.
    m_uRequestId0 = uRequestId0;
    m_uRequestId1 = uRequestId1;
    m_uUserValue = uUserValue;
    m_pCallback = pCallback;
    m_iLimit = iLimit;

    char szUtf8[kGameTextBufferSize];
    GameTextToUtf8(m_sInitialText.CStr(), szUtf8, sizeof(szUtf8));
    uint32_t uLength = 0;
    // szUtf8 serves both ways: it goes in holding the initial text and is read back as the entered
    // one.
    if (SteamShowTextInput(iLimit, szUtf8, &uLength)) {
        char szText[kGameTextBufferSize];
        Utf8ToGameText(szUtf8, szText, sizeof(szText));
        // Idle before the callback runs, so the callback can start another entry through
        // RequestFromScript, which refuses in any other state.
        m_eState = E_STATE_IDLE;
        Deliver(szText);
        return true;
    }

    m_uLength = 0;
    while (m_aInitialWide[m_uLength] != 0 && m_uLength + 1 < kEditUnits) {
        m_aEdit[m_uLength] = m_aInitialWide[m_uLength];
        ++m_uLength;
    }
    m_aEdit[m_uLength] = 0;
    m_eState = E_STATE_TYPING;
    HookChars(true);
    return true;
}

void CVirtualKeyboard::ScriptCallback(uint32_t, const char* szText) {
    // The text may come back after the keyboard was destroyed.
    CVirtualKeyboard* pKeyboard = GetInstancePtr();
    if (pKeyboard == nullptr) return;
    // The name is taken over and the member cleared before the call, so a name set by a new
    // request from inside the script function is not wiped afterwards.
    const base::global::CRntString sFunction(pKeyboard->m_sScriptFunction);
    pKeyboard->m_sScriptFunction = "";
    if (!sFunction.IsEmpty()) CallLuaFunction(sFunction.CStr(), "s", szText);
}

bool CVirtualKeyboard::RequestFromScript(const char* szFunction, const char* szInitialText, const char* szTitle,
                                         const char* szDescription) {
    m_sScriptFunction = szFunction != nullptr ? szFunction : "";
    SetInitialText(szInitialText);
    m_sTitle = szTitle != nullptr ? szTitle : "";
    m_sDescription = szDescription != nullptr ? szDescription : "";
    if (m_eState != E_STATE_IDLE) return false;
    return Request(&CVirtualKeyboard::ScriptCallback, 0, 0, 0, -1);
}

void CVirtualKeyboard::NotifyLive() {
    if (m_pCallback == nullptr) return;  // no request is running
    char szText[kGameTextBufferSize];
    WideToGameText(GetEditText(), szText, sizeof(szText));
    // Unlike Deliver, this leaves m_pCallback set, so the same callback also gets the later
    // updates and the final result.
    m_pCallback(m_uUserValue, szText);
}

void CVirtualKeyboard::OnChar(uint32_t uChar) {
    if (m_eState != E_STATE_TYPING) return;
    switch (uChar) {
        case kCharEnter:
            // Enter only marks the entry as ended; the callback gets the final text from Update,
            // not from inside the window's hook.
            m_aEdit[m_uLength] = 0;
            m_eState = E_STATE_ACCEPTED;
            HookChars(false);
            return;
        case kCharEscape:
            m_eState = E_STATE_CANCELLED;
            HookChars(false);
            return;
        case kCharBackspace:
            if (m_uLength == 0) return;
            --m_uLength;
            NotifyLive();
            return;
        default: break;
    }
    // Only units the game text can hold: a control character or a unit that
    // would encode as a 0 byte would end or garble the text.
    if (uChar < kFirstPrintable || uChar > 0xFFFF || !IsGameTextUnit(static_cast<char16_t>(uChar))) return;
    // A limit of 3 accepts characters at lengths 0, 1 and 2. An initial text already at or over
    // the limit can only be shortened. The last test keeps a unit free for the terminator.
    if (m_iLimit <= 0 || m_uLength >= static_cast<uint32_t>(m_iLimit) || m_uLength + 1 >= kEditUnits) return;
    m_aEdit[m_uLength++] = static_cast<char16_t>(uChar);
    NotifyLive();
}

void CVirtualKeyboard::Deliver(const char* szText) {
    // The callback and its value are moved out and cleared first. Clearing them after the call
    // would erase a request the callback itself had just made.
    TCallback pCallback = m_pCallback;
    const uint32_t uUserValue = m_uUserValue;
    m_pCallback = nullptr;
    m_uUserValue = 0;
    if (pCallback != nullptr) pCallback(uUserValue, szText);
}

void CVirtualKeyboard::Update() {
    if (m_eState == E_STATE_ACCEPTED) {
        // Must come before the encoding, which keeps only the low byte of such a unit: 0x20AC
        // would turn into 0xAC instead of 0x80.
        for (uint32_t i = 0; i < m_uLength; ++i)
            for (const SUnitSwap& swap : kUnitSwaps)
                if (m_aEdit[i] == swap.uWide) m_aEdit[i] = swap.uGame;
        char szText[kGameTextBufferSize];
        WideToGameText(GetEditText(), szText, sizeof(szText));
        m_eState = E_STATE_IDLE;
        Deliver(szText);
    } else if (m_eState == E_STATE_CANCELLED) {
        m_eState = E_STATE_IDLE;
        // Null tells the callback of a cancel, as distinct from an accepted empty text.
        Deliver(nullptr);
    }
}

void CVirtualKeyboard::Accept() {
    // Does nothing unless an entry is being typed, so a second Accept, or one after Cancel, cannot
    // change an outcome that waits for Update.
    if (!m_bEnabled || m_eState != E_STATE_TYPING) return;
    m_aEdit[m_uLength] = 0;
    m_eState = E_STATE_ACCEPTED;
    HookChars(false);
}

void CVirtualKeyboard::Cancel() {
    if (!m_bEnabled || m_eState != E_STATE_TYPING) return;
    m_eState = E_STATE_CANCELLED;
    HookChars(false);
}
