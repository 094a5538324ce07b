// The readable source of render files. One file per source; lines of
// whitespace-separated words, "#" starts a comment. The first word names the
// kind:
//
//   texture
//   name gui/textures/white        the name text
//   value 7                        the word at 4 (default 0)
//   format 1 2                     engine format: class, kind
//   size 4 4                       width, height
//   levelcount 2                   the level count field (default: levels given)
//   nopixels                       no pixel data
//   level                          a level of RRGGBBAA pixels follows
//   FF0000FF 00FF00FF ...
//   raw                            a level of raw hex bytes follows
//   0A 0B ...
//
//   shaderpack
//   program                        a program follows
//   vertex 00 03 FE FF ...         vertex bytecode as hex bytes (none: no shader)
//   pixel 00 03 FF FF ...          pixel bytecode (none: the "ctrpixel" shader)
//   select KEY MASK PROGRAM        a selection record (hex words, program index)
//   default PROGRAM                the default program's index (default 0)
//   constant KIND NAME ID          a constant of kind 0 (vertex), 1 (pixel) or 2
//
//   model                          a model file: ModelSource.h describes its lines
//   figure                         a model of boxes on a skeleton: FigureSource.h describes its lines
//   lights                         a light-set file: LightSetSource.h describes its lines
//   cameras                        a camera-animation file: AnimationSource.h describes its lines
//   skeletalanimation              a skeletal-animation file: AnimationSource.h describes its lines
//
//   font
//   texture gui/fonts/atlas.bctex  the atlas texture's path
//   reference 01 02 ...            bytes of the reference at 24 (after a
//                                  'table': the table's reference at 4)
//   table NAME WIDTH HEIGHT        a symbol table and its texture size
//   range FIRST COUNT              its first code and number of codes
//   glyph X Y WIDTH HEIGHT         a glyph appended to its array
//   map 1 0 2 ...                  code-map entries appended (0: no glyph, n: glyph n - 1)
//
//   particles                      a particle system: ParticleSource.h describes its lines
//
// Numbers are decimal unless said otherwise ("0x" also works everywhere).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/render/FontWriter.h"
#include "tools/render/ShaderPackWriter.h"
#include "tools/render/TextureWriter.h"

namespace tools::render {

// Reads a texture source; false with a message naming the line.
bool ParseTextureSource(std::string_view text, STextureSource& source, std::string& error);
// Reads a shader-pack source; false with a message naming the line.
bool ParseShaderPackSource(std::string_view text, SShaderPackSource& source, std::string& error);
// Reads a font source; false with a message naming the line.
bool ParseFontSource(std::string_view text, SFontSource& source, std::string& error);
// The file of a source of any kind; false with a message.
bool BuildRenderFile(std::string_view text, std::vector<uint8_t>& out, std::string& error);

}  // namespace tools::render
