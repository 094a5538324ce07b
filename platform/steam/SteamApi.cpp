// The client entry points of the Steam stand-in, forwarded to the local service.
#include "platform/steam/SteamApi.h"

#include "platform/steam/LocalSteamService.h"

namespace steam {

namespace {
// Forwards the free client functions to the one process-wide service object. Registration, start,
// stop and delivery calls go straight through, whether or not the client is started. The interface
// getters test the started state on each call, so callers get null before a successful Init and
// after Shutdown.
CLocalSteamService& Service() { return CLocalSteamService::Get(); }

// The interfaces exist only while the client is started.
template <class I>
I* WhenStarted() {
    // The cast selects the service's base subobject for I, so the getters return different views
    // of one object. Only this call tests the state: a pointer the caller kept does not become
    // null on Shutdown.
    return Service().IsStarted() ? static_cast<I*>(&Service()) : nullptr;
}
}  // namespace

void SteamAPI_RegisterCallback(CCallbackBase* pCallback, int iId) { Service().RegisterCallback(pCallback, iId); }
void SteamAPI_UnregisterCallback(CCallbackBase* pCallback) { Service().UnregisterCallback(pCallback); }
void SteamAPI_RegisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hCall) {
    Service().RegisterCallResult(pCallback, hCall);
}
void SteamAPI_UnregisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hCall) {
    Service().UnregisterCallResult(pCallback, hCall);
}

bool SteamAPI_Init() { return Service().Init(); }
void SteamAPI_Shutdown() { Service().Shutdown(); }
void SteamAPI_RunCallbacks() { Service().RunCallbacks(); }
void SteamAPI_SetMiniDumpComment(const char* szComment) { Service().SetMiniDumpComment(szComment); }
// The exception pointer is dropped; only the code and build id reach the service.
void SteamAPI_WriteMiniDump(uint32_t uExceptionCode, void*, uint32_t uBuildId) {
    Service().WriteMiniDump(uExceptionCode, uBuildId);
}

ISteamUser* SteamUser() { return WhenStarted<ISteamUser>(); }
ISteamUserStats* SteamUserStats() { return WhenStarted<ISteamUserStats>(); }
ISteamUtils* SteamUtils() { return WhenStarted<ISteamUtils>(); }
ISteamApps* SteamApps() { return WhenStarted<ISteamApps>(); }
ISteamFriends* SteamFriends() { return WhenStarted<ISteamFriends>(); }
ISteamClient* SteamClient() { return WhenStarted<ISteamClient>(); }
ISteamRemoteStorage* SteamRemoteStorage() { return WhenStarted<ISteamRemoteStorage>(); }

}  // namespace steam
