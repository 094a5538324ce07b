// The readable source of particle-system files; lines of whitespace-separated
// words, "#" starts a comment; indices count from 0 within their own kind.
// Parameter words with a "." (or an exponent) are floats, others unsigned words:
//
//   particles
//   period SECONDS                  the step period (default 1/30)
//   set CAPACITY ORIENTATION WORLD  a particle set; the lines below fill it
//   lifetime F | alpha F | spin F
//   pivot X Y | texoffset X Y | texscale X Y
//   position X Y Z | rotation X Y Z | size X Y Z | sizescale X Y Z | velocity X Y Z | colour R G B
//   init TARGET KIND WORD ...       a modifier of the set's birth list
//   update TARGET KIND WORD ...     a modifier of the set's per-tick list
//   child KIND WORD ...             the child of the newest modifier (or of its newest child)
//   loop PERIOD DIRECTION           the newest modifier's loop-sampler record
//   curve BEFORE [T IN OUT V ...]   a curve of the newest modifier, keys of four floats
//   material NAME [PROGRAM [FLAGS]] a material definition
//   cull MODE                       the newest material's cull mode (2 counter-clockwise,
//                                   4 none, any other clockwise)
//   depth TEST WRITE FUNC           the newest material's depth test and write (0 or 1)
//                                   and compare function
//   link WORD SET MATERIAL          a draw link
//   emitter SET DURATION DELAY RATE RATEVAR INTERVAL INTERVALVAR SHAPE INNER
//           PX PY PZ RX RY RZ EX EY EZ
//   property NAME V ...             a named float property
#pragma once

#include <string>
#include <string_view>

#include "tools/render/ParticleWriter.h"

namespace tools::render {

// Reads a particle-system source; false with a message naming the line.
bool ParseParticleSource(std::string_view text, SParticleSystemSource& source, std::string& error);

}  // namespace tools::render
