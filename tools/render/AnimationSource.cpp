// Reading animation sources.
#include "tools/render/AnimationSource.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tools::render {

namespace {

// Parses line-based text sources of camera and skeletal animations into the source structures.
// SplitLines cuts the text into numbered lines of words, and the two Parse...AnimationSource
// functions walk these in order, with a CReader per line to check word counts, convert values and
// put the line number into errors. Both share ParseCurveWords for keys and AxisOf for curve
// targets. The text is stateful: a line applies to the camera or track opened last, so order
// matters. On failure the output keeps what was parsed so far.
struct SLine {
    uint32_t uNumber = 0;
    std::vector<std::string> words;
};

// Lines without words are dropped but still counted, so each returned line has at least one word
// and keeps its number in the text.
std::vector<SLine> SplitLines(std::string_view text) {
    std::vector<SLine> lines;
    std::istringstream stream{std::string(text)};
    std::string line;
    uint32_t uNumber = 0;
    while (std::getline(stream, line)) {
        ++uNumber;
        // Without a '#', find gives npos and the whole line is kept. A '#' starts a comment even
        // inside a word.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        SLine parsed{uNumber, {}};
        for (std::string word; words >> word;) parsed.words.push_back(word);
        if (!parsed.words.empty()) lines.push_back(std::move(parsed));
    }
    return lines;
}

// The whole word must be a number: "1.5x" fails because parsing stops at the 'x'. A value out of
// range fails through errno, which strtof sets but does not clear, hence the reset. The output is
// written even on failure.
bool ParseFloat(const std::string& word, float& out) {
    errno = 0;
    char* pEnd = nullptr;
    out = std::strtof(word.c_str(), &pEnd);
    return errno == 0 && pEnd != word.c_str() && *pEnd == 0;
}

// Only a leading "0x" selects base 16; otherwise the base is 10, so "010" is ten. The output is
// left alone on failure.
bool ParseUnsigned(const std::string& word, uint32_t& out) {
    errno = 0;
    char* pEnd = nullptr;
    const unsigned long long value = std::strtoull(word.c_str(), &pEnd, word.rfind("0x", 0) == 0 ? 16 : 10);
    // strtoull accepts a minus sign and wraps the value, so the sign has to be refused separately.
    if (errno != 0 || pEnd == word.c_str() || *pEnd != 0 || value > 0xFFFFFFFFull || word[0] == '-') return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// Reads the values of one line. Failing calls return false and set the error, so callers can
// return them directly or chain them with ||. It holds references only: the line and the error
// string must outlive it.
class CReader {
public:
    CReader(const SLine& line, std::string& error) : m_line(line), m_error(error) {}
    bool Fail(const std::string& message) {
        m_error = "line " + std::to_string(m_line.uNumber) + ": " + message;
        return false;
    }
    // There is always a first word, because SplitLines drops empty lines.
    const std::string& Key() const { return m_line.words[0]; }
    const std::vector<std::string>& Words() const { return m_line.words; }
    // The count leaves out the key word: "position 1 2 3" has four words and three values.
    bool Count(size_t uCount) {
        return m_line.words.size() == uCount + 1 || Fail("'" + Key() + "' takes " + std::to_string(uCount) + " values");
    }
    // Values before a bad one are already stored when this returns false.
    bool Floats(float* pOut, size_t uCount) {
        if (!Count(uCount)) return false;
        for (size_t i = 0; i < uCount; ++i) {
            if (!ParseFloat(m_line.words[i + 1], pOut[i])) return Fail("bad float '" + m_line.words[i + 1] + "'");
        }
        return true;
    }
    bool Unsigned(uint32_t& out) {
        return Count(1) && (ParseUnsigned(m_line.words[1], out) || Fail("bad number '" + m_line.words[1] + "'"));
    }
    // The curve starts at word 2, after 'curve' and its target.
    bool Curve(SCurveSource& curve) {
        std::string message;
        return ParseCurveWords(m_line.words, 2, curve, message) || Fail(message);
    }

private:
    const SLine& m_line;
    std::string& m_error;
};

// The axis of "name.x", "name.y" or "name.z" when the target starts with szName; -1 otherwise.
int AxisOf(const std::string& target, const char* szName) {
    // Exactly one character may follow the dot: "rotate.y" gives 1, while "rotate.yz" and "rotate"
    // give -1.
    const std::string prefix = std::string(szName) + ".";
    if (target.size() != prefix.size() + 1 || target.compare(0, prefix.size(), prefix) != 0) return -1;
    const char c = target.back();
    return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
}

// The curve's keys moved fShift later round a cycle of fLength and scaled by
// fScale: keys at the cycle's end are dropped, the one the shift brings to 0
// is repeated at the end. False when no key comes to 0.
bool ShiftCycle(SCurveSource& curve, float fLength, float fShift, float fScale) {
    std::vector<SCurveKey> keys;
    for (SCurveKey key : curve.keys) {
        // A key at fLength is the same point of the cycle as the one at 0, so keeping it would
        // double that key after the shift.
        if (key.fTime < 0.0f || key.fTime >= fLength) continue;
        // With length 30 and shift 15, keys at 0, 15 and 30 become 15 and 0, the last being
        // dropped. Sorted they are 0 and 15, and the copy appended below closes the cycle at 30.
        key.fTime = std::fmod(key.fTime + fShift, fLength);
        // fmod keeps the sign of its first argument: time 5 with shift -10 gives -5, which becomes
        // 25 in a cycle of 30.
        if (key.fTime < 0.0f) key.fTime += fLength;
        // Rounding can leave a key just short of the end that belongs at 0; without this it would
        // sort last and the check below would fail.
        if (std::fabs(key.fTime - fLength) < 1e-4f) key.fTime = 0.0f;
        key.fValue *= fScale;
        // Slopes scale with the values because the spacing of the keys in time is unchanged.
        key.fInSlope *= fScale;
        key.fOutSlope *= fScale;
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), [](const SCurveKey& a, const SCurveKey& b) { return a.fTime < b.fTime; });
    // The curve is still untouched here, so a failed shift does not alter it.
    if (keys.empty() || std::fabs(keys.front().fTime) > 1e-4f) return false;
    SCurveKey last = keys.front();
    last.fTime = fLength;
    keys.push_back(last);
    curve.keys = keys;
    // Replaces the old value before the first key, which was neither shifted nor scaled.
    curve.fValueBefore = keys.front().fValue;
    return true;
}

bool StartsWithKind(const std::vector<SLine>& lines, const char* szKind, std::string& error) {
    if (!lines.empty() && lines[0].words.size() == 1 && lines[0].words[0] == szKind) return true;
    error = std::string("the source does not start with '") + szKind + "'";
    return false;
}

}  // namespace

// Reads FORMAT, BEFORE and then the keys from words[uFrom] on. The curve may be partly changed on
// failure. A curve without keys is accepted.
bool ParseCurveWords(const std::vector<std::string>& words, size_t uFrom, SCurveSource& curve, std::string& error) {
    // Also keeps the subtraction for uValues from going below zero.
    if (words.size() < uFrom + 2) {
        error = "a curve takes FORMAT BEFORE and its keys";
        return false;
    }
    if (!ParseUnsigned(words[uFrom], curve.uFormat) || curve.uFormat > 2) {
        error = "curve formats are 0, 1 and 2";
        return false;
    }
    if (!ParseFloat(words[uFrom + 1], curve.fValueBefore)) {
        error = "bad float '" + words[uFrom + 1] + "'";
        return false;
    }
    // A key is time and value in format 0, time, slope and value in format 1, and time, in slope,
    // out slope and value in format 2.
    const size_t uPerKey = 2 + curve.uFormat;
    // For "curve translate.x 2 0 0 1 1 5" and uFrom 2, 8 - 2 - 2 leaves 4 values: one key at time
    // 0 with both slopes 1 and value 5.
    const size_t uValues = words.size() - uFrom - 2;
    if (uValues % uPerKey != 0) {
        error = "keys of format " + std::to_string(curve.uFormat) + " take " + std::to_string(uPerKey) + " values";
        return false;
    }
    curve.keys.clear();
    for (size_t i = uFrom + 2; i < words.size(); i += uPerKey) {
        float af[4] = {};
        for (size_t k = 0; k < uPerKey; ++k) {
            if (!ParseFloat(words[i + k], af[k])) {
                error = "bad float '" + words[i + k] + "'";
                return false;
            }
        }
        SCurveKey key;
        key.fTime = af[0];
        // The value comes last in each format, whatever the number of slopes before it.
        key.fValue = af[uPerKey - 1];
        // Format 1 has a single slope, which goes to fInSlope while fOutSlope becomes 0. Format 0
        // leaves fInSlope at the default of SCurveKey.
        if (curve.uFormat >= 1) key.fInSlope = af[1];
        key.fOutSlope = curve.uFormat == 2 ? af[2] : 0.0f;
        curve.keys.push_back(key);
    }
    return true;
}

// Cameras are appended to the source without clearing it first. Each 'camera' line opens one, and
// the lines after it fill that camera until the next.
bool ParseCameraAnimationSource(std::string_view text, SCameraAnimationSource& source, std::string& error) {
    const std::vector<SLine> lines = SplitLines(text);
    if (!StartsWithKind(lines, "cameras", error)) return false;
    for (size_t i = 1; i < lines.size(); ++i) {
        CReader r(lines[i], error);
        const std::string& key = r.Key();
        if (key == "camera") {
            if (!r.Count(1)) return false;
            source.cameras.emplace_back();
            source.cameras.back().name = r.Words()[1];
            continue;
        }
        // This check is what makes cameras.back() valid below.
        if (source.cameras.empty()) return r.Fail("'" + key + "' before any 'camera'");
        SCameraSource& camera = source.cameras.back();
        bool bOk = true;
        if (key == "wrap") {
            bOk = r.Unsigned(camera.uWrap);
        } else if (key == "length") {
            bOk = r.Floats(&camera.fLength, 1);
        } else if (key == "position") {
            bOk = r.Floats(camera.afPosition, 3);
        } else if (key == "rotation") {
            bOk = r.Floats(camera.afRotation, 3);
        } else if (key == "scale") {
            bOk = r.Floats(camera.afScale, 3);
        } else if (key == "aim") {
            // "aim none" switches the aim off and reads no values; any other form must give three
            // floats.
            camera.bAim = !(r.Words().size() == 2 && r.Words()[1] == "none");
            if (camera.bAim) bOk = r.Floats(camera.afAim, 3);
        } else if (key == "lens") {
            float af[5] = {};
            bOk = r.Floats(af, 5);
            // Copied even if Floats failed; bOk then ends the parse below.
            camera.fRoll = af[0];
            camera.fFieldOfView = af[1];
            camera.fAspect = af[2];
            camera.fNear = af[3];
            camera.fFar = af[4];
        } else if (key == "curve") {
            if (r.Words().size() < 2) return r.Fail("'curve' takes a target");
            const std::string& target = r.Words()[1];
            SCurveSource curve;
            // The keys are parsed before the target is looked up, so a line with both wrong
            // reports the keys.
            if (!r.Curve(curve)) return false;
            // The position in these arrays is the index into lensCurves and transform, so their
            // order must match what users of those arrays expect.
            static const char* const kLens[5] = {"roll", "fov", "aspect", "near", "far"};
            static const char* const kTransform[3] = {"translate", "rotate", "scale"};
            bool bFound = false;
            for (uint32_t t = 0; t < 3 && !bFound; ++t) {
                const int iAxis = AxisOf(target, kTransform[t]);
                if (iAxis < 0) continue;
                camera.bTransform = true;
                camera.transform[t].bPresent = true;
                // A second curve for the same target replaces the first.
                camera.transform[t].curves[iAxis] = curve;
                bFound = true;
            }
            // Aim curves are stored apart from the transform; bAim is not touched here.
            if (!bFound && AxisOf(target, "aim") >= 0) {
                camera.aimCurves.bPresent = true;
                camera.aimCurves.curves[AxisOf(target, "aim")] = curve;
                bFound = true;
            }
            for (uint32_t l = 0; l < 5 && !bFound; ++l) {
                // Lens targets have no axis, so the whole word must match.
                if (target != kLens[l]) continue;
                camera.lensCurves[l] = curve;
                bFound = true;
            }
            if (!bFound) bOk = r.Fail("unknown curve target '" + target + "'");
        } else {
            bOk = r.Fail("unknown word '" + key + "'");
        }
        if (!bOk) return false;
    }
    return true;
}

// Works like the camera parser with tracks in place of cameras, but 'wrap' and 'length' belong to
// the whole animation. A 'mirror' line derives a new track from an earlier one, so it needs both
// 'length' and that track above it.
bool ParseSkeletalAnimationSource(std::string_view text, SSkeletalAnimationSource& source, std::string& error) {
    const std::vector<SLine> lines = SplitLines(text);
    if (!StartsWithKind(lines, "skeletalanimation", error)) return false;
    for (size_t i = 1; i < lines.size(); ++i) {
        CReader r(lines[i], error);
        const std::string& key = r.Key();
        bool bOk = true;
        if (key == "wrap") {
            bOk = r.Unsigned(source.uWrap);
        } else if (key == "length") {
            bOk = r.Floats(&source.fLength, 1);
        } else if (key == "track") {
            bOk = r.Count(1);
            if (bOk) {
                source.tracks.emplace_back();
                source.tracks.back().name = r.Words()[1];
            }
        } else if (key == "curve") {
            // Keeps tracks.back() valid for the curve stored below.
            if (source.tracks.empty()) return r.Fail("'curve' before any 'track'");
            if (r.Words().size() < 2) return r.Fail("'curve' takes a target");
            const std::string& target = r.Words()[1];
            SCurveSource curve;
            if (!r.Curve(curve)) return false;
            static const char* const kTransform[3] = {"translate", "rotate", "scale"};
            bool bFound = false;
            for (uint32_t t = 0; t < 3 && !bFound; ++t) {
                const int iAxis = AxisOf(target, kTransform[t]);
                if (iAxis < 0) continue;
                source.tracks.back().triples[t].bPresent = true;
                source.tracks.back().triples[t].curves[iAxis] = curve;
                bFound = true;
            }
            if (!bFound) bOk = r.Fail("unknown curve target '" + target + "'");
        } else if (key == "mirror") {
            const std::vector<std::string>& words = r.Words();
            if (words.size() != 4 && words.size() != 5) return r.Fail("'mirror' takes TRACK SOURCE SHIFT [SCALE]");
            float fShift = 0.0f;
            // Stays 1 when SCALE is left out, so values and slopes are copied unchanged.
            float fScale = 1.0f;
            if (!ParseFloat(words[3], fShift) || (words.size() == 5 && !ParseFloat(words[4], fScale)))
                return r.Fail("bad float in 'mirror'");
            // ShiftCycle takes times modulo the length, and fmod by zero gives no usable time.
            if (source.fLength <= 0.0f) return r.Fail("'mirror' needs the 'length' first");
            const SBoneTrackSource* pFrom = nullptr;
            for (const SBoneTrackSource& track : source.tracks) {
                // The loop does not stop at a match, so the last track of that name is used.
                if (track.name == words[2]) pFrom = &track;
            }
            if (pFrom == nullptr) return r.Fail("no track '" + words[2] + "' before it");
            // A copy, so the source track keeps its keys and the push_back below cannot invalidate
            // what is being edited.
            SBoneTrackSource track = *pFrom;
            track.name = words[1];
            for (SCurveTripleSource& triple : track.triples) {
                for (auto& curve : triple.curves) {
                    // Absent curves stay absent. Shift and scale apply alike to translate, rotate
                    // and scale curves.
                    if (curve && !ShiftCycle(*curve, source.fLength, fShift, fScale))
                        return r.Fail("a mirrored curve needs a key that the shift brings to frame 0");
                }
            }
            // Added only once all its curves have shifted. It is now the last track, so 'curve'
            // lines that follow apply to it.
            source.tracks.push_back(track);
        } else {
            bOk = r.Fail("unknown word '" + key + "'");
        }
        if (!bOk) return false;
    }
    return true;
}

}  // namespace tools::render
