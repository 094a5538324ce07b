// The documents folder under the user's home folder.
#include "platform/profile/DocumentsFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace win32 {

namespace {

// Answers the documents-folder query from an override held in file-wide state, or else from HOME.
// The flag is separate from the text, so an empty override still counts as set and makes the query
// fail instead of falling back to HOME.
std::string g_sOverride;
bool g_bOverride = false;

}  // namespace

HRESULT SHGetFolderPathA(HWND, int iFolder, HANDLE, DWORD, char* pszPath) {
    if (pszPath == nullptr || iFolder != CSIDL_PERSONAL) return E_INVALIDARG;
    pszPath[0] = '\0';
    std::string folder;
    if (g_bOverride) {
        folder = g_sOverride;
    } else {
        const char* szHome = std::getenv("HOME");
        if (szHome == nullptr || szHome[0] == '\0') return E_FAIL;
        folder = szHome;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        // A HOME of "/" survives the trimming, so it gives "/Documents" and not "//Documents".
        folder += folder == "/" ? "Documents" : "/Documents";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // At most 259 characters fit beside the NUL; on failure the caller's buffer already holds an
    // empty string.
    if (folder.empty() || folder.size() >= MAX_PATH) return E_FAIL;
    std::snprintf(pszPath, MAX_PATH, "%s", folder.c_str());
    return S_OK;
}

void SetDocumentsFolderOverride(const char* szFolder) {
    g_bOverride = szFolder != nullptr;
    g_sOverride = szFolder != nullptr ? szFolder : "";
}

}  // namespace win32
