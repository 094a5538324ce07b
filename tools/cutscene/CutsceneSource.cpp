// The readable cutscene source: its parser and the ".bqvcu" writer.
#include "tools/cutscene/CutsceneSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/common/RecordWriter.h"
#include "tools/level/SourceWords.h"

namespace tools::cutscene {

namespace {

// A 32-bit word, decimal or hex, signed or not.
bool ToInt(const std::string& word, int32_t* pOut) {
    long long value = 0;
    // The range joins signed and unsigned 32-bit values, so -1 and 4294967295 are both accepted
    // and end up as the same bits.
    if (!tools::level::ToInteger(word, INT32_MIN, UINT32_MAX, &value, 0)) return false;
    *pOut = int32_t(uint32_t(value));
    return true;
}

bool ToFlag(const std::string& word, uint8_t* pOut) {
    // Only these exact words pass; "01" or "true" is refused.
    if (word != "0" && word != "1") return false;
    *pOut = word == "1" ? 1 : 0;
    return true;
}

// The optional tail's keywords in file order.
constexpr const char* kTailKeys[kTailFieldCount] = {"initfactor", "exitinterp", "initinterp", "musicstop",
                                                    "skipfade",   "skipstop",   "chainskip"};

// Applies one source line to the source. The caller must pass at least one word, since words[0] is
// read at once. A repeated single-value line overwrites the earlier one, while actor, light and
// pair lines append a record.
bool ParseLine(SCutsceneSource& source, const std::vector<std::string>& words, std::string* pError) {
    const std::string& kind = words[0];
    const size_t n = words.size();
    // Returns false so that a check can end in "return fail(...)"; the caller puts the line number
    // in front of the message.
    auto fail = [&](const char* szWhat) {
        *pError = szWhat;
        return false;
    };
    auto text = [&](std::string* pField) {
        if (n != 2) return fail("needs one word");
        *pField = words[1];
        return true;
    };
    // The right side runs only when the count or the value is wrong, so a good line leaves the
    // error untouched.
    auto flag = [&](uint8_t* pField) { return (n == 2 && ToFlag(words[1], pField)) || fail("needs 0 or 1"); };
    if (kind == "header") return text(&source.header);
    if (kind == "action") return text(&source.action);
    if (kind == "next") return text(&source.next);
    if (kind == "start") return text(&source.start);
    if (kind == "end") return text(&source.end);
    if (kind == "note") return text(&source.note);
    if (kind == "camera") return text(&source.camera);
    if (kind == "lightfile") return text(&source.lightFile);
    if (kind == "keepscenario") return flag(&source.uKeepScenario);
    if (kind == "skippable") return flag(&source.uSkippable);
    if (kind == "defaultlight") return flag(&source.uDefaultLight);
    if (kind == "origin") {
        for (size_t i = 0; i < 3; ++i) {
            // The word count is tested first, which keeps words[i + 1] in range.
            if (n != 4 || !tools::level::ToFloat(words[i + 1], &source.afOrigin[i]))
                return fail("origin needs x, y and z");
        }
        return true;
    }
    if (kind == "actor") {
        // Filled apart from the list, so a line that fails its checks adds no half-read actor.
        SActor actor;
        if (n != 7 || !ToFlag(words[2], &actor.uMain) || !ToInt(words[6], &actor.iHandBackFrame)) {
            return fail("actor needs class file, main, in-game entity, hand-back action, nodes and frame");
        }
        actor.classFile = words[1];
        actor.ingameEntity = words[3];
        actor.handBackAction = words[4];
        actor.handBackNodes = words[5];
        source.actors.push_back(actor);
        return true;
    }
    if (kind == "light") {
        SLight light;
        if (n != 4 || !ToFlag(words[2], &light.uCastsShadows) || !ToInt(words[3], &light.iMask)) {
            return fail("light needs name, casts shadows and mask");
        }
        light.name = words[1];
        source.lights.push_back(light);
        return true;
    }
    if (kind == "pair") {
        if (n != 3) return fail("pair needs two words");
        source.pairs.emplace_back(words[1], words[2]);
        return true;
    }
    if (kind == "cut") {
        int32_t iCut = 0;
        // Zero is allowed and leaves an empty file. Negative counts are refused because a negative
        // iCut means the whole file is kept; 4294967295 becomes -1 in ToInt and is refused too.
        if (n != 2 || !ToInt(words[1], &iCut) || iCut < 0) return fail("cut needs a byte count");
        source.iCut = iCut;
        return true;
    }
    // The position in kTailKeys picks the storage: 0 to 2 are floats in afTail, 3 to 6 are flags
    // in auFlags. "skipfade" is 4, so it sets auFlags[1].
    for (int32_t i = 0; i < kTailFieldCount; ++i) {
        if (kind != kTailKeys[i]) continue;
        const bool bOk = i < 3 ? (n == 2 && tools::level::ToFloat(words[1], &source.afTail[i]))
                               : (n == 2 && ToFlag(words[1], &source.auFlags[i - 3]));
        if (!bOk) return fail(i < 3 ? "needs a number" : "needs 0 or 1");
        // The count only grows, so the order of the lines does not matter: "skipfade" and then
        // "initfactor" leaves it at 5.
        if (source.iTailFields < i + 1) source.iTailFields = i + 1;
        return true;
    }
    return fail("unknown line");
}

// The writer's byte sink.
using SWriter = tools::SRecordWriter;

}  // namespace

// Starts from the defaults, so nothing of an earlier parse remains. After a failure *pOut still
// holds what the lines before the bad one set.
bool ParseCutsceneSource(const std::string& text, SCutsceneSource* pOut, std::string* pError) {
    *pOut = SCutsceneSource();
    size_t start = 0;
    int lineNumber = 0;
    // The last line needs no newline: end becomes the text size and start moves one past it, which
    // ends the loop. A text that ends in a newline gives one more, empty line, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++lineNumber;
        start = end + 1;
        std::vector<std::string> words;
        std::string error;
        // Blank and comment lines give no words and must not reach ParseLine.
        if (!tools::level::SplitWords(line, &words, &error) || (!words.empty() && !ParseLine(*pOut, words, &error))) {
            *pError = "line " + std::to_string(lineNumber) + ": " + error;
            return false;
        }
    }
    return true;
}

bool WriteCutsceneFile(const SCutsceneSource& source, std::vector<uint8_t>* pOut, std::string* pError) {
    pOut->clear();
    // The header is written without a length or an ending NUL, so only its fixed size tells where
    // the first text begins.
    if (source.header.size() != 8) {
        *pError = "header must have 8 characters";
        return false;
    }
    SWriter w;
    w.pOut = pOut;
    pOut->insert(pOut->end(), source.header.begin(), source.header.end());
    // The chain stops at the first text that is too long, so w.error names that one. From here on
    // bOk guards each step, and nothing more is written after a failure.
    bool bOk = w.Text(source.action) && w.Text(source.next) && w.Text(source.start) && w.Text(source.end) &&
               w.Text(source.note);
    if (bOk) {
        w.Byte(source.uKeepScenario);
        w.Byte(source.uSkippable);
        for (float f : source.afOrigin) w.Float(f);
        w.Byte(source.uDefaultLight);
        // The count stands before its records, as it does for the lights and pairs below.
        w.Int(int32_t(source.actors.size()));
    }
    for (size_t i = 0; bOk && i < source.actors.size(); ++i) {
        const SActor& actor = source.actors[i];
        bOk = w.Text(actor.classFile);
        if (bOk) w.Byte(actor.uMain);
        bOk = bOk && w.Text(actor.ingameEntity) && w.Text(actor.handBackAction) && w.Text(actor.handBackNodes);
        if (bOk) w.Int(actor.iHandBackFrame);
    }
    bOk = bOk && w.Text(source.camera) && w.Text(source.lightFile);
    if (bOk) w.Int(int32_t(source.lights.size()));
    for (size_t i = 0; bOk && i < source.lights.size(); ++i) {
        bOk = w.Text(source.lights[i].name);
        if (!bOk) break;
        w.Byte(source.lights[i].uCastsShadows);
        w.Int(source.lights[i].iMask);
    }
    if (bOk) w.Int(int32_t(source.pairs.size()));
    for (size_t i = 0; bOk && i < source.pairs.size(); ++i) {
        bOk = w.Text(source.pairs[i].first) && w.Text(source.pairs[i].second);
    }
    // Fields not given but before the last given one go out with their defaults. A count of 5
    // writes three floats and two flags, 14 bytes; a count of 0 writes no tail.
    for (int32_t i = 0; bOk && i < source.iTailFields && i < kTailFieldCount; ++i) {
        if (i < 3) w.Float(source.afTail[i]);
        else w.Byte(source.auFlags[i - 3]);
    }
    if (!bOk) {
        *pError = w.error;
        return false;
    }
    // Cutting comes last because the count runs from the start of the finished file: 10 keeps the
    // header and two bytes of the action text. A count at or beyond the size changes nothing.
    if (source.iCut >= 0 && size_t(source.iCut) < pOut->size()) pOut->resize(size_t(source.iCut));
    return true;
}

}  // namespace tools::cutscene
