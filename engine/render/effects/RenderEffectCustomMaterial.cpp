// The custom-material render effect.
#include "engine/render/effects/RenderEffectCustomMaterial.h"

#include "base/mem/Memory.h"
#include "engine/render/model/ModelGfxFactory.h"
#include "engine/render/model/RenderModel.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/materials/Material.h"
#include "graphics/models/Model.h"

namespace engine::render {

namespace {

// The name the render lists look the custom material up by.
constexpr const char* kCustomMaterialInterface = "CCustomMaterial";

// The model of a render model item, or null.
const qvapi::geom::CModel* ModelOf(IRenderItem* pRenderItem) {
    if (pRenderItem == nullptr) return nullptr;  // no item covered
    auto* pModel = static_cast<CRenderModel*>(pRenderItem->GetInterface("CRenderModel"));
    return pModel != nullptr ? pModel->GetGfxModel() : nullptr;
}

}  // namespace

CRenderEffectCustomMaterial::CRenderEffectCustomMaterial() {
    AddInterface("CRenderEffectCustomMaterial", this);
    AddInterface(kCustomMaterialInterface, &m_customMaterial);
}

CRenderEffectCustomMaterial::~CRenderEffectCustomMaterial() { ReleaseGfxItem(); }

int CRenderEffectCustomMaterial::GetKind() { return E_RENDER_KIND_EFFECT_CUSTOM_MATERIAL; }

qvapi::item::IGfxItem* CRenderEffectCustomMaterial::GetGfxItem() { return m_pModel; }

void CRenderEffectCustomMaterial::Refresh() {}

void CRenderEffectCustomMaterial::ReleaseGfxItem() {
    // The source mesh gets its own colour back before the model is handed on.
    m_customMaterial.SetMaterial(nullptr);
    if (m_pModel == nullptr) return;  // not loaded, or its load failed
    qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pModel);
    m_pModel = nullptr;
}

void CRenderEffectCustomMaterial::Update(float dt) {
    if (m_pModel != nullptr) m_pModel->Update(dt);
}

void CRenderEffectCustomMaterial::LoadResource(base::res::CRes* pResource) {
    // A second load replaces the model and its source material. Without a
    // descriptor, or for a file nobody finds, the model is empty: no source.
    ReleaseGfxItem();
    m_pModel = CreateModelGfxItem(pResource);
    if (m_pModel == nullptr || m_pModel->GetDrawEntryCount() == 0) return;
    const qvapi::geom::TDrawEntry* pEntry = m_pModel->GetDrawEntry(0);
    if (pEntry == nullptr) return;  // a model without draw entries has no material to lend
    m_customMaterial.SetMaterial(pEntry->pMaterial);
    // The source mesh draws with the record from now on.
    m_customMaterial.UseRecord();
}

bool CRenderEffectCustomMaterial::ReceivesShadows() {
    const qvapi::CMaterial* pMaterial = m_customMaterial.GetMaterial();
    return pMaterial != nullptr && pMaterial->GetByte179() != 0;
}

void CRenderEffectCustomMaterial::AddModel(IRenderItem* pRenderItem) {
    m_customMaterial.AddModel(ModelOf(pRenderItem));
}

void CRenderEffectCustomMaterial::RemoveModel(IRenderItem* pRenderItem) {
    m_customMaterial.RemoveModel(ModelOf(pRenderItem));
}

IRenderItem* CreateRenderEffectCustomMaterial() {
    return base::mem::New<CRenderEffectCustomMaterial>(base::mem::E_ALLOC_GRX);
}

}  // namespace engine::render
