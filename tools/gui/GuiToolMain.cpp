// gui_tool: writes the GUI's symbol files from their readable sources.
//   gui_tool uct <source> <out.uct>
//   gui_tool glyphs <source> <out>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/SourceFiles.h"
#include "tools/gui/SymbolSource.h"

// Reads one source file, converts it in memory to a symbol or glyph table, and writes the result
// to the output path. Each step runs only if the one before it succeeded. The exit code is 2 for
// wrong usage, 1 for a failed read, conversion or write, and 0 otherwise.
int main(int argc, char** argv) {
    // With a wrong argument count the kind stays empty, so the test below prints the usage and
    // argv[1] to argv[3] are not touched.
    const std::string kind = argc == 4 ? argv[1] : "";
    if (kind != "uct" && kind != "glyphs") {
        std::fprintf(stderr,
                     "usage: gui_tool uct <source> <out.uct>\n"
                     "       gui_tool glyphs <source> <out>\n");
        return 2;
    }
    std::vector<uint8_t> text;
    if (!tools::ReadWholeFile(argv[2], &text)) {
        std::fprintf(stderr, "gui_tool: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string sourceText(text.begin(), text.end());
    std::vector<uint8_t> bytes;
    std::string error;
    const bool bWritten = kind == "uct" ? tools::gui::WriteSymbolTable(sourceText, &bytes, &error)
                                        : tools::gui::WriteGlyphTable(sourceText, &bytes, &error);
    if (!bWritten) {
        std::fprintf(stderr, "gui_tool: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    // Opened only after the conversion succeeded, so a faulty source leaves an existing output
    // file as it was.
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "gui_tool: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
