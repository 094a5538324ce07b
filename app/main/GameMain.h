// The program's entry and its start-up and shut-down around the game: safe
// mode from the command line, the global allocator, the Steam layer, the
// per-user settings folder, the window hooks, the settings files, the game's
// init, the message pump, and the tear-down in reverse.
#pragma once

// Screen settings forced by safe mode.
constexpr int kSafeModeWidth = 640;
constexpr int kSafeModeHeight = 480;
// Brightness written by safe mode: "not set", so the next normal start uses the default.
constexpr int kSafeModeBrightness = -1;
// The one command-line option.
inline constexpr const char* kSafeModeOption = "-safemode";

// The whole run; 0 after a normal run, the Steam layer's exit code (-1) when it cannot start.
int GameMain(int argc, char** argv);

// True when the first argument is exactly "-safemode".
bool IsSafeModeCommandLine(int argc, char** argv);
// Builds the settings folder and the two settings-file paths from the
// documents folder and the user's Steam id; false when they cannot be formed.
// Needs the Steam layer started.
bool InitSettingsPaths();
// Zeroes the screen sizes, then initialises the game.
void CreateApplication();
// Clears the window hooks, shuts the game and the Steam layer down, then the global allocator.
void DestroyApplication();
