// pack_writer: builds a ".pack" from the files of a folder, or from a list of them.
#include <cstdio>
#include <string>

#include "tools/pack/PackWriter.h"

// Fills a writer from a folder or a list, refuses the result if two entries share a key, and only
// then writes the pack. The exit code is 2 for wrong usage, 1 for a failure and 0 on success;
// failures are explained on stderr.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr,
                     "usage: pack_writer <output.pack> <folder> [<list file>]\n"
                     "  Packs every file under the folder, or only the files that the list\n"
                     "  names (one a line, relative to the folder).\n");
        return 2;
    }
    tools::pack::CPackWriter writer;
    bool bAdded = argc == 4 ? writer.AddList(argv[2], argv[3]) : writer.AddFolder(argv[2]);
    if (!bAdded) {
        std::fprintf(stderr, "pack_writer: %s\n", writer.GetError().c_str());
        return 1;
    }
    std::string first;
    std::string second;
    // The writer itself accepts such entries, so the tool has to ask. Asking before Write means
    // that a clash leaves the output path untouched.
    if (writer.FindDuplicateKey(&first, &second)) {
        std::fprintf(stderr, "pack_writer: '%s' and '%s' have the same key; only the first could be read\n",
                     first.c_str(), second.c_str());
        return 1;
    }
    if (!writer.Write(argv[1])) {
        std::fprintf(stderr, "pack_writer: %s\n", writer.GetError().c_str());
        return 1;
    }
    std::printf("pack_writer: %zu entries written to %s\n", writer.GetCount(), argv[1]);
    return 0;
}
