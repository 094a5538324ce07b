// Writing the attack cache file from its readable source.
#include "tools/attackcache/AttackCacheSource.h"

#include <array>

#include "tools/common/RecordWriter.h"
#include "tools/level/SourceWords.h"

namespace tools::attackcache {

namespace {

using tools::level::ToFloat;
using tools::level::ToInt32;
using TWords = std::vector<std::string>;
using TFrame = std::array<float, 6>;

// Frames of one attack beyond which a source is taken for a mistake.
constexpr int32_t kMaxFrames = 1 << 16;

// Converts the text in two stages: ForEachSourceLine hands the words of a line to ParseLine, which
// collects everything in an SCache, and WriteAttackCache then serialises that cache. Line order
// matters, since a box line is passed to ParseBox and changes the attack added last. Problems are
// reported through Fail, and the caller's byte vector is replaced only after the whole conversion
// has succeeded.
struct SAttack {
    std::string name;
    std::vector<TFrame> frames;
};

// The two flags tell a value that was given from one left out, so an explicit "count 0" or "cut 0"
// is honoured rather than taken for the default.
struct SCache {
    bool bCount = false;
    int32_t iCount = 0;
    bool bCut = false;
    int32_t iCut = 0;
    std::vector<SAttack> attacks;
};

// Returning false lets callers report and leave in one statement; pError must not be null.
bool Fail(std::string* pError, const std::string& text) {
    *pError = text;
    return false;
}

bool ParseBox(const TWords& words, SCache* pCache, std::string* pError) {
    if (pCache->attacks.empty()) return Fail(pError, "box before any attack");
    if (words.size() != 8 && words.size() != 9) return Fail(pError, "box takes a frame or two and six numbers");
    // The keyword counts as a word: with 8 words there is one frame and the numbers start at index
    // 2, with 9 there are two frames and they start at index 3.
    const size_t uFirst = words.size() == 9 ? 3 : 2;
    int32_t iFrom = 0;
    int32_t iTo = 0;
    if (!ToInt32(words[1], &iFrom)) return Fail(pError, "'" + words[1] + "' is no frame");
    iTo = iFrom;
    if (words.size() == 9 && !ToInt32(words[2], &iTo)) return Fail(pError, "'" + words[2] + "' is no frame");
    SAttack& attack = pCache->attacks.back();
    // The first two tests ensure iTo is not negative before it is converted to size_t. An attack
    // of 10 frames accepts 0 to 9, and one of 0 frames accepts no box.
    if (iFrom < 0 || iTo < iFrom || size_t(iTo) >= attack.frames.size())
        return Fail(pError, "frames " + words[1] + " to " + std::to_string(iTo) + " lie outside the attack");
    TFrame box{};
    for (size_t i = 0; i < 6; ++i) {
        if (!ToFloat(words[uFirst + i], &box[i])) return Fail(pError, "'" + words[uFirst + i] + "' is no number");
    }
    // All six numbers were parsed before this point, so a bad one leaves the frames untouched.
    // Where ranges overlap, the later box line wins.
    for (int32_t f = iFrom; f <= iTo; ++f) attack.frames[size_t(f)] = box;
    return true;
}

bool ParseLine(const TWords& words, SCache* pCache, std::string* pError) {
    const std::string& key = words[0];
    if (key == "count" || key == "cut") {
        int32_t iValue = 0;
        if (words.size() != 2 || !ToInt32(words[1], &iValue)) return Fail(pError, key + " takes one integer");
        if (key == "count") {
            pCache->bCount = true;
            // The count is stored as given and not compared with the attacks listed, so the two
            // may differ in the output.
            pCache->iCount = iValue;
        } else {
            if (iValue < 0) return Fail(pError, "cut takes a size of 0 or more");
            pCache->bCut = true;
            pCache->iCut = iValue;
        }
        return true;
    }
    if (key == "attack") {
        int32_t iFrames = 0;
        if (words.size() != 3 || !ToInt32(words[2], &iFrames))
            return Fail(pError, "attack takes a name and a frame count");
        // The range is checked before the conversion to size_t below, where a negative count would
        // become a huge allocation.
        if (iFrames < 0 || iFrames > kMaxFrames) return Fail(pError, "frame count out of range: " + words[2]);
        if (words[1].size() > SRecordWriter::kMaxText) return Fail(pError, "attack name longer than 127 characters");
        pCache->attacks.push_back({words[1], std::vector<TFrame>(size_t(iFrames), TFrame{})});
        return true;
    }
    if (key == "box") return ParseBox(words, pCache, pError);
    return Fail(pError, "unknown line '" + key + "'");
}

}  // namespace

bool WriteAttackCache(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError) {
    SCache cache;
    const bool bParsed = tools::level::ForEachSourceLine(
        text, [&cache](const TWords& words, std::string* pLineError) { return ParseLine(words, &cache, pLineError); },
        pError);
    if (!bParsed) return false;
    std::vector<uint8_t> bytes;
    SRecordWriter writer;
    writer.pOut = &bytes;
    writer.Int(cache.bCount ? cache.iCount : int32_t(cache.attacks.size()));
    for (const SAttack& attack : cache.attacks) {
        // A NUL inside the name is refused before the name reaches the writer.
        if (attack.name.find('\0') != std::string::npos) return Fail(pError, "an attack name holds a NUL");
        if (!writer.Text(attack.name)) return Fail(pError, writer.error);
        writer.Int(int32_t(attack.frames.size()));
        for (const TFrame& frame : attack.frames) {
            for (float f : frame) writer.Float(f);
        }
    }
    // Cutting only shortens: of 100 bytes, "cut 40" keeps the first 40 and "cut 200" changes
    // nothing.
    if (cache.bCut && size_t(cache.iCut) < bytes.size()) bytes.resize(size_t(cache.iCut));
    *pOut = std::move(bytes);
    return true;
}

}  // namespace tools::attackcache
