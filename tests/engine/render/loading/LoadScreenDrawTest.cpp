// The loading frames on the headless device: the loading slots' service
// turning sprites and pulsing flagged items, frames drawn by the loading
// thread, the main context left as it was, and loading frames drawn while
// the main thread makes and frees textures.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "FixtureItem.h"
#include "RenderFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/LoadingScreen.h"
#include "engine/render/hud/RenderSprite.h"
#include "engine/render/hud/RenderText.h"
#include "engine/render/loading/LoadScreenStereoRenderDrawService.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/renderables/RenderableLists.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/GlHeaders.h"
#include "platform/d3d9/Surface.h"
#include "platform/win32/Clock.h"
#include "tests/support/image/ImageCompare.h"

using base::math::CMatrix4x4;
using engine::render::CLoadingScreen;
using engine::render::CRenderSystem;
using engine::render::services::CLoadScreenStereoRenderDrawService;

namespace {

using TColour = std::array<float, 4>;

// A sprite that notes the matrices and colours set on it.
class CRecordingSprite : public engine::render::CRenderSprite {
public:
    void SetMatrix(const CMatrix4x4& m) override {
        matrices.push_back(m);
        CRenderSprite::SetMatrix(m);
    }
    void SetColour(float r, float g, float b, float a) override {
        colours.push_back({r, g, b, a});
        CRenderSprite::SetColour(r, g, b, a);
    }
    std::vector<CMatrix4x4> matrices;
    std::vector<TColour> colours;
};

class CRecordingText : public engine::render::CRenderText {
public:
    void SetColour(float r, float g, float b, float a) override {
        colours.push_back({r, g, b, a});
        CRenderText::SetColour(r, g, b, a);
    }
    std::vector<TColour> colours;
};

// What the loading frames draw: the slot's items through the service.
struct SSlot {
    CLoadScreenStereoRenderDrawService service;
    engine::render::services::TRenderItemList items{4, 4};
    std::atomic<int> iFrames{0};
    int iCaptureFrame = -1;
    test::image::SImage captured;
};
SSlot* g_pSlot = nullptr;
std::atomic<bool> g_bCaptured{false};

test::image::SImage ReadBack() {
    test::image::SImage image;
    image.uWidth = renderables_test::kWidth;
    image.uHeight = renderables_test::kHeight;
    d3d9::IDirect3DDevice9* pDevice = qvapi::windx9::GetDevice();
    d3d9::IDirect3DSurface9* pBack = nullptr;
    if (pDevice != nullptr && pDevice->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &pBack) == d3d9::D3D_OK) {
        pDevice->ReadSurfaceRgba8(pBack, image.rgba);
        pBack->Release();
    }
    return image;
}

void DrawSlot() {
    SSlot* pSlot = g_pSlot;
    if (pSlot == nullptr) return;
    d3d9::D3DVIEWPORT9 viewport{0, 0, renderables_test::kWidth, renderables_test::kHeight, 0.0f, 1.0f};
    pSlot->service.Draw(nullptr, pSlot->items, viewport, false, true, 0.0f, 0.0f, 0.0f, 1.0f);
    const int iFrame = pSlot->iFrames.fetch_add(1) + 1;
    if (iFrame == pSlot->iCaptureFrame) {
        pSlot->captured = ReadBack();
        g_bCaptured.store(true);
    }
}

template <class F>
bool WaitUntil(F condition, int iMilliseconds = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(iMilliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class LoadScreenDrawTest : public renderables_test::CRenderFixture {
protected:
    void SetUp() override {
        CRenderFixture::SetUp();
        m_pSystem = Start();
        // Frames run on this thread unless a test starts the thread again.
        CLoadingScreen::Get().Stop();
        g_pSlot = &m_slot;
        g_bCaptured.store(false);
    }
    void TearDown() override {
        CLoadingScreen& screen = CLoadingScreen::Get();
        screen.Stop();
        screen.Show(false);
        screen.SetDrawCallback(nullptr);
        screen.SetStopCallback(nullptr);
        g_pSlot = nullptr;
        for (engine::render::CRenderSprite* p : m_sprites) base::mem::Delete(p);
        for (engine::render::CRenderText* p : m_texts) base::mem::Delete(p);
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        if (m_pWhite != nullptr) qvapi::windx9::FreeTexture(m_pWhite);
        win32::UseRealClock();
        CRenderFixture::TearDown();
    }

    // A white sprite of the given size (clip-space scale) at the centre.
    template <class T = CRecordingSprite>
    T* Sprite(float fScaleX, float fScaleY, float fValue, bool bFlag, const TColour& colour) {
        T* pSprite = base::mem::New<T>(base::mem::E_ALLOC_GRX);
        m_sprites.push_back(pSprite);
        pSprite->LoadResource(nullptr);
        pSprite->SetBlendPreset(0);
        CMatrix4x4 m;
        m.SetScale(fScaleX, fScaleY, 1.0f);
        pSprite->SetMatrix(m);
        pSprite->SetColour(colour[0], colour[1], colour[2], colour[3]);
        pSprite->SetUserValue(fValue);
        pSprite->SetUserFlag(bFlag);
        pSprite->GetSprite()->SetTexture(White());
        pSprite->Update(0.0f);
        pSprite->matrices.clear();
        pSprite->colours.clear();
        return pSprite;
    }
    qvapi::windx9::TTextureInfo* White() {
        if (m_pWhite == nullptr) {
            const uint8_t kPixel[4] = {255, 255, 255, 255};
            const uint32_t uLevelSize = sizeof kPixel;
            qvapi::windx9::AllocTexture(1, 1, 1, qvapi::windx9::MakeTextureFormatCode(1, 2), kPixel, &uLevelSize,
                                        &m_pWhite);
        }
        return m_pWhite;
    }
    // Loading frames on this thread, 0.1 s apart on the frozen clock.
    void Frames(int iCount) {
        for (int i = 0; i < iCount; ++i) {
            win32::AdvanceTestClock(100);
            CLoadingScreen::Get().RunFrame();
        }
    }

    CRenderSystem* m_pSystem = nullptr;
    SSlot m_slot;
    std::vector<engine::render::CRenderSprite*> m_sprites;
    std::vector<engine::render::CRenderText*> m_texts;
    qvapi::windx9::TTextureInfo* m_pWhite = nullptr;
};

CMatrix4x4 Turned(const CMatrix4x4& m, float fAngle) {
    CMatrix4x4 rotation;
    rotation.SetRotationZ(fAngle);
    CMatrix4x4 out;
    CMatrix4x4::Multiply(out, m, rotation);
    return out;
}

void ExpectMatrix(const CMatrix4x4& expected, const CMatrix4x4& actual, const char* szWhat) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m_af[i], expected.m_af[i], 1e-5f) << szWhat << " element " << i;
}

// Sprites turn by loading time x user value from their own matrix, which is
// put back after; flagged sprites and texts take the pulse as alpha for their
// draw only; items of other categories are skipped.
TEST_F(LoadScreenDrawTest, SpritesTurnAndFlaggedItemsPulse) {
    win32::SetTestClock(1000);
    CLoadingScreen& screen = CLoadingScreen::Get();
    screen.Show(true);
    Frames(5);
    const float fTime = CRenderSystem::GetLoadingTime();
    const float fPulse = CRenderSystem::GetLoadingPulse();
    ASSERT_NEAR(fTime, 0.3f, 1e-5f);
    ASSERT_NEAR(fPulse, 0.375f, 1e-5f);

    const TColour colour = {1.0f, 0.5f, 0.25f, 0.8f};
    CRecordingSprite* pStill = Sprite(0.5f, 0.25f, 0.0f, false, colour);
    CRecordingSprite* pPulsing = Sprite(0.5f, 0.25f, 1.0f, true, colour);
    CRecordingSprite* pFast = Sprite(0.5f, 0.25f, 2.0f, false, colour);
    auto* pText = base::mem::New<CRecordingText>(base::mem::E_ALLOC_GRX);
    m_texts.push_back(pText);
    pText->SetColour(0.2f, 0.4f, 0.6f, 0.9f);
    pText->SetUserFlag(true);
    pText->colours.clear();
    auto* pModel = Item(engine::render::E_RENDER_CATEGORY_MODEL, 0, Model(2));
    m_slot.items.PushBack(pStill);
    m_slot.items.PushBack(pModel);
    m_slot.items.PushBack(pPulsing);
    m_slot.items.PushBack(pText);
    m_slot.items.PushBack(pFast);

    engine::render::CRenderableLists::GetInstance()->ResetDrawCount();
    DrawSlot();
    // The three sprites and the text; the model (a blended one) is skipped.
    EXPECT_EQ(engine::render::CRenderableLists::GetInstance()->GetDrawCount(), 4u);

    CMatrix4x4 own;
    own.SetScale(0.5f, 0.25f, 1.0f);
    struct SCase {
        CRecordingSprite* pSprite;
        float fValue;
        bool bPulses;
    };
    for (const SCase& c : {SCase{pStill, 0.0f, false}, SCase{pPulsing, 1.0f, true}, SCase{pFast, 2.0f, false}}) {
        SCOPED_TRACE(c.fValue);
        ASSERT_EQ(c.pSprite->matrices.size(), 2u);
        ExpectMatrix(Turned(own, fTime * c.fValue), c.pSprite->matrices[0], "while drawn");
        ExpectMatrix(own, c.pSprite->matrices[1], "after");
        ExpectMatrix(own, c.pSprite->GetSprite()->GetTransform(), "kept");
        if (c.bPulses) {
            ASSERT_EQ(c.pSprite->colours.size(), 2u);
            EXPECT_EQ(c.pSprite->colours[0], (TColour{1.0f, 0.5f, 0.25f, fPulse}));
            EXPECT_EQ(c.pSprite->colours[1], colour);
        } else {
            EXPECT_TRUE(c.pSprite->colours.empty());  // keeps its alpha
        }
    }
    ASSERT_EQ(pText->colours.size(), 2u);
    EXPECT_EQ(pText->colours[0], (TColour{0.2f, 0.4f, 0.6f, fPulse}));
    EXPECT_EQ(pText->colours[1], (TColour{0.2f, 0.4f, 0.6f, 0.9f}));
    // Turned by the loading time of every frame, never by its own sum.
    Frames(1);
    DrawSlot();
    ExpectMatrix(Turned(own, 0.36f), pPulsing->matrices[2], "next frame");
}

// A loading frame clears the screen, draws the slots, then presents.
TEST_F(LoadScreenDrawTest, AFrameClearsDrawsAndPresents) {
    win32::SetTestClock(1000);
    m_slot.items.PushBack(Sprite(0.25f, 0.25f, 0.0f, false, {1.0f, 1.0f, 1.0f, 1.0f}));
    CLoadingScreen::Get().SetDrawCallback(&DrawSlot);
    CLoadingScreen::Get().Show(true);
    const std::vector<std::string> lines = Record([&] { Frames(1); });
    const size_t uClear = Find(lines, "Clear(");
    const size_t uDraw = Find(lines, "DrawIndexedPrimitive", uClear);
    const size_t uPresent = Find(lines, "Present()", uDraw);
    EXPECT_NE(uClear, std::string::npos);
    EXPECT_NE(uDraw, std::string::npos);
    EXPECT_NE(uPresent, std::string::npos);
    const test::image::SImage image = ReadBack();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(image.At(32, 24)[0], 255);  // the sprite in the middle
    EXPECT_EQ(image.At(2, 2)[0], 0);      // black around it
}

// Flagged sprites draw with the pulse as their alpha: over black a white
// sprite's brightness follows the pulse of the frame before.
TEST_F(LoadScreenDrawTest, APulsingSpriteFadesWithThePulse) {
    win32::SetTestClock(1000);
    m_slot.items.PushBack(Sprite(0.5f, 0.5f, 0.0f, true, {1.0f, 1.0f, 1.0f, 1.0f}));
    CLoadingScreen::Get().SetDrawCallback(&DrawSlot);
    CLoadingScreen::Get().Show(true);
    for (int iFrame = 1; iFrame <= 14; ++iFrame) {
        const float fPulse = CRenderSystem::GetLoadingPulse();
        Frames(1);
        const test::image::SImage image = ReadBack();
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_NEAR(image.At(32, 24)[1], fPulse * 255.0f, 2.5f) << "frame " << iFrame;
    }
}

// Frames drawn by the loading thread show the turning sprite as frames drawn
// on this thread do at the same loading time; the main context's target,
// viewport and program stay as they were.
TEST_F(LoadScreenDrawTest, TheThreadDrawsTheTurningSprite) {
    m_slot.items.PushBack(Sprite(0.7f, 0.12f, 1.0f, false, {1.0f, 0.8f, 0.2f, 1.0f}));
    m_slot.iCaptureFrame = 14;  // loading time 0.78
    CLoadingScreen& screen = CLoadingScreen::Get();
    screen.SetDrawCallback(&DrawSlot);

    // This thread's context with a target, a viewport and a program bound.
    win32::SetTestClock(1000);
    screen.Show(true);
    Frames(14);
    const test::image::SImage here = ReadBack();
    screen.Show(false);
    m_pSystem->PushRenderTarget(m_pSystem->GetCurrentTarget()->GetRenderTarget());
    m_pSystem->BeginPass({3, 4, 40, 30, 0.0f, 1.0f});
    m_pSystem->Clear();
    GLint aBefore[6] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &aBefore[0]);
    glGetIntegerv(GL_VIEWPORT, &aBefore[1]);
    glGetIntegerv(GL_CURRENT_PROGRAM, &aBefore[5]);
    m_pSystem->EndPass();
    m_pSystem->PopRenderTarget();
    win32::UseRealClock();

    m_slot.iFrames.store(0);
    ASSERT_TRUE(screen.Start());
    screen.Show(true);
    ASSERT_TRUE(WaitUntil([] { return g_bCaptured.load(); }));
    screen.Show(false);
    GLint aAfter[6] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &aAfter[0]);
    glGetIntegerv(GL_VIEWPORT, &aAfter[1]);
    glGetIntegerv(GL_CURRENT_PROGRAM, &aAfter[5]);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(aAfter[i], aBefore[i]) << i;

    const test::image::SCompareResult same = test::image::CompareImages(here, m_slot.captured, 2);
    EXPECT_TRUE(same.bMatch) << same.sMessage;
    const test::image::SCompareResult golden =
        test::image::CompareWithGolden(LOADING_GOLDEN_DIR, "loading_turned_sprite", m_slot.captured, 2);
    EXPECT_TRUE(golden.bMatch) << golden.sMessage;
}

// Loading frames while this thread makes and frees textures and collects
// released gfx items: both go on, nothing breaks.
TEST_F(LoadScreenDrawTest, FramesGoOnWhileTexturesComeAndGo) {
    m_slot.items.PushBack(Sprite(0.5f, 0.5f, 1.0f, true, {1.0f, 1.0f, 1.0f, 1.0f}));
    CLoadingScreen& screen = CLoadingScreen::Get();
    screen.SetDrawCallback(&DrawSlot);
    ASSERT_TRUE(screen.Start());
    screen.Show(true);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int iTextures = 0;
    std::vector<uint8_t> pixels(16 * 16 * 4, 200);
    // Until the thread has drawn five frames meanwhile.
    while (m_slot.iFrames.load() < 5 && std::chrono::steady_clock::now() < end) {
        qvapi::windx9::TTextureInfo* pTexture = nullptr;
        const uint32_t uLevelSize = static_cast<uint32_t>(pixels.size());
        qvapi::windx9::AllocTexture(16, 16, 1, qvapi::windx9::MakeTextureFormatCode(1, 2), pixels.data(), &uLevelSize,
                                    &pTexture);
        ASSERT_NE(pTexture, nullptr);
        qvapi::windx9::FreeTexture(pTexture);
        if (++iTextures % 16 == 0) CRenderSystem::ReleaseStep();
    }
    screen.Show(false);
    screen.Stop();
    EXPECT_GE(m_slot.iFrames.load(), 5);
    EXPECT_GT(iTextures, 16);
}

}  // namespace
