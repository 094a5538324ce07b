// The readable source of an attack cache "cachedattacks.bqvca" and its writer
// to the exact little-endian bytes (no header): the attack count, then per
// attack its name, its frame count and one record of six floats per frame
// (minimum x, y, z, maximum x, y, z; zeros where the frame has no box).
//
// Source lines (words split at blanks; "#" starts a comment; "..." quotes):
//   count <n>                          the attack count written (default: the attacks listed)
//   attack <name> <frames>             a new attack of that many frames, every frame without a box
//   box <from> [<to>] <minx> <miny> <minz> <maxx> <maxy> <maxz>
//                                      the box of the frames from..to (both included) of the last
//                                      attack; x is the reach along the facing, y the height, z the depth
//   cut <bytes>                        the file is cut to that many bytes (damaged fixtures)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::attackcache {

// Parses a source and writes its bytes; false with "line N: ..." in *pError.
bool WriteAttackCache(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError);

}  // namespace tools::attackcache
