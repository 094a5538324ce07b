// The renderer core's dispatch.
#include "graphics/core/RendererBase.h"

#include "graphics/core/CommandTable.h"

namespace qvapi::core {

// Runs lists of render commands: construction installs m_cache as the process-wide dispatch cache
// and fills the handler table, which Dispatch then searches by each record's kind.
CRendererBase::CRendererBase() : m_cache(false) {
    SetDispatchCache(&m_cache);
    FillCommandTable();
}

CRendererBase::~CRendererBase() {
    // The table must not keep a cache that is gone.
    if (GetDispatchCache() == &m_cache) SetDispatchCache(nullptr);
}

namespace {
// Goes through the installed pointer and not m_cache, so it resets the cache the handlers use even
// when a later renderer has installed its own.
void ResetDispatchCache() {
    if (CConstantCache* pCache = GetDispatchCache()) pCache->Reset();
}
}  // namespace

int CRendererBase::Dispatch(uint32_t uCount, const SRenderCommand* const* ppCommands) {
    ResetDispatchCache();
    for (uint32_t i = 0; ppCommands != nullptr && i < uCount; ++i) {
        const SRenderCommand* pCommand = ppCommands[i];
        if (pCommand == nullptr) continue;
        FRenderCommandHandler pfnHandler = GetCommandHandler(pCommand->uKind);
        if (pfnHandler != nullptr) pfnHandler(pCommand);
    }
    ResetDispatchCache();
    return 0;
}

}  // namespace qvapi::core
