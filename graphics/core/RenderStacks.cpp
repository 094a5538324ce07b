// The process-wide element and byte stacks, built before main.
#include "graphics/core/RenderStacks.h"

namespace qvapi::core {

namespace {
CRenderElementStack g_elements;
CSwapStack g_bytes;
}  // namespace

CRenderElementStack& GetRenderElementStack() { return g_elements; }
CSwapStack& GetByteStack() { return g_bytes; }

}  // namespace qvapi::core
