// Seeds of the collision readers: files from the level writer (empty, a room
// with hang-off, magnetic and segment records, a crowd sharing one corner, bad
// indices) and small Wavefront files.
#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/level/CollisionSource.h"

namespace tools::fuzzseeds {

namespace {

// Parses the text, then writes the parsed source to bytes. If either step fails it returns false
// before anything is appended, and the error text is dropped.
bool AddSource(std::vector<SFuzzSeed>& out, const char* szName, const std::string& text) {
    tools::level::SCollisionSource source;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::level::ParseCollisionSource(text, &source, &error) ||
        !tools::level::WriteCollisionFile(source, &bytes, &error))
        return false;
    AddSeed(out, szName, bytes.data(), bytes.size());
    return true;
}

bool BuildCollisionFiles(std::vector<SFuzzSeed>& out) {
    bool bOk = AddSource(out, "empty.bqvcd", "");
    // The && chain skips the remaining sources after the first failure and carries false to the
    // return.
    bOk = bOk && AddSource(out, "room.bqvcd",
                           "vertex 0 0 0\nvertex 10 0 0\nvertex 0 10 0\nvertex 0 0 10\n"
                           "polygon 0 1 2 Ground \"\"\npolygon 0 1 3 HANGOFF Rope01\n"
                           "polygon 0 2 3 MAGNETIC_LETFALL \"\"\npolygon 1 2 3 SLOWFALL#0.5 Door01 0\n"
                           "segment 5 0 0 1 0 0 1\nsegment 0 0 0 1 1 1 9\n");
    std::string crowd = "vertex 10 10 0\n";
    // Vertex 0 is the shared corner. Pass i adds vertices 2i-1 and 2i, so i=1 gives polygon 0 1 2
    // and i=40 gives polygon 0 79 80.
    for (int i = 1; i <= 40; ++i) {
        crowd += "vertex " + std::to_string(10 + i) + " 10 0\nvertex 10 " + std::to_string(10 + i) + " 0\n";
        crowd += "polygon 0 " + std::to_string(2 * i - 1) + " " + std::to_string(2 * i) + " Ground \"\"\n";
    }
    bOk = bOk && AddSource(out, "crowd.bqvcd", crowd);
    // Only vertex 0 exists, so the polygon's 7 is out of range. The parser and writer must let
    // such numbers through, or the whole target fails.
    bOk = bOk && AddSource(out, "badindex.bqvcd", "vertex 0 0 0\npolygon 0 0 7 Ground \"\"\nsegment 0 0 0 1 1 1 -3\n");
    // Wavefront indices count from 1, so 9 points past the three vertices.
    AddSeed(out, "cave.obj", std::string("v 0 0 0\nv 4 0 0 1\nv 0 4 0\nf 1/1 2/2 3/3\nf 1 2 3 3\nf 3 2 9\n"));
    AddSeed(out, "header.bqvcd", std::string("BQVCD001"));
    return bOk;
}

CSeedRegistrar s_registrar("collision_file", BuildCollisionFiles);

}  // namespace

}  // namespace tools::fuzzseeds
