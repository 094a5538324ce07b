// sound_tool: writes the Ogg Vorbis files of a tone list into a folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"

// Reads a tone list, then synthesizes, encodes and writes one sound after the other, creating
// folders as needed. The list is checked in full before the first file is written, so a malformed
// line produces no output. A later failure stops the run but keeps the files already written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: sound_tool <output folder> <tone list>\n"
                     "  Each line of the list: <file.ogg> <channels> <rate> <seconds> <amplitude> <frequency>...\n");
        return 2;
    }
    std::vector<tools::sound::STone> tones;
    std::string error;
    if (!tools::sound::ReadToneList(argv[2], tones, error)) {
        std::fprintf(stderr, "sound_tool: %s\n", error.c_str());
        return 1;
    }
    for (const tools::sound::STone& tone : tones) {
        std::vector<uint8_t> bytes;
        // The rate and channel count must be the ones MakeTone used, because the samples carry no
        // format of their own.
        if (!tools::sound::EncodeOgg(tools::sound::MakeTone(tone), tone.iChannels, tone.iRate, 0.4f, bytes)) {
            std::fprintf(stderr, "sound_tool: the encoder refuses %s\n", tone.file.c_str());
            return 1;
        }
        std::filesystem::path path = std::filesystem::path(argv[1]) / tone.file;
        std::error_code code;
        // The error code form does not throw; a folder that could not be made shows up as a failed
        // write below.
        std::filesystem::create_directories(path.parent_path(), code);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "sound_tool: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("sound_tool: %zu sounds written to %s\n", tones.size(), argv[1]);
    return 0;
}
