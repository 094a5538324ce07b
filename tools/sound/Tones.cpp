// Sine notes and the tone list reader.
#include "tools/sound/Tones.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace tools::sound {

// Makes sine tones and reads the list that describes them. ReadToneList checks each line's ranges
// before it keeps the tone, and MakeTone relies on them: it divides by the rate and sizes its
// buffer from the seconds and channels without checks of its own.
std::vector<float> MakeTone(const STone& tone) {
    // The half rounds to the nearest whole frame.
    size_t uFrames = size_t(double(tone.fSeconds) * tone.iRate + 0.5);
    std::vector<float> frames(uFrames * size_t(tone.iChannels));
    // Without notes the result is silence of the requested length.
    if (tone.notes.empty() || uFrames == 0) return frames;
    // Rounded up so that the note index stays in range: 10 frames and 3 notes give 4 frames a
    // note, split 4, 4 and 2, and frame 9 still falls in note 2.
    size_t uPerNote = (uFrames + tone.notes.size() - 1) / tone.notes.size();
    const double kTwoPi = 6.283185307179586;
    for (size_t i = 0; i < uFrames; ++i) {
        size_t uNote = i / uPerNote;
        // Time restarts with each note, so every note begins at a zero of its sine.
        double dT = double(i - uNote * uPerNote) / tone.iRate;
        float fValue = float(tone.fAmplitude * std::sin(kTwoPi * tone.notes[uNote] * dT));
        for (int c = 0; c < tone.iChannels; ++c) frames[i * size_t(tone.iChannels) + size_t(c)] = fValue;
    }
    return frames;
}

bool ReadToneList(const std::string& path, std::vector<STone>& out, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    for (int iLine = 1; std::getline(file, line); ++iLine) {
        size_t uFirst = line.find_first_not_of(" \t\r");
        if (uFirst == std::string::npos || line[uFirst] == '#') continue;
        std::istringstream fields(line);
        STone tone;
        // A field that cannot be read leaves the stream failed, so no frequency is read either and
        // the check for empty notes rejects the line.
        fields >> tone.file >> tone.iChannels >> tone.iRate >> tone.fSeconds >> tone.fAmplitude;
        float fNote = 0.0f;
        while (fields >> fNote) tone.notes.push_back(fNote);
        // The negated comparisons also reject NaN. The name may not contain ".." or begin with a
        // slash, because the sound tool appends it to its output folder.
        bool bBad = tone.file.empty() || tone.iChannels < 1 || tone.iChannels > 2 || tone.iRate < 8000 ||
                    tone.iRate > 192000 || !(tone.fSeconds > 0.0f) || tone.fSeconds > 600.0f ||
                    !(tone.fAmplitude >= 0.0f && tone.fAmplitude <= 1.0f) || tone.notes.empty() ||
                    tone.file.find("..") != std::string::npos || tone.file[0] == '/';
        if (bBad) {
            error = path + ":" + std::to_string(iLine) +
                    ": expected <file.ogg> <channels 1-2> <rate> <seconds> "
                    "<amplitude 0-1> <frequency>...";
            return false;
        }
        out.push_back(tone);
    }
    return true;
}

}  // namespace tools::sound
