// The start-up's chain of file devices, created in this order and each added
// under its own name: "rom" (the program folder), "packrom" ("data.pack" in
// it), "packstream" ("strmdata.pack"), "rom_queue" (packrom, rom), "savedata"
// (the settings folder), "packs" (packages read through rom_queue),
// "binaries_queue" (packs, rom_queue) and "binaries" (shared copies over
// binaries_queue, the default device for reads; savedata is the default for
// writes). The game's init sets the file-error callback first, then builds the
// chain, then starts the package services.
#pragma once

#include <cstdint>

#include "base/packages/PackManagerDevice.h"

namespace base::packages {

class CFileCacheDevice;

// Names of the chain's devices and of the files read at start-up.
inline constexpr const char* kRomDevice = "rom";
inline constexpr const char* kPackRomDevice = "packrom";
inline constexpr const char* kPackStreamDevice = "packstream";
inline constexpr const char* kRomQueueDevice = "rom_queue";
inline constexpr const char* kSaveDataDevice = "savedata";
inline constexpr const char* kPacksDevice = "packs";
inline constexpr const char* kBinariesQueueDevice = "binaries_queue";
inline constexpr const char* kBinariesDevice = "binaries";
inline constexpr const char* kDataPackFile = "data.pack";
inline constexpr const char* kStreamPackFile = "strmdata.pack";
inline constexpr const char* kTocFile = "system/files.toc";
inline constexpr const char* kSystemPackage = "system.pkg";
inline constexpr const char* kPackSetsFile = "system/pkg/pack_sets.bpsi";

// Creates the eight devices over the program folder ("./" in the game) and the
// settings folder, registers them with the file manager, sets the defaults and
// mounts every device not mounted. False (and nothing registered) when a device
// cannot be created.
bool CreateDeviceChain(const char* szProgramFolder, const char* szSaveFolder, TPackUnloadCallback pfnUnload,
                       int32_t iUnloadUserValue);
// Starts the pack loader on "packs", reads the table of contents into
// "binaries", mounts "system.pkg" and reads the pack sets. False when the chain
// is not there; the results of the reads are not acted upon.
bool StartPackageServices();
// Stops and destroys the pack loader, then removes "binaries", "binaries_queue"
// and "packs" (destroying them, top first) and every other device.
void DestroyDeviceChain();
// The chain's package device, or null.
CPackManagerDevice* GetPacksDevice();
// The chain's file-cache device, or null.
CFileCacheDevice* GetBinariesDevice();

}  // namespace base::packages
