// Translation of SDL events into window messages.
#include "platform/win32/SdlEvents.h"

#include <SDL2/SDL.h>

#include "platform/dinput/DikCodes.h"
#include "platform/win32/Hooks.h"
#include "platform/win32/Window.h"

namespace win32 {

namespace {

// Drains SDL's event queue and turns key, window and quit events into window messages. A key goes
// from scancode to virtual key, then through the low-level hooks, and if they let it pass it is
// packed into a message for the window that belongs to the SDL id. Hooks see the left or right
// modifier key, while the message carries the generic one. A quit event raises the close signal
// instead of posting a message.
constexpr DWORD VK_LSHIFT = 0xA0;
constexpr DWORD VK_RSHIFT = 0xA1;
constexpr DWORD VK_LCONTROL = 0xA2;
constexpr DWORD VK_RCONTROL = 0xA3;

struct SVirtualKey {
    SDL_Scancode eScancode;
    DWORD dwKey;
};

// Keys outside the contiguous ranges that VirtualKeyFromScancode computes. Both Enter keys give
// VK_RETURN.
constexpr SVirtualKey kOtherKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},  {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},        {SDL_SCANCODE_SPACE, VK_SPACE},   {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_EQUALS, 0xBB},       {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_BACKSLASH, 0xDC},    {SDL_SCANCODE_SEMICOLON, 0xBA},   {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_GRAVE, 0xC0},        {SDL_SCANCODE_COMMA, 0xBC},       {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},        {SDL_SCANCODE_CAPSLOCK, 0x14},    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},   {SDL_SCANCODE_PAUSE, 0x13},       {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_HOME, 0x24},         {SDL_SCANCODE_PAGEUP, 0x21},      {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_END, 0x23},          {SDL_SCANCODE_PAGEDOWN, 0x22},    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},      {SDL_SCANCODE_DOWN, VK_DOWN},     {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_KP_DIVIDE, 0x6F},   {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_MINUS, 0x6D},     {SDL_SCANCODE_KP_PLUS, 0x6B},     {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},    {SDL_SCANCODE_APPLICATION, 0x5D}, {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},  {SDL_SCANCODE_LALT, VK_LMENU},    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL}, {SDL_SCANCODE_RSHIFT, VK_RSHIFT}, {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_RGUI, 0x5C},
};

// Window messages carry the generic modifier keys.
DWORD MessageKey(DWORD dwKey) {
    switch (dwKey) {
        case VK_LSHIFT:
        case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU: return VK_MENU;
        default: return dwKey;
    }
}

void PostKey(const SDL_KeyboardEvent& key) {
    const DWORD dwKey = VirtualKeyFromScancode(key.keysym.scancode);
    // A key without a virtual key reaches neither the hooks nor a window.
    if (dwKey == 0) return;
    const bool bDown = key.type == SDL_KEYDOWN;
    // The Alt keys are tested by themselves too, because SDL's modifier state may no longer
    // contain Alt when its release arrives.
    const bool bAlt = (key.keysym.mod & KMOD_ALT) != 0 || dwKey == VK_LMENU || dwKey == VK_RMENU;
    const bool bSystem = bAlt || dwKey == VK_F10;
    const UINT uMessage = bDown ? (bSystem ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSystem ? WM_SYSKEYUP : WM_KEYUP);
    // A key a low-level hook swallows reaches no window.
    if (!SendLowLevelKey(uMessage, dwKey)) return;
    const uint32_t uScan = dinput::DikFromScancode(key.keysym.scancode);
    // Bits 0 to 15 hold the repeat count 1, bits 16 to 22 the low seven scan code bits. Scan code
    // 0xCB pressed for the first time without Alt gives 0x4B << 16, the extended bit 24 and the
    // count: 0x014B0001.
    uint32_t uBits = 1u | ((uScan & 0x7Fu) << 16);
    if (uScan >= 0x80) uBits |= 1u << 24;  // extended key
    if (bAlt) uBits |= 1u << 29;
    if (!bDown || key.repeat != 0) uBits |= 1u << 30;  // was down before
    if (!bDown) uBits |= 1u << 31;
    HWND hWnd = WindowForSdlWindowId(key.windowID);
    // This check comes after the hooks, so they see keys even when there is no window.
    if (hWnd == nullptr) return;
    // Going through int32_t sign-extends the value, so a key release with bit 31 set arrives as a
    // negative LPARAM.
    PostMessageW(hWnd, uMessage, MessageKey(dwKey), static_cast<LPARAM>(static_cast<int32_t>(uBits)));
}

void PostWindowEvent(const SDL_WindowEvent& window) {
    HWND hWnd = WindowForSdlWindowId(window.windowID);
    if (hWnd == nullptr) return;
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: PostMessageW(hWnd, WM_ACTIVATEAPP, 1, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: PostMessageW(hWnd, WM_ACTIVATEAPP, 0, 0); break;
        // Posted directly and not through QueueClose, so a repeated close event posts another
        // WM_CLOSE.
        case SDL_WINDOWEVENT_CLOSE: PostMessageW(hWnd, WM_CLOSE, 0, 0); break;
        default: break;
    }
}

}  // namespace

DWORD VirtualKeyFromScancode(int iScancode) {
    if (iScancode >= SDL_SCANCODE_A && iScancode <= SDL_SCANCODE_Z)
        return static_cast<DWORD>('A' + (iScancode - SDL_SCANCODE_A));
    if (iScancode >= SDL_SCANCODE_1 && iScancode <= SDL_SCANCODE_9)
        return static_cast<DWORD>('1' + (iScancode - SDL_SCANCODE_1));
    // SDL places 0 after 9, so it falls outside the range above.
    if (iScancode == SDL_SCANCODE_0) return '0';
    if (iScancode >= SDL_SCANCODE_F1 && iScancode <= SDL_SCANCODE_F12)
        return VK_F1 + static_cast<DWORD>(iScancode - SDL_SCANCODE_F1);
    // The keypad has the same order: KP_5 gives 0x61 + 4 = 0x65, and KP_0 is handled apart.
    if (iScancode >= SDL_SCANCODE_KP_1 && iScancode <= SDL_SCANCODE_KP_9)
        return 0x61 + static_cast<DWORD>(iScancode - SDL_SCANCODE_KP_1);
    if (iScancode == SDL_SCANCODE_KP_0) return 0x60;
    for (const SVirtualKey& entry : kOtherKeys)
        if (entry.eScancode == iScancode) return entry.dwKey;
    return 0;
}

void TranslateSdlEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: PostKey(event.key); break;
            case SDL_WINDOWEVENT: PostWindowEvent(event.window); break;
            // PeekMessageW checks the flag this sets right after the drain, so the close messages
            // are queued in the same call.
            case SDL_QUIT: RaiseCloseSignal(); break;
            default: break;
        }
    }
}

}  // namespace win32
