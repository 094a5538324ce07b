// Stand-in for the Win32 profile-file (INI) calls: values read by section and
// key with a default, section key lists and section name lists, values and
// sections written or deleted. Files are read and written through at every
// call (no cache), so a test sees each write on disk at once.
//
// Behaviour kept from the platform: section and key names match without
// regard to ASCII case; blanks around names and values are dropped, and so is
// one pair of matching quotes around a value; lines starting with ";" are
// comments; a result that does not fit its buffer is cut (nSize - 1
// characters, or nSize - 2 for a list, which then ends with two NULs); a
// missing file, section or key gives the default with its trailing blanks
// removed; a write creates the file, appends a missing section at the end and
// a missing key at the end of its section, and replaces a value in place.
// Files are written with CR LF line ends; lines may end with CR LF, LF or a
// CR alone; "\" in a file name is read as "/".
// Differs from the platform: a write also creates the missing folders of the
// file's path, so settings written before the game's first save are kept; a
// write never tears the file: the new text goes to a file beside it, is
// flushed and renamed over the old one; a write that leaves the text as it is
// writes nothing; a file that is there but cannot be read, or is read-only,
// makes the write fail (errno EACCES for read-only) and changes nothing; a
// UTF-8 byte-order mark at the start is skipped when read and kept when
// written; and each read-modify-write holds an advisory lock (flock) on
// "<file>.lock" in the same folder, so programs writing at once take turns.
// WritePrivateProfileKeysA writes several keys of a section in one go.
//
// Test controls: a scripted failure of every later read or write step, and
// files kept in memory instead of on disk.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win32/WinTypes.h"

namespace win32 {

// Copies the value of a key (cut to nSize - 1 characters), or the default when
// the key is missing; with a null key the section's key names, with a null
// section every section name, each ended by a NUL and the list by one more.
// Returns the characters copied, without the final NUL.
DWORD GetPrivateProfileStringA(const char* szSection, const char* szKey, const char* szDefault, char* pReturned,
                               DWORD nSize, const char* szFileName);

// The value of a key read as a signed decimal integer (blanks, then an optional
// sign and digits; 0 when there are none); the default when the key is missing
// or empty. Values beyond 32 bits are held to the nearest limit.
UINT GetPrivateProfileIntA(const char* szSection, const char* szKey, int iDefault, const char* szFileName);

// Sets a key's value; a null value deletes the key, a null key the whole
// section. FALSE for a null section, or when the file cannot be read or
// written (errno then holds the reason; the file is as it was).
BOOL WritePrivateProfileStringA(const char* szSection, const char* szKey, const char* szValue, const char* szFileName);

// One key and its value for WritePrivateProfileKeysA (a null value deletes the key).
struct SProfileKey {
    const char* szKey;
    const char* szValue;
};

// Sets the keys of one section, in order, as WritePrivateProfileStringA does
// for each, with one read and at most one write of the file: a save of a whole
// section changes the file once. FALSE as WritePrivateProfileStringA.
BOOL WritePrivateProfileKeysA(const char* szSection, const SProfileKey* pKeys, size_t count, const char* szFileName);

// Removes what writes of the file that never ended (a killed program) left
// beside it: "<file>.XXXXXX" with the six letters or digits a write makes
// (six lower-case letters, which may be a user's word, excepted). Nothing
// else in the folder is touched.
void RemoveProfileLeftovers(const char* szFileName);

// A step of the file access that a test can make fail.
enum class EProfileFailure {
    None,
    Read,    // reading an existing file fails (an I/O error)
    Write,   // writing the new text stops half-way (a full disk)
    Rename,  // putting the new file in the old one's place fails
};

// Test control: every later call fails at that step until None is set.
void SetProfileFailure(EProfileFailure eFailure);
// Test control: files live in memory from now on (true) or on disk (false);
// either way the memory files are emptied. Nothing touches the disk in memory.
void SetProfileFilesInMemory(bool bInMemory);
// Test control: sets the bytes of a memory file.
void SetProfileMemoryFile(const char* szFileName, const void* pData, size_t size);
// Test control: copies a memory file's bytes; false when there is none.
bool GetProfileMemoryFile(const char* szFileName, std::string* pText);

}  // namespace win32
