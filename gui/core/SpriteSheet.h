// CSpriteSheet: one texture of a known texel size and the named items cut
// out of it. The sheet owns its items; the GUI manager owns the sheets and a
// registry of items by name.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/math/Vector2D.h"

class CProps;

namespace GUI {

class CSpriteSheetItem;

class CSpriteSheet {
public:
    // The name is the texture's; no items.
    CSpriteSheet(const base::global::CRntString& sName, uint32_t uWidth, uint32_t uHeight);
    // Deletes the items.
    ~CSpriteSheet();

    CSpriteSheet(const CSpriteSheet&) = delete;
    CSpriteSheet& operator=(const CSpriteSheet&) = delete;

    // A new item of the name with the set applied to frame 0; null when the
    // sheet has an item of that name already.
    CSpriteSheetItem* AddItem(const base::global::CRntString& sName, CProps& props);
    // Deletes the item of the name; false when there is none.
    bool RemoveItem(const base::global::CRntString& sName);
    // The item of the name (without regard to case), or null.
    CSpriteSheetItem* FindItem(const base::global::CRntString& sName) const;

    const base::global::CRntString& GetName() const { return m_sName; }
    uint32_t GetWidth() const { return m_uWidth; }
    uint32_t GetHeight() const { return m_uHeight; }
    const base::global::CRntHash<CSpriteSheetItem*>& GetItems() const { return m_items; }

private:
    base::global::CRntString m_sName;
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
    base::global::CRntHash<CSpriteSheetItem*> m_items;
};

// A texture rectangle of the sheet moved to texel centres: the offset to the
// centre of its first texel, the scale one texel shorter. A sheet without
// texels on an axis leaves that axis as it is.
void SnapUVToTexels(const CSpriteSheet& sheet, base::math::CVector2D& vScale, base::math::CVector2D& vOffset);

}  // namespace GUI
