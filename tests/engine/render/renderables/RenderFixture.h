// The render system over a headless 64 x 48 device with the built-in
// programs, for the drawing tests of renderables, services and the frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"

namespace qvapi::geom {
class CGridMesh;
class CModel;
class CSprite;
}  // namespace qvapi::geom
namespace qvapi::res {
class CRenderRes;
}
namespace qvapi::tex::windx9 {
struct TTextureInfo;
}
namespace qvapi::windx9 {
using tex::windx9::TTextureInfo;
}

namespace renderables_test {

class CFixtureItem;

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

class CRenderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The render system, started.
    engine::render::CRenderSystem* Start();
    // Records the device calls of one step.
    template <class F>
    std::vector<std::string> Record(F step) {
        BeginRecording();
        step();
        return EndRecording();
    }
    static size_t Count(const std::vector<std::string>& lines, const std::string& prefix);
    static size_t Find(const std::vector<std::string>& lines, const std::string& prefix, size_t uFrom = 0);

    // The box model with the material flags; a sprite in the middle of the screen.
    qvapi::geom::CModel* Model(uint32_t uFlags);
    qvapi::geom::CSprite* Sprite();
    // A white grid of one cell, 0.25 wide and high, at the position.
    qvapi::geom::CGridMesh* GridMesh(float fX, float fY);
    CFixtureItem* Item(int iCategory, int iKind, qvapi::item::IGfxItem* pGfx);
    // The back buffer as RGBA, top row first.
    std::vector<uint8_t> ReadBackBuffer();

private:
    void BeginRecording();
    std::vector<std::string> EndRecording();
    qvapi::windx9::TTextureInfo* White();

    int32_t m_iWidth = kWidth;
    int32_t m_iHeight = kHeight;
    bool m_bFullScreen = false;
    engine::render::SScreenSettingsAccess m_access;
    std::vector<CFixtureItem*> m_items;
    std::vector<qvapi::item::IGfxItem*> m_gfx;
    std::vector<qvapi::res::CRenderRes*> m_res;
    qvapi::windx9::TTextureInfo* m_pWhite = nullptr;
};

}  // namespace renderables_test
