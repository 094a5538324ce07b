// The game's named file devices: their creation in a fixed order at start-up,
// their removal at shut-down, and the file manager's error hook, which turns an
// I/O failure into the general I/O error dialog, or into an orderly quit while
// there is no GUI to show it.
#pragma once

#include <cstdint>

namespace base::file {
class IDevice;
}

// Names of the devices, in the order they are created.
inline constexpr const char* kRomDevice = "rom";
inline constexpr const char* kPackRomDevice = "packrom";
inline constexpr const char* kPackStreamDevice = "packstream";
inline constexpr const char* kRomQueueDevice = "rom_queue";
inline constexpr const char* kSaveDataDevice = "savedata";
inline constexpr const char* kPacksDevice = "packs";
inline constexpr const char* kBinariesQueueDevice = "binaries_queue";
inline constexpr const char* kBinariesDevice = "binaries";
// Roots of the folder and pack devices.
inline constexpr const char* kRomRoot = "./";
inline constexpr const char* kDataPackPath = "./data.pack";
inline constexpr const char* kStreamPackPath = "./strmdata.pack";
// Root of "savedata" until main hands over the settings folder.
inline constexpr const char* kDefaultSaveDataRoot = "./savedata/";

// Sets the root of the "savedata" device; the text must live while the game
// runs (main keeps it in its own frame). Null or empty gives the default root.
void SetSaveDataFolder(const char* szFolder);
// The root the "savedata" device is created with.
const char* GetSaveDataFolder();

// Creates the file manager with its error hook and the devices, in order; sets
// the default read and save devices; mounts every device not yet mounted.
void InitFileDevices();
// Removes the package and caching devices, closes and destroys every device,
// then destroys the file manager.
void ShutdownFileDevices();
// The file manager's error hook (its arguments are not used).
void OnFileDeviceError(uint32_t uUserValue, base::file::IDevice* pDevice, int32_t iCode);
