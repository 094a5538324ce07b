// The byte sink of the record-file writers: 32-bit little-endian ints and floats, bytes and
// zero-terminated texts of at most kMaxText characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/LittleEndian.h"

namespace tools {

struct SRecordWriter {
    static constexpr size_t kMaxText = 127;

    std::vector<uint8_t>* pOut = nullptr;
    std::string error;

    void Int(int32_t iValue) { AppendWord(pOut, uint32_t(iValue)); }
    void Float(float fValue) {
        uint32_t uBits = 0;
        std::memcpy(&uBits, &fValue, 4);
        AppendWord(pOut, uBits);
    }
    void Byte(uint8_t uValue) { pOut->push_back(uValue); }
    // False, with the error set, for a text longer than kMaxText.
    bool Text(const std::string& text) {
        if (text.size() > kMaxText) {
            error = "text longer than 127 characters: " + text.substr(0, 20) + "...";
            return false;
        }
        pOut->insert(pOut->end(), text.begin(), text.end());
        pOut->push_back(0);
        return true;
    }
};

}  // namespace tools
