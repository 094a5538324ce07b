// Seeds of the character-class reader: files from the class writer (empty
// class, components with start-up messages and effects, animations with
// tracks, events out of the frame range and a trailer) and a bare header.
#include <string>
#include <vector>

#include "tools/charclass/CharClassSource.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool AddSource(std::vector<SFuzzSeed>& out, const char* szName, const std::string& text) {
    tools::charclass::SCharClassSource source;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::charclass::ParseCharClassSource(text, &source, &error) ||
        !tools::charclass::WriteCharClassFile(source, &bytes, &error))
        return false;
    AddSeed(out, szName, bytes.data(), bytes.size());
    return true;
}

bool BuildCharClassFiles(std::vector<SFuzzSeed>& out) {
    bool bOk = AddSource(out, "empty.bqvad", "class Empty\n");
    bOk = bOk && AddSource(out, "hero.bqvad",
                           "class Hero Alt\nprop Pooleable b 1\nprop Radius f 40\n"
                           "component FX CFXComponent 10 30\nstartup FXCreateAndLink 0 1\nprop Param2 s fx/a.bps\n"
                           "prop Param5 i 5\nstartup FXForcePool 1 0\nprop Param1 s fx/b.bps\nprop Param2 i 7\n"
                           "anim Walk 8 anims/walk.ban 1 0 0 0 0.2 0 0 Idle DEFAULT\ntrack Hit\nrange 2 4\n"
                           "prop Power f 1\nrange 3 9\nevent 3 Step\nprop ID i 31\nprop FX s fx/dust.bps\n"
                           "event 12 Late\nevent -2 Early\nevent 0 First\n"
                           "bank sounds/hero.bnk\neventset Walk\nevent 1 Extra\neventset None\nevent 2 Lost\n");
    bOk = bOk && AddSource(out, "trailer.bqvad", "class Bare\ntrailer\n");
    AddSeed(out, "header.bqvad", std::string("BQVAD001"));
    return bOk;
}

CSeedRegistrar s_registrar("charclass_file", BuildCharClassFiles);

}  // namespace

}  // namespace tools::fuzzseeds
