// Process-wide statistics of the hash tables.
#include "base/global/RntHashElement.h"

namespace base::global {

std::atomic<int32_t> g_iNumRntHashElements{0};

}  // namespace base::global
