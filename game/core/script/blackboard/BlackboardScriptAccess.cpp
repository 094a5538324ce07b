// The blackboard getters of the script libraries.
#include "game/core/script/blackboard/BlackboardScriptAccess.h"

namespace {
// Holds the getters that both blackboard libraries use; setting replaces the pair at once, so an
// access with only pfnProfile filled leaves the volatile library without a board.
SBlackboardScriptAccess g_access;
}

SBlackboardScriptAccess SetBlackboardScriptAccess(const SBlackboardScriptAccess& access) {
    SBlackboardScriptAccess old = g_access;
    g_access = access;
    return old;
}

CBlackboard* GetScriptProfileBlackboard() { return g_access.pfnProfile != nullptr ? g_access.pfnProfile() : nullptr; }

CBlackboard* GetScriptVolatileBlackboard() {
    return g_access.pfnVolatile != nullptr ? g_access.pfnVolatile() : nullptr;
}
