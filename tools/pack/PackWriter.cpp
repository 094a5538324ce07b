// The pack writer: collects entries and lays out the pack image.
#include "tools/pack/PackWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "base/global/Crc32.h"
#include "tools/common/SourceFiles.h"

namespace tools::pack {

namespace fs = std::filesystem;

namespace {

// Collects named byte blocks in memory and turns them into one image: a 12-byte header, a table of
// fixed-size records, then the data back to back. The file, folder and list adders all end in
// AddEntry, where names are checked, and entries keep the order they were added in. Build lays out
// the image and Write saves it. PutWord overwrites bytes low byte first, so the vector must
// already be long enough. FindDuplicateKey is a separate check that neither Build nor Write runs.
void PutWord(std::vector<uint8_t>* pOut, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*pOut)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool CPackWriter::AddEntry(const std::string& name, const void* pData, size_t size) {
    // A name must leave at least one byte of its kNameBytes field free, since the zero left there
    // is what ends it.
    if (name.empty() || name.size() >= kNameBytes || name.find('\0') != std::string::npos) {
        m_error = "bad entry name '" + name + "'";
        return false;
    }
    SEntry entry;
    entry.name = name;
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    // An empty entry is valid; pData is not read then, so it may be null.
    if (size > 0) entry.data.assign(pBytes, pBytes + size);
    m_entries.push_back(std::move(entry));
    return true;
}

bool CPackWriter::AddFile(const std::string& name, const std::string& diskPath) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(diskPath, &bytes)) {
        m_error = "cannot read '" + diskPath + "'";
        return false;
    }
    return AddEntry(name, bytes.data(), bytes.size());
}

bool CPackWriter::AddFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (!ListFolderFiles(folder, &names, &m_error)) return false;
    for (const std::string& name : names) {
        // The first failure stops the loop, and entries added before it stay in the writer.
        if (!AddFile(name, (fs::path(folder) / name).string())) return false;
    }
    return true;
}

bool CPackWriter::AddList(const std::string& folder, const std::string& listPath) {
    std::vector<std::string> names;
    if (!ReadNameList(listPath, &names, &m_error)) return false;
    for (const std::string& name : names) {
        if (!AddFile(name, (fs::path(folder) / name).string())) return false;
    }
    return true;
}

// Reports the first entry whose key was already seen, paired with the earlier entry holding that
// key. The same name added twice counts too. Either output pointer may be null.
bool CPackWriter::FindDuplicateKey(std::string* pFirst, std::string* pSecond) const {
    std::unordered_map<uint32_t, size_t> seen;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const std::string& name = m_entries[i].name;
        uint32_t key = base::global::ComputeCrc32(static_cast<uint32_t>(name.size()), name.c_str());
        auto found = seen.find(key);
        if (found != seen.end()) {
            if (pFirst != nullptr) *pFirst = m_entries[found->second].name;
            if (pSecond != nullptr) *pSecond = name;
            return true;
        }
        seen.emplace(key, i);
    }
    return false;
}

bool CPackWriter::Build(std::vector<uint8_t>* pOut) const {
    // Summed in 64 bits so that the size check sees the true total before offsets are narrowed to
    // 32 bits.
    uint64_t tableBytes = 12 + uint64_t(kEntryBytes) * m_entries.size();
    uint64_t total = tableBytes;
    for (const SEntry& entry : m_entries) total += entry.data.size();
    if (total > 0xFFFFFFFFull) {
        m_error = "pack larger than 4 GiB";
        return false;
    }
    // The zero fill also supplies the padding and terminator after each name, which the memcpy
    // below leaves out.
    pOut->assign(static_cast<size_t>(tableBytes), 0);
    PutWord(pOut, 0, static_cast<uint32_t>(tableBytes - 4));
    PutWord(pOut, 4, 0);
    PutWord(pOut, 8, static_cast<uint32_t>(m_entries.size()));
    uint32_t offset = static_cast<uint32_t>(tableBytes);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const SEntry& entry = m_entries[i];
        size_t at = 12 + kEntryBytes * i;
        std::memcpy(pOut->data() + at, entry.name.data(), entry.name.size());
        // Offsets count from the start of the image, and one entry's end is the next one's start.
        // With a table of T bytes and entries of 5 and 3 bytes, the records hold T, T+5 and T+5,
        // T+8.
        PutWord(pOut, at + kNameBytes, offset);
        offset += static_cast<uint32_t>(entry.data.size());
        PutWord(pOut, at + kNameBytes + 4, offset);
    }
    // Must follow the same order as the table loop, or the offsets would point at other entries'
    // data.
    for (const SEntry& entry : m_entries) pOut->insert(pOut->end(), entry.data.begin(), entry.data.end());
    return true;
}

bool CPackWriter::Write(const std::string& path) const {
    std::vector<uint8_t> image;
    // Built before the file is opened, so a pack that is too large does not truncate an existing
    // file.
    if (!Build(&image)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        m_error = "cannot write '" + path + "'";
        return false;
    }
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
        m_error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace tools::pack
