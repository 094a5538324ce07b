/*
 * Sets up the surroundings in which script API tests run Lua code against a real game manager, and
 * offers helpers that create entities, store script files in memory and run snippets.
 */
#include "tests/script/ScriptApiTestSupport.h"

#include "base/mem/Memory.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/script/SScriptApiTables.h"
#include "script/ScriptApi.h"

using base::global::CRntString;

void ScriptApiTest::SetUp() {
    m_pGame = CGameManager::GetInstance();
    ASSERT_NE(m_pGame, nullptr);
    // The tables are handed over before the base fixture's set-up, so that they are in place when
    // the script state is made.
    SScriptApiTables tables;
    AddScriptApiTables(tables);
    SetScriptApiTables(tables);
    ScriptStateFixture::SetUp();
    SetScriptFileAccess(&m_Files);
}

void ScriptApiTest::TearDown() {
    // The handles are collected while their entities still live.
    ScriptStateFixture::TearDown();
    SetScriptApiTables(SScriptApiTables());
    CGameManager::DestroyInstance();
}

CEntity* ScriptApiTest::Filed(const char* pszName) {
    CEntity* pEntity = m_pGame->CreateEntity(pszName, true);
    m_pGame->FileLooseEntities();
    return pEntity;
}

CEntity* ScriptApiTest::MakeScripted(const char* pszName) {
    CEntity* pEntity = Filed(pszName);
    if (pEntity == nullptr) return nullptr;
    auto* pScript = static_cast<CScriptComponent*>(CScriptComponent::Create(base::mem::E_ALLOC_LOGIC));
    pScript->Setup(CRntString("SCRIPT"), 0, 0.0f);
    pEntity->AddComponent(pScript);
    pEntity->UpdateComponentCache();
    return pEntity;
}

void ScriptApiTest::PutScript(const std::string& path, const std::string& source) {
    m_Files.files[path] = CMemoryScriptFiles::SFile{source, 0};
}

std::string ScriptApiTest::RunFor(const std::string& code) {
    std::string error = Run("r = nil\n" + code);
    if (!error.empty()) return "error: " + error;
    return Eval("r");
}
