// The map definition of one scenario and its reader.
#include "gui/minimap/MinimapScenarioDef.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "gui/minimap/MinimapRecordReader.h"

using base::file::CRntFile;
using base::global::CRntString;
using TEntityInfo = SMinimapCellDef::SLogicEntityInfo;

namespace {

// Loads one scenario's binary map and answers lookups on it. InitFromFile checks the header and
// hands the stream to InitFromData, which drops the old cells, reads the placement and grid size,
// then reads the cells with their entities through one shared record reader. Triggers enter their
// cell in the exit table during this reading; walls and exit directions come last, because they
// depend on neighbouring cells. Both tables point to the same cells, and m_Cells is the one they
// are freed through.
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kCellBuckets = 37;
constexpr uint32_t kExitBuckets = 13;

// The key of the cell at (x, y): both numbers, so no two places share one.
CRntString CellKey(int32_t iX, int32_t iY) {
    // The longest key, "-2147483648,-2147483648", has 23 characters, so 24 bytes hold it with its
    // terminator.
    char acKey[24];
    std::snprintf(acKey, sizeof(acKey), "%d,%d", iX, iY);
    return CRntString(acKey);
}

// With the text "trigger", a class "triggerArea" matches only when bExact is false, and "Trigger"
// only when it is true.
bool ClassMatches(const CRntString& sClass, const char* szText, bool bExact) {
    if (bExact) return sClass == szText;
    return std::strstr(sClass.CStr(), szText) != nullptr;
}

}  // namespace

CMinimapScenarioDef::CMinimapScenarioDef(CMinimapSectionDef* pSection, const CRntString& sName)
    : m_pSection(pSection),
      m_sName(sName),
      m_ExitTable(kExitBuckets, true, base::mem::E_ALLOC_RNTHASH),
      m_Cells(kCellBuckets, true, base::mem::E_ALLOC_RNTHASH) {}

CMinimapScenarioDef::~CMinimapScenarioDef() { ClearCells(); }

// The exit table borrows its cells, so it is emptied without deleting; each cell is then deleted
// once through m_Cells. No lookup may run until both tables are empty.
void CMinimapScenarioDef::ClearCells() {
    m_ExitTable.Clear();
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->GetNext()) base::mem::Delete(e->m_value);
    m_Cells.Clear();
}

bool CMinimapScenarioDef::InitFromFile(const char* szPath) {
    PROJECT_ASSERT(szPath != nullptr);
    CRntFile file;
    if (!file.Open(base::file::CPath(szPath), CRntString("rb"))) {
        LOG_WARN("minimap", "CMinimapScenarioDef::InitFromFile: Error opening minimap scenario file '%s'", szPath);
        return false;
    }
    // Checked before InitFromData clears anything, so a rejected file leaves the cells already
    // held in place.
    if (!CMinimapRecordReader(file, szPath).HasHeader("BQVMSD01")) {
        LOG_WARN("minimap", "'%s' is no scenario map (no \"BQVMSD01\" header): the scenario is left off the minimap",
                 szPath);
        file.Close();
        return false;
    }
    // A cut file still counts as loaded: the cells read so far stay usable and the result is true.
    if (!InitFromData(file, szPath))
        LOG_WARN("minimap", "'%s' ends inside a record: the scenario map keeps what was read", szPath);
    file.Close();
    return true;
}

bool CMinimapScenarioDef::InitFromData(CRntFile& file, const char* szWhat) {
    ClearCells();
    CMinimapRecordReader reader(file, szWhat);
    reader.SkipTo(kHeaderSize);
    // The name the level file gave stays when the data holds none.
    reader.Text(m_sName);
    // Values 0 and 1 are the origin, 2 to 5 the further floats, 6 and 7 the cell size. Missing
    // ones stay 0, and a cell size of 0 makes WorldToCell refuse every position.
    float afPlacement[8] = {};
    for (float& f : afPlacement) reader.Float(f);
    m_fOriginX = afPlacement[0];
    m_fOriginY = afPlacement[1];
    for (int i = 0; i < 4; ++i) m_afFurther[i] = afPlacement[2 + i];
    for (float& f : m_afZero) f = 0.0f;
    m_fCellWidth = afPlacement[6];
    m_fCellHeight = afPlacement[7];
    m_iColumns = 0;
    m_iRows = 0;
    reader.Int(m_iColumns);
    reader.Int(m_iRows);
    int32_t iCells = 0;
    reader.Int(iCells);
    // The count comes from the file, so the data check ends the loop when the count promises more
    // cells than there are. A zero or negative count reads none.
    for (int32_t i = 0; i < iCells && reader.HasData(); ++i) ReadCell(reader);
    // Needs the complete table: a neighbour may stand later in the file than the cell it borders.
    DeriveWallsAndExits();
    return !reader.WasCut();
}

void CMinimapScenarioDef::ReadCell(CMinimapRecordReader& reader) {
    SMinimapCellDef* pCell = base::mem::New<SMinimapCellDef>(base::mem::E_ALLOC_GUI, this);
    if (pCell == nullptr) {
        LOG_WARN("minimap", "%s: no memory for a cell", m_sName.CStr());
        // Leaves no data to read, so the counting loops stop instead of taking the rest of this
        // record for the next cell.
        reader.SkipTo(UINT32_MAX);
        return;
    }
    int32_t iX = 0, iY = 0, iKind = 0, iWalls = 0;
    // The dropped fields must still be read, or every later field would be taken from the wrong
    // bytes.
    uint8_t auDropped[2] = {};
    float fDropped = 0.0f;
    reader.Int(iX);
    reader.Int(iY);
    reader.Int(iKind);
    reader.Byte(auDropped[0]);
    reader.Byte(auDropped[1]);
    reader.Float(fDropped);
    reader.Int(iWalls);
    pCell->m_iX = int16_t(iX);
    pCell->m_iY = int16_t(iY);
    pCell->m_iKind = iKind;
    // A number from 0 to 255 is taken as the wall bits; one outside, such as -1 or 256, asks for
    // automatic walls.
    pCell->m_uWalls = iWalls >= 0 && iWalls <= 255 ? uint8_t(iWalls) : SMinimapCellDef::kWallsAutomatic;
    // The limits start inverted, so the first cell sets all four; while no cell has been read, the
    // minimum stays above the maximum.
    if (pCell->m_iX < m_iMinCellX) m_iMinCellX = pCell->m_iX;
    if (pCell->m_iY < m_iMinCellY) m_iMinCellY = pCell->m_iY;
    if (pCell->m_iX > m_iMaxCellX) m_iMaxCellX = pCell->m_iX;
    if (pCell->m_iY > m_iMaxCellY) m_iMaxCellY = pCell->m_iY;

    int32_t iEntities = 0;
    reader.Int(iEntities);
    for (int32_t i = 0; i < iEntities && reader.HasData(); ++i) ReadLogicEntity(reader, pCell);

    // A second cell at one place is entered too: lookups find it, walks meet both.
    if (m_Cells.Insert(CellKey(pCell->m_iX, pCell->m_iY), pCell) == nullptr) base::mem::Delete(pCell);
}

void CMinimapScenarioDef::ReadLogicEntity(CMinimapRecordReader& reader, SMinimapCellDef* pCell) {
    TEntityInfo* pInfo = base::mem::New<TEntityInfo>(base::mem::E_ALLOC_GUI, this);
    // The entity joins the cell before its fields are read, so one cut short stays in the list
    // with presets and is owned by the cell.
    if (pInfo == nullptr || pCell->m_LogicEntities.PushBack(pInfo) == nullptr) {
        LOG_WARN("minimap", "%s: no memory for a logic entity", m_sName.CStr());
        if (pInfo != nullptr) base::mem::Delete(pInfo);
        reader.SkipTo(UINT32_MAX);
        return;
    }
    reader.Text(pInfo->m_sName);
    reader.Text(pInfo->m_sClass);
    reader.Int(pInfo->m_iValue);
    reader.Float(pInfo->m_vPosition.x);
    reader.Float(pInfo->m_vPosition.y);
    reader.Float(pInfo->m_vPosition.z);
    pInfo->m_iCellX = pCell->m_iX;
    pInfo->m_iCellY = pCell->m_iY;

    int32_t iProperties = 0;
    reader.Int(iProperties);
    for (int32_t i = 0; i < iProperties && reader.HasData(); ++i) {
        // Fresh strings for each pair keep a cut record from repeating the previous pair's text.
        CRntString sName = "";
        CRntString sValue = "";
        reader.Text(sName);
        reader.Text(sValue);
        pInfo->m_Properties.SetString(sName, sValue.CStr());
    }

    // The first trigger naming a scenario gives that scenario's exit cell.
    if (std::strcmp(pInfo->m_sClass.CStr(), "trigger") == 0) {
        const CRntString sKey("s_ActionScenarioLevel");
        CRntString sTarget;
        // The lookup before the insert keeps the first trigger: if cells (0,0) and (3,1) both name
        // one target, FindExitCell gives (0,0).
        if (pInfo->m_Properties.GetType(sKey) == 's' && pInfo->m_Properties.GetString(sKey, sTarget, false) &&
            m_ExitTable.Find(sTarget) == nullptr) {
            m_ExitTable.Insert(sTarget, pCell);
        }
    }
    pInfo->AssignSecretCategory();
    if (IsSecretLogicEntityClass(pInfo->m_sClass)) ++pCell->m_uSecretCount;
}

// A place without a cell counts as closed, so automatic cells get walls along the map's edge.
bool CMinimapScenarioDef::IsOpenAt(int32_t iX, int32_t iY) const {
    const SMinimapCellDef* pCell = FindCell(iX, iY);
    return pCell != nullptr && pCell->IsOpen();
}

void CMinimapScenarioDef::DeriveWallsAndExits() {
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->GetNext()) {
        SMinimapCellDef* pCell = e->m_value;
        const int32_t x = pCell->m_iX, y = pCell->m_iY;
        // The sides in the order an exit is looked for: up, down, left, right.
        const struct {
            uint8_t uBit;
            bool bOpen;
        } sides[] = {{SMinimapCellDef::kWallUp, IsOpenAt(x, y + 1)},
                     {SMinimapCellDef::kWallDown, IsOpenAt(x, y - 1)},
                     {SMinimapCellDef::kWallLeft, IsOpenAt(x - 1, y)},
                     {SMinimapCellDef::kWallRight, IsOpenAt(x + 1, y)}};
        if (pCell->m_uWalls == SMinimapCellDef::kWallsAutomatic) {
            // The automatic marker must go first, or its bits would remain among the walls. With
            // open neighbours only above and to the right, the cell gets the down and left bits.
            pCell->m_uWalls = 0;
            for (const auto& side : sides) {
                if (!side.bOpen) pCell->m_uWalls |= side.uBit;
            }
            continue;
        }
        for (const auto& side : sides) {
            // An exit is a side with neither a wall nor an open neighbour. If both down and right
            // qualify, down wins by the order of the sides. Automatic cells have no such side, as
            // theirs are all walled.
            if ((pCell->m_uWalls & side.uBit) == 0 && !side.bOpen) {
                pCell->m_uExitDirection = side.uBit;
                break;
            }
        }
    }
}

SMinimapCellDef* CMinimapScenarioDef::FindCell(int32_t iX, int32_t iY) const {
    // Cells lie at 16-bit places; a place beyond them holds none.
    if (iX != int16_t(iX) || iY != int16_t(iY)) return nullptr;
    const auto* pElement = m_Cells.Find(CellKey(iX, iY));
    return pElement != nullptr ? pElement->m_value : nullptr;
}

SMinimapCellDef* CMinimapScenarioDef::FindExitCell(const CRntString& sTarget) const {
    const auto* pElement = m_ExitTable.Find(sTarget);
    return pElement != nullptr ? pElement->m_value : nullptr;
}

bool CMinimapScenarioDef::WorldToCell(float fX, float fY, int32_t& iCellX, int32_t& iCellY) const {
    if (m_fCellWidth == 0.0f || m_fCellHeight == 0.0f) return false;
    // With origin 100 and width 20, x = 150 gives 2.5 and so cell 2; x = 90 gives -0.5 and so cell
    // 0.
    const float fCellX = std::trunc((fX - m_fOriginX) / m_fCellWidth);
    const float fCellY = std::trunc((fY - m_fOriginY) / m_fCellHeight);
    // Also false for NaN: every compare fails.
    constexpr float kLimit = 2147483648.0f;
    // The upper bound is excluded because 2147483648 does not fit an int32_t, while its negative
    // does. The outputs stay untouched on failure.
    if (!(fCellX >= -kLimit && fCellX < kLimit && fCellY >= -kLimit && fCellY < kLimit)) return false;
    iCellX = int32_t(fCellX);
    iCellY = int32_t(fCellY);
    return true;
}

int32_t CMinimapScenarioDef::CountLogicEntities(const char* szClass, bool bExact) const {
    PROJECT_ASSERT(szClass != nullptr);
    int32_t iCount = 0;
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->GetNext()) {
        for (const TEntityInfo* pInfo : e->m_value->m_LogicEntities) {
            if (ClassMatches(pInfo->m_sClass, szClass, bExact)) ++iCount;
        }
    }
    return iCount;
}

// Appends to the list without clearing it. The entities still belong to their cells, so the
// pointers end when the cells are cleared.
void CMinimapScenarioDef::CollectLogicEntities(const char* szClass, bool bExact, TEntityList& out) const {
    PROJECT_ASSERT(szClass != nullptr);
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->GetNext()) {
        for (TEntityInfo* pInfo : e->m_value->m_LogicEntities) {
            if (ClassMatches(pInfo->m_sClass, szClass, bExact)) out.PushBack(pInfo);
        }
    }
}

int32_t CMinimapScenarioDef::DirectionFromName(const char* szName) {
    // The position in this array is the returned number, so "Up" gives 2. These numbers are not
    // the wall bits, and their order differs from that of the exit search.
    static const char* const kNames[SMinimapTransitionDef::kCount] = {"Left", "Right", "Up", "Down"};
    for (int32_t i = 0; i < SMinimapTransitionDef::kCount; ++i) {
        if (CRntString::Compare(szName, kNames[i]) == 0) return i;
    }
    return kNoDirection;
}
