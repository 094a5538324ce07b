// Binding values delivered to script functions.
#include "gui/core/LuaCallbackBindingTarget.h"

#include <cstring>

#include "game/core/script/ScriptCall.h"
#include "gui/core/Binding.h"
#include "gui/core/BindingValue.h"

namespace GUI {

// Passes a bound value on to a script function. Init keeps the whole binding text as the
// function's name and refuses null or text with a ":"; only once it has accepted does SetValue
// read the value by the binding's letter and call the function.
bool CLuaCallbackBindingTarget::Init(CBinding* pBinding, const char* pszSpec) {
    CBindingTarget::Init(pBinding, pszSpec);
    if (pszSpec == nullptr || std::strchr(pszSpec, ':') != nullptr) return false;
    m_sFunction = pszSpec;
    m_bAccepted = true;
    return true;
}

void CLuaCallbackBindingTarget::SetValue(base::file::CRntFile& value) {
    if (!m_bAccepted) return;
    const char cLetter = m_pBinding->GetValueLetter();
    SBindingValue v;
    if (!ReadBindingValue(value, cLetter, v)) return;
    const char* pszName = m_sFunction.CStr();
    // A bool goes out as 1 or 0; a letter without a case here calls nothing.
    switch (cLetter) {
        case 'b': CallLuaFunction(pszName, "b", v.m_bValue ? 1 : 0); break;
        case 'i': CallLuaFunction(pszName, "i", v.m_iValue); break;
        case 'f': CallLuaFunction(pszName, "f", v.m_fValue); break;
        case 's': CallLuaFunction(pszName, "s", static_cast<const char*>(v.m_szText)); break;
        case 'v': CallLuaFunction(pszName, "fff", v.m_vValue.x, v.m_vValue.y, v.m_vValue.z); break;
        default: break;
    }
}

}  // namespace GUI
