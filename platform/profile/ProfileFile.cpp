// Profile-file calls over whole-file reads and writes.
#include "platform/profile/ProfileFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace win32 {

namespace {

constexpr const char* kLockSuffix = ".lock";
// The letters at the end of the name of a file's new text.
constexpr size_t kTempLetters = 6;

// One line of a profile file. Untouched lines are written back as they were read.
struct SLine {
    enum EKind { E_OTHER, E_SECTION, E_KEY };
    EKind eKind = E_OTHER;
    std::string sRaw;
    std::string sName;   // section or key name, trimmed
    std::string sValue;  // key value, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool SameName(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string FilePath(const char* szFileName) {
    std::string s(szFileName);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

SLine ParseLine(const std::string& raw) {
    SLine line;
    line.sRaw = raw;
    const std::string t = Trim(raw);
    if (t.empty() || t[0] == ';') return line;
    if (t[0] == '[') {
        const size_t close = t.find(']');
        line.eKind = SLine::E_SECTION;
        line.sName = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    line.eKind = SLine::E_KEY;
    const size_t eq = t.find('=');
    line.sName = Trim(t.substr(0, eq));
    if (eq != std::string::npos) line.sValue = Trim(t.substr(eq + 1));
    return line;
}

// What reading a whole file gave.
enum class ERead { E_OK, E_MISSING, E_FAILED };

struct SControls {
    std::mutex lock;
    EProfileFailure eFailure = EProfileFailure::None;
    bool bInMemory = false;
    std::map<std::string, std::string> files;
};

SControls& Controls() {
    static SControls s_controls;
    return s_controls;
}

EProfileFailure ScriptedFailure() {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.eFailure;
}

// In-memory files while the test control is on: true and the outcome when it is.
bool MemoryRead(const std::string& path, std::string* pText, ERead* peResult) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.bInMemory) return false;
    auto it = c.files.find(path);
    *peResult = it == c.files.end() ? ERead::E_MISSING : ERead::E_OK;
    if (it != c.files.end()) *pText = it->second;
    return true;
}

bool MemoryWrite(const std::string& path, const std::string& text) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.bInMemory) return false;
    c.files[path] = text;
    return true;
}

bool IsMemory() {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.bInMemory;
}

// The whole file. Only "no such file" is E_MISSING; anything else that keeps
// the bytes from us (a folder or FIFO in its place, a read error) is E_FAILED,
// with errno set.
ERead ReadText(const std::string& path, std::string* pText) {
    pText->clear();
    ERead eResult;
    if (MemoryRead(path, pText, &eResult)) return eResult;
    if (ScriptedFailure() == EProfileFailure::Read) {
        errno = EIO;
        return ERead::E_FAILED;
    }
    // O_NONBLOCK: a FIFO in the file's place must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ERead::E_MISSING : ERead::E_FAILED;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int iError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = iError;
        return ERead::E_FAILED;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            const int iError = errno;
            ::close(fd);
            errno = iError;
            return ERead::E_FAILED;
        }
        pText->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ERead::E_OK;
}

// The UTF-8 byte-order mark some editors put at the start of a file.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkSize = 3;

// A file's lines, and whether it began with a byte-order mark (which is no
// part of its first line and is written back as it was).
struct SLines {
    std::vector<SLine> lines;
    bool bByteOrderMark = false;
    std::string sText;  // the text as read, to tell whether a write changes it
};

// Lines end with CR LF, LF or a CR alone.
void SplitLines(const std::string& text, std::vector<SLine>* pLines) {
    size_t start = text.compare(0, kByteOrderMarkSize, kByteOrderMark) == 0 ? kByteOrderMarkSize : 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        pLines->push_back(ParseLine(text.substr(start, end - start)));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

ERead ReadLines(const std::string& path, SLines* pFile) {
    const ERead eResult = ReadText(path, &pFile->sText);
    if (eResult == ERead::E_OK) {
        pFile->bByteOrderMark = pFile->sText.compare(0, kByteOrderMarkSize, kByteOrderMark) == 0;
        SplitLines(pFile->sText, &pFile->lines);
    }
    return eResult;
}

bool WriteAll(int fd, const char* pData, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, pData, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        pData += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A name of the new files a write makes beside a file: the file's name, ".",
// then six letters or digits (MakeNewFile). Six lower-case letters
// may be a word a user chose ("backup"): such a file is kept, and a write
// never names its new file so.
bool IsLeftoverName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTempLetters || name.compare(0, prefix.size(), prefix) != 0) return false;
    bool bWord = true;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        const bool bLower = c >= 'a' && c <= 'z';
        if (!(bLower || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
        bWord = bWord && bLower;
    }
    return !bWord;
}

// Makes the file for a new text beside the file, named as IsLeftoverName
// knows it. Its last letter is never lower-case, so its name is never a word:
// a write killed at any point leaves only names the clean-up removes. Its
// descriptor, or -1 with errno set.
int MakeNewFile(const std::string& path, std::string* pTemp) {
    static constexpr char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr int kNotLower = 36;  // the digits and capitals come first
    std::random_device device;
    std::uniform_int_distribution<int> any(0, static_cast<int>(sizeof(kLetters)) - 2);
    std::uniform_int_distribution<int> notLower(0, kNotLower - 1);
    for (int iTry = 0; iTry < 100; ++iTry) {
        *pTemp = path + ".";
        for (size_t i = 0; i + 1 < kTempLetters; ++i) *pTemp += kLetters[any(device)];
        *pTemp += kLetters[notLower(device)];
        const int fd = ::open(pTemp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // errno is EEXIST: a hundred names taken in a row
}

// Replaces the file as a whole: the text goes to a new file in the same
// folder, is flushed to disk and renamed over the old one, so the file is
// either the old one or the new one, never a part (a crash may lose the
// rename, never the text: the folder is not flushed). False, with errno set
// and the old file untouched, when any step fails.
bool ReplaceFile(const std::string& path, const std::string& text) {
    if (MemoryWrite(path, text)) return true;
    const EProfileFailure eFailure = ScriptedFailure();
    std::string temp;
    const int fd = MakeNewFile(path, &temp);
    if (fd < 0) return false;
    // The new file keeps the old one's permissions (MakeNewFile makes it private).
    struct stat st;
    ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    bool bOk;
    if (eFailure == EProfileFailure::Write) {
        // A full disk: part of the text is written, then the write fails.
        WriteAll(fd, text.data(), text.size() / 2);
        errno = ENOSPC;
        bOk = false;
    } else {
        bOk = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    }
    int iError = errno;
    if (::close(fd) != 0 && bOk) {
        iError = errno;
        bOk = false;
    }
    if (bOk && eFailure == EProfileFailure::Rename) {
        iError = EIO;
        bOk = false;
    }
    if (bOk && ::rename(temp.c_str(), path.c_str()) != 0) {
        iError = errno;
        bOk = false;
    }
    if (!bOk) {
        ::unlink(temp.c_str());
        errno = iError;
        return false;
    }
    return true;
}

// Writes the lines back unless that would give the text the file already has.
bool WriteLines(const std::string& path, const SLines& file) {
    std::string text = file.bByteOrderMark ? kByteOrderMark : "";
    for (const SLine& line : file.lines) {
        text += line.sRaw;
        text += "\r\n";
    }
    if (text == file.sText) return true;
    return ReplaceFile(path, text);
}

// True when the file is there but may not be written: no write permission
// bit (which root would ignore), or the system refuses writing. A settings
// file the user made read-only is left as it is.
bool IsReadOnlyFile(const std::string& path) {
    if (IsMemory()) return false;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// An advisory lock on "<file>.lock" beside the file, held for one
// read-modify-write, so programs writing the same file take turns.
class CFileLock {
public:
    explicit CFileLock(const std::string& path) {
        if (IsMemory()) {
            m_bHeld = true;
            return;
        }
        m_fd = ::open((path + kLockSuffix).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) return;
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) return;
        }
        m_bHeld = true;
    }
    ~CFileLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    bool IsHeld() const { return m_bHeld; }

private:
    int m_fd = -1;
    bool m_bHeld = false;
};

// Index of the first section of that name, or -1.
int FindSection(const std::vector<SLine>& lines, const char* szSection) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].eKind == SLine::E_SECTION && SameName(lines[i].sName, szSection)) return static_cast<int>(i);
    return -1;
}

// One past the section's last line (the next section's header, or the end).
size_t SectionEnd(const std::vector<SLine>& lines, int iSection) {
    size_t i = static_cast<size_t>(iSection) + 1;
    while (i < lines.size() && lines[i].eKind != SLine::E_SECTION) ++i;
    return i;
}

// Index of the first key of that name inside the section, or -1.
int FindKey(const std::vector<SLine>& lines, int iSection, const char* szKey) {
    const size_t end = SectionEnd(lines, iSection);
    for (size_t i = static_cast<size_t>(iSection) + 1; i < end; ++i)
        if (lines[i].eKind == SLine::E_KEY && SameName(lines[i].sName, szKey)) return static_cast<int>(i);
    return -1;
}

// One pair of matching quotes around a value is not part of it.
std::string Unquote(const std::string& s) {
    if (s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0]) return s.substr(1, s.size() - 2);
    return s;
}

DWORD CopyValue(const std::string& value, char* pOut, DWORD nSize) {
    if (pOut == nullptr || nSize == 0) return 0;
    size_t n = value.size();
    if (n > nSize - 1) n = nSize - 1;
    std::memcpy(pOut, value.data(), n);
    pOut[n] = '\0';
    return static_cast<DWORD>(n);
}

// Copies names as NUL-ended strings followed by one more NUL; a list that does
// not fit is cut and ends with two NULs (nSize - 2 is then returned).
DWORD CopyList(const std::vector<std::string>& names, char* pOut, DWORD nSize) {
    if (pOut == nullptr || nSize == 0) return 0;
    if (nSize == 1) {
        pOut[0] = '\0';
        return 0;
    }
    size_t pos = 0;
    for (const std::string& name : names) {
        if (pos + name.size() + 1 > nSize - 1) {
            const size_t room = nSize - 2 - pos;
            std::memcpy(pOut + pos, name.data(), room);
            pOut[nSize - 2] = '\0';
            pOut[nSize - 1] = '\0';
            return nSize - 2;
        }
        std::memcpy(pOut + pos, name.data(), name.size());
        pos += name.size();
        pOut[pos++] = '\0';
    }
    pOut[pos] = '\0';
    if (pos == 0 && nSize > 1) pOut[1] = '\0';
    return static_cast<DWORD>(pos);
}

}  // namespace

void RemoveProfileLeftovers(const char* szFileName) {
    if (szFileName == nullptr || szFileName[0] == '\0' || IsMemory()) return;
    const std::string path = FilePath(szFileName);
    const size_t uSlash = path.rfind('/');
    const std::string folder = uSlash == std::string::npos ? "." : path.substr(0, uSlash);
    const std::string prefix = path.substr(uSlash == std::string::npos ? 0 : uSlash + 1) + ".";
    // Under the file's lock: a write of another program in progress keeps its new file.
    const CFileLock lock(path);
    if (!lock.IsHeld()) return;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!IsLeftoverName(name, prefix) || !entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        std::filesystem::remove(entry.path(), error);
    }
}

DWORD GetPrivateProfileStringA(const char* szSection, const char* szKey, const char* szDefault, char* pReturned,
                               DWORD nSize, const char* szFileName) {
    SLines file;
    // A file that cannot be read gives the defaults, as a missing one does.
    if (szFileName != nullptr) ReadLines(FilePath(szFileName), &file);
    const std::vector<SLine>& lines = file.lines;

    if (szSection == nullptr) {
        std::vector<std::string> names;
        for (const SLine& line : lines)
            if (line.eKind == SLine::E_SECTION) names.push_back(line.sName);
        return CopyList(names, pReturned, nSize);
    }
    const int iSection = FindSection(lines, szSection);
    if (szKey == nullptr) {
        std::vector<std::string> names;
        if (iSection >= 0) {
            const size_t end = SectionEnd(lines, iSection);
            for (size_t i = static_cast<size_t>(iSection) + 1; i < end; ++i)
                if (lines[i].eKind == SLine::E_KEY) names.push_back(lines[i].sName);
        }
        return CopyList(names, pReturned, nSize);
    }
    const int iKey = iSection >= 0 ? FindKey(lines, iSection, szKey) : -1;
    if (iKey >= 0) return CopyValue(Unquote(lines[static_cast<size_t>(iKey)].sValue), pReturned, nSize);

    std::string def = szDefault != nullptr ? szDefault : "";
    while (!def.empty() && def.back() == ' ') def.pop_back();
    return CopyValue(def, pReturned, nSize);
}

UINT GetPrivateProfileIntA(const char* szSection, const char* szKey, int iDefault, const char* szFileName) {
    char buffer[256];
    const DWORD n = GetPrivateProfileStringA(szSection, szKey, "", buffer, sizeof(buffer), szFileName);
    if (n == 0) return static_cast<UINT>(iDefault);
    const char* p = buffer;
    while (IsBlank(*p)) ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*p - '0');
        ++p;
    }
    if (bNegative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<UINT>(static_cast<int>(value));
}

namespace {

// Sets, or with a null value deletes, one key of a section (a null key deletes the section).
void ApplyWrite(std::vector<SLine>& lines, const char* szSection, const char* szKey, const char* szValue) {
    int iSection = FindSection(lines, szSection);
    if (szKey == nullptr) {
        if (iSection >= 0)
            lines.erase(lines.begin() + iSection,
                        lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(lines, iSection)));
        return;
    }
    if (szValue == nullptr) {
        const int iKey = iSection >= 0 ? FindKey(lines, iSection, szKey) : -1;
        if (iKey >= 0) lines.erase(lines.begin() + iKey);
        return;
    }
    if (iSection < 0) {
        if (!lines.empty() && !Trim(lines.back().sRaw).empty()) lines.push_back(SLine());
        SLine header;
        header.eKind = SLine::E_SECTION;
        header.sName = szSection;
        header.sRaw = std::string("[") + szSection + "]";
        lines.push_back(header);
        iSection = static_cast<int>(lines.size()) - 1;
    }
    const int iKey = FindKey(lines, iSection, szKey);
    if (iKey >= 0) {
        SLine& line = lines[static_cast<size_t>(iKey)];
        if (line.sValue == szValue) return;  // the line stays as the user wrote it
        line.sValue = szValue;
        line.sRaw = line.sName + "=" + szValue;
    } else {
        // After the section's last non-blank line, so blank lines stay between sections.
        size_t at = SectionEnd(lines, iSection);
        while (at > static_cast<size_t>(iSection) + 1 && Trim(lines[at - 1].sRaw).empty()) --at;
        SLine line;
        line.eKind = SLine::E_KEY;
        line.sName = szKey;
        line.sValue = szValue;
        line.sRaw = std::string(szKey) + "=" + szValue;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    }
}

// One read-modify-write of a file under its lock: the writes in order, then
// the file replaced once (not at all when its text stays the same).
BOOL WriteKeys(const char* szSection, const SProfileKey* pKeys, size_t count, const char* szFileName) {
    if (szSection == nullptr || szFileName == nullptr || szFileName[0] == '\0') return FALSE;
    const std::string path = FilePath(szFileName);
    if (IsReadOnlyFile(path)) {
        errno = EACCES;
        return FALSE;
    }
    if (!IsMemory()) {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    CFileLock lock(path);
    if (!lock.IsHeld()) return FALSE;
    // A file that is there but cannot be read is not taken for an empty one:
    // writing it back would lose every other key.
    SLines file;
    if (ReadLines(path, &file) == ERead::E_FAILED) return FALSE;
    for (size_t i = 0; i < count; ++i) ApplyWrite(file.lines, szSection, pKeys[i].szKey, pKeys[i].szValue);
    return WriteLines(path, file) ? TRUE : FALSE;
}

}  // namespace

BOOL WritePrivateProfileStringA(const char* szSection, const char* szKey, const char* szValue, const char* szFileName) {
    const SProfileKey key{szKey, szValue};
    return WriteKeys(szSection, &key, 1, szFileName);
}

BOOL WritePrivateProfileKeysA(const char* szSection, const SProfileKey* pKeys, size_t count, const char* szFileName) {
    if (pKeys == nullptr && count > 0) return FALSE;
    return WriteKeys(szSection, pKeys, count, szFileName);
}

void SetProfileFailure(EProfileFailure eFailure) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.eFailure = eFailure;
}

void SetProfileFilesInMemory(bool bInMemory) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.bInMemory = bInMemory;
    c.files.clear();
}

void SetProfileMemoryFile(const char* szFileName, const void* pData, size_t size) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.files[FilePath(szFileName)].assign(static_cast<const char*>(pData), size);
}

bool GetProfileMemoryFile(const char* szFileName, std::string* pText) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.files.find(FilePath(szFileName));
    if (it == c.files.end()) return false;
    if (pText != nullptr) *pText = it->second;
    return true;
}

}  // namespace win32
