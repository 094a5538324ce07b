// Reading, writing and applying the two settings files.
#include "services/settings/Settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "engine/facade/Engine.h"
#include "engine/render/services/PostprocessParamNames.h"
#include "platform/profile/ProfileFile.h"
#include "services/settings/IKeyboardBindings.h"
#include "services/settings/SettingsPaths.h"
#include "services/system/IGameFlowServices.h"

// Moves the player's settings between memory and ini text, one section per pair of load and save
// functions. Each of these first fetches its file path and returns at once when it is empty,
// leaving globals and key codes as they were. Saves gather a section in a CSectionWrite and hand
// it over in one call. Loaded graphics values also go on to the scene through
// ApplyGraphicsSettings, while screen and volume values are only stored here.
int32_t g_iScreenWidth = 0;
int32_t g_iScreenHeight = 0;
bool g_bFullScreen = false;
SGraphicsSettings g_GraphicsSettings;
int32_t g_iMusicVolume = kMaxVolumeStep;
int32_t g_iMasterVolume = kMaxVolumeStep;

namespace {

constexpr const char* kScreenSection = "SCREEN";
constexpr const char* kGraphicsSection = "GRAPHICS";
constexpr const char* kSoundSection = "SOUND";
constexpr const char* kKeyboardSection = "KEYBOARD";
constexpr const char* kUnboundKey = "empty";
constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";

IKeyboardBindings* g_pKeyboardBindings = nullptr;

// A decimal integer as the run time's atoi reads it, held to 32 bits (atoi
// itself may not be given a value it cannot hold).
int32_t ParseInt(const char* szText) {
    // strtoll stops at the first character that is no digit, so "12abc" gives 12 and "abc" gives
    // 0. It saturates at the 64-bit limits, so "3000000000" and far longer numbers both end as
    // INT_MAX.
    const long long value = std::strtoll(szText, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int32_t>(value);
}

void ReadValue(const char* szSection, const char* szKey, const char* szDefault, char* pBuffer, uint32_t uSize,
               const char* szFile) {
    win32::GetPrivateProfileStringA(szSection, szKey, szDefault, pBuffer, uSize, szFile);
}

int32_t ReadInt(const char* szSection, const char* szKey, const char* szDefault, const char* szFile) {
    char buffer[kSettingsValueSize];
    ReadValue(szSection, szKey, szDefault, buffer, sizeof(buffer), szFile);
    return ParseInt(buffer);
}

bool ReadFlag(const char* szSection, const char* szKey, const char* szFile) {
    char buffer[kSettingsValueSize];
    // A missing key reads as true, the default passed here. The match is exact, so "True" or "1"
    // counts as false.
    ReadValue(szSection, szKey, kTrue, buffer, sizeof(buffer), szFile);
    return std::strcmp(buffer, kTrue) == 0;
}

// One section's keys and their texts, written in one go: a save changes the file once.
class CSectionWrite {
public:
    explicit CSectionWrite(const char* szSection) : m_szSection(szSection) {}
    void AddInt(const char* szKey, int32_t iValue) {
        if (m_uNumbers == kMaxNumbers) {
            LOG_ERROR("settings", "section %s: no room for the number '%s'", m_szSection, szKey);
            return;
        }
        std::snprintf(m_aszNumbers[m_uNumbers], sizeof(m_aszNumbers[0]), "%d", iValue);
        Add(szKey, m_aszNumbers[m_uNumbers++]);
    }
    void AddFlag(const char* szKey, bool bValue) { Add(szKey, bValue ? kTrue : kFalse); }
    void Add(const char* szKey, const char* szValue) {
        if (m_uCount < kMaxKeys) {
            m_aKeys[m_uCount++] = win32::SProfileKey{szKey, szValue};
        } else {
            LOG_ERROR("settings", "section %s: no room for the key '%s'", m_szSection, szKey);
        }
    }
    // Writes the keys; a file that may not be written is left as it is with a
    // warning, any other failure is an error on the log.
    void Write(const char* szFile) const {
        if (win32::WritePrivateProfileKeysA(m_szSection, m_aKeys, m_uCount, szFile) != win32::FALSE) return;
        // errno is tested straight after the failed write, as a call in between could overwrite
        // the cause.
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            LOG_WARN("settings", "'%s' is read-only: section %s is not saved, the file is left as it is", szFile,
                     m_szSection);
        } else {
            LOG_ERROR("settings", "section %s could not be written to '%s': %s", m_szSection, szFile,
                      std::strerror(errno));
        }
    }

private:
    // The keyboard section adds at most one key per button-table entry; entries past 64 would be
    // dropped, each with an error on the log.
    static constexpr uint32_t kMaxKeys = 64;
    static constexpr uint32_t kMaxNumbers = 4;
    const char* m_szSection;
    win32::SProfileKey m_aKeys[kMaxKeys] = {};
    uint32_t m_uCount = 0;
    // Each number has a buffer of its own, so a later AddInt leaves earlier texts unchanged until
    // Write. The longest, "-2147483648", takes 12 bytes with its NUL.
    char m_aszNumbers[kMaxNumbers][16] = {};
    uint32_t m_uNumbers = 0;
};

void SetSlotFlag(const base::global::CStrId& option, bool bOn) {
    const float aValue[4] = {bOn ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
    CEngine::GetInstance()->SetSceneSlotOption(kGraphicsSceneSlot, option, aValue);
}

// Button number of a button-table name (exact), or -1.
int FindButton(const IKeyboardBindings& bindings, const char* szName) {
    // The first entry of that name wins. The result is the table's button number, not the position
    // i, so callers must still check it against kNumButtons.
    for (int i = 0; i < bindings.GetButtonEntryCount(); ++i)
        if (std::strcmp(bindings.GetButtonEntryName(i), szName) == 0) return bindings.GetButtonEntryIndex(i);
    return -1;
}

// Key code of a key-table name (exact); false when the name is not in the table.
bool FindKeyCode(const IKeyboardBindings& bindings, const char* szName, uint32_t* puCode) {
    // Success is reported apart from the code because 0 is a valid code, which
    // LoadKeyboardSettings treats as no key. On false, puCode is not written.
    for (int i = 0; i < bindings.GetKeyEntryCount(); ++i) {
        if (std::strcmp(bindings.GetKeyEntryName(i), szName) == 0) {
            *puCode = bindings.GetKeyEntryCode(i);
            return true;
        }
    }
    return false;
}

}  // namespace

void SetKeyboardBindings(IKeyboardBindings* pBindings) { g_pKeyboardBindings = pBindings; }

IKeyboardBindings* GetKeyboardBindings() { return g_pKeyboardBindings; }

void LoadScreenSettings() {
    const char* szFile = GetScreenSettingsPath();
    if (szFile[0] == '\0') return;
    // The default 0 is a size no window can have, so FitScreenSizeToWindow can recognise a missing
    // value and put 1280 by 720 in its place.
    g_iScreenWidth = ReadInt(kScreenSection, "width", "0", szFile);
    g_iScreenHeight = ReadInt(kScreenSection, "height", "0", szFile);
    g_bFullScreen = ReadFlag(kScreenSection, "fullscreen", szFile);
    // Once the game manager exists, a display mode of exactly this size is applied here;
    // at start-up the values wait for the device start.
}

void SaveScreenSettings() {
    const char* szFile = GetScreenSettingsPath();
    if (szFile[0] == '\0') return;
    CSectionWrite section(kScreenSection);
    section.AddInt("width", g_iScreenWidth);
    section.AddInt("height", g_iScreenHeight);
    section.AddFlag("fullscreen", g_bFullScreen);
    section.Write(szFile);
}

bool IsWindowSize(int32_t iWidth, int32_t iHeight) {
    return iWidth >= 1 && iWidth <= kMaxWindowSide && iHeight >= 1 && iHeight <= kMaxWindowSide;
}

bool FitScreenSizeToWindow() {
    // Both sides are replaced together even when one is usable: 1920 by 0 becomes 1280 by 720. The
    // file keeps its old values until SaveScreenSettings runs.
    if (IsWindowSize(g_iScreenWidth, g_iScreenHeight)) return false;
    g_iScreenWidth = kDefaultScreenWidth;
    g_iScreenHeight = kDefaultScreenHeight;
    return true;
}

void LoadGraphicsSettings() {
    const char* szFile = GetScreenSettingsPath();
    if (szFile[0] == '\0') return;
    SGraphicsSettings settings;
    settings.iBrightness = ReadInt(kGraphicsSection, "brightness", "10", szFile);
    // A stored "-1" becomes 10 here, so a load that gets this far sends a brightness to the scene;
    // a direct ApplyGraphicsSettings call with -1 does not.
    if (settings.iBrightness < 0) settings.iBrightness = kDefaultBrightness;
    settings.bMotionBlur = ReadFlag(kGraphicsSection, "motionblur", szFile);
    settings.bAntialiasing = ReadFlag(kGraphicsSection, "morphologicalantialising", szFile);
    ApplyGraphicsSettings(settings);
}

void SaveGraphicsSettings() {
    const char* szFile = GetScreenSettingsPath();
    if (szFile[0] == '\0') return;
    CSectionWrite section(kGraphicsSection);
    section.AddInt("brightness", g_GraphicsSettings.iBrightness);
    section.AddFlag("motionblur", g_GraphicsSettings.bMotionBlur);
    section.AddFlag("morphologicalantialising", g_GraphicsSettings.bAntialiasing);
    section.Write(szFile);
}

void ApplyGraphicsSettings(const SGraphicsSettings& settings) {
    g_GraphicsSettings = settings;
    // A brightness of 0 or more goes to scene slot 0; a negative one is only stored.
    if (settings.iBrightness >= 0) GetGameFlowServices().ApplySceneBrightness(kGraphicsSceneSlot, settings.iBrightness);
    // Both flags are sent on each call, whatever their value, so switching an effect off reaches
    // the scene too.
    SetSlotFlag(engine::render::services::PostprocessParamNames.motionBlurEnabled, settings.bMotionBlur);
    SetSlotFlag(engine::render::services::PostprocessParamNames.mlaaEnabled, settings.bAntialiasing);
}

void LoadSoundSettings() {
    const char* szFile = GetScreenSettingsPath();
    if (szFile[0] == '\0') return;  // no settings folder: the volumes keep their values
    // "15" gives 10 and "-3" gives 0. Text without digits also gives 0, since the default 10
    // stands in only for a missing key.
    const auto clamp = [](int32_t i) { return i < 0 ? 0 : (i > kMaxVolumeStep ? kMaxVolumeStep : i); };
    g_iMusicVolume = clamp(ReadInt(kSoundSection, "musicvolume", "10", szFile));
    g_iMasterVolume = clamp(ReadInt(kSoundSection, "volume", "10", szFile));
}

void SaveSoundSettings() {
    const char* szFile = GetScreenSettingsPath();
    if (szFile[0] == '\0') return;
    CSectionWrite section(kSoundSection);
    section.AddInt("musicvolume", g_iMusicVolume);
    section.AddInt("volume", g_iMasterVolume);
    section.Write(szFile);
}

// Walks the key names found in the file, not the button table, so a button the file does not
// mention keeps its present code. A line with an unknown button or key name is skipped and changes
// nothing.
void LoadKeyboardSettings() {
    const char* szFile = GetKeyboardSettingsPath();
    if (szFile[0] == '\0') return;  // no settings folder: nothing to read
    PROJECT_ASSERT_MSG(g_pKeyboardBindings != nullptr, "the input start installs the key tables");
    IKeyboardBindings& bindings = *g_pKeyboardBindings;

    char keys[kKeyboardKeyListSize];
    // A null key name asks for the names of the section's keys, packed one after another with a
    // NUL after each.
    win32::GetPrivateProfileStringA(kKeyboardSection, nullptr, "", keys, sizeof(keys), szFile);
    // The list ends with an empty name; a cut list still ends with two NULs.
    const char* const pEnd = keys + sizeof(keys);
    for (const char* pKey = keys; pKey < pEnd && *pKey != '\0'; pKey += std::strlen(pKey) + 1) {
        char value[kKeyboardValueSize];
        win32::GetPrivateProfileStringA(kKeyboardSection, pKey, kUnboundKey, value, sizeof(value), szFile);
        const int iButton = FindButton(bindings, pKey);
        if (iButton < 0) continue;
        uint32_t uCode = 0;
        if (!FindKeyCode(bindings, value, &uCode)) continue;
        uint32_t* pCodes = bindings.GetIngameKeyCodes();
        // FindButton's negative answer is already ruled out; this keeps the store below within the
        // 27 codes.
        if (iButton >= IKeyboardBindings::kNumButtons || pCodes == nullptr) continue;
        // A key bound to one button only: binding it here takes it from the first button holding it.
        if (uCode != 0) {
            // With code 65 on button 3, a line giving 65 to button 5 sets slot 3 to 0, then slot 5
            // to 65. The clearing must come before the store, or it could wipe the new binding.
            // Code 0 skips this, as several buttons may be unbound at once.
            for (int i = 0; i < IKeyboardBindings::kNumButtons; ++i) {
                if (pCodes[i] == uCode) {
                    pCodes[i] = 0;
                    break;
                }
            }
        }
        pCodes[iButton] = uCode;
    }
}

void SaveKeyboardSettings() {
    const char* szFile = GetKeyboardSettingsPath();
    if (szFile[0] == '\0') return;  // no settings folder: nothing to write
    PROJECT_ASSERT_MSG(g_pKeyboardBindings != nullptr, "the input start installs the key tables");
    IKeyboardBindings& bindings = *g_pKeyboardBindings;
    const uint32_t* pCodes = bindings.GetIngameKeyCodes();
    CSectionWrite section(kKeyboardSection);
    for (int i = 0; i < bindings.GetButtonEntryCount(); ++i) {
        const int iButton = bindings.GetButtonEntryIndex(i);
        // A missing configuration or a button number outside 0 to 26 counts as code 0, so the
        // entry is saved under the first key name with code 0, if the table has one.
        const uint32_t uCode =
            (iButton >= 0 && iButton < IKeyboardBindings::kNumButtons && pCodes != nullptr) ? pCodes[iButton] : 0;
        for (int k = 0; k < bindings.GetKeyEntryCount(); ++k) {
            // When two key names share a code, the earlier one in the table is saved. A code
            // without a name adds no key for this button.
            if (bindings.GetKeyEntryCode(k) == uCode) {
                section.Add(bindings.GetButtonEntryName(i), bindings.GetKeyEntryName(k));
                break;
            }
        }
    }
    section.Write(szFile);
}
