// The installed pad-observer registry.
#include "game/core/input/IPadObserverRegistry.h"

namespace {

// Holds the one registry pointer that the getter and the setter share; it is not owned here.
IPadObserverRegistry* s_pRegistry = nullptr;

}  // namespace

IPadObserverRegistry* GetPadObserverRegistry() { return s_pRegistry; }

void SetPadObserverRegistry(IPadObserverRegistry* pRegistry) { s_pRegistry = pRegistry; }
