// CDisplayObjectStateDef: the on-enter animation made on demand.
#include "gui/core/DisplayObjectStateDef.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "gui/core/DisplayObjectAnimationDef.h"

namespace GUI {

// Holds a state's name and creates its animation only on the first request, so a null animation
// means that the state plays none.
CDisplayObjectStateDef::CDisplayObjectStateDef(const base::global::CRntString& sName) : m_sName(sName) {}

CDisplayObjectStateDef::~CDisplayObjectStateDef() { base::mem::Delete(m_pOnEnter); }

CDisplayObjectAnimationDef* CDisplayObjectStateDef::GetOrCreateOnEnterAnimation() {
    // Later calls return the same animation, which this object keeps owning until its destructor.
    if (m_pOnEnter == nullptr) {
        m_pOnEnter = base::mem::New<CDisplayObjectAnimationDef>(base::mem::E_ALLOC_GUI, m_sName);
        PROJECT_ASSERT(m_pOnEnter != nullptr);
    }
    return m_pOnEnter;
}

}  // namespace GUI
