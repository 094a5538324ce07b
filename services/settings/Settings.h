// The user's settings files: "l_config.ini" with the screen (section SCREEN),
// graphics (section GRAPHICS) and sound (section SOUND) settings, and "s_config.ini" with the
// keyboard bindings of the "Ingame" key configuration (section KEYBOARD).
// Every value is text read and written through the profile-file calls; nothing
// is cached: each load reads its file again, each save writes every key of its
// section. A missing file, section or key gives the read default; a save that
// cannot be written is reported on the log and the game goes on.
#pragma once

#include <cstdint>

#include "services/settings/SGraphicsSettings.h"

// Current screen settings: requested back-buffer size and display mode. The
// render system starts the device with them and replaces them with the mode it
// falls back to when it cannot.
extern int32_t g_iScreenWidth;
extern int32_t g_iScreenHeight;
extern bool g_bFullScreen;
// Current graphics settings.
extern SGraphicsSettings g_GraphicsSettings;
// Current sound settings of the options, in tenths (0 to 10): the music's
// volume and the master volume.
extern int32_t g_iMusicVolume;
extern int32_t g_iMasterVolume;
constexpr int32_t kMaxVolumeStep = 10;

// Brightness read when the file holds none, or a negative one.
constexpr int32_t kDefaultBrightness = 10;
// Scene slot whose options the graphics settings set.
constexpr int kGraphicsSceneSlot = 0;
// Bytes of a value buffer, of the keyboard key-name list and of a keyboard value.
constexpr uint32_t kSettingsValueSize = 256;
constexpr uint32_t kKeyboardKeyListSize = 256;
constexpr uint32_t kKeyboardValueSize = 16;

// The window size used when the screen settings hold none a window can have.
constexpr int32_t kDefaultScreenWidth = 1280;
constexpr int32_t kDefaultScreenHeight = 720;
// Longest side of a window: the largest back buffer the renderer can hold.
constexpr int32_t kMaxWindowSide = 16384;

// True when a window can have this client size (each side 1 to kMaxWindowSide).
bool IsWindowSize(int32_t iWidth, int32_t iHeight);
// When the screen size is none a window can have (0 from a missing file, a
// damaged or huge value), puts the default size in its place and answers true,
// as the device start does when it falls back to another display mode.
bool FitScreenSizeToWindow();

// Reads width, height and fullscreen of section SCREEN into the globals.
void LoadScreenSettings();
// Writes the three screen globals.
void SaveScreenSettings();
// Reads section GRAPHICS (a negative brightness becomes 10) and applies it.
void LoadGraphicsSettings();
// Writes the three graphics globals (a stored -1 as "-1").
void SaveGraphicsSettings();
// Stores the graphics settings and applies them to scene slot 0.
void ApplyGraphicsSettings(const SGraphicsSettings& settings);
// Reads section SOUND ("musicvolume", "volume", each 0 to 10, default 10; a
// value out of range is clamped) into the two volume globals.
void LoadSoundSettings();
// Writes the two volume globals as section SOUND.
void SaveSoundSettings();
// Reads section KEYBOARD into the "Ingame" key configuration.
void LoadKeyboardSettings();
// Writes the "Ingame" key configuration as section KEYBOARD.
void SaveKeyboardSettings();
