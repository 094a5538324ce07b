// The sign-in manager: states, the pad's focused device and the script callback.
#include "services/signin/SignInManager.h"

#include <cinttypes>
#include <cstdio>

#include "game/core/script/ScriptCall.h"
#include "platform/steam/SteamApi.h"
#include "services/input/InputManager.h"
#include "services/input/PadXInput.h"
#include "services/system/IGameFlowServices.h"

using base::global::CRntString;

namespace {

// Pads with this many devices or more have no "none" below "any".
constexpr int kManyDevices = 256;

// Does nothing when the input manager does not exist or its pad is not a CPadXInput, so sign-in
// state changes still go through without a pad.
void SetFocusedDevice(int iDevice) {
    input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    auto* pPad = pInput != nullptr ? dynamic_cast<input::CPadXInput*>(pInput->GetPad()) : nullptr;
    if (pPad != nullptr) pPad->SetFocusedDevice(iDevice);
}

// Falls back to kMaxPadDevices when there is no pad to ask, so the range test in OnStateChanged
// has a bound even then.
int PadDeviceCount() {
    input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    return pInput != nullptr && pInput->GetPad() != nullptr ? pInput->GetPad()->GetMaxDevices() : input::kMaxPadDevices;
}

}  // namespace

void CSignInManager::SignIn(uint32_t uUserIndex, const char* szCallback) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The callback and the index are stored before SetState, because OnStateChanged reads both
    // while the state changes.
    m_sCallback = szCallback != nullptr ? szCallback : "";
    m_uUserIndex = uUserIndex;
    SetState(E_SIGNED_IN_ONLINE);
}

void CSignInManager::SetSignedInOnline() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    SetState(E_SIGNED_IN_ONLINE);
}

void CSignInManager::SignOut() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The callback stays stored, so the script function hears of the sign-out too.
    SetState(E_SIGNED_OUT);
}

bool CSignInManager::IsUserSignedIn() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_iState == E_SIGNED_IN || m_iState == E_SIGNED_IN_ONLINE;
}

bool CSignInManager::IsUserSignedInOnline() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_iState == E_SIGNED_IN_ONLINE;
}

int32_t CSignInManager::GetState() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_iState;
}

uint32_t CSignInManager::GetUserIndex() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_uUserIndex;
}

CRntString CSignInManager::CurrentUserIdString() {
    steam::ISteamUser* pUser = steam::SteamUser();
    const uint64_t uId = pUser != nullptr ? pUser->GetSteamID() : 0;
    // A signed 64-bit number takes at most 20 characters and the NUL, so 32 bytes hold it. Without
    // a Steam user the text is "0".
    char szId[32];
    std::snprintf(szId, sizeof(szId), "%" PRId64, static_cast<int64_t>(uId));
    return CRntString(szId);
}

void CSignInManager::SetUserName(const char* szName) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_sUserName = szName != nullptr ? szName : "";
}

CRntString CSignInManager::GetUserName() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_sUserName;
}

void CSignInManager::TouchLock() { std::lock_guard<std::recursive_mutex> lock(m_Lock); }

// Expects the lock to be held by the caller. The new state is stored first, so a hook or script
// that asks GetState during the change gets the new value.
void CSignInManager::SetState(int32_t iState) {
    const int32_t iOld = m_iState;
    m_iState = iState;
    OnStateChanged(iOld, iState);
}

// Works in a fixed order: pad focus, then the hook, then the script function. The callers already
// hold the lock, so taking it here relies on its being recursive.
void CSignInManager::OnStateChanged(int32_t iOld, int32_t iNew) {
    if (iOld == iNew) return;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (iOld == E_SIGNED_OUT) {
        // A fresh sign-in.
        GetGameFlowServices().SetPauseRequest(kLoginPauseRequest, true);
        const int iDevices = PadDeviceCount();
        // An index outside the pad's devices focuses none: with 4 devices, index 2 focuses device
        // 2, while kNoUser (254) gives kDeviceNone.
        SetFocusedDevice(m_uUserIndex < static_cast<uint32_t>(iDevices) ? static_cast<int>(m_uUserIndex)
                                                                        : input::kDeviceNone);
    }
    if (iNew == E_SIGNED_OUT) {
        SetFocusedDevice(PadDeviceCount() < kManyDevices ? input::kDeviceNone : input::kDeviceAny);
        // Reset before the hook and the callback, so both see no user: signing out from online
        // calls the script with 254, 2, 0.
        m_uUserIndex = kNoUser;
        // The game resets its per-user state (pending saves awaited first).
        if (s_pfnSignOutHook != nullptr) s_pfnSignOutHook();
    } else if (iNew == E_SIGNED_IN_ONLINE) {
        if (s_pfnOnlineHook != nullptr) s_pfnOnlineHook();
        TouchLock();
    }
    if (!m_sCallback.IsEmpty()) {
        CallLuaFunction(m_sCallback.CStr(), "iii", static_cast<int32_t>(m_uUserIndex), iOld, iNew);
    }
}
