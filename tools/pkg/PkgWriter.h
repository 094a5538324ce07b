// Builds ".pkg" packages: the pack image (tools/common/PackImageWriter.h) with
// each entry starting at a multiple of the entry alignment (128 by default), so
// that views into a package read into a 128-aligned block are 128-aligned too.
// An entry with the key of one added before is refused. Also reads pack tables
// for the other tools.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/PackImageWriter.h"

namespace tools::pkg {

class CPkgWriter : public tools::CPackImageWriter {
public:
    // Default start alignment of an entry's bytes.
    static constexpr uint32_t kDefaultAlignment = 128;

    // Entries start at multiples of uAlignment (a power of two; 1 packs them tight,
    // anything else gives the default).
    explicit CPkgWriter(uint32_t uAlignment = kDefaultAlignment)
        : CPackImageWriter(uAlignment, kDefaultAlignment, true, "package") {}
};

// Reads the entry names and sizes of a pack or package file's table; false when
// the file cannot be read or its table does not fit it.
bool ReadPackTable(const std::string& path, std::vector<std::pair<std::string, uint32_t>>* pEntries,
                   std::string* pError);

}  // namespace tools::pkg
