// The model fixtures of these tests, built by the render tool's own writer
// from readable sources, and an owning render resource over a file image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/res/RenderRes.h"
#include "tools/render/ModelWriter.h"

namespace models_test {

// A box of eight clip-space corners (x, y in +-0.5, z 0.25 to 0.75) drawn as twelve
// triangles, with one material, one group, two nodes and a one-bone skeleton.
extern const char* const kBoxSource;

// The file of a model source (the test fails on a bad source).
std::vector<uint8_t> BuildModel(const std::string& text, tools::render::SModelOffsets* pOffsets = nullptr);
// The file of a source description.
std::vector<uint8_t> WriteModel(const tools::render::SModelSource& source,
                                tools::render::SModelOffsets* pOffsets = nullptr);
// A render resource over a copy of the bytes, not loaded; destroy it with base::mem::Delete.
qvapi::res::CRenderRes* MakeResource(const std::vector<uint8_t>& bytes, const char* szName = "RoomA/box.bcmdl");

// Tests on the headless device with the device layer's test program and the model loader installed.
class CModelDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
};

}  // namespace models_test
