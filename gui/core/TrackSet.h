// CTrackSet: the tracks of one display object in an animation definition,
// with the sets of its children by name. Owns its tracks and child sets.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"

namespace GUI {

class CDisplayObject;
class IDisplayObjectTrack;

class CTrackSet {
public:
    explicit CTrackSet(const base::global::CRntString& sName);
    ~CTrackSet();
    CTrackSet(const CTrackSet&) = delete;
    CTrackSet& operator=(const CTrackSet&) = delete;

    // Every track's value at the frame goes to the object as offset properties;
    // then each child set to the container's direct child of its name (a
    // missing child is skipped, an object that is no container takes none).
    void Apply(int32_t iFrame, bool bLoop, CDisplayObject* pObject) const;

    // The child set of the name (without regard to case), or null.
    CTrackSet* FindChildSet(const base::global::CRntString& sName) const;
    // The child set of the name, appended when missing.
    CTrackSet* GetOrCreateChildSet(const base::global::CRntString& sName);
    // The index of the track of the property (without regard to case); -1 when none.
    int32_t FindTrackIndex(const base::global::CRntString& sPropertyName) const;
    // A track of the same property goes and the set's last track takes its
    // place; then the track (owned from now on) is appended.
    void ReplaceTrack(IDisplayObjectTrack* pTrack);
    // The track at the index goes and the set's last track takes its place.
    void RemoveTrack(int32_t iIndex);
    // The largest track length here and in the child sets.
    int32_t ComputeLength() const;

    const base::global::CRntString& GetName() const { return m_sName; }
    const base::global::CRntVector<IDisplayObjectTrack*>& GetTracks() const { return m_tracks; }
    const base::global::CRntVector<CTrackSet*>& GetChildSets() const { return m_childSets; }

private:
    base::global::CRntString m_sName;
    base::global::CRntVector<IDisplayObjectTrack*> m_tracks;
    base::global::CRntVector<CTrackSet*> m_childSets;
};

}  // namespace GUI
