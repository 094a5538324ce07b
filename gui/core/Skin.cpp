// CSkin: item types by name, definitions by dotted path, state animations.
#include "gui/core/Skin.h"

#include "base/global/RntList.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectAnimationDef.h"
#include "gui/core/DisplayObjectDef.h"
#include "gui/core/DisplayObjectStateDef.h"

using base::global::CRntList;
using base::global::CRntString;
using base::global::CRntVector;

namespace GUI {

// Keeps the item types in a hash by name and hangs further definitions below them as children, so
// a dotted path is resolved by one hash look-up and then a walk down the tree. Animation tracks
// are added to an item type that must exist already. Creation and track calls both go through
// FindItemType, and a failed look-up leaves the skin unchanged.
CSkin::CSkin(const CRntString& sName) : m_sName(sName), m_itemTypes(37) {}

CSkin::~CSkin() {
    // The hash holds plain pointers, so the definitions are deleted while its elements can still
    // be walked.
    for (auto* e = m_itemTypes.GetHead(); e != nullptr; e = e->m_pNext) base::mem::Delete(e->GetValue());
    m_itemTypes.Clear();
}

CDisplayObjectDef* CSkin::FindItemType(const CRntString& sName) const {
    const auto* e = m_itemTypes.Find(sName);
    return e != nullptr ? e->GetValue() : nullptr;
}

CDisplayObjectDef* CSkin::CreateItemTypeDef(const CRntString& sPath, const CRntString& sClassName, CProps* pProps) {
    CRntList<CRntString> parts;
    CRntString::Split(sPath.CStr(), ".", parts);
    CDisplayObjectDef* pMade = nullptr;
    if (parts.GetCount() == 1) {
        const CRntString& sName = parts.GetHead()->m_value;
        // A taken name keeps its first definition; the call then returns null.
        if (FindItemType(sName) == nullptr) {
            pMade = base::mem::New<CDisplayObjectDef>(base::mem::E_ALLOC_GUI, sName, sClassName, pProps);
            PROJECT_ASSERT(pMade != nullptr);
            m_itemTypes.Insert(sName, pMade);
        }
    } else if (parts.GetCount() > 1) {
        CDisplayObjectDef* pParent = FindItemType(parts.GetHead()->m_value);
        auto* n = parts.GetHead()->m_pNext;
        // Stops with n on the last part, the name of the new child. For "A.B.C" the parent goes
        // from A to B and C is made below B; for "A.B" the loop does not run. An unknown middle
        // part turns the parent null and nothing is made.
        for (; pParent != nullptr && n->m_pNext != nullptr; n = n->m_pNext) pParent = pParent->FindChildDef(n->m_value);
        if (pParent != nullptr) {
            pMade = base::mem::New<CDisplayObjectDef>(base::mem::E_ALLOC_GUI, n->m_value, sClassName, pProps);
            PROJECT_ASSERT(pMade != nullptr);
            pParent->AppendChildDef(pMade);
        }
    }
    // No definition took the properties over, so they are freed here; the caller must not use them
    // after either outcome.
    if (pMade == nullptr) base::mem::Delete(pProps);
    return pMade;
}

template <class T>
bool CSkin::AddOnEnterAnimationTrack(const CRntString& sItemType, const CRntString& sStateName,
                                     const CRntString& sPropertyPath, const CRntVector<int32_t>& frames,
                                     const CRntVector<T>& values) {
    // The name is looked up whole, not split at dots, so tracks go to an item type's own states.
    CDisplayObjectDef* pItemType = FindItemType(sItemType);
    if (pItemType == nullptr) return false;  // no item type of that name in the skin
    CDisplayObjectStateDef* pState = pItemType->GetOrCreateStateDef(sStateName);
    AddTrack<T>(sPropertyPath, *pState->GetOrCreateOnEnterAnimation(), frames, values);
    return true;
}

// The template's body is in this source file, so other sources can link only to the types
// instantiated here; a further value type needs its own line.
template bool CSkin::AddOnEnterAnimationTrack<float>(const CRntString&, const CRntString&, const CRntString&,
                                                     const CRntVector<int32_t>&, const CRntVector<float>&);
template bool CSkin::AddOnEnterAnimationTrack<CRntString>(const CRntString&, const CRntString&, const CRntString&,
                                                          const CRntVector<int32_t>&, const CRntVector<CRntString>&);
template bool CSkin::AddOnEnterAnimationTrack<bool>(const CRntString&, const CRntString&, const CRntString&,
                                                    const CRntVector<int32_t>&, const CRntVector<bool>&);

}  // namespace GUI
