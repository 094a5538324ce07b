// CMinimapRecordReader: the field reads of the minimap's definition files
// (".bqvmd", ".bqvmsd"). A field the data cannot hold whole keeps the value
// its destination held before (its preset) and moves the cursor to the end,
// so every later field keeps its preset too and every loop over a count that
// asks HasData stops at the end of the data. The first cut is logged once.
#pragma once

#include <cstdint>

namespace base::file {
class CRntFile;
}
namespace base::global {
class CRntString;
}

class CMinimapRecordReader {
public:
    // Reads the stream from its cursor; szWhat names the file in the debug line.
    CMinimapRecordReader(base::file::CRntFile& file, const char* szWhat);

    // Moves the cursor to the byte (to the end of a shorter stream).
    void SkipTo(uint32_t uOffset);
    // Whether a byte is left after the cursor.
    bool HasData() const { return GetRemaining() > 0; }
    // Bytes left after the cursor.
    uint32_t GetRemaining() const;
    // Whether the data ended inside a field.
    bool WasCut() const { return m_bCut; }
    // Whether the data starts with the 8-byte tag; the cursor moves to byte 8.
    bool HasHeader(const char* szTag);

    // One "s" field (a text and its NUL, 128 bytes at most).
    void Text(base::global::CRntString& sValue);
    // One "i" field.
    void Int(int32_t& iValue);
    // One "f" field.
    void Float(float& fValue);
    // One "b" field.
    void Byte(uint8_t& uValue);

private:
    // Takes the rest of the data after a field it cannot hold.
    void Cut();

    base::file::CRntFile& m_File;
    const char* m_szWhat;
    bool m_bCut = false;
};
