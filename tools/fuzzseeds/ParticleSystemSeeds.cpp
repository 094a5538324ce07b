// Seeds of the particle-system reader: systems from the render tool's source
// and writer, with every modifier kind, nested children, curves, a pattern,
// emitters of each shape, links and properties.
#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/render/ParticleSource.h"

namespace tools::fuzzseeds {

namespace {

// Keeps one particle system as source text and turns it into reader input. BuildParticles parses
// the text into a source structure, has the writer serialise that into bytes, and adds the result
// as a seed. A second seed comes straight from a default-constructed source, without the parser.
// The parser reads the text at run time, so a mistake in it shows up as a failed build of the
// seeds, not as a compile error.
constexpr const char* kFire = R"(particles
period 0.05
set 16 2 0
lifetime 1.0
velocity 0.0 0.05 0.0
init 3 1 0.1 0.1 0.0 0.3 0.3 0.0 1
init 7 0 1.0
init 2 10 5
init 4 8 2.0 1
update 1 11
update 1 12
update 5 9 0.0 1.0 0.0 0.1
update 6 4 1 1.0 0 0
curve 1.0 0.0 0.0 0.0 1.0 1.0 0.0 0.0 0.0
curve 0.5 0.0 0.0 0.0 0.5
curve 0.0
update 10 4 2 2.0 0 0
loop 0.5 1
curve 1.0 0.0 0.0 0.0 1.0
curve 1.0 0.0 0.0 0.0 1.0
update 8 6 0 4.0 0 2 2 0 1 2 3
update 7 5 0.2 0.8 1.0 0.5 0.0
update 0 3
child 13 0.5
child 0 0.9
material Flame - 1
link 0 0 0
emitter 0 -1.0 0.0 2.5 0.5 0.0 0.2 1 0.5  0.0 0.0 0.0  0.1 0.2 0.3  1.0 0.0 1.0
emitter 0 1.0 0.2 1.0 0.0 0.1 0.0 3 0.0  0.0 1.0 0.0  0.0 0.0 0.0  1.0 1.0 1.0
emitter 0 -1.0 0.0 1.0 0.0 0.0 0.0 2 1.0  0.0 0.0 0.0  0.0 0.0 0.0  2.0 2.0 2.0
property MinPeriod 0.0166
property Preload 1.0 2.0
)";

bool BuildParticles(std::vector<SFuzzSeed>& out) {
    std::vector<uint8_t> bytes;
    std::string error;
    render::SParticleSystemSource fire;
    // The || stops at a failed parse, so the writer sees only a source that was parsed in full.
    if (!render::ParseParticleSource(kFire, fire, error) || !render::WriteParticleSystem(fire, bytes, error)) {
        return false;
    }
    AddSeed(out, "fire.bcptl", bytes.data(), bytes.size());
    render::SParticleSystemSource empty;
    if (!render::WriteParticleSystem(empty, bytes, error)) return false;
    AddSeed(out, "empty.bcptl", bytes.data(), bytes.size());
    return true;
}

CSeedRegistrar s_registrar("particle_system", BuildParticles);

}  // namespace

}  // namespace tools::fuzzseeds
