// The literal table: the file format, credit lines, look-ups by input device
// and the language choice, over files of a scratch folder.
#include "game/flow/literals/LiteralTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"

using base::global::CRntString;

namespace {

// Eight bytes stand before the first line of a language file. PutLanguage and ParseLines put them
// in front, so that a test writes its lines alone.
constexpr const char* kHeader = "HEADER01";

// A pad whose device in use is of a given kind.
class CKindPad : public input::IPad {
public:
    // Fixed answers without any state: no button is ever down and the axes rest at 0. They are
    // here because the interface asks for them.
    void Init() override {}
    void Shutdown() override {}
    void Update(float) override {}
    bool IsAvailable() const override { return true; }
    bool IsButtonHeld(uint32_t, int) const override { return false; }
    bool IsButtonPressed(uint32_t, int) const override { return false; }
    bool IsButtonReleased(uint32_t, int) const override { return false; }
    float GetAxis(uint32_t, int) const override { return 0.0f; }
    // The one answer the tests vary. The table picks between the keyboard text and the plain one
    // by this name.
    const char* GetDeviceName(int) const override { return m_szKind; }
    int GetMaxDevices() const override { return 4; }
    bool IsDeviceConnected(int) const override { return true; }
    // Together with the connected device above, this gives the table a device in use whose kind it
    // can ask for.
    bool HasFocusedDevice() const override { return true; }
    void Vibrate(float, float, float) override {}
    void StopVibration() override {}
    void PauseVibration() override {}
    void RestoreVibration() override {}
    void SetVibrationEnabled(bool) override {}
    void UpdateVibration(float) override {}

    // Points to a string literal set by the test and is not owned. The default gives the plain
    // texts.
    const char* m_szKind = "GamePad";
};

// Feeds the table in two ways: ParseLines hands the parser an image in memory, while PutLanguage
// writes a file that InitLanguage or SetCurrentLanguage then loads through the file device.
class LiteralTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir =
            std::filesystem::current_path() / "scratch" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
        std::filesystem::remove_all(m_dir);
        // The table looks for its language files in this folder below the root of the device.
        std::filesystem::create_directories(m_dir / "system/localization");
        m_pDevice = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("rom"),
                                                           (m_dir.string() + "/").c_str());
        base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(base::global::CStrId("rom"), m_pDevice);
        pFiles->SetDefaultReadDevice(base::global::CStrId("rom"));
        // The pad is a member of the fixture and the manager is given its address, so TearDown
        // sets the pad back to null before it destroys the manager.
        input::CInputManager::GetInstance()->SetPad(&m_pad);
        m_pTable = CLiteralTable::GetInstance();
    }
    void TearDown() override {
        CLiteralTable::DestroyInstance();
        input::CInputManager::GetInstance()->SetPad(nullptr);
        input::CInputManager::DestroyInstance();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        std::filesystem::remove_all(m_dir);
    }

    // Writes a language file: the header, then the lines.
    void PutLanguage(const char* szFile, const std::string& lines) const {
        // Binary mode keeps the bytes as given; in text mode Windows would write each line feed as
        // a carriage return and a line feed.
        std::ofstream(m_dir / "system/localization" / szFile, std::ios::binary) << kHeader << lines;
    }
    // Parses the header and the lines into the initialised table.
    void ParseLines(const std::string& lines) {
        // Look-ups answer with the empty text until a language is chosen, so this comes before the
        // parse. Without a language file in the folder the entries come from the image alone, and
        // later calls do nothing because the choice is made once.
        m_pTable->InitLanguage();
        const std::string image = kHeader + lines;
        m_pTable->Parse(image.data(), image.size());
    }
    // A key that is not found comes back in brackets, "[!:#C]" for "#C", which sets it apart from
    // an entry whose text is empty.
    std::string Get(const char* szKey) const { return m_pTable->GetLiteral(CRntString(szKey)).CStr(); }

    std::filesystem::path m_dir;
    base::file::CDeviceWin* m_pDevice = nullptr;
    CKindPad m_pad;
    CLiteralTable* m_pTable = nullptr;
};

}  // namespace

TEST_F(LiteralTableTest, LinesBecomeEntriesAsTheFormatSays) {
    struct SCase {
        const char* szWhat;
        std::string lines;
        const char* szKey;
        std::string expected;
    };
    // "KEY#x#Hello" splits at each # into KEY, x and Hello. The name gets a # in front and becomes
    // the key "#KEY", the second field is passed over, and the third is the text. A line with two
    // fields therefore still makes an entry, with empty text, whereas a line with an empty name
    // makes none.
    const SCase cases[] = {
        {"three fields", "KEY#x#Hello\n", "#KEY", "Hello"},
        {"the key ignores letter case", "KEY#x#Hello\n", "#key", "Hello"},
        {"a key without its #", "KEY#x#Hello\n", "KEY", "[!:KEY]"},
        {"two fields give the empty text", "K#x\n", "#K", ""},
        {"a tab keeps the # after it", "T#x#ab\t#cd\n", "#T", "ab\t#cd"},
        {"a byte below 10 keeps a line feed", std::string("N#x#ab\x01\ncd\n"), "#N", "ab\x01\ncd"},
        {"carriage returns are dropped", "C#x#he\rllo\r\n", "#C", "hello"},
        {"the first definition wins", "D#x#one\nD#x#two\n", "#D", "one"},
        {"fields past the third are ignored", "F#a#b#c\n", "#F", "b"},
        {"a final line without line feed drops its last field", "A#x#one\nE#x#tail", "#E", ""},
        {"an empty name adds nothing", "#x#y\n", "#", "[!:#]"},
        {"the second field is never the text", "S#second\n", "#S", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The first definition of a key wins, so without this the entry left by an earlier row
        // would hide that of a later row with the same key.
        m_pTable->Clear();
        ParseLines(c.lines);
        EXPECT_EQ(Get(c.szKey), c.expected);
    }
}

TEST_F(LiteralTableTest, ShortFilesAndLongFields) {
    m_pTable->InitLanguage();
    // Seven bytes are shorter than the header and eight are the header alone. The third image is
    // eight bytes as well, so its # signs and line feed count as header and not as a line.
    m_pTable->Parse("HEADER0", 7);
    m_pTable->Parse("HEADER01", 8);
    m_pTable->Parse("HEAD#x#\n", 8);
    EXPECT_EQ(m_pTable->GetEntries().GetCount(), 0);

    // A field keeps its first 4,095 bytes; the rest of it is skipped, not the line.
    ParseLines("L#x#" + std::string(5000, 'a') + "\nM#x#after\n");
    // Of the 5,000 letters 905 are dropped. That #M is found shows that the line after the long
    // field is read as usual.
    EXPECT_EQ(Get("#L"), std::string(CLiteralTable::kMaxFieldLength, 'a'));
    EXPECT_EQ(Get("#M"), "after");
    ParseLines(std::string(5000, 'n') + "#x#long name\n");
    // The limit holds for names too and is applied before the # is put in front, so this key is
    // one character longer than the limit.
    EXPECT_EQ(Get(("#" + std::string(CLiteralTable::kMaxFieldLength, 'n')).c_str()), "long name");
}

TEST_F(LiteralTableTest, CreditLinesKeepTheirOrderAndFlags) {
    ParseLines(
        "CREDIT_1#x#.\nCREDIT_2#x#Director\nCREDIT_3#x#Name\nCREDIT_4#x#_END_\nCREDIT_5#x#Thanks\n"
        "CREDIT_5#x#Again\nTITLE#x#Not a credit\n");
    struct SLine {
        const char* szText;
        bool bMarked;
        bool bEnd;
    };
    // The text "." makes no line of its own but marks the next one, so Director is marked and Name
    // is not. "_END_" becomes an empty line with the end flag, and the lines after it carry the
    // flag too. Both CREDIT_5 lines stay, since the rule that the first definition wins does not
    // hold for credits.
    const SLine expected[] = {
        {"Director", true, false}, {"Name", false, false}, {"", false, true},
        {"Thanks", false, true},   {"Again", false, true},
    };
    ASSERT_EQ(m_pTable->GetCreditLineCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        const CLiteralTable::SCreditLine* pLine = m_pTable->GetCreditLine(i);
        ASSERT_NE(pLine, nullptr);
        EXPECT_STREQ(pLine->m_sText.CStr(), expected[i].szText) << i;
        EXPECT_EQ(pLine->m_bMarked != 0, expected[i].bMarked) << i;
        EXPECT_EQ(pLine->m_bEnd != 0, expected[i].bEnd) << i;
    }
    // Five lines have the indices 0 to 4, so 5 is the first one to give null.
    EXPECT_EQ(m_pTable->GetCreditLine(5), nullptr);
    EXPECT_EQ(Get("#CREDIT_2"), "[!:#CREDIT_2]") << "credit lines add no entry";
    EXPECT_EQ(Get("#TITLE"), "Not a credit");

    // Lines past the last slot are dropped.
    m_pTable->Clear();
    std::string many;
    for (int i = 0; i < CLiteralTable::kMaxCreditLines + 5; ++i) many += "CREDIT_X#x#Line" + std::to_string(i) + "\n";
    ParseLines(many);
    EXPECT_EQ(m_pTable->GetCreditLineCount(), CLiteralTable::kMaxCreditLines);
    // Counting from Line0, this text in the last slot means 1,024 slots. It also shows that the
    // surplus is cut from the end and the earliest lines are kept.
    EXPECT_STREQ(m_pTable->GetCreditLine(CLiteralTable::kMaxCreditLines - 1)->m_sText.CStr(), "Line1023");
}

TEST_F(LiteralTableTest, TheKeyboardVariantWinsOnlyWithTheKeyboardInUse) {
    // A_KEYBOARD is an entry like the others. With the keyboard in use, a look-up of #A tries that
    // name first and falls back to the plain key, as #B does.
    ParseLines("A#x#Press A\nA_KEYBOARD#x#Press Space\nB#x#Press B\n");
    m_pad.m_szKind = "Keyboard";
    EXPECT_EQ(Get("#A"), "Press Space");
    EXPECT_EQ(Get("#B"), "Press B") << "no keyboard variant";
    // The kind changes without a new parse, so the variant is chosen at each look-up; the letter
    // case of the device name plays no part.
    m_pad.m_szKind = "keyboard";
    EXPECT_EQ(Get("#A"), "Press Space");
    m_pad.m_szKind = "GamePad";
    EXPECT_EQ(Get("#A"), "Press A");
    EXPECT_EQ(Get("#C"), "[!:#C]");
}

TEST_F(LiteralTableTest, LookUpsWaitForTheLanguageAndAMissingFileLeavesTheTableEmpty) {
    EXPECT_EQ(m_pTable->GetCurrentLanguage(), CLiteralTable::kNoLanguage);
    // The empty text means that no language is chosen yet. After the start-up the same key gives
    // the bracketed form, which means that the entry is missing.
    EXPECT_EQ(Get("#KEY"), "") << "before the start-up chose the language";
    m_pTable->InitLanguage();  // the platform's language is English; no file
    EXPECT_TRUE(m_pTable->IsInitialised());
    // The language counts as chosen even though its file was not found.
    EXPECT_EQ(m_pTable->GetCurrentLanguage(), 0);
    EXPECT_EQ(Get("#KEY"), "[!:#KEY]");
}

TEST_F(LiteralTableTest, LanguagesLoadTheirFilesOnlyWhenTheyChange) {
    PutLanguage("english.txt", "HELLO#x#Hello\n");
    PutLanguage("german.txt", "HELLO#x#Hallo\n");
    m_pTable->InitLanguage();
    EXPECT_EQ(Get("#HELLO"), "Hello");
    // Rewritten on disk so that a second load would give itself away by the new text.
    PutLanguage("english.txt", "HELLO#x#Changed\n");
    m_pTable->InitLanguage();
    EXPECT_EQ(Get("#HELLO"), "Hello") << "the start-up choice runs once";

    EXPECT_TRUE(m_pTable->SetCurrentLanguage(CRntString("gErMaN")));
    EXPECT_EQ(Get("#HELLO"), "Hallo");
    EXPECT_STREQ(CLiteralTable::GetLanguageSuffix(m_pTable->GetCurrentLanguage()), "Ger");
    PutLanguage("german.txt", "HELLO#x#Neu\n");
    EXPECT_FALSE(m_pTable->SetCurrentLanguage(CRntString("GERMAN")));
    EXPECT_EQ(Get("#HELLO"), "Hallo") << "the current language again reloads nothing";
    // False covers two cases, the language already in use and a name that is unknown. Both leave
    // the texts and the index as they were.
    EXPECT_FALSE(m_pTable->SetCurrentLanguage(CRntString("Elvish")));
    EXPECT_EQ(m_pTable->GetCurrentLanguage(), 1);
    EXPECT_TRUE(m_pTable->SetCurrentLanguage(CRntString("english")));
    // Going back to English reads the file again, so the rewritten text now shows. The German
    // entries had to go first, or the earlier definition of HELLO would have won.
    EXPECT_EQ(Get("#HELLO"), "Changed");
}

TEST_F(LiteralTableTest, LanguageNamesAndIndices) {
    struct SCase {
        const char* szName;
        int32_t iIndex;
    };
    // A name has to match in full, letter case aside: GERMANY is one letter too long and GERMA one
    // too short. The indices are also the ones that the name and file look-ups below take.
    const SCase cases[] = {{"ENGLISH", 0},
                           {"german", 1},
                           {"Italian", 2},
                           {"FRENCH", 3},
                           {"japanese", 4},
                           {"SPANISH", 5},
                           {"PORTUGUESE", 6},
                           {"GERMANY", CLiteralTable::kNoLanguage},
                           {"GERMA", CLiteralTable::kNoLanguage},
                           {"", CLiteralTable::kNoLanguage}};
    for (const SCase& c : cases) EXPECT_EQ(CLiteralTable::GetLanguageIndex(CRntString(c.szName)), c.iIndex) << c.szName;
    EXPECT_STREQ(CLiteralTable::GetLanguageName(4), "JAPANESE");
    EXPECT_STREQ(CLiteralTable::GetLanguageFile(6), "system/localization/portuguese.txt");
    // An index without a language gives an empty string and not null, so callers can use the
    // result as text without a check.
    EXPECT_STREQ(CLiteralTable::GetLanguageName(CLiteralTable::kNoLanguage), "");
}
