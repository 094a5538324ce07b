// What the symbol-file targets share: the input written as a file of a
// scratch folder that the file manager reads, as the GUI reads its symbol files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"

namespace fuzz {

// The scratch folder (with "gui/symbols"), mounted once as the default read device.
inline const std::filesystem::path& SymbolFilesDir() {
    static const std::filesystem::path s_dir = [] {
        base::mem::InstallGlobalAllocator();
        // Missing and refused files are reported; the reports say nothing here.
        base::log::SetSink(&base::log::SilentSink);
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("symbol_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "gui" / "symbols");
        base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(base::global::CStrId("fuzz"),
                          base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("fuzz"),
                                                                 (dir.string() + "/").c_str()));
        pFiles->SetDefaultReadDevice(base::global::CStrId("fuzz"));
        return dir;
    }();
    return s_dir;
}

// Writes the input as the file (relative to the folder); false when it cannot.
inline bool PutSymbolFile(const char* pszName, const uint8_t* pData, size_t size) {
    std::ofstream out(SymbolFilesDir() / pszName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

}  // namespace fuzz
