// The custom-material overlay over a set of models.
#include "graphics/materials/CustomMaterial.h"

#include <cstring>

#include "graphics/materials/Material.h"

namespace qvapi {

namespace {

// Parameter block of constant colour 0 (the definition's block at 88).
constexpr uint32_t kConstantColourBlock = 2;

}  // namespace

// Lays one unowned material over a set of weakly held models. While that material's byte 179 is
// set, adding a model overrides two values on its materials, and removing it reads them back from
// their definitions. Separately, the material's constant colour can be redirected to the record
// held here until RestoreMaterial undoes it.
CCustomMaterial::CCustomMaterial() : m_models(10, 10) {}

CCustomMaterial::~CCustomMaterial() = default;

void CCustomMaterial::SetMaterial(CMaterial* pMaterial) {
    // The restore must come before the pointer changes, because RestoreMaterial works on
    // m_pMaterial. Setting the same material again leaves the record in use.
    if (pMaterial != m_pMaterial) RestoreMaterial();
    m_pMaterial = pMaterial;
}

bool CCustomMaterial::UseRecord() {
    if (m_pMaterial == nullptr || m_bRecordInUse != 0) return false;
    // A colour that is already overridden is left alone, since RestoreMaterial can only go back to
    // the definition's block, not to an earlier override.
    if (!m_pMaterial->IsParameterBlockFromDefinition(kConstantColourBlock)) return false;
    std::memcpy(m_afRecord, m_pMaterial->GetParameterBlock(kConstantColourBlock), sizeof(m_afRecord));
    // The material keeps the pointer, not the values, so a later SetValue changes the fourth float
    // it reads without another call.
    m_pMaterial->SetParameterBlock(kConstantColourBlock, reinterpret_cast<const uint8_t*>(m_afRecord));
    m_bRecordInUse = 1;
    return true;
}

void CCustomMaterial::RestoreMaterial() {
    if (m_bRecordInUse == 0) return;
    m_bRecordInUse = 0;
    // A colour set on the material since the switch stays.
    if (m_pMaterial != nullptr &&
        m_pMaterial->GetParameterBlock(kConstantColourBlock) == reinterpret_cast<const uint8_t*>(m_afRecord)) {
        m_pMaterial->SetParameterBlock(kConstantColourBlock, nullptr);
    }
}

bool CCustomMaterial::OverlayActive() const { return m_pMaterial != nullptr && m_pMaterial->GetByte179() != 0; }

void CCustomMaterial::AddModel(const IMaterialModel* pModel) {
    // A model may be gone already (no model to add or remove).
    if (pModel == nullptr) return;
    if (OverlayActive()) {
        for (uint32_t i = 0; i < pModel->GetMaterialCount(); ++i) {
            CMaterial* pMaterial = pModel->GetMaterial(i);
            if (pMaterial == nullptr) continue;
            pMaterial->SetByte179(0);
            pMaterial->SetWord188(2);
        }
    }
    DropDeadModels();
    m_models.PushBack(base::global::CWeakPtr<const IMaterialModel>(pModel->GetWeakTarget()));
}

void CCustomMaterial::RemoveModel(const IMaterialModel* pModel) {
    // A model may be gone already (no model to add or remove).
    if (pModel == nullptr) return;
    if (OverlayActive()) {
        for (uint32_t i = 0; i < pModel->GetMaterialCount(); ++i) {
            CMaterial* pMaterial = pModel->GetMaterial(i);
            // A material without a definition has nothing to read back and keeps its current
            // values.
            if (pMaterial == nullptr || pMaterial->GetDefinition() == nullptr) continue;
            const TMaterialDefinition* pDefinition = pMaterial->GetDefinition();
            pMaterial->SetByte179(pDefinition->ReadByte(MaterialLayout::kByte179));
            pMaterial->SetWord188(pDefinition->ReadU32(MaterialLayout::kWord188));
        }
    }
    DropDeadModels();
    for (uint32_t i = 0; i < m_models.GetCount(); ++i) {
        if (m_models[i].Get() == pModel) {
            const base::global::CWeakPtr<const IMaterialModel> found = m_models[i];
            m_models.RemoveValue(found);
            break;
        }
    }
}

void CCustomMaterial::DropDeadModels() {
    // The index advances only past a live entry, because a removal changes what stands at slot i;
    // with a dead entry before a live one, slot 0 is tested twice.
    for (uint32_t i = 0; i < m_models.GetCount();) {
        if (m_models[i].Get() == nullptr) {
            const base::global::CWeakPtr<const IMaterialModel> dead = m_models[i];
            m_models.RemoveValue(dead);
        } else {
            ++i;
        }
    }
}

uint32_t CCustomMaterial::GetModelCount() {
    DropDeadModels();
    return m_models.GetCount();
}

const IMaterialModel* CCustomMaterial::GetModel(uint32_t uIndex) {
    DropDeadModels();
    // Indices count the models left after the drop, so the same index can name another model once
    // an earlier one dies.
    return uIndex < m_models.GetCount() ? m_models[uIndex].Get() : nullptr;
}

}  // namespace qvapi
