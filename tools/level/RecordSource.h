// The readable source of the level files that are plain runs of fields (the
// navigation graph ".bgph", the entity list ".bqvel", the logic file ".bqvld"
// and the sound file ".bqvnd") and its writer to their exact little-endian
// bytes. Counts are written as given, so damaged files can be made too.
//
// Source lines (words split at blanks; "#" starts a comment; "..." quotes):
//   header <8 characters>          eight bytes as they stand
//   <letters> <value> ...          one value per letter, in order (a line may
//                                  hold several such groups):
//       i  4-byte integer    f  4-byte float    b  one byte (0..255)
//       s  a text of at most 127 characters and its NUL
// For example "sffffff Start 0 0 0 0 190 0" writes a landmark record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::level {

// Parses the source text and writes the file's bytes; false with "line N: ..." in *pError.
bool WriteRecordFile(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError);

}  // namespace tools::level
