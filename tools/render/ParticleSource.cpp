// Reading particle-system sources.
#include "tools/render/ParticleSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace tools::render {

namespace {

// The depth bytes of a material definition (offsets 178 and 179).
constexpr size_t kDepthTestByte = 2;
// Both index auBytes176, so 2 and 3 give the offsets 176 + 2 = 178 and 176 + 3 = 179.
constexpr size_t kDepthWriteByte = 3;

// The whole word has to be a number: pEnd must have moved and must stand on the closing NUL, so
// "1.5x" fails. strtof reports an out-of-range value through errno, which is why errno is cleared
// first. out is written even when the result is false.
bool ParseFloat(const std::string& word, float& out) {
    errno = 0;
    char* pEnd = nullptr;
    out = std::strtof(word.c_str(), &pEnd);
    return errno == 0 && pEnd != word.c_str() && *pEnd == 0;
}

// Takes signed and unsigned 32-bit values alike and keeps their bit pattern: "-1" and "4294967295"
// both give 0xFFFFFFFF. Hexadecimal needs a leading lower-case "0x"; a leading zero alone stays
// decimal, so "010" is 10. On failure out keeps its old value.
bool ParseWord(const std::string& word, uint32_t& out) {
    errno = 0;
    char* pEnd = nullptr;
    const long long value = std::strtoll(word.c_str(), &pEnd, word.rfind("0x", 0) == 0 ? 16 : 10);
    if (errno != 0 || pEnd == word.c_str() || *pEnd != 0 || value < INT32_MIN || value > 0xFFFFFFFFll) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// A parameter word: a float when it has a "." or an exponent, else an integer.
bool ParseParam(const std::string& word, uint32_t& out) {
    // The "0x" test keeps hexadecimal words such as "0x1E" out of the float branch, because their
    // digits may include an "E".
    if (word.find_first_of(".eE") != std::string::npos && word.rfind("0x", 0) != 0) {
        float f = 0.0f;
        if (!ParseFloat(word, f)) return false;
        // Copies the bits, not the value: "1.0" becomes 0x3F800000, while "1" goes through
        // ParseWord and stays 1.
        std::memcpy(&out, &f, 4);
        return true;
    }
    return ParseWord(word, out);
}

}  // namespace

// Makes a single pass in which some words open a record and later words fill the newest one.
// Records are appended without clearing source, so pass a fresh one. A link's material and an
// emitter's set are only stored here; WriteParticleSystem checks that they exist.
bool ParseParticleSource(std::string_view text, SParticleSystemSource& source, std::string& error) {
    std::istringstream lines{std::string(text)};
    std::string line;
    uint32_t uLine = 0;
    bool bStarted = false;
    SParticleModifierSource* pModifier = nullptr;  // the newest modifier or child
    while (std::getline(lines, line)) {
        ++uLine;
        // Without a "#", find gives npos and substr keeps the whole line. The cut applies inside a
        // word too, so "a#b" reads as "a".
        line = line.substr(0, line.find('#'));
        std::istringstream wordStream(line);
        std::vector<std::string> w;
        for (std::string word; wordStream >> word;) w.push_back(word);
        // Blank and comment lines are skipped only after uLine has counted them, so messages name
        // the line as an editor shows it.
        if (w.empty()) continue;
        // The result is false in every case, so a check can set the message and fail in one
        // expression, as in "... || fail(...)".
        auto fail = [&](const std::string& message) {
            error = "line " + std::to_string(uLine) + ": " + message;
            return false;
        };
        const std::string& key = w[0];
        const size_t n = w.size() - 1;
        // The count has to match exactly: with uFrom 1 and uCount 3, n must be 3. Values before a
        // bad one are already stored when this fails.
        auto floats = [&](size_t uFrom, float* pOut, size_t uCount) {
            if (n != uFrom - 1 + uCount) return fail("'" + key + "' takes " + std::to_string(uCount) + " values");
            for (size_t i = 0; i < uCount; ++i) {
                if (!ParseFloat(w[uFrom + i], pOut[i])) return fail("bad float '" + w[uFrom + i] + "'");
            }
            return true;
        };
        // The test of i against n comes first, so a word that the line lacks is never read.
        auto word = [&](size_t i, uint32_t& out) {
            return (i <= n && ParseWord(w[i], out)) || fail("bad or missing number in '" + key + "'");
        };
        if (!bStarted) {
            if (key != "particles" || n != 0) return fail("the source does not start with 'particles'");
            bStarted = true;
            continue;
        }
        // Looked up again for each line, because adding a set can move the elements of
        // source.sets.
        SParticleSetSource* pSet = source.sets.empty() ? nullptr : &source.sets.back();
        bool bOk = true;
        if (key == "period") {
            bOk = floats(1, &source.fPeriod, 1);
        } else if (key == "set") {
            SParticleSetSource set;
            uint32_t uWorld = 0;
            if (n != 3) return fail("'set' takes 3 values");
            bOk = word(1, set.uCapacity) && word(2, set.uOrientation) && word(3, uWorld);
            set.bWorldSpace = static_cast<uint8_t>(uWorld);
            source.sets.push_back(set);
            // Without this reset, a "loop", "curve" or "child" right after the new set would still
            // go to a modifier of the previous set.
            pModifier = nullptr;
        } else if (key == "lifetime" || key == "alpha" || key == "spin" || key == "pivot" || key == "texoffset" ||
                   key == "texscale" || key == "position" || key == "rotation" || key == "size" || key == "sizescale" ||
                   key == "velocity" || key == "colour") {
            if (pSet == nullptr) return fail("'" + key + "' before any 'set'");
            if (key == "lifetime") bOk = floats(1, &pSet->fLifetime, 1);
            if (key == "alpha") bOk = floats(1, &pSet->fAlpha, 1);
            if (key == "spin") bOk = floats(1, &pSet->fSpin, 1);
            if (key == "pivot") bOk = floats(1, pSet->afPivot, 2);
            if (key == "texoffset") bOk = floats(1, pSet->afTextureOffset, 2);
            if (key == "texscale") bOk = floats(1, pSet->afTextureScale, 2);
            if (key == "position") bOk = floats(1, pSet->afPosition, 3);
            if (key == "rotation") bOk = floats(1, pSet->afRotation, 3);
            if (key == "size") bOk = floats(1, pSet->afSize, 3);
            if (key == "sizescale") bOk = floats(1, pSet->afSizeScale, 3);
            if (key == "velocity") bOk = floats(1, pSet->afVelocity, 3);
            if (key == "colour") bOk = floats(1, pSet->afColour, 3);
        } else if (key == "init" || key == "update" || key == "child") {
            const bool bChild = key == "child";
            if (pSet == nullptr) return fail("'" + key + "' before any 'set'");
            if (bChild && pModifier == nullptr) return fail("'child' before any modifier");
            SParticleModifierSource m;
            size_t i = 1;
            // A child line has no target word, so its kind is word 1 and uTarget stays 0. "init 3
            // 5 1.0 2" gives target 3, kind 5 and the words 0x3F800000 and 2.
            if (!bChild) bOk = word(i++, m.uTarget);
            bOk = bOk && word(i++, m.uKind);
            for (; bOk && i <= n; ++i) {
                uint32_t u = 0;
                bOk = ParseParam(w[i], u) || fail("bad parameter '" + w[i] + "'");
                m.words.push_back(u);
            }
            if (bChild) {
                pModifier->child.assign(1, m);
                // The child becomes the newest modifier, so a second "child" line nests below it
                // instead of replacing it, and "loop" and "curve" now apply to the child.
                pModifier = &pModifier->child[0];
            } else {
                auto& list = key == "init" ? pSet->initModifiers : pSet->updateModifiers;
                list.push_back(m);
                // Taken after push_back, which may move the list's elements and leave an earlier
                // pointer into it stale.
                pModifier = &list.back();
            }
        } else if (key == "loop") {
            if (pModifier == nullptr) return fail("'loop' before any modifier");
            uint32_t uDirection = 0;
            bOk = n == 2 && ParseFloat(w[1], pModifier->fLoopPeriod) && word(2, uDirection);
            // Replaces the message that word() may have set, so a wrong count and a bad value read
            // the same.
            if (!bOk) return fail("'loop' takes a period and a direction");
            pModifier->bLoop = true;
            pModifier->uLoopDirection = static_cast<uint8_t>(uDirection);
        } else if (key == "curve") {
            if (pModifier == nullptr) return fail("'curve' before any modifier");
            // Valid counts are 1 + 4 * keys: 1 for no keys, 5 for one, 9 for two.
            if (n < 1 || (n - 1) % 4 != 0) return fail("'curve' takes a value and keys of four floats");
            SParticleCurveSource curve;
            bOk = ParseFloat(w[1], curve.fValueBefore) || fail("bad float '" + w[1] + "'");
            for (size_t i = 2; bOk && i + 3 <= n; i += 4) {
                SCurveKey k;
                // The order on the line is time, in-slope, out-slope, value, which differs from
                // the field order of SCurveKey.
                bOk = ParseFloat(w[i], k.fTime) && ParseFloat(w[i + 1], k.fInSlope) &&
                      ParseFloat(w[i + 2], k.fOutSlope) && ParseFloat(w[i + 3], k.fValue);
                if (!bOk) return fail("bad key in 'curve'");
                curve.keys.push_back(k);
            }
            pModifier->curves.push_back(curve);
        } else if (key == "material") {
            if (n < 1 || n > 3) return fail("'material' takes a name, a program and flags");
            SMaterialSource material;
            material.name = w[1];
            if (n >= 2) material.program = w[2];
            if (n == 3) bOk = word(3, material.uFlags);
            source.materials.push_back(material);
        } else if (key == "cull" || key == "depth") {
            if (source.materials.empty()) return fail("'" + key + "' before any 'material'");
            SMaterialSource& material = source.materials.back();
            if (key == "cull") {
                bOk = n == 1 ? word(1, material.auWords8[1]) : fail("'cull' takes 1 value");
            } else {
                uint32_t uTest = 0;
                uint32_t uWrite = 0;
                bOk = n == 3 ? (word(1, uTest) && word(2, uWrite) && word(3, material.uWord188))
                             : fail("'depth' takes 3 values");
                // Has to come before the casts to a byte below, which would turn 256 into 0.
                if (bOk && (uTest > 1 || uWrite > 1)) return fail("'depth' takes 0 or 1 for the test and the write");
                material.auBytes176[kDepthTestByte] = static_cast<uint8_t>(uTest);
                material.auBytes176[kDepthWriteByte] = static_cast<uint8_t>(uWrite);
            }
        } else if (key == "link") {
            SParticleLinkSource link;
            uint32_t uMaterial = 0;
            bOk = n == 3 ? (word(1, link.uWord) && word(2, link.uSet) && word(3, uMaterial))
                         : fail("'link' takes 3 values");
            // A material given as -1 or 0xFFFFFFFF becomes -1 here, which WriteParticleSystem
            // rejects.
            link.iMaterial = static_cast<int32_t>(uMaterial);
            source.links.push_back(link);
        } else if (key == "emitter") {
            if (n != 18) return fail("'emitter' takes 18 values");
            SParticleEmitterSource e;
            uint32_t uSet = 0;
            bOk = word(1, uSet) && word(8, e.uShape);
            float af[17];
            for (size_t i = 0; bOk && i < 17; ++i) {
                // af[i] holds word i + 2, so i = 6 is word 8, the integer shape read above. af[6]
                // stays unset and is not used below; the inner radius, word 9, is af[7].
                if (i + 2 == 8) continue;
                bOk = ParseFloat(w[i + 2], af[i]) || fail("bad float '" + w[i + 2] + "'");
            }
            if (!bOk) return false;
            e.iSet = static_cast<int32_t>(uSet);
            e.fDuration = af[0];
            e.fDelay = af[1];
            e.fRate = af[2];
            e.fRateVariation = af[3];
            e.fInterval = af[4];
            e.fIntervalVariation = af[5];
            e.fInnerRadius = af[7];
            for (int k = 0; k < 3; ++k) {
                e.afPosition[k] = af[8 + k];
                e.afRotation[k] = af[11 + k];
                e.afExtents[k] = af[14 + k];
            }
            source.emitters.push_back(e);
        } else if (key == "property") {
            if (n < 1) return fail("'property' takes a name and values");
            SParticlePropertySource property;
            property.name = w[1];
            // A property with a name and no values is accepted and gets an empty list.
            for (size_t i = 2; bOk && i <= n; ++i) {
                float f = 0.0f;
                bOk = ParseFloat(w[i], f) || fail("bad float '" + w[i] + "'");
                property.values.push_back(f);
            }
            source.properties.push_back(property);
        } else {
            bOk = fail("unknown word '" + key + "'");
        }
        // The message is already set at this point. source keeps the records of the lines read so
        // far, so it is not usable as a whole after false.
        if (!bOk) return false;
    }
    // Reached when the text has only blank lines and comments, so there is no line number to name.
    if (!bStarted) {
        error = "the source does not start with 'particles'";
        return false;
    }
    return true;
}

}  // namespace tools::render
