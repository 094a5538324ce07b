// Sine notes and the tone list reader.
#include "tools/sound/Tones.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace tools::sound {

std::vector<float> MakeTone(const SToneSpec& spec) {
    size_t uFrames = size_t(double(spec.fSeconds) * spec.iRate + 0.5);
    std::vector<float> frames(uFrames * size_t(spec.iChannels));
    if (spec.notes.empty() || uFrames == 0) return frames;
    size_t uPerNote = (uFrames + spec.notes.size() - 1) / spec.notes.size();
    const double kTwoPi = 6.283185307179586;
    for (size_t i = 0; i < uFrames; ++i) {
        size_t uNote = i / uPerNote;
        double dT = double(i - uNote * uPerNote) / spec.iRate;
        float fValue = float(spec.fAmplitude * std::sin(kTwoPi * spec.notes[uNote] * dT));
        for (int c = 0; c < spec.iChannels; ++c) frames[i * size_t(spec.iChannels) + size_t(c)] = fValue;
    }
    return frames;
}

bool ReadToneList(const std::string& path, std::vector<SToneSpec>& out, std::string& error) {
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
        SToneSpec spec;
        fields >> spec.file >> spec.iChannels >> spec.iRate >> spec.fSeconds >> spec.fAmplitude;
        float fNote = 0.0f;
        while (fields >> fNote) spec.notes.push_back(fNote);
        bool bBad = spec.file.empty() || spec.iChannels < 1 || spec.iChannels > 2 || spec.iRate < 8000 ||
                    spec.iRate > 192000 || !(spec.fSeconds > 0.0f) || spec.fSeconds > 600.0f ||
                    !(spec.fAmplitude >= 0.0f && spec.fAmplitude <= 1.0f) || spec.notes.empty() ||
                    spec.file.find("..") != std::string::npos || spec.file[0] == '/';
        if (bBad) {
            error = path + ":" + std::to_string(iLine) + ": expected <file.ogg> <channels 1-2> <rate> <seconds> "
                    "<amplitude 0-1> <frequency>...";
            return false;
        }
        out.push_back(spec);
    }
    return true;
}

}  // namespace tools::sound
