// Seeds of the skeletal-animation reader: files from the render-file writer,
// empty, one rotation-only track, and tracks with every triple.
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/render/SkeletalAnimationWriter.h"

namespace tools::fuzzseeds {

namespace {

// Builds three animation files in memory and adds each as a seed: an empty one, one with a single
// curve, and one with three tracks. Keys makes the curves, BuildSkeletalAnimations sets them into
// a source, and AddFile turns that source into bytes and adds them.
tools::render::SCurveSource Keys(uint32_t uFormat, float fEnd) {
    tools::render::SCurveSource curve;
    curve.uFormat = uFormat;
    // The first number of a key runs from 0 over the middle to fEnd: with fEnd 10 the three keys
    // stand at 0, 5 and 10.
    curve.keys = {{0.0f, 0.0f, 1.0f, -1.0f}, {fEnd * 0.5f, 2.0f, 0.0f, 0.0f}, {fEnd, 1.0f, -1.0f, 1.0f}};
    return curve;
}

void AddFile(std::vector<SFuzzSeed>& out, const char* szName, const tools::render::SSkeletalAnimationSource& source) {
    const std::vector<uint8_t> bytes = tools::render::WriteSkeletalAnimation(source);
    AddSeed(out, szName, bytes.data(), bytes.size());
}

bool BuildSkeletalAnimations(std::vector<SFuzzSeed>& out) {
    AddFile(out, "empty.bcskla", {});

    tools::render::SSkeletalAnimationSource turn;
    turn.uWrap = 1;
    turn.fLength = 10.0f;
    // The track must exist before the lines below index it.
    turn.tracks.resize(1);
    turn.tracks[0].name = "Arm";
    turn.tracks[0].triples[1].bPresent = true;
    turn.tracks[0].triples[1].curves[0] = Keys(0, 10.0f);
    AddFile(out, "turn.bcskla", turn);

    tools::render::SSkeletalAnimationSource walk;
    walk.uWrap = 2;
    walk.fLength = 4.0f;
    for (const char* szName : {"Hip", "Leg", "Foot"}) {
        tools::render::SBoneTrackSource track;
        track.name = szName;
        for (uint32_t t = 0; t < 3; ++t) {
            track.triples[t].bPresent = true;
            // The first curve's format follows the triple, so 0, 1 and 2 all occur. The middle
            // curve is left out, and the third ends at 2, half the file's length of 4.
            track.triples[t].curves = {Keys(t, 4.0f), std::nullopt, Keys(2, 2.0f)};
        }
        walk.tracks.push_back(track);
    }
    AddFile(out, "walk.bcskla", walk);
    return true;
}

CSeedRegistrar s_registrar("skeletal_animation", BuildSkeletalAnimations);

}  // namespace

}  // namespace tools::fuzzseeds
