// Format reads of the byte stream. The input's first byte holds the flags,
// the next eight pick the format letters, the rest is the stream's content.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/file/RntFile.h"
#include "fuzz/FuzzSupport.h"

using base::file::CRntFile;

namespace {

constexpr char kLetters[] = "sifbvocx";
constexpr size_t kFormatLetters = 8;

// Bytes that one letter reads into its target; 0 for a letter without a target.
uint32_t TargetSize(char c) {
    switch (c) {
        case 's': return CRntFile::kTextFieldSize;
        case 'i':
        case 'f': return 4;
        case 'o': return CRntFile::kObjectRefSize;
        case 'b':
        case 'c': return 1;
        case 'v': return 12;
        default: return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFF) return 0;
    fuzz::CInputReader input(pData, size);
    uint8_t uFlags = input.Byte();
    char acFormat[kFormatLetters + 1] = {};
    for (size_t i = 0; i < kFormatLetters; ++i) acFormat[i] = kLetters[input.Byte() % (sizeof(kLetters) - 1)];

    CRntFile stream;
    uint32_t uSize = static_cast<uint32_t>(input.RestSize());
    if (uSize != 0) {
        FUZZ_CHECK(stream.Allocate(uSize));
        std::memcpy(stream.GetData(), input.Rest(), uSize);
    }
    stream.SetSwapEndian((uFlags & 1) != 0);

    // One exact-size target per letter that takes one, so a write past a target is caught.
    std::vector<std::unique_ptr<uint8_t[]>> targets;
    void* apTargets[kFormatLetters] = {};
    uint32_t uExpected = 0;
    for (size_t i = 0; i < kFormatLetters; ++i) {
        uint32_t uBytes = TargetSize(acFormat[i]);
        if (uBytes == 0) continue;
        targets.emplace_back(new uint8_t[uBytes]());
        apTargets[targets.size() - 1] = targets.back().get();
        uExpected += acFormat[i] == 's' ? 0 : uBytes;
    }
    // Whole-format reads to the end of the stream.
    for (int iRound = 0; iRound < 64 && stream.GetCursor() < uSize; ++iRound) {
        uint32_t uBefore = stream.GetCursor();
        uint32_t uRead = stream.ReadFormatUnchecked(acFormat, apTargets[0], apTargets[1], apTargets[2], apTargets[3],
                                                    apTargets[4], apTargets[5], apTargets[6], apTargets[7]);
        FUZZ_CHECK(stream.GetCursor() == uBefore + uRead);
        FUZZ_CHECK(stream.GetCursor() <= uSize);
        if (stream.GetCursor() < uSize && std::strchr(acFormat, 's') == nullptr) FUZZ_CHECK(uRead == uExpected);
        if (uRead == 0) break;
    }
    // Texts one by one: always terminated inside their field.
    stream.Seek(0, 0);
    for (int iRound = 0; iRound < 64 && stream.GetCursor() < uSize; ++iRound) {
        std::unique_ptr<char[]> text(new char[CRntFile::kTextFieldSize]());
        uint32_t uTaken = stream.ReadString(text.get());
        FUZZ_CHECK(uTaken >= 1 && uTaken <= CRntFile::kTextFieldSize);
        FUZZ_CHECK(std::memchr(text.get(), 0, CRntFile::kTextFieldSize) != nullptr);
    }
    // Lines.
    stream.Seek(0, 0);
    for (int iRound = 0; iRound < 64; ++iRound) {
        std::unique_ptr<char[]> line(new char[CRntFile::kLineSize]);
        if (!stream.ReadLine(line.get())) break;
        FUZZ_CHECK(std::memchr(line.get(), 0, CRntFile::kLineSize) != nullptr);
    }
    // Copies field by field into another stream, which grows by what it is given.
    stream.Seek(0, 0);
    CRntFile copy;
    uint32_t uCopied = 0;
    for (int iRound = 0; iRound < 16 && stream.GetCursor() < uSize; ++iRound)
        uCopied += stream.CopyFormat(copy, acFormat);
    FUZZ_CHECK(copy.GetSize() == uCopied && copy.GetCursor() == uCopied);
    // Seeks from the flags: never a cursor outside the data.
    int32_t iOffset = int32_t(uint32_t(uFlags) << 24 | uSize);
    for (int iOrigin = 0; iOrigin < 4; ++iOrigin) {
        bool bOk = stream.Seek(iOffset, iOrigin);
        FUZZ_CHECK(stream.GetCursor() <= uSize);
        FUZZ_CHECK(!bOk || stream.GetCursor() < uSize);
    }
    // A copy of the stream holds the same bytes.
    CRntFile same(stream);
    FUZZ_CHECK(same.GetSize() == stream.GetSize());
    FUZZ_CHECK(uSize == 0 || std::memcmp(same.GetData(), stream.GetData(), uSize) == 0);
    return 0;
}
