// Curve sets.
#include "graphics/lights/CurveSet.h"

namespace qvapi::light {

// Results stay in the set at the index of their channel, where CLight::Update copies them from
// after each evaluation.
void EvaluateCurveSet3(TCurveSet3& set, float fTime) {
    for (uint32_t i = 0; i < 3; ++i) set.afValues[i] = KeyCurve::Evaluate(set.aChannels[i], fTime);
}

void EvaluateCurveSet4(TCurveSet4& set, float fTime) {
    for (uint32_t i = 0; i < 4; ++i) set.afValues[i] = KeyCurve::Evaluate(set.aChannels[i], fTime);
}

}  // namespace qvapi::light
