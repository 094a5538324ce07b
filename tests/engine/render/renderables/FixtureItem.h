// A render item of the tests: any category and kind over a gfx item the test owns.
#pragma once

#include "engine/render/renderItems/RenderItem.h"

namespace renderables_test {

class CFixtureItem : public engine::render::CRenderItem {
public:
    CFixtureItem(int iCategory, int iKind, qvapi::item::IGfxItem* pGfx)
        : m_iCategory(iCategory), m_iKind(iKind), m_pGfx(pGfx) {}
    int GetCategory() override { return m_iCategory; }
    int GetKind() override { return m_iKind; }
    qvapi::item::IGfxItem* GetGfxItem() override { return m_pGfx; }
    void Refresh() override {}
    void ReleaseGfxItem() override {}
    void Update(float) override {}
    void LoadResource(base::res::CRes*) override {}

private:
    int m_iCategory;
    int m_iKind;
    qvapi::item::IGfxItem* m_pGfx;
};

}  // namespace renderables_test
