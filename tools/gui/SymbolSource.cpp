// Writing the GUI's symbol files from their readable sources.
#include "tools/gui/SymbolSource.h"

#include "tools/level/SourceWords.h"

namespace tools::gui {

namespace {

using TWords = std::vector<std::string>;

// The six sections of a glyph table: 8 bytes, then five 32-bit values.
constexpr size_t kHeaderSize = 8;
constexpr size_t kFieldCount = 5;
// 8 + 4 * 5 = 28 bytes.
constexpr size_t kSectionsSize = kHeaderSize + 4 * kFieldCount;
// No fixture needs more; a typing slip should not fill the disk.
constexpr long long kLargestFile = 1 << 20;

// Returns false in every case, so a caller can set the message and leave in one return statement.
bool Fail(std::string* pError, const std::string& text) {
    *pError = text;
    return false;
}

bool Number(const std::string& word, long long lo, long long hi, long long* pOut, std::string* pError) {
    if (!tools::level::ToInteger(word, lo, hi, pOut, 0)) {
        return Fail(pError, "'" + word + "' is no integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return true;
}

// Starts at 1 to skip the keyword. The values are added to what *pOut already holds, so several
// "bytes" lines follow one another in the file.
bool Bytes(const TWords& words, std::vector<uint8_t>* pOut, std::string* pError) {
    for (size_t i = 1; i < words.size(); ++i) {
        long long value = 0;
        if (!Number(words[i], 0, 255, &value, pError)) return false;
        pOut->push_back(static_cast<uint8_t>(value));
    }
    return true;
}

// Overwrites two existing bytes, low byte first, and does not grow the vector: the caller must
// have sized it to at least at + 2. 0x1234 becomes 34 12.
void PutU16(std::vector<uint8_t>* pOut, size_t at, uint32_t value) {
    (*pOut)[at] = static_cast<uint8_t>(value);
    (*pOut)[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The low half goes first, which keeps all four bytes little-endian; needs room up to at + 4.
void PutU32(std::vector<uint8_t>* pOut, size_t at, uint32_t value) {
    PutU16(pOut, at, value & 0xFFFF);
    PutU16(pOut, at + 2, value >> 16);
}

// The common frame: the kind word first, then the lines; "length" and "bytes"
// shared. Other words go to the handler.
struct SSource {
    std::vector<uint8_t> tail;
    // -1 means that no "length" line was given. 0 is a real length and gives an empty file.
    long long length = -1;
};

// Checks the kind line, keeps the shared words for itself and passes the rest to the handler. A
// source without any line never reaches the lambda, so the kind is tested once more after the
// loop.
bool ParseSource(const std::string& text, const char* pszKind, SSource* pSource,
                 const tools::level::TLineHandler& handler, std::string* pError) {
    bool bKindSeen = false;
    return tools::level::ForEachSourceLine(
               text,
               [&](const TWords& words, std::string* pLineError) {
                   if (!bKindSeen) {
                       // The kind must stand alone on its line; "uct 1" is refused.
                       if (words.size() != 1 || words[0] != pszKind)
                           return Fail(pLineError, std::string("the source starts with '") + pszKind + "'");
                       bKindSeen = true;
                       return true;
                   }
                   if (words[0] == "bytes") return Bytes(words, &pSource->tail, pLineError);
                   if (words[0] == "length") {
                       if (words.size() != 2) return Fail(pLineError, "length takes one integer");
                       // A later "length" line replaces an earlier one.
                       return Number(words[1], 0, kLargestFile, &pSource->length, pLineError);
                   }
                   return handler(words, pLineError);
               },
               pError) &&
           (bKindSeen || Fail(pError, std::string("the source starts with '") + pszKind + "'"));
}

// Must run last, as the length counts the whole file and not just the tail. With 4 bytes of codes
// and a tail of 2, length 8 adds two zeros and length 3 cuts into the second code.
void Finish(const SSource& source, std::vector<uint8_t>* pOut) {
    pOut->insert(pOut->end(), source.tail.begin(), source.tail.end());
    if (source.length >= 0) pOut->resize(static_cast<size_t>(source.length), 0);
}

}  // namespace

bool WriteSymbolTable(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError) {
    SSource source;
    // Tells a source without codes from one whose codes are both 0: the first gets no code bytes
    // at all, the second gets four zero bytes.
    bool bCodes = false;
    uint32_t uFirst = 0;
    uint32_t uLast = 0;
    const bool bParsed = ParseSource(
        text, "uct", &source,
        [&](const TWords& words, std::string* pLineError) {
            if (words[0] != "codes") return Fail(pLineError, "unknown line '" + words[0] + "'");
            if (words.size() != 3) return Fail(pLineError, "codes takes the first and the last code");
            long long first = 0;
            long long last = 0;
            // Each code is checked on its own and the two are not compared, so a first code above
            // the last, such as 0x10 and 0x05, is written as given.
            if (!Number(words[1], 0, 0xFFFF, &first, pLineError) || !Number(words[2], 0, 0xFFFF, &last, pLineError))
                return false;
            bCodes = true;
            uFirst = static_cast<uint32_t>(first);
            uLast = static_cast<uint32_t>(last);
            return true;
        },
        pError);
    if (!bParsed) return false;
    // Reached only after a good parse; on failure *pOut keeps its old content.
    pOut->clear();
    if (bCodes) {
        pOut->resize(4);
        PutU16(pOut, 0, uFirst);
        PutU16(pOut, 2, uLast);
    }
    Finish(source, pOut);
    return true;
}

bool WriteGlyphTable(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError) {
    SSource source;
    std::vector<uint8_t> header;
    uint32_t auFields[kFieldCount] = {};
    const bool bParsed = ParseSource(
        text, "glyphs", &source,
        [&](const TWords& words, std::string* pLineError) {
            if (words[0] == "header") {
                // A second "header" line replaces the first, unlike "bytes" lines, which add up.
                header.clear();
                if (!Bytes(words, &header, pLineError)) return false;
                if (header.size() > kHeaderSize) return Fail(pLineError, "header takes 8 bytes at most");
                return true;
            }
            if (words[0] == "field") {
                if (words.size() != 3) return Fail(pLineError, "field takes its number (1 to 5) and a value");
                long long index = 0;
                long long value = 0;
                if (!Number(words[1], 1, kFieldCount, &index, pLineError) ||
                    !Number(words[2], 0, 0xFFFFFFFFll, &value, pLineError))
                    return false;
                // The source counts fields from 1 and the array from 0; the range check above
                // keeps index - 1 within 0 to 4.
                auFields[index - 1] = static_cast<uint32_t>(value);
                return true;
            }
            return Fail(pLineError, "unknown line '" + words[0] + "'");
        },
        pError);
    if (!bParsed) return false;
    // Zeroing all sections first pads a short header, gives fields not named their 0, and makes
    // the room that PutU32 needs.
    pOut->assign(kSectionsSize, 0);
    for (size_t i = 0; i < header.size(); ++i) (*pOut)[i] = header[i];
    // Field 2 has i = 1 and so lands at 8 + 4 * 1 = 12.
    for (size_t i = 0; i < kFieldCount; ++i) PutU32(pOut, kHeaderSize + 4 * i, auFields[i]);
    Finish(source, pOut);
    return true;
}

}  // namespace tools::gui
