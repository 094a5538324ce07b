// Skeletal-animation files ("QANM", ".bcskla"): a wrap mode, a length, one
// track per bone name with translation, rotation and scale curve triples,
// and the list of every curve of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/CameraAnimationWriter.h"

namespace tools::render {

struct SBoneTrackSource {
    std::string name;
    SCurveTripleSource triples[3];  // translation, rotation (Euler), scale
};

struct SSkeletalAnimationSource {
    uint32_t uWrap = 0;
    float fLength = 0.0f;
    std::vector<SBoneTrackSource> tracks;
};

// The skeletal-animation file.
std::vector<uint8_t> WriteSkeletalAnimation(const SSkeletalAnimationSource& source);

}  // namespace tools::render
