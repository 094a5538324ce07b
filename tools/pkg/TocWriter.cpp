// The table-of-contents writer.
#include "tools/pkg/TocWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/global/Crc32.h"
#include "tools/common/LittleEndian.h"
#include "tools/pkg/PkgWriter.h"

namespace tools::pkg {

namespace fs = std::filesystem;

// Builds a flat list of name key and size, taken from single files, folders or the tables of
// packs. Both bulk adders go through AddFile, which drops a key it already holds, so the order of
// calls decides which size is kept. Records keep the order they were added in, and Build writes
// them out as they stand. Names themselves are not stored, only their CRC-32.
bool CTocWriter::AddFile(const std::string& name, uint32_t size) {
    if (name.empty()) {
        m_error = "empty file name";
        return false;
    }
    uint32_t key = base::global::ComputeCrc32(static_cast<uint32_t>(name.size()), name.data());
    for (const SRecord& record : m_records) {
        // Still a success: the earlier record stands and the new size is ignored. Only keys are
        // compared.
        if (record.key == key) return true;
    }
    m_records.push_back(SRecord{key, size});
    return true;
}

bool CTocWriter::AddFolder(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        m_error = "not a folder: '" + folder + "'";
        return false;
    }
    // Files are gathered here first, so an error during the walk leaves the table unchanged.
    std::vector<std::pair<std::string, uint32_t>> files;
    // The iterator and the file queries below throw on errors; the catch turns that into the usual
    // false with a reason.
    try {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            // The generic form uses "/" on each platform, so the same tree gives the same keys.
            std::string name = fs::relative(entry.path(), folder).generic_string();
            uintmax_t size = entry.file_size();
            // The record has 32 bits for the size, so 0xFFFFFFFF is the largest that fits.
            if (size > 0xFFFFFFFFu) {
                m_error = "'" + name + "' is larger than 4 GiB";
                return false;
            }
            files.emplace_back(name, static_cast<uint32_t>(size));
        }
    } catch (const fs::filesystem_error& e) {
        m_error = e.what();
        return false;
    }
    // Directory order is unspecified; sorting by name makes the table the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (!AddFile(file.first, file.second)) return false;
    }
    return true;
}

bool CTocWriter::AddPack(const std::string& path) {
    std::vector<std::pair<std::string, uint32_t>> entries;
    // Entries go to a local list, so a pack with a bad table adds nothing.
    if (!ReadPackTable(path, &entries, &m_error)) return false;
    for (const auto& entry : entries) {
        if (!AddFile(entry.first, entry.second)) return false;
    }
    return true;
}

std::vector<uint8_t> CTocWriter::Build() const {
    std::vector<uint8_t> bytes;
    // Two words a record, so three files give 24 bytes.
    bytes.reserve(m_records.size() * 8);
    for (const SRecord& record : m_records) {
        AppendWord(&bytes, record.key);
        AppendWord(&bytes, record.size);
    }
    return bytes;
}

bool CTocWriter::Write(const std::string& path) const {
    std::vector<uint8_t> bytes = Build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check serves for both the open and the write, since a stream that failed to open stays
    // failed.
    if (!out) {
        m_error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace tools::pkg
