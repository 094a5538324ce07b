// Scene descriptions: the writer's exact layout, reading every section back,
// data that ends early or holds damaged counts and names, and the demo room.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "engine/scene/level/LevelSceneDescription.h"
#include "tools/common/LittleEndian.h"
#include "tools/level/SceneSource.h"

using engine::scene::CLevelSceneDescription;

namespace {

// Parses the source text and writes it as file bytes. A failed parse skips the writer, so the
// error is that of the step that failed. ADD_FAILURE is used because gtest's fatal checks need a
// function returning void; the test goes on with whatever bytes there are.
std::vector<uint8_t> Written(const std::string& text) {
    tools::level::SSceneSource source;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::level::ParseSceneSource(text, &source, &error) || !tools::level::WriteSceneFile(source, &bytes, &error))
        ADD_FAILURE() << error;
    return bytes;
}

// Reads the bytes as a description; the result of Read into *pComplete.
CLevelSceneDescription Read(const std::vector<uint8_t>& bytes, bool* pComplete = nullptr) {
    // Done before the file and the description allocate anything. It runs on each call, so it must
    // stand being repeated.
    base::mem::InstallGlobalAllocator();
    base::file::CRntFile file;
    // With no bytes the file is left without a buffer, which is how the case of an empty
    // description is made.
    if (!bytes.empty()) {
        EXPECT_TRUE(file.Allocate(uint32_t(bytes.size())));
        std::memcpy(file.GetData(), bytes.data(), bytes.size());
    }
    // The file ends with this function while the tests go on using the returned description, so
    // its names and records must not point into the file's data.
    CLevelSceneDescription description;
    const bool bComplete = description.Read(file);
    if (pComplete != nullptr) *pComplete = bComplete;
    return description;
}

// Copies the bits of the float unchanged, so the layout tests can compare bytes exactly.
void AppendFloat(std::vector<uint8_t>* pOut, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    tools::AppendWord(pOut, u);
}

// Fills each of the five lists at least once. A model line gives name, renderable, second flag,
// render group, then the reserved byte and seven values, which may be left out as for Floor. A
// light line gives name, mask and an optional reserved byte.
const char kFullSource[] =
    "header TESTHEAD\n"
    "model Floor 1 0 2\n"
    "model \"Blocker B\" 0 1 31 7 1 2 3 4 5 6 7.5\n"
    "ignoredmodel Old 1 1 1\n"
    "ignoredtext Notes\n"
    "light KeyLight 0xFFFF\n"
    "light fill -1 9\n"
    "lasttext End\n";

}  // namespace

TEST(LevelSceneDescription, WriterProducesTheExactLayout) {
    std::vector<uint8_t> expect = {'T', 'E', 'S', 'T', 'H', 'E', 'A', 'D'};
    tools::AppendWord(&expect, 1);
    for (char c : std::string("Floor")) expect.push_back(uint8_t(c));
    // The name's closing NUL, then renderable 1, reserved 9 and second flag 0. The file puts the
    // reserved byte between the two flags, while the source line gives it after the group.
    expect.insert(expect.end(), {0, 1, 9, 0});
    // The render group -2 as a two's complement word, followed by the seven floats.
    tools::AppendWord(&expect, 0xFFFFFFFEu);
    for (int i = 0; i < 6; ++i) AppendFloat(&expect, 0.0f);
    AppendFloat(&expect, 2.5f);
    tools::AppendWord(&expect, 0);  // second list of models
    // One ignored text, stored as its characters and a NUL with no further fields.
    tools::AppendWord(&expect, 1);
    expect.insert(expect.end(), {'N', 0});
    tools::AppendWord(&expect, 1);
    // Name, NUL and the reserved byte 4 come before the mask, the reverse of the order in the
    // source line.
    expect.insert(expect.end(), {'K', 0, 4});
    tools::AppendWord(&expect, 0x80000001u);
    // The count of the last texts. An empty list still writes its zero count.
    tools::AppendWord(&expect, 0);
    EXPECT_EQ(Written("header TESTHEAD\nmodel Floor 1 0 -2 9 0 0 0 0 0 0 2.5\nignoredtext N\n"
                      "light K 0x80000001 4\n"),
              expect);
}

TEST(LevelSceneDescription, ReadsModelsAndLightsAndSkipsTheIgnoredSections) {
    bool bComplete = false;
    const CLevelSceneDescription description = Read(Written(kFullSource), &bComplete);
    EXPECT_TRUE(bComplete);
    // Two and not three: the model Old stands in the second list, which is read past but not kept.
    // Had its length been misjudged, the lights further on would come out wrong.
    ASSERT_EQ(description.GetModels().GetCount(), 2u);
    const auto& floor = description.GetModels()[0];
    EXPECT_STREQ(floor.m_szName, "Floor");
    EXPECT_EQ(floor.m_uRenderable, 1);
    EXPECT_EQ(floor.m_uRenderFlag2, 0);
    EXPECT_EQ(floor.m_iRenderGroup, 2);
    const auto& blocker = description.GetModels()[1];
    EXPECT_STREQ(blocker.m_szName, "Blocker B");
    EXPECT_EQ(blocker.m_uRenderable, 0);
    EXPECT_EQ(blocker.m_uReserved, 7);
    EXPECT_EQ(blocker.m_uRenderFlag2, 1);
    EXPECT_EQ(blocker.m_iRenderGroup, 31);
    EXPECT_EQ(blocker.m_afValues[6], 7.5f);
    ASSERT_EQ(description.GetLights().GetCount(), 2u);
    EXPECT_STREQ(description.GetLights()[0].m_szName, "KeyLight");
    EXPECT_EQ(description.GetLights()[0].m_iLightMask, 0xFFFF);
    EXPECT_STREQ(description.GetLights()[1].m_szName, "fill");
    EXPECT_EQ(description.GetLights()[1].m_iLightMask, -1);
    EXPECT_EQ(description.GetLights()[1].m_uReserved, 9);
}

TEST(LevelSceneDescription, DataCutShortIsDamagedUnlessOnlyCountsAreMissing) {
    const std::vector<uint8_t> full = Written(kFullSource);
    // Offsets: header 8, count 4, "Floor" record 6 + 35, "Blocker B" record 10 + 35.
    const size_t kAfterFloor = 8 + 4 + 6 + 35;
    // The 35 bytes after a name are three single bytes, the 4-byte render group and seven floats
    // of 4. Floor therefore ends at 53 and Blocker B at 98.
    const size_t kAfterModels = kAfterFloor + 10 + 35;
    struct SCase {
        const char* szWhat;
        size_t size;
        bool bRead;
        uint32_t uModels;
    };
    // Data may end exactly where a count would begin, and the lists from there on are then empty,
    // as at 98 bytes. An end inside a count or a record is damage, and then the lists read before
    // it are dropped too.
    const SCase cases[] = {
        {"nothing", 0, true, 0},
        {"the header alone", 8, true, 0},
        {"inside the first count", 10, false, 0},
        {"inside the second model's name", kAfterFloor + 3, false, 0},
        {"inside the second model's values", kAfterModels - 1, false, 0},
        {"the later counts missing", kAfterModels, true, 2},
        {"inside the second count", kAfterModels + 2, false, 0},
        {"inside the last text", full.size() - 2, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Starts as the opposite of the expected result, so a value that was never set cannot
        // pass.
        bool bComplete = !c.bRead;
        const CLevelSceneDescription description =
            Read(std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(c.size)), &bComplete);
        EXPECT_EQ(bComplete, c.bRead);
        EXPECT_EQ(description.GetModels().GetCount(), c.uModels);
        EXPECT_EQ(description.GetLights().GetCount(), 0u);
    }
}

TEST(LevelSceneDescription, CountsTheDataCannotHoldAreDamage) {
    const std::vector<uint8_t> full = Written(kFullSource);
    struct SCase {
        const char* szWhat;
        size_t at;
        uint32_t uCount;
    };
    // Offsets of the counts: models 8, light count after the models, the ignored model and text.
    const size_t kLightCountAt = full.size() - (4 + 4) - (9 + 5) - (5 + 5) - 4;
    // Makes sure the offset, worked out backwards from the end, really hits the light count before
    // that word is overwritten.
    ASSERT_EQ(tools::GetWord(full, kLightCountAt), 2u);
    // After the light count 32 bytes remain, and a light takes at least 6: a NUL, one byte and the
    // mask. Twenty lights would need 120 bytes. Five need only 30, so the count alone looks
    // possible, but the two real lights use 24 and the remaining 8 cannot hold three more.
    for (const SCase& c : {SCase{"huge model count", 8, 0x7FFFFFFFu}, SCase{"negative model count", 8, 0xFFFFFFFFu},
                           SCase{"more lights than the bytes hold", kLightCountAt, 20u},
                           SCase{"lights cut by the end", kLightCountAt, 5u}}) {
        SCOPED_TRACE(c.szWhat);
        std::vector<uint8_t> damaged = full;
        tools::PutWord(&damaged, c.at, c.uCount);
        bool bComplete = true;
        const CLevelSceneDescription description = Read(damaged, &bComplete);
        EXPECT_FALSE(bComplete);
        EXPECT_EQ(description.GetModels().GetCount(), 0u) << "nothing of a damaged description is kept";
        EXPECT_EQ(description.GetLights().GetCount(), 0u);
    }

    // A name of 128 bytes without a NUL is cut there; the record's fields follow it.
    std::vector<uint8_t> unterminated = {'B', 'Q', 'V', 'S', 'D', '0', '0', '1'};
    // One model whose name field has no end. After the 128 characters come the three bytes, render
    // group 4, seven floats and four zero counts for the other lists.
    tools::AppendWord(&unterminated, 1);
    unterminated.insert(unterminated.end(), 128, 'x');
    unterminated.insert(unterminated.end(), {1, 0, 1});
    tools::AppendWord(&unterminated, 4);
    for (int i = 0; i < 7; ++i) AppendFloat(&unterminated, 1.0f);
    for (int i = 0; i < 4; ++i) tools::AppendWord(&unterminated, 0);
    bool bComplete = false;
    const CLevelSceneDescription description = Read(unterminated, &bComplete);
    EXPECT_TRUE(bComplete);
    ASSERT_EQ(description.GetModels().GetCount(), 1u);
    // All 128 bytes are consumed but 127 are kept, leaving room for the NUL. Had the reader
    // stopped after 127, the last x would be taken as a flag and the group would not read 4.
    EXPECT_EQ(std::strlen(description.GetModels()[0].m_szName), 127u);
    EXPECT_EQ(description.GetModels()[0].m_iRenderGroup, 4);
}

TEST(LevelSceneDescription, SourceErrorsNameTheirLineAndTextsMustFit) {
    struct SCase {
        const char* szSource;
        const char* szError;
    };
    // The cases cover a missing number, an empty line that still counts, 256 in a byte field, a
    // header shorter than 8 characters, an open quote and an unknown keyword.
    const SCase cases[] = {
        {"model A 1 0\n", "line 1: model takes"},        {"\nlight A\n", "line 2: light takes"},
        {"model A 256 0 0\n", "line 1: model takes"},    {"header SHORT\n", "line 1: header takes"},
        {"lasttext \"open\n", "line 1: unclosed quote"}, {"lamp A 1\n", "line 1: unknown keyword 'lamp'"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szSource);
        tools::level::SSceneSource source;
        std::string error;
        EXPECT_FALSE(tools::level::ParseSceneSource(c.szSource, &source, &error));
        // Finding the text at position 0 means that the message begins with it; the rest of the
        // wording is free.
        EXPECT_EQ(error.rfind(c.szError, 0), 0u) << error;
    }
    tools::level::SSceneSource source;
    // Built by hand to reach the writer's own check without the parser. A name of 128 characters
    // leaves no room for the NUL in the reader's 128 bytes; 127 just fits.
    source.lights.push_back({std::string(128, 'L'), 0, 1});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(tools::level::WriteSceneFile(source, &bytes, &error));
    source.lights[0].name.resize(127);
    EXPECT_TRUE(tools::level::WriteSceneFile(source, &bytes, &error));
}

TEST(LevelSceneDescription, ScenarioFolderIsBuiltFromItsParts) {
    base::mem::InstallGlobalAllocator();
    // The root brings its own slash and the result ends in one, so a file name can be appended
    // directly. A null root adds nothing in front.
    EXPECT_STREQ(CLevelSceneDescription::MakeScenarioFolder("rom/", "LevelA", "RoomA").GetText(),
                 "rom/maps/levels/LevelA/RoomA/");
    EXPECT_STREQ(CLevelSceneDescription::MakeScenarioFolder(nullptr, "L", "R").GetText(), "maps/levels/L/R/");
}

TEST(LevelSceneDescription, ToolWritesTheDemoRoom) {
    const std::filesystem::path out = std::filesystem::current_path() / "RoomA.bqvsd";
    // Removes the result of an earlier run, which could otherwise pass for the tool's output.
    std::filesystem::remove(out);
    const std::string command = std::string(LEVEL_TOOL_PATH) + " scene " + DEMO_SCENE_SOURCE + " " + out.string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status here, and the exit code in it is meaningful only after a
    // normal exit, so that is asked first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::ifstream in(out, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool bComplete = false;
    const CLevelSceneDescription description = Read(bytes, &bComplete);
    EXPECT_TRUE(bComplete);
    // This count also catches a file that could not be opened: it gives no bytes, and empty data
    // reads as complete.
    ASSERT_EQ(description.GetModels().GetCount(), 6u);
    EXPECT_EQ(description.GetModels()[0].m_uRenderable, 1);
    EXPECT_EQ(description.GetModels()[5].m_uRenderable, 0) << "the blocker";
    // The ambient, the key light and the lamp over the block.
    ASSERT_EQ(description.GetLights().GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(description.GetLights()[i].m_iLightMask, 3) << i;
}
