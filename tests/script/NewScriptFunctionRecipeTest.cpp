// The script function recipe of docs/architecture.md, followed in this file: a
// function written as a family's does, with its row in the family's table, is
// called by scripts as "Game.<Name>"; without the row scripts cannot reach it.
// The family's rows join the program's own "Game" rows here, as GameLibrary.cpp
// gathers each family's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/script/LuaArgs.h"
#include "game/core/script/SScriptApiTables.h"
#include "game/core/script/ScriptState.h"
#include "script/game/GameLibrary.h"
#include "tests/game/core/script/ScriptTestSupport.h"

namespace {

// Game.RecipeScale(value [, factor]): the value times the factor (2 when not given).
int GameRecipeScale(lua_State* pState) {
    int32_t iValue = 0;
    int32_t iFactor = 2;
    if (!LuaReadArgs(pState, "i|i", &iValue, &iFactor)) return 0;
    return LuaPushResults(pState, "i", iValue * iFactor);
}

constexpr luaL_Reg kRows[] = {{"RecipeScale", GameRecipeScale}, {nullptr, nullptr}};

const luaL_Reg* GetGameRecipeFunctions() { return kRows; }

// The program's "Game" rows, then the given family's, ended by an empty pair.
std::vector<luaL_Reg> GameTableWith(TScriptFamilyRows pfnFamily) {
    std::vector<luaL_Reg> rows;
    for (const luaL_Reg* pRow = GetGameScriptFunctions(); pRow->name != nullptr; ++pRow) rows.push_back(*pRow);
    if (pfnFamily != nullptr) {
        for (const luaL_Reg* pRow = pfnFamily(); pRow->name != nullptr; ++pRow) rows.push_back(*pRow);
    }
    rows.push_back({nullptr, nullptr});
    return rows;
}

// A script state whose "Game" table holds the rows that the test chose.
class NewScriptFunctionRecipeTest : public ScriptStateFixture {
protected:
    void Start(TScriptFamilyRows pfnFamily) {
        m_Rows = GameTableWith(pfnFamily);
        SScriptApiTables tables;
        tables.pGame = m_Rows.data();
        SetScriptApiTables(tables);
        ScriptStateFixture::SetUp();
    }
    void SetUp() override {}
    void TearDown() override {
        if (L != nullptr) ScriptStateFixture::TearDown();
        SetScriptApiTables(SScriptApiTables());
    }

    std::vector<luaL_Reg> m_Rows;
};

TEST_F(NewScriptFunctionRecipeTest, TheRegisteredFunctionAnswersScripts) {
    Start(&GetGameRecipeFunctions);
    EXPECT_EQ(Eval("Game.RecipeScale(21)"), "42");
    // Integers are rounded, halves to even.
    EXPECT_EQ(Eval("Game.RecipeScale(2.5, 3)"), "6");
    EXPECT_EQ(Eval("Game.RecipeScale(3.5, 3)"), "12");
    // The program's own rows stay in the table.
    EXPECT_EQ(Eval("type(Game.GetDifficulty)"), "function");
}

TEST_F(NewScriptFunctionRecipeTest, AWrongArgumentTypeIsAScriptError) {
    Start(&GetGameRecipeFunctions);
    EXPECT_EQ(Run("Game.RecipeScale('six')"), "test:1: bad argument #1 to 'RecipeScale' (number expected, got string)");
}

TEST_F(NewScriptFunctionRecipeTest, WithoutItsRowScriptsCannotCallIt) {
    Start(nullptr);
    EXPECT_EQ(Eval("type(Game.RecipeScale)"), "nil");
    EXPECT_NE(Run("Game.RecipeScale(21)").find("attempt to call field 'RecipeScale' (a nil value)"), std::string::npos);
}

}  // namespace
