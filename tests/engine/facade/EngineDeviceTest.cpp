// The engine facade over the real render system on the headless device: the
// display modes it lists, the release step of every frame end and of
// ClearItems(4), the level lists an unload clears, the time scale and the
// loading callbacks it hands over.
#include <gtest/gtest.h>

#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/render/LoadingScreen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "engine/render/renderables/RenderableLists.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/TestControls.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using engine::render::CLoadingScreen;
using engine::render::CRenderSystem;

namespace {

int Frame() { return 1; }

// A sprite that counts its deletions.
class CCountedSprite : public qvapi::geom::CSprite {
public:
    ~CCountedSprite() override { ++s_iDeleted; }
    static inline int s_iDeleted = 0;
};

class EngineDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        m_access.piWidth = &m_iWidth;
        m_access.piHeight = &m_iHeight;
        m_access.pbFullScreen = &m_bFullScreen;
        m_access.pfnFrame = &Frame;
        CRenderSystem::SetScreenSettingsAccess(&m_access);
        m_pEngine = CEngine::GetInstance();
    }
    void Start() {
        m_pEngine->Init();
        ASSERT_NE(qvapi::windx9::GetDevice(), nullptr);
    }
    void TearDown() override {
        m_pEngine->Shutdown();
        CEngine::DestroyInstance();
        engine::render::CRenderableLists::DestroyInstance();
        CRenderSystem::DestroyInstance();
        engine::render::postprocess::CFilterTextureManager::DestroyInstance();
        CRenderSystem::SetScreenSettingsAccess(nullptr);
        qvapi::core::CProgramManager::DestroyInstance();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        base::res::CResManager::Shutdown();
        d3d9::test::ResetTestControls();
        ClearScreenSizes();
        ResetWindowLayer();
    }

    // A sprite registered with the gfx item manager and queued for deletion.
    static void QueueSprite() {
        auto* pSprite = base::mem::New<CCountedSprite>(base::mem::E_ALLOC_GRX);
        qvapi::item::CGfxItemManager* pItems = qvapi::item::CGfxItemManager::GetInstance();
        pItems->Register(pSprite);
        ASSERT_TRUE(pItems->Destroy(pSprite));
    }

    int32_t m_iWidth = 64;
    int32_t m_iHeight = 48;
    bool m_bFullScreen = false;
    engine::render::SScreenSettingsAccess m_access;
    CEngine* m_pEngine = nullptr;
};

TEST_F(EngineDeviceTest, ListsTheDisplayModesAndTheDefaultOne) {
    Start();
    const int iCount = m_pEngine->EnumerateVideoModes();
    ASSERT_GE(iCount, 1);
    EXPECT_LE(iCount, CEngine::kMaxVideoModes);
    EXPECT_EQ(m_pEngine->GetVideoModeCount(), iCount);
    int iWidth = 0, iHeight = 0;
    for (int i = 0; i < iCount; ++i) {
        ASSERT_TRUE(m_pEngine->GetVideoMode(i, iWidth, iHeight));
        EXPECT_GT(iWidth, 0);
        EXPECT_GT(iHeight, 0);
    }
    // The default is the mode the render system chooses for a 640 x 480 request, or none.
    const int iDefault = m_pEngine->GetDefaultVideoModeIndex();
    EXPECT_EQ(iDefault, CRenderSystem::GetDefaultDisplayModeIndex());
    EXPECT_TRUE(iDefault == -1 || (iDefault >= 0 && iDefault < iCount)) << iDefault;
}

TEST_F(EngineDeviceTest, DefaultModeIsTheChosenOneOfTheAdaptersList) {
    // Equally far from 16:9: the later mode is chosen.
    d3d9::test::SetAdapterModes({{800, 600, 60, d3d9::D3DFMT_X8R8G8B8}, {640, 480, 60, d3d9::D3DFMT_X8R8G8B8}});
    Start();
    ASSERT_EQ(m_pEngine->GetVideoModeCount(), 2);
    const int iDefault = m_pEngine->GetDefaultVideoModeIndex();
    ASSERT_EQ(iDefault, 1);
    int iWidth = 0, iHeight = 0;
    ASSERT_TRUE(m_pEngine->GetVideoMode(iDefault, iWidth, iHeight));
    EXPECT_EQ(iWidth, 640);
    EXPECT_EQ(iHeight, 480);
}

TEST_F(EngineDeviceTest, FrameEndAndClearItemsFourDeleteQueuedGraphicsItems) {
    Start();
    CCountedSprite::s_iDeleted = 0;
    QueueSprite();
    EXPECT_EQ(CCountedSprite::s_iDeleted, 0);
    m_pEngine->EndFrame();
    EXPECT_EQ(CCountedSprite::s_iDeleted, 1);

    // Other levels keep the queue; level 4 runs the release step.
    QueueSprite();
    m_pEngine->ClearItems(0);
    EXPECT_EQ(CCountedSprite::s_iDeleted, 1);
    m_pEngine->ClearItems(CEngine::kClearLevelRelease);
    EXPECT_EQ(CCountedSprite::s_iDeleted, 2);

    // An engine that is not ready presents nothing but still runs the release step.
    QueueSprite();
    CEngine idle;
    EXPECT_FALSE(idle.IsReady());
    idle.EndFrame();
    EXPECT_EQ(CCountedSprite::s_iDeleted, 3);
}

TEST_F(EngineDeviceTest, UnloadingASlotClearsTheLevelLists) {
    Start();
    CRenderSystem* pRender = CRenderSystem::GetInstancePtr();
    ASSERT_NE(pRender, nullptr);
    pRender->AddDebugLine({{}, {}, 0, 1});
    pRender->AddDebugText({{}, base::global::CStrId("RoomA"), 0, 1});
    // A slot without a scene still clears them.
    m_pEngine->UnloadSceneSlot(0);
    EXPECT_EQ(pRender->GetDebugLineCount(), 0u);
    EXPECT_EQ(pRender->GetDebugTextCount(), 0u);
}

TEST_F(EngineDeviceTest, HandsTheTimeScaleAndTheLoadingCallbacksOver) {
    Start();
    m_pEngine->SetTimeScale(0.5f);
    m_pEngine->Update(0.0f);
    EXPECT_EQ(CRenderSystem::GetTimeScale(), 0.5f);

    CLoadingScreen& screen = CLoadingScreen::Get();
    const CLoadingScreen::TStopCallback pfnBefore = screen.GetStopCallback();
    screen.SetStopCallback(nullptr);
    m_pEngine->ResetLoadingCallback();
    const CLoadingScreen::TStopCallback pfnReset = screen.GetStopCallback();
    ASSERT_NE(pfnReset, nullptr);
    EXPECT_FALSE(pfnReset());
    screen.SetStopCallback(pfnBefore);

    EXPECT_FALSE(m_pEngine->IsLoadingScreenActive());
    EXPECT_EQ(m_pEngine->IsLoadingScreenActive(), CRenderSystem::IsLoadingScreen());
}

}  // namespace
