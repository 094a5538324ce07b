// Reference-counted base.
#include "base/global/RefCounter.h"

#include "base/mem/Memory.h"

namespace base::global {

void CRefCounter::Release() { mem::Destroy(this, true); }

}  // namespace base::global
