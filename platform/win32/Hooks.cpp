// Recorded keyboard hooks and accessibility settings.
#include "platform/win32/Hooks.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace win32 {

namespace {

// Keeps keyboard hooks and three accessibility records in memory and plays key events through the
// hooks. One state object behind one lock holds both. SetWindowsHookExW appends an entry,
// SendLowLevelKey starts at the newest, and a hook procedure passes the event to the next older
// one through CallNextHookEx. Procedures run after the lock is released, so a slow one does not
// hold up other threads.
struct SHookEntry {
    uintptr_t uId = 0;
    HOOKPROC pfnProc = nullptr;
};

struct SHooksState {
    std::recursive_mutex lock;
    std::vector<SHookEntry> hooks;  // oldest first
    // Handles count up from here, so none is null. ResetHooksStandIn leaves the counter alone, so
    // an old handle does not match a hook installed later.
    uintptr_t uNextId = 0x100;
    STICKYKEYS sticky{8, 0};
    FILTERKEYS filter{24, 0, 0, 0, 0, 0};
    TOGGLEKEYS toggle{8, 0};
    size_t uSetCount = 0;
};

SHooksState& State() {
    static SHooksState s_state;
    return s_state;
}

template <class T>
BOOL CopyRecord(void* pParam, const T& source) {
    T* pTarget = static_cast<T*>(pParam);
    // The caller must fill cbSize first: 24 for FILTERKEYS, 8 for the other two. A mismatch leaves
    // the target untouched.
    if (pTarget == nullptr || pTarget->cbSize != sizeof(T)) return FALSE;
    *pTarget = source;
    return TRUE;
}

template <class T>
BOOL StoreRecord(const void* pParam, T* pTarget, size_t* pSetCount) {
    const T* pSource = static_cast<const T*>(pParam);
    if (pSource == nullptr || pSource->cbSize != sizeof(T)) return FALSE;
    *pTarget = *pSource;
    // One counter serves the three record kinds, and a refused record does not raise it.
    ++*pSetCount;
    return TRUE;
}

}  // namespace

HHOOK SetWindowsHookExW(int iHookKind, HOOKPROC pfnProc, HINSTANCE, DWORD) {
    if (iHookKind != WH_KEYBOARD_LL || pfnProc == nullptr) return nullptr;
    SHooksState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    SHookEntry entry;
    entry.uId = s.uNextId++;
    entry.pfnProc = pfnProc;
    s.hooks.push_back(entry);
    return reinterpret_cast<HHOOK>(entry.uId);
}

BOOL UnhookWindowsHookEx(HHOOK hHook) {
    SHooksState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    const uintptr_t uId = reinterpret_cast<uintptr_t>(hHook);
    auto it = std::find_if(s.hooks.begin(), s.hooks.end(), [uId](const SHookEntry& e) { return e.uId == uId; });
    if (it == s.hooks.end()) return FALSE;
    s.hooks.erase(it);
    return TRUE;
}

// Searches for the caller's handle and picks the entry just before it. With hooks A, B, C in order
// of installation, B's handle matches at i = 2 and gives hooks[0], which is A; for A itself i is 1
// and the result is 0. A handle no longer in the list also gives 0.
LRESULT CallNextHookEx(HHOOK hHook, int iCode, WPARAM wParam, LPARAM lParam) {
    HOOKPROC pfnNext = nullptr;
    {
        SHooksState& s = State();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        const uintptr_t uId = reinterpret_cast<uintptr_t>(hHook);
        for (size_t i = s.hooks.size(); i > 0; --i) {
            if (s.hooks[i - 1].uId != uId) continue;
            if (i >= 2) pfnNext = s.hooks[i - 2].pfnProc;
            break;
        }
    }
    return pfnNext ? pfnNext(iCode, wParam, lParam) : 0;
}

BOOL SystemParametersInfoW(UINT uAction, UINT, void* pParam, UINT) {
    SHooksState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    switch (uAction) {
        case SPI_GETSTICKYKEYS: return CopyRecord(pParam, s.sticky);
        case SPI_GETFILTERKEYS: return CopyRecord(pParam, s.filter);
        case SPI_GETTOGGLEKEYS: return CopyRecord(pParam, s.toggle);
        case SPI_SETSTICKYKEYS: return StoreRecord(pParam, &s.sticky, &s.uSetCount);
        case SPI_SETFILTERKEYS: return StoreRecord(pParam, &s.filter, &s.uSetCount);
        case SPI_SETTOGGLEKEYS: return StoreRecord(pParam, &s.toggle, &s.uSetCount);
        default: return FALSE;
    }
}

bool SendLowLevelKey(UINT uMessage, DWORD dwVirtualKey) {
    HOOKPROC pfnNewest = nullptr;
    {
        SHooksState& s = State();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (!s.hooks.empty()) pfnNewest = s.hooks.back().pfnProc;
    }
    // Without a hook nothing can swallow the key, so it passes.
    if (pfnNewest == nullptr) return true;
    KBDLLHOOKSTRUCT event;
    event.vkCode = dwVirtualKey;
    // The event lives on this stack frame, so its pointer is good just for the duration of the
    // call. Older hooks see the event if this one calls CallNextHookEx; a nonzero result means the
    // key was swallowed.
    return pfnNewest(HC_ACTION, uMessage, reinterpret_cast<LPARAM>(&event)) == 0;
}

size_t GetKeyboardHookCount() {
    SHooksState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.hooks.size();
}

// Writes the records without a cbSize check and without raising the set counter, so that count
// reflects SystemParametersInfoW alone.
void SetAccessibilitySettings(const STICKYKEYS& sticky, const FILTERKEYS& filter, const TOGGLEKEYS& toggle) {
    SHooksState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.sticky = sticky;
    s.filter = filter;
    s.toggle = toggle;
}

void GetAccessibilitySettings(STICKYKEYS* pSticky, FILTERKEYS* pFilter, TOGGLEKEYS* pToggle) {
    SHooksState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (pSticky) *pSticky = s.sticky;
    if (pFilter) *pFilter = s.filter;
    if (pToggle) *pToggle = s.toggle;
}

size_t GetAccessibilitySetCount() {
    SHooksState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.uSetCount;
}

void ResetHooksStandIn() {
    SHooksState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.hooks.clear();
    s.sticky = STICKYKEYS{8, 0};
    s.filter = FILTERKEYS{24, 0, 0, 0, 0, 0};
    s.toggle = TOGGLEKEYS{8, 0};
    s.uSetCount = 0;
}

}  // namespace win32
