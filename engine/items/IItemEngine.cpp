// The source of the running engine.
#include "engine/items/IItemEngine.h"

#include <atomic>

namespace engine::items {

namespace {

std::atomic<IItemEngine::TEngineSource> g_pfnSource{nullptr};

}  // namespace

IItemEngine* IItemEngine::GetRunningEngine() {
    const TEngineSource pfnSource = g_pfnSource.load();
    return pfnSource != nullptr ? pfnSource() : nullptr;
}

void IItemEngine::SetEngineSource(TEngineSource pfnSource) { g_pfnSource.store(pfnSource); }

}  // namespace engine::items
