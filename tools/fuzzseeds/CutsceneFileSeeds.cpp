// Seeds of the cutscene reader: files from the cutscene writer (the required
// fields only, actors, lights and pairs with the whole optional tail, a file
// cut inside its actors) and a bare header.
#include <string>
#include <vector>

#include "tools/cutscene/CutsceneSource.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool AddSource(std::vector<SFuzzSeed>& out, const char* szName, const std::string& text) {
    tools::cutscene::SCutsceneSource source;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::cutscene::ParseCutsceneSource(text, &source, &error) ||
        !tools::cutscene::WriteCutsceneFile(source, &bytes, &error))
        return false;
    AddSeed(out, szName, bytes.data(), bytes.size());
    return true;
}

bool BuildCutsceneFiles(std::vector<SFuzzSeed>& out) {
    bool bOk = AddSource(out, "required.bqvcu", "action Take\ncamera \"\"\nlightfile \"\"\n");
    bOk = bOk &&
          AddSource(out, "full.bqvcu",
                    "action Take\nnext IntroB\nstart Intro.OnStart\nend Intro.OnEnd\nnote n\n"
                    "keepscenario 1\nskippable 1\norigin 1 2 3\ndefaultlight 1\n"
                    "actor actors/a/a.bqvad 1 GuardA Idle Root#Hand 12\nactor actors/b/b.bqvad 0 =Pick \"\" \"\" -1\n"
                    "camera cameras/a.bcanm\nlightfile lights/a.bclset\nlight LampA 1 3\nlight LampB 0 -1\n"
                    "pair a b\ninitfactor 0.5\nexitinterp 1\ninitinterp 2\nmusicstop 0\nskipfade 1\nskipstop 0\n"
                    "chainskip 0\n");
    bOk = bOk && AddSource(out, "cut.bqvcu", "action Take\nactor actors/a/a.bqvad 1 \"\" \"\" \"\" -1\ncut 40\n");
    AddSeed(out, "header.bqvcu", std::string("BQVCU001"));
    return bOk;
}

CSeedRegistrar s_registrar("cutscene_file", BuildCutsceneFiles);

}  // namespace

}  // namespace tools::fuzzseeds
