// Seeds of the blackboard stream: blackboards saved by their own writer.
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "game/core/blackboard/Blackboard.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

using base::global::CRntString;

namespace tools::fuzzseeds {

namespace {

bool SaveSeed(std::vector<SFuzzSeed>& out, const char* pszName, CBlackboard& board) {
    base::file::CRntFile stream;
    if (!board.Save(stream)) return false;
    AddSeed(out, pszName, stream.GetData(), stream.GetSize());
    return true;
}

bool BuildBlackboards(std::vector<SFuzzSeed>& out) {
    CBlackboard empty;
    if (!SaveSeed(out, "empty", empty)) return false;

    CBlackboard board;
    board.SetInt(CRntString("Player"), CRntString("lives"), 3);
    board.SetFloat(CRntString("Player"), CRntString("health"), 0.5f);
    board.SetBool(CRntString("level01"), CRntString("done"), true);
    board.SetString(CRntString("level01"), CRntString("checkpoint"), "gate");
    board.SetString(CRntString("Options"), CRntString("language"), std::string(140, 'e').c_str());
    uint8_t aBytes[5] = {9, 8, 7, 6, 5};
    board.SetCustom(CRntString("Options"), CRntString("keys"), sizeof(aBytes), aBytes);
    if (!SaveSeed(out, "sections", board)) return false;
    // Two sections whose names differ only in letter case.
    board.SetInt(CRntString("PLAYER"), CRntString("lives"), 4);
    return SaveSeed(out, "sections-again", board);
}

CSeedRegistrar s_registrar("blackboard", BuildBlackboards);

}  // namespace

}  // namespace tools::fuzzseeds
