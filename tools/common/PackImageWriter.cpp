// The pack image writer: collects entries and lays out the image.
#include "tools/common/PackImageWriter.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "base/global/Crc32.h"
#include "tools/common/LittleEndian.h"
#include "tools/common/SourceFiles.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Collects named blocks of bytes in memory and lays them out as one image, a table of names and
// offsets followed by the data. AddFolder and AddList go through AddFile, and AddFile through
// AddEntry, so names and keys are checked in one place. Write calls Build and stores its result. A
// failure leaves its reason in m_error, which the const Build and Write can set because it is
// mutable. Success does not clear it, so the text means something only after a false return.
bool IsPowerOfTwo(uint32_t u) { return u != 0 && (u & (u - 1)) == 0; }

}  // namespace

// The fallback is stored without a check and Build divides by the alignment, so callers must pass
// a nonzero fallback.
CPackImageWriter::CPackImageWriter(uint32_t uAlignment, uint32_t uFallbackAlignment, bool bUniqueKeys,
                                   const char* pKind)
    : m_uAlignment(IsPowerOfTwo(uAlignment) ? uAlignment : uFallbackAlignment),
      m_bUniqueKeys(bUniqueKeys),
      m_kind(pKind != nullptr ? pKind : "pack") {}

bool CPackImageWriter::AddEntry(const std::string& name, const void* pData, size_t size) {
    // At most 1,023 characters leave room for the ending NUL in the field; a NUL inside the name
    // would end it early for a reader.
    if (name.empty() || name.size() >= kNameBytes || name.find('\0') != std::string::npos) {
        m_error = "bad entry name '" + name + "'";
        return false;
    }
    uint32_t key = base::global::ComputeCrc32(static_cast<uint32_t>(name.size()), name.data());
    if (m_bUniqueKeys) {
        for (const SEntry& entry : m_entries) {
            if (entry.key == key) {
                m_error = "'" + name + "' has the key of '" + entry.name + "'; only the first could be read";
                return false;
            }
        }
    }
    SEntry entry{name, key, {}};
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    // An empty entry may come with a null pointer, so the pointer is used only when there are
    // bytes to copy.
    if (size > 0) entry.data.assign(pBytes, pBytes + size);
    m_entries.push_back(std::move(entry));
    return true;
}

bool CPackImageWriter::AddFile(const std::string& name, const std::string& diskPath) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(diskPath, &bytes)) {
        m_error = "cannot read '" + diskPath + "'";
        return false;
    }
    return AddEntry(name, bytes.data(), bytes.size());
}

bool CPackImageWriter::AddFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (!ListFolderFiles(folder, &names, &m_error)) return false;
    // Stops at the first failure; files added before it stay in the image.
    for (const std::string& name : names) {
        if (!AddFile(name, (fs::path(folder) / name).string())) return false;
    }
    return true;
}

bool CPackImageWriter::AddList(const std::string& folder, const std::string& listPath) {
    std::vector<std::string> names;
    if (!ReadNameList(listPath, &names, &m_error)) return false;
    for (const std::string& name : names) {
        if (!AddFile(name, (fs::path(folder) / name).string())) return false;
    }
    return true;
}

bool CPackImageWriter::FindDuplicateKey(std::string* pFirst, std::string* pSecond) const {
    // Maps a key to the index of the first entry that has it. For keys A, B, A the loop stops at
    // index 2 and reports entries 0 and 2.
    std::unordered_map<uint32_t, size_t> seen;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        auto found = seen.find(m_entries[i].key);
        if (found != seen.end()) {
            if (pFirst != nullptr) *pFirst = m_entries[found->second].name;
            if (pSecond != nullptr) *pSecond = m_entries[i].name;
            return true;
        }
        seen.emplace(m_entries[i].key, i);
    }
    return false;
}

bool CPackImageWriter::Build(std::vector<uint8_t>* pOut) const {
    uint64_t tableBytes = 12 + uint64_t(kEntryBytes) * m_entries.size();
    std::vector<uint64_t> starts;
    uint64_t at = tableBytes;
    for (const SEntry& entry : m_entries) {
        // Rounds up to the next multiple. With one entry the table ends at 1,044, so alignment 16
        // gives 1,056, while alignment 1 keeps 1,044.
        at = (at + m_uAlignment - 1) / m_uAlignment * m_uAlignment;
        starts.push_back(at);
        at += entry.data.size();
    }
    // The sum is kept in 64 bits so that this test sees the true size before the offsets are
    // narrowed to 32 bits.
    if (at > 0xFFFFFFFFull) {
        m_error = m_kind + " larger than 4 GiB";
        return false;
    }
    // The zero fill also supplies the NULs after the names and the padding between entries, which
    // are not written again below.
    pOut->assign(static_cast<size_t>(at), 0);
    // The stored size leaves out its own four bytes: 1,040 for one entry.
    PutWord(pOut, 0, static_cast<uint32_t>(tableBytes - 4));
    PutWord(pOut, 4, 0);
    PutWord(pOut, 8, static_cast<uint32_t>(m_entries.size()));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const SEntry& entry = m_entries[i];
        size_t field = 12 + size_t(kEntryBytes) * i;
        std::memcpy(pOut->data() + field, entry.name.data(), entry.name.size());
        PutWord(pOut, field + kNameBytes, static_cast<uint32_t>(starts[i]));
        // The end offset is exclusive, so an empty entry has equal start and end.
        PutWord(pOut, field + kNameBytes + 4, static_cast<uint32_t>(starts[i] + entry.data.size()));
        if (!entry.data.empty()) std::memcpy(pOut->data() + starts[i], entry.data.data(), entry.data.size());
    }
    return true;
}

bool CPackImageWriter::Write(const std::string& path) const {
    std::vector<uint8_t> image;
    if (!Build(&image)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
        m_error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace tools
