// The label against the engine (no device): a fixture font made by the
// project's render-file writer (every character 10 pixels wide but the space
// 5, "M" 14 and "W" 300; lines 16 high; symbol table "Icons" with glyph 0xA3
// 300 wide), slots 0 and 2 ("Up") of 1200 x 720, so a pixel is 1/1200 across
// and 1/720 down in GUI units, and a literal table parsed from memory.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/Text2D.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/literals/LiteralTable.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Scroller.h"
#include "gui/widgets/SymbolTable.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tools/common/SourceFiles.h"
#include "tools/gui/SymbolSource.h"
#include "tools/render/RenderSource.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector2D;
using GUI::CGUIManager;
using GUI::CLabel;

namespace {

// Slot 2 is the stage the fixture's labels sit on. SetUp gives slots 0 and 2 the same 1200 by 720
// viewport, so pixel sums hold for both.
constexpr int32_t kUpSlot = 2;
// Turns font pixels into GUI units across, so 63 pixels become 63 / 1200 = 0.0525. Heights need 1
// / 720 instead.
constexpr float kPixel = 1.0f / 1200.0f;

// The fixture font's source: table "Main" from code 32, then "Icons".
std::string FontSource() {
    // The range starts at code 32 and holds 96 codes, 32 to 127, so exactly 96 glyph lines and 96
    // map entries must follow.
    std::string source = "font\ntexture gui/fonts/body.bctex\ntable Main 512 64\nrange 32 96\n";
    for (int c = 32; c < 128; ++c) {
        // The odd widths drive the cases: the narrow space lets a break at a space be told from
        // one between letters, "M" needs padding on both sides, and "W" is wider than the lines
        // the wrapping test allows.
        const int iWidth = c == ' ' ? 5 : c == 'M' ? 14 : c == 'W' ? 300 : 10;
        source += "glyph 0 0 " + std::to_string(iWidth) + " 16\n";
    }
    // One entry for each code of the range, counted from 1: code 32 gets 1, code 65 gets 34 and
    // code 127 gets 96.
    source += "map";
    for (int i = 1; i <= 96; ++i) source += " " + std::to_string(i);
    source += "\ntable Icons 512 64\nrange 0xA3 1\nglyph 0 0 300 20\nmap 1\n";
    return source;
}

// Brings up allocator, files, resources, engine, script state and GUI in that order, since each
// step uses the ones before it. TearDown takes them down again so that no singleton state reaches
// the next test.
class LabelTest : public ScriptStateFixture {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        // A folder named after the running test keeps the files of one test away from another's.
        // It is emptied first, in case an earlier run ended before TearDown.
        m_root = std::filesystem::current_path() / "scratch" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "gui" / "symbols");
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::render::BuildRenderFile(FontSource(), bytes, error)) << error;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // well before AddFont reads the file.
        std::ofstream(m_root / "gui" / "body.bfont", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("scratch"),
                          base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("scratch"),
                                                                 (m_root.string() + "/").c_str()));
        // With the scratch device as default, plain paths such as "gui/body.bfont" are looked up
        // under m_root.
        pFiles->SetDefaultReadDevice(CStrId("scratch"));
        // Render resources (the font) load without a device.
        base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER,
                                                          &qvapi::res::CRenderRes::Create);
        // Must come before AddFont below, which needs the font kind to be loadable. TearDown puts
        // an empty loader back in its place.
        qvapi::res::InstallFontResourceLoader();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        d3d9::D3DVIEWPORT9 viewport{0, 0, 1200, 720, 0.0f, 1.0f};
        for (int iSlot : {0, kUpSlot}) CEngine::GetInstance()->SetSceneSlotViewport(iSlot, viewport);
        ScriptStateFixture::SetUp();
        SetScriptFileAccess(&m_files);
        m_pGui = CGUIManager::GetInstance();
        m_pGui->Init();
        m_pGui->AddFont("Body", "gui/body.bfont", "", 1, false);
        // Stops here if the font did not load for the "Up" slot, because the line widths and
        // breaks checked later rest on its glyph widths.
        ASSERT_NE(m_pGui->GetEngineFont("Body", kUpSlot), nullptr);
        CLiteralTable* pLiterals = CLiteralTable::GetInstance();
        pLiterals->InitLanguage();
        // Eight header bytes stand before the first entry. Each entry is a key, "##", its text and
        // a line feed, which gives the keys GREET and TAIL.
        const std::string image = std::string("HEADER01") + "GREET##Hello\nTAIL##World\n";
        pLiterals->Parse(image.data(), image.size());
    }
    void TearDown() override {
        // The literal table and the GUI go first, while the script state and the engine they were
        // set up on still exist. The scratch files go last, after the device reading them has been
        // removed.
        CLiteralTable::DestroyInstance();
        CGUIManager::DestroyInstance();
        ScriptStateFixture::TearDown();
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_FONT, {});
        base::res::CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        std::filesystem::remove_all(m_root);
    }
    // A label on "Up" in the body font, left-aligned, under the root.
    CLabel* Label(const char* szText, bool bParse = true) {
        auto* p = base::mem::New<CLabel>(base::mem::E_ALLOC_GUI);
        p->Init(CRntString("Text"), nullptr);
        p->SetStage(kUpSlot);
        p->SetStringProperty(CRntString("Font"), "Body");
        p->SetStringProperty(CRntString("TextAlignment"), "left");
        // Parsing has to be switched off before the text is set below, because literal keys are
        // already replaced when the text arrives.
        if (!bParse) CallBool(p, "SetParseSpecialCharacters", false);
        p->SetStringProperty(CRntString("Text"), szText);
        // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value and so cannot be
        // used in a function that returns a pointer.
        EXPECT_TRUE(m_pGui->GetRoot()->AddChild(p));
        return p;
    }
    // Calls a script method as Lua would: the letters name the argument types and the values are
    // packed to match, a bool as one byte. The result is the number of values the method left on
    // the Lua stack.
    int CallBool(CLabel* p, const char* szMethod, bool bValue) {
        SScriptCallArgs args;
        std::strcpy(args.m_szLetters, "b");
        args.m_values.WriteFormat("b", uint8_t(bValue ? 1 : 0));
        return p->CallScriptMethod(CRntString(szMethod), &args, L);
    }
    // Lays out what has changed. Pages, lines and visibility are read only after this, since
    // setting a text or a property alone does not rebuild them.
    void Redraw() { m_pGui->RefreshRoot(); }
    // The lines of every page as their bytes ("|" between pages).
    static std::vector<std::string> Lines(const CLabel* p) {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < p->GetNumPages(); ++i) {
            if (i > 0) lines.push_back("|");
            // Built from pointer and count, not as a C string, so that the control bytes the label
            // writes for gaps are compared as they are.
            for (const CLabel::STextLine* pLine : p->GetPage(i)->m_lines)
                lines.emplace_back(reinterpret_cast<const char*>(pLine->m_text.GetData()), pLine->m_text.GetCount());
        }
        return lines;
    }
    // The symbol file written by the GUI tool from its source in data/gui/symbols.
    void PutSymbolFile(const std::string& sSource, const std::filesystem::path& target) {
        std::vector<uint8_t> text;
        // A failing ASSERT leaves only this helper, not the test that called it; the test runs on
        // with the failure recorded.
        ASSERT_TRUE(tools::ReadWholeFile(std::string(SYMBOL_SOURCE_DIR) + "/" + sSource, &text)) << sSource;
        std::vector<uint8_t> bytes;
        std::string error;
        const std::string source(text.begin(), text.end());
        // The source's name picks the writer: "Wrap.uct.txt" becomes a symbol table, while
        // "Pad.glyphs.txt", without ".uct.", becomes a glyph table.
        const bool bWritten = sSource.find(".uct.") != std::string::npos
                                  ? tools::gui::WriteSymbolTable(source, &bytes, &error)
                                  : tools::gui::WriteGlyphTable(source, &bytes, &error);
        ASSERT_TRUE(bWritten) << sSource << ": " << error;
        std::ofstream(m_root / target, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Indexes straight into the page, so the label must have been redrawn and must have that page
    // and line.
    static const CLabel::STextLine& Line(const CLabel* p, int32_t iPage, uint32_t uLine) {
        return *p->GetPage(iPage)->m_lines[uLine];
    }

    std::filesystem::path m_root;
    CMemoryScriptFiles m_files;
    CGUIManager* m_pGui = nullptr;
};

using TLines = std::vector<std::string>;

TEST_F(LabelTest, LiteralKeysAreReplacedUnlessParsingIsOff) {
    struct SCase {
        const char* szText;
        bool bParse;
        const char* szShown;
    };
    // A key runs from "#" to the next "#" or, as in "Say #TAIL", to the end of the text. An
    // unknown key is shown in a marked form that takes in its closing "#", so "#NOPE#!" becomes
    // "[!:#NOPE]" followed by the untouched "!".
    const SCase cases[] = {
        {"Say #GREET# now", true, "Say Hello now"},
        {"Say #TAIL", true, "Say World"},
        {"Say #GREET# now", false, "Say #GREET# now"},
        {"#NOPE#!", true, "[!:#NOPE]!"},
    };
    for (const SCase& c : cases) {
        // No redraw is needed here, because GetText gives the replaced text as soon as it has been
        // set.
        CLabel* pLabel = Label(c.szText, c.bParse);
        EXPECT_STREQ(pLabel->GetText().CStr(), c.szShown) << c.szText;
        m_pGui->DestroyDisplayObject(pLabel);
    }
    CLabel* pLabel = Label("Same Text");
    // Clears the dirty flag left by creating the label; without this the next checks could not
    // tell whether SetText set it.
    Redraw();
    EXPECT_FALSE(pLabel->IsLayoutDirty());
    pLabel->SetText(CRntString("SAME TEXT"));
    EXPECT_FALSE(pLabel->IsLayoutDirty()) << "a change of letter case only changes nothing";
    // The raw text keeps its first spelling, which shows that the second text was dropped and not
    // stored without a new layout.
    EXPECT_STREQ(pLabel->GetRawText().CStr(), "Same Text");
}

TEST_F(LabelTest, BarsLineFeedsAndAtSignsSplitLinesAndPages) {
    struct SCase {
        const char* szText;
        bool bParse;
        TLines lines;
    };
    // A bar breaks a line only when parsing is on, but a line feed breaks it either way. "@|"
    // starts a new page and "@@" gives one "@". A line feed at the very end adds no empty line,
    // while two in a row leave one between them.
    const SCase cases[] = {
        {"a|b", true, {"a", "b"}},   {"a|b", false, {"a|b"}},          {"a\nb", true, {"a", "b"}},
        {"a\nb", false, {"a", "b"}}, {"a@|b", true, {"a", "|", "b"}},  {"@@x", true, {"@x"}},
        {"ab\n", true, {"ab"}},      {"a\n\nb", true, {"a", "", "b"}},
    };
    for (const SCase& c : cases) {
        CLabel* pLabel = Label(c.szText, c.bParse);
        Redraw();
        EXPECT_EQ(Lines(pLabel), c.lines) << c.szText << (c.bParse ? "" : " (not parsed)");
        m_pGui->DestroyDisplayObject(pLabel);
    }
}

TEST_F(LabelTest, LinesBreakAtSpacesOrBetweenCharactersAndAlwaysEnd) {
    struct SCase {
        const char* szText;
        TLines lines;
    };
    // 63 pixels a line: six characters of 10.
    const SCase cases[] = {
        {"aaa bbb", {"aaa", "bbb"}},
        {"abcdefgh", {"abcdef", "gh"}},
        {"aa W bb", {"aa", "W", "bb"}},
        {"W", {"W"}},
    };
    for (const SCase& c : cases) {
        CLabel* pLabel = Label(c.szText);
        // Set after the text, so the redraw has to lay the text out under the new limit. The
        // property is in GUI units, hence the factor.
        pLabel->SetFloatProperty(CRntString("MaxTextWidth"), 63.0f * kPixel);
        Redraw();
        EXPECT_EQ(Lines(pLabel), c.lines) << c.szText;
        m_pGui->DestroyDisplayObject(pLabel);
    }
}

TEST_F(LabelTest, MinimumWidthsGapsAndWideItemsAreWrittenAsTheEngineReadsThem) {
    CProps props;
    // Makes the sprite 300 pixels wide on the 1200 by 720 sheet, the same width as the glyph in
    // "Icons", so both kinds of embedded item hit the same limit below.
    props.AddInt(CRntString("UPixelScale"), 300);
    props.AddInt(CRntString("VPixelScale"), 20);
    m_pGui->AddSpriteSheet("gui/icons.bctex", 1200.0f, 720.0f);
    ASSERT_NE(m_pGui->AddSpriteSheetItem("Big", "gui/icons.bctex", props), nullptr);
    // No symbol file has been written in this test, yet the add must succeed; the glyph itself
    // comes from the font's table of the same name.
    ASSERT_TRUE(m_pGui->AddSymbolTable(1, "Icons"));
    // The bytes are what the label stores for the line, and fPixels is the width it must report
    // for them.
    struct SCase {
        const char* szText;
        int32_t iMinWidth;
        std::string bytes;
        float fPixels;
    };
    // A byte 9 and a count make a gap of that many pixels, at most 127 a pair. "M" is 14 wide, so
    // a minimum of 20 leaves 3 on each side. "a" lacks 290, so 145 a side, written as 127 + 18.
    // Items 300 wide get 127 + 127 + 1 = 255, the most an item takes. An unknown sprite or table
    // adds nothing. The literal is split around "a" because the compiler would read it as a hex
    // digit of the escape before it.
    const SCase cases[] = {
        {"M", 20, std::string("\x09\x03M\x09\x03", 5), 20.0f},
        {"a", 300,
         std::string("\x09\x7f\x09\x12"
                     "a"
                     "\x09\x7f\x09\x12",
                     9),
         300.0f},
        {"@[Big]", -1, std::string("\x09\x7f\x09\x7f\x09\x01", 6), 255.0f},
        {"@[1A3]", -1, std::string("\x09\x7f\x09\x7f\x09\x01", 6), 255.0f},
        {"@[Missing]x", -1, "x", 10.0f},
        {"@[5A3]x", -1, "x", 10.0f},
    };
    for (const SCase& c : cases) {
        CLabel* pLabel = Label(c.szText);
        pLabel->SetIntProperty(CRntString("MinCharWidth"), c.iMinWidth);
        Redraw();
        ASSERT_EQ(pLabel->GetNumPages(), 1) << c.szText;
        const CLabel::STextLine& line = Line(pLabel, 0, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.m_text.GetData()), line.m_text.GetCount()), c.bytes)
            << c.szText;
        EXPECT_NEAR(line.m_fWidth, c.fPixels * kPixel, 1e-6f) << c.szText;
        m_pGui->DestroyDisplayObject(pLabel);
    }
    CLabel* pLabel = Label("x@[Big:0.5]@[1A3]");
    Redraw();
    // Three digits in the brackets split into table and code, so 1A3 is code 0xA3 of table 1,
    // while a name may carry a scale after a colon. Items keep the order of the text.
    const CLabel::STextLine& line = Line(pLabel, 0, 0);
    ASSERT_EQ(line.m_items.GetCount(), 2u);
    EXPECT_EQ(line.m_items[0].m_iKind, CLabel::E_EMBEDDED_ITEM);
    EXPECT_FLOAT_EQ(line.m_items[0].m_fScale, 0.5f);
    // The item starts where the "x" before it ends, 10 pixels from the start of the line.
    EXPECT_NEAR(line.m_items[0].m_fX, 10.0f * kPixel, 1e-6f);
    EXPECT_EQ(line.m_items[1].m_iKind, CLabel::E_EMBEDDED_SYMBOL);
    EXPECT_EQ(line.m_items[1].m_uSymbolTable, 1);
    EXPECT_EQ(line.m_items[1].m_uSymbolCode, 0xA3);
    EXPECT_NE(line.m_items[0].m_pSprite, nullptr);
}

TEST_F(LabelTest, PagesAndTheVisibleWindowShowOnlyTheirLines) {
    CLabel* pLabel = Label("a|b|c|d|e");
    // Five lines at two a page make the pages "ab", "cd" and "e", numbered from 0.
    pLabel->SetIntProperty(CRntString("MaxLinesPerPage"), 2);
    Redraw();
    EXPECT_EQ(pLabel->GetNumPages(), 3);
    SScriptCallArgs none;
    // The call reports one result, which is read from the top of the Lua stack; the stack is then
    // emptied for later calls.
    EXPECT_EQ(pLabel->CallScriptMethod(CRntString("GetNumPages"), &none, L), 1);
    EXPECT_EQ(lua_tointeger(L, -1), 3);
    lua_settop(L, 0);
    // Walks all pages and not just the current one, so a line left visible on another page would
    // show up in the string.
    const auto shown = [&]() {
        std::string s;
        for (int32_t p = 0; p < pLabel->GetNumPages(); ++p)
            for (const CLabel::STextLine* pLine : pLabel->GetPage(p)->m_lines)
                if (pLine->m_pText->IsVisible()) s += static_cast<char>(pLine->m_text[0]);
        return s;
    };
    EXPECT_EQ(shown(), "ab");
    pLabel->SetIntProperty(CRntString("CurrentPage"), 1);
    Redraw();
    EXPECT_EQ(shown(), "cd");
    // The last page is 2, so 3 is refused and the label stays on page 1 instead of moving to the
    // nearest page.
    pLabel->SetIntProperty(CRntString("CurrentPage"), 3);
    EXPECT_EQ(pLabel->GetCurrentPage(), 1) << "no such page";
    pLabel->SetIntProperty(CRntString("MaxVisibleLines"), 1);
    Redraw();
    // The page is chosen again after the new layout, so the window below is checked on page 1
    // whatever page the layout left current.
    pLabel->SetIntProperty(CRntString("CurrentPage"), 1);
    Redraw();
    EXPECT_EQ(shown(), "c");
    // Steps count within the current page: two lines with one visible leave 2 - 1 = 1. At 1.0 the
    // window stands on the second line, "d".
    EXPECT_EQ(pLabel->GetScrollSteps(), 1);
    pLabel->SetScrollPct(0, 1.0f);
    Redraw();
    EXPECT_EQ(shown(), "d");
    // Autosize: the size of the current page.
    EXPECT_NEAR(pLabel->GetLocal().m_transform.m_fSizeY, 2.0f * 16.0f / 720.0f, 1e-6f);
}

TEST_F(LabelTest, SymbolTablesKeepTheirFilesAndReplaceGlyphTablesByName) {
    PutSymbolFile("Wrap.uct.txt", "gui/symbols/Wrap.uct");
    PutSymbolFile("Tiny.uct.txt", "gui/symbols/Tiny.uct");
    PutSymbolFile("Pad.glyphs.txt", "gui/glyphs.bin");
    PutSymbolFile("Short.glyphs.txt", "gui/short.bin");
    GUI::CSymbolTable wrap(CRntString("Wrap"));
    EXPECT_EQ(wrap.GetFirstCode(), 0x10);
    // The file's last code, 5, lies below its first, 0x10. The count is last minus first plus 1,
    // here -10, which wraps to 65526 in 16 bits.
    EXPECT_EQ(wrap.GetCodeCount(), static_cast<uint16_t>(0x5 - 0x10 + 1)) << "modulo 65536";
    GUI::CSymbolTable tiny(CRntString("Tiny"));
    EXPECT_NE(tiny.GetData(), nullptr);
    EXPECT_EQ(tiny.GetCodeCount(), 0) << "under 4 bytes: no codes";
    GUI::CSymbolTable missing(CRntString("Missing"));
    EXPECT_EQ(missing.GetData(), nullptr);

    EXPECT_TRUE(wrap.AddGlyphTable("Pad", "gui/glyphs.bin", "first"));
    // The name differs only in case, so this replaces the first table: the count stays 1 and the
    // new text is found under any spelling.
    EXPECT_TRUE(wrap.AddGlyphTable("PAD", "gui/glyphs.bin", "second"));
    EXPECT_EQ(wrap.GetGlyphTableCount(), 1u);
    EXPECT_STREQ(wrap.FindGlyphTable("pad")->m_sText.CStr(), "second");
    // A section is a pointer into the table's own file data, not a copy; section 5 starts at byte
    // 24.
    EXPECT_EQ(wrap.FindGlyphTable("pad")->GetSection(5), wrap.FindGlyphTable("pad")->m_file.GetData() + 24);
    // The old table is removed before the new file is checked, so a failed add leaves no table
    // under that name.
    EXPECT_FALSE(wrap.AddGlyphTable("Pad", "gui/short.bin", "short")) << "too short for its sections";
    EXPECT_EQ(wrap.FindGlyphTable("Pad"), nullptr) << "the old one is gone already";

    // The manager: a table by index, glyphs through the font's table of the same name.
    EXPECT_FALSE(m_pGui->AddSymbolGlyphTable(3, "Pad", "gui/glyphs.bin", "")) << "no table at 3";
    EXPECT_FALSE(m_pGui->AddSymbolTable(256, "Icons"));
    // The file has to be in place before the table is added, since its code count of 16 is read
    // from it.
    PutSymbolFile("Icons.uct.txt", "gui/symbols/Icons.uct");
    ASSERT_TRUE(m_pGui->AddSymbolTable(2, "Icons"));
    EXPECT_EQ(m_pGui->GetSymbolTable(2)->GetCodeCount(), 16);
    CGUIManager::SSymbolGlyph glyph;
    // Adding at index 2 leaves index 1 without a table, and 7 lies beyond the last index. Both
    // must fail without touching a table.
    EXPECT_FALSE(m_pGui->GetSymbolGlyph("Body", 1, 0xA3, glyph)) << "an empty slot";
    EXPECT_FALSE(m_pGui->GetSymbolGlyph("Body", 7, 0xA3, glyph)) << "past the count";
    ASSERT_TRUE(m_pGui->GetSymbolGlyph("Body", 2, 0xA3, glyph));
    // The width is the font glyph's own, in pixels: neither scaled to GUI units nor held to the
    // 255 that limits an item inside a line.
    EXPECT_FLOAT_EQ(glyph.fPixelWidth, 300.0f);
    EXPECT_STREQ(glyph.pszTexture, "gui/fonts/body.bctex");
}

}  // namespace

namespace {

// A scroller stepping a label of five lines shown one at a time (four steps);
// the label tells the scroller where it stands after its own changes.
TEST_F(LabelTest, AScrollerStepsTheFirstVisibleLineAndHearsTheLabelBack) {
    CLabel* pLabel = Label("a|b|c|d|e");
    pLabel->SetIntProperty(CRntString("MaxVisibleLines"), 1);
    Redraw();
    ASSERT_EQ(pLabel->GetScrollSteps(), 4);
    auto* pScroller = base::mem::New<GUI::CScroller>(base::mem::E_ALLOC_GUI);
    pScroller->Init(CRntString("Thumb"), nullptr);
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pScroller));
    // Connected only after the redraw, when the label already knows its steps. Here inactive means
    // usable but not in use, unlike the disabled state at the end.
    pScroller->SetControlledDisplayObject(pLabel);
    EXPECT_EQ(pScroller->GetActivationState(), GUI::CButton::E_STATE_INACTIVE) << "the label has steps";

    SScriptCallArgs args;
    std::strcpy(args.m_szLetters, "f");
    args.m_values.WriteFormat("f", 1.0);
    // The method returns nothing to the script. One step of four moves the scroller to 0.25 and
    // the label's first visible line to 1.
    EXPECT_EQ(pScroller->CallScriptMethod(CRntString("IncSteps"), &args, L), 0);
    EXPECT_FLOAT_EQ(pScroller->GetScrollPercent(), 0.25f);
    EXPECT_EQ(pLabel->GetFirstVisibleLine(), 1);

    // Percent 0.3 shows line 1 (1.2 rounded), and the label puts the scroller back at 0.25.
    pScroller->SetScrollPct(0.3f, true);
    EXPECT_EQ(pLabel->GetFirstVisibleLine(), 1);
    EXPECT_FLOAT_EQ(pScroller->GetScrollPercent(), 0.25f);
    // The change now starts at the label, so this checks the way back: the scroller must follow
    // without being told by the caller.
    pLabel->SetScrollPct(0, 1.0f);
    EXPECT_FLOAT_EQ(pScroller->GetScrollPercent(), 1.0f);
    // A new text starts again at the top, and the scroller follows.
    pLabel->SetText(CRntString("x|y"));
    Redraw();
    EXPECT_EQ(pScroller->GetScrollPercent(), 0.0f);
    m_pGui->DestroyDisplayObject(pLabel);
    // The scroller was still set to control the destroyed label. On this update it must find that
    // out and disable itself.
    pScroller->UpdateActivation();
    EXPECT_EQ(pScroller->GetActivationState(), GUI::CButton::E_STATE_DISABLED) << "the label is gone";
}

}  // namespace
