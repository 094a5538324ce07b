// A reader of pack tables for the other tools.
#include "tools/pkg/PkgWriter.h"

#include <cstring>

#include "tools/common/LittleEndian.h"
#include "tools/common/SourceFiles.h"

namespace tools::pkg {

// Loads a whole pack file and turns its table into pairs of name and size, checking the table
// against the file's length on the way. Pairs are appended to pEntries, so those read before a bad
// entry remain there when it returns false. pError may be null.
bool ReadPackTable(const std::string& path, std::vector<std::pair<std::string, uint32_t>>* pEntries,
                   std::string* pError) {
    std::vector<uint8_t> bytes;
    auto fail = [&](const std::string& why) {
        if (pError != nullptr) *pError = "'" + path + "': " + why;
        return false;
    };
    if (!ReadWholeFile(path, &bytes)) return fail("cannot read");
    // The fixed header takes 12 bytes, and the entry count is its third word.
    if (bytes.size() < 12) return fail("too short for a pack table");
    // Held in 64 bits so that a huge count cannot wrap the table size computed next.
    uint64_t count = GetWord(bytes, 8);
    if (12 + count * CPkgWriter::kEntryBytes > bytes.size()) return fail("table larger than the file");
    for (uint64_t i = 0; i < count; ++i) {
        size_t field = 12 + size_t(i) * CPkgWriter::kEntryBytes;
        const char* pName = reinterpret_cast<const char*>(bytes.data() + field);
        // The search stays within the name field; a field without a NUL is refused before a string
        // is made from it.
        const void* pNul = std::memchr(pName, 0, CPkgWriter::kNameBytes);
        uint32_t start = GetWord(bytes, field + CPkgWriter::kNameBytes);
        uint32_t end = GetWord(bytes, field + CPkgWriter::kNameBytes + 4);
        // Requiring end >= start keeps the size from wrapping: 200 and 260 give 60.
        if (pNul == nullptr || end < start || end > bytes.size()) return fail("bad entry " + std::to_string(i));
        pEntries->emplace_back(std::string(pName, static_cast<const char*>(pNul)), end - start);
    }
    return true;
}

}  // namespace tools::pkg
