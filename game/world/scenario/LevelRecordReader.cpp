// Checked field reads of the level files.
#include "game/world/scenario/LevelRecordReader.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Log.h"

using base::file::CRntFile;

// Puts a check of the bytes left in front of fixed-size field reads. The stream's own cursor is
// the only position kept, so fields have to be read in stored order. A caller typically reads a
// count, then its records, and calls ReportCut for one that fails. Stream and szWhat are both
// held, not copied, and must outlive the reader.
CLevelRecordReader::CLevelRecordReader(CRntFile& file, const char* szWhat) : m_File(file), m_szWhat(szWhat) {}

bool CLevelRecordReader::ReadInt(int32_t& iValue) {
    if (GetRemaining() < 4) return false;
    return m_File.ReadFormat("i", &iValue) == 4;
}

bool CLevelRecordReader::ReadFloat(float& fValue) {
    if (GetRemaining() < 4) return false;
    return m_File.ReadFormat("f", &fValue) == 4;
}

bool CLevelRecordReader::ReadFloats(float* pValues, int32_t iCount) {
    for (int32_t i = 0; i < iCount; ++i) {
        // Values before the failing one have already been written.
        if (!ReadFloat(pValues[i])) return false;
    }
    return true;
}

bool CLevelRecordReader::ReadByte(uint8_t& uValue) {
    if (GetRemaining() < 1) return false;
    return m_File.ReadFormat("b", &uValue) == 1;
}

bool CLevelRecordReader::ReadBool(bool& bValue) {
    // Read into a local first, so bValue is untouched on failure.
    uint8_t uValue = 0;
    if (!ReadByte(uValue)) return false;
    bValue = uValue != 0;
    return true;
}

bool CLevelRecordReader::ReadText(char* pText) {
    const uint32_t uTaken = m_File.ReadString(pText);
    if (uTaken == CRntFile::kTextFieldSize) return true;  // 128 bytes: the text is cut there
    return uTaken > 0 && std::strlen(pText) + 1 == uTaken;
}

bool CLevelRecordReader::ReadCount(uint32_t uMinSize, const char* szRecords, int32_t& iCount) {
    if (!ReadInt(iCount)) {
        LOG_DEBUG("world", "%s: the data ends before the %s count", m_szWhat, szRecords);
        return false;
    }
    // Five records of at least 28 bytes need 140 bytes left. The 64-bit product cannot wrap, so a
    // huge count cannot pass as a small one.
    if (iCount < 0 || uint64_t(iCount) * uMinSize > GetRemaining()) {
        LOG_DEBUG("world", "%s: %d %s do not fit in the %u bytes left", m_szWhat, iCount, szRecords, GetRemaining());
        return false;
    }
    return true;
}

uint32_t CLevelRecordReader::GetRemaining() const {
    const uint32_t uSize = m_File.GetSize();
    // Gives 0 for a cursor past the end, where the unsigned difference would wrap.
    return m_File.GetCursor() < uSize ? uSize - m_File.GetCursor() : 0;
}

void CLevelRecordReader::ReportCut(const char* szRecord, int32_t iIndex) const {
    LOG_DEBUG("world", "%s: %s %d is cut off by the end of the data", m_szWhat, szRecord, iIndex);
}
