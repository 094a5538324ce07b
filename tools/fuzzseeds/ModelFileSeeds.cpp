// Seeds of the model-file reader: models from the render tool's source and
// writer, a box with its buffers, mesh and skeleton, and one with material animations.
#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/render/ModelSource.h"

namespace tools::fuzzseeds {

namespace {

// This raw string goes to the parser exactly as it stands, so a note put inside it would become
// model text. The 16 floats make four vertices of four numbers, and the six shorts make two
// triangles sharing vertices 1 and 2.
constexpr const char* kQuad = R"(model
vbuffer 0
floats -1 -1 0.5 1  1 -1 0.5 1  -1 1 0.5 1  1 1 0.5 1
ibuffer 0
shorts 0 1 2 2 1 3
attribute 0 0 0 16 4 3 4
indices 0 6 0 1 2
mesh
box 2 2 0
stream 0
part 0 1 2 0 0
material Skin Basic
group Body 1
draw 0 0 0
node 0 1 0  0 0.5 0  1 1 1
bone Root - 0 1
bone Arm Root 0 0
values Tuning 1 2 3
)";

bool BuildModels(std::vector<SFuzzSeed>& out) {
    std::vector<uint8_t> bytes;
    std::string error;
    render::SModelSource quad;
    if (!render::ParseModelSource(kQuad, quad, error) || !render::WriteModel(quad, bytes, error)) return false;
    // The seed takes a copy, which lets the second model reuse the same byte vector.
    AddSeed(out, "quad.bcmdl", bytes.data(), bytes.size());

    // This model skips the text parser and fills the source structure directly, with one material
    // and no buffers or mesh added.
    render::SModelSource animated;
    animated.materials.emplace_back();
    animated.materials[0].name = "Glow";
    render::SCurveSource curve;
    curve.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    // The two animations differ in the number after the name, 1 and 0, and in their curves, four
    // and five.
    animated.materialAnimations.push_back({0, "Pulse", 1, 1, 30.0f, -1, {curve, curve, curve, curve}});
    animated.materialAnimations.push_back({0, "Scroll", 0, 0, 10.0f, 0, {curve, curve, curve, curve, curve}});
    if (!render::WriteModel(animated, bytes, error)) return false;
    AddSeed(out, "animated.bcmdl", bytes.data(), bytes.size());
    return true;
}

CSeedRegistrar s_registrar("model_file", BuildModels);

}  // namespace

}  // namespace tools::fuzzseeds
