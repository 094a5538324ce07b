// The headless run's frame count from the environment variable
// "HEADLESS_FRAMES": after that many paints a window closes itself, so an
// unattended run ends. A value that is set but is no count of frames (0, a
// sign, a letter, more than 32 bits) is refused rather than read as "no limit".
#pragma once

#include <cstdint>

namespace win32 {

// Name of the environment variable.
inline constexpr const char* kHeadlessFramesVariable = "HEADLESS_FRAMES";

// What a frame-count text holds.
enum class EHeadlessFrames {
    Unset,    // null or empty: no limit
    Valid,    // a count from 1 to 4294967295, decimal digits only
    Invalid,  // anything else
};

// Reads a frame-count text; *puFrames is the count when Valid, else 0.
EHeadlessFrames ParseHeadlessFrames(const char* szText, uint32_t* puFrames);
// ParseHeadlessFrames of the environment variable.
EHeadlessFrames ReadHeadlessFrames(uint32_t* puFrames);

}  // namespace win32
