// CTrackSet: evaluation into a property set, child sets, track replacement.
#include "gui/core/TrackSet.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/IDisplayObjectTrack.h"

using base::global::CRntString;

namespace GUI {

// Holds an animation as a tree that mirrors the display objects: tracks for one object, and child
// sets matched by name to the children of a container. Apply gathers the track values of a frame,
// hands them to the object and recurses into the child sets. The set owns what it stores, so
// replacing or removing a track deletes it.
CTrackSet::CTrackSet(const CRntString& sName) : m_sName(sName) {}

CTrackSet::~CTrackSet() {
    for (IDisplayObjectTrack* pTrack : m_tracks) base::mem::Delete(pTrack);
    // Each child set deletes its own tracks and sets in turn, so the whole tree goes.
    for (CTrackSet* pSet : m_childSets) base::mem::Delete(pSet);
}

void CTrackSet::Apply(int32_t iFrame, bool bLoop, CDisplayObject* pObject) const {
    PROJECT_ASSERT(pObject != nullptr);
    // The tracks share one property set, so the object receives the values of a frame in a single
    // call, or no call when nothing was written.
    CProps values(base::mem::E_ALLOC_GUI, base::mem::E_ALLOC_GUI);
    for (const IDisplayObjectTrack* pTrack : m_tracks) pTrack->Apply(iFrame, bLoop, values);
    if (values.GetCount() > 0) pObject->ApplyOffsetProperties(values);
    if (m_childSets.GetCount() == 0) return;
    auto* pContainer = pObject->IsA(CDisplayObjectContainer::GetStaticType())
                           ? static_cast<CDisplayObjectContainer*>(pObject)
                           : nullptr;
    if (pContainer == nullptr) return;  // child tracks apply to containers only
    for (const CTrackSet* pSet : m_childSets)
        if (CDisplayObject* pChild = pContainer->FindChild(pSet->GetName())) pSet->Apply(iFrame, bLoop, pChild);
}

CTrackSet* CTrackSet::FindChildSet(const CRntString& sName) const {
    for (CTrackSet* pSet : m_childSets)
        if (pSet->GetName() == sName.CStr()) return pSet;
    return nullptr;
}

CTrackSet* CTrackSet::GetOrCreateChildSet(const CRntString& sName) {
    if (CTrackSet* pFound = FindChildSet(sName)) return pFound;
    auto* pSet = base::mem::New<CTrackSet>(base::mem::E_ALLOC_GUI, sName);
    PROJECT_ASSERT(pSet != nullptr);
    // A set that could not be stored has no owner, so it is deleted here and the caller must
    // expect null.
    if (!m_childSets.PushBack(pSet)) {
        base::mem::Delete(pSet);
        return nullptr;
    }
    return pSet;
}

int32_t CTrackSet::FindTrackIndex(const CRntString& sPropertyName) const {
    for (uint32_t i = 0; i < m_tracks.GetCount(); ++i)
        if (m_tracks[i]->GetPropertyName() == sPropertyName.CStr()) return static_cast<int32_t>(i);
    return -1;
}

void CTrackSet::ReplaceTrack(IDisplayObjectTrack* pTrack) {
    PROJECT_ASSERT(pTrack != nullptr);
    // The track passed must not be in this set already, since the stored one of the same property
    // is deleted before the append.
    const int32_t iIndex = FindTrackIndex(pTrack->GetPropertyName());
    if (iIndex >= 0) RemoveTrack(iIndex);
    // Ownership has passed even when the append is refused, so the track is deleted rather than
    // leaked.
    if (!m_tracks.PushBack(pTrack)) base::mem::Delete(pTrack);
}

void CTrackSet::RemoveTrack(int32_t iIndex) {
    PROJECT_ASSERT(iIndex >= 0 && static_cast<uint32_t>(iIndex) < m_tracks.GetCount());
    const uint32_t uLast = m_tracks.GetCount() - 1;
    base::mem::Delete(m_tracks[static_cast<uint32_t>(iIndex)]);
    // Removing index 1 from A, B, C, D leaves A, D, C, so indexes kept from before may be stale.
    // For the last index the slot is written onto itself and then cut off.
    m_tracks[static_cast<uint32_t>(iIndex)] = m_tracks[uLast];
    m_tracks.Resize(uLast);
}

int32_t CTrackSet::ComputeLength() const {
    int32_t iLength = 0;
    for (const IDisplayObjectTrack* pTrack : m_tracks)
        if (pTrack->GetLength() > iLength) iLength = pTrack->GetLength();
    for (const CTrackSet* pSet : m_childSets)
        if (pSet->ComputeLength() > iLength) iLength = pSet->ComputeLength();
    return iLength;
}

}  // namespace GUI
