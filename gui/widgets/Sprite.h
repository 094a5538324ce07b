// CSprite: the image widget, one rectangle of a texture shown through one
// engine HUD sprite in the scene slot of the object's stage. The image is a
// texture named directly ("Image") or a sprite-sheet item of the GUI manager
// ("SpriteSheetItem"). Adds a UV rectangle with angle, selection modes that
// crop instead of stretching, flips, tiling and two blend modes. Holds no
// engine sprite until a redraw finds a stage and an image; every sprite has
// an engine sprite of its own.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector2D.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/SpriteSheetItem.h"

namespace engine::items::hud {
class CSprite2D;
}

namespace GUI {

class CSpriteSheetItem;
class CUVAnimFX;

class CSprite : public CDisplayObject {
    DECLARE_TYPE(CSprite, CDisplayObject)
public:
    // Selection modes per axis.
    enum ESelMode : int32_t { E_SEL_SCALE = 0, E_SEL_INI = 1, E_SEL_CENTER = 2, E_SEL_END = 3 };
    enum EBlendMode : int32_t { E_BLEND_ALPHA = 0, E_BLEND_ADDITIVE = 1 };

    CSprite() = default;
    ~CSprite() override = default;

    // ---- Overrides
    // Base defaults, then the UV rectangle (scales 1), no image, no flips,
    // alpha blend, no auto fade or rotation, recreate; Autosize on. The
    // selection modes and the sprite-sheet item stay as they are.
    void SetDefaults() override;
    // The engine sprite goes.
    void OnRelease() override;
    // Globals; a new engine sprite when the content changed; the refresh.
    void Redraw() override;
    // The sort key override when set, else the draw order, to the engine sprite.
    void ApplySortKey() override;
    // Drops the item when it is this sprite's.
    void OnSpriteSheetItemDestroyed(CSpriteSheetItem* pItem) override;
    // Forgets the item, releases the engine sprite and empties the image.
    void OnResourcesChanged() override;
    bool SetBoolProperty(const base::global::CRntString& sName, bool bValue) override;
    bool SetFloatProperty(const base::global::CRntString& sName, float fValue) override;
    bool SetStringProperty(const base::global::CRntString& sName, const char* pValue) override;
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // Redraw and recreate.
    void InvalidateContent() override;
    // The local size follows the image's natural size on the stage.
    void ApplyAutosize(int32_t iStage) override;

    // ---- Image
    // A different texture name is stored and the content invalidated.
    void SetImage(const base::global::CRntString& sImage);
    // Stores the name; empty: no item; else the registered item of the name
    // is applied (none: nothing else changes, the name is tried again later).
    void SetSpriteSheetItem(const base::global::CRntString& sName);
    // The item's texture becomes the image and its frame 0 the UV rectangle;
    // null forgets the item, releases the engine sprite and empties the image.
    void ApplySpriteSheetItem(CSpriteSheetItem* pItem);
    // A new engine sprite over the lower-cased image, in the stage's slot;
    // none on no stage or without an image.
    void AcquireSprite2D();
    void ReleaseSprite2D();
    // Pushes placement, colour, UV rectangle and switches to the engine sprite.
    void RefreshSprite2D();
    // The image's natural size in GUI units on the stage; (0, 0) when none.
    base::math::CVector2D GetImageScreenSize(int32_t iStage);
    // The texture rectangle and angle offset of a frame; redraw marked.
    void SetTextureFrame(const CSpriteSheetItem::STexUV& frame);
    // The texture-frame animation, made on first use (8 frames per second, speed 1).
    CUVAnimFX* GetUVAnimFX();

    // ---- Reading
    engine::items::hud::CSprite2D* GetSprite2D() const { return m_pSprite2D; }
    const base::global::CRntString& GetImage() const { return m_sImage; }
    CSpriteSheetItem* GetSpriteSheetItem() const { return m_spriteSheetItem.Get(); }
    const base::global::CRntString& GetSpriteSheetItemName() const { return m_sSpriteSheetItemName; }
    int32_t GetBlendModeValue() const { return m_iBlendModeValue; }
    // Blend mode 0 or 1; redraw marked.
    void SetBlendModeValue(int32_t iMode);

protected:
    bool m_bRecreate = true;
    // Owned engine item; null when none.
    engine::items::hud::CSprite2D* m_pSprite2D = nullptr;
    base::global::CRntString m_sImage;
    float m_fUOffset = 0.0f;
    float m_fVOffset = 0.0f;
    float m_fUScale = 0.0f;
    float m_fVScale = 0.0f;
    float m_fUVAngleOffset = 0.0f;
    bool m_bSpriteScaleTilesTexture = false;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    int32_t m_iBlendModeValue = E_BLEND_ALPHA;
    bool m_bAutoFade = false;
    float m_fAutoRotateVelocity = 0.0f;
    int32_t m_iUSelMode = E_SEL_SCALE;
    int32_t m_iVSelMode = E_SEL_SCALE;
    base::global::CRntString m_sSpriteSheetItemName;
    // The GUI manager's item; reads null once the manager destroyed it.
    base::global::CWeakPtr<CSpriteSheetItem> m_spriteSheetItem;
};

}  // namespace GUI
