// The headless frame count.
#include "platform/win32/HeadlessFrames.h"

#include <cstdlib>

namespace win32 {

// Turns decimal text into a frame count from 1 to 4294967295, telling null or empty text apart
// from malformed text; the output stays 0 unless the result is Valid.
EHeadlessFrames ParseHeadlessFrames(const char* szText, uint32_t* puFrames) {
    *puFrames = 0;
    if (szText == nullptr || *szText == '\0') return EHeadlessFrames::Unset;
    uint64_t uValue = 0;
    for (const char* p = szText; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return EHeadlessFrames::Invalid;
        uValue = uValue * 10 + static_cast<uint64_t>(*p - '0');
        // Tested after each digit so that long input cannot wrap the 64-bit value; 4294967296 is
        // refused at its tenth digit.
        if (uValue > 0xFFFFFFFFull) return EHeadlessFrames::Invalid;
    }
    if (uValue == 0) return EHeadlessFrames::Invalid;
    *puFrames = static_cast<uint32_t>(uValue);
    return EHeadlessFrames::Valid;
}

EHeadlessFrames ReadHeadlessFrames(uint32_t* puFrames) {
    return ParseHeadlessFrames(std::getenv(kHeadlessFramesVariable), puFrames);
}

}  // namespace win32
