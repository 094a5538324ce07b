// Seeds of the literal-file parser: entries, escapes, credit lines, a field
// past its limit and a final line without its line feed.
#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool BuildLiteralFile(std::vector<SFuzzSeed>& out) {
    const std::string header = "HEADER01";
    AddSeed(out, "entries.txt", header + "GUI_OK#x#OK\r\nGUI_BACK#x#Back\nGUI_OK#x#Again\nK#x\n#empty#name\n");
    AddSeed(out, "escapes.txt", header + "T#x#a\t#b\x01\nc\x02\rd\n");
    AddSeed(out, "credits.txt",
            header + "CREDIT_1#x#.\nCREDIT_2#x#Director\nCREDIT_3#x#Name\nCREDIT_4#x#_END_\nCREDIT_5#x#Thanks\n");
    AddSeed(out, "long.txt", header + "L#x#" + std::string(5000, 'a') + "\n");
    AddSeed(out, "unended.txt", header + "A#x#one\nB#x#two");
    AddSeed(out, "short.txt", std::string("HEAD"));
    return true;
}

CSeedRegistrar s_registrar("literal_file", BuildLiteralFile);

}  // namespace

}  // namespace tools::fuzzseeds
