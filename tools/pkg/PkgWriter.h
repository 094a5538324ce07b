// Builds ".pkg" packages: the pack table (table size, a second word, the count,
// then per entry a 1,024-byte NUL-ended name and the start and end offsets from
// the start of the file) followed by the entries' bytes. Each entry starts at a
// multiple of the entry alignment (128 by default), so that views into a
// package read into a 128-aligned block are 128-aligned too. All words are
// 32-bit little-endian. Host tool code: keeps its entries in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools::pkg {

class CPkgWriter {
public:
    // Bytes of one table entry: the name field and two offsets.
    static constexpr uint32_t kEntryBytes = 1032;
    // Bytes of the name field; a name holds at most kNameBytes - 1 characters.
    static constexpr uint32_t kNameBytes = 1024;
    // Default start alignment of an entry's bytes.
    static constexpr uint32_t kDefaultAlignment = 128;

    // Entries start at multiples of uAlignment (a power of two; 1 packs them tight).
    explicit CPkgWriter(uint32_t uAlignment = kDefaultAlignment);

    // Adds an entry from memory; false (nothing added) for an empty name, one that
    // does not fit its field, holds a NUL, or has the key of an entry added before.
    bool AddEntry(const std::string& name, const void* pData, size_t size);
    // Adds an entry from a file on disk.
    bool AddFile(const std::string& name, const std::string& diskPath);
    // Adds every file under a folder, in byte order of the names, named relative to it with "/".
    bool AddFolder(const std::string& folder);
    // Adds the files named one a line in a list file, read from a folder ("#" lines skipped).
    bool AddList(const std::string& folder, const std::string& listPath);

    // Number of entries added.
    size_t GetCount() const { return m_entries.size(); }
    // The whole package image; false when it would not fit 32-bit offsets.
    bool Build(std::vector<uint8_t>* pOut) const;
    // Writes the package image to a file.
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
    std::vector<SEntry> m_entries;
    mutable std::string m_error;
};

// Reads the entry names and sizes of a pack or package file's table; false when
// the file cannot be read or its table does not fit it.
bool ReadPackTable(const std::string& path, std::vector<std::pair<std::string, uint32_t>>* pEntries,
                   std::string* pError);

}  // namespace tools::pkg
