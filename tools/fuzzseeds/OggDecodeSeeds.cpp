// Seeds of the Ogg Vorbis decoder: tones written and encoded by the sound
// tool's own code (mono, stereo, two notes), one truncated and one damaged.
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"

namespace tools::fuzzseeds {

namespace {

bool Encode(int iChannels, int iRate, float fSeconds, std::vector<float> notes, std::vector<uint8_t>& out) {
    tools::sound::STone tone;
    tone.iChannels = iChannels;
    tone.iRate = iRate;
    tone.fSeconds = fSeconds;
    tone.notes = notes;
    return tools::sound::EncodeOgg(tools::sound::MakeTone(tone), iChannels, iRate, 0.1f, out);
}

bool BuildOggDecode(std::vector<SFuzzSeed>& out) {
    std::vector<uint8_t> mono, stereo;
    if (!Encode(1, 22050, 0.05f, {440.0f}, mono) || !Encode(2, 48000, 0.08f, {300.0f, 900.0f}, stereo)) return false;
    AddSeed(out, "mono.ogg", mono.data(), mono.size());
    AddSeed(out, "stereo.ogg", stereo.data(), stereo.size());
    AddSeed(out, "truncated.ogg", stereo.data(), stereo.size() * 2 / 3);
    std::vector<uint8_t> damaged = stereo;
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 32 && i < damaged.size(); ++i) damaged[i] ^= 0xA5;
    AddSeed(out, "damaged.ogg", damaged.data(), damaged.size());
    return true;
}

CSeedRegistrar s_registrar("ogg_decode", BuildOggDecode);

}  // namespace

}  // namespace tools::fuzzseeds
