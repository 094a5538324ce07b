// The readable sources of the minimap's definition files and their writers to
// the exact little-endian bytes: a level's minimap ".bqvmd" and a scenario's
// map ".bqvmsd". Counts are made from what the source lists.
//
// Level source lines (words split at blanks; "#" starts a comment; "..." quotes):
//   header <8 characters>                 the 8 header bytes ("BQVMD001" when absent)
//   section <name>                        a new section
//   scenario <name> [<first> <second>]    a scenario of the last section (integers 0)
//   transition <Left|Right|Up|Down> <target> [cost <f>] [exit <Left|Right|Up|Down|integer>]
//              [cell <x> <y>] [flag <byte>] [text <second text>]
//                                         a way out of the last scenario; a way not
//                                         listed is written as "" "" 2147483647 1.0 0 -1 -1,
//                                         as are the options not given
//   landmark <name> <section> <scenario> <x> <y>
//
// Scenario source lines:
//   header <8 characters>                 ("BQVMSD01" when absent)
//   name <scenario name>
//   origin <x> <y>                        world position of cell (0, 0)'s lower-left corner
//   cellsize <width> <height>
//   extra <f> <f> <f> <f>                 the four further placement floats (0)
//   grid <columns> <rows>
//   cell <x> <y> <kind> <walls|auto>      walls an integer (-1 and 255 mean automatic)
//   entity <name> <class> <x> <y> <z> [value <i>]   a logic entity of the last cell
//   property <name> <text>                a text property of the last entity
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::minimap {

// Parses a level source and writes its ".bqvmd" bytes; false with "line N: ..." in *pError.
bool WriteLevelMinimap(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError);
// Parses a scenario source and writes its ".bqvmsd" bytes; false with "line N: ..." in *pError.
bool WriteScenarioMap(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError);

}  // namespace tools::minimap
