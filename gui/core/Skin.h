// CSkin: a named set of skin item types, each a tree of display-object
// definitions. Owns its definitions. Built by GUI scripts: a definition per
// dotted path (the first part names the item type, later parts its child
// definitions), and on-enter animation tracks for the states of an item type.
#pragma once

#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"

class CProps;

namespace GUI {

class CDisplayObjectDef;

class CSkin {
public:
    explicit CSkin(const base::global::CRntString& sName);
    ~CSkin();
    CSkin(const CSkin&) = delete;
    CSkin& operator=(const CSkin&) = delete;

    const base::global::CRntString& GetName() const { return m_sName; }
    // The item type of the name (without regard to case), or null.
    CDisplayObjectDef* FindItemType(const base::global::CRntString& sName) const;
    const base::global::CRntHash<CDisplayObjectDef*>& GetItemTypes() const { return m_itemTypes; }

    // One part: a new item type unless one of the name exists. Several: a new
    // child definition (a name may repeat) below the item type and the child
    // definitions the middle parts name. Takes the properties (may be null);
    // they are freed when nothing is made. The new definition, or null.
    CDisplayObjectDef* CreateItemTypeDef(const base::global::CRntString& sPath,
                                         const base::global::CRntString& sClassName, CProps* pProps);
    // A track (float, CRntString or bool) of the on-enter animation of the
    // item type's state; the state and its animation are made when missing.
    // False when the skin has no item type of the name.
    template <class T>
    bool AddOnEnterAnimationTrack(const base::global::CRntString& sItemType, const base::global::CRntString& sStateName,
                                  const base::global::CRntString& sPropertyPath,
                                  const base::global::CRntVector<int32_t>& frames,
                                  const base::global::CRntVector<T>& values);

private:
    base::global::CRntString m_sName;
    base::global::CRntHash<CDisplayObjectDef*> m_itemTypes;
};

}  // namespace GUI
