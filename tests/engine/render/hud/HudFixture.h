// Shared pieces of the HUD item tests: no device (buffers keep their data
// pending), a 1280 x 720 output, the render-file factory with the font
// loader, and font resources built from the readable "font" source.
#pragma once

#include <string>
#include <vector>

#include "../../../graphics/sprites/SpriteFixture.h"

namespace qvapi::res {
class CRenderRes;
}

namespace hud_test {

// A font whose first table "Main" (256 x 128) covers codes 32 to 331:
// ' ' (glyph 0) 8 x 16 at (0, 0), 'A' 10 wide at (8, 0), 'B' 12 at (18, 0),
// 'C' 14 at (30, 16) and page 1's 'A' (code 320, glyph 288) 6 at (44, 32);
// a second table "Icons" (64 x 32) with code 7 at (4, 8) size (16, 8).
std::string FontSource();

class CHudTest : public sprites_test::CGeometryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A render resource made from the source (released at tear-down), loaded
    // when its kind has a loader here (fonts; textures need a device).
    qvapi::res::CRenderRes* Resource(const std::string& source, const char* szName, bool bLoads = true);
    // Deletes the items handed to the gfx item manager.
    static void Flush();

private:
    std::vector<qvapi::res::CRenderRes*> m_resources;
};

}  // namespace hud_test
