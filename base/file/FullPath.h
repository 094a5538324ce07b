// The absolute form of a folder or file path, as the local and pack devices
// take their roots: "\" read as "/", "." and ".." steps folded, a trailing
// separator kept.
#pragma once

#include "base/global/RntString.h"

namespace base::file {

// The absolute form of a path; the string without text when it cannot be formed.
base::global::CRntString FullPath(const char* pText);

}  // namespace base::file
