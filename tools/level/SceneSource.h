// The readable source of a scenario's scene description and its writer to
// the exact ".bqvsd" layout (little-endian): an 8-byte header; the models
// ("i" count, "sbbbifffffff" each); a second list of models the game ignores;
// a list of texts ("i" count, "s" each) it ignores; the lights ("i" count,
// "sbi" each); a last list of ignored texts.
//
// Source lines (words split at blanks; a word starting with "#" starts a
// comment; "..." quotes a word that holds blanks or is empty):
//   header <8 characters>                      optional, default "BQVSD001"
//   model <name> <renderable 0|1> <render flag 2 0|1> <render group> [<reserved byte> [<7 numbers>]]
//   ignoredmodel ...                           as model, into the second list
//   ignoredtext <text>                         into the first list of texts
//   light <name> <mask> [<reserved byte>]      the mask in decimal or 0x hexadecimal
//   lasttext <text>                            into the last list of texts
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::level {

struct SSceneModel {
    std::string name;
    uint8_t uRenderable = 1;
    uint8_t uReserved = 0;
    uint8_t uRenderFlag2 = 0;
    int32_t iRenderGroup = 0;
    float afValues[7] = {};
};

struct SSceneLight {
    std::string name;
    uint8_t uReserved = 0;
    uint32_t uMask = 0;
};

struct SSceneSource {
    std::string header = "BQVSD001";
    std::vector<SSceneModel> models;
    std::vector<SSceneModel> ignoredModels;
    std::vector<std::string> ignoredTexts;
    std::vector<SSceneLight> lights;
    std::vector<std::string> lastTexts;
};

// Longest text the file's text fields hold (a NUL follows it).
constexpr size_t kMaxSceneText = 127;

// Parses the source text; false with "line N: ..." in *pError.
bool ParseSceneSource(const std::string& text, SSceneSource* pOut, std::string* pError);
// Writes the file's bytes; false with *pError for a header not of 8 characters or a text that does not fit.
bool WriteSceneFile(const SSceneSource& source, std::vector<uint8_t>* pOut, std::string* pError);

}  // namespace tools::level
