// The settings folder and file paths.
#include "services/settings/SettingsPaths.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Builds the user's settings folder and the two file paths and hands out the static buffers
// holding them, where an empty string means no path and makes the settings loads and saves return
// at once.
char g_szSettingsFolder[kSettingsPathSize] = "";
char g_szKeyboardSettingsPath[kSettingsPathSize] = "";
char g_szScreenSettingsPath[kSettingsPathSize] = "";

// snprintf returns the length it needed without the NUL, so a result equal to the buffer size
// already means a cut text.
bool Fits(int iWritten) { return iWritten >= 0 && static_cast<size_t>(iWritten) < kSettingsPathSize; }

}  // namespace

bool BuildSettingsPaths(const char* szDocumentsFolder, uint64_t uUserId) {
    ClearSettingsPaths();
    if (szDocumentsFolder == nullptr || szDocumentsFolder[0] == '\0') return false;
    // The paths are built in locals first, so if one is too long the stored three all stay empty
    // from the clearing above.
    char folder[kSettingsPathSize];
    char keyboard[kSettingsPathSize];
    char screen[kSettingsPathSize];
    // The id is written signed, as the platform's 64-bit id type prints.
    if (!Fits(std::snprintf(folder, sizeof(folder), "%s%s%" PRId64 "/", szDocumentsFolder, kSettingsSubFolder,
                            static_cast<int64_t>(uUserId))) ||
        !Fits(std::snprintf(keyboard, sizeof(keyboard), "%s%s", folder, kKeyboardSettingsFile)) ||
        !Fits(std::snprintf(screen, sizeof(screen), "%s%s", folder, kScreenSettingsFile)))
        return false;
    std::snprintf(g_szSettingsFolder, sizeof(g_szSettingsFolder), "%s", folder);
    std::snprintf(g_szKeyboardSettingsPath, sizeof(g_szKeyboardSettingsPath), "%s", keyboard);
    std::snprintf(g_szScreenSettingsPath, sizeof(g_szScreenSettingsPath), "%s", screen);
    return true;
}

void ClearSettingsPaths() {
    g_szSettingsFolder[0] = '\0';
    g_szKeyboardSettingsPath[0] = '\0';
    g_szScreenSettingsPath[0] = '\0';
}

const char* GetSettingsFolder() { return g_szSettingsFolder; }
const char* GetKeyboardSettingsPath() { return g_szKeyboardSettingsPath; }
const char* GetScreenSettingsPath() { return g_szScreenSettingsPath; }
