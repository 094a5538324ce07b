// The settings files, parsed in memory: the input stands as both
// "l_config.ini" and "s_config.ini" (profile files kept in memory, so no file
// is opened); the screen, graphics and keyboard sections are read, written
// back and read again, and the screen settings open the main window as the
// program's start does.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/profile/ProfileFile.h"
#include "platform/win32/Window.h"
#include "services/settings/IKeyboardBindings.h"
#include "services/settings/Settings.h"
#include "services/settings/SettingsPaths.h"
#include "tools/fuzzseeds/SampleKeyboardBindings.h"
#include "window/WindowLayer.h"

using CBindings = tools::fuzzseeds::CSampleKeyboardBindings;

namespace {

struct SScratch {
    SScratch() {
        win32::SetProfileFilesInMemory(true);
        FUZZ_CHECK(BuildSettingsPaths("/fuzz-settings/docs", 1));
        SetKeyboardBindings(&bindings);
    }
    ~SScratch() {
        SetKeyboardBindings(nullptr);
        ClearSettingsPaths();
        win32::SetProfileFilesInMemory(false);
    }
    CBindings bindings;
};

SScratch& Scratch() {
    static SScratch s_scratch;
    return s_scratch;
}

int NoFrame() { return 0; }

// The screen settings into window creation: a size no window can have takes
// the default size, and the window gets the client size asked for.
void OpenWindowFromSettings() {
    FitScreenSizeToWindow();
    FUZZ_CHECK(IsWindowSize(g_iScreenWidth, g_iScreenHeight));
    CreateMainWindow(g_iScreenWidth, g_iScreenHeight, &NoFrame);
    win32::SWindowState state;
    FUZZ_CHECK(win32::GetWindowState(GetMainWindow(), &state));
    FUZZ_CHECK(state.iWidth > g_iScreenWidth && state.iHeight > g_iScreenHeight);
    DestroyMainWindow();
    WindowHooks.FrameHook = nullptr;
}

// Every key of every section listed, read through a buffer of the given size.
void ReadEverything(const char* pszFile, uint32_t uSize) {
    char acSections[1024] = {};  // a short list leaves the rest as it was
    win32::GetPrivateProfileStringA(nullptr, nullptr, "", acSections, sizeof(acSections), pszFile);
    FUZZ_CHECK(acSections[sizeof(acSections) - 1] == '\0');
    for (const char* pSection = acSections; pSection < acSections + sizeof(acSections) && *pSection != '\0';
         pSection += std::strlen(pSection) + 1) {
        char acKeys[512] = {};
        win32::GetPrivateProfileStringA(pSection, nullptr, "", acKeys, sizeof(acKeys), pszFile);
        FUZZ_CHECK(acKeys[sizeof(acKeys) - 1] == '\0');
        for (const char* pKey = acKeys; pKey < acKeys + sizeof(acKeys) && *pKey != '\0';
             pKey += std::strlen(pKey) + 1) {
            char acValue[300];
            uint32_t uCopied = win32::GetPrivateProfileStringA(pSection, pKey, "none", acValue, uSize, pszFile);
            FUZZ_CHECK(uSize == 0 || (uCopied < uSize && acValue[uCopied] == '\0'));
            win32::GetPrivateProfileIntA(pSection, pKey, 7, pszFile);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 16) return 0;
    SScratch& scratch = Scratch();
    const char* pszScreen = GetScreenSettingsPath();
    const char* pszKeyboard = GetKeyboardSettingsPath();
    win32::SetProfileMemoryFile(pszScreen, pData, size);
    win32::SetProfileMemoryFile(pszKeyboard, pData, size);
    std::memset(scratch.bindings.m_auCodes, 0, sizeof(scratch.bindings.m_auCodes));

    ReadEverything(pszScreen, size != 0 ? 1 + pData[0] % 299 : 300);
    LoadScreenSettings();
    LoadGraphicsSettings();
    LoadKeyboardSettings();
    // A key is bound to one button at most.
    for (int i = 0; i < IKeyboardBindings::kNumButtons; ++i) {
        for (int j = i + 1; j < IKeyboardBindings::kNumButtons; ++j) {
            FUZZ_CHECK(scratch.bindings.m_auCodes[i] == 0 ||
                       scratch.bindings.m_auCodes[i] != scratch.bindings.m_auCodes[j]);
        }
    }
    // What is written over the file reads back.
    int32_t iWidth = g_iScreenWidth, iHeight = g_iScreenHeight;
    bool bFull = g_bFullScreen;
    SGraphicsSettings graphics = g_GraphicsSettings;
    uint32_t auCodes[IKeyboardBindings::kNumButtons];
    std::memcpy(auCodes, scratch.bindings.m_auCodes, sizeof(auCodes));
    SaveScreenSettings();
    SaveGraphicsSettings();
    SaveKeyboardSettings();
    g_iScreenWidth = g_iScreenHeight = -5;
    LoadScreenSettings();
    LoadGraphicsSettings();
    FUZZ_CHECK(g_iScreenWidth == iWidth && g_iScreenHeight == iHeight && g_bFullScreen == bFull);
    FUZZ_CHECK(g_GraphicsSettings.iBrightness == graphics.iBrightness);
    FUZZ_CHECK(g_GraphicsSettings.bMotionBlur == graphics.bMotionBlur);
    FUZZ_CHECK(g_GraphicsSettings.bAntialiasing == graphics.bAntialiasing);
    LoadKeyboardSettings();
    FUZZ_CHECK(std::memcmp(auCodes, scratch.bindings.m_auCodes, sizeof(auCodes)) == 0);
    ReadEverything(pszKeyboard, 300);
    OpenWindowFromSettings();
    return 0;
}
