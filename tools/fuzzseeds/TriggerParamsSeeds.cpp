// Seeds of the trigger parameters: a full record with its optional tail, a
// checkpoint, and an activation condition with its triggered action; a
// breakable item's states and records, and a pick-up's record.
#include <cstdint>
#include <vector>

#include "base/file/RntFile.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

// Turns a written stream into a seed by putting one kind byte in front of its data. Build fills
// one stream for each kind from 0 to 5 and passes it here, so a seed's first byte tells which sort
// of record follows.
void AddStream(std::vector<SFuzzSeed>& out, const char* pName, uint8_t uKind, base::file::CRntFile& stream) {
    // The round brackets matter: they make one byte of value uKind, while braces would make two
    // bytes, 1 and uKind.
    std::vector<uint8_t> bytes(1, uKind);
    bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + stream.GetSize());
    AddSeed(out, pName, bytes.data(), bytes.size());
}

bool Build(std::vector<SFuzzSeed>& out) {
    base::file::CRntFile record;
    // Letters and values pair up in order, here fifteen of each; a changed format needs its values
    // changed with it.
    record.WriteFormat("fffsbsssssbbbbb", 200.0f, 100.0f, 300.0f, "Group", true, "Enabled", "Disabled", "Enter", "Exit",
                       "AllExit", false, true, false, true, false);
    // The optional tail goes into the same stream, so it ends up in the same seed as the record.
    record.WriteFormat("bbbbb", true, false, true, true, false);
    AddStream(out, "record.bin", 0, record);

    base::file::CRntFile checkpoint;
    checkpoint.WriteFormat("fffs", 400.0f, 200.0f, 300.0f, "StartPoint0");
    AddStream(out, "checkpoint.bin", 1, checkpoint);

    base::file::CRntFile condition;
    condition.WriteFormat("sibbbbbbs", "Gate", 1, true, false, true, false, true, false, "Hero");
    condition.WriteFormat("bssbsbsss", false, "", "OnGate", false, "", true, "", "", "");
    condition.WriteFormat("fbbs", 10.0f, false, false, "Hard");
    AddStream(out, "condition.bin", 2, condition);

    base::file::CRntFile states;
    // The leading 3 equals the number of float and text pairs after it; keep both in step when
    // adding a pair.
    states.WriteFormat("ifsfsfs", 3, 1.0f, "idle", 0.0f, ">CratePieces", 0.5f, "cracked");
    AddStream(out, "item_states.bin", 3, states);

    base::file::CRntFile item;
    item.WriteFormat("ffi", 0.5f, 2.0f, 1);
    AddStream(out, "item_record.bin", 4, item);

    base::file::CRntFile pickup;
    pickup.WriteFormat("sfbss", "ITEM_AMMO", 3.0f, true, "Boxes.OnTaken", "pickup.wav");
    AddStream(out, "pickup.bin", 5, pickup);
    return true;
}

CSeedRegistrar s_registrar("trigger_params", Build);

}  // namespace

}  // namespace tools::fuzzseeds
