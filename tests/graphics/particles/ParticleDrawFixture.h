// The headless device with the particle tests' shader pack on a file device,
// the render-file factory and the particle loader installed, and a small
// off-screen target cleared to black, drawn into and read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/camera/Camera.h"
#include "graphics/d3d9/Textures.h"
#include "tests/support/image/ImageCompare.h"

namespace qvapi::res {
class CRenderRes;
}

namespace particles_test {

class CParticleDrawTest : public ::testing::Test {
protected:
    static constexpr uint32_t kTargetSize = 32;
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A loaded resource over a particle-system source (outside the resource
    // manager, one reference held; the test deletes it with Free).
    static qvapi::res::CRenderRes* LoadSource(const std::string& text);
    static void Free(qvapi::res::CRenderRes* pRes);

    // Binds the target, clears it to black and sets the states a draw starts from.
    void BeginDraw();
    // Ends the scene and reads the target back.
    test::image::SImage EndDraw();
    // Pixels whose red, green or blue is not 0.
    static uint32_t CountLit(const test::image::SImage& image);

    // Looks down -z at x and y in [-4, 4] (orthographic, aspect 1).
    qvapi::camera::CCamera m_camera{1.0f};
    qvapi::windx9::TRenderTargetInfo* m_pTarget = nullptr;
};

}  // namespace particles_test
