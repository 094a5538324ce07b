// The game's named file devices: their creation in a fixed order at start-up,
// their removal at shut-down, and the file manager's error hook, which turns an
// I/O failure into the general I/O error dialog, or into an orderly quit while
// there is no GUI to show it.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/packages/DeviceChain.h"

namespace base::file {
class IDevice;
}

// Names of the devices, in the order they are created.
inline constexpr const char* kRomDevice = base::packages::kRomDevice;
inline constexpr const char* kPackRomDevice = base::packages::kPackRomDevice;
inline constexpr const char* kPackStreamDevice = base::packages::kPackStreamDevice;
inline constexpr const char* kRomQueueDevice = base::packages::kRomQueueDevice;
inline constexpr const char* kSaveDataDevice = base::packages::kSaveDataDevice;
inline constexpr const char* kPacksDevice = base::packages::kPacksDevice;
inline constexpr const char* kBinariesQueueDevice = base::packages::kBinariesQueueDevice;
inline constexpr const char* kBinariesDevice = base::packages::kBinariesDevice;
// Root of the program folder's devices ("data.pack" and "strmdata.pack" lie in it).
inline constexpr const char* kRomRoot = "./";
// Root of "savedata" until main hands over the settings folder.
inline constexpr const char* kDefaultSaveDataRoot = "./savedata/";

// Sets the root of the "savedata" device; the text must live while the game
// runs (main keeps it in its own frame). Null or empty gives the default root.
void SetSaveDataFolder(const char* szFolder);
// The root the "savedata" device is created with.
const char* GetSaveDataFolder();

// Creates the file manager with its error hook, the settings folder and the
// devices, in order; sets the default read and save devices; mounts every
// device; starts the pack loader, reads the table of contents, mounts
// "system.pkg" and reads the pack sets.
void InitFileDevices();
// Stops and deletes the pack loader, removes the package and caching devices,
// closes and destroys every device, then destroys the file manager.
void ShutdownFileDevices();
// The file manager's error hook: reports the error and leaves the dialog to
// the main thread's next frame; on the main thread without the message manager
// it ends the game after the current frame at once. Safe on any thread.
void OnFileDeviceError(uint32_t uUserValue, base::file::IDevice* pDevice, int32_t iCode);
// Main thread, before each frame: after a read error the queue is flushed and the
// dialog "#GUI_ERROR_GENERALIOERROR" (style "Dialog", "OnAccept" "Game.RequestExit")
// shown; without the message manager or the style the game ends after this frame.
void DeliverFileDeviceError();
// True once an I/O error has ended the game (until the devices are made again).
bool HasQuitOnFileError();
// Reports every file the start-up reads that could not be had ("data.pack",
// "strmdata.pack", "system/files.toc", "system.pkg", the pack sets), naming
// the file, whether it is missing or damaged, and the program folder; false
// when any is.
bool CheckStartupData();
// The package device's hook, called before a pack is unloaded with notification.
void OnPackUnloaded(int32_t iUserValue, const base::global::CRntList<base::global::CRntString>& openNames);
