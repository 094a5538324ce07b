// Field reads of the minimap's definition files.
#include "gui/minimap/MinimapRecordReader.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/log/Log.h"

using base::file::CRntFile;

CMinimapRecordReader::CMinimapRecordReader(CRntFile& file, const char* szWhat) : m_File(file), m_szWhat(szWhat) {}

void CMinimapRecordReader::SkipTo(uint32_t uOffset) {
    // A target past the data leaves the cursor at its end.
    if (m_File.GetData() != nullptr) m_File.Seek(int32_t(uOffset), 0);
}

bool CMinimapRecordReader::HasHeader(const char* szTag) {
    const bool bTagged =
        m_File.GetData() != nullptr && m_File.GetSize() >= 8 && std::memcmp(m_File.GetData(), szTag, 8) == 0;
    SkipTo(8);
    return bTagged;
}

uint32_t CMinimapRecordReader::GetRemaining() const {
    const uint32_t uSize = m_File.GetSize();
    return m_File.GetData() != nullptr && m_File.GetCursor() < uSize ? uSize - m_File.GetCursor() : 0;
}

void CMinimapRecordReader::Text(base::global::CRntString& sValue) {
    if (!HasData()) return Cut();
    char acText[CRntFile::kTextFieldSize] = {};
    const uint32_t uTaken = m_File.ReadString(acText);
    // 128 bytes without a NUL are a text cut at its field's size, as the record reader gives it.
    if (uTaken < CRntFile::kTextFieldSize && std::strlen(acText) + 1 != uTaken) return Cut();
    sValue = base::global::CRntString(acText);
}

void CMinimapRecordReader::Int(int32_t& iValue) {
    if (GetRemaining() < 4) return Cut();
    m_File.ReadFormat("i", &iValue);
}

void CMinimapRecordReader::Float(float& fValue) {
    if (GetRemaining() < 4) return Cut();
    m_File.ReadFormat("f", &fValue);
}

void CMinimapRecordReader::Byte(uint8_t& uValue) {
    if (GetRemaining() < 1) return Cut();
    m_File.ReadFormat("b", &uValue);
}

void CMinimapRecordReader::Cut() {
    if (!m_bCut) LOG_DEBUG("minimap", "%s: the data ends inside a record; what follows keeps its presets", m_szWhat);
    m_bCut = true;
    SkipTo(m_File.GetSize());
}
