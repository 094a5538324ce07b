// Seeds of the world-object records: a collision record with rotation and
// flags, a collision mask, a positional sound's values and candidates, an
// area sound's trigger record, and a thrower trap's class and level records,
// its two weapons, hacked values and sound values, and a trap group's box.
#include <cstdint>
#include <vector>

#include "base/file/RntFile.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

// Serialises hand-picked values through CRntFile format strings and stores each result as a seed
// led by two bytes, a kind and a message. Build fills a separate stream for each record and hands
// it to AddStream, which copies the two bytes and then the stream's contents into one buffer. The
// kinds run from 0 to 5, and the same message number can stand for different layouts under
// different kinds. The registrar at the end ties Build to the name "object_params".
void AddStream(std::vector<SFuzzSeed>& out, const char* pName, uint8_t uKind, uint8_t uMessage,
               base::file::CRntFile& stream) {
    std::vector<uint8_t> bytes{uKind, uMessage};
    bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + stream.GetSize());
    AddSeed(out, pName, bytes.data(), bytes.size());
}

bool Build(std::vector<SFuzzSeed>& out) {
    base::file::CRntFile collision;
    // Letters and arguments pair off in order, so a change to one needs the same change to the
    // other: s takes the name, fff 0, 50, 0, b false, fff 0, 1.57, 0 and b true.
    collision.WriteFormat("sfffbfffb", "Crate.obj", 0.0f, 50.0f, 0.0f, false, 0.0f, 1.57f, 0.0f, true);
    AddStream(out, "collision.bin", 0, 0, collision);

    base::file::CRntFile mask;
    mask.WriteFormat("s", "PLAYER|AI");
    AddStream(out, "mask.bin", 0, 4, mask);

    base::file::CRntFile values;
    values.WriteFormat("ffff", 0.8f, 1.0f, 500.0f, 2000.0f);
    AddStream(out, "sound_values.bin", 1, 1, values);

    base::file::CRntFile candidates;
    // The third text is empty, so the list ends with a blank candidate after two named ones.
    candidates.WriteFormat("sss", "sfx/drip1.wav", "sfx/drip2.wav", "");
    AddStream(out, "candidates.bin", 1, 4, candidates);

    base::file::CRntFile area;
    area.WriteFormat("fffsbsssssbbbbb", 200.0f, 100.0f, 300.0f, "Group", true, "Enabled", "Disabled", "Enter", "Exit",
                     "AllExit", false, true, false, true, false);
    AddStream(out, "area.bin", 2, 1, area);

    base::file::CRntFile trapClass;
    trapClass.WriteFormat("ffsff", 2.0f, 1.0f, "Jet", 0.5f, 0.25f);
    AddStream(out, "trap_class.bin", 3, 0, trapClass);

    base::file::CRntFile trapLevel;
    trapLevel.WriteFormat("bfffffssiifb", 1, 3.0f, 0.5f, 12.0f, -2.0f, 600.0f, "Spikes", "GroupA", 2, 3, 0.25f, 1);
    AddStream(out, "trap_level.bin", 3, 1, trapLevel);

    base::file::CRntFile projectile;
    // The leading int 0 sets this record apart from trap_stream.bin, which has the same kind and
    // message but starts with 1 and goes on with another layout.
    projectile.WriteFormat("ifibsfffbfb", 0, 5.0f, 1, 0, "Bolt", 800.0f, 3.0f, 10.0f, 1, -1000.0f, 1);
    AddStream(out, "trap_projectile.bin", 3, 2, projectile);

    base::file::CRntFile stream;
    stream.WriteFormat("ifibffffffff", 1, 30.0f, 2, 1, 2.0f, 0.25f, 0.5f, 100.0f, 80.0f, 900.0f, 0.0f, 2.0f);
    // This call appends to the same stream, so the 12 values above and these 14 form one record.
    stream.WriteFormat("fffffffbbsbbff", 0.5f, 0.0f, 20.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1, 1, "Burn", 1, 1, 300.0f, 300.0f);
    AddStream(out, "trap_stream.bin", 3, 2, stream);

    base::file::CRntFile hacked;
    hacked.WriteFormat("fffffs", 10.0f, 0.5f, 1.0f, 0.25f, 1.0f, "STEAM");
    AddStream(out, "trap_hacked.bin", 3, 3, hacked);

    base::file::CRntFile sound;
    sound.WriteFormat("sbfffff", "sfx/hiss.wav", 1, 0.8f, 500.0f, 5000.0f, 0.1f, 0.1f);
    AddStream(out, "trap_sound.bin", 3, 4, sound);

    base::file::CRntFile nodes;
    nodes.WriteFormat("ss", "Nozzle", "origin");
    AddStream(out, "trap_nodes.bin", 4, 1, nodes);

    base::file::CRntFile group;
    group.WriteFormat("bffffff", 1, 0.0f, 50.0f, 0.0f, 200.0f, 50.0f, 100.0f);
    AddStream(out, "trap_group.bin", 5, 0, group);
    return true;
}

CSeedRegistrar s_registrar("object_params", Build);

}  // namespace

}  // namespace tools::fuzzseeds
