// The shadow fill service on a device: the shadow camera and the 2048 x 2048
// map without alpha that Init makes and Shutdown releases.
#include <gtest/gtest.h>

#include "engine/render/shadow/ShadowFillService.h"
#include "graphics/camera/Camera.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/items/GfxItemManager.h"
#include "platform/d3d9/TestControls.h"

using engine::render::services::CShadowFillService;

namespace {

int Frame() { return 1; }

class ShadowFillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qvapi::windx9::SDeviceStartParams params;
        params.uWidth = 32;
        params.uHeight = 32;
        params.pfnFrame = &Frame;
        ASSERT_TRUE(qvapi::windx9::InitDevice(params));
    }
    static void TearDownTestSuite() { qvapi::windx9::ShutdownDevice(); }
    void TearDown() override {
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        d3d9::test::ResetTestControls();
    }
};

}  // namespace

TEST_F(ShadowFillTest, InitMakesCameraAndMapAndShutdownReleasesThem) {
    const uint32_t uTargets = qvapi::windx9::GetRenderTargetCount();
    CShadowFillService service;
    EXPECT_TRUE(service.IsEnabled());
    EXPECT_EQ(service.GetShadowMap(), nullptr);
    EXPECT_EQ(service.GetNear(), 0.0f);
    EXPECT_EQ(service.GetFar(), 1.0f);
    EXPECT_EQ(service.GetLightMatrix().m_af[0], 1.0f);

    service.Init();
    qvapi::rt::windx9::TRenderTargetInfo* pMap = service.GetShadowMap();
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(pMap->uWidth, 2048u);
    EXPECT_EQ(pMap->uHeight, 2048u);
    EXPECT_EQ(pMap->eFormat, d3d9::D3DFMT_X8R8G8B8);
    EXPECT_NE(pMap->pDepthSurface, nullptr);
    EXPECT_EQ(qvapi::windx9::GetRenderTargetCount(), uTargets + 1);
    qvapi::camera::CCamera* pCamera = service.GetShadowCamera();
    ASSERT_NE(pCamera, nullptr);
    EXPECT_TRUE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pCamera));
    EXPECT_EQ(pCamera->m_fAspect, 1.0f);
    EXPECT_EQ(service.GetShadowLight(), nullptr);

    service.Shutdown();
    EXPECT_EQ(service.GetShadowMap(), nullptr);
    EXPECT_EQ(service.GetShadowCamera(), nullptr);
    EXPECT_FALSE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pCamera));
    EXPECT_EQ(qvapi::windx9::GetRenderTargetCount(), uTargets);
    EXPECT_FALSE(service.IsEnabled());
    // A second shut-down finds nothing to release.
    service.Shutdown();
}
