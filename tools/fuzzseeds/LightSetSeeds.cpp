// Seeds of the light-set reader: sets from the render-file writer, empty,
// plain and with every curve member.
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/render/LightSetWriter.h"

namespace tools::fuzzseeds {

namespace {

tools::render::SCurveSource Keys(uint32_t uFormat, float fEnd) {
    tools::render::SCurveSource curve;
    curve.uFormat = uFormat;
    curve.keys = {{0.0f, 0.0f, 1.0f, -1.0f}, {fEnd * 0.5f, 2.0f, 0.0f, 0.0f}, {fEnd, 1.0f, -1.0f, 1.0f}};
    return curve;
}

void AddSet(std::vector<SFuzzSeed>& out, const char* szName, const tools::render::SLightSetSource& source) {
    const std::vector<uint8_t> bytes = tools::render::WriteLightSet(source);
    AddSeed(out, szName, bytes.data(), bytes.size());
}

bool BuildLightSets(std::vector<SFuzzSeed>& out) {
    // The braces make a default source, so this set has no lights added to it.
    AddSet(out, "empty.bclgt", {});

    tools::render::SLightSetSource plain;
    plain.lights.resize(2);
    plain.lights[0].name = "Key";
    plain.lights[0].iKind = 2;
    plain.lights[0].fDistanceStart = 10.0f;
    plain.lights[0].fDistanceEnd = 2.0f;
    // The second light sets nothing but its kind, so its name and distances keep their defaults.
    plain.lights[1].iKind = 4;
    AddSet(out, "plain.bclgt", plain);

    tools::render::SLightSetSource animated;
    tools::render::SLightSource light;
    light.name = "Fill";
    light.iLoopMode = 1;
    light.fLength = 2.0f;
    light.distanceStartCurve = Keys(0, 2.0f);
    light.distanceEndCurve = Keys(1, 3.0f);
    light.positionCurves.bPresent = true;
    // Slots one and three stay without a curve, so the set is marked present while only partly
    // filled.
    light.positionCurves.curves = {Keys(2, 1.0f), std::nullopt, Keys(0, 4.0f), std::nullopt};
    // Iterating by reference matters here: a copy would leave the light's own curve sets
    // unchanged.
    for (auto& set : light.colourCurves) {
        set.bPresent = true;
        set.curves = {Keys(0, 1.0f), Keys(1, 1.0f), Keys(2, 1.0f), Keys(0, 2.0f)};
    }
    light.directionCurves.bPresent = true;
    // Only the slot at index 2 is assigned; the others keep their default state.
    light.directionCurves.curves[2] = Keys(1, 2.0f);
    // Both lights are copies with the same curves. The name and loop mode are changed afterwards
    // so that they differ.
    animated.lights = {light, light};
    animated.lights[1].name = "Rim";
    animated.lights[1].iLoopMode = 2;
    AddSet(out, "animated.bclgt", animated);
    return true;
}

CSeedRegistrar s_registrar("light_set", BuildLightSets);

}  // namespace

}  // namespace tools::fuzzseeds
