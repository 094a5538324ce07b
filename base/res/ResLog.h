// The resource manager's quiet debug log: its listings go here and produce no output.
#pragma once

namespace base::res {

// Takes one diagnostic line (printf-style); nothing is shown.
inline void ResLog(const char* pFormat, ...) { (void)pFormat; }

}  // namespace base::res
