// A replay: recorded input as line-based text, stamped with frame numbers of
// the fixed step (frame 1 is the first frame the program runs), with the seed
// of every random source, the window size, marks where the program writes a
// state record, and the frame the replay ends at. The reader checks every line
// and refuses the file at the first bad one, naming its line number; the
// writer writes what the reader reads back.
//
//   duskmere-replay 1              first line that is not blank or a comment
//   # a comment                    ('#' as the first character after blanks)
//   seed <0..4294967295>           optional, before the first event (default 1)
//   window <width> <height>        optional, before the first event (16..16384 each)
//   <frame> key down|up <key>      a key name of the key table, or a DIK code 1..255
//   <frame> pad <port> connect|disconnect
//   <frame> pad <port> button down|up <button>   a b x y back start up down left
//                                                right lshoulder rshoulder lthumb rthumb
//   <frame> pad <port> stick left|right <x> <y>  -32768..32767, y up
//   <frame> pad <port> trigger left|right <0..255>
//   <frame> mark <name> [frame]    letters, digits, '_', '-'; each name once; with
//                                  "frame" the mark also writes the frame drawn
//   <frame> end                    optional, the last event
//
// Frames run from 1 and never go down from one event to the next. A pad's
// button, stick and trigger events need the port connected. Without an end
// line the replay ends after its last event's frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace replay {

// The header's first word and the version this reader knows.
inline constexpr const char* kReplayMagic = "duskmere-replay";
constexpr uint32_t kReplayVersion = 1;
// Seed when the file gives none: the generators' own start.
constexpr uint32_t kDefaultSeed = 1;
// Window sizes a replay may ask for.
constexpr int32_t kMinWindowSize = 16;
constexpr int32_t kMaxWindowSize = 16384;
// The word after a mark's name that asks for its frame.
inline constexpr const char* kMarkFrameWord = "frame";
// Longest mark name.
constexpr size_t kMaxMarkName = 64;
// XInput ports.
constexpr uint32_t kNumPorts = 4;

enum class EReplayEvent {
    Key,         // uCode: DIK code; bDown
    PadConnect,  // bDown: connected (true) or disconnected
    PadButton,   // uCode: XInput button mask; bDown
    PadStick,    // uCode: 0 left, 1 right; iX, iY
    PadTrigger,  // uCode: 0 left, 1 right; iX: 0..255
    Mark,        // sName; bFrame: the frame is written too
    End,
};

struct SReplayEvent {
    uint32_t uFrame = 0;
    EReplayEvent eKind = EReplayEvent::Key;
    uint32_t uPort = 0;
    uint32_t uCode = 0;
    bool bDown = false;
    int32_t iX = 0;
    int32_t iY = 0;
    bool bFrame = false;
    std::string sName;
};

// One name of the key table: the replay's key names are the game's own.
struct SReplayKeyName {
    const char* szName;
    uint32_t uCode;
};

class CReplayFile {
public:
    // The key names the reader accepts and the writer writes (the table is not copied;
    // without one only DIK numbers are read and written).
    static void SetKeyNames(const SReplayKeyName* pNames, size_t uCount);

    // Reads and checks a replay text; false with "line <n>: <reason>" in sError.
    bool Parse(const std::string& text, std::string& sError);
    // Parse of a file's contents; false with "<path>: line <n>: <reason>" (or why it
    // did not open) in sError.
    bool Read(const std::string& sPath, std::string& sError);
    // The replay as text, in the form Parse reads.
    std::string ToText() const;
    // The one line of an event, without its end of line.
    static std::string EventLine(const SReplayEvent& event);

    // The frame after which the replay ends: its end line, else its last event's frame (0: none).
    uint32_t GetEndFrame() const;
    // Whether an end line closes the replay.
    bool HasEnd() const;

    uint32_t m_uSeed = kDefaultSeed;
    bool m_bWindow = false;
    int32_t m_iWindowWidth = 0;
    int32_t m_iWindowHeight = 0;
    std::vector<SReplayEvent> m_Events;
};

// The XInput mask of a pad button name, 0 when none; and the name of a mask (null when none).
uint32_t PadButtonMask(const char* szName);
const char* PadButtonName(uint32_t uMask);
// The DIK code of a key name or number, 0 when it is neither; and a code's name (its number without one).
uint32_t KeyCodeOfName(const char* szName);
std::string KeyNameOfCode(uint32_t uCode);

}  // namespace replay
