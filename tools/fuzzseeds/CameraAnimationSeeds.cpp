// Seeds of the camera-animation reader: files from the render-file writer,
// empty, one still camera, one with every curve, and two cameras.
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/render/CameraAnimationWriter.h"

namespace tools::fuzzseeds {

namespace {

// Builds four camera-animation files in memory and registers their builder as "camera_animation".
// Sources are filled in by hand, with Keys supplying the curves, and AddFile turns each into bytes
// and adds them as a seed. Later files reuse the sources of earlier ones, so the order of the
// steps in the builder matters.
tools::render::SCurveSource Keys(uint32_t uFormat, float fEnd) {
    tools::render::SCurveSource curve;
    curve.uFormat = uFormat;
    // The first numbers are 0, half of fEnd and fEnd: 0, 1 and 2 for an fEnd of 2.
    curve.keys = {{0.0f, 0.0f, 1.0f, -1.0f}, {fEnd * 0.5f, 2.0f, 0.0f, 0.0f}, {fEnd, 1.0f, -1.0f, 1.0f}};
    return curve;
}

void AddFile(std::vector<SFuzzSeed>& out, const char* szName, const tools::render::SCameraAnimationSource& source) {
    const std::vector<uint8_t> bytes = tools::render::WriteCameraAnimation(source);
    AddSeed(out, szName, bytes.data(), bytes.size());
}

bool BuildCameraAnimations(std::vector<SFuzzSeed>& out) {
    AddFile(out, "empty.bccam", {});

    tools::render::SCameraAnimationSource still;
    still.cameras.resize(1);
    still.cameras[0].name = "Overview";
    still.cameras[0].afPosition[2] = 10.0f;
    still.cameras[0].fRoll = 0.5f;
    AddFile(out, "still.bccam", still);

    tools::render::SCameraAnimationSource animated;
    tools::render::SCameraSource camera;
    camera.name = "Dolly";
    camera.uWrap = 1;
    camera.fLength = 2.0f;
    camera.bTransform = true;
    for (uint32_t t = 0; t < 3; ++t) {
        camera.transform[t].bPresent = true;
        // The middle curve is left out on purpose of variety within one transform, and t doubles
        // as the format of the first.
        camera.transform[t].curves = {Keys(t, 2.0f), std::nullopt, Keys(0, 1.0f)};
    }
    camera.aimCurves.bPresent = true;
    camera.aimCurves.curves[1] = Keys(1, 3.0f);
    // Gives formats 0, 1, 2, 0, 1 with ends from 1 to 5.
    for (uint32_t i = 0; i < 5; ++i) camera.lensCurves[i] = Keys(i % 3, 1.0f + float(i));
    animated.cameras = {camera};
    AddFile(out, "animated.bccam", animated);

    animated.cameras.push_back(still.cameras[0]);
    // Changed only after "animated.bccam" was added, so that seed keeps 1 and this one gets 2.
    animated.cameras[0].uWrap = 2;
    AddFile(out, "two.bccam", animated);
    return true;
}

CSeedRegistrar s_registrar("camera_animation", BuildCameraAnimations);

}  // namespace

}  // namespace tools::fuzzseeds
