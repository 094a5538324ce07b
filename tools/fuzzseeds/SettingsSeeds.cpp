// Seeds of the settings files: the sections as the settings' own writers save
// them, and a hand-written file with comments, quotes and blanks.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "services/settings/IKeyboardBindings.h"
#include "services/settings/Settings.h"
#include "services/settings/SettingsPaths.h"
#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/fuzzseeds/SampleKeyboardBindings.h"

namespace tools::fuzzseeds {

namespace {

using CSeedBindings = CSampleKeyboardBindings;

// Returns an empty string when the file cannot be opened, which BuildSettings takes as a failed
// save. Binary mode keeps line ends as they were written.
std::string ReadAll(const char* pszPath) {
    std::ifstream file(pszPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool BuildSettings(std::vector<SFuzzSeed>& out) {
    std::error_code error;
    // The process id in the folder name keeps runs at the same time from sharing files.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzzseeds-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder, error);
    if (!BuildSettingsPaths(folder.c_str(), 7)) return false;
    CSeedBindings bindings;
    // The codes follow the sample table's i * 16 + 1: 33 is "a", 17 is "Spc" and 49 is "Esc". They
    // go to cross, circle and start, the last of which sits in the final slot; r1 keeps 0,
    // "empty".
    bindings.m_auCodes[0] = 33;
    bindings.m_auCodes[1] = 17;
    bindings.m_auCodes[IKeyboardBindings::kNumButtons - 1] = 49;
    SetKeyboardBindings(&bindings);
    g_iScreenWidth = 1280;
    g_iScreenHeight = 720;
    g_bFullScreen = true;
    g_GraphicsSettings = SGraphicsSettings{-1, true, false};
    SaveScreenSettings();
    SaveGraphicsSettings();
    SaveKeyboardSettings();
    // Both files must be read before the paths are cleared and the folder is removed.
    std::string screen = ReadAll(GetScreenSettingsPath());
    std::string keyboard = ReadAll(GetKeyboardSettingsPath());
    // bindings is a local object, so the settings must let go of it before this function returns.
    SetKeyboardBindings(nullptr);
    ClearSettingsPaths();
    std::filesystem::remove_all(folder, error);
    // Checked after the clean-up, so the folder is removed on failure too.
    if (screen.empty() || keyboard.empty()) return false;
    AddSeed(out, "l_config.ini", screen);
    AddSeed(out, "s_config.ini", keyboard);
    AddSeed(out, "both.ini", screen + keyboard);
    // The height is one below the smallest 32-bit integer.
    AddSeed(out, "hand.ini",
            std::string("; comment\r\n[ screen ]\r\n  Width = \"1920\"  \r\nheight=-2147483649\r\nfullscreen=1\n"
                        "[GRAPHICS]\nbrightness=  -3\nmotionblur=\nmorphologicalantialising=1\n"
                        "[keyboard]\ncross=Spc\ncircle=Spc\nstart = a\nunknown=Esc\nr1\n[]\n=x\n[SCREEN]\nwidth=5\n"));
    // Screen sizes no window can have, and lines that end with a CR alone.
    AddSeed(out, "huge.ini", std::string("[SCREEN]\rwidth=2147483647\rheight=-2147483648\rfullscreen=false\r"));
    AddSeed(out, "zero.ini", std::string("[SCREEN]\r\nwidth=0\r\nheight=16385\r\n"));
    return true;
}

CSeedRegistrar s_registrar("settings", BuildSettings);

}  // namespace

}  // namespace tools::fuzzseeds
