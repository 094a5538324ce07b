// The readable source of a figure: a skinned model of boxes, each box riding
// one bone of its skeleton rigidly and painted by a material of its own. Lines
// of whitespace-separated words, "#" starts a comment:
//
//   figure
//   program NAME                   the materials' program (every box's)
//   bounds X Y Z                   the meshes' box size (default 400 400 400)
//   bone NAME PARENT|- X Y Z [RX RY RZ]
//                                  a bone and its rest place in its parent's
//                                  frame (Euler angles in radians)
//   box BONE MATERIAL R G B X0 Y0 Z0 X1 Y1 Z1
//                                  a box from (X0, Y0, Z0) to (X1, Y1, Z1) in the
//                                  bone's frame, its material of that colour
//
// Every box is a mesh of its own (24 vertices with face normals, 36 indices in
// an index buffer of its own) whose one part follows its bone's matrix; the
// positions (attribute 0) and then the normals (attribute 1) of all boxes fill
// one vertex buffer. Materials are opaque, drawn from both sides, depth tested
// ("less") and written, so boxes and models cover one another by distance
// whatever order the draw lists give.
#pragma once

#include <string>
#include <string_view>

#include "tools/render/ModelWriter.h"

namespace tools::render {

// Reads a figure source into a model source; false with a message naming the line.
bool ParseFigureSource(std::string_view text, SModelSource& source, std::string& error);

}  // namespace tools::render
