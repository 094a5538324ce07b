// The per-user settings folder and the paths of the two settings files in it.
// Built once at start-up from the documents folder and the user's id; empty
// until then, and left empty when the folder cannot be formed, in which case
// the settings keep their defaults and nothing is written.
#pragma once

#include <cstddef>
#include <cstdint>

// Characters a settings path may hold, the terminating NUL included.
constexpr size_t kSettingsPathSize = 512;
// The studio and title folders under the documents folder.
inline constexpr const char* kSettingsSubFolder = "/Tollwick/Orlendrim Duskmere Glasswyrd HD/";
// File names of the keyboard and the screen settings.
inline constexpr const char* kKeyboardSettingsFile = "s_config.ini";
inline constexpr const char* kScreenSettingsFile = "l_config.ini";

// Builds the folder (documents folder, studio and title folders, the user id in
// signed decimal, each ended by "/") and both file paths; false, and all three
// empty, when a documents folder is missing or a path would not fit.
bool BuildSettingsPaths(const char* szDocumentsFolder, uint64_t uUserId);
// Empties the folder and both paths.
void ClearSettingsPaths();
// The settings folder, ending in "/" (empty when not built).
const char* GetSettingsFolder();
// The path of "s_config.ini" (empty when not built).
const char* GetKeyboardSettingsPath();
// The path of "l_config.ini" (empty when not built).
const char* GetScreenSettingsPath();
