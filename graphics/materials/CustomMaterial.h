// CCustomMaterial: one extra material laid over a set of models by the
// custom-material render effect. Models are held weakly: a destroyed model
// drops out of the set. The own material can be switched onto a record of
// four floats (its constant colour 0, copied at the switch) whose last float
// is the value the render effect sets.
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
    // The value the render effect sets and reads: the record's fourth float.
    void SetValue(float fValue) { m_afRecord[3] = fValue; }
    float GetValue() const { return m_afRecord[3]; }

    // The own material (set by the render effect; not owned). A material
    // switched onto the record gets its own colour back first.
    void SetMaterial(CMaterial* pMaterial);
    CMaterial* GetMaterial() const { return m_pMaterial; }
    // When the own material still draws with its definition's constant colour
    // 0, copies those four floats into the record and points the material at
    // the record; false (nothing changed) otherwise.
    bool UseRecord();
    // Points a switched material back at its own constant colour 0.
    void RestoreMaterial();
    const float* GetRecord() const { return m_afRecord; }
    bool IsRecordInUse() const { return m_bRecordInUse != 0; }
    // Covered models still alive, in order; destroyed ones are dropped first.
    uint32_t GetModelCount();
    const IMaterialModel* GetModel(uint32_t uIndex);

private:
    bool OverlayActive() const;
    void DropDeadModels();

    CMaterial* m_pMaterial = nullptr;
    base::global::CRntVector<base::global::CWeakPtr<const IMaterialModel>> m_models;
    float m_afRecord[4] = {};
    uint8_t m_bRecordInUse = 0;
};

}  // namespace qvapi
