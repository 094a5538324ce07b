// Camera-animation files ("QCAN", ".bccam"): a list of 100-byte camera
// records with their names, placement, aim point, lens values and curves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/RenderFileWriter.h"

namespace tools::render {

// Three curve references (x, y, z); an absent triple is reference 0, an
// absent curve inside a present triple too.
struct SCurveTripleSource {
    bool bPresent = false;
    std::array<std::optional<SCurveSource>, 3> curves;
};

struct SCameraSource {
    std::string name;
    uint32_t uWrap = 0;
    float fLength = 0.0f;
    float afPosition[3] = {};
    float afRotation[3] = {};
    float afScale[3] = {1, 1, 1};
    bool bAim = true;  // false: aim reference 0 (a damaged file)
    float afAim[3] = {};
    float fRoll = 0.0f;
    float fFieldOfView = 1.0f;
    float fAspect = 1.0f;
    float fNear = 1.0f;
    float fFar = 100.0f;
    bool bTransform = false;          // false: transform record reference 0
    SCurveTripleSource transform[3];  // translation, rotation, scale
    SCurveTripleSource aimCurves;
    std::optional<SCurveSource> lensCurves[5];  // roll, field of view, aspect, near, far
};

struct SCameraAnimationSource {
    std::vector<SCameraSource> cameras;
};

// Bytes of a camera record.
constexpr uint32_t kCameraRecordBytes = 100;

// The camera-animation file.
std::vector<uint8_t> WriteCameraAnimation(const SCameraAnimationSource& source);

}  // namespace tools::render
