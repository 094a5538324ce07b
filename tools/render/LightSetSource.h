// The readable source of a light set; lines of whitespace-separated words,
// "#" starts a comment:
//
//   lights
//   light NAME KIND                a light; KIND is directional, spot, omni or
//                                  ambient (or its number, 1 to 4)
//   colour R G B [A]               its four colours (A defaults to 1)
//   position X Y Z
//   direction X Y Z                the way the light shines
//   distance START END             the fall-off of omni and spot lights
//   angle START END                a spot's cone, degrees
//   factor F                       (default 1)
#pragma once

#include <string>
#include <string_view>

#include "tools/render/LightSetWriter.h"

namespace tools::render {

// Reads a light-set source; false with a message naming the line.
bool ParseLightSetSource(std::string_view text, SLightSetSource& source, std::string& error);

}  // namespace tools::render
