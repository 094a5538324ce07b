// A volatile class gives back the script library its script component was set up with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptState.h"
#include "game/world/charclass/CharClass.h"
#include "tests/game/world/charclass/CharClassTestSupport.h"

using base::global::CRntString;

namespace {

// Loads a class whose component carries script start-up messages, deletes it again and asks the
// library manager whether the library it names is still registered. The fixture sets up the global
// script state and a mounted library file, and the helper runs one import, load, delete and lookup
// round. The table test calls that helper with varied class flags, component keys and parameters.
class CharClassScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(CreateScriptState(false, ""), nullptr);
        m_Files.MountAs("sources");
        m_Files.Put("scripts/HeroLib.lua", std::vector<uint8_t>{'x', '=', '1'});
    }
    void TearDown() override { DestroyScriptState(); }

    // Imports the library, loads a class with the flags and Param2, deletes it; whether the library stayed.
    bool LibraryStaysAfter(const char* szVolatile, const char* szKey, const char* szParam2) {
        CLuaLibraryManager* pLibraries = CLuaLibraryManager::GetInstance();
        EXPECT_EQ(pLibraries->ImportLibraryWithName(CRntString("HeroLib"), CRntString("scripts/HeroLib.lua"), false),
                  2);
        // The "Other" message and the second "SetParams" name HeroLib in each case, while the
        // first "SetParams" takes the value under test. With an empty szParam2 the library is thus
        // still named twice, yet it has to stay.
        const std::string source = std::string("class Hero\n") + szVolatile + "\ncomponent " + szKey +
                                   " CScriptComponent 1 0\nstartup Other 0 0\nprop Param2 s HeroLib\n"
                                   "startup SetParams 0 0\nprop Param1 s a\nprop Param2 s \"" +
                                   szParam2 + "\"\nstartup SetParams 0 0\nprop Param2 s HeroLib\n";
        CCharClass* pClass = charclass_test::LoadSource(source);
        EXPECT_NE(pClass, nullptr);
        base::mem::Delete(pClass);
        // The answer is read before the release below, which clears the name for the next table
        // row. Without it a library that stayed would still be registered when the next row
        // expects a fresh import to return 2.
        const bool bStays = pLibraries->FindLibrary(CRntString("HeroLib")) != nullptr;
        pLibraries->ReleaseLibrary(CRntString("HeroLib"));
        return bStays;
    }

    charclass_test::CScratchFiles m_Files;
};

TEST_F(CharClassScriptTest, OnlyAVolatileScriptDefinitionReleasesItsFirstSetParamsLibrary) {
    struct {
        const char* szVolatile;
        const char* szKey;
        const char* szParam2;
        bool bStays;
    } const cases[] = {{"prop Volatile b 1", "SCRIPT", "HeroLib", false},
                       {"prop Volatile b 0", "SCRIPT", "HeroLib", true},
                       {"", "SCRIPT", "HeroLib", true},            // a missing "Volatile" is false here
                       {"prop Volatile b 1", "SCRIPT", "", true},  // only the first "SetParams" counts
                       {"prop Volatile b 1", "LOGIC", "HeroLib", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(LibraryStaysAfter(c.szVolatile, c.szKey, c.szParam2), c.bStays)
            << c.szVolatile << " " << c.szKey << " '" << c.szParam2 << "'";
    }
}

}  // namespace
