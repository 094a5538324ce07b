// The scenario's navigation graph (".bgph"): points with their one-way links.
#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/global/RntVector.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/world/scenario/LevelRecordReader.h"
#include "game/world/scenario/NavigationPoint.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::math::CVector3D;

namespace {

// Stored sizes of a point and of a link.
constexpr uint32_t kPointSize = 12;
// A stored link is one 32-bit index into the points.
constexpr uint32_t kLinkSize = 4;

// Points read so far, deleted unless handed over.
struct SPendingPoints {
    // The vector owns its points until it is emptied, so every early return from the load frees
    // them.
    base::global::CRntVector<CNavigationPoint*> points;
    ~SPendingPoints() {
        for (uint32_t i = 0; i < points.GetCount(); ++i) base::mem::Delete(points[i]);
    }
};

}  // namespace

// Adds the file's points to those already held. The scenario's list is touched only at the very
// end, so a failed read leaves it as it was.
bool CScenario::LoadNavigationData(CRntFile& file) {
    if (file.GetData() == nullptr) return true;  // an empty file reads as empty
    file.Seek(0, 0);
    CLevelRecordReader reader(file, "navigation graph");
    int32_t iCount = 0;
    // A point takes at least 16 bytes, 12 for its position and 4 for its link count, which lets
    // the reader check the count against the file.
    if (!reader.ReadCount(kPointSize + kLinkSize, "points", iCount)) return false;

    SPendingPoints pending;
    for (int32_t i = 0; i < iCount; ++i) {
        float af[3];
        if (!reader.ReadFloats(af, 3)) return false;  // the count guarantees the room
        CNavigationPoint* pPoint = base::mem::New<CNavigationPoint>(base::mem::E_ALLOC_LOGIC);
        if (pPoint == nullptr || !pending.points.PushBack(pPoint)) {
            // The failed push left this point outside the pending list, so it has to be deleted
            // here.
            if (pPoint != nullptr) base::mem::Delete(pPoint);
            return false;
        }
        pPoint->m_vPosition = CVector3D(af[0], af[1], af[2]);
        // The corners start as offsets set at construction and become absolute here, so the
        // position must be assigned first.
        pPoint->m_vCornerA += pPoint->m_vPosition;
        pPoint->m_vCornerB += pPoint->m_vPosition;
    }

    // Link indices count from the list's start, held points first.
    base::global::CRntVector<CNavigationPoint*> all(uint32_t(m_NavigationPoints.GetCount() + iCount), 10);
    for (CNavigationPoint* pPoint : m_NavigationPoints) all.PushBack(pPoint);
    for (uint32_t i = 0; i < pending.points.GetCount(); ++i) all.PushBack(pending.points[i]);

    // Links are read in a second pass because a point may link to one that comes later in the
    // file.
    for (int32_t i = 0; i < iCount; ++i) {
        int32_t iLinks = 0;
        if (!reader.ReadCount(kLinkSize, "links", iLinks)) return false;
        CNavigationPoint* pPoint = pending.points[uint32_t(i)];
        for (int32_t j = 0; j < iLinks; ++j) {
            int32_t iIndex = 0;
            reader.ReadInt(iIndex);
            // An index outside the points (negative ones too) is ignored.
            if (iIndex < 0 || iIndex >= iCount || uint32_t(iIndex) >= all.GetCount()) {
                LOG_DEBUG("world", "navigation graph: point %d links to %d, not a point; ignored", i, iIndex);
                continue;
            }
            pPoint->m_Neighbours.PushBack(all[uint32_t(iIndex)]);
        }
    }

    for (uint32_t i = 0; i < pending.points.GetCount(); ++i) m_NavigationPoints.PushBack(pending.points[i]);
    // Hands over ownership: the scenario's list now holds these points, and without this the
    // destructor would delete them on return.
    pending.points.Resize(0);
    return true;
}

// False both when the file cannot be opened and when its content is damaged; only the second case
// is logged.
bool CScenario::LoadNavigationGraph(const char* szFileName) {
    PROJECT_ASSERT(szFileName != nullptr);
    CRntFile file;
    if (!file.Open(base::file::CPath(szFileName), base::global::CRntString("rb"))) return false;
    const bool bRead = LoadNavigationData(file);
    if (!bRead) LOG_DEBUG("world", "navigation graph '%s' is damaged; nothing read", szFileName);
    file.Close();
    return bRead;
}
