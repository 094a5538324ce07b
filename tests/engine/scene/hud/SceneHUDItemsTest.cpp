// The scene HUD items: what a new sprite shows, its size and matrix, blend
// modes, the rectangle record, the fade's timing and the text's mode.
#include <gtest/gtest.h>

#include "../../render/hud/HudFixture.h"
#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "engine/render/hud/RenderSprite.h"
#include "engine/render/hud/RenderSpriteGrid.h"
#include "engine/render/hud/RenderText.h"
#include "engine/scene/hud/SceneHUDFade.h"
#include "engine/scene/hud/SceneHUDSprite.h"
#include "engine/scene/hud/SceneHUDSpriteGrid.h"
#include "engine/scene/hud/SceneHUDText.h"
#include "engine/scene/registry/Scene.h"
#include "graphics/res/RenderRes.h"
#include "graphics/sprites/GridMesh.h"
#include "graphics/sprites/Sprite.h"

using base::math::CVector2D;
using base::math::CVector3D;
using engine::render::SClipRect;
using engine::spatial::CColor;
using namespace engine::scene::sceneItems;

namespace {

// Asks the item's render item for its CRenderSprite side by name and returns the graphics sprite
// below it. Null means the render item does not offer that interface, which is why the callers
// that fetch a new item's sprite assert on the result first.
qvapi::geom::CSprite* GfxSprite(CSceneHUDItem& item) {
    auto* p = static_cast<engine::render::CRenderSprite*>(item.GetRenderItem()->GetInterface("CRenderSprite"));
    return p != nullptr ? p->GetSprite() : nullptr;
}

// These are non-fatal checks, so one wrong channel does not hide the others. A failure is reported
// at these lines rather than at the caller's.
void ExpectColour(const qvapi::geom::SColour4f& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.fRed, r);
    EXPECT_FLOAT_EQ(c.fGreen, g);
    EXPECT_FLOAT_EQ(c.fBlue, b);
    EXPECT_FLOAT_EQ(c.fAlpha, a);
}

// Fixture that owns every item its two makers hand out. A test only borrows the pointers and must
// not delete them.
class SceneHUDItemsTest : public hud_test::CHudTest {
protected:
    // A sprite as its handle makes it: activated, then given no texture.
    CSceneHUDSprite* MakeSprite() {
        // Comes from the engine's allocator, so it has to go back through base::mem::Delete, as
        // TearDown does.
        auto* p = base::mem::New<CSceneHUDSprite>(base::mem::E_ALLOC_GRX);
        p->Activate();
        p->SetResource(nullptr);
        m_items.push_back(p);
        return p;
    }
    // T must derive from CSceneHUDItem, because the pointer is also stored in m_items. The steps
    // are the same as for a sprite, with a resource of the caller's choice; null is passed for the
    // texts and the fades.
    template <class T>
    T* Make(base::res::CRes* pRes) {
        auto* p = base::mem::New<T>(base::mem::E_ALLOC_GRX);
        p->Activate();
        p->SetResource(pRes);
        m_items.push_back(p);
        return p;
    }
    // Each item is deactivated, undoing the Activate of its maker, and then deleted. The base
    // fixture is torn down last, so no item outlives what CHudTest set up.
    void TearDown() override {
        for (CSceneHUDItem* p : m_items) {
            p->Deactivate();
            base::mem::Delete(p);
        }
        CHudTest::TearDown();
    }
    // Filled by MakeSprite and Make. Because the list belongs to the fixture, items are released
    // even when a failed ASSERT leaves a test early.
    std::vector<CSceneHUDItem*> m_items;
};

TEST_F(SceneHUDItemsTest, ANewSpriteIsAHudItemDrawingWhiteOverTheWholeTexture) {
    CSceneHUDSprite* pItem = MakeSprite();
    EXPECT_EQ(pItem->GetItemCategory(), 1);
    base::global::CRntVector<engine::render::IRenderItem*> items;
    pItem->CollectRenderItems(items);
    ASSERT_EQ(items.GetCount(), 1u);
    EXPECT_EQ(items[0], pItem->GetRenderItem());

    qvapi::geom::CSprite* pSprite = GfxSprite(*pItem);
    ASSERT_NE(pSprite, nullptr);
    for (uint32_t v = 0; v < 4; ++v) ExpectColour(pSprite->GetVertexColour(v), 1.0f, 1.0f, 1.0f, 1.0f);
    // Vertex 1 is the top-left corner, vertex 3 the bottom-right one.
    EXPECT_FLOAT_EQ(pSprite->GetTexCoordU(1), 0.0f);
    EXPECT_FLOAT_EQ(pSprite->GetTexCoordV(1), 0.0f);
    EXPECT_FLOAT_EQ(pSprite->GetTexCoordU(3), 1.0f);
    EXPECT_FLOAT_EQ(pSprite->GetTexCoordV(3), 1.0f);

    // Colour and texture rectangle reach every corner; they survive a new resource.
    pItem->SetColor(CColor(0.5f, 0.25f, 1.0f, 0.75f));
    // Despite its name, the end value is an extent added to the start: U runs from 0.25 to 0.25 +
    // 0.5 = 0.75, V from 0.5 to 0.5 + 0.25 = 0.75.
    pItem->SetTexCoordStart(CVector2D(0.25f, 0.5f));
    pItem->SetTexCoordEnd(CVector2D(0.5f, 0.25f));
    pItem->SetResource(nullptr);
    // Fetched anew, since the pointer taken before SetResource need not be the sprite that is in
    // use after it.
    pSprite = GfxSprite(*pItem);
    ASSERT_NE(pSprite, nullptr);
    for (uint32_t v = 0; v < 4; ++v) ExpectColour(pSprite->GetVertexColour(v), 0.5f, 0.25f, 1.0f, 0.75f);
    EXPECT_FLOAT_EQ(pSprite->GetTexCoordU(1), 0.25f);
    EXPECT_FLOAT_EQ(pSprite->GetTexCoordV(1), 0.5f);
    EXPECT_FLOAT_EQ(pSprite->GetTexCoordU(3), 0.75f);
    EXPECT_FLOAT_EQ(pSprite->GetTexCoordV(3), 0.75f);
}

// The render sprite's matrix is the world matrix times the size matrix.
TEST_F(SceneHUDItemsTest, TheSpriteMatrixIsWorldTimesSize) {
    CSceneHUDSprite* pItem = MakeSprite();
    // The negative height mirrors the sprite. Its sign has to survive both the read back and the
    // matrix below.
    pItem->SetSize(CVector2D(0.2f, -0.1f));
    CVector2D size;
    pItem->GetSize(size);
    EXPECT_FLOAT_EQ(size.x, 0.2f);
    EXPECT_FLOAT_EQ(size.y, -0.1f) << "a mirrored size reads back with its sign";
    pItem->SetPosition(CVector3D(0.5f, 0.25f, 0.0f));
    pItem->SetRotation(CVector3D(0.0f, 0.0f, 1.5707964f));
    // The matrix is read only after this update, which brings the new size, position and rotation
    // into the render sprite.
    pItem->Update(0.016f);
    const base::math::CMatrix4x4& m = GfxSprite(*pItem)->GetTransform();
    // A quarter turn: the x axis (scaled 0.2) points along y, the y axis (-0.1) along -x.
    EXPECT_NEAR(m.m_af[0], 0.0f, 1e-6f);
    // The elements lie row by row, so 0 and 4 hold the turned x axis, 1 and 5 the y axis, and 3
    // and 7 the position. With sine 1 and cosine 0, the x axis becomes (0, 0.2) and the y axis (-1
    // x -0.1, 0) = (0.1, 0). The cosine of a float quarter turn is not exactly zero, hence the
    // tolerance.
    EXPECT_NEAR(m.m_af[4], 0.2f, 1e-6f);
    EXPECT_NEAR(m.m_af[1], 0.1f, 1e-6f);
    EXPECT_NEAR(m.m_af[5], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m.m_af[3], 0.5f);
    EXPECT_FLOAT_EQ(m.m_af[7], 0.25f);
    // The size has two components only, so the z axis keeps its length of 1.
    EXPECT_FLOAT_EQ(m.m_af[10], 1.0f);

    // Not updatable: the matrix stays.
    pItem->SetUpdatable(false);
    // A rebuilt matrix would hold 1.0 in element 4; the 0.2 found below shows that the update left
    // it alone.
    pItem->SetSize(CVector2D(1.0f, 1.0f));
    pItem->Update(0.016f);
    EXPECT_NEAR(GfxSprite(*pItem)->GetTransform().m_af[4], 0.2f, 1e-6f);
}

TEST_F(SceneHUDItemsTest, BlendModesZeroAndOneSetTheBlendValuesOthersAreOnlyStored) {
    CSceneHUDSprite* pItem = MakeSprite();
    auto* pRender = static_cast<engine::render::CRenderSprite*>(pItem->GetRenderItem()->GetInterface("CRenderSprite"));
    struct SCase {
        int iMode;
        uint32_t uSource, uDestination;
    };
    // Mode 2 keeps what mode 1 set.
    const SCase aCases[] = {{1, 6, 1}, {2, 6, 1}, {0, 6, 7}, {-4, 6, 7}};
    // One sprite goes through the cases in order, and the order matters: each mode without blend
    // values of its own follows one that has them. Mode 2 must still show 6 and 1 from mode 1, and
    // mode -4 must still show 6 and 7 from mode 0.
    for (const SCase& c : aCases) {
        pItem->SetBlendMode(c.iMode);
        const qvapi::geom::CSprite* pSprite = GfxSprite(*pItem);
        EXPECT_EQ(pSprite->GetBlendOperation(), 0u) << c.iMode;
        EXPECT_EQ(pSprite->GetBlendSource(), c.uSource) << c.iMode;
        EXPECT_EQ(pSprite->GetBlendDestination(), c.uDestination) << c.iMode;
        // The preset number is stored as given, even for -4, whose blend values are left
        // untouched.
        EXPECT_EQ(pRender->GetBlendPreset(), c.iMode);
    }
    // The other values pass through unchanged.
    pItem->SetRenderFlag(false);
    // The flag and the value end on the render sprite, while the shader value and switch go one
    // level further, to the graphics sprite, where true arrives as 1. No update is needed for any
    // of the four.
    pItem->SetRenderValue(2.5f);
    pItem->SetShaderValue(0.75f);
    pItem->SetShaderSwitch(true);
    EXPECT_FALSE(pRender->GetUserFlag());
    EXPECT_FLOAT_EQ(pRender->GetUserValue(), 2.5f);
    EXPECT_FLOAT_EQ(GfxSprite(*pItem)->GetShaderValue(), 0.75f);
    EXPECT_EQ(GfxSprite(*pItem)->GetShaderSwitch(), 1u);
}

// Every kind keeps the rectangle record and reads it back as given, while
// its render item gets the same record.
TEST_F(SceneHUDItemsTest, TheRectangleRecordReadsBackUnchanged) {
    qvapi::res::CRenderRes* pFont = Resource(hud_test::FontSource(), "RoomA/frame.bfont");
    // The sprite has to stay first, because the checks after the loop take element 0 as the one
    // with a graphics sprite. Only the grid is given the font resource.
    CSceneHUDItem* aItems[] = {MakeSprite(), Make<CSceneHUDText>(nullptr), Make<CSceneHUDSpriteGrid>(pFont)};
    const SClipRect rect{10.0f, 20.0f, 100.0f, 50.0f, 5.0f, 5.0f};
    for (CSceneHUDItem* pItem : aItems) {
        SClipRect out;
        pItem->GetRect(out);
        EXPECT_FLOAT_EQ(out.fWidth, 1.0f) << "the unit area before any";
        // The record is set through the concrete type but read through the base class, so the
        // casts pick the setter that fits the item.
        if (auto* p = dynamic_cast<CSceneHUDSprite*>(pItem)) p->SetRect(rect);
        if (auto* p = dynamic_cast<CSceneHUDText*>(pItem)) p->SetRect(rect);
        if (auto* p = dynamic_cast<CSceneHUDSpriteGrid*>(pItem)) p->SetRect(rect);
        pItem->GetRect(out);
        EXPECT_FLOAT_EQ(out.fX, 10.0f);
        EXPECT_FLOAT_EQ(out.fY, 20.0f);
        EXPECT_FLOAT_EQ(out.fWidth, 100.0f);
        EXPECT_FLOAT_EQ(out.fHeight, 50.0f);
        EXPECT_FLOAT_EQ(out.fBorderX, 5.0f);
        EXPECT_FLOAT_EQ(out.fBorderY, 5.0f);
    }
    // The sprite's render side has the centre as given.
    EXPECT_FLOAT_EQ(GfxSprite(*aItems[0])->GetPair0()[0], 60.0f);
    EXPECT_FLOAT_EQ(GfxSprite(*aItems[0])->GetPair0()[1], 45.0f);
}

TEST_F(SceneHUDItemsTest, AFadeRunsFromItsFromColourToItsToColour) {
    auto* pFade = Make<CSceneHUDFade>(nullptr);
    // A fade has a sprite even though it was given no resource; it draws plain colour, so its
    // texture stays null.
    qvapi::geom::CSprite* pSprite = GfxSprite(*pFade);
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(pSprite->GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(pSprite->GetTransform().m_af[0], 1.5f) << "the quad covers the screen";
    EXPECT_FLOAT_EQ(pSprite->GetTransform().m_af[5], 1.5f);
    EXPECT_FLOAT_EQ(pSprite->GetTransform().m_af[10], 1.0f);

    // From transparent to opaque black over 2 seconds, so only alpha changes and equals the
    // elapsed time divided by 2 until it reaches 1.
    pFade->Start(CColor(0.0f, 0.0f, 0.0f, 0.0f), CColor(0.0f, 0.0f, 0.0f, 1.0f), 2.0f);
    struct SStep {
        float fDt;
        float fAlpha;
        bool bFinished;
    };
    // The elapsed time after each step is 0, 0.5, 1.5, 3 and 3.5 seconds. That gives alpha 0, 0.25
    // and 0.75, then 1, since time beyond the 2 seconds must not push the colour past its target.
    // The last step shows that a finished fade holds its colour.
    const SStep aSteps[] = {
        {0.0f, 0.0f, false}, {0.5f, 0.25f, false}, {1.0f, 0.75f, false}, {1.5f, 1.0f, true}, {0.5f, 1.0f, true}};
    for (const SStep& s : aSteps) {
        pFade->Update(s.fDt);
        EXPECT_FLOAT_EQ(pFade->GetCurrentColor().a, s.fAlpha) << pFade->GetElapsed();
        ExpectColour(GfxSprite(*pFade)->GetColour(), 0.0f, 0.0f, 0.0f, s.fAlpha);
        EXPECT_EQ(pFade->IsFinished(), s.bFinished) << pFade->GetElapsed();
    }
}

// A fade of no duration shows its to colour at once and is finished.
TEST_F(SceneHUDItemsTest, AFadeWithoutDurationShowsItsToColourAtOnceAndIsFinished) {
    auto* pFade = Make<CSceneHUDFade>(nullptr);
    for (float fDuration : {0.0f, -1.0f}) {
        // Start also restarts the same fade. With 0 or a negative duration it counts as finished
        // before any update, and an update of 0 seconds is enough to give the sprite the to
        // colour.
        pFade->Start(CColor(1.0f, 1.0f, 1.0f, 1.0f), CColor(0.5f, 0.0f, 0.0f, 0.5f), fDuration);
        EXPECT_TRUE(pFade->IsFinished()) << fDuration;
        pFade->Update(0.0f);
        ExpectColour(GfxSprite(*pFade)->GetColour(), 0.5f, 0.0f, 0.0f, 0.5f);
    }
}

TEST_F(SceneHUDItemsTest, TheTextSpecialModeKeepsZeroToTwoAndCountsOthersAsZero) {
    auto* pText = Make<CSceneHUDText>(nullptr);
    auto* pRender = static_cast<engine::render::CRenderText*>(pText->GetRenderItem()->GetInterface("CRenderText"));
    ASSERT_NE(pRender->GetMesh(), nullptr) << "activation made the text's mesh";
    // The 3 comes right after a stored 2, so reading 0 shows that an unknown mode resets the value
    // instead of leaving the old one. The sprite's blend preset differs: it keeps the number it
    // was given.
    const std::pair<int, int> aCases[] = {{1, 1}, {2, 2}, {3, 0}, {-1, 0}, {0, 0}};
    for (const auto& [iMode, iStored] : aCases) {
        pText->SetSpecialMode(iMode);
        EXPECT_EQ(pRender->GetBlendMode(), iStored) << iMode;
    }
    // Position and text reach the render text directly, without an update in between.
    pText->SetTextPosition(CVector2D(0.25f, -0.5f));
    EXPECT_FLOAT_EQ(pRender->GetPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(pRender->GetPosition().y, -0.5f);
    pText->SetText("AB");
    EXPECT_STREQ(pRender->GetText(), "AB");
}

// The grid hands everything to its render grid; an update moves the mesh to
// the item's world position.
TEST_F(SceneHUDItemsTest, TheGridPassesItsCellsOnAndFollowsItsPosition) {
    auto* pGrid = Make<CSceneHUDSpriteGrid>(Resource(hud_test::FontSource(), "RoomA/frame.bfont"));
    auto* pRender =
        static_cast<engine::render::CRenderSpriteGrid*>(pGrid->GetRenderItem()->GetInterface("CRenderSpriteGrid"));
    ASSERT_NE(pRender->GetMesh(), nullptr);
    // The defaults are set before the grid size, and the cells that exist after SetGridSize read
    // back with them.
    pGrid->SetMeshScalar(0.25f);
    pGrid->SetMeshVectorA(CVector2D(0.5f, 0.0f));
    pGrid->SetMeshVectorB(CVector2D(0.5f, 0.5f));
    // Three columns and two rows, so columns run from 0 to 2, rows from 0 to 1, and (2, 1) is the
    // last cell.
    pGrid->SetGridSize(3, 2);
    int iColumns = 0, iRows = 0;
    pGrid->GetGridSize(iColumns, iRows);
    EXPECT_EQ(iColumns, 3);
    EXPECT_EQ(iRows, 2);
    // Taken after the size is set and used to the end of the test; the calls below change cells
    // and measures but not the number of cells.
    const qvapi::geom::CGridMesh* pMesh = pRender->GetMesh();
    EXPECT_FLOAT_EQ(pMesh->GetColumnWidth(2), 0.25f) << "the scalar is the default column width";
    EXPECT_FLOAT_EQ(pMesh->GetCell(2, 1)[3].afTexCoord[0], 1.0f) << "origin 0.5 + extent 0.5";
    // Overrides the default for one column and one row only.
    pGrid->SetColumnSize(1, 0.5f);
    pGrid->SetRowSize(0, 0.2f);
    pGrid->SetCellColor(2, 1, CColor(1.0f, 0.0f, 0.0f, 1.0f));
    // Start and extent again, as for the sprite: vertex 3 of the cell gets V = 0.2 + 0.4 = 0.6.
    pGrid->SetCellTexCoords(0, 0, CVector2D(0.1f, 0.2f), CVector2D(0.3f, 0.4f));
    pGrid->SetPosition(CVector3D(-0.5f, 0.5f, 0.0f));
    pGrid->Update(0.016f);
    EXPECT_FLOAT_EQ(pMesh->GetColumnWidth(1), 0.5f);
    EXPECT_FLOAT_EQ(pMesh->GetRowHeight(0), 0.2f);
    ExpectColour(pMesh->GetCell(2, 1)[0].colour, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(pMesh->GetCell(0, 0)[3].afTexCoord[1], 0.6f);
    EXPECT_FLOAT_EQ(pMesh->GetPosition()[0], -0.5f);
    EXPECT_FLOAT_EQ(pMesh->GetPosition()[1], 0.5f);
    EXPECT_NE(pMesh->GetVertexBuffer(), nullptr) << "the update uploaded the cells";
    EXPECT_FLOAT_EQ(pGrid->GetAspectRatio(), 0.0f) << "outside a slot the aspect is not known";
}

}  // namespace
