// The shadow fill service on a device: the shadow camera that Init makes and
// Shutdown releases; the map waits for the first fill that draws.
#include <gtest/gtest.h>

#include "engine/render/shadow/ShadowFillService.h"
#include "graphics/camera/Camera.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/items/GfxItemManager.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"

using engine::render::services::CShadowFillService;

namespace {

// The device is started once for the whole suite, while the item manager and the test controls are
// cleaned after each test, so no test inherits items or settings from another.
class ShadowFillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(::test::device::StartDevice(32, 32)); }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    void TearDown() override {
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        d3d9::test::ResetTestControls();
    }
};

}  // namespace

TEST_F(ShadowFillTest, InitMakesTheCameraButNoMapAndShutdownReleasesIt) {
    // Taken before the service exists, so the later comparisons hold whatever targets the device
    // already has.
    const uint32_t uTargets = qvapi::windx9::GetRenderTargetCount();
    CShadowFillService service;
    EXPECT_TRUE(service.IsEnabled());
    EXPECT_EQ(service.GetShadowMap(), nullptr);
    // Before any fit the depth range is 0 to 1 and the light matrix starts with a 1 on its
    // diagonal.
    EXPECT_EQ(service.GetNear(), 0.0f);
    EXPECT_EQ(service.GetFar(), 1.0f);
    EXPECT_EQ(service.GetLightMatrix().m_af[0], 1.0f);

    service.Init();
    EXPECT_EQ(service.GetShadowMap(), nullptr) << "no shadow drawn yet";
    EXPECT_EQ(qvapi::windx9::GetRenderTargetCount(), uTargets);
    qvapi::camera::CCamera* pCamera = service.GetShadowCamera();
    ASSERT_NE(pCamera, nullptr);
    EXPECT_TRUE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pCamera));
    EXPECT_EQ(pCamera->m_fAspect, 1.0f);
    EXPECT_EQ(service.GetShadowLight(), nullptr);

    service.Shutdown();
    EXPECT_EQ(service.GetShadowMap(), nullptr);
    EXPECT_EQ(service.GetShadowCamera(), nullptr);
    // After Shutdown the pointer serves only as a key for the lookup; the test reads nothing
    // through it.
    EXPECT_FALSE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pCamera));
    EXPECT_EQ(qvapi::windx9::GetRenderTargetCount(), uTargets);
    // A new service starts enabled, so this false is the work of Shutdown.
    EXPECT_FALSE(service.IsEnabled());
    // A second shut-down finds nothing to release.
    service.Shutdown();
}
