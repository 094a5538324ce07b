// Seeds of the format reads: "sifbv" records and text lines written by the
// stream's own writer, behind the flag byte and the eight format letters.
#include <cstring>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

// The target's letter order: "sifbvocx".
constexpr const char kLetters[] = "sifbvocx";

// Returns nine bytes: the flags, then the index of each letter in kLetters. "sifbvsif" gives 0 1 2
// 3 4 0 1 2. A format shorter than eight letters is filled up with its first letter. Each letter
// must occur in kLetters, or strchr returns null.
std::vector<uint8_t> Header(uint8_t uFlags, const char* pszFormat) {
    std::vector<uint8_t> bytes{uFlags};
    for (size_t i = 0; i < 8; ++i) {
        char c = pszFormat[i < std::strlen(pszFormat) ? i : 0];
        bytes.push_back(uint8_t(std::strchr(kLetters, c) - kLetters));
    }
    return bytes;
}

void AddStream(std::vector<SFuzzSeed>& out, const std::string& name, std::vector<uint8_t> bytes,
               base::file::CRntFile& stream) {
    bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + stream.GetSize());
    AddSeed(out, name, bytes.data(), bytes.size());
}

bool BuildStreams(std::vector<SFuzzSeed>& out) {
    base::file::CRntFile records;
    for (int i = 0; i < 8; ++i) {
        std::string text = "record" + std::to_string(i);
        const float afVector[3] = {1.0f, 2.0f, float(-i)};
        // For i = 2 this writes "record2", 1997, 1.0, 0 and the vector 1, 2, -2.
        records.WriteFormat("sifbv", text.c_str(), i * 1000 - 3, double(i) * 0.5, i & 1, afVector);
    }
    AddStream(out, "sifbv", Header(0, "sifbvsif"), records);
    AddStream(out, "sifbv-swapped", Header(1, "sifbvsif"), records);
    // The same records are read with letters in another order than they were written in.
    AddStream(out, "ocx", Header(0, "ocxibfvs"), records);

    base::file::CRntFile lines;
    const char kText[] = "first line\r\nsecond\rthird\n\nlast without end";
    // The size leaves out the literal's NUL, so the last line stops at the end of the data.
    lines.WriteBytes(kText, sizeof(kText) - 1);
    AddStream(out, "lines", Header(0, "ssssssss"), lines);

    base::file::CRntFile longText;
    std::string text(200, 't');
    longText.WriteBytes(text.c_str(), uint32_t(text.size()));
    // The 200 characters also have no NUL or line end.
    AddStream(out, "long-text", Header(0, "sisisisi"), longText);
    return true;
}

CSeedRegistrar s_registrar("rnt_file", BuildStreams);

}  // namespace

}  // namespace tools::fuzzseeds
