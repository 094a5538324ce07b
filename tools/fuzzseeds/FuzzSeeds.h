// Seed inputs of the fuzz targets, made by the project's own writers. Each
// target's builder registers itself under the target's name; the seed tool
// writes every registered set to a folder and the replay tests run them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::fuzzseeds {

// One seed input: a file name inside the target's folder and its bytes.
struct SFuzzSeed {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Appends a target's seeds; false when a writer failed.
using TSeedBuilder = bool (*)(std::vector<SFuzzSeed>& out);

struct SSeedTarget {
    const char* pszName;
    TSeedBuilder pfnBuild;
};

// Registers a builder from a static initialiser of its source file.
struct CSeedRegistrar {
    CSeedRegistrar(const char* pszTarget, TSeedBuilder pfnBuild);
};

// Every builder linked into the program, in order of registration.
const std::vector<SSeedTarget>& SeedTargets();

// Appends a seed of the bytes.
void AddSeed(std::vector<SFuzzSeed>& out, const std::string& name, const void* pData, size_t size);
// Appends a seed of a text (without its NUL).
void AddSeed(std::vector<SFuzzSeed>& out, const std::string& name, const std::string& text);

}  // namespace tools::fuzzseeds
