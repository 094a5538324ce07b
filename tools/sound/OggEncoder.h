// Ogg Vorbis encoding of float frames with libvorbisenc, for the demo data
// and the test fixtures. The output is deterministic (fixed stream serial).
#pragma once

#include <cstdint>
#include <vector>

namespace tools::sound {

// Encodes interleaved frames (iChannels per frame) at iRate into an Ogg
// Vorbis file in memory; false when the encoder refuses the format.
bool EncodeOgg(const std::vector<float>& frames, int iChannels, int iRate, float fQuality, std::vector<uint8_t>& out);

}  // namespace tools::sound
