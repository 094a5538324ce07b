// The fixture of the script API's tests: a game manager and a script state
// with the program's "Game" table and entity type registered, and entities
// with or without a script component.
#pragma once

#include <string>

#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "tests/game/core/script/ScriptTestSupport.h"

class ScriptApiTest : public ScriptStateFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A registered entity of that name, filed into the manager's hash.
    CEntity* Filed(const char* pszName);
    // A filed entity with a script component under "SCRIPT" (no script file).
    CEntity* MakeScripted(const char* pszName);
    // A script file of the in-memory store under its precompiled name.
    void PutScript(const std::string& path, const std::string& source);
    // Runs the snippet and answers tostring of the global "r" ("nil" when unset).
    std::string RunFor(const std::string& code);

    CMemoryScriptFiles m_Files;
    CGameManager* m_pGame = nullptr;
};
