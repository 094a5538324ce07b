// The label's layout over any text bytes: literal keys, bars, at signs, item
// and symbol references, control bytes and line feeds, under the input's
// parse switch, minimum character width, line width and page length. The
// layout must end (a timeout is the fault), read nothing outside the text, and
// leave well-formed lines: no line ends in a lone gap or control byte, and no pass of the
// layout makes a line without taking a byte.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/flow/literals/LiteralTable.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/res/RenderRes.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Label.h"
#include "tools/render/RenderSource.h"

using base::global::CRntString;
using base::global::CStrId;
using GUI::CGUIManager;

namespace {

constexpr int32_t kUpSlot = 2;

// Every character 10 pixels wide but the space (5) and "W" (300); table
// "Icons" holds glyph 0xA3, 300 wide.
std::string FontSource() {
    std::string source = "font\ntexture gui/body.bctex\ntable Main 512 64\nrange 1 255\n";
    for (int c = 1; c < 256; ++c) {
        const int iWidth = c == ' ' ? 5 : c == 'W' ? 300 : 10;
        source += "glyph 0 0 " + std::to_string(iWidth) + " 16\n";
    }
    source += "map";
    for (int i = 1; i <= 255; ++i) source += " " + std::to_string(i);
    source += "\ntable Icons 512 64\nrange 0xA3 1\nglyph 0 0 300 20\nmap 1\n";
    return source;
}

// One GUI, font and literal table for the whole run.
CGUIManager* World() {
    static CGUIManager* s_pGui = [] {
        base::mem::InstallGlobalAllocator();
        // Missing fonts, items and glyphs are reported; the reports say nothing here.
        base::log::SetSink(&base::log::SilentSink);
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("label_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "gui");
        std::vector<uint8_t> bytes;
        std::string error;
        FUZZ_CHECK(tools::render::BuildRenderFile(FontSource(), bytes, error));
        std::ofstream(dir / "gui" / "body.bfont", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("fuzz"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("fuzz"),
                                                                                 (dir.string() + "/").c_str()));
        pFiles->SetDefaultReadDevice(CStrId("fuzz"));
        base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER,
                                                          &qvapi::res::CRenderRes::Create);
        qvapi::res::InstallFontResourceLoader();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        d3d9::D3DVIEWPORT9 viewport{0, 0, 1200, 720, 0.0f, 1.0f};
        for (int iSlot : {0, kUpSlot}) CEngine::GetInstance()->SetSceneSlotViewport(iSlot, viewport);
        CreateScriptState(false, CRntString(""));
        CGUIManager* pGui = CGUIManager::GetInstance();
        pGui->Init();
        pGui->AddFont("Body", "gui/body.bfont", "", 1, false);
        FUZZ_CHECK(pGui->GetEngineFont("Body", kUpSlot) != nullptr);
        // "Big" is 300 pixels wide, "BigX" its suffixed twin.
        CProps props;
        props.AddInt(CRntString("UPixelScale"), 300);
        props.AddInt(CRntString("VPixelScale"), 20);
        pGui->AddSpriteSheet("gui/icons.bctex", 1200.0f, 720.0f);
        pGui->AddSpriteSheetItem("Big", "gui/icons.bctex", props);
        pGui->AddSpriteSheetItem("BigX", "gui/icons.bctex", props);
        pGui->AddSymbolTable(1, "Icons");
        CLiteralTable* pLiterals = CLiteralTable::GetInstance();
        pLiterals->InitLanguage();
        const std::string image = std::string("HEADER01") + "GREET##Hello W|@[Big]\nLONG##WWW WW\n";
        pLiterals->Parse(image.data(), image.size());
        return pGui;
    }();
    return s_pGui;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 12) return 0;
    CGUIManager* pGui = World();
    fuzz::CInputReader in(pData, size);
    const uint8_t uFlags = in.Byte();
    const uint8_t uMinWidth = in.Byte();
    const uint8_t uWidth = in.Byte();
    // The text as scripts give it: up to its first NUL.
    const std::string text(reinterpret_cast<const char*>(in.Rest()), in.RestSize());
    const std::string shown = text.substr(0, text.find('\0'));

    auto* pLabel = base::mem::New<GUI::CLabel>(base::mem::E_ALLOC_GUI);
    pLabel->Init(CRntString("Fuzz"), nullptr);
    pLabel->SetStage(kUpSlot);
    pLabel->SetStringProperty(CRntString("Font"), "Body");
    static const char* const kAlignments[] = {"Left", "Centered", "Right", "Other"};
    pLabel->SetStringProperty(CRntString("TextAlignment"), kAlignments[uFlags & 3]);
    if ((uFlags & 4) != 0) pLabel->SetStringProperty(CRntString("EmbeddedSpritesSuffix"), "X");
    pLabel->SetIntProperty(CRntString("MinCharWidth"), static_cast<int32_t>(uMinWidth) - 1);
    // From 0 (no room at all) to about 2.5 lines of 300 pixels.
    pLabel->SetFloatProperty(CRntString("MaxTextWidth"), static_cast<float>(uWidth) * 3.0f / 1200.0f);
    pLabel->SetIntProperty(CRntString("MaxLinesPerPage"), static_cast<int32_t>(uFlags >> 4) - 2);
    pLabel->SetIntProperty(CRntString("MaxVisibleLines"), static_cast<int32_t>(uFlags >> 6) - 1);
    if ((uFlags & 8) != 0) pLabel->SetBoolProperty(CRntString("IgnoreTextWidthAutosize"), true);
    pLabel->SetText(CRntString(shown.c_str()));
    FUZZ_CHECK(pGui->GetRoot()->AddChild(pLabel));
    pGui->RefreshRoot();

    const uint32_t uTextLength = static_cast<uint32_t>(pLabel->GetText().GetLength());
    uint32_t uLines = 0;
    for (int32_t iPage = 0; iPage < pLabel->GetNumPages(); ++iPage) {
        for (const GUI::CLabel::STextLine* pLine : pLabel->GetPage(iPage)->m_lines) {
            ++uLines;
            const uint32_t uCount = pLine->m_text.GetCount();
            // A gap byte, like every control byte (1 to 9), comes with the byte after it.
            for (uint32_t i = 0; i < uCount; ++i) {
                if (pLine->m_text[i] >= 1 && pLine->m_text[i] <= GUI::CLabel::kGapByte) {
                    FUZZ_CHECK(i + 1 < uCount);
                    ++i;
                }
            }
        }
    }
    FUZZ_CHECK(uLines <= uTextLength);
    FUZZ_CHECK(pLabel->GetNumPages() == 0 || pLabel->GetCurrentPage() == 0);
    // Scrolled, paged and refreshed again.
    pLabel->SetScrollPct(0, 1.0f);
    pLabel->SetIntProperty(CRntString("CurrentPage"), pLabel->GetNumPages() - 1);
    pGui->RefreshRoot();
    pLabel->GetTextEndPosition();
    pGui->DestroyDisplayObject(pLabel);
    return 0;
}
