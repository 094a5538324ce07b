// Writing the minimap's definition files from their readable sources.
#include "tools/minimap/MinimapSource.h"

#include <cstring>

#include "tools/common/RecordWriter.h"
#include "tools/level/SourceWords.h"

namespace tools::minimap {

namespace {

using tools::level::ToFloat;
using tools::level::ToInt32;
using tools::level::ToInteger;
using TWords = std::vector<std::string>;

// Turns two line-based source languages, one for a level and one for a scenario map, into binary
// files. Each public function clears the output, lets its parser build a tree of plain structures,
// and only then walks the tree to write it, because a count stands before its list and is known
// only once the source is read. A child line attaches to the last parent added, so line order
// matters. The order of the names below gives the directions their numbers 0 to 3, which end up in
// the files.
constexpr const char* kDirections[4] = {"Left", "Right", "Up", "Down"};

// The match is exact and case counts: "Up" gives 2, "up" gives -1. Callers must test for -1 before
// using the result as an index.
int DirectionIndex(const std::string& word) {
    for (int i = 0; i < 4; ++i) {
        if (word == kDirections[i]) return i;
    }
    return -1;
}

// Returns false in every case, so that a caller can set the message and leave in one statement.
bool Fail(std::string* pError, const std::string& text) {
    *pError = text;
    return false;
}

// The header is written without a length or a NUL, so a word of another size would shift the whole
// file.
bool Header(const TWords& words, std::string* pHeader, std::string* pError) {
    if (words.size() != 2 || words[1].size() != 8) return Fail(pError, "header takes one word of 8 characters");
    *pHeader = words[1];
    return true;
}

// The numbers must be the last words of the line: the count has to match exactly. With first 4 and
// count 2, a landmark line needs 6 words. Values before a bad one are already stored, which does
// no harm because the failure ends the parse.
bool Floats(const TWords& words, size_t first, float* pValues, size_t count, std::string* pError) {
    if (words.size() != first + count) {
        return Fail(pError, words[0] + " takes " + std::to_string(count) + " numbers");
    }
    for (size_t i = 0; i < count; ++i) {
        if (!ToFloat(words[first + i], &pValues[i])) return Fail(pError, "'" + words[first + i] + "' is no number");
    }
    return true;
}

// Unlike Floats this allows further words after the integers, since a cell line has its walls
// there. Callers check the exact word count themselves.
bool Ints(const TWords& words, size_t first, int32_t* pValues, size_t count, std::string* pError) {
    if (words.size() < first + count) return Fail(pError, words[0] + " takes " + std::to_string(count) + " integers");
    for (size_t i = 0; i < count; ++i) {
        if (!ToInt32(words[first + i], &pValues[i])) return Fail(pError, "'" + words[first + i] + "' is no integer");
    }
    return true;
}

// Runs after parsing, so its messages get no line number. A NUL is refused here with its own
// message; other limits on a text are left to the writer, whose error is passed on.
bool WriteText(SRecordWriter& writer, const std::string& text, std::string* pError) {
    if (text.find('\0') != std::string::npos) return Fail(pError, "a text holds a NUL");
    if (!writer.Text(text)) return Fail(pError, writer.error);
    return true;
}

// --- The level file ---

struct STransition {
    std::string target;
    std::string text;
    // Either a direction number 0 to 3 or any other integer from the source. The default is
    // written as it stands when no exit is given.
    int32_t iExitDirection = 2147483647;
    float fCost = 1.0f;
    uint8_t uFlag = 0;
    int32_t iCellX = -1;
    int32_t iCellY = -1;
};

// The four transitions are slots indexed by DirectionIndex, not a list in source order. All four
// are written, so a direction without a line goes out with the defaults of STransition.
struct SScenario {
    std::string name;
    int32_t aiValues[2] = {0, 0};
    STransition transitions[4];
};

struct SSection {
    std::string name;
    std::vector<SScenario> scenarios;
};

struct SLandmark {
    std::string name, section, scenario;
    float fX = 0.0f, fY = 0.0f;
};

struct SLevel {
    std::string header = "BQVMD001";
    std::vector<SSection> sections;
    std::vector<SLandmark> landmarks;
};

bool ParseTransition(const TWords& words, SScenario* pScenario, std::string* pError) {
    if (words.size() < 3) return Fail(pError, "transition takes a direction and a target");
    const int iIndex = DirectionIndex(words[1]);
    if (iIndex < 0) return Fail(pError, "'" + words[1] + "' is no direction (Left, Right, Up, Down)");
    STransition& t = pScenario->transitions[iIndex];
    // Clearing the slot makes a second line for the same direction replace the first one entirely
    // instead of merging its options with it.
    t = STransition();
    t.target = words[2];
    // Options come in any order, and a repeated one overwrites the earlier value. The step at the
    // end of the loop skips the option and its values: three words for cell, two for the others.
    for (size_t k = 3; k < words.size();) {
        const std::string& option = words[k];
        const size_t values = option == "cell" ? 2 : 1;
        // Ensures that words[k + 1], and for cell also words[k + 2], exist. In "transition Up Cave
        // cell 3" there are 5 words and k is 3, so 3 + 2 >= 5 fails the line; a second number
        // makes it 6 words and passes.
        if (k + values >= words.size()) {
            return Fail(pError, "option '" + option + "' lacks its value");
        }
        const std::string& value = words[k + 1];
        long long iByte = 0;
        if (option == "cost") {
            if (!ToFloat(value, &t.fCost)) return Fail(pError, "'" + value + "' is no cost");
        } else if (option == "exit") {
            // Direction names are tried first, then integers: Down is stored as 3, and 7 is stored
            // as 7 without a range check.
            const int iDirection = DirectionIndex(value);
            if (iDirection >= 0) {
                t.iExitDirection = iDirection;
            } else if (!ToInt32(value, &t.iExitDirection)) {
                return Fail(pError, "'" + value + "' is no exit direction");
            }
        } else if (option == "cell") {
            if (!ToInt32(value, &t.iCellX) || !ToInt32(words[k + 2], &t.iCellY)) {
                return Fail(pError, "cell takes two integers");
            }
        } else if (option == "flag") {
            if (!ToInteger(value, 0, 255, &iByte)) return Fail(pError, "'" + value + "' is no byte");
            t.uFlag = uint8_t(iByte);
        } else if (option == "text") {
            t.text = value;
        } else {
            return Fail(pError, "unknown transition option '" + option + "'");
        }
        k += values + 1;
    }
    return true;
}

// The end of the section list serves as the parser's position. A scenario goes into the last
// section and a transition into the last scenario of that section, so a new section needs its own
// scenario before a transition is accepted again.
bool ParseLevelLine(const TWords& words, SLevel* pLevel, std::string* pError) {
    const std::string& keyword = words[0];
    if (keyword == "header") return Header(words, &pLevel->header, pError);
    if (keyword == "section") {
        if (words.size() != 2) return Fail(pError, "section takes a name");
        pLevel->sections.push_back(SSection{words[1], {}});
        return true;
    }
    if (keyword == "scenario") {
        if (pLevel->sections.empty()) return Fail(pError, "a scenario before any section");
        if (words.size() != 2 && words.size() != 4)
            return Fail(pError, "scenario takes a name and two integers or none");
        SScenario scenario;
        scenario.name = words[1];
        // With only a name given, both integers stay 0.
        if (words.size() == 4 && !Ints(words, 2, scenario.aiValues, 2, pError)) return false;
        pLevel->sections.back().scenarios.push_back(scenario);
        return true;
    }
    if (keyword == "transition") {
        if (pLevel->sections.empty() || pLevel->sections.back().scenarios.empty()) {
            return Fail(pError, "a transition before any scenario");
        }
        return ParseTransition(words, &pLevel->sections.back().scenarios.back(), pError);
    }
    if (keyword == "landmark") {
        // The section and scenario names are stored as given and not looked up, so a landmark line
        // may stand anywhere in the source.
        if (words.size() != 6) return Fail(pError, "landmark takes a name, a section, a scenario and x, y");
        SLandmark landmark{words[1], words[2], words[3]};
        float af[2];
        if (!Floats(words, 4, af, 2, pError)) return false;
        landmark.fX = af[0];
        landmark.fY = af[1];
        pLevel->landmarks.push_back(landmark);
        return true;
    }
    return Fail(pError, "unknown keyword '" + keyword + "'");
}

// Writes depth first: a section's name and scenario count, then its scenarios, each with its
// transitions, and the landmarks last. Bytes are appended as the walk goes on, so a text refused
// halfway leaves the part before it in the output.
bool WriteLevel(const SLevel& level, SRecordWriter& writer, std::string* pError) {
    writer.pOut->insert(writer.pOut->end(), level.header.begin(), level.header.end());
    writer.Int(int32_t(level.sections.size()));
    for (const SSection& section : level.sections) {
        if (!WriteText(writer, section.name, pError)) return false;
        writer.Int(int32_t(section.scenarios.size()));
        for (const SScenario& scenario : section.scenarios) {
            if (!WriteText(writer, scenario.name, pError)) return false;
            writer.Int(scenario.aiValues[0]);
            writer.Int(scenario.aiValues[1]);
            // No count is written here, as the number of transitions is fixed; changing the array
            // size would change the file layout.
            for (const STransition& t : scenario.transitions) {
                if (!WriteText(writer, t.target, pError) || !WriteText(writer, t.text, pError)) return false;
                writer.Int(t.iExitDirection);
                writer.Float(t.fCost);
                writer.Byte(t.uFlag);
                writer.Int(t.iCellX);
                writer.Int(t.iCellY);
            }
        }
    }
    writer.Int(int32_t(level.landmarks.size()));
    for (const SLandmark& landmark : level.landmarks) {
        if (!WriteText(writer, landmark.name, pError) || !WriteText(writer, landmark.section, pError) ||
            !WriteText(writer, landmark.scenario, pError)) {
            return false;
        }
        writer.Float(landmark.fX);
        writer.Float(landmark.fY);
    }
    return true;
}

// --- The scenario file ---

struct SEntity {
    std::string name, className;
    int32_t iValue = 0;
    float afPosition[3] = {0.0f, 0.0f, 0.0f};
    // A list of pairs rather than a map, so properties keep their source order and repeated names
    // are all written.
    std::vector<std::pair<std::string, std::string>> properties;
};

struct SCell {
    int32_t iX = 0, iY = 0, iKind = 0, iWalls = 0;
    std::vector<SEntity> entities;
};

struct SScenarioMap {
    std::string header = "BQVMSD01";
    std::string name;
    // Tells a missing name line from one that gives an empty name; only the missing line is
    // refused.
    bool bNamed = false;
    // Origin x, y, the four further floats, cell width and height.
    float afPlacement[8] = {};
    int32_t aiGrid[2] = {0, 0};
    std::vector<SCell> cells;
};

// Map-wide lines may come in any order, and a repeated one overwrites the earlier values. Cells,
// entities and properties depend on order: an entity joins the last cell and a property the last
// entity of that cell.
bool ParseScenarioLine(const TWords& words, SScenarioMap* pMap, std::string* pError) {
    const std::string& keyword = words[0];
    if (keyword == "header") return Header(words, &pMap->header, pError);
    if (keyword == "name") {
        if (words.size() != 2) return Fail(pError, "name takes one word");
        pMap->name = words[1];
        pMap->bNamed = true;
        return true;
    }
    // The three placement keywords fill their own parts of one array: origin 0 and 1, extra 2 to
    // 5, cellsize 6 and 7. WriteScenario emits the array from front to back, so these offsets are
    // also the file order.
    if (keyword == "origin") return Floats(words, 1, &pMap->afPlacement[0], 2, pError);
    if (keyword == "extra") return Floats(words, 1, &pMap->afPlacement[2], 4, pError);
    if (keyword == "cellsize") return Floats(words, 1, &pMap->afPlacement[6], 2, pError);
    if (keyword == "grid") {
        // The size is stored as given. It is not compared with the cells listed, so a cell outside
        // it is still written.
        if (words.size() != 3) return Fail(pError, "grid takes columns and rows");
        return Ints(words, 1, pMap->aiGrid, 2, pError);
    }
    if (keyword == "cell") {
        if (words.size() != 5) return Fail(pError, "cell takes x, y, kind and walls");
        SCell cell;
        int32_t ai[3];
        if (!Ints(words, 1, ai, 3, pError)) return false;
        cell.iX = ai[0];
        cell.iY = ai[1];
        cell.iKind = ai[2];
        // Only the word auto becomes 255; an integer is kept as it is, so -1 is written as -1.
        if (words[4] == "auto") {
            cell.iWalls = 255;
        } else if (!ToInt32(words[4], &cell.iWalls)) {
            return Fail(pError, "'" + words[4] + "' are no walls");
        }
        pMap->cells.push_back(cell);
        return true;
    }
    if (keyword == "entity") {
        if (pMap->cells.empty()) return Fail(pError, "an entity before any cell");
        if (words.size() != 6 && words.size() != 8) {
            return Fail(pError, "entity takes a name, a class and x, y, z (and value <i>)");
        }
        SEntity entity;
        entity.name = words[1];
        entity.className = words[2];
        for (int i = 0; i < 3; ++i) {
            if (!ToFloat(words[3 + i], &entity.afPosition[i]))
                return Fail(pError, "'" + words[3 + i] + "' is no number");
        }
        // Eight words mean that the optional pair is there: words[6] must be "value" and words[7]
        // its integer. With six words iValue stays 0.
        if (words.size() == 8) {
            if (words[6] != "value" || !ToInt32(words[7], &entity.iValue)) return Fail(pError, "expected value <i>");
        }
        pMap->cells.back().entities.push_back(entity);
        return true;
    }
    if (keyword == "property") {
        // A new cell starts without entities, so a property right after a cell line is refused
        // even if an earlier cell has some.
        if (pMap->cells.empty() || pMap->cells.back().entities.empty()) {
            return Fail(pError, "a property before any entity");
        }
        if (words.size() != 3) return Fail(pError, "property takes a name and a text");
        pMap->cells.back().entities.back().properties.emplace_back(words[1], words[2]);
        return true;
    }
    return Fail(pError, "unknown keyword '" + keyword + "'");
}

bool WriteScenario(const SScenarioMap& map, SRecordWriter& writer, std::string* pError) {
    writer.pOut->insert(writer.pOut->end(), map.header.begin(), map.header.end());
    if (!WriteText(writer, map.name, pError)) return false;
    for (float f : map.afPlacement) writer.Float(f);
    writer.Int(map.aiGrid[0]);
    writer.Int(map.aiGrid[1]);
    writer.Int(int32_t(map.cells.size()));
    for (const SCell& cell : map.cells) {
        writer.Int(cell.iX);
        writer.Int(cell.iY);
        writer.Int(cell.iKind);
        // The source has no keyword for these two bytes and the float, so they are written as
        // zero. They must stay, because the walls and the entity count come after them.
        writer.Byte(0);
        writer.Byte(0);
        writer.Float(0.0f);
        writer.Int(cell.iWalls);
        writer.Int(int32_t(cell.entities.size()));
        for (const SEntity& entity : cell.entities) {
            if (!WriteText(writer, entity.name, pError) || !WriteText(writer, entity.className, pError)) return false;
            writer.Int(entity.iValue);
            for (float f : entity.afPosition) writer.Float(f);
            writer.Int(int32_t(entity.properties.size()));
            for (const auto& property : entity.properties) {
                if (!WriteText(writer, property.first, pError) || !WriteText(writer, property.second, pError)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

bool WriteLevelMinimap(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError) {
    // Clearing first means a parse error leaves the output empty, and the writer, which only
    // appends, starts at the first byte.
    pOut->clear();
    SLevel level;
    const auto handle = [&](const TWords& words, std::string* pLineError) {
        return ParseLevelLine(words, &level, pLineError);
    };
    if (!tools::level::ForEachSourceLine(text, handle, pError)) return false;
    SRecordWriter writer;
    writer.pOut = pOut;
    // A source without any sections or landmarks is valid and gives the header and two zero
    // counts.
    return WriteLevel(level, writer, pError);
}

bool WriteScenarioMap(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError) {
    pOut->clear();
    SScenarioMap map;
    const auto handle = [&](const TWords& words, std::string* pLineError) {
        return ParseScenarioLine(words, &map, pLineError);
    };
    if (!tools::level::ForEachSourceLine(text, handle, pError)) return false;
    // This can be checked only after the last line, since the name may stand anywhere. The message
    // therefore has no line number.
    if (!map.bNamed) return Fail(pError, "the source names no scenario (name <scenario>)");
    SRecordWriter writer;
    writer.pOut = pOut;
    return WriteScenario(map, writer, pError);
}

}  // namespace tools::minimap
