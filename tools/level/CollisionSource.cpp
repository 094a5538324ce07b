// Parsing collision sources and writing collision files.
#include "tools/level/CollisionSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/common/LittleEndian.h"
#include "tools/level/SourceWords.h"

namespace tools::level {

namespace {

// Turns collision sources into file bytes in two stages that share SCollisionSource.
// ParseCollisionSource runs each line through this function, which checks the words and adds one
// header, vertex, polygon or segment; WriteCollisionFile then checks the filled structure and
// writes it out in the fixed order of the format. Lines of different kinds may therefore be mixed
// in the source, while the order within a kind is kept and decides the indices.
bool ParseLine(const std::vector<std::string>& words, SCollisionSource* pOut, std::string* pError) {
    const std::string& keyword = words[0];
    if (keyword == "header") {
        if (words.size() != 2 || words[1].size() != 8) {
            *pError = "header takes one word of 8 characters";
            return false;
        }
        pOut->header = words[1];
    } else if (keyword == "vertex") {
        float af[3];
        if (words.size() != 4 || !ToFloat(words[1], &af[0]) || !ToFloat(words[2], &af[1]) ||
            !ToFloat(words[3], &af[2])) {
            *pError = "vertex takes three numbers";
            return false;
        }
        // Added only once all three numbers have parsed, so the list keeps whole vertices.
        pOut->vertices.insert(pOut->vertices.end(), af, af + 3);
    } else if (keyword == "polygon") {
        SCollisionPolygon polygon;
        // Stays 1 when the optional seventh word is left out.
        int32_t iEnabled = 1;
        // The word count is tested first, so the later tests cannot read past the end. Indices
        // need only be integers; they are not compared with the number of vertices.
        if ((words.size() != 6 && words.size() != 7) || !ToInt32(words[1], &polygon.aiVertex[0]) ||
            !ToInt32(words[2], &polygon.aiVertex[1]) || !ToInt32(words[3], &polygon.aiVertex[2]) ||
            (words.size() == 7 && (!ToInt32(words[6], &iEnabled) || iEnabled < 0 || iEnabled > 1))) {
            *pError = "polygon takes three vertex indices, a name, a collision ID and an optional 0 or 1";
            return false;
        }
        polygon.name = words[4];
        polygon.collisionID = words[5];
        polygon.uEnabled = uint8_t(iEnabled);
        if (polygon.name.size() > kMaxCollisionText || polygon.collisionID.size() > kMaxCollisionText) {
            *pError = "a text longer than 127 characters";
            return false;
        }
        pOut->polygons.push_back(polygon);
    } else if (keyword == "segment") {
        SCollisionSegment segment;
        // Eight words are the keyword, six coordinates and the polygon index. A wrong count also
        // keeps the loop from running.
        bool bValid = words.size() == 8;
        for (int i = 0; bValid && i < 3; ++i) {
            // Start and end are read side by side: i = 0 takes words 1 and 4, i = 2 takes words 3
            // and 6.
            bValid = ToFloat(words[1 + i], &segment.afStart[i]) && ToFloat(words[4 + i], &segment.afEnd[i]);
        }
        if (!bValid || !ToInt32(words[7], &segment.iPolygon)) {
            *pError = "segment takes six numbers and a polygon index";
            return false;
        }
        pOut->segments.push_back(segment);
    } else {
        *pError = "unknown keyword '" + keyword + "'";
        return false;
    }
    return true;
}

void AppendFloat(std::vector<uint8_t>* pOut, float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    AppendWord(pOut, u);
}

// The NUL is the only mark of the text's end, so an empty text still takes one byte.
void AppendText(std::vector<uint8_t>* pOut, const std::string& text) {
    pOut->insert(pOut->end(), text.begin(), text.end());
    pOut->push_back(0);
}

}  // namespace

bool ParseCollisionSource(const std::string& text, SCollisionSource* pOut, std::string* pError) {
    *pOut = SCollisionSource();
    const auto handle = [&](const std::vector<std::string>& words, std::string* pLineError) {
        return ParseLine(words, pOut, pLineError);
    };
    return ForEachSourceLine(text, handle, pError);
}

// Repeats the checks on header and texts because a source may also be filled by code and not by
// the parser. They all come before the first write, so a refused source leaves *pOut unchanged.
bool WriteCollisionFile(const SCollisionSource& source, std::vector<uint8_t>* pOut, std::string* pError) {
    if (source.header.size() != 8) {
        *pError = "the header is not 8 characters long";
        return false;
    }
    if (source.vertices.size() % 3 != 0) {
        *pError = "the vertex list does not hold whole vertices";
        return false;
    }
    for (const SCollisionPolygon& polygon : source.polygons) {
        // A NUL inside a text would end the field early and shift everything read after it.
        if (polygon.name.size() > kMaxCollisionText || polygon.collisionID.size() > kMaxCollisionText ||
            polygon.name.find('\0') != std::string::npos || polygon.collisionID.find('\0') != std::string::npos) {
            *pError = "polygon text '" + polygon.name + "' does not fit a text field";
            return false;
        }
    }
    pOut->assign(source.header.begin(), source.header.end());
    // The list holds single floats but the file counts vertices: 6 floats give 2.
    AppendWord(pOut, uint32_t(source.vertices.size() / 3));
    for (float f : source.vertices) AppendFloat(pOut, f);
    AppendWord(pOut, uint32_t(source.polygons.size()));
    for (const SCollisionPolygon& polygon : source.polygons) {
        // The cast keeps the bits, so an index of -1 is written as 0xFFFFFFFF.
        for (int32_t iVertex : polygon.aiVertex) AppendWord(pOut, uint32_t(iVertex));
        AppendText(pOut, polygon.name);
        AppendText(pOut, polygon.collisionID);
        // One byte with no padding after it, so the next polygon starts right behind. With the
        // texts "A" and "B" a polygon takes 12 + 2 + 2 + 1 = 17 bytes.
        pOut->push_back(polygon.uEnabled);
    }
    AppendWord(pOut, uint32_t(source.segments.size()));
    for (const SCollisionSegment& segment : source.segments) {
        for (float f : segment.afStart) AppendFloat(pOut, f);
        for (float f : segment.afEnd) AppendFloat(pOut, f);
        AppendWord(pOut, uint32_t(segment.iPolygon));
    }
    return true;
}

}  // namespace tools::level
