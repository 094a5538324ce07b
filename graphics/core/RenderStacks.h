// The records of a render frame and the process-wide stacks flipped with it.
// Their fields are the render lists' own; this layer only clears them.
#pragma once

#include <cstdint>

#include "graphics/core/SwapItemStack.h"
#include "graphics/core/SwapStack.h"

namespace qvapi::core {

// One render pack (all zero when empty).
struct CRenderPack {
    uint64_t auWords[4];
};

// One render element.
struct CRenderElement {
    uint64_t auWords[4];
};

using CRenderElementStack = CSwapItemStack<CRenderElement, 131072, 2>;

// The process-wide render-element stack.
CRenderElementStack& GetRenderElementStack();
// The process-wide byte stack.
CSwapStack& GetByteStack();

}  // namespace qvapi::core
