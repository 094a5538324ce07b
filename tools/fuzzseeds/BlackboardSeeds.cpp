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

// A saved profile file, whole and damaged the ways an interrupted or corrupted
// save leaves it: cut short, a section count larger than the file, bytes changed.
bool BuildDamagedSaves(std::vector<SFuzzSeed>& out) {
    CBlackboard save;
    save.SetString(CRntString("GAME"), CRntString("UserID"), "76561198000000042");
    save.SetString(CRntString("GAME"), CRntString("Description"), "RoomA 12%");
    save.SetFloat(CRntString("GAME"), CRntString("TotalPlayTime"), 3725.0f);
    save.SetInt(CRntString("Progress"), CRntString("Level"), 3);
    base::file::CRntFile stream;
    if (!save.Save(stream) || stream.GetSize() < 8) return false;
    const uint8_t* pData = stream.GetData();
    const std::vector<uint8_t> whole(pData, pData + stream.GetSize());
    AddSeed(out, "save-whole", whole.data(), whole.size());
    AddSeed(out, "save-cut-half", whole.data(), whole.size() / 2);
    AddSeed(out, "save-cut-last-byte", whole.data(), whole.size() - 1);
    AddSeed(out, "save-count-only", whole.data(), 4);
    std::vector<uint8_t> damaged = whole;
    damaged[0] = 0xFF;  // a section count far beyond the bytes
    damaged[1] = 0xFF;
    AddSeed(out, "save-count-too-large", damaged.data(), damaged.size());
    damaged = whole;
    for (size_t i = 4; i < damaged.size(); i += 7) damaged[i] ^= 0x5A;
    AddSeed(out, "save-bytes-changed", damaged.data(), damaged.size());
    return true;
}

bool BuildAll(std::vector<SFuzzSeed>& out) { return BuildBlackboards(out) && BuildDamagedSaves(out); }

CSeedRegistrar s_registrar("blackboard", BuildAll);

}  // namespace

}  // namespace tools::fuzzseeds
