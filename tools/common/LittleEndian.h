// 32-bit little-endian words in byte buffers of the build tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

// Stores the word at byte position at (the buffer must hold at + 4 bytes).
inline void PutWord(std::vector<uint8_t>* pOut, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*pOut)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Appends the word.
inline void AppendWord(std::vector<uint8_t>* pOut, uint32_t value) {
    for (int i = 0; i < 4; ++i) pOut->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The word at byte position at (the buffer must hold at + 4 bytes).
inline uint32_t GetWord(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

}  // namespace tools
