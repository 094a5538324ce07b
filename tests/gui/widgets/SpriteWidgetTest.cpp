// Sprite sheets and their items, the GUI manager's sheet registry and the
// sprite widget, against the engine (no device): slots 0 and 2 ("Up") are
// 1200 x 720, so a pixel is 1/1200 across and 1/720 down in GUI units.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/Sprite2D.h"
#include "engine/scene/hud/SceneHUDSprite.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/core/SpriteSheet.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/core/UVAnimFX.h"
#include "gui/widgets/Sprite.h"
#include "tests/game/core/script/ScriptTestSupport.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::items::hud::CSprite2D;
using GUI::CGUIManager;
using GUI::CSprite;
using GUI::CSpriteSheet;
using GUI::CSpriteSheetItem;

namespace {

// SetUp gives a viewport to slot 0 and to this slot, so a test that needs screen sizes or an
// engine sprite puts its sprite here.
constexpr int32_t kUpSlot = 2;

// Builds a fresh engine, script state and GUI manager around each test, so sheets, items and
// sprites of one test cannot reach the next. The tests set widget properties, let RefreshRoot or
// the root's Update carry them over, and then read the numbers that arrived in the engine's scene
// sprite, without drawing a pixel.
class SpriteWidgetTest : public ScriptStateFixture {
protected:
    void SetUp() override {
        // The allocator goes in first because the next line already takes the scene manager from
        // it. The engine and its viewports stand before the GUI manager starts, and the in-memory
        // script files are in place by then too.
        base::mem::InstallGlobalAllocator();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        d3d9::D3DVIEWPORT9 viewport{0, 0, 1200, 720, 0.0f, 1.0f};
        for (int iSlot : {0, kUpSlot}) CEngine::GetInstance()->SetSceneSlotViewport(iSlot, viewport);
        ScriptStateFixture::SetUp();
        SetScriptFileAccess(&m_files);
        m_pGui = CGUIManager::GetInstance();
        m_pGui->Init();
    }
    void TearDown() override {
        // Taken down from the top: the GUI manager goes while the script state and the engine
        // still exist, since its widgets hold engine sprites. The engine is shut down before its
        // instance is destroyed.
        CGUIManager::DestroyInstance();
        ScriptStateFixture::TearDown();
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
    // An item on the sheet from (name, value) pairs of the given letters.
    CSpriteSheetItem* Item(const char* szItem, const char* szSheet,
                           std::initializer_list<std::pair<const char*, float>> f,
                           std::initializer_list<std::pair<const char*, int>> i = {}) {
        // Floats and integers stay separate property types, and one name may stand in both lists;
        // the frame property test depends on that. The result is null when the sheet already has
        // an item of the name, so a caller that goes on to use it checks first.
        CProps props;
        for (const auto& [sz, v] : f) props.AddFloat(CRntString(sz), v);
        for (const auto& [sz, v] : i) props.AddInt(CRntString(sz), v);
        return m_pGui->AddSpriteSheetItem(szItem, szSheet, props);
    }
    // A sprite under the root, on no stage yet.
    CSprite* Sprite(const char* szName) {
        // The sprite comes from the GUI heap and hangs under the root; the tests never delete it
        // themselves. Without a stage it gets no engine sprite, so a test that inspects the engine
        // calls SetStage first.
        auto* p = base::mem::New<CSprite>(base::mem::E_ALLOC_GUI);
        p->Init(CRntString(szName), nullptr);
        EXPECT_TRUE(m_pGui->GetRoot()->AddChild(p));
        return p;
    }
    static engine::scene::sceneItems::CSceneHUDSprite* Scene(CSprite* p) {
        // Null as long as the widget has no engine sprite, which is why callers check the result
        // before reading coordinates from it.
        return p->GetSprite2D() != nullptr ? p->GetSprite2D()->GetSceneSprite() : nullptr;
    }
    static int Call(CSprite* p, const char* szMethod, const char* szLetters, lua_State* pState) {
        // Fills in the letters but no values, so it suits methods called without arguments and
        // calls that are refused for their letters. The result is the number of values the method
        // left on the Lua stack.
        SScriptCallArgs args;
        std::strncpy(args.m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
        return p->CallScriptMethod(CRntString(szMethod), &args, pState);
    }

    CMemoryScriptFiles m_files;
    CGUIManager* m_pGui = nullptr;
};

// ---- Sheets and items

TEST_F(SpriteWidgetTest, FramePropertiesTakeTheirTypesAndThePixelFormsWin) {
    m_pGui->AddSpriteSheet("Sheet", 256.0f, 128.0f);
    // Each axis mixes forms that compete. UPixelOffset 32 beats UOffset 0.5, while VPixelOffset
    // has the wrong type and leaves VOffset 0.25 standing. VPixelScale 64 has no rival and becomes
    // 64 / 128 = 0.5 of the sheet's height.
    CSpriteSheetItem* pItem =
        Item("Icon", "Sheet", {{"UOffset", 0.5f}, {"VOffset", 0.25f}, {"UScale", 0.75f}, {"VPixelOffset", 7.0f}},
             {{"UPixelOffset", 32}, {"VPixelScale", 64}, {"AngleOffset", 2}, {"UScale", 9}});
    ASSERT_NE(pItem, nullptr);
    const CSpriteSheetItem::STexUV f = pItem->GetFrame(0);
    EXPECT_FLOAT_EQ(f.m_fU, 0.125f) << "32 / 256 over UOffset";
    EXPECT_FLOAT_EQ(f.m_fV, 0.25f) << "a float VPixelOffset is ignored";
    EXPECT_FLOAT_EQ(f.m_fDU, 0.75f) << "an integer UScale is ignored";
    EXPECT_FLOAT_EQ(f.m_fDV, 0.5f);
    EXPECT_FLOAT_EQ(f.m_fAngle, 2.0f) << "an integer angle is converted";
    EXPECT_EQ(pItem->GetTextureName(), CRntString("Sheet"));
    // The item was added as "Icon": lookup by name ignores case.
    EXPECT_EQ(m_pGui->FindSpriteSheetItem("icon"), pItem);

    // A later frame grows the list with zero records.
    CProps props;
    props.AddFloat(CRntString("UScale"), 0.5f);
    // Frame indices count from 0, so writing index 3 of an item with one frame leaves four frames.
    pItem->SetFrameProperties(3, props);
    ASSERT_EQ(pItem->GetFrameCount(), 4u);
    for (uint32_t i : {1u, 2u}) {
        const CSpriteSheetItem::STexUV z = pItem->GetFrame(i);
        EXPECT_EQ(z.m_fU + z.m_fV + z.m_fDU + z.m_fDV + z.m_fAngle, 0.0f) << i;
    }
    EXPECT_FLOAT_EQ(pItem->GetFrame(3).m_fDU, 0.5f);
}

TEST_F(SpriteWidgetTest, ScreenSizeAndSnappingFollowTheSheetsTexels) {
    m_pGui->AddSpriteSheet("Big", 256.0f, 128.0f);
    // The frame is 120 of 256 texels wide, a fraction of 0.46875. Its screen size turns that back
    // into 120 texels and divides by the slot's 1200 pixels, giving 0.1; down the screen it is 72
    // / 720 = 0.1. The size therefore depends on the slot's viewport as well as on the sheet.
    CSpriteSheetItem* pItem = Item("Half", "Big", {}, {{"UPixelScale", 120}, {"VPixelScale", 72}});
    const CVector2D vSize = pItem->GetScreenSize(kUpSlot);
    EXPECT_FLOAT_EQ(vSize.x, 0.1f);
    EXPECT_FLOAT_EQ(vSize.y, 0.1f);
    // A sheet without texels: no size, pixel forms and snapping change nothing.
    CSpriteSheetItem* pFlat = Item("Flat", "", {{"UScale", 1.0f}, {"VScale", 1.0f}}, {{"UPixelScale", 4}});
    ASSERT_NE(pFlat, nullptr);
    EXPECT_EQ(pFlat->GetSheet()->GetName(), CRntString("[ALIAS]"));
    // A pixel scale is divided by the sheet's width; with no width to divide by, the 4 is dropped
    // and the float UScale of 1 stays.
    EXPECT_FLOAT_EQ(pFlat->GetFrame(0).m_fDU, 1.0f);
    EXPECT_EQ(pFlat->GetScreenSize(kUpSlot).x, 0.0f);
    EXPECT_EQ(pFlat->GetScreenSize(kUpSlot).y, 0.0f);
    // Snapping changes both vectors in place. The first call must leave them at 1 and 0, because
    // the 64-texel sheet below starts from the same two vectors.
    CVector2D vScale(1.0f, 1.0f);
    CVector2D vOffset(0.0f, 0.0f);
    GUI::SnapUVToTexels(*pFlat->GetSheet(), vScale, vOffset);
    EXPECT_EQ(vScale.x, 1.0f);
    EXPECT_EQ(vOffset.x, 0.0f);

    CSpriteSheet* pSixtyFour = m_pGui->AddSpriteSheet("Snap", 64.0f, 64.0f);
    // The rectangle is drawn in to run from the centre of the first texel to the centre of the
    // last, so filtering does not blend in texels from outside it. For 64 texels the offset
    // becomes 0.5 / 64 = 0.0078125 and the scale 63 / 64 = 0.984375.
    GUI::SnapUVToTexels(*pSixtyFour, vScale, vOffset);
    EXPECT_FLOAT_EQ(vOffset.x, 0.5f / 64.0f);
    EXPECT_FLOAT_EQ(vOffset.y, 0.5f / 64.0f);
    EXPECT_FLOAT_EQ(vScale.x, 63.0f / 64.0f);
    EXPECT_FLOAT_EQ(vScale.y, 63.0f / 64.0f);
}

TEST_F(SpriteWidgetTest, TheRegistryKeepsTheFirstItemOfANameAndSheetsRoundTheirSize) {
    struct SCase {
        float fWidth, fHeight;
        uint32_t uWidth, uHeight;
    };
    // Sizes round to the nearest whole texel, with a half going up: 63.4 gives 63 and 63.5 gives
    // 64. A negative size ends at 0 instead of wrapping round to a huge unsigned number.
    const SCase cases[] = {{63.4f, 63.5f, 63u, 64u}, {-5.0f, 0.2f, 0u, 0u}};
    int i = 0;
    for (const SCase& c : cases) {
        const std::string sName = "Sized" + std::to_string(i++);
        CSpriteSheet* pSheet = m_pGui->AddSpriteSheet(sName.c_str(), c.fWidth, c.fHeight);
        EXPECT_EQ(pSheet->GetWidth(), c.uWidth) << sName;
        EXPECT_EQ(pSheet->GetHeight(), c.uHeight) << sName;
        EXPECT_EQ(m_pGui->AddSpriteSheet(sName.c_str(), 1.0f, 1.0f), pSheet) << "a second sheet of the name is none";
    }
    // A missing sheet is made from the item's texture size.
    CSpriteSheetItem* pFirst = Item("Shared", "Made", {}, {{"TextureWidth", 32}, {"TextureHeight", 16}});
    ASSERT_NE(m_pGui->FindSpriteSheet("Made"), nullptr);
    EXPECT_EQ(m_pGui->FindSpriteSheet("Made")->GetWidth(), 32u);
    // Item names are unique within a sheet regardless of case, so "shared" collides with "Shared"
    // and yields null.
    EXPECT_EQ(Item("shared", "Made", {}), nullptr) << "the sheet has one of that name";
    // The same name on another sheet is accepted and the item exists, but the lookup across sheets
    // keeps answering with the one added first.
    CSpriteSheetItem* pSecond = Item("Shared", "Other", {});
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(m_pGui->FindSpriteSheetItem("Shared"), pFirst) << "reachable only through its sheet";
}

TEST_F(SpriteWidgetTest, AliasesCopyTheirItemWhenMadeAndGoWithTheSheetTheyCopy) {
    m_pGui->AddSpriteSheet("Sheet", 100.0f, 100.0f);
    CSpriteSheetItem* pItem = Item("Icon", "Sheet", {{"UOffset", 0.2f}});
    // The alias is made before the frame changes below, so it holds the offset 0.2 of that moment.
    // It counts as an item of the sheet it was copied from, and so shares that sheet's end.
    m_pGui->SetSpriteSheetItemAlias("Pointer", "Icon", false);
    CSpriteSheetItem* pAlias = m_pGui->FindSpriteSheetItem("Pointer");
    ASSERT_NE(pAlias, nullptr);
    EXPECT_EQ(pAlias->GetSheet(), m_pGui->FindSpriteSheet("Sheet"));
    CProps later;
    later.AddFloat(CRntString("UOffset"), 0.7f);
    pItem->SetFrameProperties(0, later);
    EXPECT_FLOAT_EQ(pAlias->GetFrame(0).m_fU, 0.2f) << "later changes do not reach the alias";

    // A sprite showing the alias drops it when the sheet goes with notification.
    CSprite* pSprite = Sprite("Cursor");
    pSprite->SetStringProperty(CRntString("SpriteSheetItem"), "Pointer");
    EXPECT_EQ(pSprite->GetSpriteSheetItem(), pAlias);
    EXPECT_EQ(pSprite->GetImage(), CRntString("Sheet"));
    // From here on pItem and pAlias must not be used, so the checks go by name and through the
    // sprite. The notification makes the sprite drop its item and also the image name it had taken
    // from the sheet.
    m_pGui->DestroySpriteSheet("Sheet", true);
    EXPECT_EQ(m_pGui->FindSpriteSheetItem("Icon"), nullptr);
    EXPECT_EQ(m_pGui->FindSpriteSheetItem("Pointer"), nullptr) << "an alias of a gone sheet goes with it";
    EXPECT_EQ(pSprite->GetSpriteSheetItem(), nullptr);
    EXPECT_TRUE(pSprite->GetImage().IsEmpty());

    // Without notification a holder reads the item as gone (never a freed one).
    m_pGui->AddSpriteSheet("Again", 10.0f, 10.0f);
    Item("Icon", "Again", {});
    pSprite->SetStringProperty(CRntString("SpriteSheetItem"), "Icon");
    ASSERT_NE(pSprite->GetSpriteSheetItem(), nullptr);
    m_pGui->DestroySpriteSheet("Again", false);
    EXPECT_EQ(pSprite->GetSpriteSheetItem(), nullptr);
    // No item has this name; the call just has to return without effect.
    m_pGui->DestroySpriteSheetItem("Nothing", true);
}

// ---- The sprite widget

TEST_F(SpriteWidgetTest, TheEngineSpriteComesWithAStageAndAnImageAndFollowsVisibility) {
    CSprite* pSprite = Sprite("Logo");
    // Setting properties does not create the engine sprite. RefreshRoot does, and only once the
    // widget has both an image and a stage, so the first refresh here still leaves none.
    pSprite->SetStringProperty(CRntString("Image"), "Gui/Logo.bctex");
    m_pGui->RefreshRoot();
    EXPECT_EQ(pSprite->GetSprite2D(), nullptr) << "no stage";
    pSprite->SetStage(kUpSlot);
    m_pGui->RefreshRoot();
    CSprite2D* pEngine = pSprite->GetSprite2D();
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(pEngine->GetSceneSlot(), kUpSlot);
    EXPECT_TRUE(pEngine->IsVisible());
    EXPECT_EQ(pEngine->GetOrder(), pSprite->GetDrawOrder());

    // Zero alpha hides the engine sprite but does not release it, which is why pEngine can still
    // be read after the refresh.
    pSprite->SetColor(engine::spatial::CColor(1.0f, 1.0f, 1.0f, 0.0f));
    m_pGui->RefreshRoot();
    EXPECT_FALSE(pEngine->IsVisible()) << "alpha 0";
    pSprite->SetColor(engine::spatial::CColor(1.0f, 1.0f, 1.0f, 1.0f));
    m_pGui->GetRoot()->SetEnabled(false);
    m_pGui->RefreshRoot();
    EXPECT_FALSE(pSprite->GetSprite2D()->IsVisible()) << "a disabled ancestor";
    m_pGui->GetRoot()->SetEnabled(true);
    m_pGui->RefreshRoot();
    EXPECT_TRUE(pSprite->GetSprite2D()->IsVisible());

    // "ReleaseSprite2D" empties the image: no engine sprite until one is set again.
    EXPECT_EQ(Call(pSprite, "ReleaseSprite2D", "", L), 0);
    EXPECT_EQ(pSprite->GetSprite2D(), nullptr);
    EXPECT_TRUE(pSprite->GetImage().IsEmpty());
    m_pGui->RefreshRoot();
    EXPECT_EQ(pSprite->GetSprite2D(), nullptr);
}

TEST_F(SpriteWidgetTest, FlipsColourAndMethodLettersReachTheEngineAsGiven) {
    CSprite* pSprite = Sprite("Flipped");
    pSprite->SetStage(kUpSlot);
    pSprite->SetStringProperty(CRntString("Image"), "flipped.bctex");
    pSprite->SetFloatProperty(CRntString("UOffset"), 0.25f);
    pSprite->SetFloatProperty(CRntString("UScale"), 0.5f);
    pSprite->SetStringProperty(CRntString("USelMode"), "End");
    pSprite->SetBoolProperty(CRntString("FlipX"), true);
    pSprite->SetColor(engine::spatial::CColor(2.0f, 1.0f, 0.5f, 0.8f));
    // The return value tells whether the property name is known, not whether the value was taken:
    // "Mixed" gives true and the mode stays 0. The next call shows that property names ignore
    // case.
    EXPECT_TRUE(pSprite->SetStringProperty(CRntString("BlendMode"), "Mixed")) << "known name, value refused";
    EXPECT_EQ(pSprite->GetBlendModeValue(), 0);
    pSprite->SetStringProperty(CRntString("blendmode"), "additive");
    m_pGui->RefreshRoot();
    auto* pScene = Scene(pSprite);
    ASSERT_NE(pScene, nullptr);
    // A flip starts at the far edge and runs backwards: 0.25 + 0.5 = 0.75, with an extent of -0.5.
    // The "end" coordinate is thus a signed extent, not a second point. The sprite has an image
    // but no sheet item, and neither the "End" mode nor a texel snap shows in these numbers.
    EXPECT_FLOAT_EQ(pScene->GetTexCoordStart().x, 0.75f);
    EXPECT_FLOAT_EQ(pScene->GetTexCoordEnd().x, -0.5f);
    const engine::spatial::CColor& c = pScene->GetColor();
    // Red, green and blue reach the engine as a quarter of the GUI value, 2.0 becoming 0.5, while
    // alpha passes unchanged.
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.b, 0.125f);
    EXPECT_FLOAT_EQ(c.a, 0.8f);
    EXPECT_EQ(pSprite->GetBlendModeValue(), 1);

    // With null arguments and a null state the call answers 1 for a method the sprite has and does
    // not run it: the engine sprite is still there further down, although "ReleaseSprite2D" is in
    // this list.
    for (const char* szMethod : {"GetSpriteImageLocalScale", "ReleaseSprite2D", "SetAutoFade", "SetAutoRotateVelocity"})
        EXPECT_EQ(pSprite->CallScriptMethod(CRntString(szMethod), nullptr, nullptr), 1) << szMethod;
    EXPECT_EQ(Call(pSprite, "SetAutoFade", "f", L), 0) << "other letters";
    EXPECT_EQ(Call(pSprite, "ReleaseSprite2D", "b", L), 0);
    EXPECT_NE(pSprite->GetSprite2D(), nullptr) << "a call with other letters does nothing";
    // One result means one value on the Lua stack, here a table on top; the stack is then cleared.
    EXPECT_EQ(Call(pSprite, "GetSpriteImageLocalScale", "", L), 1);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_settop(L, 0);
}

TEST_F(SpriteWidgetTest, SelectionModesCropTheImageInsteadOfStretchingIt) {
    m_pGui->AddSpriteSheet("Wide", 1200.0f, 720.0f);
    Item("Full", "Wide", {{"UScale", 1.0f}, {"VScale", 1.0f}});
    struct SCase {
        const char* szMode;
        float fOrigin, fExtent;
    };
    // The sprite is half as wide as the image's 1.0: the texel snap moves the
    // origin by half a texel and shortens the extent by one.
    const float fTexel = 1.0f / 1200.0f;
    // "Scale" stretches the whole image, the others show half of it, an extent of about 0.49958.
    // The origin then takes none, half or all of the remaining 0.50042, on top of the half texel:
    // about 0.00042 for "Ini", 0.25063 for "Center" and 0.50083 for "End".
    const SCase cases[] = {{"Scale", 0.5f * fTexel, 1.0f - fTexel},
                           {"Ini", 0.5f * fTexel, 0.5f * (1.0f - fTexel)},
                           {"Center", 0.5f * fTexel + (1.0f - 0.5f * (1.0f - fTexel)) / 2.0f, 0.5f * (1.0f - fTexel)},
                           {"End", 0.5f * fTexel + (1.0f - 0.5f * (1.0f - fTexel)), 0.5f * (1.0f - fTexel)}};
    for (const SCase& c : cases) {
        CSprite* pSprite = Sprite(c.szMode);
        pSprite->SetStage(kUpSlot);
        pSprite->SetStringProperty(CRntString("SpriteSheetItem"), "Full");
        pSprite->SetStringProperty(CRntString("USelMode"), c.szMode);
        m_pGui->RefreshRoot();
        EXPECT_FLOAT_EQ(pSprite->GetLocal().m_transform.m_fSizeX, 1.0f) << "autosize: the image's size";
        // Autosize goes off before the size is set, since a refresh with it on gives the sprite
        // the image's size, as the check above shows, and nothing would be cropped.
        pSprite->SetAutosize(false);
        pSprite->SetSize(CVector2D(0.5f, 1.0f));
        m_pGui->RefreshRoot();
        auto* pScene = Scene(pSprite);
        ASSERT_NE(pScene, nullptr) << c.szMode;
        EXPECT_NEAR(pScene->GetTexCoordStart().x, c.fOrigin, 1e-6f) << c.szMode;
        EXPECT_NEAR(pScene->GetTexCoordEnd().x, c.fExtent, 1e-6f) << c.szMode;
    }
}

// ---- UV animation

TEST_F(SpriteWidgetTest, AUVAnimationShowsEachFrameOnceOrLoops) {
    m_pGui->AddSpriteSheet("Strip", 256.0f, 32.0f);
    CSpriteSheetItem* pItem = Item("Run", "Strip", {{"UScale", 0.125f}, {"VScale", 1.0f}});
    ASSERT_NE(pItem, nullptr);
    // Item already made frame 0, so the loop adds frames 1 to 7. Each is 0.125 of the strip, 32 of
    // its 256 texels, and frame i starts at 0.125 i.
    for (uint32_t i = 1; i < 8; ++i) {
        CProps frame;
        frame.AddFloat(CRntString("UOffset"), 0.125f * static_cast<float>(i));
        frame.AddFloat(CRntString("UScale"), 0.125f);
        frame.AddFloat(CRntString("VScale"), 1.0f);
        pItem->SetFrameProperties(i, frame);
    }
    CSprite* pSprite = Sprite("Runner");
    pSprite->SetStage(kUpSlot);
    pSprite->SetStringProperty(CRntString("SpriteSheetItem"), "Run");
    EXPECT_EQ(pSprite->CallScriptMethod(CRntString("PlayUVAnimation"), nullptr, nullptr), 1);
    // Calls the method as a script would, with start time in seconds, frames per second and loop
    // flag. The format given to WriteFormat must match the letters, as they describe the same
    // values.
    const auto play = [&](double fStart, double fFramesPerSecond, bool bLoop) {
        SScriptCallArgs args;
        std::strcpy(args.m_szLetters, "ffb");
        args.m_values.WriteFormat("ffb", static_cast<float>(fStart), static_cast<float>(fFramesPerSecond), bLoop);
        return pSprite->CallScriptMethod(CRntString("PlayUVAnimation"), &args, L);
    };
    // The engine sprite's rectangle starts half a texel inside the frame.
    constexpr float kTexel = 1.0f / 256.0f;
    // Advances the whole tree and returns the left edge shown, or -1 without an engine sprite, a
    // value no check expects. This test never calls RefreshRoot, so Update alone has to bring the
    // engine sprite up to date.
    const auto step = [&](float fDt) {
        m_pGui->GetRoot()->Update(fDt);
        auto* pScene = Scene(pSprite);
        return pScene != nullptr ? pScene->GetTexCoordStart().x : -1.0f;
    };
    EXPECT_EQ(play(0.0, 8.0, false), 0);
    GUI::CUVAnimFX* pAnim = pSprite->GetUVAnimFX();
    ASSERT_EQ(pSprite->FindEffect("UVAnimFX"), pAnim);
    EXPECT_NEAR(step(0.0f), 0.0f, kTexel);
    // At 8 frames per second a step of 0.125 s is one frame, so step i shows frame i. The
    // tolerance of one texel covers the half-texel inset and is far smaller than the 32 texels
    // between frames.
    for (int i = 1; i < 8; ++i) EXPECT_NEAR(step(0.125f), 0.125f * static_cast<float>(i), kTexel) << i;
    EXPECT_TRUE(pAnim->IsPlaying());
    // This step reaches 1 s, where frame 8 would be due; the run has 8 frames, so it stops on
    // frame 7 at 0.875. The effect stays on the sprite, active but not playing.
    EXPECT_NEAR(step(0.125f), 0.875f, kTexel) << "one second: the last frame stays";
    EXPECT_FALSE(pAnim->IsPlaying());
    EXPECT_TRUE(pAnim->IsActive()) << "idle";

    // Looping from a start time past the run: wrapped, and on past the end.
    EXPECT_EQ(play(1.5, 8.0, true), 0);
    EXPECT_NEAR(step(0.0f), 0.5f, kTexel) << "frame 4";
    step(0.5f);
    EXPECT_NEAR(step(0.125f), 0.125f, kTexel) << "wrapped to frame 1";
    EXPECT_TRUE(pAnim->IsPlaying());

    // Frames per second not above 0: nothing plays (no division by zero).
    play(0.0, 0.0, true);
    EXPECT_FALSE(pAnim->IsPlaying());
}

}  // namespace
