// CCustomMaterial: one extra material laid over a set of models by the
// custom-material render effect. Models are held weakly: a destroyed model
// drops out of the set.
#pragma once

#include <cstdint>

#include "base/global/RntVector.h"
#include "base/global/WeakPtr.h"
#include "graphics/materials/IMaterialModel.h"

namespace qvapi {

class CMaterial;

class CCustomMaterial {
public:
    CCustomMaterial();
    virtual ~CCustomMaterial();
    CCustomMaterial(const CCustomMaterial&) = delete;
    CCustomMaterial& operator=(const CCustomMaterial&) = delete;

    // When the own material's byte 179 is set, clears that byte of every
    // material of the model and sets their word 188 to 2; then covers the model.
    void AddModel(const IMaterialModel* pModel);
    // Under the same condition gives the model's materials their byte 179 and
    // word 188 back from their definitions; then uncovers the model.
    void RemoveModel(const IMaterialModel* pModel);
    // The value the render effect sets and reads.
    void SetValue(float fValue) { m_fValue = fValue; }
    float GetValue() const { return m_fValue; }

    // The own material (set by the render effect; not owned).
    void SetMaterial(CMaterial* pMaterial) { m_pMaterial = pMaterial; }
    CMaterial* GetMaterial() const { return m_pMaterial; }
    // Covered models still alive, in order; destroyed ones are dropped first.
    uint32_t GetModelCount();
    const IMaterialModel* GetModel(uint32_t uIndex);

private:
    bool OverlayActive() const;
    void DropDeadModels();

    CMaterial* m_pMaterial = nullptr;
    base::global::CRntVector<base::global::CWeakPtr<const IMaterialModel>> m_models;
    float m_fValue = 0.0f;
};

}  // namespace qvapi
