// Parsing and forming device paths.
#include "base/file/Path.h"

#include <gtest/gtest.h>

#include "base/global/RntString.h"

using base::file::CPath;
using base::global::CStrId;

namespace {

TEST(Path, ParseTable) {
    // The first colon splits the text, so "a:b:c" gives device "a" and file "b:c". Without a colon
    // the whole text is the file. Backslashes in the file part become slashes.
    struct {
        const char* text;
        const char* device;
        const char* file;
    } cases[] = {
        {"data.bin", "", "data.bin"},
        {"rom:maps/a.bin", "rom", "maps/a.bin"},
        {":x", "", "x"},
        {"a:b:c", "a", "b:c"},
        {"", "", ""},
        {"rom:", "rom", ""},
        {"savedata:profile0\\game.bqvsv", "savedata", "profile0/game.bqvsv"},
    };
    for (const auto& c : cases) {
        CPath path(c.text);
        EXPECT_EQ(CStrId(c.device), path.GetDevice()) << c.text;
        EXPECT_EQ(CStrId(c.file), path.GetFile()) << c.text;
        CPath fromString{base::global::CRntString(c.text)};
        EXPECT_EQ(path.GetDevice(), fromString.GetDevice()) << c.text;
        EXPECT_EQ(path.GetFile(), fromString.GetFile()) << c.text;
    }
    CPath reparsed("rom:old");
    // Parse replaces both parts. The new text has no colon, so the old device "rom" must not
    // survive.
    reparsed.Parse(CStrId("new"));
    EXPECT_EQ(CStrId(), reparsed.GetDevice());
    EXPECT_EQ(CStrId("new"), reparsed.GetFile());
}

TEST(Path, FullNameAndFolder) {
    // The colon is written even when the device is empty. The result ":x" parses back to the same
    // two parts.
    EXPECT_EQ(CStrId(":x"), CPath("x").GetFullName());
    EXPECT_EQ(CStrId("rom:maps/a.bin"), CPath("rom:maps/a.bin").GetFullName());
    EXPECT_EQ(CStrId("rom:a"), CPath(CStrId("rom"), CStrId("a")).GetFullName());

    struct {
        const char* file;
        const char* folder;
    } cases[] = {{"maps/levels/a.bqvsd", "maps/levels/"}, {"file.txt", ""}, {"a/", "a/"}, {"", ""}};
    for (const auto& c : cases) {
        // Filled beforehand to show that GetFolder overwrites its output even when the name has no
        // slash. The folder keeps its last slash, so a file name can be appended directly.
        CStrId folder("stale");
        CPath::GetFolder(CStrId(c.file), folder);
        EXPECT_EQ(CStrId(c.folder), folder) << c.file;
    }
}

}  // namespace
