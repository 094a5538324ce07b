// Builds "files.toc": one 8-byte record {CRC-32 of the name, size} per file,
// 32-bit little-endian, no header. A name added twice keeps its first size, as
// the reader would. Host tool code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::pkg {

class CTocWriter {
public:
    // Lists a file; false for an empty name. A name listed before is kept as it was.
    bool AddFile(const std::string& name, uint32_t size);
    // Lists every file under a folder, named relative to it with "/".
    bool AddFolder(const std::string& folder);
    // Lists every entry of a pack or package file.
    bool AddPack(const std::string& path);
    // Number of files listed.
    size_t GetCount() const { return m_records.size(); }
    // The table's bytes.
    std::vector<uint8_t> Build() const;
    // Writes the table to a file.
    bool Write(const std::string& path) const;
    // The reason of the last failure.
    const std::string& GetError() const { return m_error; }

private:
    struct SRecord {
        uint32_t key;
        uint32_t size;
    };
    std::vector<SRecord> m_records;
    mutable std::string m_error;
};

}  // namespace tools::pkg
