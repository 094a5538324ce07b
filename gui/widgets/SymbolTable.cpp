// CSymbolTable: its ".uct" file and its glyph tables.
#include "gui/widgets/SymbolTable.h"

#include "base/file/Path.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"

using base::global::CRntString;

namespace GUI {

namespace {

// Put together byte by byte, low byte first, so p needs no alignment and the host's byte order
// plays no part: the bytes 34 12 give 0x1234. The caller makes sure that two bytes are there.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

CSymbolTable::SGlyphTable::SGlyphTable() : m_file(base::mem::E_ALLOC_APP) {}

// The pointer goes into m_file's own bytes, so it is good only while this glyph table lives and
// its file stays open.
const uint8_t* CSymbolTable::SGlyphTable::GetSection(uint32_t uIndex) const {
    PROJECT_ASSERT(uIndex < kSections);
    const uint8_t* pData = m_file.GetData();
    // AddGlyphTable keeps only files that hold every section.
    return pData != nullptr ? pData + kSectionOffsets[uIndex] : nullptr;
}

CSymbolTable::CSymbolTable(const CRntString& sName)
    : m_sName(sName), m_file(base::mem::E_ALLOC_APP), m_glyphTables(37) {
    CRntString sPath("gui/symbols/");
    sPath += sName;
    sPath += ".uct";
    Load(sPath.CStr());
}

// The hash holds bare pointers, so the tables are deleted through their elements before Clear
// drops those; the other order would lose the pointers.
CSymbolTable::~CSymbolTable() {
    ReleaseFile();
    for (uint32_t i = 0; i < m_glyphTables.GetElements().GetCount(); ++i)
        base::mem::Delete(m_glyphTables.GetElementAt(i)->GetValue());
    m_glyphTables.Clear();
}

// m_pData points into m_file's bytes, so it is nulled together with the close. The codes go too,
// so that a Load that fails leaves no trace of the former file.
void CSymbolTable::ReleaseFile() {
    m_file.Close();
    m_pData = nullptr;
    m_uFirstCode = 0;
    m_uCodeCount = 0;
}

void CSymbolTable::Load(const char* pszPath) {
    ReleaseFile();
    if (!m_file.Open(base::file::CPath(pszPath), CRntString("rb"))) {
        LOG_DEBUG("gui", "Symbol table '%s' not found", pszPath);
        return;
    }
    m_pData = m_file.GetData();
    // Too short for the two codes: a table without codes.
    if (m_pData == nullptr || m_file.GetSize() < 4) return;
    m_uFirstCode = ReadU16(m_pData);
    // Codes 0x20 to 0x7F give 0x60, that is 96. The full range 0 to 0xFFFF wraps to 0.
    m_uCodeCount = static_cast<uint16_t>(ReadU16(m_pData + 2) - m_uFirstCode + 1);
}

bool CSymbolTable::AddGlyphTable(const char* pszName, const char* pszPath, const char* pszText) {
    PROJECT_ASSERT(pszName != nullptr && pszPath != nullptr);
    // The old table goes before the new file is tried, so a failed replacement leaves the name
    // without a table.
    if (auto* e = m_glyphTables.FindByName(pszName)) {
        LOG_DEBUG("gui", "Glyph table '%s' of '%s' replaced", pszName, m_sName.CStr());
        base::mem::Delete(e->GetValue());
        m_glyphTables.RemoveElement(e);
    }
    SGlyphTable* pTable = base::mem::New<SGlyphTable>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pTable != nullptr, "gui", false);
    // The table is not in the hash yet, so a failure has to delete it here.
    if (!pTable->m_file.Open(base::file::CPath(pszPath), CRntString("rb")) || pTable->m_file.GetData() == nullptr ||
        pTable->m_file.GetSize() < SGlyphTable::kMinimumSize) {
        LOG_DEBUG("gui", "Glyph table '%s' not loaded from '%s'", pszName, pszPath);
        base::mem::Delete(pTable);
        return false;
    }
    pTable->m_sText = pszText != nullptr ? pszText : "";
    m_glyphTables.Insert(pszName, pTable);
    return true;
}

const CSymbolTable::SGlyphTable* CSymbolTable::FindGlyphTable(const char* pszName) const {
    auto* e = m_glyphTables.FindByName(pszName);
    return e != nullptr ? e->GetValue() : nullptr;
}

}  // namespace GUI
