// The readable sources of camera animations and skeletal animations; lines
// of whitespace-separated words, "#" starts a comment.
//
//   cameras                        a camera-animation file
//   camera NAME                    a camera; the lines below fill it
//   wrap MODE                      0 clamp, 1 repeat, 2 mirror
//   length L
//   position X Y Z
//   rotation X Y Z                 Euler angles, radians
//   scale X Y Z
//   aim X Y Z | aim none           the aim point ("none": reference 0, a damaged file)
//   lens ROLL FOV ASPECT NEAR FAR
//   curve TARGET FORMAT BEFORE KEY ...
//       TARGET: translate.x|y|z, rotate.x|y|z, scale.x|y|z (these make the
//       transform record), aim.x|y|z, roll, fov, aspect, near, far
//
//   skeletalanimation              a skeletal-animation file
//   wrap MODE
//   length L
//   track NAME                     a bone track; its curves follow
//   curve TARGET FORMAT BEFORE KEY ...
//       TARGET: translate.x|y|z, rotate.x|y|z, scale.x|y|z
//   mirror TRACK SOURCE SHIFT [SCALE]
//                                  a track of the curves of the track SOURCE
//                                  (given before), each moved SHIFT frames later
//                                  round the cycle of the length and its values
//                                  times SCALE (default 1): the other leg of a
//                                  walk. A key must come to frame 0.
//
// A curve's keys are FORMAT 0: time value; 1: time slope value; 2: time
// in-slope out-slope value. BEFORE is the value before the first key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/render/CameraAnimationWriter.h"
#include "tools/render/SkeletalAnimationWriter.h"

namespace tools::render {

// Reads a camera-animation source; false with a message naming the line.
bool ParseCameraAnimationSource(std::string_view text, SCameraAnimationSource& source, std::string& error);

// Reads a skeletal-animation source; false with a message naming the line.
bool ParseSkeletalAnimationSource(std::string_view text, SSkeletalAnimationSource& source, std::string& error);

// Reads the words of a curve line from word uFrom on (FORMAT BEFORE KEY ...);
// false with a message.
bool ParseCurveWords(const std::vector<std::string>& words, size_t uFrom, SCurveSource& curve, std::string& error);

}  // namespace tools::render
