// The level writer's field-run files as fuzz seeds.
#pragma once

#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/level/RecordSource.h"

namespace tools::fuzzseeds {

// Adds the file the source text makes; false for a bad source.
inline bool AddRecordSource(std::vector<SFuzzSeed>& out, const char* szName, const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::level::WriteRecordFile(text, &bytes, &error)) return false;
    AddSeed(out, szName, bytes.data(), bytes.size());
    return true;
}

}  // namespace tools::fuzzseeds
