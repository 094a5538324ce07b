// Reading, checking and writing replay text.
#include "platform/replay/ReplayFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/xinput/XInput.h"

namespace replay {

namespace {

// Converts replay text to checked events and back. Parse walks the text line by line, handles the
// header, seed and window itself, and hands event lines to ReadEvent, which fills one SReplayEvent
// or returns a reason; the first bad line empties the whole object. EventLine does the reverse for
// one event, and both ToText and the input recorder build on it. Key names come from one table
// shared by all replays, so SetKeyNames has to run before text that uses those names is read.
const SReplayKeyName* s_pKeyNames = nullptr;
size_t s_uKeyNames = 0;

struct SPadButtonName {
    const char* szName;
    uint32_t uMask;
};

// Serves both directions, name to mask when reading and mask to name when writing, so each name
// and each mask appears once. A button the recorder samples needs an entry here, or its line is
// written with '?' and refused on reading.
constexpr SPadButtonName kPadButtons[] = {
    {"a", xinput::XINPUT_GAMEPAD_A},
    {"b", xinput::XINPUT_GAMEPAD_B},
    {"x", xinput::XINPUT_GAMEPAD_X},
    {"y", xinput::XINPUT_GAMEPAD_Y},
    {"back", xinput::XINPUT_GAMEPAD_BACK},
    {"start", xinput::XINPUT_GAMEPAD_START},
    {"up", xinput::XINPUT_GAMEPAD_DPAD_UP},
    {"down", xinput::XINPUT_GAMEPAD_DPAD_DOWN},
    {"left", xinput::XINPUT_GAMEPAD_DPAD_LEFT},
    {"right", xinput::XINPUT_GAMEPAD_DPAD_RIGHT},
    {"lshoulder", xinput::XINPUT_GAMEPAD_LEFT_SHOULDER},
    {"rshoulder", xinput::XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {"lthumb", xinput::XINPUT_GAMEPAD_LEFT_THUMB},
    {"rthumb", xinput::XINPUT_GAMEPAD_RIGHT_THUMB},
};

// A whole decimal number from iMin to iMax, nothing else.
bool ReadInteger(const std::string& sWord, int64_t iMin, int64_t iMax, int64_t& iOut) {
    // At most 11 characters, enough for a sign and ten digits, keeps the sum far inside 64 bits,
    // so the range check below sees the true value and no overflow.
    if (sWord.empty() || sWord.size() > 11) return false;
    size_t i = 0;
    const bool bNegative = sWord[0] == '-';
    if (bNegative) i = 1;
    if (i == sWord.size()) return false;
    int64_t iValue = 0;
    for (; i < sWord.size(); ++i) {
        if (sWord[i] < '0' || sWord[i] > '9') return false;
        iValue = iValue * 10 + (sWord[i] - '0');
    }
    if (bNegative) iValue = -iValue;
    if (iValue < iMin || iValue > iMax) return false;
    // iOut is written only on success, so a caller's value survives a refused word.
    iOut = iValue;
    return true;
}

bool IsMarkName(const std::string& sName) {
    // Plain character ranges instead of isalnum keep the result independent of the locale. Blanks
    // are refused as well, so a name stays one word when its line is split.
    if (sName.empty() || sName.size() > kMaxMarkName) return false;
    for (const char c : sName) {
        const bool bOk =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!bOk) return false;
    }
    return true;
}

std::vector<std::string> SplitWords(const std::string& sLine) {
    std::vector<std::string> words;
    std::istringstream in(sLine);
    std::string sWord;
    while (in >> sWord) words.push_back(sWord);
    return words;
}

// Checks one event line's words (after the frame) into the event; the reason when it is bad.
std::string ReadEvent(const std::vector<std::string>& w, SReplayEvent& event, const bool abConnected[kNumPorts]) {
    // Parse guarantees at least two words and has set the frame already. An empty return means the
    // event is good; when a reason comes back the event may be half filled and must be dropped.
    // Each branch checks the word count before it touches later words.
    const std::string& sKind = w[1];
    const size_t n = w.size();
    int64_t iValue = 0;
    if (sKind == "key") {
        if (n != 4) return "a key line is '<frame> key down|up <key>'";
        if (w[2] != "down" && w[2] != "up") return "'" + w[2] + "' is neither down nor up";
        const uint32_t uCode = KeyCodeOfName(w[3].c_str());
        if (uCode == 0) return "'" + w[3] + "' is no key name and no key code from 1 to 255";
        event.eKind = EReplayEvent::Key;
        event.bDown = w[2] == "down";
        event.uCode = uCode;
        return "";
    }
    if (sKind == "mark") {
        if ((n != 3 && n != 4) || (n == 4 && w[3] != kMarkFrameWord))
            return "a mark line is '<frame> mark <name> [frame]'";
        if (!IsMarkName(w[2])) return "'" + w[2] + "' is no mark name (letters, digits, '_', '-')";
        event.eKind = EReplayEvent::Mark;
        event.sName = w[2];
        event.bFrame = n == 4;
        return "";
    }
    if (sKind == "end") {
        if (n != 2) return "an end line is '<frame> end'";
        event.eKind = EReplayEvent::End;
        return "";
    }
    if (sKind != "pad") return "'" + sKind + "' is no event (key, pad, mark, end)";
    if (n < 4) return "a pad line is '<frame> pad <port> <what> ...'";
    if (!ReadInteger(w[2], 0, kNumPorts - 1, iValue)) return "'" + w[2] + "' is no pad port from 0 to 3";
    event.uPort = static_cast<uint32_t>(iValue);
    const std::string& sWhat = w[3];
    if (sWhat == "connect" || sWhat == "disconnect") {
        if (n != 4) return "a pad connection line is '<frame> pad <port> connect|disconnect'";
        event.eKind = EReplayEvent::PadConnect;
        event.bDown = sWhat == "connect";
        return "";
    }
    if (sWhat != "button" && sWhat != "stick" && sWhat != "trigger")
        return "'" + sWhat + "' is no pad event (connect, disconnect, button, stick, trigger)";
    // Uses the connections as they stand after the earlier lines, so within one frame the connect
    // line has to come before the port's button, stick or trigger lines.
    if (!abConnected[event.uPort]) return "pad " + w[2] + " is not connected";
    if (sWhat == "button") {
        if (n != 6) return "a pad button line is '<frame> pad <port> button down|up <button>'";
        if (w[4] != "down" && w[4] != "up") return "'" + w[4] + "' is neither down nor up";
        const uint32_t uMask = PadButtonMask(w[5].c_str());
        if (uMask == 0) return "'" + w[5] + "' is no pad button";
        event.eKind = EReplayEvent::PadButton;
        event.bDown = w[4] == "down";
        event.uCode = uMask;
        return "";
    }
    if (n < 5 || (w[4] != "left" && w[4] != "right")) return "a pad " + sWhat + " is left or right";
    event.uCode = w[4] == "left" ? 0 : 1;
    if (sWhat == "stick") {
        int64_t iX = 0;
        int64_t iY = 0;
        if (n != 7 || !ReadInteger(w[5], -32768, 32767, iX) || !ReadInteger(w[6], -32768, 32767, iY))
            return "a stick line is '<frame> pad <port> stick left|right <x> <y>', each from -32768 to 32767";
        event.eKind = EReplayEvent::PadStick;
        event.iX = static_cast<int32_t>(iX);
        event.iY = static_cast<int32_t>(iY);
        return "";
    }
    if (n != 6 || !ReadInteger(w[5], 0, 255, iValue))
        return "a trigger line is '<frame> pad <port> trigger left|right <0..255>'";
    event.eKind = EReplayEvent::PadTrigger;
    event.iX = static_cast<int32_t>(iValue);
    return "";
}

}  // namespace

// A null table forces the count to 0 whatever uCount says, so the lookups never touch the pointer.
// The table and its strings must stay valid while replays are read or written.
void CReplayFile::SetKeyNames(const SReplayKeyName* pNames, size_t uCount) {
    s_pKeyNames = pNames;
    s_uKeyNames = pNames != nullptr ? uCount : 0;
}

uint32_t PadButtonMask(const char* szName) {
    for (const SPadButtonName& button : kPadButtons)
        if (std::strcmp(button.szName, szName) == 0) return button.uMask;
    return 0;
}

const char* PadButtonName(uint32_t uMask) {
    for (const SPadButtonName& button : kPadButtons)
        if (button.uMask == uMask) return button.szName;
    return nullptr;
}

// Names win over numbers. Without a matching name, '200' gives 200, while '0' and '256' fall
// outside the range and give 0, which therefore can't be a real key code.
uint32_t KeyCodeOfName(const char* szName) {
    for (size_t i = 0; i < s_uKeyNames; ++i)
        if (std::strcmp(s_pKeyNames[i].szName, szName) == 0) return s_pKeyNames[i].uCode;
    int64_t iCode = 0;
    if (ReadInteger(szName, 1, 255, iCode) && szName[0] != '-') return static_cast<uint32_t>(iCode);
    return 0;
}

// With several names for one code, the first in the table is written. The number used otherwise
// reads back through KeyCodeOfName for codes 1 to 255.
std::string KeyNameOfCode(uint32_t uCode) {
    for (size_t i = 0; i < s_uKeyNames; ++i)
        if (s_pKeyNames[i].uCode == uCode) return s_pKeyNames[i].szName;
    return std::to_string(uCode);
}

bool CReplayFile::Parse(const std::string& text, std::string& sError) {
    *this = CReplayFile();
    std::istringstream in(text);
    std::string sLine;
    uint32_t uLine = 0;
    bool bHeader = false;
    bool bEnded = false;
    bool abConnected[kNumPorts] = {false, false, false, false};
    // The reason is a finished string before this runs, so messages built from m_Events stay
    // intact though the object is reset here.
    auto fail = [&](const std::string& sReason) {
        sError = "line " + std::to_string(uLine) + ": " + sReason;
        *this = CReplayFile();
        return false;
    };
    while (std::getline(in, sLine)) {
        ++uLine;
        if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
        const std::vector<std::string> w = SplitWords(sLine);
        // Skipped lines still count in uLine, which keeps error messages in step with an editor's
        // line numbers.
        if (w.empty() || w[0][0] == '#') continue;
        if (!bHeader) {
            if (w.size() != 2 || w[0] != kReplayMagic)
                return fail(std::string("the replay must begin with '") + kReplayMagic + " " +
                            std::to_string(kReplayVersion) + "'");
            if (w[1] != std::to_string(kReplayVersion))
                return fail("version '" + w[1] + "' is not known (this program reads version " +
                            std::to_string(kReplayVersion) + ")");
            bHeader = true;
            continue;
        }
        if (w[0] == "seed" || w[0] == "window") {
            // m_Events also holds the end event, so a seed or window after the end line is refused
            // here too.
            if (!m_Events.empty()) return fail("'" + w[0] + "' must come before the first event");
            int64_t iA = 0;
            int64_t iB = 0;
            if (w[0] == "seed") {
                if (w.size() != 2 || !ReadInteger(w[1], 0, 4294967295ll, iA))
                    return fail("a seed line is 'seed <0..4294967295>'");
                m_uSeed = static_cast<uint32_t>(iA);
            } else {
                if (w.size() != 3 || !ReadInteger(w[1], kMinWindowSize, kMaxWindowSize, iA) ||
                    !ReadInteger(w[2], kMinWindowSize, kMaxWindowSize, iB))
                    return fail("a window line is 'window <width> <height>', each from 16 to 16384");
                m_bWindow = true;
                m_iWindowWidth = static_cast<int32_t>(iA);
                m_iWindowHeight = static_cast<int32_t>(iB);
            }
            continue;
        }
        if (bEnded) return fail("nothing may follow the end line");
        int64_t iFrame = 0;
        if (!ReadInteger(w[0], 1, 4294967295ll, iFrame))
            return fail("'" + w[0] + "' is no frame number from 1 (nor seed, window)");
        if (w.size() < 2) return fail("a frame number without an event");
        SReplayEvent event;
        event.uFrame = static_cast<uint32_t>(iFrame);
        // Equal frames are fine, as many events can share a frame: after frame 12 another 12
        // passes and 11 is refused. GetEndFrame relies on this order.
        if (!m_Events.empty() && event.uFrame < m_Events.back().uFrame)
            return fail("frame " + w[0] + " comes after frame " + std::to_string(m_Events.back().uFrame));
        const std::string sReason = ReadEvent(w, event, abConnected);
        if (!sReason.empty()) return fail(sReason);
        // Kept up to date after each accepted line, so after 'pad 0 disconnect' a later button
        // line for port 0 is refused until the port connects again.
        if (event.eKind == EReplayEvent::PadConnect) abConnected[event.uPort] = event.bDown;
        if (event.eKind == EReplayEvent::Mark) {
            for (const SReplayEvent& other : m_Events)
                if (other.eKind == EReplayEvent::Mark && other.sName == event.sName)
                    return fail("the mark '" + event.sName + "' is there twice");
        }
        if (event.eKind == EReplayEvent::End) bEnded = true;
        m_Events.push_back(event);
    }
    if (!bHeader) {
        ++uLine;
        return fail(std::string("the replay must begin with '") + kReplayMagic + " " + std::to_string(kReplayVersion) +
                    "'");
    }
    sError.clear();
    return true;
}

bool CReplayFile::Read(const std::string& sPath, std::string& sError) {
    std::ifstream in(sPath, std::ios::binary);
    if (!in) {
        *this = CReplayFile();
        sError = sPath + ": cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (Parse(text, sError)) return true;
    sError = sPath + ": " + sError;
    return false;
}

std::string CReplayFile::EventLine(const SReplayEvent& event) {
    std::string s = std::to_string(event.uFrame) + " ";
    const std::string sPort = std::to_string(event.uPort);
    // Worked out for every kind but only used for sticks and triggers, since uCode holds a key
    // code or a button mask in key and button events.
    const char* szSide = event.uCode == 0 ? "left" : "right";
    switch (event.eKind) {
        case EReplayEvent::Key: return s + "key " + (event.bDown ? "down " : "up ") + KeyNameOfCode(event.uCode);
        case EReplayEvent::PadConnect: return s + "pad " + sPort + (event.bDown ? " connect" : " disconnect");
        case EReplayEvent::PadButton: {
            const char* szName = PadButtonName(event.uCode);
            return s + "pad " + sPort + " button " + (event.bDown ? "down " : "up ") +
                   (szName != nullptr ? szName : "?");
        }
        case EReplayEvent::PadStick:
            return s + "pad " + sPort + " stick " + szSide + " " + std::to_string(event.iX) + " " +
                   std::to_string(event.iY);
        case EReplayEvent::PadTrigger:
            return s + "pad " + sPort + " trigger " + szSide + " " + std::to_string(event.iX);
        case EReplayEvent::Mark:
            return s + "mark " + event.sName + (event.bFrame ? std::string(" ") + kMarkFrameWord : "");
        case EReplayEvent::End: return s + "end";
    }
    return s;
}

// The order follows what Parse demands: header, then seed and window, then events. The seed is
// written even when it is the default, the window only when one was set. Comments of a parsed file
// are not kept.
std::string CReplayFile::ToText() const {
    std::string text = std::string(kReplayMagic) + " " + std::to_string(kReplayVersion) + "\n";
    text += "seed " + std::to_string(m_uSeed) + "\n";
    if (m_bWindow) text += "window " + std::to_string(m_iWindowWidth) + " " + std::to_string(m_iWindowHeight) + "\n";
    for (const SReplayEvent& event : m_Events) text += EventLine(event) + "\n";
    return text;
}

// In a parsed replay the last event has the highest frame, because Parse refuses a falling one, so
// no search is needed. The 0 for an empty list can't be confused with a real frame, as those start
// at 1.
uint32_t CReplayFile::GetEndFrame() const { return m_Events.empty() ? 0 : m_Events.back().uFrame; }

bool CReplayFile::HasEnd() const { return !m_Events.empty() && m_Events.back().eKind == EReplayEvent::End; }

}  // namespace replay
