// The binding target's base.
#include "gui/core/BindingTarget.h"

namespace GUI {

bool CBindingTarget::Init(CBinding* pBinding, const char* pszSpec) {
    (void)pszSpec;
    m_pBinding = pBinding;
    return true;
}

}  // namespace GUI
