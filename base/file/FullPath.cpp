// The absolute form of a path through the platform's full-path call.
#include "base/file/FullPath.h"

#include "platform/filesystem/FileSystem.h"

namespace base::file {

base::global::CRntString FullPath(const char* pText) {
    char acFull[platform::filesystem::kMaxPath];
    if (!platform::filesystem::GetFullPath(pText, acFull, sizeof(acFull))) return base::global::CRntString();
    return base::global::CRntString(acFull);
}

}  // namespace base::file
