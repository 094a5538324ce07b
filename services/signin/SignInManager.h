// CSignInManager: who plays and whether that user is signed in (0 signed out,
// 1 signed in, 2 signed in online). The user is tied to a pad index of the
// input manager, whose pad takes it as its focused device; every state change
// is told to a script function. On this platform the user is the Steam user.
// The state is read and written under a recursive lock, which the script
// callback runs under too, so it may ask the manager again.
#pragma once

#include <cstdint>
#include <mutex>

#include "base/global/ISingleton.h"
#include "base/global/RntString.h"

class CSignInManager : public base::global::ISingleton<CSignInManager> {
public:
    // Sign-in states.
    enum EState : int32_t { E_SIGNED_OUT = 0, E_SIGNED_IN = 1, E_SIGNED_IN_ONLINE = 2 };
    // The user index of no user.
    static constexpr uint32_t kNoUser = 254;
    // The pause request a fresh sign-in removes.
    static constexpr const char* kLoginPauseRequest = "LoginManager";

    CSignInManager(const CSignInManager&) = delete;
    CSignInManager& operator=(const CSignInManager&) = delete;

    // Signs the user of that pad index in online; the named script function
    // ("Table.Function", empty for none) hears of every later state change.
    void SignIn(uint32_t uUserIndex, const char* szCallback);
    // Marks the signed-in user online.
    void SetSignedInOnline();
    // Signs the user out.
    void SignOut();
    // State 1 or 2.
    bool IsUserSignedIn();
    // State 2.
    bool IsUserSignedInOnline();
    // The state.
    int32_t GetState();
    // The pad index of the user; 254 for none.
    uint32_t GetUserIndex();
    // The Steam user's 64-bit id as a signed decimal text, whatever the state.
    base::global::CRntString GetUserIdString() const { return CurrentUserIdString(); }
    // The same without a manager (safe on any thread).
    static base::global::CRntString CurrentUserIdString();
    // The local user's name (the scoreboards store it).
    void SetUserName(const char* szName);
    base::global::CRntString GetUserName();
    // Takes and releases the lock once (the frame does, and shut-down before destroying).
    void TouchLock();
    // The lock around the state, for callers that read it with other state.
    std::recursive_mutex& GetLock() { return m_Lock; }
    // Runs whenever the user becomes signed in online; the game creates its
    // rich-presence manager there when missing (null: nothing).
    static void SetOnlineHook(void (*pfnHook)()) { s_pfnOnlineHook = pfnHook; }
    // Runs whenever the user signs out; the game resets its state there (null: nothing).
    static void SetSignOutHook(void (*pfnHook)()) { s_pfnSignOutHook = pfnHook; }

private:
    friend class base::global::ISingleton<CSignInManager>;

    CSignInManager() = default;
    ~CSignInManager() = default;

    // Sets the state and runs the state change when it differs.
    void SetState(int32_t iState);
    // The work of a change from the old state to the new one.
    void OnStateChanged(int32_t iOld, int32_t iNew);

    base::global::CRntString m_sUserName = "";
    uint32_t m_uUserIndex = kNoUser;
    int32_t m_iState = E_SIGNED_OUT;
    base::global::CRntString m_sCallback = "";
    std::recursive_mutex m_Lock;
    static inline void (*s_pfnOnlineHook)() = nullptr;
    static inline void (*s_pfnSignOutHook)() = nullptr;
};
