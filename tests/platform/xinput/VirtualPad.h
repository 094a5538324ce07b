// A virtual SDL game controller standing for a real pad in tests.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

// Attaches a virtual joystick to SDL, feeds it button and axis values and records the rumble that
// SDL sends back. SDL keeps the object's address for the rumble callback, so the object must stay
// where it is while attached. Values that are set take effect when SDL next updates its joysticks,
// so a test pumps events before it reads them.
class CVirtualPad {
public:
    // Attaches the pad (SDL's joystick subsystem must run); IsAttached tells whether it worked.
    CVirtualPad() {
        SDL_VirtualJoystickDesc desc;
        // Clears the fields not set below, so that the callbacks the pad does not offer are null.
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.userdata = this;
        desc.Rumble = &CVirtualPad::OnRumble;
        const int iIndex = SDL_JoystickAttachVirtualEx(&desc);
        if (iIndex < 0) return;
        m_pJoystick = SDL_JoystickOpen(iIndex);
        if (m_pJoystick == nullptr) return;
        // Triggers rest at the bottom of their axis.
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, INT16_MIN);
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, INT16_MIN);
        SDL_PumpEvents();
    }
    ~CVirtualPad() { Detach(); }

    bool IsAttached() const { return m_pJoystick != nullptr; }
    SDL_JoystickID GetInstanceId() const { return m_pJoystick ? SDL_JoystickInstanceID(m_pJoystick) : -1; }
    void SetButton(SDL_GameControllerButton eButton, bool bDown) {
        SDL_JoystickSetVirtualButton(m_pJoystick, eButton, bDown ? 1 : 0);
    }
    void SetAxis(SDL_GameControllerAxis eAxis, int16_t iValue) {
        SDL_JoystickSetVirtualAxis(m_pJoystick, eAxis, iValue);
    }
    void Detach() {
        if (m_pJoystick == nullptr) return;
        // Read before closing, since the handle is invalid afterwards. Detaching needs a device
        // index, which can shift as pads come and go, so the loop finds the index by this id.
        const SDL_JoystickID iInstance = SDL_JoystickInstanceID(m_pJoystick);
        SDL_JoystickClose(m_pJoystick);
        // Marks the pad as gone, so the destructor does nothing after an explicit Detach.
        m_pJoystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == iInstance) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        SDL_PumpEvents();
    }

    uint16_t m_uRumbleLow = 0;
    uint16_t m_uRumbleHigh = 0;
    int m_iRumbles = 0;

private:
    static int OnRumble(void* pUser, Uint16 uLow, Uint16 uHigh) {
        CVirtualPad* pPad = static_cast<CVirtualPad*>(pUser);
        pPad->m_uRumbleLow = uLow;
        pPad->m_uRumbleHigh = uHigh;
        ++pPad->m_iRumbles;
        // Zero tells SDL that the rumble succeeded.
        return 0;
    }

    SDL_Joystick* m_pJoystick = nullptr;
};
