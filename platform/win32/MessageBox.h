// Headless stand-in for the message box: nothing is shown; every call is
// recorded so tests can read what the user would have seen.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

namespace win32 {

// Button and icon flags understood by the stand-in (recorded, never shown).
constexpr UINT MB_OK = 0x00000000u;
constexpr UINT MB_ICONERROR = 0x00000010u;
constexpr UINT MB_ICONWARNING = 0x00000030u;
constexpr UINT MB_ICONINFORMATION = 0x00000040u;

// Result of a message box: the stand-in always answers as if OK was pressed.
constexpr int IDOK = 1;

// One recorded message box call.
struct SMessageBoxCall {
    std::string sText;
    std::string sCaption;
    UINT uType = 0;
};

// Records the call and returns IDOK; null texts are recorded as empty.
int MessageBoxA(HWND hWnd, const char* szText, const char* szCaption, UINT uType);

// Test control: every call recorded since the last clear, oldest first.
std::vector<SMessageBoxCall> GetRecordedMessageBoxes();
// Test control: forgets the recorded calls.
void ClearRecordedMessageBoxes();

}  // namespace win32
