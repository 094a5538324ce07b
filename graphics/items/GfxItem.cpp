// Graphics items and their resources.
#include "graphics/items/GfxItem.h"

#include "base/res/ResManager.h"
#include "graphics/res/RenderRes.h"

namespace qvapi::item {

void IGfxItem::SetResource(base::res::CRes* pResource) {
    m_pResource = pResource;
    // Only a render resource is taken as one: a plain resource leaves none.
    m_pRenderRes =
        pResource != nullptr ? dynamic_cast<res::CRenderRes*>(pResource->Query(base::res::E_RES_KIND_RENDER)) : nullptr;
    OnResourceAttached();
}

}  // namespace qvapi::item
