// CDisplayObjectAnimationDef: a named keyframed animation of a display object
// and its children: a root track set, a length in frames (the largest last
// key plus one over its tracks) and a loop flag. Tracks are added by property
// path: an optional dotted path of child names, a colon, the property name
// (split at the last colon; without one the root set's property).
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "gui/core/TrackSet.h"

namespace GUI {

class CDisplayObjectAnimationDef {
public:
    explicit CDisplayObjectAnimationDef(const base::global::CRntString& sName);

    const base::global::CRntString& GetName() const { return m_sName; }
    int32_t GetLength() const { return m_iLength; }
    bool IsLooping() const { return m_bLoop; }
    void SetLooping(bool bLoop) { m_bLoop = bLoop; }
    CTrackSet& GetRootSet() { return m_rootSet; }
    const CTrackSet& GetRootSet() const { return m_rootSet; }
    // The length becomes at least the given one.
    void RaiseLength(int32_t iLength) {
        if (iLength > m_iLength) m_iLength = iLength;
    }

    // Splits a property path at its last ":" into the dotted set path (may be
    // empty) and the property name.
    static void SplitPropertyPath(const base::global::CRntString& sPath, base::global::CRntString& sSetPath,
                                  base::global::CRntString& sProperty);

private:
    friend void RecomputeAnimationLength(CDisplayObjectAnimationDef& def);

    base::global::CRntString m_sName;
    int32_t m_iLength = 0;
    bool m_bLoop = false;
    CTrackSet m_rootSet;
};

// A track of the value type (float, CRntString or bool) from the key frames and
// the values paired from their starts (the longer list's rest is dropped); a
// track of the same path is replaced. The sets of the path are made when missing.
template <class T>
void AddTrack(const base::global::CRntString& sPropertyPath, CDisplayObjectAnimationDef& def,
              const base::global::CRntVector<int32_t>& frames, const base::global::CRntVector<T>& values);

// The set at the path's set part (none made) and the index of its track of the
// property; null when the set or the track is missing.
CTrackSet* FindTrack(CTrackSet& rootSet, const base::global::CRntString& sPropertyPath, int32_t& iIndex);

// The length made again from the tracks there are.
void RecomputeAnimationLength(CDisplayObjectAnimationDef& def);

}  // namespace GUI
