// CSprite: the image widget over one engine HUD sprite.
#include "gui/widgets/Sprite.h"

#include <cmath>
#include <cstring>

#include "base/log/Assert.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/Sprite2D.h"
#include "engine/render/hud/SClipRect.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/core/SpriteSheet.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/core/UVAnimFX.h"
#include "gui/widgets/WidgetSupport.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::items::hud::CSprite2D;

namespace GUI {

// Draws an image, or one item of a sprite sheet, through an engine sprite that it creates when
// needed and destroys itself. Settings are kept in members and raise m_bRedrawDirty; a changed
// image also raises m_bRecreate. Redraw then either makes the engine sprite anew or only refreshes
// it, and RefreshSprite2D pushes placement, colour, mask and UV values to it. A sheet item
// supplies the texture name and frame; it is held weakly, and its name is kept so that a lost item
// can be looked up again.
DEFINE_TYPE(CSprite) {}

namespace {

// FindName's index is stored directly as the mode, so the order of the names here and in kSelModes
// must match the mode enumerators.
constexpr const char* kBlendModes[] = {"AlphaBlend", "Additive"};
constexpr const char* kSelModes[] = {"Scale", "Ini", "Center", "End"};

// The index of the name in the table (without regard to case), or -1.
template <size_t N>
int32_t FindName(const char* const (&table)[N], const char* pValue) {
    for (size_t i = 0; i < N; ++i)
        if (CRntString(table[i]) == pValue) return static_cast<int32_t>(i);
    return -1;
}

// One axis of the UV rectangle under its selection mode; r is the sprite's
// size over the image's natural size.
void ApplySelMode(int32_t iMode, float fR, float fScale, float& fOrigin, float& fExtent) {
    if (iMode == CSprite::E_SEL_SCALE) return;
    // A sprite half as wide as its image has r = 0.5: with origin 0 and scale 1 the extent becomes
    // 0.5, and the origin stays 0 for "Ini", moves to 0.25 for "Center" and to 0.5 for "End". The
    // image is cropped instead of squeezed.
    fExtent *= fR;
    if (iMode == CSprite::E_SEL_CENTER) fOrigin += (fScale - fExtent) / 2.0f;
    else if (iMode == CSprite::E_SEL_END) fOrigin += fScale - fExtent;
}

}  // namespace

// ---- Overrides

void CSprite::SetDefaults() {
    CDisplayObject::SetDefaults();
    m_fUOffset = 0.0f;
    m_fVOffset = 0.0f;
    m_fUScale = 1.0f;
    m_fVScale = 1.0f;
    m_fUVAngleOffset = 0.0f;
    m_sImage = "";
    m_fAutoRotateVelocity = 0.0f;
    // Makes the first Redraw create the engine sprite.
    m_bRecreate = true;
    m_bSpriteScaleTilesTexture = false;
    m_bFlipX = false;
    m_bFlipY = false;
    m_iBlendModeValue = E_BLEND_ALPHA;
    m_bAutoFade = false;
    SetAutosize(true);
}

void CSprite::OnRelease() { ReleaseSprite2D(); }

void CSprite::Redraw() {
    m_bRedrawDirty = false;
    // Must come first: creating and refreshing the sprite both read the stage and the transform
    // from the globals.
    UpdateGlobals();
    CEngine::GetInstance();
    if (m_bRecreate) {
        AcquireSprite2D();
        RefreshSprite2D();
        // Cleared only now, because AcquireSprite2D may apply the sheet item again, and its
        // SetImage raises the flag; left raised, it would make the next Redraw create the sprite
        // once more.
        m_bRecreate = false;
    } else {
        RefreshSprite2D();
    }
}

void CSprite::ApplySortKey() {
    m_bSortDirty = false;
    if (m_pSprite2D != nullptr)
        m_pSprite2D->SetOrder(m_iSortKeyOverride != kNoSortKey ? m_iSortKeyOverride : m_iDrawOrder);
}

void CSprite::OnSpriteSheetItemDestroyed(CSpriteSheetItem* pItem) {
    // The null test matters: with no item held, a null argument would equal the empty reference
    // and drop a plain image.
    if (pItem != nullptr && pItem == m_spriteSheetItem.Get()) OnResourcesChanged();
}

void CSprite::OnResourcesChanged() {
    // Only the reference goes; m_sSpriteSheetItemName stays, which lets AcquireSprite2D find the
    // item again by name.
    m_spriteSheetItem.Reset();
    ReleaseSprite2D();
    SetImage(CRntString(""));
    // SetImage returns early when the image was already empty, so the flags are raised here in any
    // case.
    InvalidateContent();
}

void CSprite::InvalidateContent() {
    m_bRedrawDirty = true;
    m_bRecreate = true;
}

void CSprite::ApplyAutosize(int32_t iStage) {
    const CVector2D vSize = GetImageScreenSize(iStage);
    const SDisplayTransform& t = m_local.m_transform;
    // Differences within the threshold are ignored, so rounding does not set the size again on
    // each pass.
    if (std::fabs(t.m_fSizeX - vSize.x) <= kPositionThreshold && std::fabs(t.m_fSizeY - vSize.y) <= kPositionThreshold)
        return;
    SetSize(vSize);
}

// ---- Properties

bool CSprite::SetBoolProperty(const CRntString& sName, bool bValue) {
    bool* pTarget = nullptr;
    if (sName == "FlipX") pTarget = &m_bFlipX;
    else if (sName == "FlipY") pTarget = &m_bFlipY;
    else if (sName == "SpriteScaleTilesTexture") pTarget = &m_bSpriteScaleTilesTexture;
    if (pTarget == nullptr) return CDisplayObject::SetBoolProperty(sName, bValue);  // not a sprite property
    *pTarget = bValue;
    m_bRedrawDirty = true;
    return true;
}

bool CSprite::SetFloatProperty(const CRntString& sName, float fValue) {
    float* pTarget = nullptr;
    if (sName == "UOffset") pTarget = &m_fUOffset;
    else if (sName == "VOffset") pTarget = &m_fVOffset;
    else if (sName == "UScale") pTarget = &m_fUScale;
    else if (sName == "VScale") pTarget = &m_fVScale;
    else if (sName == "UVAngleOffset") pTarget = &m_fUVAngleOffset;
    if (pTarget == nullptr) return CDisplayObject::SetFloatProperty(sName, fValue);  // not a sprite property
    *pTarget = fValue;
    m_bRedrawDirty = true;
    return true;
}

bool CSprite::SetStringProperty(const CRntString& sName, const char* pValue) {
    // Null counts as empty text, which clears the image or the sheet item.
    const char* pText = pValue != nullptr ? pValue : "";
    if (sName == "SpriteSheetItem") {
        SetSpriteSheetItem(CRntString(pText));
        return true;
    }
    if (sName == "Image") {
        SetImage(CRntString(pText));
        return true;
    }
    int32_t* pTarget = nullptr;
    int32_t iValue = -1;
    if (sName == "BlendMode") {
        pTarget = &m_iBlendModeValue;
        iValue = FindName(kBlendModes, pText);
    } else if (sName == "USelMode" || sName == "VSelMode") {
        pTarget = sName == "USelMode" ? &m_iUSelMode : &m_iVSelMode;
        iValue = FindName(kSelModes, pText);
    } else {
        return CDisplayObject::SetStringProperty(sName, pValue);
    }
    // An unknown mode name gives -1 and leaves the mode unchanged; the property still counts as
    // handled.
    if (iValue >= 0) {
        *pTarget = iValue;
        m_bRedrawDirty = true;
    }
    return true;
}

void CSprite::SetBlendModeValue(int32_t iMode) {
    PROJECT_ASSERT(iMode == E_BLEND_ALPHA || iMode == E_BLEND_ADDITIVE);
    m_iBlendModeValue = iMode;
    m_bRedrawDirty = true;
}

int CSprite::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod { E_IMAGE_LOCAL_SCALE, E_RELEASE, E_AUTO_FADE, E_AUTO_ROTATE, E_PLAY_UV };
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"GetSpriteImageLocalScale", "", E_IMAGE_LOCAL_SCALE},
        {"ReleaseSprite2D", "", E_RELEASE},
        {"SetAutoFade", "b", E_AUTO_FADE},
        {"SetAutoRotateVelocity", "f", E_AUTO_ROTATE},
        {"PlayUVAnimation", "ffb", E_PLAY_UV},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CDisplayObject::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    PROJECT_ASSERT(pState != nullptr);
    switch (pMethod->eMethod) {
        case E_IMAGE_LOCAL_SCALE: {
            // Gives (0, 0) while the sprite is on no stage, or has neither a sheet item nor an
            // engine sprite.
            const CVector2D vSize = GetImageScreenSize(GetGlobals().m_iStage);
            return widgets::PushXYTable(pState, vSize);
        }
        case E_RELEASE:
            // The image is cleared too, because AcquireSprite2D makes no sprite for an empty one;
            // otherwise the next refresh would bring the sprite back.
            SetImage(CRntString(""));
            ReleaseSprite2D();
            // The display object's table knows no such method.
            return CDisplayObject::CallScriptMethod(sName, pArgs, pState);
        case E_AUTO_FADE: {
            uint8_t uOn = 0;
            pArgs->m_values.ReadFormatFromStart("b", &uOn);
            m_bAutoFade = uOn != 0;
            m_bRedrawDirty = true;
            return 0;
        }
        case E_AUTO_ROTATE: {
            float fVelocity = 0.0f;
            pArgs->m_values.ReadFormatFromStart("f", &fVelocity);
            m_fAutoRotateVelocity = fVelocity;
            m_bRedrawDirty = true;
            return 0;
        }
        case E_PLAY_UV: {
            float fStartTime = 0.0f, fFramesPerSecond = 0.0f;
            uint8_t uLoop = 0;
            pArgs->m_values.ReadFormatFromStart("ffb", &fStartTime, &fFramesPerSecond, &uLoop);
            // The script passes start time, frames per second and loop, while Play takes the loop
            // flag first.
            GetUVAnimFX()->Play(uLoop != 0, fStartTime, fFramesPerSecond);
            return 0;
        }
    }
    return 0;
}

// ---- Image

void CSprite::SetImage(const CRntString& sImage) {
    // Setting the same image again must not reach InvalidateContent, or the engine sprite would be
    // destroyed and made again each time.
    if (m_sImage == sImage && m_sImage.GetLength() == sImage.GetLength()) return;
    m_sImage = sImage;
    InvalidateContent();
}

void CSprite::SetSpriteSheetItem(const CRntString& sName) {
    // Stored before the lookup, so that a name not found now is tried again when the sprite is
    // next acquired.
    m_sSpriteSheetItemName = sName;
    if (sName.IsEmpty()) {
        ApplySpriteSheetItem(nullptr);
        return;
    }
    CGUIManager* pGui = CGUIManager::GetInstancePtr();
    CSpriteSheetItem* pItem = pGui != nullptr ? pGui->FindSpriteSheetItem(sName.CStr()) : nullptr;
    // A name that is not found leaves the item and image shown so far in place.
    if (pItem != nullptr) ApplySpriteSheetItem(pItem);
}

void CSprite::ApplySpriteSheetItem(CSpriteSheetItem* pItem) {
    if (pItem == nullptr) {
        m_spriteSheetItem.Reset();
        ReleaseSprite2D();
        SetImage(CRntString(""));
        return;
    }
    m_spriteSheetItem.Assign(pItem->GetWeakTarget());
    SetImage(pItem->GetTextureName());
    // Only a different texture name makes SetImage ask for a new engine sprite; another frame of
    // the same texture needs just a refresh.
    SetTextureFrame(pItem->GetFrame(0));
}

void CSprite::SetTextureFrame(const CSpriteSheetItem::STexUV& frame) {
    m_fUOffset = frame.m_fU;
    m_fVOffset = frame.m_fV;
    // The scales are extents, not end points: U 0.25 with DU 0.125 covers 0.25 to 0.375 of the
    // texture.
    m_fUScale = frame.m_fDU;
    m_fVScale = frame.m_fDV;
    m_fUVAngleOffset = frame.m_fAngle;
    m_bRedrawDirty = true;
}

CUVAnimFX* CSprite::GetUVAnimFX() { return GetOrCreateEffect<CUVAnimFX>("UVAnimFX"); }

void CSprite::AcquireSprite2D() {
    ReleaseSprite2D();
    // The item is gone or was never found, but its name is known. A copy of the name is passed
    // because SetSpriteSheetItem assigns its argument to this very member.
    if (m_spriteSheetItem.Get() == nullptr && !m_sSpriteSheetItemName.IsEmpty())
        SetSpriteSheetItem(CRntString(m_sSpriteSheetItemName));
    const SDisplayPlacement& global = GetGlobals();
    // The pointer stays null here, and RefreshSprite2D tries again on its next call.
    if (global.m_iStage == SDisplayPlacement::kNoStage || m_sImage.IsEmpty()) return;
    CEngine* pEngine = CEngine::GetInstance();
    // The engine is asked for the name in lower case, however the skin or script wrote it.
    const CRntString sTexture = CRntString::ToLower(m_sImage.CStr());
    m_pSprite2D = pEngine->CreateSprite2D(sTexture.CStr());
    if (m_pSprite2D != nullptr) pEngine->AddItemToSceneSlot(m_pSprite2D, global.m_iStage);
}

void CSprite::ReleaseSprite2D() {
    if (m_pSprite2D == nullptr) return;  // no sprite made
    CEngine::GetInstance()->DestroyItem(m_pSprite2D);
    m_pSprite2D = nullptr;
}

void CSprite::RefreshSprite2D() {
    // Covers a sprite that got its stage or image only after the last attempt.
    if (m_pSprite2D == nullptr) AcquireSprite2D();
    if (m_pSprite2D != nullptr) {
        const SDisplayPlacement& global = GetGlobals();
        const SDisplayTransform& t = global.m_transform;
        const bool bShown = IsDrawn(global);
        m_pSprite2D->SetVisible(bShown);
        // A hidden sprite keeps its old engine values; the full set is pushed by a refresh while
        // it is shown.
        if (bShown) {
            const float fW = t.m_fSizeX * t.m_fScaleX;
            const float fH = t.m_fSizeY * t.m_fScaleY;
            const CVector2D vPivot = SDisplayTransform::GetPivotOffset(t);
            const CVector2D vResolved = SDisplayTransform::ResolveOnScreen(t);
            // Taking the pivot offset from the resolved point gives the top left corner, and half
            // the size leads to the centre: (100, 50) with no offset and size 40 by 20 gives (120,
            // 60).
            const CVector2D vCentre(vResolved.x - vPivot.x + fW / 2.0f, vResolved.y - vPivot.y + fH / 2.0f);
            const float fAspect = widgets::SlotAspect(global.m_iStage);
            const CVector2D vHud = widgets::ToHud(vCentre, fAspect);
            const float fHudH = fH / fAspect;
            const float fAngle = m_fUVAngleOffset + t.m_fAngle;
            const float fCos = std::cos(fAngle);
            const float fSin = std::sin(fAngle);
            // Adds the rotated size vector and takes off the unrotated one. At angle 0 they cancel
            // and the HUD centre remains; a quarter turn with size 0.2 by 0.1 shifts it by (-0.3,
            // 0.1). The angle is in radians.
            const CVector2D vPosition(vHud.x + (fW * fCos - fHudH * fSin) - fW,
                                      vHud.y + (fW * fSin + fHudH * fCos) - fHudH);
            m_pSprite2D->SetPosition(vPosition, t.m_fDepth);
            m_pSprite2D->SetSize(CVector2D(fW, fHudH));
            m_pSprite2D->SetShaderSwitch(m_uBlendMode != 0);
            // m_uBlendMode turns the mask on, as CScrollPane does for its content, and is separate
            // from m_iBlendModeValue, which selects alpha or additive blending. Without a mask the
            // rectangle is not updated.
            if (m_uBlendMode != 0) m_pSprite2D->SetRect(widgets::ToClipRect(m_alphaMaskArea));
            m_pSprite2D->SetRotation(fAngle);
            m_pSprite2D->SetShaderValue(widgets::kColourFactor);
            m_pSprite2D->SetColor(ToEngineColour(t.m_color));
            m_pSprite2D->SetRenderFlag(m_bAutoFade);
            m_pSprite2D->SetRenderValue(m_fAutoRotateVelocity);
            m_pSprite2D->DisableLinearFilter();

            CVector2D vOrigin(m_fUOffset, m_fVOffset);
            CVector2D vExtent(m_fUScale, m_fVScale);
            CSpriteSheetItem* pItem = m_spriteSheetItem.Get();
            // Snapping needs the sheet, so a plain image keeps its UV values as set. It comes
            // before the selection modes, which scale the snapped extent.
            if (pItem != nullptr && pItem->GetSheet() != nullptr) SnapUVToTexels(*pItem->GetSheet(), vExtent, vOrigin);
            if (m_iUSelMode != E_SEL_SCALE || m_iVSelMode != E_SEL_SCALE) {
                const CVector2D vNatural = GetImageScreenSize(global.m_iStage);
                // A natural size of 0 has no ratio: the rectangle stays.
                if (vNatural.x != 0.0f) ApplySelMode(m_iUSelMode, fW / vNatural.x, m_fUScale, vOrigin.x, vExtent.x);
                if (vNatural.y != 0.0f) ApplySelMode(m_iVSelMode, fH / vNatural.y, m_fVScale, vOrigin.y, vExtent.y);
            }
            // A local scale of 2 doubles the UV range, so the texture repeats instead of
            // stretching. Only the widget's own scale counts; scaling by its parents still
            // stretches.
            if (m_bSpriteScaleTilesTexture) {
                vExtent.x *= m_local.m_transform.m_fScaleX;
                vExtent.y *= m_local.m_transform.m_fScaleY;
            }
            if (m_bFlipX) {
                // Starts at the far edge and runs backwards: offset 0.25 and scale 0.5 give start
                // 0.75 and extent -0.5. Both come from the members, replacing what the steps above
                // worked out for this axis.
                vOrigin.x = m_fUOffset + m_fUScale;
                vExtent.x = -m_fUScale;
            }
            if (m_bFlipY) {
                vOrigin.y = m_fVOffset + m_fVScale;
                vExtent.y = -m_fVScale;
            }
            m_pSprite2D->SetTexCoordStart(vOrigin);
            // The value passed is the extent measured from the start, not the far corner.
            m_pSprite2D->SetTexCoordEnd(vExtent);
            m_pSprite2D->SetBlendMode(m_iBlendModeValue);
        }
    }
    m_bRedrawDirty = false;
    // A sprite created during this call has no order yet, so the sort key is applied on each
    // refresh.
    ApplySortKey();
}

CVector2D CSprite::GetImageScreenSize(int32_t iStage) {
    if (iStage == SDisplayPlacement::kNoStage) return CVector2D(0.0f, 0.0f);
    // A sheet item knows its own size, so this works even before an engine sprite exists.
    if (CSpriteSheetItem* pItem = m_spriteSheetItem.Get()) return pItem->GetScreenSize(iStage);
    if (m_pSprite2D == nullptr) return CVector2D(0.0f, 0.0f);  // no image set
    const float fWidth = static_cast<float>(m_pSprite2D->GetRenderValueA());
    const float fHeight = static_cast<float>(m_pSprite2D->GetRenderValueB());
    // No usable texture size yet; the zero result makes RefreshSprite2D skip the selection modes
    // instead of dividing by it.
    if (fWidth <= widgets::kNoSize || fHeight <= widgets::kNoSize) return CVector2D(0.0f, 0.0f);
    CGUIManager* pGui = CGUIManager::GetInstancePtr();
    if (pGui == nullptr) return CVector2D(0.0f, 0.0f);  // no GUI manager
    // Only the part of the texture in use counts: 512 wide with a U scale of 0.25 is 128 design
    // units before conversion to the stage's screen.
    return pGui->DesignToScreen(CVector2D(fWidth * m_fUScale, fHeight * m_fVScale), iStage);
}

}  // namespace GUI
