// The easing language: a text of one-letter operations that reshapes a
// parameter from 0 to 1. GUI animation, camera moves and scripted fades name
// their curves this way ("2i", "sz", ...).
//
// Letters, applied left to right to v (which starts as x; x stays the input):
//   2 v^2            C g(2v-1)        I v(1-x)         O v g
//   P (1-x)(2v-1)    R random in [-v, v]               S SqrtInOut(v)
//   a v^2(2-v)       d 1 below 0.1, else 1.1v-0.1      i 1-v
//   o 2v below 0.5, else 2-2v         q sqrt(v)        r random in [0, v]
//   s EaseInOutQuad(v)                z 2v-1
// where g = 2x below 0.5, else 2-2x. Other characters change nothing. At x
// exactly 1 the result snaps to 0 or 1 when within 0.00001 of it. R and r draw
// from the project's random source (base/math/Random.h).
#pragma once

namespace base::math {

// Reshapes x by the codes; a null or empty text returns x.
float EvaluateEasingCodes(const char* codes, float x);
// Square-root ease in and out: v < 0.5 gives sqrt(v / 2), else 1 - sqrt(0.5 - v / 2).
float SqrtInOut(float v);
// Quadratic ease in and out: v < 0.5 gives 2 v^2, else 4 v - 2 v^2 - 1.
float EaseInOutQuad(float v);

}  // namespace base::math
