// The installed quick-time-event host.
#include "game/flow/qte/IQTEHost.h"

namespace {

// Get falls back on a shared do-nothing host, so callers need no null check.
IQTEHost g_NullHost;
IQTEHost* g_pHost = nullptr;

}  // namespace

IQTEHost& IQTEHost::Get() { return g_pHost != nullptr ? *g_pHost : g_NullHost; }

void IQTEHost::Install(IQTEHost* pHost) { g_pHost = pHost; }
