// XInput ports over SDL game controllers.
#include "platform/xinput/XInput.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace xinput {

namespace {

// Answers pad calls from four port records in one static backend, whose records are touched only
// under its recursive lock. State and vibration calls start SDL if needed, then go through
// ReadPort, which lets an override answer first and otherwise matches controllers to ports and
// reads the attached one. SDL's event watch takes no lock: it only raises an atomic flag, and the
// next MatchPorts does the work. The override and record functions never start SDL. Shutdown
// clears the started flag, so a later state or vibration call starts SDL again.
enum class EOverride {
    None,
    State,
    Disconnected,
};

// The port owns pController until ClosePort; iInstance means something only while pController is
// set, and overrideState only while eOverride is State.
struct SPort {
    SDL_GameController* pController = nullptr;
    SDL_JoystickID iInstance = -1;
    EOverride eOverride = EOverride::None;
    XINPUT_GAMEPAD overrideState;
    // What XInputGetState last reported. It starts all zero, so a first read of a pad at rest
    // leaves the packet number at 0.
    XINPUT_GAMEPAD lastState;
    DWORD dwPacket = 0;
    XINPUT_VIBRATION sentVibration;
    size_t uVibrations = 0;
};

struct SBackend {
    // Recursive because ShutdownXInput holds it while calling ResetXInput, which takes it again.
    std::recursive_mutex lock;
    SPort aPorts[XUSER_MAX_COUNT];
    // Set once a start was tried, whereas bAvailable tells that it worked.
    bool bStarted = false;
    bool bAvailable = false;
};

SBackend& Backend() {
    static SBackend s_backend;
    return s_backend;
}

// Set when SDL reports a controller added or removed; the ports are matched again.
std::atomic<bool> s_bDevicesChanged{true};

// May run on whichever thread adds the event, without the backend's lock, so it touches nothing
// but the atomic flag. SDL ignores a watch's return value.
int DeviceEventWatch(void*, SDL_Event* pEvent) {
    switch (pEvent->type) {
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED: s_bDevicesChanged = true; break;
        default: break;
    }
    return 0;
}

void Start(SBackend& b) {
    if (b.bStarted) return;
    b.bStarted = true;
    // Both hints are set before the subsystem starts, so that it comes up with them in force.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Keeps SDL from catching SIGINT and SIGTERM and turning them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // After a failure bStarted stays set, so later calls do not try again until ShutdownXInput;
    // ports without an override then answer not connected.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    SDL_AddEventWatch(&DeviceEventWatch, nullptr);
    b.bAvailable = true;
    // Controllers found during the start came before the watch was added, so the first match is
    // forced here.
    s_bDevicesChanged = true;
}

// Leaves the override, the packet number and the vibration record alone, so a replugged pad goes
// on counting from the old packet number.
void ClosePort(SPort& port) {
    if (port.pController != nullptr) SDL_GameControllerClose(port.pController);
    port.pController = nullptr;
    port.iInstance = -1;
}

// Compares instance ids because SDL's device indexes shift as devices come and go; this keeps one
// controller from taking two ports.
bool HasInstance(const SBackend& b, SDL_JoystickID iInstance) {
    for (const SPort& port : b.aPorts)
        if (port.pController != nullptr && port.iInstance == iInstance) return true;
    return false;
}

// Frees the ports of removed controllers, then gives new ones the free ports in order.
void MatchPorts(SBackend& b) {
    // Availability is tested first so the flag is not used up while SDL is down. The exchange
    // clears it before the scan, so a change during the scan is picked up by the next call.
    if (!b.bAvailable || !s_bDevicesChanged.exchange(false)) return;
    // Removed controllers go first, so their ports are free for new ones in this same pass: if
    // port 1 is unplugged while 0 and 2 stay, a new pad gets port 1.
    for (SPort& port : b.aPorts)
        if (port.pController != nullptr && !SDL_GameControllerGetAttached(port.pController)) ClosePort(port);
    const int iCount = SDL_NumJoysticks();
    for (int i = 0; i < iCount; ++i) {
        if (!SDL_IsGameController(i)) continue;
        const SDL_JoystickID iInstance = SDL_JoystickGetDeviceInstanceID(i);
        // The id is negative when the index is no longer valid, as when a device goes away after
        // the count was taken.
        if (iInstance < 0 || HasInstance(b, iInstance)) continue;
        SPort* pFree = nullptr;
        for (SPort& port : b.aPorts) {
            if (port.pController == nullptr) {
                pFree = &port;
                break;
            }
        }
        // With four ports taken, a fifth controller waits until the flag is raised again.
        if (pFree == nullptr) break;
        SDL_GameController* pController = SDL_GameControllerOpen(i);
        if (pController == nullptr) continue;
        pFree->pController = pController;
        pFree->iInstance = iInstance;
    }
}

// Scales 0..32767 to 0..255, rounding to nearest by adding half the divisor: 64 gives 32703 /
// 32767 = 0, 65 gives 32958 / 32767 = 1, and 32767 gives 255. Negative values count as released.
uint8_t TriggerByte(int16_t iValue) {
    if (iValue <= 0) return 0;
    return static_cast<uint8_t>((static_cast<int32_t>(iValue) * 255 + 16383) / 32767);
}

// SDL's y axes grow downwards, XInput's upwards.
int16_t FlipY(int16_t iValue) { return iValue == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-iValue); }

// SDL buttons without a row in the table, such as the guide button, never reach wButtons.
XINPUT_GAMEPAD ReadController(SDL_GameController* pController) {
    struct SButtonMap {
        SDL_GameControllerButton eButton;
        WORD wMask;
    };
    static constexpr SButtonMap kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
        {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
        {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
        {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
    };
    XINPUT_GAMEPAD pad;
    for (const SButtonMap& map : kButtons)
        if (SDL_GameControllerGetButton(pController, map.eButton) != 0) pad.wButtons |= map.wMask;
    pad.bLeftTrigger = TriggerByte(SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    pad.bRightTrigger = TriggerByte(SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    pad.sThumbLX = SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_LEFTX);
    // Stick fully up is -32768 in SDL and becomes 32767, since 32768 does not fit in 16 bits.
    pad.sThumbLY = FlipY(SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_LEFTY));
    pad.sThumbRX = SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_RIGHTX);
    pad.sThumbRY = FlipY(SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_RIGHTY));
    return pad;
}

// A field added to XINPUT_GAMEPAD must be compared here too, or its changes will not advance the
// packet number.
bool SamePad(const XINPUT_GAMEPAD& a, const XINPUT_GAMEPAD& b) {
    return a.wButtons == b.wButtons && a.bLeftTrigger == b.bLeftTrigger && a.bRightTrigger == b.bRightTrigger &&
           a.sThumbLX == b.sThumbLX && a.sThumbLY == b.sThumbLY && a.sThumbRX == b.sThumbRX && a.sThumbRY == b.sThumbRY;
}

// The port's state, or false when nothing answers on it.
bool ReadPort(SBackend& b, SPort& port, XINPUT_GAMEPAD* pPad) {
    // Overrides are settled before MatchPorts, so an overridden port answers even when SDL could
    // not start.
    if (port.eOverride == EOverride::Disconnected) return false;
    if (port.eOverride == EOverride::State) {
        *pPad = port.overrideState;
        return true;
    }
    MatchPorts(b);
    // The second test covers a controller already gone whose removal event has not yet raised the
    // flag.
    if (port.pController == nullptr || !SDL_GameControllerGetAttached(port.pController)) return false;
    *pPad = ReadController(port.pController);
    return true;
}

}  // namespace

DWORD XInputGetState(DWORD dwUserIndex, XINPUT_STATE* pState) {
    if (dwUserIndex >= XUSER_MAX_COUNT || pState == nullptr) return ERROR_BAD_ARGUMENTS;
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    Start(b);
    SPort& port = b.aPorts[dwUserIndex];
    XINPUT_GAMEPAD pad;
    if (!ReadPort(b, port, &pad)) return ERROR_DEVICE_NOT_CONNECTED;
    // Pressing A takes the packet from 0 to 1, holding it keeps 1, releasing it gives 2. Changes
    // made through an override count as well.
    if (!SamePad(pad, port.lastState)) {
        port.lastState = pad;
        ++port.dwPacket;
    }
    pState->dwPacketNumber = port.dwPacket;
    pState->Gamepad = pad;
    return ERROR_SUCCESS;
}

DWORD XInputSetState(DWORD dwUserIndex, XINPUT_VIBRATION* pVibration) {
    if (dwUserIndex >= XUSER_MAX_COUNT || pVibration == nullptr) return ERROR_BAD_ARGUMENTS;
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    Start(b);
    SPort& port = b.aPorts[dwUserIndex];
    XINPUT_GAMEPAD pad;
    // The pad is read only to learn whether the port is connected; its values are dropped.
    if (!ReadPort(b, port, &pad)) return ERROR_DEVICE_NOT_CONNECTED;
    // Recorded before the rumble and whatever its outcome, so a port with a set state, which gets
    // no rumble, still shows what it was sent.
    port.sentVibration = *pVibration;
    ++port.uVibrations;
    // XInput motors run until set again; SDL rumble needs a length, so take its longest.
    if (port.eOverride == EOverride::None && port.pController != nullptr)
        SDL_GameControllerRumble(port.pController, pVibration->wLeftMotorSpeed, pVibration->wRightMotorSpeed, 0xFFFF);
    return ERROR_SUCCESS;
}

void SetPortState(DWORD dwUserIndex, const XINPUT_GAMEPAD& gamepad) {
    if (dwUserIndex >= XUSER_MAX_COUNT) return;
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    b.aPorts[dwUserIndex].eOverride = EOverride::State;
    b.aPorts[dwUserIndex].overrideState = gamepad;
}

// The SDL controller stays open and keeps its port, so clearing the override brings it back at
// once.
void DisconnectPort(DWORD dwUserIndex) {
    if (dwUserIndex >= XUSER_MAX_COUNT) return;
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    b.aPorts[dwUserIndex].eOverride = EOverride::Disconnected;
}

void ClearPortOverride(DWORD dwUserIndex) {
    if (dwUserIndex >= XUSER_MAX_COUNT) return;
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    b.aPorts[dwUserIndex].eOverride = EOverride::None;
}

XINPUT_VIBRATION GetSentVibration(DWORD dwUserIndex) {
    if (dwUserIndex >= XUSER_MAX_COUNT) return XINPUT_VIBRATION();
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    return b.aPorts[dwUserIndex].sentVibration;
}

size_t GetVibrationCount(DWORD dwUserIndex) {
    if (dwUserIndex >= XUSER_MAX_COUNT) return 0;
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    return b.aPorts[dwUserIndex].uVibrations;
}

// Ignores overrides and does not start SDL, so it gives -1 until a state or vibration call has
// started it.
int32_t GetPortInstanceId(DWORD dwUserIndex) {
    if (dwUserIndex >= XUSER_MAX_COUNT) return -1;
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    MatchPorts(b);
    return b.aPorts[dwUserIndex].pController != nullptr ? b.aPorts[dwUserIndex].iInstance : -1;
}

void ResetXInput() {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    for (SPort& port : b.aPorts) {
        // The controller must be closed before the record is overwritten, because SPort has no
        // destructor to do it.
        ClosePort(port);
        port = SPort();
    }
    // Without this the ports would stay empty until SDL reported another device change.
    s_bDevicesChanged = true;
}

void ShutdownXInput() {
    SBackend& b = Backend();
    std::lock_guard<std::recursive_mutex> guard(b.lock);
    // Controllers are closed while the subsystem still runs.
    ResetXInput();
    // SDL counts subsystem starts, so only a start that succeeded here is paired with a quit.
    if (b.bAvailable) {
        SDL_DelEventWatch(&DeviceEventWatch, nullptr);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    b.bAvailable = false;
    b.bStarted = false;
}

}  // namespace xinput
