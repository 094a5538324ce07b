// Drawing collected renderables on the device: masks, the sorted order, the
// HUD draws with their shadow copies, and the basic draw service.
#include <gtest/gtest.h>

#include "FixtureItem.h"
#include "RenderFixture.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/render/services/BasicRenderDrawService.h"
#include "graphics/constants/ConstantCache.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/draw/PackConstants.h"
#include "graphics/models/Model.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/TestControls.h"

using namespace engine::render;
using renderables_test::CRenderFixture;
using renderables_test::kHeight;
using renderables_test::kWidth;

namespace {

// Passed for both mask arguments of CollectRenderables, so neither filters anything out: the three
// items given below give three renderables.
constexpr uint32_t kAll = 0xFFFFFFFFu;
// Count and Find compare from the start of a recorded line, so the open parenthesis keeps a longer
// call name such as DrawIndexedPrimitiveUP from matching.
const char* const kDraw = "DrawIndexedPrimitive(";

// Spans the whole back buffer, whose size the fixture hands to the render system from the same two
// constants.
d3d9::D3DVIEWPORT9 FullViewport() {
    d3d9::D3DVIEWPORT9 v;
    v.Width = kWidth;
    v.Height = kHeight;
    return v;
}

class DrawTest : public CRenderFixture {};

}  // namespace

// Meshes pass a draw mask by the flags of their material, and the sprite passes mask 2. A sorted
// and an unsorted draw are then told apart by the order the lists report.
TEST_F(DrawTest, TheMaskPicksRenderablesAndSortingPutsThoseWithoutElementLast) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    base::global::CRntVector<IRenderItem*> items;
    // The collection order is the sprite, the mask-3 mesh and the mask-2 mesh, which are
    // renderables 0, 1 and 2 below.
    items.PushBack(Item(E_RENDER_CATEGORY_SPRITE, 1, Sprite()));
    items.PushBack(Item(E_RENDER_CATEGORY_MODEL, 4, Model(3)));
    items.PushBack(Item(E_RENDER_CATEGORY_MODEL, 4, Model(2)));
    pLists->CollectRenderables(kAll, items, kAll);
    ASSERT_EQ(pLists->GetRenderableCount(), 3u);

    pSystem->BeginPass(SRenderViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
    // The preset key belongs to the mesh collected last. After sorting it has to come first and
    // the sprite, collected first, has to come last, so the collection order can't pass for the
    // sorted one.
    pLists->GetRenderable(2).uSortKey = 0;  // a key once 0 stays 0
    // The count adds up over several draw calls, so it is reset before each step that is measured.
    pLists->ResetDrawCount();
    pLists->DrawRenderables(1, true);
    // 3 & 1 is 1 and 2 & 1 is 0, so one of the two meshes passes, and the sprite does not belong
    // to mask 1.
    EXPECT_EQ(pLists->GetDrawCount(), 1u) << "the mask-3 mesh only";
    // The order holds the three collected renderables although the mask let one be drawn: the mask
    // filters while drawing, not while sorting.
    ASSERT_EQ(pLists->GetOrderCount(), 3u);
    EXPECT_EQ(pLists->GetOrdered(2)->uKind, TRenderable::E_KIND_SPRITE) << "no element: key 0xFFFFFFFF, last";
    EXPECT_EQ(pLists->GetOrdered(2)->uSortKey, TRenderable::kNoSortKey);
    EXPECT_EQ(pLists->GetRenderable(2).uSortKey, 0u);
    EXPECT_EQ(pLists->GetOrdered(0)->uSortKey, 0u);
    EXPECT_FALSE(pSystem->IsHUDMode());

    // Mask 2 draws the mask-3 mesh, the mask-2 mesh and the sprite; unsorted
    // keeps the collection order.
    pLists->ResetDrawCount();
    pLists->DrawRenderables(2, false);
    EXPECT_EQ(pLists->GetDrawCount(), 3u);
    EXPECT_EQ(pLists->GetOrdered(0)->uKind, TRenderable::E_KIND_SPRITE);
    // Drawing the opaque ones again draws the mask-3 mesh once more.
    pLists->ResetDrawCount();
    pLists->DrawOpaqueAgain();
    EXPECT_EQ(pLists->GetDrawCount(), 1u);

    // With a pass kind set every mesh counts as visible.
    pSystem->SetPassKind(1, nullptr, nullptr, nullptr);
    EXPECT_TRUE(pLists->IsVisible(pLists->GetRenderable(1)));
    // Set back to 0 before the pass ends, so that the pass kind does not outlast this check.
    pSystem->SetPassKind(0, nullptr, nullptr, nullptr);
    pSystem->EndPass();
}

// One draw for the sprite itself and four for its shadow copies make five; both shadow modes give
// that number. With a width of 0 the viewport has no area, and the same shadowed sprite must give
// no draw.
TEST_F(DrawTest, AShadowedSpriteIsDrawnFiveTimesAndNoneInAViewportWithoutArea) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    qvapi::geom::CSprite* pSprite = Sprite();
    pLists->CollectOne(Item(E_RENDER_CATEGORY_SPRITE, 1, pSprite));

    struct SCase {
        uint32_t uMode;
        uint32_t uWidth;
        size_t uDraws;
    };
    for (const SCase& c : {SCase{0, kWidth, 1}, SCase{1, kWidth, 5}, SCase{2, kWidth, 5}, SCase{1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "shadow " << c.uMode << " width " << c.uWidth);
        // The sprite was collected once, before the loop. The number of draws still follows the
        // mode set here, so the mode has to be read at draw time and not when the sprite is
        // collected.
        pSprite->SetModeValue(c.uMode);
        pSystem->BeginPass(SRenderViewport{0, 0, c.uWidth, kHeight, 0.0f, 1.0f});
        // Recorded inside the pass, so the calls of BeginPass and EndPass stay out of the lines.
        const auto lines = Record([&] { pLists->DrawRenderables(2, false); });
        pSystem->EndPass();
        EXPECT_EQ(Count(lines, kDraw), c.uDraws);
    }
}

// Draws the same sprite without and with its shadow copies and compares the two pictures pixel by
// pixel, since a count of draw calls would not show where the copies land.
TEST_F(DrawTest, TheShadowCopiesSitAtTheSmallOffsets) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    qvapi::geom::CSprite* pSprite = Sprite();
    pLists->CollectOne(Item(E_RENDER_CATEGORY_SPRITE, 1, pSprite));
    auto draw = [&](uint32_t uMode) {
        pSprite->SetModeValue(uMode);
        // Flags and colour have to be set before Clear, which uses them. Black makes the white
        // sprite stand out by its red channel alone.
        pSystem->SetClearFlags(true, true);
        pSystem->SetClearColor(0.0f, 0.0f, 0.0f);
        pSystem->BeginPass(SRenderViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
        pSystem->Clear();
        pLists->DrawRenderables(2, false);
        pSystem->EndPass();
        return ReadBackBuffer();
    };
    const std::vector<uint8_t> plain = draw(0);
    const std::vector<uint8_t> shadowed = draw(1);
    ASSERT_EQ(plain.size(), size_t{kWidth} * kHeight * 4);
    ASSERT_EQ(shadowed.size(), plain.size());
    // Counts pixels by their red byte, the first of four. White gives 255 and the black background
    // 0, so 128 separates them.
    auto lit = [](const std::vector<uint8_t>& rgba) {
        size_t u = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) u += rgba[i] > 128 ? 1 : 0;
        return u;
    };
    ASSERT_GT(lit(plain), 0u) << "the sprite covers part of the screen";
    // The copies moved by up to two pixels widen the covered area by two
    // columns and two rows; every pixel of the sprite stays covered.
    EXPECT_GT(lit(shadowed), lit(plain));
    // A larger lit area could still hide pixels lost on one side, so each lit pixel of the plain
    // picture is looked up in the shadowed one. The message turns the byte offset into a pixel
    // number: byte 280 is pixel 70, column 6 of row 1 at a width of 64.
    for (size_t i = 0; i < plain.size(); i += 4) {
        if (plain[i] > 128) {
            ASSERT_GT(shadowed[i], 128) << "pixel " << i / 4;
        }
    }
}

// The service begins and ends its own pass, so the test opens none. It collects the items itself
// too, and after the draw the camera item and the scene have to be back in their idle state.
TEST_F(DrawTest, TheBasicServiceClearsThenDrawsOpaqueThenBlended) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    services::CBasicRenderDrawService service(0, 0);
    CRenderCamera camera;
    camera.Refresh();
    camera.Update(0.0f);
    base::global::CRntVector<IRenderItem*> items;
    items.PushBack(Item(E_RENDER_CATEGORY_SPRITE, 1, Sprite()));
    // Flag 1 passes mask 1 and fails mask 2, the reverse of the sprite. A total of 2 therefore
    // means that each item was drawn once, in its own step.
    items.PushBack(Item(E_RENDER_CATEGORY_MODEL, 4, Model(1)));
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    pLists->ResetDrawCount();
    const auto lines =
        Record([&] { service.Draw(&camera, items, FullViewport(), true, true, 0.0f, 0.0f, 1.0f, 1.0f); });
    const size_t uClear = Find(lines, "Clear(");
    ASSERT_NE(uClear, std::string::npos);
    // The search starts at the clear, so a draw recorded before it would not satisfy the check.
    EXPECT_NE(Find(lines, kDraw, uClear), std::string::npos) << "the sprite after the clear";
    EXPECT_EQ(pLists->GetDrawCount(), 2u) << "the mesh in the mask-1 draw, the sprite in the mask-2 one";
    EXPECT_EQ(pSystem->GetCameraItem(), nullptr) << "reset after the draw";
    EXPECT_FALSE(pSystem->IsSceneOpen());

    // Masks 4, 8 and 16 are collected but not drawn; no clear without flags.
    base::global::CRntVector<IRenderItem*> blended;
    // The flags add up to 28, and both 28 & 1 and 28 & 2 are 0, so neither of the service's two
    // draws takes the mesh.
    blended.PushBack(Item(E_RENDER_CATEGORY_MODEL, 4, Model(4 | 8 | 16)));
    pLists->ResetDrawCount();
    const auto none =
        Record([&] { service.Draw(nullptr, blended, FullViewport(), false, false, 0.0f, 0.0f, 0.0f, 1.0f); });
    // One and not three: the two renderables of the first Draw are gone, so each Draw starts from
    // a new collection.
    EXPECT_EQ(pLists->GetRenderableCount(), 1u);
    EXPECT_EQ(pLists->GetDrawCount(), 0u);
    EXPECT_EQ(Find(none, "Clear("), std::string::npos);

    // An empty list still clears as asked.
    base::global::CRntVector<IRenderItem*> empty;
    const auto cleared =
        Record([&] { service.Draw(nullptr, empty, FullViewport(), true, false, 1.0f, 0.0f, 0.0f, 1.0f); });
    EXPECT_NE(Find(cleared, "Clear("), std::string::npos);
    EXPECT_EQ(Count(cleared, kDraw), 0u);
}

// The same kind of call that clears and draws in the test above has to leave the device alone when
// the cooperative level reports a loss.
TEST_F(DrawTest, ALostDeviceDrawsNothing) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    services::CBasicRenderDrawService service(0, 0);
    base::global::CRntVector<IRenderItem*> items;
    items.PushBack(Item(E_RENDER_CATEGORY_SPRITE, 1, Sprite()));
    // Scripted after Start, so that creating the device is not affected. TearDown resets the test
    // controls.
    d3d9::test::ScriptResults("TestCooperativeLevel", {d3d9::D3DERR_DEVICELOST});
    const auto lines =
        Record([&] { service.Draw(nullptr, items, FullViewport(), true, true, 0.0f, 0.0f, 0.0f, 1.0f); });
    EXPECT_EQ(Find(lines, "Clear("), std::string::npos);
    EXPECT_EQ(Count(lines, kDraw), 0u);
}

// The lists may skip a sprite if its draw would leave the picture as it is. Each case checks the
// number of draws and the pixels, so both a skip that loses something visible and a draw that has
// no effect would fail.
TEST_F(DrawTest, ATransparentSpriteIsLeftOutOnlyWhereItsDrawChangesNoPixel) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    qvapi::geom::CSprite* pSprite = Sprite();
    pLists->CollectOne(Item(E_RENDER_CATEGORY_SPRITE, 1, pSprite));
    // Gives a background that is neither black nor white, about 51, 102 and 153 of 255, so a stray
    // white or black draw changes some channel.
    const auto background = [&] {
        pSystem->SetClearFlags(true, true);
        pSystem->SetClearColor(0.2f, 0.4f, 0.6f);
        pSystem->BeginPass(SRenderViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
        pSystem->Clear();
        pSystem->EndPass();
        return ReadBackBuffer();
    };
    const std::vector<uint8_t> clear = background();

    struct SCase {
        const char* szWhat;
        float fAlpha;
        uint32_t uSource, uDest;
        float fOffsetAlpha;
        uint32_t uShadow;
        size_t uDraws;
    };
    // With alpha 0, blending over gives colour * 0 + background * (1 - 0), and adding gives colour
    // * 0 + background: both return the background. A copy writes the sprite's colour whatever its
    // alpha, and a colour offset with alpha 0.5 makes the sprite visible again, so those two have
    // to be drawn.
    const SCase aCases[] = {
        {"alpha 0, blended over", 0.0f, 6, 7, 0.0f, 0, 0},
        {"alpha 0, added", 0.0f, 6, 1, 0.0f, 0, 0},
        {"alpha 0 with its shadow copies", 0.0f, 6, 7, 0.0f, 1, 0},
        {"alpha 0.5", 0.5f, 6, 7, 0.0f, 0, 1},
        {"alpha 0, copied (source one)", 0.0f, 1, 0, 0.0f, 0, 1},
        {"alpha 0, a colour offset of alpha 0.5", 0.0f, 6, 7, 0.5f, 0, 1},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        for (int32_t i = 0; i < 4; ++i) pSprite->SetCornerColour(i, 1.0f, 1.0f, 1.0f, c.fAlpha);
        // Rebuild comes after the corner colours, the same order as in the fixture's Sprite().
        pSprite->Rebuild();
        pSprite->SetBlendValues(0, c.uSource, c.uDest);
        pSprite->SetModeValue(c.uShadow);
        // Wipes what the previous case drew; otherwise the comparison with the clear picture would
        // judge that case too.
        background();
        pSystem->BeginPass(SRenderViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
        // The HUD program taken before the draw, so that the offset set here is the one it reads.
        pSystem->SetHUDMode(true);
        qvapi::draw::SetPackVector(qvapi::draw::kVertexConstants, 87, 0.0f, 0.0f, 0.0f, c.fOffsetAlpha);
        const auto lines = Record([&] { pLists->DrawRenderables(2, false); });
        pSystem->EndPass();
        EXPECT_EQ(Count(lines, kDraw), c.uDraws);
        // The picture is compared in both directions: a skipped draw leaves the background
        // untouched, and a draw that was made must have changed it.
        if (c.uDraws == 0) EXPECT_EQ(ReadBackBuffer(), clear);
        else EXPECT_NE(ReadBackBuffer(), clear);
    }

    // What the skip relies on: the HUD program's draw of the transparent
    // sprite, made all the same, leaves every pixel as it was.
    for (int32_t i = 0; i < 4; ++i) pSprite->SetCornerColour(i, 1.0f, 1.0f, 1.0f, 0.0f);
    pSprite->Rebuild();
    pSprite->SetModeValue(0);
    background();
    pSystem->BeginPass(SRenderViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
    pSystem->SetHUDMode(true);
    // The blending is set by hand, since this draw goes past the renderable lists. The values are
    // those of the blended-over cases.
    qvapi::windx9::SetBlendOperation(0);
    qvapi::windx9::SetBlendFunc(6, 7);
    base::math::CMatrix4x4 transform;
    // The same quarter scale as the sprite's own transform, so the forced draw covers a part of
    // the screen.
    transform.m_af[0] = 0.25f;
    transform.m_af[5] = 0.25f;
    qvapi::draw::SetPackMatrix(qvapi::draw::kVertexConstants, 1, transform);
    // Has to follow the matrix and precede the draw, as it sends the packed constants on to the
    // device.
    if (qvapi::core::CConstantCache* pCache = qvapi::core::GetImmediateConstantCache()) pCache->Upload();
    qvapi::windx9::BindVertexBuffer(pSprite->GetVertexBuffer());
    qvapi::windx9::BindIndexBuffer(pSprite->GetIndexBuffer());
    const auto forced = Record([] { qvapi::windx9::DrawIndexed(); });
    pSystem->SetHUDMode(false);
    pSystem->EndPass();
    // Shows that the draw took place; without it, an unchanged picture would prove nothing.
    EXPECT_EQ(Count(forced, kDraw), 1u);
    EXPECT_EQ(ReadBackBuffer(), clear);
}
