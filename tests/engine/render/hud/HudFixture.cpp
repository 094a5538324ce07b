// HUD item test fixtures.
#include "HudFixture.h"

#include <cstring>

#include <gtest/gtest.h>

#include "base/file/AutoManagedBuffer.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"
#include "tools/render/RenderSource.h"

namespace hud_test {

// Writes a font as source text and turns such text into loaded render resources for the HUD tests.
// Resource compiles the text to bytes, copies them into a managed buffer, creates the resource
// from it and records it in m_resources. TearDown works through that list, so tests must not
// delete these resources themselves. The factory and font loader that loading relies on are
// registered in SetUp.
std::string FontSource() {
    constexpr int kCount = 300;
    // Indexed by code minus 32; the value is the glyph's place in the list counted from 1, and 0
    // means no glyph. 'A' is 65, so entry 33 holds 2, the second glyph line.
    std::vector<int> map(kCount, 0);
    map[0] = 1;         // ' '
    map[65 - 32] = 2;   // 'A'
    map[66 - 32] = 3;   // 'B'
    map[67 - 32] = 4;   // 'C'
    map[320 - 32] = 5;  // page 1 'A'
    std::string text =
        "font\ntexture RoomA/atlas.bctex\ntable Main 256 128\nrange 32 300\n"
        "glyph 0 0 8 16\nglyph 8 0 10 16\nglyph 18 0 12 16\nglyph 30 16 14 16\nglyph 44 32 6 16\n";
    for (int i = 0; i < kCount; i += 20) {
        text += "map";
        for (int j = i; j < i + 20 && j < kCount; ++j) text += " " + std::to_string(map[size_t(j)]);
        text += "\n";
    }
    text += "table Icons 64 32\nrange 7 1\nglyph 4 8 16 8\nmap 1\n";
    return text;
}

void CHudTest::SetUp() {
    CGeometryTest::SetUp();
    base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER, &qvapi::res::CRenderRes::Create);
    qvapi::res::InstallFontResourceLoader();
}

void CHudTest::TearDown() {
    // Must come first, as items still waiting in the manager may refer to the resources freed
    // below.
    Flush();
    for (qvapi::res::CRenderRes* pRes : m_resources) {
        pRes->Unload();
        base::mem::Delete(pRes);
    }
    m_resources.clear();
    qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_FONT, {});
    base::res::CResManager::Shutdown();
    CGeometryTest::TearDown();
}

qvapi::res::CRenderRes* CHudTest::Resource(const std::string& source, const char* szName, bool bLoads) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << error;
    auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
        base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_TEXTURE);
    // After a failed build there may be no bytes, and memcpy must not be given a null source.
    if (!bytes.empty()) std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
    auto* pRes = static_cast<qvapi::res::CRenderRes*>(
        qvapi::res::CRenderRes::Create(pBuffer, base::global::CStrId(szName), base::mem::E_ALLOC_GRX));
    EXPECT_EQ(pRes->Load(), bLoads);
    m_resources.push_back(pRes);
    return pRes;
}

void CHudTest::Flush() { qvapi::item::CGfxItemManager::GetInstance()->Flush(); }

}  // namespace hud_test
