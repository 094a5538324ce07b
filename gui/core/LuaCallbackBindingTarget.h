// CLuaCallbackBindingTarget: a script function called with the value
// ("LuaCallback:hud.OnLifeChanged").
#pragma once

#include "base/global/RntString.h"
#include "gui/core/BindingTarget.h"

namespace GUI {

class CLuaCallbackBindingTarget : public CBindingTarget {
public:
    // The whole binding text is the dotted name; false when it holds a ":".
    bool Init(CBinding* pBinding, const char* pszSpec) override;
    // The function called with one argument of the value's letter ("fff" for a vector).
    void SetValue(base::file::CRntFile& value) override;

    const base::global::CRntString& GetFunctionName() const { return m_sFunction; }

private:
    bool m_bAccepted = false;
    base::global::CRntString m_sFunction{""};
};

}  // namespace GUI
