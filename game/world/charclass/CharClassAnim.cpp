// An animation of a character class: its record, tracks, frame events and their numbering.
#include "game/world/charclass/CharClassAnim.h"

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/world/charclass/ClassFileFields.h"
#include "game/world/charclass/SAnimEvent.h"
#include "game/world/charclass/Track.h"
#include "game/world/charclass/TrackRange.h"

using base::global::CRntString;
using namespace charclass_file;

// Reads one animation record and answers queries by track name and frame. Read takes the plain
// fields, sizes the frame lists, reads the tracks and hands the cursor to AddEvents, which files
// events through FileEvent and ends with NumberEvents. A frame without events has a null list, so
// each walk over the lists tests for null. The track queries build on one another: GetTrack finds
// the track, GetTrackRange the range in it, GetTrackRangeValue the block of that range, and each
// passes a null on.
CCharClassAnim::CCharClassAnim()
    : m_sGroup("DEFAULT"), m_Tracks(37, true, base::mem::E_ALLOC_RNTHASH), m_FrameEvents(0, 10) {}

CCharClassAnim::~CCharClassAnim() {
    for (auto* pElement = m_Tracks.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        base::mem::Delete(pElement->GetValue());
    }
    m_Tracks.Clear();
    for (TEventList* pList : m_FrameEvents) {
        if (pList == nullptr) continue;
        // The events go before their list, whose entries are the way to reach them.
        for (CIndexedEvent& event : *pList) base::mem::Delete(event.m_pEvent);
        base::mem::Delete(pList);
    }
    m_FrameEvents.Resize(0);
}

bool CCharClassAnim::Read(base::file::CRntFile& file) {
    CRntString sIgnoredGroup;
    if (!ReadText(file, m_sName) || !ReadInt(file, m_iFrameCount)) return false;
    // A count equal to the limit passes: its last frame is then 1048575, the highest that
    // FileEvent accepts.
    if (m_iFrameCount < 0 || m_iFrameCount > kMaxEventFrame) {
        LOG_DEBUG("world", "class animation %s: frame count %d refused", m_sName.CStr(), m_iFrameCount);
        return false;
    }
    if (!m_FrameEvents.Resize(uint32_t(m_iFrameCount))) return false;
    // FileEvent and the destructor take a non-null slot for a live list, so the slots are cleared
    // before anything is filed.
    for (TEventList*& pList : m_FrameEvents) pList = nullptr;
    // 45 frames give 1.5 seconds. Events filed past the frame count later lengthen the lists, not
    // the duration.
    m_fDuration = float(m_iFrameCount) / kFramesPerSecond;
    // The reads follow the order of the record and stop at the first failure. The last text is
    // read only to move the cursor on; m_sGroup keeps "DEFAULT".
    if (!ReadText(file, m_sResource) || !ReadInt(file, m_iPriority) || !ReadByte(file, m_uActionFlag) ||
        !ReadByte(file, m_uOptionA) || !ReadByte(file, m_uOptionB) || !ReadFloat(file, m_fBlendTime) ||
        !ReadByte(file, m_uOptionC) || !ReadByte(file, m_uOptionD) || !ReadText(file, m_sNextAction) ||
        !ReadText(file, sIgnoredGroup)) {
        return false;
    }
    int32_t iTracks = 0;
    if (!ReadCount(file, kMinTrack, iTracks)) return false;
    for (int32_t i = 0; i < iTracks; ++i) {
        CTrack* pTrack = base::mem::New<CTrack>(base::mem::E_ALLOC_LOGIC);
        if (pTrack == nullptr) return false;  // no memory: the read fails
        // The track belongs to this loop until Insert succeeds, so a failed read or insert deletes
        // it here. Tracks inserted earlier are left to the destructor.
        if (!pTrack->Read(file) || m_Tracks.Insert(pTrack->GetName(), pTrack) == nullptr) {
            base::mem::Delete(pTrack);
            return false;
        }
    }
    return AddEvents(file);
}

// On false the event still belongs to the caller, which must delete it.
bool CCharClassAnim::FileEvent(SAnimEvent* pEvent) {
    const int32_t iFrame = pEvent->m_iFrame;
    // A negative frame has no list; a frame past the limit would need lists beyond memory.
    if (iFrame < 0 || iFrame >= kMaxEventFrame) return false;
    const uint32_t uFrame = uint32_t(iFrame);
    const uint32_t uOldCount = m_FrameEvents.GetCount();
    if (uFrame >= uOldCount) {
        if (m_FrameEvents.GrowToIndex(uFrame) == nullptr) return false;  // no memory
        // With 30 lists and an event at frame 40, slots 30 to 40 are new and must be cleared.
        for (uint32_t i = uOldCount; i <= uFrame; ++i) m_FrameEvents[i] = nullptr;
    }
    TEventList*& pList = m_FrameEvents[uFrame];
    if (pList == nullptr) {
        pList = base::mem::New<TEventList>(base::mem::E_ALLOC_LOGIC);
        if (pList == nullptr) return false;  // no memory
    }
    CIndexedEvent indexed;
    indexed.m_pEvent = pEvent;
    return pList->PushBack(indexed) != nullptr;
}

bool CCharClassAnim::AddEvents(base::file::CRntFile& file) {
    int32_t iCount = 0;
    bool bOk = ReadCount(file, kMinEvent, iCount);
    for (int32_t i = 0; bOk && i < iCount; ++i) {
        SAnimEvent* pEvent = base::mem::New<SAnimEvent>(base::mem::E_ALLOC_LOGIC);
        if (pEvent == nullptr || !pEvent->Read(file)) {
            base::mem::Delete(pEvent);
            bOk = false;
            break;
        }
        // An event that cannot be filed is dropped alone and reading goes on, while a damaged
        // record ends the loop.
        if (!FileEvent(pEvent)) {
            LOG_DEBUG("world", "class animation %s: event %s at frame %d dropped", m_sName.CStr(),
                      pEvent->m_sName.CStr(), pEvent->m_iFrame);
            base::mem::Delete(pEvent);
        }
    }
    // Runs after a failure too, so the events already filed have valid indices.
    NumberEvents();
    return bOk;
}

// Counting restarts at 0 on each call, so indices can shift when more events are added. Events
// read for frames 5, 2 and 5 get 1, 0 and 2.
void CCharClassAnim::NumberEvents() {
    int32_t iIndex = 0;
    for (TEventList* pList : m_FrameEvents) {
        if (pList == nullptr) continue;
        for (CIndexedEvent& event : *pList) event.m_iIndex = iIndex++;
    }
}

CTrack* CCharClassAnim::GetTrack(const CRntString& sTrack) const {
    auto* pElement = m_Tracks.Find(sTrack);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

bool CCharClassAnim::IsFrameInTrack(const CRntString& sTrack, int32_t iFrame) const {
    return GetTrackRange(sTrack, iFrame) != nullptr;
}

CTrackRange* CCharClassAnim::GetTrackRange(const CRntString& sTrack, int32_t iFrame) const {
    CTrack* pTrack = GetTrack(sTrack);
    return pTrack != nullptr ? pTrack->FindRange(iFrame) : nullptr;
}

CProps* CCharClassAnim::GetTrackRangeValue(const CRntString& sTrack, int32_t iFrame) const {
    CTrackRange* pRange = GetTrackRange(sTrack, iFrame);
    return pRange != nullptr ? pRange->m_pValues : nullptr;
}

bool CCharClassAnim::GetTrackFloat(const CRntString& sTrack, int32_t iFrame, const CRntString& sName,
                                   float& fOut) const {
    CProps* pValues = GetTrackRangeValue(sTrack, iFrame);
    return pValues != nullptr && pValues->GetFloat(sName, fOut, false);
}

CCharClassAnim::TEventList* CCharClassAnim::GetFrameEvents(int32_t iFrame) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (iFrame < 0 || uint32_t(iFrame) >= m_FrameEvents.GetCount()) return nullptr;
    return m_FrameEvents[uint32_t(iFrame)];
}

int32_t CCharClassAnim::CountEvents() const {
    int32_t iCount = 0;
    for (TEventList* pList : m_FrameEvents) iCount += pList != nullptr ? pList->GetCount() : 0;
    return iCount;
}
