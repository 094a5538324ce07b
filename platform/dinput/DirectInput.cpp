// The DirectInput 8 keyboard over SDL key events.
#include "platform/dinput/DirectInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/dinput/DikCodes.h"

namespace dinput {

// Keeps a 256-byte keyboard state fed by SDL key events and serves it through DirectInput objects.
// DirectInput8Create makes the object whose CreateDevice starts the SDL event watch; a device then
// needs SetDataFormat and Acquire before GetDeviceState copies the state out. They all share one
// SBackend under its lock: the keys, the live devices, the forced failures and a record of the
// last device. The free functions at the end read or change that same state, so keys set there
// reach the devices too.
const GUID IID_IDirectInput8W = {0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 16, 2, kKeyboardStateSize, 256, nullptr};

bool operator==(const GUID& a, const GUID& b) {
    return a.uData1 == b.uData1 && a.uData2 == b.uData2 && a.uData3 == b.uData3 &&
           std::memcmp(a.aData4, b.aData4, sizeof(a.aData4)) == 0;
}

namespace {

class CKeyboardDevice;

// The lock is recursive, so a key event delivered on a thread that already holds it can still
// enter KeyEventWatch.
struct SBackend {
    std::recursive_mutex lock;
    uint8_t aKeys[kKeyboardStateSize] = {};
    std::vector<CKeyboardDevice*> devices;
    // Counts CDirectInput objects only; devices are counted by the list.
    size_t uObjects = 0;
    int iAcquireFailures = 0;
    // Indexed by EDirectInputFailure, whose values must stay within 0 to 3.
    bool aFail[4] = {false, false, false, false};
    bool bSdlEvents = false;  // the event subsystem was started for the watch
    // A copy, not a pointer, so it can still be read after the device is deleted.
    SKeyboardDeviceInfo lastDevice;
};

SBackend& Backend() {
    static SBackend s_backend;
    return s_backend;
}

bool Fails(SBackend& b, EDirectInputFailure eCall) { return b.aFail[static_cast<int>(eCall)]; }

// Called by SDL for every event added to its queue, pushed ones included.
int KeyEventWatch(void*, SDL_Event* pEvent) {
    if (pEvent->type != SDL_KEYDOWN && pEvent->type != SDL_KEYUP) return 0;
    const uint8_t uDik = DikFromScancode(pEvent->key.keysym.scancode);
    // Keys without a DIK code are dropped, so events never touch byte 0.
    if (uDik == 0) return 0;
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    // The top bit marks a key as held; a repeated key-down just sets it again.
    b.aKeys[uDik] = pEvent->type == SDL_KEYDOWN ? 0x80 : 0x00;
    return 0;
}

void StartSdlKeys(SBackend& b) {
    if (b.bSdlEvents) return;
    // The window layer turns close signals into window messages itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On failure the flag stays false: the device is still made, and the next CreateDevice tries
    // again.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return;
    SDL_AddEventWatch(&KeyEventWatch, nullptr);
    b.bSdlEvents = true;
}

void StopSdlKeys(SBackend& b) {
    if (!b.bSdlEvents) return;
    // Undoes StartSdlKeys in reverse order, and only if it succeeded, as SDL counts each subsystem
    // start.
    SDL_DelEventWatch(&KeyEventWatch, nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    b.bSdlEvents = false;
}

class CKeyboardDevice final : public IDirectInputDevice8W {
public:
    ULONG Release() override {
        SBackend& b = Backend();
        std::lock_guard<std::recursive_mutex> guard(b.lock);
        if (--m_uRefs > 0) return m_uRefs;
        // CreateDevice lists each device, so the search finds it.
        b.devices.erase(std::find(b.devices.begin(), b.devices.end(), this));
        // The format, window and call counts stay in the record after the device is gone.
        b.lastDevice.bExists = false;
        b.lastDevice.bAcquired = false;
        if (b.devices.empty()) StopSdlKeys(b);
        // The guard's mutex belongs to the backend, so unlocking it after this is valid.
        delete this;
        return 0;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* pFormat) override {
        SBackend& b = Backend();
        std::lock_guard<std::recursive_mutex> guard(b.lock);
        if (Fails(b, EDirectInputFailure::SetDataFormat)) return E_FAIL;
        // Only the data size is compared; the other fields of the format are not read.
        if (pFormat == nullptr || pFormat->dwDataSize != kKeyboardStateSize) return DIERR_INVALIDPARAM;
        m_bFormat = true;
        Publish(b);
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(win32::HWND hWnd, DWORD dwFlags) override {
        SBackend& b = Backend();
        std::lock_guard<std::recursive_mutex> guard(b.lock);
        if (Fails(b, EDirectInputFailure::SetCooperativeLevel)) return E_FAIL;
        // Exactly one flag of each pair is needed: both or neither compare equal and are refused.
        // The accepted flags are only recorded.
        const bool bOneSharing = ((dwFlags & DISCL_EXCLUSIVE) != 0) != ((dwFlags & DISCL_NONEXCLUSIVE) != 0);
        const bool bOneFocus = ((dwFlags & DISCL_FOREGROUND) != 0) != ((dwFlags & DISCL_BACKGROUND) != 0);
        if (!bOneSharing || !bOneFocus) return DIERR_INVALIDPARAM;
        m_hWindow = hWnd;
        m_dwFlags = dwFlags;
        Publish(b);
        return DI_OK;
    }

    HRESULT Acquire() override {
        SBackend& b = Backend();
        std::lock_guard<std::recursive_mutex> guard(b.lock);
        // Counted and published before the checks, so refused attempts show up too.
        ++m_uAcquireCalls;
        Publish(b);
        if (!m_bFormat) return DIERR_INVALIDPARAM;
        // Tested before the forced failures, so a repeated Acquire does not use one up.
        if (m_bAcquired) return S_FALSE;
        if (b.iAcquireFailures > 0) {
            --b.iAcquireFailures;
            return DIERR_OTHERAPPHASPRIO;
        }
        m_bAcquired = true;
        m_bLost = false;
        Publish(b);
        return DI_OK;
    }

    HRESULT Unacquire() override {
        SBackend& b = Backend();
        std::lock_guard<std::recursive_mutex> guard(b.lock);
        if (!m_bAcquired) return S_FALSE;
        m_bAcquired = false;
        Publish(b);
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD cbData, void* pData) override {
        SBackend& b = Backend();
        std::lock_guard<std::recursive_mutex> guard(b.lock);
        if (pData == nullptr || cbData != kKeyboardStateSize) return DIERR_INVALIDPARAM;
        // Lost is reported until the next successful Acquire, so the caller can tell it from a
        // device never acquired or given up.
        if (!m_bAcquired) return m_bLost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        std::memcpy(pData, b.aKeys, kKeyboardStateSize);
        ++m_uStateReads;
        Publish(b);
        return DI_OK;
    }

    // The keyboard went away under the device.
    void Lose() {
        // Only an acquired device can become lost. The caller holds the lock and publishes the
        // change.
        if (!m_bAcquired) return;
        m_bAcquired = false;
        m_bLost = true;
    }

    // Overwrites the whole record, so with several devices it shows the one that published last.
    // Needs the lock held.
    void Publish(SBackend& b) const {
        b.lastDevice.bExists = true;
        b.lastDevice.bFormatSet = m_bFormat;
        b.lastDevice.bAcquired = m_bAcquired;
        b.lastDevice.hWindow = m_hWindow;
        b.lastDevice.dwCooperativeFlags = m_dwFlags;
        b.lastDevice.uAcquireCalls = m_uAcquireCalls;
        b.lastDevice.uStateReads = m_uStateReads;
    }

private:
    ULONG m_uRefs = 1;
    bool m_bFormat = false;
    bool m_bAcquired = false;
    bool m_bLost = false;
    win32::HWND m_hWindow = nullptr;
    DWORD m_dwFlags = 0;
    size_t m_uAcquireCalls = 0;
    size_t m_uStateReads = 0;
};

class CDirectInput final : public IDirectInput8W {
public:
    ULONG Release() override {
        SBackend& b = Backend();
        std::lock_guard<std::recursive_mutex> guard(b.lock);
        // Devices hold no reference to this object and may outlive it.
        if (--m_uRefs > 0) return m_uRefs;
        --b.uObjects;
        delete this;
        return 0;
    }

    HRESULT CreateDevice(const GUID& rguid, IDirectInputDevice8W** ppDevice, void*) override {
        if (ppDevice == nullptr) return DIERR_INVALIDPARAM;
        *ppDevice = nullptr;
        SBackend& b = Backend();
        std::lock_guard<std::recursive_mutex> guard(b.lock);
        if (Fails(b, EDirectInputFailure::CreateDevice)) return E_FAIL;
        if (!(rguid == GUID_SysKeyboard)) return DIERR_DEVICENOTREG;
        StartSdlKeys(b);
        CKeyboardDevice* pDevice = new CKeyboardDevice();
        b.devices.push_back(pDevice);
        // Clears what an earlier device left in the record.
        b.lastDevice = SKeyboardDeviceInfo();
        pDevice->Publish(b);
        *ppDevice = pDevice;
        return DI_OK;
    }

private:
    ULONG m_uRefs = 1;
};

}  // namespace

HRESULT DirectInput8Create(win32::HINSTANCE, DWORD dwVersion, const GUID& riid, void** ppOut, void*) {
    if (ppOut == nullptr) return DIERR_INVALIDPARAM;
    *ppOut = nullptr;
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    if (Fails(b, EDirectInputFailure::Create)) return E_FAIL;
    if (dwVersion != DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (!(riid == IID_IDirectInput8W)) return E_NOINTERFACE;
    // Counted here and taken back in the final Release.
    ++b.uObjects;
    *ppOut = static_cast<IDirectInput8W*>(new CDirectInput());
    return DI_OK;
}

void SetKeyDown(uint8_t uDik, bool bDown) {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    b.aKeys[uDik] = bDown ? 0x80 : 0x00;
}

void SetKeyboardState(const uint8_t aState[256]) {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    std::memcpy(b.aKeys, aState, kKeyboardStateSize);
}

void GetKeyboardState(uint8_t aState[256]) {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    std::memcpy(aState, b.aKeys, kKeyboardStateSize);
}

void LoseKeyboard() {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    for (CKeyboardDevice* pDevice : b.devices) {
        pDevice->Lose();
        pDevice->Publish(b);
    }
}

void FailNextAcquires(int iCount) {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    // Replaces the pending number instead of adding to it; 0 cancels it. All devices draw from the
    // same number.
    b.iAcquireFailures = iCount;
}

void SetDirectInputFailure(EDirectInputFailure eCall, bool bFail) {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    b.aFail[static_cast<int>(eCall)] = bFail;
}

SKeyboardDeviceInfo GetKeyboardDeviceInfo() {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    return b.lastDevice;
}

size_t GetLiveObjectCount() {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    return b.uObjects + b.devices.size();
}

void ResetDirectInput() {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    std::memset(b.aKeys, 0, sizeof(b.aKeys));
    b.iAcquireFailures = 0;
    for (bool& bFail : b.aFail) bFail = false;
    // Live devices, their acquired state and the SDL watch stay, so the record is cleared only
    // when no device is left.
    if (b.devices.empty()) b.lastDevice = SKeyboardDeviceInfo();
}

}  // namespace dinput
