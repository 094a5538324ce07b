// CRendererBase: the renderer core the render system owns. It holds the
// dispatch cache (unbuffered) and runs command lists through the command table.
#pragma once

#include <cstdint>

#include "graphics/constants/ConstantCache.h"
#include "graphics/core/RenderCommands.h"

namespace qvapi::core {

class CRendererBase {
public:
    // Makes its cache the dispatch cache and fills the command table.
    CRendererBase();
    virtual ~CRendererBase();
    CRendererBase(const CRendererBase&) = delete;
    CRendererBase& operator=(const CRendererBase&) = delete;

    // Runs uCount commands in order, the dispatch cache reset before and
    // after; null commands and kinds without a handler are skipped. Returns 0.
    int Dispatch(uint32_t uCount, const SRenderCommand* const* ppCommands);

    CConstantCache& GetCache() { return m_cache; }

private:
    CConstantCache m_cache;
};

}  // namespace qvapi::core
