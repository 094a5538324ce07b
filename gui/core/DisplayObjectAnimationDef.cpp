// CDisplayObjectAnimationDef: property paths, adding and finding tracks.
#include "gui/core/DisplayObjectAnimationDef.h"

#include "base/global/RntList.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "gui/core/DisplayObjectTrack.h"

using base::global::CRntList;
using base::global::CRntString;
using base::global::CRntVector;

namespace GUI {

// Turns text property paths into places in a tree of track sets, so that keyed tracks can be
// stored in an animation definition and found again. Adding and finding share one path split and
// one walk down from the root set, but adding creates child sets on the way where finding gives
// up. Adding also keeps the definition's length in step with its tracks.
CDisplayObjectAnimationDef::CDisplayObjectAnimationDef(const CRntString& sName)
    : m_sName(sName), m_rootSet(CRntString("")) {}

// The last colon divides the path: "a.b:c" gives set path "a.b" and property "c", and "a:b:c"
// gives "a:b" and "c". Without a colon the set path is empty, which both callers take as the root
// set.
void CDisplayObjectAnimationDef::SplitPropertyPath(const CRntString& sPath, CRntString& sSetPath,
                                                   CRntString& sProperty) {
    const char* pText = sPath.CStr();
    int32_t iColon = -1;
    for (int32_t i = 0; i < sPath.GetLength(); ++i)
        if (pText[i] == ':') iColon = i;
    if (iColon < 0) {
        sSetPath = "";
        sProperty = sPath;
        return;
    }
    sSetPath = sPath.SubString(0, iColon);
    sProperty = sPath.SubString(iColon + 1, sPath.GetLength());
}

void RecomputeAnimationLength(CDisplayObjectAnimationDef& def) { def.m_iLength = def.m_rootSet.ComputeLength(); }

// The body lives in this source file, so a further value type needs its own explicit instantiation
// below or its callers fail to link.
template <class T>
void AddTrack(const CRntString& sPropertyPath, CDisplayObjectAnimationDef& def, const CRntVector<int32_t>& frames,
              const CRntVector<T>& values) {
    CRntString sSetPath;
    CRntString sProperty;
    CDisplayObjectAnimationDef::SplitPropertyPath(sPropertyPath, sSetPath, sProperty);
    auto* pTrack = base::mem::New<CDisplayObjectTrack<T>>(base::mem::E_ALLOC_GUI, &def, sProperty);
    PROJECT_ASSERT(pTrack != nullptr);
    // Keys pair up by index and the surplus of the longer vector is dropped: 3 frames with 2
    // values make 2 keys.
    const uint32_t uKeys = frames.GetCount() < values.GetCount() ? frames.GetCount() : values.GetCount();
    for (uint32_t i = 0; i < uKeys; ++i) pTrack->AddKey(frames[i], values[i]);

    CTrackSet* pSet = &def.GetRootSet();
    if (!sSetPath.IsEmpty()) {
        CRntList<CRntString> parts;
        CRntString::Split(sSetPath.CStr(), ".", parts);
        for (const CRntString& sPart : parts) {
            pSet = pSet->GetOrCreateChildSet(sPart);
            if (pSet == nullptr) {
                // No set holds the track yet, so it must be freed here.
                base::mem::Delete(pTrack);
                return;
            }
        }
    }
    // Must be read before ReplaceTrack, since afterwards the new track itself would be found under
    // this property.
    const bool bReplacing = pSet->FindTrackIndex(sProperty) >= 0;
    pSet->ReplaceTrack(pTrack);
    // A replaced track may have been the longest: the length follows the
    // tracks that stay.
    if (bReplacing) RecomputeAnimationLength(def);
    else def.RaiseLength(pTrack->GetLength());
}

template void AddTrack<float>(const CRntString&, CDisplayObjectAnimationDef&, const CRntVector<int32_t>&,
                              const CRntVector<float>&);
template void AddTrack<CRntString>(const CRntString&, CDisplayObjectAnimationDef&, const CRntVector<int32_t>&,
                                   const CRntVector<CRntString>&);
template void AddTrack<bool>(const CRntString&, CDisplayObjectAnimationDef&, const CRntVector<int32_t>&,
                             const CRntVector<bool>&);

// On success the index counts within the returned set, not the root; on failure the result is null
// and the index stays -1.
CTrackSet* FindTrack(CTrackSet& rootSet, const CRntString& sPropertyPath, int32_t& iIndex) {
    iIndex = -1;
    CRntString sSetPath;
    CRntString sProperty;
    CDisplayObjectAnimationDef::SplitPropertyPath(sPropertyPath, sSetPath, sProperty);
    CTrackSet* pSet = &rootSet;
    if (!sSetPath.IsEmpty()) {
        CRntList<CRntString> parts;
        CRntString::Split(sSetPath.CStr(), ".", parts);
        for (const CRntString& sPart : parts) {
            pSet = pSet->FindChildSet(sPart);
            if (pSet == nullptr) return nullptr;  // the path names no track set
        }
    }
    iIndex = pSet->FindTrackIndex(sProperty);
    return iIndex >= 0 ? pSet : nullptr;
}

}  // namespace GUI
