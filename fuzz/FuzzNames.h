// Names that the seed builders write into packages and pack sets and that the
// fuzz targets ask for, so that found entries lead the fuzzer into the reads.
#pragma once

namespace fuzz {

// Entry names of the package seeds.
inline constexpr const char* kEntryNames[] = {"a.txt", "data/level.bin", "scripts/main.lua", "empty.dat"};
// Set names of the pack-set seeds.
inline constexpr const char* kSetNames[] = {"boot", "level01", "menu"};

}  // namespace fuzz
