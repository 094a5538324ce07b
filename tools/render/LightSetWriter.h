// Light-set files ("QLTG", ".bclgt"): a list of 156-byte light records with
// their names, values and the curves that animate them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/RenderFileWriter.h"

namespace tools::render {

// A set of three or four curve references; an absent set is reference 0,
// an absent curve inside a present set too.
struct SLightCurveSetSource {
    bool bPresent = false;
    std::array<std::optional<SCurveSource>, 4> curves;
};

struct SLightSource {
    std::string name;  // empty: reference 0
    int32_t iKind = 3;
    float fDistanceStart = 0.0f;
    float fDistanceEnd = 0.0f;
    float fAngleStart = 0.0f;
    float fAngleEnd = 0.0f;
    float fFactor = 1.0f;
    float afPosition[3] = {};
    float aafColours[4][4] = {};  // colours 0 to 3, RGBA
    float afDirection[3] = {};
    int32_t iLoopMode = 0;
    float fLength = 0.0f;
    std::optional<SCurveSource> distanceStartCurve;
    std::optional<SCurveSource> distanceEndCurve;
    SLightCurveSetSource positionCurves;   // three curves
    SLightCurveSetSource colourCurves[4];  // colours 0 to 3
    SLightCurveSetSource directionCurves;  // three curves
};

// Bytes of a light record.
constexpr uint32_t kLightRecordBytes = 156;

struct SLightSetSource {
    std::vector<SLightSource> lights;
};

// The light-set file.
std::vector<uint8_t> WriteLightSet(const SLightSetSource& source);

}  // namespace tools::render
