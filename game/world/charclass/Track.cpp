// An event track: its reader and the range search.
#include "game/world/charclass/Track.h"

#include "base/mem/Memory.h"
#include "game/world/charclass/ClassFileFields.h"
#include "game/world/charclass/TrackRange.h"

using namespace charclass_file;

// The ranges are raw pointers held in the list, and each range deletes its own property block, so
// deleting the ranges frees everything Read built, also after a read that failed halfway.
CTrack::~CTrack() {
    for (CTrackRange* pRange : m_Ranges) base::mem::Delete(pRange);
    m_Ranges.Clear();
}

bool CTrack::Read(base::file::CRntFile& file) {
    int32_t iCount = 0;
    if (!ReadText(file, m_sName) || !ReadCount(file, kMinRange, iCount)) return false;
    for (int32_t i = 0; i < iCount; ++i) {
        int32_t iStart = 0, iEnd = 0;
        if (!ReadInt(file, iStart) || !ReadInt(file, iEnd)) return false;
        CProps* pValues = ReadProps(file);
        if (pValues == nullptr) return false;  // damaged: the read fails
        // The block has no owner until it is stored in the range, so a failed allocation here must
        // delete it by hand.
        CTrackRange* pRange = base::mem::New<CTrackRange>(base::mem::E_ALLOC_LOGIC);
        if (pRange == nullptr) {
            base::mem::Delete(pValues);
            return false;
        }
        pRange->m_iStart = iStart;
        pRange->m_iEnd = iEnd;
        pRange->m_pValues = pValues;
        // By now the range owns the block, so when the list cannot take the range, deleting the
        // range frees both.
        if (m_Ranges.PushBack(pRange) == nullptr) {
            base::mem::Delete(pRange);
            return false;
        }
    }
    return true;
}

CTrackRange* CTrack::FindRange(int32_t iFrame) const {
    for (CTrackRange* pRange : m_Ranges) {
        if (pRange->Contains(iFrame)) return pRange;
    }
    return nullptr;
}
