// The HUD item handles: their fields after construction, placement and depth,
// rotation and order forwards, the font's measuring and a text whose font is
// destroyed first.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../../render/hud/HudFixture.h"
#include "base/math/Vector2D.h"
#include "base/mem/Memory.h"
#include "engine/items/hud/Font.h"
#include "engine/items/hud/ScreenFade.h"
#include "engine/items/hud/Sprite2D.h"
#include "engine/items/hud/SpriteGrid2D.h"
#include "engine/items/hud/Text2D.h"
#include "engine/render/hud/RenderText.h"
#include "engine/scene/hud/SceneHUDFade.h"
#include "engine/scene/hud/SceneHUDSprite.h"
#include "engine/scene/hud/SceneHUDText.h"
#include "graphics/res/RenderRes.h"
#include "graphics/sprites/GridMesh.h"

using base::global::CStrId;
using base::math::CVector2D;
using base::math::CVector3D;
using engine::items::IItem;
using namespace engine::items::hud;

namespace {

// A table "Sym" of 256 x 128 whose code 7 is the glyph (64, 32, 16, 16) and
// whose reference points at two bytes; code 8 has no glyph.
const char* const kSymbolFont =
    "font\ntexture RoomA/atlas.bctex\ntable Sym 256 128\nreference 5A A5\nrange 7 2\nglyph 64 32 16 16\nmap 1 0\n"
    "table Flat 0 0\nrange 7 1\nglyph 4 4 8 8\nmap 1\n";

class HudHandlesTest : public hud_test::CHudTest {
protected:
    // A handle as the engine's creators make it: constructed, initialised, given the resource.
    template <class T>
    T* Make(base::res::CRes* pRes = nullptr) {
        T* p = base::mem::New<T>(base::mem::E_ALLOC_GRX, ++m_uNextId);
        p->Init();
        p->SetResource(pRes);
        m_items.push_back(p);
        return p;
    }
    void Destroy(IItem* p) {
        std::erase(m_items, p);
        p->Release();
        base::mem::Delete(p);
    }
    void TearDown() override {
        while (!m_items.empty()) Destroy(m_items.back());
        CHudTest::TearDown();
    }
    uint32_t m_uNextId = 0;
    std::vector<IItem*> m_items;
};

TEST_F(HudHandlesTest, NewHandlesHaveKindZeroResourceTypeTenAndTheirSceneItem) {
    struct SCase {
        const char* pszName;
        std::function<IItem*()> make;
        uint32_t uFlags;
    };
    const SCase aCases[] = {
        {"sprite", [&] { return Make<CSprite2D>(); }, 1u}, {"grid", [&] { return Make<CSpriteGrid2D>(); }, 1u},
        {"text", [&] { return Make<CText2D>(); }, 1u},     {"fade", [&] { return Make<CScreenFade>(); }, 1u},
        {"font", [&] { return Make<CFont>(); }, 0u},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        IItem* p = c.make();
        EXPECT_EQ(p->GetId(), m_uNextId);
        EXPECT_EQ(p->GetKind(), 0);
        EXPECT_EQ(p->GetResourceType(), 10);
        EXPECT_EQ(p->GetFlags(), c.uFlags);
        EXPECT_EQ(p->GetSceneSlot(), 0);
        EXPECT_EQ(p->GetOrder(), 0);
        EXPECT_EQ(p->GetSubItem(), nullptr);
        auto* pHud = dynamic_cast<CHUDItem*>(p);
        EXPECT_EQ(p->GetSceneItem() != nullptr, pHud != nullptr) << "every handle but the font owns a scene item";
        if (pHud == nullptr) continue;
        EXPECT_EQ(pHud->GetSceneHUDItem(), p->GetSceneItem());
        EXPECT_EQ(p->GetSceneItem()->GetItemCategory(), 1);
        EXPECT_FLOAT_EQ(pHud->GetDepthValue(), 0.0f);
        // The order reaches the scene item; visibility is the scene item's.
        p->SetOrder(-25000);
        EXPECT_EQ(p->GetSceneItem()->GetOrder(), -25000);
        pHud->SetVisible(false);
        EXPECT_FALSE(pHud->IsVisible());
        EXPECT_FALSE(p->GetSceneItem()->IsVisible());
    }
}

// A sprite is placed at (x, y, 0) and its depth reset; a fade keeps the value
// as its depth and stays where it is.
TEST_F(HudHandlesTest, SetPositionPlacesSpritesAndGivesFadesTheirDepth) {
    CScreenFade* pFade = Make<CScreenFade>();
    pFade->SetPosition(CVector2D(0.3f, 0.4f), 3.0f);
    EXPECT_FLOAT_EQ(pFade->GetDepthValue(), 3.0f);
    CVector3D position(9.0f, 9.0f, 9.0f);
    pFade->GetSceneItem()->GetPosition(position);
    EXPECT_FLOAT_EQ(position.x, 0.0f);
    EXPECT_FLOAT_EQ(position.y, 0.0f);

    for (CHUDItem* p : std::initializer_list<CHUDItem*>{Make<CSprite2D>(), Make<CText2D>(), Make<CSpriteGrid2D>()}) {
        p->SetPosition(CVector2D(0.25f, -0.5f), 7.0f);
        EXPECT_FLOAT_EQ(p->GetDepthValue(), 0.0f);
        p->GetSceneItem()->GetPosition(position);
        EXPECT_FLOAT_EQ(position.x, 0.25f);
        EXPECT_FLOAT_EQ(position.y, -0.5f);
        EXPECT_FLOAT_EQ(position.z, 0.0f);
    }
}

TEST_F(HudHandlesTest, SpriteRotationSizeAndKeptValues) {
    CSprite2D* pSprite = Make<CSprite2D>();
    pSprite->SetRotation(0.5f);
    CVector3D rotation;
    pSprite->GetSceneItem()->GetRotation(rotation);
    EXPECT_FLOAT_EQ(rotation.x, 0.0f);
    EXPECT_FLOAT_EQ(rotation.y, 0.0f);
    EXPECT_FLOAT_EQ(rotation.z, -0.5f);
    pSprite->SetSize(CVector2D(0.125f, 0.5f));
    CVector2D size;
    pSprite->GetSize(size);
    EXPECT_FLOAT_EQ(size.x, 0.125f);
    EXPECT_FLOAT_EQ(size.y, 0.5f);
    // Without a texture the kept values (texture width and height) are 0.
    EXPECT_EQ(pSprite->GetRenderValueA(), 0u);
    EXPECT_EQ(pSprite->GetRenderValueB(), 0u);
}

// A fade of duration 0 is finished at once; one of 2 s after its time.
TEST_F(HudHandlesTest, AScreenFadeIsFinishedOnceItsTimeHasRun) {
    CScreenFade* pFade = Make<CScreenFade>();
    auto* pScene = pFade->GetSceneFade();
    const engine::spatial::CColor black(0.0f, 0.0f, 0.0f, 1.0f);
    pFade->StartFade(black, engine::spatial::CColor(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_TRUE(pFade->IsFinished());
    pFade->StartFade(engine::spatial::CColor(0.0f, 0.0f, 0.0f, 0.0f), black, 2.0f);
    EXPECT_FALSE(pFade->IsFinished());
    pScene->Update(1.5f);
    EXPECT_FALSE(pFade->IsFinished());
    pScene->Update(0.5f);
    EXPECT_TRUE(pFade->IsFinished());
}

TEST_F(HudHandlesTest, TheFontMeasuresCharactersByPage) {
    CFont* pFont = Make<CFont>(Resource(hud_test::FontSource(), "RoomA/hud.bfont"));
    struct SCase {
        int32_t iChar, iPage, iWidth;
    };
    // Page 0: code - 32; page 1: code + 223 (glyph 288 is code 320, 6 wide).
    const SCase aCases[] = {{32, 0, 8},  {'A', 0, 10}, {'C', 0, 14}, {31, 0, 0}, {'D', 0, 0},
                            {'A', 1, 6}, {'A', 2, 0},  {-1, 0, 0},   {300, 0, 0}};
    for (const SCase& c : aCases) {
        EXPECT_EQ(pFont->GetCharWidth(c.iChar, c.iPage), c.iWidth) << c.iChar << " page " << c.iPage;
    }
    EXPECT_EQ(pFont->GetCharHeight(31, 0), 16) << "the line height, glyph or not";
    EXPECT_EQ(pFont->GetCharHeight('A', 5), 16);
}

TEST_F(HudHandlesTest, TheFontGivesSymbolRectanglesInTextureCoordinates) {
    CFont* pFont = Make<CFont>(Resource(kSymbolFont, "RoomA/symbols.bfont"));
    CVector2D start(9.0f, 9.0f), size(9.0f, 9.0f);
    pFont->GetSymbolMetrics(CStrId("Sym"), 7, start, size);
    EXPECT_FLOAT_EQ(start.x, 0.25f);
    EXPECT_FLOAT_EQ(start.y, 0.25f);
    EXPECT_FLOAT_EQ(size.x, 0.0625f);
    EXPECT_FLOAT_EQ(size.y, 0.125f);
    pFont->GetSymbolSize(CStrId("Sym"), 7, size);
    EXPECT_FLOAT_EQ(size.x, 16.0f);
    EXPECT_FLOAT_EQ(size.y, 16.0f);
    const uint8_t* pReference = pFont->GetSymbolTable(CStrId("Sym"));
    ASSERT_NE(pReference, nullptr);
    EXPECT_EQ(pReference[0], 0x5A);
    EXPECT_EQ(pReference[1], 0xA5);
    EXPECT_EQ(pFont->GetSymbolTable(CStrId("Missing")), nullptr);

    // No glyph, an unknown table and a table of texture size 0 give zeros.
    struct SCase {
        const char* pszTable;
        uint32_t uCode;
    };
    for (const SCase& c : {SCase{"Sym", 8}, SCase{"Sym", 6}, SCase{"Missing", 7}, SCase{"Flat", 7}}) {
        start = size = CVector2D(9.0f, 9.0f);
        pFont->GetSymbolMetrics(CStrId(c.pszTable), c.uCode, start, size);
        EXPECT_EQ(start.x + start.y + size.x + size.y, 0.0f) << c.pszTable << " " << c.uCode;
    }
    size = CVector2D(9.0f, 9.0f);
    pFont->GetSymbolSize(CStrId("Sym"), 8, size);
    EXPECT_EQ(size.x + size.y, 0.0f);

    // Without a font resource the outputs stay as they were.
    CFont* pEmpty = Make<CFont>();
    start = size = CVector2D(9.0f, 9.0f);
    pEmpty->GetSymbolMetrics(CStrId("Sym"), 7, start, size);
    pEmpty->GetSymbolSize(CStrId("Sym"), 7, size);
    EXPECT_FLOAT_EQ(start.x, 9.0f);
    EXPECT_FLOAT_EQ(size.y, 9.0f);
    EXPECT_EQ(pEmpty->GetSymbolTable(CStrId("Sym")), nullptr);
    EXPECT_EQ(pEmpty->GetCharWidth('A', 0), 0);
}

// The text holds its font weakly: destroying the font first leaves the text
// without one, and its next update does not read the freed font.
TEST_F(HudHandlesTest, ATextWhoseFontIsDestroyedIsLeftWithoutOne) {
    CFont* pFont = Make<CFont>(Resource(hud_test::FontSource(), "RoomA/hud.bfont"));
    CText2D* pText = Make<CText2D>();
    pText->SetFont(pFont);
    pText->SetText("AB");
    auto* pScene = pText->GetSceneText();
    auto* pRender = static_cast<engine::render::CRenderText*>(pScene->GetRenderItem()->GetInterface("CRenderText"));
    EXPECT_EQ(pText->GetFont(), pFont);
    EXPECT_EQ(pRender->GetFont(), pFont->GetRenderFont());
    pScene->Update(0.016f);
    ASSERT_NE(pRender->GetMesh(), nullptr);
    EXPECT_EQ(pRender->GetMesh()->GetColumnCount(), 2);

    Destroy(pFont);
    EXPECT_EQ(pText->GetFont(), nullptr);
    pScene->Update(0.016f);
    EXPECT_EQ(pRender->GetFont(), nullptr);
    ASSERT_NE(pRender->GetMesh(), nullptr);
    EXPECT_EQ(pRender->GetMesh()->GetTexture(), nullptr) << "a new, empty mesh";
    EXPECT_EQ(pRender->GetMesh()->GetColumnCount(), 0);

    // A new font takes over.
    CFont* pOther = Make<CFont>(Resource(hud_test::FontSource(), "RoomA/other.bfont"));
    pText->SetFont(pOther);
    pScene->Update(0.016f);
    EXPECT_EQ(pRender->GetFont(), pOther->GetRenderFont());
    EXPECT_EQ(pRender->GetMesh()->GetColumnCount(), 2);
}

}  // namespace
