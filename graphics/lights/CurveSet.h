// Animated values of lights, camera and material animations: one value, or a
// set of three or four, each driven by its own curve channel.
#pragma once

#include <cstdint>

#include "graphics/curves/KeyCurve.h"

namespace qvapi::light {

// One value and its channel.
struct TCurveChannel1 {
    float fValue = 0.0f;
    TCurveChannel channel;
};

// Three values (x, y, z) and their channels.
struct TCurveSet3 {
    float afValues[3] = {};
    TCurveChannel aChannels[3];
};

// Four values (red, green, blue, alpha) and their channels.
struct TCurveSet4 {
    float afValues[4] = {};
    TCurveChannel aChannels[4];
};

// Evaluates every channel of the set at the time into the set's values.
void EvaluateCurveSet3(TCurveSet3& set, float fTime);
void EvaluateCurveSet4(TCurveSet4& set, float fTime);

}  // namespace qvapi::light
