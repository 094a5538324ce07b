// The blackboards' quiet debug log: the dump and refused operations go here and
// produce no output in this system.
#pragma once

// Takes one diagnostic line (printf-style); nothing is shown.
inline void BlackboardLog(const char* pszFormat, ...) { (void)pszFormat; }
