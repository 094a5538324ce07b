// Shared pieces of the effect tests: a scratch folder on the default file
// device holding particle and model files built from readable sources (and
// the drawing tests' shader packs), the render-file factory with the particle
// and model loaders, and descriptors taken as a scene item takes them. The
// drawing fixture adds the headless device and a small target read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/camera/Camera.h"
#include "graphics/d3d9/Textures.h"
#include "tests/support/image/ImageCompare.h"

namespace base::res {
class CRes;
}

namespace effects_test {

// One particle a step: a point emitter at the origin that emits forever into
// a set of 64 whose particles live 100 s.
extern const char* const kSteadySource;
// A link model: a quad of half size 0.25 in the y-z plane, so that a link
// turned along x faces the camera; one material "Link".
extern const char* const kLinkModelSource;

class CEffectsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the file of a particle source under the name.
    void PutParticles(const std::string& name, const std::string& text);
    // Writes the file of a model source under the name.
    void PutModel(const std::string& name, const std::string& text);
    // Writes raw bytes under the name.
    void PutBytes(const std::string& name, const std::vector<uint8_t>& bytes);
    // The resource of the name through the resource manager (one reference,
    // released at tear-down), as a scene item holds it.
    base::res::CRes* Descriptor(const std::string& name);
    // Flushes the gfx item manager (items handed back are deleted).
    static void Flush();

    std::filesystem::path m_root;
    std::vector<base::res::CRes*> m_descriptors;
};

class CEffectsDrawTest : public CEffectsTest {
protected:
    static constexpr uint32_t kTargetSize = 32;
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Binds the target, clears it to black and sets the starting states.
    void BeginDraw();
    // Ends the scene and reads the target back.
    test::image::SImage EndDraw();
    // Lit pixels inside [x0, x1) x [y0, y1).
    static uint32_t CountLit(const test::image::SImage& image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);

    // Looks down -z at x and y in [-4, 4] (orthographic, aspect 1).
    qvapi::camera::CCamera m_camera{1.0f};
    qvapi::windx9::TRenderTargetInfo* m_pTarget = nullptr;
};

}  // namespace effects_test
