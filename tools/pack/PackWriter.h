// Builds ".pack" files: the pack table (table size, a second word, the count,
// then per entry a 1,024-byte NUL-ended name and the start and end offsets)
// followed by the entries' bytes in the order they were added. All words are
// 32-bit little-endian. Host tool code: keeps its entries in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools::pack {

class CPackWriter {
public:
    // Bytes of one table entry: the name field and two offsets.
    static constexpr uint32_t kEntryBytes = 1032;
    // Bytes of the name field; a name holds at most kNameBytes - 1 characters.
    static constexpr uint32_t kNameBytes = 1024;

    // Adds an entry from memory; false (and nothing added) for an empty name, a
    // name that does not fit its field or holds a NUL.
    bool AddEntry(const std::string& name, const void* pData, size_t size);
    // Adds an entry from a file on disk; false when it cannot be read.
    bool AddFile(const std::string& name, const std::string& diskPath);
    // Adds every file under a folder, depth first in byte order of the names, each
    // under its name relative to the folder with "/" between folders.
    bool AddFolder(const std::string& folder);
    // Adds the files named one a line in a list file ("\" read as "/"; empty lines
    // and lines starting with "#" skipped), read from a folder.
    bool AddList(const std::string& folder, const std::string& listPath);

    // Number of entries added.
    size_t GetCount() const { return m_entries.size(); }
    // The first pair of entries whose names have the same key (the readers reach
    // only the first); false when every key is unique.
    bool FindDuplicateKey(std::string* pFirst, std::string* pSecond) const;

    // The whole pack image; false when its offsets would not fit 32 bits.
    bool Build(std::vector<uint8_t>* pOut) const;
    // Writes the pack image to a file; false when it cannot be built or written.
    bool Write(const std::string& path) const;

    // The reason of the last failure.
    const std::string& GetError() const { return m_error; }

private:
    struct SEntry {
        std::string name;
        std::vector<uint8_t> data;
    };
    std::vector<SEntry> m_entries;
    mutable std::string m_error;
};

}  // namespace tools::pack
