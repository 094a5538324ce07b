// CSymbolTable: a named set of symbols that labels embed in their text. The
// glyphs come from the engine font's symbol table of the same name; this
// table gives the name and keeps its files loaded: "gui/symbols/<name>.uct"
// (its first two 16-bit values are the first and last code) and the glyph
// tables added by name. Neither file is read beyond what is kept here.
#pragma once

#include <cstdint>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/global/RntVectoredHash.h"

namespace GUI {

class CSymbolTable {
public:
    // A glyph-table file kept whole, its six sections found at the offsets 0,
    // 8, 12, 16, 20 and 24, and the text it was added with.
    struct SGlyphTable {
        static constexpr uint32_t kSections = 6;
        static constexpr uint32_t kSectionOffsets[kSections] = {0, 8, 12, 16, 20, 24};
        // The file must hold the 4-byte field at the last offset.
        static constexpr uint32_t kMinimumSize = 28;

        SGlyphTable();
        // The section's bytes inside the file.
        const uint8_t* GetSection(uint32_t uIndex) const;

        base::file::CRntFile m_file;
        base::global::CRntString m_sText;
    };

    // Loads "gui/symbols/<name>.uct".
    explicit CSymbolTable(const base::global::CRntString& sName);
    // The files and the glyph tables go.
    ~CSymbolTable();

    CSymbolTable(const CSymbolTable&) = delete;
    CSymbolTable& operator=(const CSymbolTable&) = delete;

    // The file at the path replaces the kept one; one that does not open is
    // logged and leaves the table without data. Under 4 bytes: no codes.
    void Load(const char* pszPath);
    // A table of the name (without regard to case) goes first; the new one
    // loads the path. False (logged, nothing added) when the file does not
    // open or is too short for its six sections.
    bool AddGlyphTable(const char* pszName, const char* pszPath, const char* pszText);

    const base::global::CRntString& GetName() const { return m_sName; }
    // The file's bytes, null without data.
    const uint8_t* GetData() const { return m_pData; }
    uint16_t GetFirstCode() const { return m_uFirstCode; }
    // Last code minus first code plus one, in 16-bit arithmetic.
    uint16_t GetCodeCount() const { return m_uCodeCount; }
    // The glyph table of the name, or null.
    const SGlyphTable* FindGlyphTable(const char* pszName) const;
    uint32_t GetGlyphTableCount() const { return static_cast<uint32_t>(m_glyphTables.GetCount()); }

private:
    void ReleaseFile();

    base::global::CRntString m_sName;
    base::file::CRntFile m_file;
    const uint8_t* m_pData = nullptr;
    uint16_t m_uFirstCode = 0;
    uint16_t m_uCodeCount = 0;
    // Owned.
    base::global::CRntVectoredHash<SGlyphTable*> m_glyphTables;
};

}  // namespace GUI
