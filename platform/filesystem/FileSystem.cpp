// File-system calls of the file devices over POSIX and std::filesystem.
#include "platform/filesystem/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform::filesystem {

namespace fs = std::filesystem;

namespace {

// Answers file and folder requests given as C strings, over POSIX and std::filesystem. GetFullPath
// and ResolveIgnoringCase build their result in a std::string and hand it over through one bounded
// copy that counts the terminator: a five-character text needs outSize 6, and a smaller buffer
// gets an empty string and false. Those two read backslashes as slashes; the other calls use the
// path as given. CFolderWalk alone holds state: Open takes a sorted snapshot of a folder, Next
// hands out its entries, and Close or the destructor frees it.
bool CopyOut(const std::string& text, char* pOut, size_t outSize) {
    if (pOut == nullptr || outSize == 0) return false;
    if (text.size() + 1 > outSize) {
        pOut[0] = '\0';
        return false;
    }
    std::memcpy(pOut, text.c_str(), text.size() + 1);
    return true;
}

// The pointer must not be null; both callers check it first.
std::string Slashed(const char* pPath) {
    std::string text(pPath);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Folds ASCII letters only ('A' 65 becomes 'a' 97), whatever the locale, so bytes of multi-byte
// characters must match exactly.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

// lstat looks at the entry itself, so a symbolic link with a missing target still counts as
// existing.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool GetFullPath(const char* pPath, char* pOut, size_t outSize) {
    if (pOut != nullptr && outSize > 0) pOut[0] = '\0';
    if (pPath == nullptr || pPath[0] == '\0') return false;
    std::error_code ec;
    // A relative path is taken from the current directory: in /game, "data\..\save\" becomes
    // "/game/data/../save/" here and "/game/save/" once normalised.
    fs::path absolute = fs::absolute(fs::path(Slashed(pPath)), ec);
    if (ec) return false;
    // Normalising works on the text alone, so the path need not exist and ".." is removed without
    // following links.
    return CopyOut(absolute.lexically_normal().string(), pOut, outSize);
}

bool CreateFolderTree(const char* pPath) {
    if (pPath == nullptr || pPath[0] == '\0') return false;
    std::error_code ec;
    fs::path path(pPath);
    fs::create_directories(path, ec);
    // The answer comes from this check because create_directories also returns false when the
    // folder was already there.
    return fs::is_directory(path, ec);
}

bool DeleteFile(const char* pPath) {
    if (pPath == nullptr) return false;
    struct stat st;
    // lstat judges a link itself, so a link to a folder is unlinked and the folder stays.
    if (::lstat(pPath, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(pPath) == 0;
}

bool RemoveFolder(const char* pPath) {
    if (pPath == nullptr) return false;
    return ::rmdir(pPath) == 0;
}

bool Stat(const char* pPath, SStat* pOut) {
    if (pPath == nullptr || pOut == nullptr) return false;
    struct statx sx;
    // With no flags statx follows symbolic links, so the status is that of the target.
    if (::statx(AT_FDCWD, pPath, 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
    pOut->bFolder = S_ISDIR(sx.stx_mode);
    pOut->uSize = sx.stx_size;
    pOut->iModificationTime = sx.stx_mtime.tv_sec;
    pOut->iAccessTime = sx.stx_atime.tv_sec;
    // Not every file system records a birth time; the returned mask tells whether one was filled
    // in.
    pOut->iCreationTime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
    return true;
}

FILE* OpenRegularFile(const char* pPath) {
    if (pPath == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(pPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Zeroed so that st_mode 0 below can stand for a failed fstat, whose own errno is then
    // reported.
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int iError = S_ISDIR(st.st_mode) ? EISDIR : (st.st_mode == 0 ? errno : EINVAL);
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = iError;
        return nullptr;
    }
    // Non-blocking mode was needed only for the open; it is removed before the stream reads.
    const int iFlags = ::fcntl(fd, F_GETFL);
    if (iFlags >= 0) ::fcntl(fd, F_SETFL, iFlags & ~O_NONBLOCK);
    FILE* pFile = ::fdopen(fd, "rb");
    // On success the stream owns the descriptor; on failure it must be closed here.
    if (pFile == nullptr) ::close(fd);
    return pFile;
}

// Walks the relative part step by step, extending the resolved path: with "/g/data/map.TXT" on
// disk, root "/g/" and "DATA\Map.txt" first give "/g/data", then "/g/data/map.TXT". The root
// itself is used as given.
bool ResolveIgnoringCase(const char* pRoot, const char* pRelative, char* pOut, size_t outSize) {
    if (pRoot == nullptr || pRelative == nullptr) return false;
    std::string resolved(pRoot);
    std::string rest = Slashed(pRelative);
    // The common case: the exact name is there.
    if (Exists(resolved + rest)) return CopyOut(resolved + rest, pOut, outSize);
    bool bMatching = true;  // false once a step had no match: the rest is kept as given
    size_t start = 0;
    // The "<=" allows an empty last step, so "a/" keeps its trailing slash.
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        std::string step = rest.substr(start, end - start);
        std::string folder = resolved;
        std::string chosen = step;
        // False when the root lacks a final slash: the first step then merely continues the root's
        // last name and is not looked up.
        bool bInFolder = folder.empty() || folder.back() == '/';
        if (bMatching && bInFolder && !step.empty() && step != "." && !Exists(folder + step)) {
            std::vector<std::string> matches;
            std::error_code ec;
            // An empty folder means the current directory. A folder that cannot be read gives no
            // matches, so the step stays as given.
            for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), last; !ec && it != last;
                 it.increment(ec)) {
                std::string name = it->path().filename().string();
                if (EqualIgnoringCase(name, step)) matches.push_back(name);
            }
            if (matches.empty()) {
                bMatching = false;
            } else {
                // Directory order is unspecified; sorting makes the choice repeatable, "README"
                // before "Readme".
                std::sort(matches.begin(), matches.end());
                chosen = matches.front();
            }
        }
        resolved += chosen;
        if (end == rest.size()) break;
        resolved += '/';
        start = end + 1;
    }
    return CopyOut(resolved, pOut, outSize);
}

// The size limits the bytes stored, not those read: "a\r\nb" with size 2 stores 'a' and LF but
// consumes three bytes.
size_t ReadTextMode(FILE* pFile, void* pTarget, size_t size) {
    unsigned char* pBytes = static_cast<unsigned char*>(pTarget);
    size_t stored = 0;
    while (stored < size) {
        int c = std::fgetc(pFile);
        if (c == EOF) break;
        if (c == '\r') {
            int next = std::fgetc(pFile);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                // A lone CR is kept and the byte after it is read again, so "\r\r\n" arrives as CR
                // LF.
                std::ungetc(next, pFile);
            }
        }
        pBytes[stored++] = static_cast<unsigned char>(c);
    }
    return stored;
}

struct CFolderWalk::SListing {
    struct SEntry {
        std::string name;
        bool bFolder;
    };
    std::vector<SEntry> entries;
};

CFolderWalk::~CFolderWalk() { Close(); }

bool CFolderWalk::Open(const char* pFolder) {
    // Ends an earlier walk first, so after a failed Open there is nothing for Next to return.
    Close();
    if (pFolder == nullptr || pFolder[0] == '\0') return false;
    std::error_code ec;
    fs::directory_iterator it(fs::path(pFolder), ec);
    if (ec) return false;
    m_pListing = new SListing();
    // directory_iterator skips the two dot entries, so they are added by hand.
    m_pListing->entries.push_back({".", true});
    m_pListing->entries.push_back({"..", true});
    for (fs::directory_iterator last; !ec && it != last; it.increment(ec)) {
        std::error_code kindError;
        // is_directory follows links; the second test makes a linked folder count as a non-folder.
        bool bFolder = it->is_directory(kindError) && !it->is_symlink(kindError);
        m_pListing->entries.push_back({it->path().filename().string(), bFolder});
    }
    // Sorting starts after the dot entries, which stay in front even of a name such as "!a" that
    // sorts before them.
    std::sort(m_pListing->entries.begin() + 2, m_pListing->entries.end(),
              [](const SListing::SEntry& a, const SListing::SEntry& b) { return a.name < b.name; });
    m_uNext = 0;
    return true;
}

bool CFolderWalk::Next(const char** ppName, bool* pbFolder) {
    if (m_pListing == nullptr || m_uNext >= m_pListing->entries.size()) return false;
    const SListing::SEntry& entry = m_pListing->entries[m_uNext++];
    // The name points into the listing and is valid only until Close, another Open or the
    // destructor.
    if (ppName != nullptr) *ppName = entry.name.c_str();
    if (pbFolder != nullptr) *pbFolder = entry.bFolder;
    return true;
}

void CFolderWalk::Close() {
    delete m_pListing;
    m_pListing = nullptr;
    m_uNext = 0;
}

}  // namespace platform::filesystem
