// The script runtime's quiet debug log: diagnostics go here and produce no
// output in this system.
#pragma once

// Takes one diagnostic line (printf-style); nothing is shown.
inline void ScriptLog(const char* pszFormat, ...) { (void)pszFormat; }
