// Stand-in for the shell's special-folder call: the user's documents folder
// ("personal", CSIDL_PERSONAL) is "$HOME/Documents". It is not created.
//
// Test control: SetDocumentsFolderOverride puts another folder in its place.
#pragma once

#include <cstdint>

#include "platform/win32/WinTypes.h"

namespace win32 {

using HRESULT = int32_t;
using HANDLE = void*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// Characters of a shell path buffer, the terminating NUL included.
constexpr DWORD MAX_PATH = 260;
// The user's documents folder.
constexpr int CSIDL_PERSONAL = 0x0005;
// The folder's current path (not its default one).
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Writes the folder's path, without a trailing separator, into pszPath (MAX_PATH
// characters). E_INVALIDARG for another folder or a null buffer; E_FAIL when no
// home folder is known or the path does not fit.
HRESULT SHGetFolderPathA(HWND hWnd, int iFolder, HANDLE hToken, DWORD dwFlags, char* pszPath);

// Test control: the documents folder to report instead of $HOME/Documents (null: none).
void SetDocumentsFolderOverride(const char* szFolder);

}  // namespace win32
