// CSpriteSheetItem: a named rectangle of a sprite sheet's texture, with one
// texture-coordinate record per frame. Frames are set from property sets
// (texture-space or pixel values); the item's size on a stage follows from
// its sheet's texel size and frame 0.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/WeakRefTarget.h"
#include "base/math/Vector2D.h"

class CProps;

namespace GUI {

class CSpriteSheet;

class CSpriteSheetItem {
public:
    // One frame, in texture space (0..1).
    struct STexUV {
        float m_fU = 0.0f;
        float m_fV = 0.0f;
        float m_fDU = 0.0f;
        float m_fDV = 0.0f;
        float m_fAngle = 0.0f;
    };

    // No frames yet; the sheet is the one whose texture the frames refer to.
    CSpriteSheetItem(const base::global::CRntString& sName, CSpriteSheet* pSheet);
    // Widgets holding the item see it gone.
    ~CSpriteSheetItem();

    CSpriteSheetItem(const CSpriteSheetItem&) = delete;
    CSpriteSheetItem& operator=(const CSpriteSheetItem&) = delete;

    // Grows the frames to the index (new ones zero), then applies the set:
    // "InitFromSpriteSheetItemFrame0" first, the texture-space values, and the
    // pixel values last. Entries of another type than expected are ignored.
    void SetFrameProperties(uint32_t uFrame, CProps& props);
    // The size in GUI units on the stage (scene slot) of frame 0; (0, 0) on a
    // sheet without texels.
    base::math::CVector2D GetScreenSize(int32_t iStage) const;

    const base::global::CRntString& GetName() const { return m_sName; }
    CSpriteSheet* GetSheet() const { return m_pSheet; }
    uint32_t GetFrameCount() const { return m_frames.GetCount(); }
    // The frame, or an all-zero record past the end.
    STexUV GetFrame(uint32_t uFrame) const;
    // The sheet's name, which is its texture's.
    const base::global::CRntString& GetTextureName() const;
    // The record widgets hold the item by across frames (made on first use; null out of memory).
    base::global::CWeakRefTarget<CSpriteSheetItem>* GetWeakTarget();

private:
    base::global::CRntString m_sName;
    base::global::CRntVector<STexUV> m_frames;
    CSpriteSheet* m_pSheet = nullptr;
    base::global::CWeakRefTarget<CSpriteSheetItem>* m_pWeakTarget = nullptr;
};

}  // namespace GUI
