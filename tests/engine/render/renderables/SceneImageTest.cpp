// Scenes drawn through the basic draw service with a real render camera on the
// headless device: a model and a sprite against their golden image, and a
// custom-material effect tinting the model it covers until it lets it go.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FixtureItem.h"
#include "RenderFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/effects/ParticleSystemFactory.h"
#include "engine/render/effects/RenderEffectCustomMaterial.h"
#include "engine/render/model/RenderModel.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/render/services/BasicRenderDrawService.h"
#include "engine/render/services/ShadowLightingRenderDrawService.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/particles/ParticleSystemResource.h"
#include "graphics/res/RenderRes.h"
#include "graphics/sprites/GridMesh.h"
#include "graphics/sprites/Sprite.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/ModelSource.h"
#include "tools/render/RenderSource.h"

using namespace engine::render;
using renderables_test::CRenderFixture;
using renderables_test::kHeight;
using renderables_test::kWidth;

namespace {

constexpr uint32_t kTolerance = 2;

// A square of side 4 left of the origin (x -5 .. -1) in the z = 0 plane,
// painted with the material's colour through the camera's projection.
std::string SquareSource(const char* szMaterial, const char* szColour) {
    return std::string(R"(model
vbuffer 0
floats -5 -2 0 1  -1 -2 0 1  -5 2 0 1  -1 2 0 1
ibuffer 0
shorts 0 1 2  2 1 3
attribute 0 0 0 16 4 3 4
indices 0 6 0 1 2
mesh
box 4 4 1
stream 0
part 0 0 1 0
material )") +
           szMaterial + R"( shader_paint_projected
colour )" + szColour +
           R"(
draw 0 0
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";
}

// The model file of the square, drawn in the opaque pass; a blended square
// mixes its colour over what is drawn by its alpha.
std::vector<uint8_t> SquareFile(const char* szMaterial, const char* szColour, bool bBlended = false) {
    tools::render::SModelSource model;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(SquareSource(szMaterial, szColour), model, error)) << error;
    for (tools::render::SMaterialSource& material : model.materials) {
        material.uFlags = 1;
        material.auWords8[1] = 4;
        if (bBlended) {
            // Add, source alpha, inverse source alpha (words in block D).
            const uint32_t auBlend[3] = {0, 6, 7};
            material.uWord200 = 1;
            std::memcpy(material.aafBlocksDe[0], auBlend, sizeof(auBlend));
        }
    }
    for (tools::render::SModelDrawSource& entry : model.draws) entry.uByte = 1;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::WriteModel(model, bytes, error)) << error;
    return bytes;
}

const uint8_t* Pixel(const test::image::SImage& image, uint32_t x, uint32_t y) {
    return &image.rgba[(y * image.uWidth + x) * 4];
}

class SceneImageTest : public CRenderFixture {
protected:
    void SetUp() override {
        CRenderFixture::SetUp();
        ASSERT_NE(Start(), nullptr);
        m_loaders.emplace();
        // 60 degrees wide, 10 in front of the origin, looking at it.
        m_camera.SetProjection(60.0f, 1.0f, 100.0f);
        m_camera.SetPosition(base::math::CVector3D(0.0f, 0.0f, 10.0f));
        m_camera.SetTarget(base::math::CVector3D(0.0f, 0.0f, 0.0f));
        m_camera.Refresh();
        m_camera.Update(0.0f);
        m_square.emplace(SquareFile("Paint", "1 0 0 1"), "RoomA/square.bcmdl");
        m_model.LoadResource(m_square->Get());
        ASSERT_TRUE(m_model.IsReady());
        m_model.Update(0.0f);
    }
    void TearDown() override {
        m_model.ReleaseGfxItem();
        m_camera.ReleaseGfxItem();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        m_glow.reset();
        m_square.reset();
        m_loaders.reset();
        CRenderFixture::TearDown();
    }
    // The items through the basic service over the whole screen, cleared to black.
    test::image::SImage Draw(const base::global::CRntVector<IRenderItem*>& items, bool bLit = false) {
        d3d9::D3DVIEWPORT9 viewport;
        viewport.Width = kWidth;
        viewport.Height = kHeight;
        if (bLit) {
            services::CShadowLightingRenderDrawService service;
            service.Init();
            service.Draw(&m_camera, items, viewport, true, true, 0.0f, 0.0f, 0.0f, 1.0f);
        } else {
            services::CBasicRenderDrawService service(0, 0);
            service.Draw(&m_camera, items, viewport, true, true, 0.0f, 0.0f, 0.0f, 1.0f);
        }
        test::image::SImage image;
        image.uWidth = kWidth;
        image.uHeight = kHeight;
        image.rgba = ReadBackBuffer();
        EXPECT_EQ(image.rgba.size(), size_t{kWidth} * kHeight * 4);
        return image;
    }

    std::optional<rmodel_test::CLoaderScope> m_loaders;
    std::optional<rmodel_test::CHeldResource> m_square;
    std::optional<rmodel_test::CHeldResource> m_glow;
    CRenderCamera m_camera;
    CRenderModel m_model;
};

}  // namespace

// The square lands left of the centre where the camera sees x -5 .. -1, the
// white sprite in the middle; the whole frame matches its golden image.
TEST_F(SceneImageTest, AModelAndASpriteMatchTheirGolden) {
    base::global::CRntVector<IRenderItem*> items;
    items.PushBack(&m_model);
    items.PushBack(Item(E_RENDER_CATEGORY_SPRITE, 1, Sprite()));
    const test::image::SImage image = Draw(items);
    ASSERT_EQ(image.rgba.size(), size_t{kWidth} * kHeight * 4);
    const uint8_t* pSquare = Pixel(image, 16, kHeight / 2);
    EXPECT_EQ(pSquare[0], 255);
    EXPECT_EQ(pSquare[1], 0);
    const uint8_t* pSprite = Pixel(image, kWidth / 2, kHeight / 2);
    EXPECT_EQ(pSprite[0], 255);
    EXPECT_EQ(pSprite[1], 255);
    EXPECT_EQ(Pixel(image, kWidth - 4, 4)[0], 0) << "the right corner stays clear";
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(SCENE_GOLDEN_DIR, "model_and_sprite", image, kTolerance);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
}

// The lit pixels' box (inclusive); all -1 for an empty image.
struct SBox {
    int iLeft = -1, iTop = -1, iRight = -1, iBottom = -1;
};
SBox LitBox(const test::image::SImage& image) {
    SBox box;
    for (uint32_t y = 0; y < image.uHeight; ++y) {
        for (uint32_t x = 0; x < image.uWidth; ++x) {
            if (Pixel(image, x, y)[0] < 128) continue;
            const int ix = static_cast<int>(x), iy = static_cast<int>(y);
            if (box.iLeft < 0 || ix < box.iLeft) box.iLeft = ix;
            if (box.iRight < ix) box.iRight = ix;
            if (box.iTop < 0 || iy < box.iTop) box.iTop = iy;
            if (box.iBottom < iy) box.iBottom = iy;
        }
    }
    return box;
}

// A grid mesh (a text line, a sprite grid) is drawn at its position: the same
// cell moved by a quarter of the screen width lands that many pixels further
// right, and moved down by y lands y x aspect x half the height lower.
TEST_F(SceneImageTest, AGridMeshIsDrawnAtItsPosition) {
    struct SCase {
        float fX, fY;
        int iDx, iDy;
    };
    const SCase kCases[] = {{0.5f, 0.0f, 16, 0}, {0.0f, 0.375f, 0, 12}, {-0.75f, -0.5f, -24, -16}};
    base::global::CRntVector<IRenderItem*> atOrigin;
    atOrigin.PushBack(Item(E_RENDER_CATEGORY_SPRITE_GRID, 1, GridMesh(0.0f, 0.0f)));
    const SBox origin = LitBox(Draw(atOrigin));
    ASSERT_GE(origin.iLeft, 0) << "the cell at the origin is drawn";
    EXPECT_EQ(origin.iRight - origin.iLeft + 1, 8) << "a quarter of the half width";
    for (const SCase& c : kCases) {
        base::global::CRntVector<IRenderItem*> items;
        items.PushBack(Item(E_RENDER_CATEGORY_SPRITE_GRID, 1, GridMesh(c.fX, c.fY)));
        const SBox moved = LitBox(Draw(items));
        EXPECT_EQ(moved.iLeft - origin.iLeft, c.iDx) << c.fX << ", " << c.fY;
        EXPECT_EQ(moved.iTop - origin.iTop, c.iDy) << c.fX << ", " << c.fY;
        EXPECT_EQ(moved.iRight - moved.iLeft, origin.iRight - origin.iLeft) << c.fX << ", " << c.fY;
    }
}

// A custom-material effect painting green draws the covered square in its
// colour, mixed by its value; once removed the square shows its own
// red again.
TEST_F(SceneImageTest, ACustomMaterialTintsTheModelItCoversUntilRemoved) {
    m_glow.emplace(SquareFile("Glow", "0 1 0 1", true), "RoomA/glow.bcmdl");
    auto* pEffect = base::mem::New<CRenderEffectCustomMaterial>(base::mem::E_ALLOC_GRX);
    pEffect->LoadResource(m_glow->Get());
    ASSERT_NE(pEffect->GetModel(), nullptr);
    base::global::CRntVector<IRenderItem*> items;
    items.PushBack(&m_model);
    items.PushBack(pEffect);

    const test::image::SImage plain = Draw(items);
    ASSERT_EQ(plain.rgba.size(), size_t{kWidth} * kHeight * 4);
    pEffect->AddModel(&m_model);
    const test::image::SImage tinted = Draw(items);
    // The glow draws through the effect's record: its value is the alpha it
    // mixes with.
    pEffect->SetValue(0.5f);
    const test::image::SImage faded = Draw(items);
    pEffect->RemoveModel(&m_model);
    const test::image::SImage restored = Draw(items);
    ASSERT_EQ(tinted.rgba.size(), plain.rgba.size());
    ASSERT_EQ(restored.rgba.size(), plain.rgba.size());
    ASSERT_EQ(faded.rgba.size(), plain.rgba.size());

    const uint8_t* pPlain = Pixel(plain, 16, kHeight / 2);
    EXPECT_EQ(pPlain[0], 255);
    EXPECT_EQ(pPlain[1], 0);
    // Every pixel of the square changes to the tint, nothing else does.
    uint32_t uSquare = 0;
    for (size_t i = 0; i < plain.rgba.size(); i += 4) {
        const bool bSquare = plain.rgba[i] == 255;
        uSquare += bSquare ? 1 : 0;
        EXPECT_EQ(tinted.rgba[i], 0) << "pixel " << i / 4;
        EXPECT_EQ(tinted.rgba[i + 1], bSquare ? 255 : 0) << "pixel " << i / 4;
        EXPECT_NEAR(faded.rgba[i], bSquare ? 128 : 0, 1) << "pixel " << i / 4;
        EXPECT_NEAR(faded.rgba[i + 1], bSquare ? 128 : 0, 1) << "pixel " << i / 4;
    }
    EXPECT_GT(uSquare, 50u);
    const test::image::SCompareResult result = test::image::CompareImages(plain, restored, 0);
    EXPECT_TRUE(result.bMatch) << "RemoveModel gives the square its colour back: " << result.sMessage;

    pEffect->ReleaseGfxItem();
    base::mem::Delete(pEffect);
}

namespace {

// A pixel of the demo's gold experience orbs (the square is pure red).
bool IsGold(const uint8_t* p) { return p[0] > 150 && p[1] > 120; }

}  // namespace

// The demo's small experience orb in front of the red square shows over it
// through either service. The shadow-lighting service sorts its opaque pass
// by program, where a particle set's key is 0: an opaque orb would be drawn
// before the square and covered by it, so the orbs draw in the translucent
// pass, after every opaque model.
TEST_F(SceneImageTest, AnOrbInFrontOfAModelStaysOnTop) {
    qvapi::res::InstallParticleSystemResourceLoader();
    std::ifstream file(std::string(DEMO_FX_SOURCE_DIR) + "/generic/xp_single.particles.src");
    ASSERT_TRUE(file.good());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::render::BuildRenderFile(text, bytes, error)) << error;
    rmodel_test::CHeldResource held(bytes, "RoomA/orb.bcptl");
    qvapi::particle::CParticleSystem* pSystem =
        CreateParticleSystem(qvapi::item::CGfxItemManager::GetInstance(), nullptr);
    ASSERT_NE(pSystem, nullptr);
    pSystem->SetResource(held.Get());
    ASSERT_EQ(pSystem->GetSetCount(), 2u);
    // In front of the square's middle (x -3, one nearer the camera), a fifth of its size.
    pSystem->m_worldMatrix.Compose(base::math::CVector3D(-3.0f, 0.0f, 1.0f), base::math::CVector3D(),
                                   base::math::CVector3D(0.2f, 0.2f, 0.2f));
    pSystem->Step();
    ASSERT_GT(pSystem->GetSet(0)->GetLiveCount(), 0u);
    base::global::CRntVector<IRenderItem*> items;
    items.PushBack(&m_model);
    items.PushBack(Item(E_RENDER_CATEGORY_EFFECT, E_RENDER_KIND_EFFECT_PARTICLES, pSystem));
    for (bool bLit : {false, true}) {
        SCOPED_TRACE(bLit ? "shadow and lighting service" : "basic service");
        const test::image::SImage image = Draw(items, bLit);
        ASSERT_EQ(image.rgba.size(), size_t{kWidth} * kHeight * 4);
        uint32_t uGold = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) uGold += IsGold(Pixel(image, x, y)) ? 1 : 0;
        }
        EXPECT_GT(uGold, 4u) << "the orb shows";
        EXPECT_TRUE(IsGold(Pixel(image, 18, kHeight / 2))) << "at its place, over the square";
        EXPECT_EQ(Pixel(image, 16, kHeight / 2)[0], 255) << "the square around it";
    }
    qvapi::item::CGfxItemManager::GetInstance()->Destroy(pSystem);
}
