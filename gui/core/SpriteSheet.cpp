// CSpriteSheet: its items and the texel snapping of its rectangles.
#include "gui/core/SpriteSheet.h"

#include <cmath>

#include "base/mem/Memory.h"
#include "gui/core/SpriteSheetItem.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

// Items live in a hash by name, and the sheet creates and deletes them itself, so a pointer from
// AddItem or FindItem is good only until RemoveItem or the sheet's end. SnapUVToTexels stands
// apart from the items and needs just the sheet's size.
CSpriteSheet::CSpriteSheet(const CRntString& sName, uint32_t uWidth, uint32_t uHeight)
    : m_sName(sName), m_uWidth(uWidth), m_uHeight(uHeight), m_items(37) {}

CSpriteSheet::~CSpriteSheet() {
    for (auto* e = m_items.GetHead(); e != nullptr; e = e->m_pNext) base::mem::Delete(e->GetValue());
    m_items.Clear();
}

CSpriteSheetItem* CSpriteSheet::AddItem(const CRntString& sName, CProps& props) {
    // Checked before anything is allocated, so an existing item and pointers to it stay valid.
    if (m_items.Find(sName) != nullptr) return nullptr;
    CSpriteSheetItem* pItem = base::mem::New<CSpriteSheetItem>(base::mem::E_ALLOC_GUI, sName, this);
    if (pItem == nullptr) return nullptr;  // allocation refused
    pItem->SetFrameProperties(0, props);
    m_items.Insert(sName, pItem);
    return pItem;
}

bool CSpriteSheet::RemoveItem(const CRntString& sName) {
    auto* e = m_items.Find(sName);
    if (e == nullptr) return false;  // no item of that name
    // The pointer is read out first, because the element is gone after its removal.
    CSpriteSheetItem* pItem = e->GetValue();
    m_items.RemoveElement(e);
    base::mem::Delete(pItem);
    return true;
}

CSpriteSheetItem* CSpriteSheet::FindItem(const CRntString& sName) const {
    auto* e = m_items.Find(sName);
    return e != nullptr ? e->GetValue() : nullptr;
}

void SnapUVToTexels(const CSpriteSheet& sheet, CVector2D& vScale, CVector2D& vOffset) {
    const float fWidth = static_cast<float>(sheet.GetWidth());
    const float fHeight = static_cast<float>(sheet.GetHeight());
    // A width of 0 would divide by zero below.
    if (sheet.GetWidth() != 0) {
        // Width 64, offset 0.25, scale 0.5: the offset becomes 16.5 / 64 and the scale 31 / 64.
        // The rectangle then ends at 47.5 / 64, the centre of its last texel.
        vOffset.x = (std::floor(vOffset.x * fWidth) + 0.5f) / fWidth;
        vScale.x = (std::floor(fWidth * vScale.x) - 1.0f) / fWidth;
    }
    if (sheet.GetHeight() != 0) {
        vOffset.y = (std::floor(vOffset.y * fHeight) + 0.5f) / fHeight;
        vScale.y = (std::floor(fHeight * vScale.y) - 1.0f) / fHeight;
    }
}

}  // namespace GUI
