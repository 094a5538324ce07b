// The hooks of IItem's setters.
#include "engine/items/IItem.h"

namespace engine::items {

void IItem::SetResource(base::res::CRes* pRes) {
    m_pResource = pRes;
    OnResourceSet();
}

void IItem::SetOrder(int iOrder) {
    m_iOrder = iOrder;
    OnOrderSet();
}

}  // namespace engine::items
