// The source of the running engine.
#include "engine/items/IItemEngine.h"

#include <atomic>

namespace engine::items {

namespace {

std::atomic<IItemEngine::TInstanceSource> g_pfnSource{nullptr};

}  // namespace

IItemEngine* IItemEngine::GetInstancePtr() {
    const TInstanceSource pfnSource = g_pfnSource.load();
    return pfnSource != nullptr ? pfnSource() : nullptr;
}

void IItemEngine::SetInstanceSource(TInstanceSource pfnSource) { g_pfnSource.store(pfnSource); }

}  // namespace engine::items
