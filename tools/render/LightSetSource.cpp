// Reading light-set sources.
#include "tools/render/LightSetSource.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace tools::render {

namespace {

// Parses the text of a light set into light descriptions. After the opening "lights" line,
// ParseLightSetSource appends a light for each "light" line, and the value lines that follow
// change the last one added. ParseFloat accepts a word only if all of it is a number in range.
// Curves, loop mode and length have no words here and keep their defaults. On a false return the
// source may hold the lights read so far; a text with just "lights" succeeds and adds none.
bool ParseFloat(const std::string& word, float& out) {
    errno = 0;
    char* pEnd = nullptr;
    out = std::strtof(word.c_str(), &pEnd);
    return errno == 0 && pEnd != word.c_str() && *pEnd == 0;
}

// 1 directional, 2 spot, 3 omni, 4 ambient; 0 for anything else.
int32_t KindOf(const std::string& word) {
    static const char* const kNames[4] = {"directional", "spot", "omni", "ambient"};
    for (int32_t i = 0; i < 4; ++i) {
        // Compared as text, so "spot" and "2" both give 2, but "02" matches nothing and gives 0.
        if (word == kNames[i] || word == std::to_string(i + 1)) return i + 1;
    }
    return 0;
}

}  // namespace

bool ParseLightSetSource(std::string_view text, SLightSetSource& source, std::string& error) {
    std::istringstream lines{std::string(text)};
    std::string line;
    uint32_t uLine = 0;
    bool bStarted = false;
    auto fail = [&](const std::string& message) {
        error = "line " + std::to_string(uLine) + ": " + message;
        return false;
    };
    while (std::getline(lines, line)) {
        ++uLine;
        line = line.substr(0, line.find('#'));
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) words.push_back(word);
        if (words.empty()) continue;
        const std::string& key = words[0];
        if (!bStarted) {
            if (key != "lights" || words.size() != 1) {
                error = "the source does not start with 'lights'";
                return false;
            }
            bStarted = true;
            continue;
        }
        // Checks the count before it reads, which keeps both the words and pOut within bounds as
        // long as pOut has room for uMax values.
        auto floats = [&](float* pOut, size_t uMin, size_t uMax) {
            const size_t uCount = words.size() - 1;
            if (uCount < uMin || uCount > uMax)
                return fail("'" + key + "' takes " + std::to_string(uMin) + (uMax > uMin ? " or more" : "") +
                            " values");
            for (size_t i = 0; i < uCount; ++i) {
                if (!ParseFloat(words[i + 1], pOut[i])) return fail("bad float '" + words[i + 1] + "'");
            }
            return true;
        };
        if (key == "light") {
            if (words.size() != 3) return fail("'light' takes NAME KIND");
            SLightSource light;
            light.name = words[1];
            light.iKind = KindOf(words[2]);
            if (light.iKind == 0) return fail("light kinds are directional, spot, omni and ambient");
            source.lights.push_back(light);
            continue;
        }
        // Without this check, back() on an empty vector would be undefined. The reference is
        // fetched anew for each line because adding a light may move the earlier ones.
        if (source.lights.empty()) return fail("'" + key + "' before any 'light'");
        SLightSource& light = source.lights.back();
        bool bOk = true;
        if (key == "colour") {
            // The alpha of 1 survives when only three values are given: "colour 1 0 0" sets all
            // four colours to (1, 0, 0, 1).
            float af[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            bOk = floats(af, 3, 4);
            for (float(&colour)[4] : light.aafColours) {
                for (int i = 0; i < 4; ++i) colour[i] = af[i];
            }
        } else if (key == "position") {
            bOk = floats(light.afPosition, 3, 3);
        } else if (key == "direction") {
            bOk = floats(light.afDirection, 3, 3);
        } else if (key == "distance") {
            float af[2] = {};
            // Read into an array first, since start and end are separate members. Bad input still
            // reaches the light, but the test of bOk below then ends the parse.
            bOk = floats(af, 2, 2);
            light.fDistanceStart = af[0];
            light.fDistanceEnd = af[1];
        } else if (key == "angle") {
            float af[2] = {};
            bOk = floats(af, 2, 2);
            light.fAngleStart = af[0];
            light.fAngleEnd = af[1];
        } else if (key == "factor") {
            bOk = floats(&light.fFactor, 1, 1);
        } else {
            bOk = fail("unknown word '" + key + "'");
        }
        if (!bOk) return false;
    }
    if (!bStarted) {
        error = "the source does not start with 'lights'";
        return false;
    }
    return true;
}

}  // namespace tools::render
