// Collection of renderables and lights, and the drawing order.
#include "engine/render/renderables/RenderableLists.h"

#include "engine/render/renderItems/IRenderItem.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/spatial/VertexCloud.h"
#include "graphics/lights/Light.h"
#include "graphics/materials/CustomMaterial.h"
#include "graphics/materials/Material.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/Model.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"

namespace engine::render {

namespace {

constexpr uint32_t kListCapacity = 1024;
constexpr uint32_t kListGrowth = 512;

// The cast makes a mask of all ones match each nonzero code. A code of 0 shares no bit with any
// mask, so such an item is skipped even then.
bool HasBit(int iValue, uint32_t uMask) { return (static_cast<uint32_t>(iValue) & uMask) != 0; }

}  // namespace

CRenderableLists::CRenderableLists()
    : m_renderables(kListCapacity, kListGrowth),
      m_order(kListCapacity, kListGrowth),
      m_lights(0, 10),
      m_weights(0, 10),
      m_pCloud(base::mem::New<engine::spatial::CVertexCloud>(base::mem::E_ALLOC_APP)) {}

// The cloud is allocated by the constructor through base::mem and released here by its
// counterpart; the deleted copy operations keep it with one owner.
CRenderableLists::~CRenderableLists() { base::mem::Delete(m_pCloud); }

// The order holds pointers into m_renderables and the weights run parallel to the lights, so the
// four lists are emptied together. The draw count is left alone.
void CRenderableLists::ClearRenderables() {
    m_renderables.Resize(0);
    m_order.Resize(0);
    m_lights.Resize(0);
    m_weights.Resize(0);
}

// The masks sit on either side of the items here, while CollectMore takes the items first. Both
// masks are uint32_t, so swapping them would compile without complaint.
void CRenderableLists::CollectRenderables(uint32_t uCategoryMask, const TItemList& items, uint32_t uKindMask) {
    ClearRenderables();
    CollectMore(items, uCategoryMask, uKindMask);
}

void CRenderableLists::CollectMore(const TItemList& items, uint32_t uCategoryMask, uint32_t uKindMask) {
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
        IRenderItem* pItem = items[i];
        if (pItem == nullptr) continue;
        if (!HasBit(pItem->GetCategory(), uCategoryMask) || !HasBit(pItem->GetKind(), uKindMask)) continue;
        AddRenderables(pItem);
    }
}

void CRenderableLists::CollectOne(IRenderItem* pItem) {
    ClearRenderables();
    if (pItem != nullptr) AddRenderables(pItem);
}

// Renderables are cleared too, so lights wanted along with meshes must come from light items
// passing through AddRenderables.
void CRenderableLists::CollectLights(const base::global::CRntVector<TLightData>& lights) {
    ClearRenderables();
    for (uint32_t i = 0; i < lights.GetCount(); ++i) {
        if (lights[i].pLight == nullptr) continue;
        const auto* pLight = dynamic_cast<const qvapi::light::CLight*>(lights[i].pLight->GetGfxItem());
        if (pLight == nullptr) continue;
        // Both pushes come after the checks, so a skipped entry leaves no gap and index i names
        // the same light in both lists.
        m_lights.PushBack(pLight);
        m_weights.PushBack(lights[i].fWeight);
    }
}

void CRenderableLists::Append(const TRenderable& renderable) { m_renderables.PushBack(renderable); }

void CRenderableLists::AddModelMeshes(IRenderItem* pItem, qvapi::item::IGfxItem* pGfx) {
    auto* pModel = dynamic_cast<qvapi::geom::CModel*>(pGfx);
    if (pModel == nullptr) return;
    for (uint32_t i = 0; i < pModel->GetDrawEntryCount(); ++i) {
        // A null entry still yields a renderable, with null element and null material, so code
        // reading pElement has to allow for it.
        auto* pEntry = const_cast<qvapi::geom::TDrawEntry*>(pModel->GetDrawEntry(i));
        TRenderable renderable;
        renderable.uKind = TRenderable::E_KIND_MODEL_MESH;
        renderable.pItem = pGfx;
        renderable.pRenderItem = pItem;
        renderable.uMask = pModel->GetMaterialFlags();
        renderable.pElement = pEntry;
        renderable.pElementValue = pEntry != nullptr ? pEntry->pMaterial : nullptr;
        // This is the address of the model's own matrix list, so the model must stay alive as long
        // as the collected renderable is used.
        renderable.pMatrices = &pModel->m_matrices;
        Append(renderable);
    }
}

void CRenderableLists::AddRenderables(IRenderItem* pItem) {
    if (pItem == nullptr) return;
    qvapi::item::IGfxItem* pGfx = pItem->GetGfxItem();
    TRenderable renderable;
    renderable.pItem = pGfx;
    renderable.pRenderItem = pItem;
    switch (pItem->GetCategory()) {
        case E_RENDER_CATEGORY_MODEL: AddModelMeshes(pItem, pGfx); return;
        case E_RENDER_CATEGORY_LIGHT:
            if (const auto* pLight = dynamic_cast<const qvapi::light::CLight*>(pGfx)) {
                m_lights.PushBack(pLight);
                // A light collected as an ordinary item gets full weight; only CollectLights
                // supplies other weights.
                m_weights.PushBack(1.0f);
            }
            return;
        case E_RENDER_CATEGORY_EFFECT:
            switch (pItem->GetKind()) {
                case E_RENDER_KIND_EFFECT_PARTICLES:
                case E_RENDER_KIND_EFFECT_CURVE_PARTICLES:
                case E_RENDER_KIND_EFFECT_LIGHTNING: {
                    auto* pSystem = dynamic_cast<qvapi::particle::CParticleSystem*>(pGfx);
                    if (pSystem == nullptr) return;
                    renderable.uKind = TRenderable::E_KIND_PARTICLE_SET;
                    renderable.uMask = pSystem->GetMaterialFlags();
                    // One renderable serves as a template: kind, mask and items stay the same and
                    // only the element changes between appends.
                    for (uint32_t i = 0; i < pSystem->GetSetCount(); ++i) {
                        renderable.pElement = pSystem->GetSet(i);
                        Append(renderable);
                    }
                    return;
                }
                case E_RENDER_KIND_EFFECT_CURVE_MODELS: {
                    auto* pModel = dynamic_cast<qvapi::geom::CModel*>(pGfx);
                    // A curve model with fewer than two matrices adds nothing; from two on it is
                    // split into meshes like a plain model.
                    if (pModel != nullptr && pModel->m_matrices.GetCount() >= 2) AddModelMeshes(pItem, pGfx);
                    return;
                }
                case E_RENDER_KIND_EFFECT_CUSTOM_MATERIAL: {
                    // The effect reaches its custom material through its interface table.
                    auto* pCustom = static_cast<qvapi::CCustomMaterial*>(pItem->GetInterface(kCustomMaterialInterface));
                    const qvapi::CMaterial* pMaterial = pCustom != nullptr ? pCustom->GetMaterial() : nullptr;
                    renderable.uKind = TRenderable::E_KIND_CUSTOM_MATERIAL;
                    // Without a custom material or a material the mask is 0, which shares no bit
                    // with any draw mask, yet the renderable still takes a place in the list.
                    renderable.uMask = pMaterial != nullptr ? pMaterial->GetFlags() : 0;
                    renderable.pElementValue = pCustom;
                    Append(renderable);
                    return;
                }
                default: return;
            }
        case E_RENDER_CATEGORY_SPRITE:
            renderable.uKind = TRenderable::E_KIND_SPRITE;
            renderable.uMask = TRenderable::kMaskBlended;
            Append(renderable);
            return;
        case E_RENDER_CATEGORY_SPRITE_GRID:
        case E_RENDER_CATEGORY_TEXT:
            renderable.uKind = TRenderable::E_KIND_SPRITE_GRID_OR_TEXT;
            renderable.uMask = TRenderable::kMaskBlended;
            Append(renderable);
            return;
        default: return;
    }
}

// Call this once collecting is finished: the order stores addresses of list elements, and a later
// append may move them.
void CRenderableLists::BuildOrder(bool bSorted) {
    m_order.Resize(0);
    for (uint32_t i = 0; i < m_renderables.GetCount(); ++i) m_order.PushBack(&m_renderables[i]);
    if (!bSorted) return;
    for (uint32_t i = 0; i < m_renderables.GetCount(); ++i) {
        TRenderable& renderable = m_renderables[i];
        // Keys must be final before the sort, which only reads them. A key of 0 is kept and, being
        // the lowest unsigned value, comes first.
        if (renderable.pElement != nullptr && renderable.uSortKey != 0)
            renderable.uSortKey = ComputeSortKey(renderable);
    }
    SortByKey(m_order.GetData(), static_cast<int32_t>(m_order.GetCount()));
}

// Quick sort on the middle element's key, ascending.
void CRenderableLists::SortByKey(TRenderable** ppFirst, int32_t iCount) {
    while (iCount > 1) {
        // The key is copied because the swaps below may move the pivot element. Keys 5, 3, 9, 1
        // give index 2, so the pivot is 9; 9 and 1 are swapped, leaving 5, 3, 1 on the left and 9
        // on the right.
        const uint32_t uPivot = ppFirst[iCount / 2]->uSortKey;
        int32_t i = 0;
        int32_t j = iCount - 1;
        while (i <= j) {
            while (ppFirst[i]->uSortKey < uPivot) ++i;
            while (ppFirst[j]->uSortKey > uPivot) --j;
            // The scans stop on keys equal to the pivot, which keeps them inside the range but
            // lets equal keys change places, so the sort is not stable. Stepping both indices even
            // when i equals j makes the loop end.
            if (i <= j) {
                TRenderable* p = ppFirst[i];
                ppFirst[i] = ppFirst[j];
                ppFirst[j] = p;
                ++i;
                --j;
            }
        }
        // The smaller side first by recursion, the larger one by the loop.
        if (j + 1 < iCount - i) {
            // The recursive side never exceeds half the range, so the depth stays logarithmic:
            // about 10 levels for 1024 renderables.
            SortByKey(ppFirst, j + 1);
            ppFirst += i;
            iCount -= i;
        } else {
            SortByKey(ppFirst + i, iCount - i);
            iCount = j + 1;
        }
    }
}

}  // namespace engine::render
