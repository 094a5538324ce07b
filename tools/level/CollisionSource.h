// The readable source of a scenario's collision file and its writer to the
// exact ".bqvcd" layout (little-endian): an 8-byte header, the vertices
// ("i" count, "fff" each), the polygons ("i" count, "iiissb" each) and the
// segments ("i" count, "ffffffi" each).
//
// Source lines (words split at blanks; a word starting with "#" starts a
// comment, so "MOVING_FLOOR#120" is a name; "..." quotes a word that holds
// blanks, starts with "#" or is empty):
//   header <8 characters>                       optional, default "BQVCD001"
//   vertex <x> <y> <z>
//   polygon <v0> <v1> <v2> <name> <collision ID> [<enabled 0|1>]
//   segment <sx> <sy> <sz> <ex> <ey> <ez> <polygon index>
// Indices are written as given (0-based), so damaged files can be made too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::level {

struct SCollisionPolygon {
    int32_t aiVertex[3] = {0, 0, 0};
    std::string name;
    std::string collisionID;
    uint8_t uEnabled = 1;
};

struct SCollisionSegment {
    float afStart[3] = {0.0f, 0.0f, 0.0f};
    float afEnd[3] = {0.0f, 0.0f, 0.0f};
    int32_t iPolygon = 0;
};

struct SCollisionSource {
    std::string header = "BQVCD001";
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<SCollisionPolygon> polygons;
    std::vector<SCollisionSegment> segments;
};

// Longest text the file's text fields hold (a NUL follows it).
constexpr size_t kMaxCollisionText = 127;

// Parses the source text; false with "line N: ..." in *pError.
bool ParseCollisionSource(const std::string& text, SCollisionSource* pOut, std::string* pError);
// Writes the file's bytes; false with *pError for a header not of 8 characters or a text too long.
bool WriteCollisionFile(const SCollisionSource& source, std::vector<uint8_t>* pOut, std::string* pError);

}  // namespace tools::level
