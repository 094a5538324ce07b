// State shared by all small-object pools of one allocator: the page index,
// the page reserve and the page budget counter.
#pragma once

#include <cstddef>

#include "base/mem/PageIndex.h"
#include "base/mem/PageReserve.h"

namespace base::mem {

struct SPoolShared {
    // Bytes of live pages may not exceed this budget.
    static constexpr size_t kBudgetLimit = 52428800;

    CPageIndex index;
    CPageReserve reserve;
    size_t uBudgetBytes = 0;
};

}  // namespace base::mem
