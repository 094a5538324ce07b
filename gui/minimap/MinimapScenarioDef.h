// CMinimapScenarioDef: the map of one scenario (room) of a level: its cell
// grid read from "<scenario>.bqvmsd", its four transitions from the level's
// minimap file, and what the reader derives: automatic walls, exits, the exit
// table (a trigger's target scenario to its cell) and the secrets per cell.
// Owned by its section (tag 13); it owns its cells and their entities.
//
// The file (little-endian): 8 header bytes, the name ("s"), the placement
// ("ffffffff": origin x and y, four further floats, cell width and height),
// the grid ("ii": columns, rows) and a cell count, then per cell "iiibbfi"
// (x, y, kind, two bytes and a float dropped, walls), an entity count and per
// entity "ssifff" (name, class, value, position), a property count and its
// "ss" records. A field the data cannot hold keeps its preset (0, empty), and
// a count stops at the end of the data.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "gui/minimap/MinimapCellDef.h"
#include "gui/minimap/MinimapTransitionDef.h"

namespace base::file {
class CRntFile;
}
class CMinimapRecordReader;
class CMinimapSectionDef;

class CMinimapScenarioDef {
public:
    using TCellTable = base::global::CRntHash<SMinimapCellDef*>;
    using TEntityList = base::global::CRntList<SMinimapCellDef::SLogicEntityInfo*>;
    // What DirectionFromName gives for a name that is no direction.
    static constexpr int32_t kNoDirection = 2147483647;

    // An empty definition of the section under the name.
    CMinimapScenarioDef(CMinimapSectionDef* pSection, const base::global::CRntString& sName);
    CMinimapScenarioDef(const CMinimapScenarioDef&) = delete;
    CMinimapScenarioDef& operator=(const CMinimapScenarioDef&) = delete;
    // Frees every cell with its logic entities, both tables and the texts.
    ~CMinimapScenarioDef();

    // Reads the file at the path; false, with a message, when it cannot be opened
    // or does not start with its "BQVMSD01" header. A file that ends inside a
    // record keeps what was read, also with a message.
    bool InitFromFile(const char* szPath);
    // Reads a file's bytes from the start of the stream (szWhat names it in debug
    // lines); false when the data ends inside a record.
    bool InitFromData(base::file::CRntFile& file, const char* szWhat);

    // The cell at (x, y); the later one of two at one place; null when none.
    SMinimapCellDef* FindCell(int32_t iX, int32_t iY) const;
    // The cell of the first trigger that names the target scenario; null when none.
    SMinimapCellDef* FindExitCell(const base::global::CRntString& sTarget) const;
    // The cell a world position lies in, each axis cut toward zero; false when a
    // cell size is 0 or the result is no integer.
    bool WorldToCell(float fX, float fY, int32_t& iCellX, int32_t& iCellY) const;
    // The logic entities of every cell, in table order, whose class equals the text
    // (letter case ignored) when bExact, else contains it (letter case counts).
    int32_t CountLogicEntities(const char* szClass, bool bExact) const;
    void CollectLogicEntities(const char* szClass, bool bExact, TEntityList& out) const;
    // "Left", "Right", "Up", "Down" (letter case ignored) give 0 to 3; else kNoDirection.
    static int32_t DirectionFromName(const char* szName);

    // The cells, in the order they were read.
    const TCellTable& GetCells() const { return m_Cells; }

    CMinimapSectionDef* m_pSection;
    base::global::CRntString m_sName;
    int32_t m_iFirstValue = 0;
    int32_t m_iSecondValue = 0;
    float m_afReserved[2] = {0.0f, 0.0f};
    // World position of the lower-left corner of cell (0, 0).
    float m_fOriginX = 0.0f;
    float m_fOriginY = 0.0f;
    float m_afFurther[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // read and kept; unused
    float m_afZero[3] = {0.0f, 0.0f, 0.0f};
    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
    int32_t m_iColumns = 0;
    int32_t m_iRows = 0;
    // The range of the cells read.
    int32_t m_iMinCellX = 2147483647;
    int32_t m_iMinCellY = 2147483647;
    int32_t m_iMaxCellX = -2147483647 - 1;
    int32_t m_iMaxCellY = -2147483647 - 1;
    SMinimapTransitionDef m_aTransitions[SMinimapTransitionDef::kCount];

private:
    // Reads one cell block with its entities and enters it.
    void ReadCell(CMinimapRecordReader& reader);
    // Reads one entity block into the cell.
    void ReadLogicEntity(CMinimapRecordReader& reader, SMinimapCellDef* pCell);
    // The automatic walls and the exit direction of every cell.
    void DeriveWallsAndExits();
    // Whether the cell at (x, y) exists and connects to its neighbours.
    bool IsOpenAt(int32_t iX, int32_t iY) const;
    // Frees every cell and empties both tables.
    void ClearCells();

    // Target scenario to the cell of its first trigger (letter case counts).
    TCellTable m_ExitTable;
    // The cells under their (x, y) (letter case counts), in the order read.
    TCellTable m_Cells;
};
