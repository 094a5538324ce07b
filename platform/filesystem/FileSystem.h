// The file-system calls that the file devices make of the operating system and
// the C run time: full paths, folder creation with every missing level, file
// and folder removal, file status, sorted folder walks, case-insensitive name
// resolution and the run time's text-mode reads. POSIX and std::filesystem
// underneath; no state, so tests drive it through a temporary folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace platform::filesystem {

// Longest full path, terminator included, that these calls build.
constexpr size_t kMaxPath = 4096;

// Status of one file-system entry.
struct SStat {
    bool bFolder = false;
    uint64_t uSize = 0;
    int64_t iCreationTime = 0;      // seconds since 1970-01-01 UTC (birth time, else change time)
    int64_t iModificationTime = 0;  // seconds since 1970-01-01 UTC
    int64_t iAccessTime = 0;        // seconds since 1970-01-01 UTC
};

// Writes the absolute, normalised form of a path ("\" read as "/"); a trailing
// separator is kept. False (and out empty) when it cannot be formed or does not fit.
bool GetFullPath(const char* pPath, char* pOut, size_t outSize);

// Creates a folder and every missing level; true when the folder exists afterwards.
bool CreateFolderTree(const char* pPath);

// Deletes a file (never a folder); false when it is missing or cannot be deleted.
bool DeleteFile(const char* pPath);

// Removes an empty folder; false when it is missing, not empty or cannot be removed.
bool RemoveFolder(const char* pPath);

// Fills the status of a file or folder; false when nothing is there.
bool Stat(const char* pPath, SStat* pOut);

// Rewrites a path under a root so that each step that is missing under its exact
// name takes the first entry (by byte order) that matches it ignoring ASCII case;
// steps with no match are kept as given. root + relative must both be given; out
// receives root followed by the resolved relative part. False when it does not fit.
bool ResolveIgnoringCase(const char* pRoot, const char* pRelative, char* pOut, size_t outSize);

// Opens a regular file for binary reading ("rb"). Anything else (a folder, a
// FIFO, a device) is refused at once, without waiting for a writer. Null on
// failure, with errno set (EISDIR for a folder, EINVAL for another kind).
FILE* OpenRegularFile(const char* pPath);

// Reads like the C run time's text mode: each CR LF pair arrives as LF. Returns the
// bytes stored (fewer than the file holds when pairs were folded).
size_t ReadTextMode(FILE* pFile, void* pTarget, size_t size);

// Folder walk in byte order of the entry names, "." and ".." included as the run
// time's walk gives them. Open reads the whole listing.
class CFolderWalk {
public:
    // A walk not started.
    CFolderWalk() = default;
    // Ends the walk.
    ~CFolderWalk();
    CFolderWalk(const CFolderWalk&) = delete;
    CFolderWalk& operator=(const CFolderWalk&) = delete;

    // Starts the walk of a folder; false when the folder cannot be read.
    bool Open(const char* pFolder);
    // The next entry's name and kind; false at the end.
    bool Next(const char** ppName, bool* pbFolder);
    // Ends the walk and frees the listing.
    void Close();

private:
    struct SListing;
    SListing* m_pListing = nullptr;
    size_t m_uNext = 0;
};

}  // namespace platform::filesystem
