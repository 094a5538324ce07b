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

// Exit code of a run that ended because of an error.
constexpr int kErrorExitCode = 1;

// The whole run: 0 after a normal run (a closed window, a requested exit, the
// headless frame count, SIGINT or SIGTERM), the Steam layer's exit code (-1)
// when it cannot start, kErrorExitCode when the game ends because of an error
// (an invalid HEADLESS_FRAMES, a failed start, an I/O error, a level that
// cannot be loaded); every error is
// reported on the log first.
int GameMain(int argc, char** argv);
// False, with the reason on the log, when HEADLESS_FRAMES is set to no count of frames.
bool CheckHeadlessFrames();
// Whether the game started: its data files, the start-up script and the main
// window; reports each one that is missing.
bool CheckStartup();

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
