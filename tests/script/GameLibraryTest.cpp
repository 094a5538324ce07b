// The "Game" table as scripts see it: families gathered, the shared no-op entries.
#include <cstring>
#include <set>
#include <string>

#include "script/ScriptBinding.h"
#include "script/game/GameLibrary.h"
#include "tests/script/ScriptApiTestSupport.h"

namespace {

using GameLibraryTest = ScriptApiTest;

// The whole table: every family and the names that do nothing, none twice.
TEST_F(GameLibraryTest, EveryRowIsAGlobalFunctionAndNamesAreUnique) {
    std::set<std::string> names;
    const luaL_Reg* pRows = GetGameScriptFunctions();
    int iCount = 0;
    for (const luaL_Reg* pRow = pRows; pRow->name != nullptr; ++pRow, ++iCount) {
        EXPECT_TRUE(names.insert(pRow->name).second) << pRow->name;
        // Indexed by text: a name may hold characters no Lua name has.
        EXPECT_EQ(Eval(std::string("type(Game['") + pRow->name + "'])"), "function") << pRow->name;
    }
    EXPECT_EQ(iCount, GetGameScriptFunctionCount());
    EXPECT_EQ(iCount, 477);
    EXPECT_EQ(names.size(), 477u);
    EXPECT_EQ(Eval("(function() local n = 0; for _ in pairs(Game) do n = n + 1 end; return n end)()"), "477");
    EXPECT_TRUE(names.count("LoadScenario") && names.count("SetFramerate"));
    EXPECT_TRUE(names.count("LoadSoundCfg") && names.count("SaveSoundCfg"));
    EXPECT_TRUE(names.count("ShowVirtualKeyboard") && names.count("OnMainMenuPressStart"));
}

TEST_F(GameLibraryTest, NoOpNamesShareOneFunctionAndReturnNothing) {
    const char* apNames[] = {"PrintEvents", "FreeCameraAllowed", "StartProfiling", "StopProfiling",
                             "OpenVey2DemoInStore"};
    for (const char* pszName : apNames) {
        EXPECT_EQ(Eval(std::string("select('#', Game.") + pszName + "(1, 'x', {}))"), "0") << pszName;
        lua_CFunction pfnFound = nullptr;
        for (const luaL_Reg* pRow = GetGameScriptFunctions(); pRow->name != nullptr; ++pRow) {
            if (std::strcmp(pRow->name, pszName) == 0) pfnFound = pRow->func;
        }
        EXPECT_EQ(pfnFound, &ScriptNoOp) << pszName;
    }
}

}  // namespace
