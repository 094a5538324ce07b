// pkg_tool: writes packages, tables of contents and pack-set descriptors.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/pkg/PackSetWriter.h"
#include "tools/pkg/PkgWriter.h"
#include "tools/pkg/TocWriter.h"

namespace {

// Dispatches on the first argument to one of three writers, each following the same path: fill it
// from the remaining arguments, write the output, print a count. Wrong usage returns 2 through
// Usage, and a writer's failure returns 1 through Fail with the writer's own error text. Output is
// written only after all the input has been accepted.
int Usage() {
    std::fprintf(stderr,
                 "usage: pkg_tool pkg <output.pkg> <folder> [<list file>]\n"
                 "         every file under the folder, or those the list names (one a line)\n"
                 "       pkg_tool toc <files.toc> <folder | .pkg | .pack>...\n"
                 "         every file of the sources, the first source naming a file giving its size\n"
                 "       pkg_tool bpsi <output.bpsi> <sets file>\n"
                 "         one set a line: \"name: package.pkg other.pkg\"\n");
    return 2;
}

int Fail(const char* what, const std::string& error) {
    std::fprintf(stderr, "pkg_tool %s: %s\n", what, error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Guards the reads of argv[1] and argv[2] below; each command then checks its own argument
    // count.
    if (argc < 3) return Usage();
    const char* command = argv[1];
    const std::string output = argv[2];
    if (std::strcmp(command, "pkg") == 0) {
        if (argc < 4 || argc > 5) return Usage();
        tools::pkg::CPkgWriter writer;
        bool bAdded = argc == 5 ? writer.AddList(argv[3], argv[4]) : writer.AddFolder(argv[3]);
        // Write is skipped when adding failed, so GetError still holds the reason of the step that
        // went wrong.
        if (!bAdded || !writer.Write(output)) return Fail(command, writer.GetError());
        std::printf("pkg_tool: %zu entries written to %s\n", writer.GetCount(), output.c_str());
        return 0;
    }
    if (std::strcmp(command, "toc") == 0) {
        if (argc < 4) return Usage();
        tools::pkg::CTocWriter writer;
        // The order of the arguments matters: the table keeps the first size it gets for a name,
        // so an earlier source overrides a later one.
        for (int i = 3; i < argc; ++i) {
            std::error_code ec;
            // With an error code the test does not throw. A path that does not exist counts as no
            // folder and goes to AddPack, which reports that it cannot be read.
            bool bFolder = std::filesystem::is_directory(argv[i], ec);
            if (!(bFolder ? writer.AddFolder(argv[i]) : writer.AddPack(argv[i])))
                return Fail(command, writer.GetError());
        }
        if (!writer.Write(output)) return Fail(command, writer.GetError());
        std::printf("pkg_tool: %zu files listed in %s\n", writer.GetCount(), output.c_str());
        return 0;
    }
    if (std::strcmp(command, "bpsi") == 0) {
        if (argc != 4) return Usage();
        tools::pkg::CPackSetWriter writer;
        if (!writer.AddList(argv[3]) || !writer.Write(output)) return Fail(command, writer.GetError());
        std::printf("pkg_tool: %zu sets written to %s\n", writer.GetCount(), output.c_str());
        return 0;
    }
    // An unknown command ends here with the usage text.
    return Usage();
}
