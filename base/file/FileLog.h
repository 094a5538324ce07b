// The file system's quiet debug log: diagnostics of devices and the file
// manager go here and produce no output in this system.
#pragma once

namespace base::file {

// Takes one diagnostic line (printf-style); nothing is shown.
inline void FileLog(const char* pFormat, ...) { (void)pFormat; }

}  // namespace base::file
