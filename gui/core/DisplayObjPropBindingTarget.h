// CDisplayObjPropBindingTarget: a property of a display object
// ("DisplayObjProp:HUD.LifeBar->Value"; "[Root]" is the GUI root). Holds the
// object weakly and looks for it again while it is missing.
#pragma once

#include "base/global/RntString.h"
#include "gui/core/BindingTarget.h"
#include "gui/core/GUIManager.h"

namespace GUI {

class CDisplayObjPropBindingTarget : public CBindingTarget {
public:
    // "path->property"; false unless two parts.
    bool Init(CBinding* pBinding, const char* pszSpec) override;
    // The value applied to the object as a one-entry property set.
    void SetValue(base::file::CRntFile& value) override;

    CDisplayObject* GetObject() const { return m_object.Get(); }

private:
    CDisplayObject* FindObject() const;

    bool m_bAccepted = false;
    base::global::CRntString m_sPath{""};
    base::global::CRntString m_sProperty{""};
    CDisplayObjectRef m_object;
};

}  // namespace GUI
