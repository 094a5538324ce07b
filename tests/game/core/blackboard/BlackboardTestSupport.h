// Helpers of the blackboard tests: stream bytes as std::string, and a builder
// of stored records written byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "base/file/RntFile.h"

namespace bbtest {

// The whole content of a stream.
inline std::string Bytes(base::file::CRntFile& stream) {
    const uint8_t* p = stream.GetData();
    return p != nullptr ? std::string(reinterpret_cast<const char*>(p), stream.GetSize()) : std::string();
}

// A stream holding the bytes, cursor at 0.
inline void Fill(base::file::CRntFile& stream, const std::string& bytes) {
    if (!bytes.empty()) stream.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(0, 0);
}

// Little-endian fields of a stored record.
struct SRecord {
    std::string m_bytes;
    SRecord& I32(int32_t v) {
        m_bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    SRecord& F32(float v) {
        m_bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    SRecord& Byte(uint8_t v) {
        m_bytes.push_back(static_cast<char>(v));
        return *this;
    }
    // Text and its NUL.
    SRecord& Text(const std::string& s) {
        m_bytes.append(s);
        m_bytes.push_back('\0');
        return *this;
    }
    SRecord& Raw(const std::string& s) {
        m_bytes.append(s);
        return *this;
    }
    // One value entry's head: name and letter.
    SRecord& Entry(const std::string& name, char letter) { return Text(name).Byte(static_cast<uint8_t>(letter)); }
};

}  // namespace bbtest
