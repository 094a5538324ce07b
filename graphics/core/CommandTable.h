// The process-wide render-command table: one handler per command kind, each
// the counterpart of a direct device operation, and the dispatch cache the
// constant commands store into.
#pragma once

#include "graphics/constants/ConstantCache.h"
#include "graphics/core/RenderCommands.h"

namespace qvapi::core {

using FRenderCommandHandler = void (*)(const SRenderCommand* pCommand);

// Fills the table (kinds 1 to 62); entry 0 stays empty.
void FillCommandTable();
// The handler of a kind; null for kind 0, kinds past 62 and before the fill.
FRenderCommandHandler GetCommandHandler(uint32_t uKind);
// The cache the constant and draw commands use, or null.
CConstantCache* GetDispatchCache();
void SetDispatchCache(CConstantCache* pCache);

}  // namespace qvapi::core
