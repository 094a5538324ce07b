// The facade's factories: the draw service of each scene slot and the render
// items behind scene items.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/services/BasicRenderDrawService.h"
#include "graphics/d3d9/Buffers.h"

using namespace engine::render;
using services::CBasicRenderDrawService;

TEST(RenderFacadeTest, EachSlotGetsTheServiceOfItsBranch) {
    struct SCase {
        bool b3D;
        uint32_t uOption;
        bool bLoadScreen;
        CBasicRenderDrawService::EBranch eBranch;
        uint32_t uOptionKept;
    };
    const SCase aCases[] = {
        {true, 5, true, CBasicRenderDrawService::E_BRANCH_LOAD_SCREEN, 0},  // the loading screen wins
        {false, 1, true, CBasicRenderDrawService::E_BRANCH_LOAD_SCREEN, 0},
        {true, 0, false, CBasicRenderDrawService::E_BRANCH_3D, 0},          // slots 0 and 3
        {false, 1, false, CBasicRenderDrawService::E_BRANCH_2D, 1},         // slot 1
        {false, 0, false, CBasicRenderDrawService::E_BRANCH_2D, 0},         // slots 2, 6, 7
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.b3D << " " << c.uOption << " " << c.bLoadScreen);
        services::IRenderService* pService = CRenderSystem::CreateDrawService(c.b3D, c.uOption, c.bLoadScreen);
        auto* pBasic = dynamic_cast<CBasicRenderDrawService*>(pService);
        ASSERT_NE(pBasic, nullptr);
        EXPECT_EQ(pBasic->GetBranch(), c.eBranch);
        EXPECT_EQ(pBasic->GetOption(), c.uOptionKept);
        EXPECT_EQ(pBasic->GetSecond(), c.eBranch == CBasicRenderDrawService::E_BRANCH_3D ? 1 : 0);
        EXPECT_TRUE(pBasic->GetResetAfterDraw());
        pService->Init();
        pService->Shutdown();
        base::mem::Delete(pService);
    }
}

TEST(RenderFacadeTest, CameraFactoriesMakeCameraItemsAndTheOthersAnswerNull) {
    IRenderItem* pCamera = CRenderSystem::CreateRenderCamera();
    ASSERT_NE(pCamera, nullptr);
    EXPECT_EQ(pCamera->GetCategory(), E_RENDER_CATEGORY_CAMERA);
    EXPECT_NE(pCamera->GetInterface("CRenderCamera"), nullptr);
    IRenderItem* pAnimation = CRenderSystem::CreateRenderAnimationCamera();
    ASSERT_NE(pAnimation, nullptr);
    EXPECT_EQ(pAnimation->GetCategory(), E_RENDER_CATEGORY_ANIMATION);
    EXPECT_NE(pAnimation->GetInterface("CRenderAnimationCamera"), nullptr);
    base::mem::Delete(pCamera);
    base::mem::Delete(pAnimation);

    const base::global::CStrId name("LampA");
    EXPECT_EQ(CRenderSystem::CreateRenderModel(), nullptr);
    EXPECT_EQ(CRenderSystem::CreateRenderLightOmni(name), nullptr);
    EXPECT_EQ(CRenderSystem::CreateRenderSprite(), nullptr);
    EXPECT_EQ(CRenderSystem::CreateRenderFont(), nullptr);
    qvapi::windx9::DrainReleaseQueues();
}
