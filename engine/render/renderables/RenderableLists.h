// CRenderableLists: the render system's renderables. A draw service collects
// the renderables of its render items (one per mesh of a model, per particle
// set, per HUD sprite or text, per custom-material group) and the lights,
// then draws them with a surface mask, in collection order or sorted by key.
// One object, made on first use; the lists live from one collection to the
// next.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntVector.h"
#include "engine/render/TRenderable.h"

namespace qvapi {
class CMaterial;
struct TTextureMapping;
}  // namespace qvapi
namespace qvapi::geom {
class CSprite;
struct TDrawEntry;
}  // namespace qvapi::geom
namespace qvapi::light {
class CLight;
}

namespace engine::spatial {
class CVertexCloud;
}

namespace engine::render::postprocess {
class CFilterBase;
}

namespace engine::render {

class IRenderItem;

class CRenderableLists : public base::global::ISingleton<CRenderableLists> {
public:
    // A light render item with the weight it is drawn with.
    struct TLightData {
        IRenderItem* pLight = nullptr;
        float fWeight = 0.0f;
    };
    using TItemList = base::global::CRntVector<IRenderItem*>;
    // The name under which a custom-material effect registers its CCustomMaterial.
    static constexpr const char* kCustomMaterialInterface = "CCustomMaterial";
    // Lights of this weight or less are not handed to the renderer.
    static constexpr float kLightWeightMin = 0.0001f;

    CRenderableLists();
    ~CRenderableLists();
    CRenderableLists(const CRenderableLists&) = delete;
    CRenderableLists& operator=(const CRenderableLists&) = delete;

    // Empties the renderables, the drawing order, the lights and the weights.
    void ClearRenderables();
    // Clears, then adds the renderables of every item whose category has a
    // bit in uCategoryMask and whose kind a bit in uKindMask (-1: all).
    void CollectRenderables(uint32_t uCategoryMask, const TItemList& items, uint32_t uKindMask);
    // The same without clearing.
    void CollectMore(const TItemList& items, uint32_t uCategoryMask, uint32_t uKindMask);
    // Clears, then adds the renderables of one item.
    void CollectOne(IRenderItem* pItem);
    // Clears, then appends each light's gfx light with its weight.
    void CollectLights(const base::global::CRntVector<TLightData>& lights);
    // The renderables (or the light) of one item, by its category and kind.
    void AddRenderables(IRenderItem* pItem);

    // Sets the mask on the render system, hands the lights to the renderer
    // (pass kind 0), orders and draws every renderable sharing a bit with the mask.
    void DrawRenderables(uint32_t uMask, bool bSorted);
    // Draws the opaque renderables again in the current order.
    void DrawOpaqueAgain();
    // The visibility test of a mesh renderable against the current camera.
    bool IsVisible(const TRenderable& renderable);

    // The current lists.
    uint32_t GetRenderableCount() const { return m_renderables.GetCount(); }
    TRenderable& GetRenderable(uint32_t i) { return m_renderables[i]; }
    // The drawing order of the last draw.
    uint32_t GetOrderCount() const { return m_order.GetCount(); }
    TRenderable* GetOrdered(uint32_t i) const { return m_order[i]; }
    uint32_t GetLightCount() const { return m_lights.GetCount(); }
    const qvapi::light::CLight* GetLight(uint32_t i) const { return m_lights[i]; }
    float GetLightWeight(uint32_t i) const { return m_weights[i]; }
    // Renderables drawn since the last reset (counted per draw, shadow copies included).
    uint32_t GetDrawCount() const { return m_uDrawCount; }
    void ResetDrawCount() { m_uDrawCount = 0; }

private:
    void Append(const TRenderable& renderable);
    void AddModelMeshes(IRenderItem* pItem, qvapi::item::IGfxItem* pGfx);
    // The drawing order: collection order, or by ascending key with the keys
    // of renderables with an element computed again (a key of 0 is kept).
    void BuildOrder(bool bSorted);
    static void SortByKey(TRenderable** ppFirst, int32_t iCount);
    void DrawRenderable(TRenderable& renderable);
    void DrawModel(TRenderable& renderable);
    uint32_t ComputeSortKey(const TRenderable& renderable);
    void DrawEntry(const TRenderable& renderable, const qvapi::geom::TDrawEntry& entry,
                   const qvapi::CMaterial* pMaterial);
    // The texture index and texture transform of an alpha-tested mesh: only
    // what changed since the last one (or all after the pass set the dirty
    // byte) when bCached, else both whenever the current program has them.
    void WriteTextureConstants(const qvapi::TTextureMapping& mapping, bool bCached);
    void DrawHud(TRenderable& renderable);
    void DrawParticles(TRenderable& renderable);
    void DrawCustomMaterial(TRenderable& renderable);

    base::global::CRntVector<TRenderable> m_renderables;
    base::global::CRntVector<TRenderable*> m_order;
    base::global::CRntVector<const qvapi::light::CLight*> m_lights;
    base::global::CRntVector<float> m_weights;
    engine::spatial::CVertexCloud* m_pCloud = nullptr;
    uint32_t m_uDrawCount = 0;
};

// Draws one post-process filter as a full-screen quad (the quad sprite its
// chain gave it) into its destination; nothing for a null or disabled
// filter or one without quad or program.
void DrawFilter(postprocess::CFilterBase* pFilter, const qvapi::geom::CSprite* pQuad);

}  // namespace engine::render
