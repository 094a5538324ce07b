// CLevelRecordReader: reads the fields of a level file (navigation graph,
// entity list, logic file, sound file) from an open stream and never past its
// end. Each read answers false once the data ends inside the field, and the
// counts it reads are checked against what the rest of the data can hold, so
// a damaged file stops its reader with a debug line instead of a read outside.
#pragma once

#include <cstdint>

namespace base::file {
class CRntFile;
}

class CLevelRecordReader {
public:
    // Reads the stream from its cursor; szWhat names the file in debug lines.
    CLevelRecordReader(base::file::CRntFile& file, const char* szWhat);

    // One "i" field.
    bool ReadInt(int32_t& iValue);
    // One "f" field.
    bool ReadFloat(float& fValue);
    // iCount "f" fields in a row.
    bool ReadFloats(float* pValues, int32_t iCount);
    // One "b" field.
    bool ReadByte(uint8_t& uValue);
    // One "b" field as a bool (any byte but 0 is true).
    bool ReadBool(bool& bValue);
    // One "s" field into a buffer of kTextFieldSize bytes; the text stays terminated.
    bool ReadText(char* pText);
    // An "i" count of records of at least uMinSize bytes each that the rest of the data
    // can hold; false (with a debug line naming szRecords) for a negative or oversized one.
    bool ReadCount(uint32_t uMinSize, const char* szRecords, int32_t& iCount);
    // Bytes left after the cursor.
    uint32_t GetRemaining() const;
    // Writes a debug line "<file>: <text>" for a record that could not be read.
    void ReportCut(const char* szRecord, int32_t iIndex) const;

private:
    base::file::CRntFile& m_File;
    const char* m_szWhat;
};
