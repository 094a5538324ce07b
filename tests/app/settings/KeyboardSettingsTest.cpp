// The KEYBOARD section of "s_config.ini" over a small set of name tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "base/log/Assert.h"
#include "services/settings/IKeyboardBindings.h"
#include "services/settings/Settings.h"

namespace {

// The input side's tables: the button table in its order and a part of the key
// table, plus one 15-character key name to show where values are cut.
class CFakeBindings : public IKeyboardBindings {
public:
    struct SButton {
        const char* szName;
        int iIndex;
    };
    struct SKey {
        const char* szName;
        uint32_t uCode;
    };

    int GetButtonEntryCount() const override { return static_cast<int>(m_buttons.size()); }
    const char* GetButtonEntryName(int i) const override { return m_buttons[i].szName; }
    int GetButtonEntryIndex(int i) const override { return m_buttons[i].iIndex; }
    int GetKeyEntryCount() const override { return static_cast<int>(m_keys.size()); }
    const char* GetKeyEntryName(int i) const override { return m_keys[i].szName; }
    uint32_t GetKeyEntryCode(int i) const override { return m_keys[i].uCode; }
    uint32_t* GetIngameKeyCodes() override { return m_bHasIngame ? m_codes : nullptr; }

    std::vector<SButton> m_buttons = {
        {"select", 2},  {"start", 3},    {"circle", 0},      {"cross", 1}, {"triangle", 10}, {"square", 11},
        {"right", 4},   {"left", 5},     {"up", 6},          {"down", 7},  {"l1", 9},        {"l2", 20},
        {"l3", 13},     {"r1", 8},       {"r2", 19},         {"r3", 12},   {"rstickup", 14}, {"rstickdown", 15},
        {"zoomin", 16}, {"zoomout", 17}, {"setdefault", 18},
    };
    std::vector<SKey> m_keys = {
        {"empty", 0}, {"a", 30},  {"b", 48},   {"d", 32},     {"e", 18},
        {"f", 33},    {"k", 37},  {"m", 50},   {"o", 24},     {"p", 25},
        {"q", 16},    {"s", 31},  {"w", 17},   {"F5", 63},    {"AltGr", 184},
        {"Tab", 15},  {"Esc", 1}, {"Spc", 57}, {"Enter", 28}, {"KeyNamedLong15c", 240},
    };
    // The "Ingame" defaults of the keyboard pad by button number.
    uint32_t m_codes[kNumButtons] = {25, 57, 48, 1, 32, 30, 17, 31, 18, 16, 24, 37, 15, 50, 0, 0, 0, 0, 0, 33, 184};
    bool m_bHasIngame = true;
};

class KeyboardSettingsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        SetKeyboardBindings(&m_bindings);
    }
    void TearDown() override {
        SetKeyboardBindings(nullptr);
        SettingsFixture::TearDown();
    }
    void Load(const std::string& lines) {
        Put(GetKeyboardSettingsPath(), "[KEYBOARD]\n" + lines);
        LoadKeyboardSettings();
    }
    CFakeBindings m_bindings;
};

TEST_F(KeyboardSettingsTest, BindsInFileOrder) {
    struct SCase {
        const char* szLines;
        int iButton;
        uint32_t uCode;
        int iOtherButton;  // -1: none to check
        uint32_t uOtherCode;
    };
    const SCase cases[] = {
        {"cross=a\n", 1, 30, 5, 0},                // "a" moves from "left" to "cross"
        {"cross=Spc\ncircle=Spc\n", 0, 57, 1, 0},  // the later line keeps the key
        {"cross=empty\n", 1, 0, 0, 25},            // unbinds; nothing else changes
        {"setdefault=F5\n", 18, 63, -1, 0},        // an ordinary entry of the table
        {"cross=Banana\n", 1, 57, -1, 0},          // unknown key: skipped
        {"jump=a\n", 5, 30, -1, 0},                // unknown button: skipped
        {"Cross=a\n", 1, 57, 5, 30},               // names are exact
        {"cross=spc\n", 1, 57, -1, 0},
        {"cross=KeyNamedLong15cXYZ\n", 1, 240, -1, 0},  // cut to 15 characters before the lookup
        {"cross=\"Esc\"\n", 1, 1, 3, 0},
    };
    for (const SCase& c : cases) {
        m_bindings = CFakeBindings();
        Load(c.szLines);
        EXPECT_EQ(m_bindings.m_codes[c.iButton], c.uCode) << c.szLines;
        if (c.iOtherButton >= 0) {
            EXPECT_EQ(m_bindings.m_codes[c.iOtherButton], c.uOtherCode) << c.szLines;
        }
    }
}

TEST_F(KeyboardSettingsTest, AButtonBeyondTheConfigurationOrNoConfigurationChangesNothing) {
    m_bindings.m_buttons.push_back({"stick", 27});
    Load("stick=a\n");
    EXPECT_EQ(m_bindings.m_codes[5], 30u);

    m_bindings.m_bHasIngame = false;
    Load("cross=a\n");
    m_bindings.m_bHasIngame = true;
    EXPECT_EQ(m_bindings.m_codes[1], 57u);
}

TEST_F(KeyboardSettingsTest, SavesTheTableOrder) {
    Load("cross=empty\n");
    std::filesystem::remove(GetKeyboardSettingsPath());
    SaveKeyboardSettings();
    EXPECT_EQ(Get(GetKeyboardSettingsPath()),
              "[KEYBOARD]\r\nselect=b\r\nstart=Esc\r\ncircle=p\r\ncross=empty\r\ntriangle=o\r\nsquare=k\r\n"
              "right=d\r\nleft=a\r\nup=w\r\ndown=s\r\nl1=q\r\nl2=AltGr\r\nl3=m\r\nr1=e\r\nr2=f\r\nr3=Tab\r\n"
              "rstickup=empty\r\nrstickdown=empty\r\nzoomin=empty\r\nzoomout=empty\r\nsetdefault=empty\r\n");

    // Saved, changed and loaded again gives the saved bindings back.
    CFakeBindings before = m_bindings;
    m_bindings = CFakeBindings();
    LoadKeyboardSettings();
    EXPECT_EQ(std::memcmp(before.m_codes, m_bindings.m_codes, sizeof(before.m_codes)), 0);
}

TEST_F(KeyboardSettingsTest, WithoutAConfigurationEveryButtonIsSavedUnbound) {
    m_bindings.m_bHasIngame = false;
    SaveKeyboardSettings();
    const std::string text = Get(GetKeyboardSettingsPath());
    EXPECT_NE(text.find("cross=empty\r\n"), std::string::npos);
    EXPECT_EQ(text.find("=Spc"), std::string::npos);
}

#if PROJECT_ASSERTS_ENABLED
TEST_F(KeyboardSettingsTest, ReadingOrWritingWithoutTheKeyTablesIsAContractFault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetKeyboardBindings(nullptr);
    EXPECT_DEATH(SaveKeyboardSettings(), "the input start installs the key tables");
    EXPECT_DEATH(LoadKeyboardSettings(), "the input start installs the key tables");
    EXPECT_EQ(Get(GetKeyboardSettingsPath()), "<missing>");
}
#endif

TEST_F(KeyboardSettingsTest, AKeyListLongerThanItsBufferIsReadAsFarAsItFits) {
    // 40 unknown names of 10 characters fill the 256-byte list; a binding past them is not reached.
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "unknown" + std::to_string(100 + i) + "=a\n";
    lines += "cross=a\n";
    Load(lines);
    EXPECT_EQ(m_bindings.m_codes[1], 57u);
    EXPECT_EQ(m_bindings.m_codes[5], 30u);
}

}  // namespace
