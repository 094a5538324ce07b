// CDisplayObjectDef: the description of a skin item type, or of one child of
// it: the property set applied to the object, its states (each with an
// on-enter animation) and the child definitions that configure or create the
// children of a container. Owns its properties, states and children; every
// list keeps the order of creation, which is the order of application.
#pragma once

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "game/core/types/TypeRegistration.h"

class CProps;

namespace GUI {

class CDisplayObjectStateDef;

class CDisplayObjectDef : public CTypedObject {
    DECLARE_TYPE(CDisplayObjectDef, CTypedObject)
public:
    // Both names empty, no properties.
    CDisplayObjectDef();
    // Takes the properties (may be null).
    CDisplayObjectDef(const base::global::CRntString& sName, const base::global::CRntString& sClassName,
                      CProps* pProps);
    ~CDisplayObjectDef() override;
    CDisplayObjectDef(const CDisplayObjectDef&) = delete;
    CDisplayObjectDef& operator=(const CDisplayObjectDef&) = delete;

    // The first child definition of the name (without regard to case), or null.
    CDisplayObjectDef* FindChildDef(const base::global::CRntString& sName) const;
    // At the end of the child list; the child's parent is set.
    void AppendChildDef(CDisplayObjectDef* pChild);
    // The first state definition of the name, or null.
    CDisplayObjectStateDef* FindStateDef(const base::global::CRntString& sName) const;
    // The state definition of the name, appended (without animation) when missing.
    CDisplayObjectStateDef* GetOrCreateStateDef(const base::global::CRntString& sName);

    const base::global::CRntString& GetName() const { return m_sName; }
    const base::global::CRntString& GetClassName() const { return m_sClassName; }
    CProps* GetProps() const { return m_pProps; }
    const base::global::CRntList<CDisplayObjectStateDef*>& GetStateDefs() const { return m_stateDefs; }
    CDisplayObjectDef* GetParent() const { return m_pParent; }
    bool IsCreateWhenMissing() const { return m_bCreateWhenMissing; }
    void SetCreateWhenMissing(bool bCreate) { m_bCreateWhenMissing = bCreate; }
    const base::global::CRntList<CDisplayObjectDef*>& GetChildDefs() const { return m_childDefs; }

private:
    base::global::CRntString m_sName;
    base::global::CRntString m_sClassName;
    CProps* m_pProps = nullptr;
    base::global::CRntList<CDisplayObjectStateDef*> m_stateDefs;
    CDisplayObjectDef* m_pParent = nullptr;
    bool m_bCreateWhenMissing = true;
    base::global::CRntList<CDisplayObjectDef*> m_childDefs;
};

}  // namespace GUI
