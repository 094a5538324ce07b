// The readable source of model files; lines of whitespace-separated words,
// "#" starts a comment; indices count from 0 within their own kind, -1 is none:
//
//   model
//   vbuffer FLAGS [SIZE]            a vertex buffer (size: its data's by default)
//   ibuffer FLAGS [SIZE]            an index buffer
//   floats 1.0 -1.0 ...             32-bit floats appended to the last buffer's data
//   shorts 0 1 2 ...                16-bit values appended to the last buffer's data
//   attribute BUFFER ID OFFSET STRIDE COUNT TYPE VERTICES
//                                   a vertex attribute over the buffer's data
//   indices BUFFER COUNT LOCK KIND WIDTH
//                                   an index stream (format: kind << 16 | width) over the buffer's data
//   mesh                            a mesh; the lines below fill it
//   translate X Y Z                 the local matrix's translation
//   box X Y Z                       the box size
//   vector X Y Z                    the mesh vector
//   stream ATTRIBUTE                a vertex stream of the mesh
//   part STREAM SKINNING COUNT [BONE ...]
//   material NAME [PROGRAM]         a material definition
//   switch NAME                     the last material's switch name (a render parameter)
//   colour R G B A                  the last material's constant colour 0 (parameter block at 88)
//   flags FLAGS                     the last material's pass flags (1 opaque, 2 blended)
//   cull MODE                       the last material's cull mode (2 counter-clockwise, 4 none, others clockwise)
//   group NAME VISIBLE              a mesh group
//   draw MESH MATERIAL [GROUP [LAYER]]
//                                   a draw entry; its layer byte sorts it, and layer 0 (the default) is not drawn
//   node TX TY TZ RX RY RZ SX SY SZ a node
//   skeleton                        a skeleton record, even without bones
//   bone NAME PARENT|- NODE SKIN    a bone of the skeleton (which then exists)
//   bonedata F1 ... F12             a bone data record of the last bone (reference 0, twelve floats)
//   values NAME V ...               a named value block of 32-bit words
//   matanim MATERIAL NAME KIND WRAP LENGTH SLOT
//                                   a material animation (kind 0 texture mapper, 1 colour)
//   curve FORMAT BEFORE KEY ...     a curve of the last material animation (AnimationSource.h
//                                   describes keys): kind 0 takes five (pair, single, pair), kind 1 four
//   curve none                      no curve (a pair or set of none only is reference 0)
#pragma once

#include <string>
#include <string_view>

#include "tools/render/ModelWriter.h"

namespace tools::render {

// Reads a model source; false with a message naming the line.
bool ParseModelSource(std::string_view text, SModelSource& source, std::string& error);

}  // namespace tools::render
