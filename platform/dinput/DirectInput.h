// The DirectInput 8 keyboard calls the game makes, over SDL: DirectInput8Create,
// the system keyboard device with the standard keyboard data format, its
// cooperative level, Acquire and GetDeviceState. The 256-byte state is kept
// here from SDL's key events (an event watch, so pushed events count too), one
// byte per DIK code with bit 7 set while the key is down. Only the keyboard
// exists; other devices and interfaces are refused.
//
// Test controls set keys directly, script a lost device and failing Acquire
// or creation calls, and read what the game asked for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/WinTypes.h"

namespace dinput {

using HRESULT = int32_t;
using ULONG = uint32_t;
using DWORD = win32::DWORD;

constexpr HRESULT DI_OK = 0;
constexpr HRESULT S_FALSE = 1;  // Acquire: already acquired
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);

constexpr bool Failed(HRESULT hr) { return hr < 0; }

// The version DirectInput8Create expects.
constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// Cooperative-level flags.
constexpr DWORD DISCL_EXCLUSIVE = 0x01;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;
constexpr DWORD DISCL_NOWINKEY = 0x10;

struct GUID {
    uint32_t uData1 = 0;
    uint16_t uData2 = 0;
    uint16_t uData3 = 0;
    uint8_t aData4[8] = {};
};
bool operator==(const GUID& a, const GUID& b);

// The wide-character DirectInput 8 interface and the system keyboard.
extern const GUID IID_IDirectInput8W;
extern const GUID GUID_SysKeyboard;

// A device data format; only the standard keyboard format is known.
struct DIDATAFORMAT {
    DWORD dwSize = 0;
    DWORD dwObjSize = 0;
    DWORD dwFlags = 0;
    DWORD dwDataSize = 0;
    DWORD dwNumObjs = 0;
    const void* rgodf = nullptr;
};
// The standard keyboard data format: 256 bytes of state.
extern const DIDATAFORMAT c_dfDIKeyboard;

class IDirectInputDevice8W {
public:
    // Drops one reference; the last one unacquires and frees the device. The new count.
    virtual ULONG Release() = 0;
    // Sets the data format (only c_dfDIKeyboard); DIERR_INVALIDPARAM otherwise.
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* pFormat) = 0;
    // Stores the window and flags; exactly one of exclusive / non-exclusive and one of
    // foreground / background, or DIERR_INVALIDPARAM.
    virtual HRESULT SetCooperativeLevel(win32::HWND hWnd, DWORD dwFlags) = 0;
    // Starts reading: DI_OK, S_FALSE when already acquired, DIERR_INVALIDPARAM without a data
    // format, or a scripted DIERR_OTHERAPPHASPRIO.
    virtual HRESULT Acquire() = 0;
    // Stops reading: DI_OK, or S_FALSE when not acquired.
    virtual HRESULT Unacquire() = 0;
    // Copies the 256-byte state: DI_OK, DIERR_NOTACQUIRED, DIERR_INPUTLOST (once, after a
    // loss) or DIERR_INVALIDPARAM for a wrong size. The buffer is untouched on failure.
    virtual HRESULT GetDeviceState(DWORD cbData, void* pData) = 0;

protected:
    virtual ~IDirectInputDevice8W() = default;
};

class IDirectInput8W {
public:
    // Drops one reference; the new count.
    virtual ULONG Release() = 0;
    // Creates the system keyboard device (DIERR_DEVICENOTREG for any other device).
    virtual HRESULT CreateDevice(const GUID& rguid, IDirectInputDevice8W** ppDevice, void* pUnkOuter) = 0;

protected:
    virtual ~IDirectInput8W() = default;
};

// Creates the DirectInput object: version 0x0800 and IID_IDirectInput8W only.
HRESULT DirectInput8Create(win32::HINSTANCE hInstance, DWORD dwVersion, const GUID& riid, void** ppOut,
                           void* pUnkOuter);

// Calls a test can make fail.
enum class EDirectInputFailure {
    Create,
    CreateDevice,
    SetDataFormat,
    SetCooperativeLevel,
};

// Test control: sets or clears one key of the keyboard state by DIK code.
void SetKeyDown(uint8_t uDik, bool bDown);
// Test control: replaces the whole keyboard state (bit 7 of a byte: key down).
void SetKeyboardState(const uint8_t aState[256]);
// Test control: the keyboard state as SDL's events left it.
void GetKeyboardState(uint8_t aState[256]);
// Test control: the keyboard is lost: acquired devices are unacquired and their
// next GetDeviceState answers DIERR_INPUTLOST.
void LoseKeyboard();
// Test control: the next iCount Acquire calls fail with DIERR_OTHERAPPHASPRIO.
void FailNextAcquires(int iCount);
// Test control: makes a call fail until cleared.
void SetDirectInputFailure(EDirectInputFailure eCall, bool bFail);
// Test control: what the last created keyboard device was given.
struct SKeyboardDeviceInfo {
    bool bExists = false;
    bool bFormatSet = false;
    bool bAcquired = false;
    win32::HWND hWindow = nullptr;
    DWORD dwCooperativeFlags = 0;
    size_t uAcquireCalls = 0;
    size_t uStateReads = 0;  // successful GetDeviceState calls
};
SKeyboardDeviceInfo GetKeyboardDeviceInfo();
// Test control: live DirectInput objects and devices.
size_t GetLiveObjectCount();
// Test control: clears the key state, scripted failures and counters.
void ResetDirectInput();

}  // namespace dinput
