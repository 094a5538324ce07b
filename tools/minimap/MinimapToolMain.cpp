// minimap_tool: writes the minimap's definition files from their readable sources.
//   minimap_tool level <source> <out.bqvmd>
//   minimap_tool scenario <source> <out.bqvmsd>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/SourceFiles.h"
#include "tools/minimap/MinimapSource.h"

// Converts one readable minimap source into its binary file. The first argument picks the level or
// the scenario writer; the source is read whole, converted in memory and then written out.
// Conversion errors are printed with the source path in front. The exit code is 0 on success, 1
// when reading, converting or writing fails and 2 for wrong arguments.
int main(int argc, char** argv) {
    const std::string kind = argc == 4 ? argv[1] : "";
    if (kind != "level" && kind != "scenario") {
        std::fprintf(stderr,
                     "usage: minimap_tool level <source> <out.bqvmd>\n"
                     "       minimap_tool scenario <source> <out.bqvmsd>\n");
        return 2;
    }
    std::vector<uint8_t> text;
    if (!tools::ReadWholeFile(argv[2], &text)) {
        std::fprintf(stderr, "minimap_tool: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string sourceText(text.begin(), text.end());
    std::vector<uint8_t> bytes;
    std::string error;
    const bool bWritten = kind == "level" ? tools::minimap::WriteLevelMinimap(sourceText, &bytes, &error)
                                          : tools::minimap::WriteScenarioMap(sourceText, &bytes, &error);
    if (!bWritten) {
        std::fprintf(stderr, "minimap_tool: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    // Opening the file empties it, so this comes after the conversion: a faulty source leaves an
    // earlier output file as it was.
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "minimap_tool: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
