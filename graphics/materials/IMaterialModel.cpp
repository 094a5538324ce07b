// The weak-reference target of a model with materials.
#include "graphics/materials/IMaterialModel.h"

#include "base/mem/Memory.h"

namespace qvapi {

// The target is created on first request and then shared. The model holds one reference of its
// own, and its destructor clears the object pointer before dropping that reference, so remaining
// holders read null.
base::global::CWeakRefTarget<const IMaterialModel>* IMaterialModel::GetWeakTarget() const {
    if (m_pWeakTarget == nullptr) {
        m_pWeakTarget =
            base::mem::New<base::global::CWeakRefTarget<const IMaterialModel>>(base::mem::E_ALLOC_APP, this);
        if (m_pWeakTarget != nullptr) m_pWeakTarget->AddRef();
    }
    return m_pWeakTarget;
}

IMaterialModel::~IMaterialModel() {
    if (m_pWeakTarget == nullptr) return;
    m_pWeakTarget->ClearObject();
    m_pWeakTarget->DropRef();
    m_pWeakTarget = nullptr;
}

}  // namespace qvapi
