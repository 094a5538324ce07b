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
// Files are written with CR LF line ends; "\" in a file name is read as "/".
// Differs from the platform: a write also creates the missing folders of the
// file's path, so settings written before the game's first save are kept.
#pragma once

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
// section. FALSE for a null section or when the file cannot be written.
BOOL WritePrivateProfileStringA(const char* szSection, const char* szKey, const char* szValue,
                                const char* szFileName);

}  // namespace win32
