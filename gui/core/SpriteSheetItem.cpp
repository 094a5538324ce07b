// CSpriteSheetItem: frames from property sets and the size on a stage.
#include "gui/core/SpriteSheetItem.h"

#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "gui/core/GUIManager.h"
#include "gui/core/SpriteSheet.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

namespace {

// Sheet sizes up to this count as none.
constexpr float kNoSize = 1.1920929e-7f;

// Turns property sets into per-frame texture rectangles and derives an item's stage size from
// them. SetFrameProperties grows the frame list, optionally takes over the sheet and frame 0 of
// another item, then overwrites single fields through the read helpers, which leave a field as it
// was when its entry has another type. GetScreenSize reads frame 0 back and scales it by the
// sheet's texel size, so a sheet taken over while setting a frame also changes the size.
bool ReadFloat(CProps& props, const CRntString& sName, float& fOut) {
    return props.GetType(sName) == 'f' && props.GetFloat(sName, fOut, false);
}

bool ReadInt(CProps& props, const CRntString& sName, int32_t& iOut) {
    return props.GetType(sName) == 'i' && props.GetInt(sName, iOut, false);
}

// A pixel value over a sheet axis; an axis without texels leaves the value.
void ApplyPixels(CProps& props, const CRntString& sName, uint32_t uTexels, float& fValue) {
    int32_t iPixels = 0;
    if (!ReadInt(props, sName, iPixels) || uTexels == 0) return;
    // 64 pixels on a 256-texel axis give 0.25; both sides are cast first because an integer
    // division would give 0.
    fValue = static_cast<float>(iPixels) / static_cast<float>(uTexels);
}

}  // namespace

CSpriteSheetItem::CSpriteSheetItem(const CRntString& sName, CSpriteSheet* pSheet)
    : m_sName(sName), m_frames(10, 10), m_pSheet(pSheet) {}

CSpriteSheetItem::~CSpriteSheetItem() {
    if (m_pWeakTarget == nullptr) return;  // no weak reference was ever taken
    // Holders may keep the record longer than the item lives, so its pointer is cleared before the
    // item gives up its own reference.
    m_pWeakTarget->ClearObject();
    m_pWeakTarget->DropRef();
}

base::global::CWeakRefTarget<CSpriteSheetItem>* CSpriteSheetItem::GetWeakTarget() {
    if (m_pWeakTarget == nullptr) {
        m_pWeakTarget = base::mem::New<base::global::CWeakRefTarget<CSpriteSheetItem>>(base::mem::E_ALLOC_GUI, this);
        // This reference belongs to the item and is the one the destructor drops; it keeps the
        // record alive while no widget holds it.
        if (m_pWeakTarget != nullptr) m_pWeakTarget->AddRef();
    }
    return m_pWeakTarget;
}

const CRntString& CSpriteSheetItem::GetTextureName() const {
    // Static because a reference is returned; a local string would be gone by the time the caller
    // reads it.
    static const CRntString s_none("");
    return m_pSheet != nullptr ? m_pSheet->GetName() : s_none;
}

CSpriteSheetItem::STexUV CSpriteSheetItem::GetFrame(uint32_t uFrame) const {
    return uFrame < m_frames.GetCount() ? m_frames[uFrame] : STexUV();
}

void CSpriteSheetItem::SetFrameProperties(uint32_t uFrame, CProps& props) {
    static const CRntString s_init("InitFromSpriteSheetItemFrame0");
    static const CRntString s_uOffset("UOffset"), s_vOffset("VOffset"), s_angle("AngleOffset");
    static const CRntString s_uScale("UScale"), s_vScale("VScale");
    static const CRntString s_uPixelOffset("UPixelOffset"), s_vPixelOffset("VPixelOffset");
    static const CRntString s_uPixelScale("UPixelScale"), s_vPixelScale("VPixelScale");

    // One growth to the index: a refused one changes nothing.
    const uint32_t uOldCount = m_frames.GetCount();
    if (uFrame >= uOldCount) {
        if (m_frames.GrowToIndex(uFrame) == nullptr) return;  // growth refused: nothing changes
        // Indexes skipped over are cleared too: with 2 frames and index 5, frames 2 to 5 become
        // zero records.
        for (uint32_t i = uOldCount; i <= uFrame; ++i) m_frames[i] = STexUV();
    }
    STexUV& frame = m_frames[uFrame];

    const char* pSource = nullptr;
    if (props.GetType(s_init) == 's' && props.GetStringPtr(s_init, pSource, false)) {
        CGUIManager* pGui = CGUIManager::GetInstancePtr();
        const CSpriteSheetItem* pItem = pGui != nullptr ? pGui->FindSpriteSheetItem(pSource) : nullptr;
        if (pItem != nullptr) {
            // The sheet is replaced for the whole item, so frames set earlier refer to the new one
            // as well.
            m_pSheet = pItem->m_pSheet;
            frame = pItem->GetFrame(0);
        }
    }
    ReadFloat(props, s_uOffset, frame.m_fU);
    ReadFloat(props, s_vOffset, frame.m_fV);
    int32_t iAngle = 0;
    // The angle may also come as an integer, which is tried when no float could be read.
    if (!ReadFloat(props, s_angle, frame.m_fAngle) && ReadInt(props, s_angle, iAngle))
        frame.m_fAngle = static_cast<float>(iAngle);
    ReadFloat(props, s_uScale, frame.m_fDU);
    ReadFloat(props, s_vScale, frame.m_fDV);
    // Read after the step above, which may have changed the sheet; without a sheet the 0 makes
    // ApplyPixels skip.
    const uint32_t uWidth = m_pSheet != nullptr ? m_pSheet->GetWidth() : 0;
    const uint32_t uHeight = m_pSheet != nullptr ? m_pSheet->GetHeight() : 0;
    ApplyPixels(props, s_uPixelOffset, uWidth, frame.m_fU);
    ApplyPixels(props, s_vPixelOffset, uHeight, frame.m_fV);
    ApplyPixels(props, s_uPixelScale, uWidth, frame.m_fDU);
    ApplyPixels(props, s_vPixelScale, uHeight, frame.m_fDV);
}

CVector2D CSpriteSheetItem::GetScreenSize(int32_t iStage) const {
    if (m_pSheet == nullptr) return CVector2D(0.0f, 0.0f);  // an item outside a sheet has no size
    const float fWidth = static_cast<float>(m_pSheet->GetWidth());
    const float fHeight = static_cast<float>(m_pSheet->GetHeight());
    if (fWidth <= kNoSize || fHeight <= kNoSize) return CVector2D(0.0f, 0.0f);
    const STexUV frame = GetFrame(0);
    // A 512 by 256 sheet with frame 0 spanning 0.25 by 0.5 gives 128 by 128 design pixels.
    const CVector2D vPixels(fWidth * frame.m_fDU, fHeight * frame.m_fDV);
    CGUIManager* pGui = CGUIManager::GetInstancePtr();
    return pGui != nullptr ? pGui->DesignToScreen(vPixels, iStage) : CVector2D(0.0f, 0.0f);
}

}  // namespace GUI
