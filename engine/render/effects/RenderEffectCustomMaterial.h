// CRenderEffectCustomMaterial: owns a model whose first draw entry's material
// becomes a custom material laid over the models added to it; that material
// draws with the custom material's record (its colour, the value as alpha)
// until the model is released. While that
// material is blended, covered models draw unblended in render group 2 and get
// their own settings back when removed. The render lists reach the custom
// material under "CCustomMaterial". Registers "CRenderEffectCustomMaterial".
#pragma once

#include "engine/render/effects/IRenderEffectCustomMaterial.h"
#include "engine/render/renderItems/RenderEffect.h"
#include "graphics/materials/CustomMaterial.h"

namespace qvapi::geom {
class CModel;
}

namespace engine::render {

class CRenderEffectCustomMaterial : public CRenderEffect, public virtual IRenderEffectCustomMaterial {
public:
    // No model; registers "CRenderEffectCustomMaterial" and "CCustomMaterial".
    CRenderEffectCustomMaterial();
    // Hands the model to the gfx item manager.
    ~CRenderEffectCustomMaterial() override;

    // 8192: custom material.
    int GetKind() override;
    // The model (null before a load, and after one whose file had no model data).
    qvapi::item::IGfxItem* GetGfxItem() override;
    // Nothing to recompute.
    void Refresh() override;
    // Gives the source material its own colour back, forgets it and hands the
    // model to the gfx item manager.
    void ReleaseGfxItem() override;
    // Updates the model for dt.
    void Update(float dt) override;
    // A new model from the resource; its first draw entry's material becomes
    // the custom material and is switched onto the record. Without a resource,
    // or for one the resource manager cannot find, the model is empty and
    // there is no custom material.
    void LoadResource(base::res::CRes* pResource) override;
    // The source material's blend flag (false without one).
    bool ReceivesShadows() override;

    void AddModel(IRenderItem* pRenderItem) override;
    void RemoveModel(IRenderItem* pRenderItem) override;
    void SetValue(float fValue) override { m_customMaterial.SetValue(fValue); }
    float GetValue() override { return m_customMaterial.GetValue(); }

    qvapi::geom::CModel* GetModel() const { return m_pModel; }
    qvapi::CCustomMaterial& GetCustomMaterial() { return m_customMaterial; }

private:
    qvapi::geom::CModel* m_pModel = nullptr;
    qvapi::CCustomMaterial m_customMaterial;
};

// The render system's factory: a new custom-material effect's render item, or null.
IRenderItem* CreateRenderEffectCustomMaterial();

}  // namespace engine::render
