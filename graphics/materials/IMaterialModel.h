// IMaterialModel: what a custom material needs of a model it covers, its
// materials by index, and a weak reference that reads null once the model is
// destroyed.
#pragma once

#include <cstdint>

#include "base/global/WeakRefTarget.h"

namespace qvapi {

class CMaterial;

class IMaterialModel {
public:
    IMaterialModel() = default;
    IMaterialModel(const IMaterialModel&) = delete;
    IMaterialModel& operator=(const IMaterialModel&) = delete;

    // Number of materials of the model.
    virtual uint32_t GetMaterialCount() const = 0;
    // Material i, or null.
    virtual CMaterial* GetMaterial(uint32_t uIndex) const = 0;

    // The model's weak-reference target, made on first demand; null when memory is exhausted.
    base::global::CWeakRefTarget<const IMaterialModel>* GetWeakTarget() const;

protected:
    // Marks every weak reference to the model as dead.
    virtual ~IMaterialModel();

private:
    mutable base::global::CWeakRefTarget<const IMaterialModel>* m_pWeakTarget = nullptr;
};

}  // namespace qvapi
