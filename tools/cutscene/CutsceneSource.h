// The readable source of a cutscene file and its writer to the exact ".bqvcu"
// layout (little-endian, no padding): an 8-byte header, five texts, the
// scenario, skip, origin and light settings, the actor records, the camera
// animation, the light file and its records, the pair records and the
// optional tail, written up to its last field the source gives.
//
// Source lines (words split at blanks; "..." quotes a word with blanks or an
// empty one; a word starting with "#" starts a comment):
//   header <8 characters>          optional, default "BQVCU001"
//   action <name>                  next <name>     start <callback>   end <callback>
//   note <text>                    the fifth text, which the game does not use
//   keepscenario 0|1               skippable 0|1   defaultlight 0|1
//   origin <x> <y> <z>
//   actor <class file> <main 0|1> <in-game entity> <hand-back action> <hand-back nodes> <frame>
//   camera <camera animation path>
//   lightfile <path>
//   light <name> <casts shadows 0|1> <light-group mask>
//   pair <text> <text>
//   initfactor <f>  exitinterp <f>  initinterp <f>           the optional floats
//   musicstop 0|1  skipfade 0|1  skipstop 0|1  chainskip 0|1 the optional flags
//   cut <bytes>                    keeps only the first bytes of the file (test fixtures)
// Optional fields before the last one given are written with their defaults
// (floats -1; flags 1, 0, 1, 1). Texts longer than 127 characters are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::cutscene {

struct SActor {
    std::string classFile;
    uint8_t uMain = 0;
    std::string ingameEntity;
    std::string handBackAction;
    std::string handBackNodes;
    int32_t iHandBackFrame = -1;
};

struct SLight {
    std::string name;
    uint8_t uCastsShadows = 0;
    int32_t iMask = 0;
};

struct SCutsceneSource {
    std::string header = "BQVCU001";
    std::string action, next, start, end, note;
    uint8_t uKeepScenario = 0;
    uint8_t uSkippable = 0;
    float afOrigin[3] = {0.0f, 0.0f, 0.0f};
    uint8_t uDefaultLight = 0;
    std::vector<SActor> actors;
    std::string camera;
    std::string lightFile;
    std::vector<SLight> lights;
    std::vector<std::pair<std::string, std::string>> pairs;
    // The optional tail in file order: three floats, then four flags.
    float afTail[3] = {-1.0f, -1.0f, -1.0f};
    uint8_t auFlags[4] = {1, 0, 1, 1};
    // How many optional fields are written (0 to 7).
    int32_t iTailFields = 0;
    // Bytes kept of the file; negative: all.
    int64_t iCut = -1;
};

// Longest text the file's text fields hold (a NUL follows it).
constexpr size_t kMaxCutsceneText = 127;
// Number of optional fields.
constexpr int32_t kTailFieldCount = 7;

// Parses the source text; false with "line N: ..." in *pError.
bool ParseCutsceneSource(const std::string& text, SCutsceneSource* pOut, std::string* pError);
// Writes the file's bytes; false with *pError for a header not of 8 characters or a text too long.
bool WriteCutsceneFile(const SCutsceneSource& source, std::vector<uint8_t>* pOut, std::string* pError);

}  // namespace tools::cutscene
