// Builds the image shared by ".pack" files and ".pkg" packages: the pack table
// (table size, a second word, the count, then per entry a 1,024-byte NUL-ended
// name and the start and end offsets from the start of the file) followed by
// the entries' bytes in the order they were added, each starting at a multiple
// of the entry alignment (1 packs them tight). All words are 32-bit
// little-endian. Host tool code: keeps its entries in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class CPackImageWriter {
public:
    // Bytes of one table entry: the name field and two offsets.
    static constexpr uint32_t kEntryBytes = 1032;
    // Bytes of the name field; a name holds at most kNameBytes - 1 characters.
    static constexpr uint32_t kNameBytes = 1024;

    // Entries start at multiples of uAlignment (a power of two; anything else
    // gives uFallbackAlignment). With bUniqueKeys an entry with the key of one
    // added before is refused (the readers reach only the first). pKind names
    // the image in messages ("pack", "package").
    CPackImageWriter(uint32_t uAlignment, uint32_t uFallbackAlignment, bool bUniqueKeys, const char* pKind);

    // Adds an entry from memory; false (nothing added) for an empty name, one
    // that does not fit its field or holds a NUL, or a refused key.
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
    // The first pair of entries whose names have the same key; false when every key is unique.
    bool FindDuplicateKey(std::string* pFirst, std::string* pSecond) const;

    // The whole image; false when its offsets would not fit 32 bits.
    bool Build(std::vector<uint8_t>* pOut) const;
    // Writes the image to a file; false when it cannot be built or written.
    bool Write(const std::string& path) const;

    // The reason of the last failure.
    const std::string& GetError() const { return m_error; }

private:
    struct SEntry {
        std::string name;
        uint32_t key;
        std::vector<uint8_t> data;
    };
    uint32_t m_uAlignment;
    bool m_bUniqueKeys;
    std::string m_kind;
    std::vector<SEntry> m_entries;
    mutable std::string m_error;
};

}  // namespace tools
