// The package writer and a reader of pack tables for the other tools.
#include "tools/pkg/PkgWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/global/Crc32.h"
#include "tools/common/SourceFiles.h"

namespace tools::pkg {

namespace fs = std::filesystem;

namespace {

void PutWord(std::vector<uint8_t>* pOut, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*pOut)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetWord(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

}  // namespace

CPkgWriter::CPkgWriter(uint32_t uAlignment)
    : m_uAlignment(uAlignment != 0 && (uAlignment & (uAlignment - 1)) == 0 ? uAlignment : kDefaultAlignment) {}

bool CPkgWriter::AddEntry(const std::string& name, const void* pData, size_t size) {
    if (name.empty() || name.size() >= kNameBytes || name.find('\0') != std::string::npos) {
        m_error = "bad entry name '" + name + "'";
        return false;
    }
    uint32_t key = base::global::ComputeCrc32(static_cast<uint32_t>(name.size()), name.data());
    for (const SEntry& entry : m_entries) {
        if (entry.key == key) {
            m_error = "'" + name + "' has the key of '" + entry.name + "'; only the first could be read";
            return false;
        }
    }
    SEntry entry{name, key, {}};
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    if (size > 0) entry.data.assign(pBytes, pBytes + size);
    m_entries.push_back(std::move(entry));
    return true;
}

bool CPkgWriter::AddFile(const std::string& name, const std::string& diskPath) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(diskPath, &bytes)) {
        m_error = "cannot read '" + diskPath + "'";
        return false;
    }
    return AddEntry(name, bytes.data(), bytes.size());
}

bool CPkgWriter::AddFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (!ListFolderFiles(folder, &names, &m_error)) return false;
    for (const std::string& name : names) {
        if (!AddFile(name, (fs::path(folder) / name).string())) return false;
    }
    return true;
}

bool CPkgWriter::AddList(const std::string& folder, const std::string& listPath) {
    std::vector<std::string> names;
    if (!ReadNameList(listPath, &names, &m_error)) return false;
    for (const std::string& name : names) {
        if (!AddFile(name, (fs::path(folder) / name).string())) return false;
    }
    return true;
}

bool CPkgWriter::Build(std::vector<uint8_t>* pOut) const {
    uint64_t tableBytes = 12 + uint64_t(kEntryBytes) * m_entries.size();
    std::vector<uint64_t> starts;
    uint64_t at = tableBytes;
    for (const SEntry& entry : m_entries) {
        at = (at + m_uAlignment - 1) / m_uAlignment * m_uAlignment;
        starts.push_back(at);
        at += entry.data.size();
    }
    if (at > 0xFFFFFFFFull) {
        m_error = "package larger than 4 GiB";
        return false;
    }
    pOut->assign(static_cast<size_t>(at), 0);
    PutWord(pOut, 0, static_cast<uint32_t>(tableBytes - 4));
    PutWord(pOut, 4, 0);
    PutWord(pOut, 8, static_cast<uint32_t>(m_entries.size()));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const SEntry& entry = m_entries[i];
        size_t field = 12 + size_t(kEntryBytes) * i;
        std::memcpy(pOut->data() + field, entry.name.data(), entry.name.size());
        PutWord(pOut, field + kNameBytes, static_cast<uint32_t>(starts[i]));
        PutWord(pOut, field + kNameBytes + 4, static_cast<uint32_t>(starts[i] + entry.data.size()));
        if (!entry.data.empty()) std::memcpy(pOut->data() + starts[i], entry.data.data(), entry.data.size());
    }
    return true;
}

bool CPkgWriter::Write(const std::string& path) const {
    std::vector<uint8_t> image;
    if (!Build(&image)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
        m_error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

bool ReadPackTable(const std::string& path, std::vector<std::pair<std::string, uint32_t>>* pEntries,
                   std::string* pError) {
    std::vector<uint8_t> bytes;
    auto fail = [&](const std::string& why) {
        if (pError != nullptr) *pError = "'" + path + "': " + why;
        return false;
    };
    if (!ReadWholeFile(path, &bytes)) return fail("cannot read");
    if (bytes.size() < 12) return fail("too short for a pack table");
    uint64_t count = GetWord(bytes, 8);
    if (12 + count * CPkgWriter::kEntryBytes > bytes.size()) return fail("table larger than the file");
    for (uint64_t i = 0; i < count; ++i) {
        size_t field = 12 + size_t(i) * CPkgWriter::kEntryBytes;
        const char* pName = reinterpret_cast<const char*>(bytes.data() + field);
        const void* pNul = std::memchr(pName, 0, CPkgWriter::kNameBytes);
        uint32_t start = GetWord(bytes, field + CPkgWriter::kNameBytes);
        uint32_t end = GetWord(bytes, field + CPkgWriter::kNameBytes + 4);
        if (pNul == nullptr || end < start || end > bytes.size()) return fail("bad entry " + std::to_string(i));
        pEntries->emplace_back(std::string(pName, static_cast<const char*>(pNul)), end - start);
    }
    return true;
}

}  // namespace tools::pkg
