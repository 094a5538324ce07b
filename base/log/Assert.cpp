// Failure path of PROJECT_ASSERT.
#include "base/log/Assert.h"

#include <cstdlib>

#include "base/log/Log.h"

namespace base::log {

void AssertFailed(const char* pCondition, const char* pFile, int iLine, const char* pFunction) {
    SetSink(nullptr);  // the line must be seen, whatever sink a test installed
    Write(ELevel::Error, "assert", "%s:%d: %s: assertion '%s' failed", pFile, iLine, pFunction, pCondition);
    std::abort();
}

}  // namespace base::log
