// The game's 8-bit text encoding and its conversions to and from UTF-8 and
// UTF-16. A game text is zero-terminated: 0x20-0x7F ASCII, 0x80-0xFF the
// Windows-1252 characters, a byte from 1 to 9 followed by b for U+3000 + b - 1,
// and "@[" + five hexadecimal digits + "]" for other characters.
//
// Each conversion writes a zero-terminated result into the caller's buffer
// and gives its length. A result that would not fit is cut before the first
// character that does not fit whole. A character whose encoding would hold a
// 0 (and so end the text early) is left out.
#pragma once

#include <cstddef>

// Size of the buffers the game builds its 8-bit results in.
constexpr size_t kGameTextBufferSize = 1024;
// Most input bytes GameTextToWide reads.
constexpr size_t kGameTextToWideMaxInput = 1024;

// Game text to UTF-8 (uOutSize bytes).
size_t GameTextToUtf8(const char* szText, char* pOut, size_t uOutSize);
// UTF-8 to game text (uOutSize bytes); other three-byte characters become "*".
size_t Utf8ToGameText(const char* szText, char* pOut, size_t uOutSize);
// Game text to UTF-16 (uOutUnits code units).
size_t GameTextToWide(const char* szText, char16_t* pOut, size_t uOutUnits);
// UTF-16 to game text (uOutSize bytes).
size_t WideToGameText(const char16_t* szText, char* pOut, size_t uOutSize);
// True when the unit survives WideToGameText and back: its game-text bytes hold no 0.
bool IsGameTextUnit(char16_t uUnit);
