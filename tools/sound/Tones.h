// Tones for sound data: sine notes of equal length, and the tone list format
// of the sound tool, one sound a line:
//   <file.ogg> <channels> <rate> <seconds> <amplitude> <frequency> [<frequency> ...]
// The seconds are shared equally by the notes; "#" starts a comment line.
#pragma once

#include <string>
#include <vector>

namespace tools::sound {

struct STone {
    std::string file;
    int iChannels = 1;
    int iRate = 48000;
    float fSeconds = 0.0f;
    float fAmplitude = 0.5f;
    std::vector<float> notes;  // Hz, played one after the other
};

// Interleaved frames of the notes (every channel the same).
std::vector<float> MakeTone(const STone& tone);
// Reads a tone list; false with a message naming the bad line.
bool ReadToneList(const std::string& path, std::vector<STone>& out, std::string& error);

}  // namespace tools::sound
