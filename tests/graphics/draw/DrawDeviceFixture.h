// The headless device with the immediate constant cache, a render target of
// 100 x 10 pixels, the fixture programs ("shader_skin", "shader_lit" and the
// built-in "shader_hud") on a scratch data folder, and the skinned fixture
// model read from its source through the render tool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/d3d9/Textures.h"
#include "tools/render/ModelWriter.h"

namespace qvapi::geom {
class CModel;
}
namespace qvapi::program {
class CProgram;
}
namespace qvapi::res {
class CRenderRes;
}

namespace draw_test {

constexpr uint32_t kWidth = 100;
constexpr uint32_t kHeight = 10;

struct SImage {
    std::vector<uint8_t> rgba;
    // 0xRRGGBBAA of a pixel.
    uint32_t At(uint32_t x, uint32_t y) const;
};

class CDrawDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The fixture model (the previous one freed), its two materials drawable (pass mask 1, no culling,
    // no depth test, every draw entry's byte set) and then adjusted; built.
    qvapi::geom::CModel& LoadModel(const std::function<void(tools::render::SModelSource&)>& adjust = {});
    // A program made from a pack of the scratch folder and named after it.
    qvapi::program::CProgram* NameProgram(const char* szName);
    // Binds the target and clears it to black (depth 1).
    void BeginTarget();
    // Closes the scene and reads the target back.
    SImage EndTarget();

    qvapi::windx9::TRenderTargetInfo* m_pTarget = nullptr;

private:
    void FreeModel();

    std::filesystem::path m_root;
    qvapi::res::CRenderRes* m_pModelRes = nullptr;
    qvapi::geom::CModel* m_pModel = nullptr;
    std::vector<std::string> m_programs;
};

// The recorded device calls containing the text.
size_t CountCalls(const std::vector<std::string>& calls, const std::string& sText);

}  // namespace draw_test
