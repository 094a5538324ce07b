// Shared pieces of the 2-D item tests: a chosen output size, the headless
// device with the device layer's test program, and a draw into a small target
// read back as RGBA.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/Textures.h"

namespace sprites_test {

// Places the 2-D items on a W x H output until the next call (0 x 0 allowed).
void UseOutputSize(uint32_t uWidth, uint32_t uHeight);

// The stream of an attribute of a vertex buffer, or null.
const qvapi::windx9::TVtxStreamInfo* FindStream(const qvapi::windx9::TVtxBufferInfo* pBuffer, uint32_t uAttribute);

// Tests without a device: buffers keep their data pending, so it can be read.
class CGeometryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// An RGBA8 read-back, top row first.
struct SImage {
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(uint32_t uX, uint32_t uY) const { return &rgba[(uY * uWidth + uX) * 4]; }
};

// Tests on the headless device; the output size is the target's.
class CDeviceTest : public ::testing::Test {
protected:
    static constexpr uint32_t kTargetSize = 16;
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Clears the target to black, draws the buffers with the texture (null: none) and reads it back.
    SImage Draw(qvapi::windx9::TVtxBufferInfo* pVertices, qvapi::windx9::TIdxBufferInfo* pIndices,
                qvapi::windx9::TTextureInfo* pTexture = nullptr);

    qvapi::windx9::TRenderTargetInfo* m_pTarget = nullptr;
};

}  // namespace sprites_test
