// Reading the demo's frames back.
#include "tests/app/demo/DemoFrame.h"

#include "graphics/d3d9/DeviceContext.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Surface.h"

namespace demo_test {

// Copies the device's back buffer into an RGBA image, four bytes a pixel, and has Shrink average
// it down; a factor of 0, no device or a failed read gives an image without pixels.
test::image::SImage ReadBackBuffer(uint32_t uShrink) {
    test::image::SImage full;
    d3d9::IDirect3DDevice9* pDevice = qvapi::windx9::GetDevice();
    d3d9::IDirect3DSurface9* pBack = nullptr;
    if (uShrink == 0 || pDevice == nullptr ||
        pDevice->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &pBack) != d3d9::D3D_OK || pBack == nullptr)
        return full;
    d3d9::D3DSURFACE_DESC desc;
    pBack->GetDesc(&desc);
    const bool bRead = pDevice->ReadSurfaceRgba8(pBack, full.rgba);
    // GetBackBuffer added a reference; dropping it before the size check covers both returns
    // below.
    pBack->Release();
    // A new image is returned because full.rgba may already hold bytes.
    if (!bRead || full.rgba.size() != size_t{desc.Width} * desc.Height * 4) return test::image::SImage();
    full.uWidth = desc.Width;
    full.uHeight = desc.Height;
    return Shrink(full, uShrink);
}

test::image::SImage Shrink(const test::image::SImage& full, uint32_t uShrink) {
    test::image::SImage small;
    // The division drops the remainder, so blocks never reach past the edge: 1283 wide by 4 gives
    // 320, leaving the last 3 columns unread.
    small.uWidth = full.uWidth / uShrink;
    small.uHeight = full.uHeight / uShrink;
    small.rgba.resize(size_t{small.uWidth} * small.uHeight * 4);
    for (uint32_t y = 0; y < small.uHeight; ++y) {
        for (uint32_t x = 0; x < small.uWidth; ++x) {
            for (uint32_t c = 0; c < 4; ++c) {
                uint32_t uSum = 0;
                for (uint32_t dy = 0; dy < uShrink; ++dy) {
                    for (uint32_t dx = 0; dx < uShrink; ++dx) uSum += full.At(x * uShrink + dx, y * uShrink + dy)[c];
                }
                // The average rounds down: by 4, a sum of 1000 over 16 pixels gives 62.
                small.rgba[(size_t{y} * small.uWidth + x) * 4 + c] = static_cast<uint8_t>(uSum / (uShrink * uShrink));
            }
        }
    }
    return small;
}

}  // namespace demo_test
