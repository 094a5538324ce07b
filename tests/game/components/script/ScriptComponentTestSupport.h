// Shared pieces of the script component's tests: a script state with an
// in-memory file store, a game manager, and entities with a script component.
#pragma once

#include <string>

#include "base/file/RntFile.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "tests/game/core/script/ScriptTestSupport.h"

class ScriptComponentTest : public ScriptStateFixture {
protected:
    void SetUp() override {
        ScriptStateFixture::SetUp();
        SetScriptFileAccess(&m_files);
        m_pGame = CGameManager::GetInstance();
        ASSERT_NE(m_pGame, nullptr);
    }
    void TearDown() override {
        CGameManager::DestroyInstance();
        ScriptStateFixture::TearDown();
    }

    // A script file under its precompiled name (source text loads as well).
    void PutScript(const std::string& path, const std::string& source) {
        m_files.files[path] = CMemoryScriptFiles::SFile{source, 0};
    }
    // A registered entity with a script component whose parameters are the two
    // texts (each written only when not null), sent as "SetParams"; T is the
    // script component's class.
    template <class T = CScriptComponent>
    T* MakeScripted(const char* pName, const char* pPath, const char* pNamespace, CEntity** ppEntity = nullptr) {
        CEntity* pEntity = m_pGame->CreateEntity(pName, true);
        if (pEntity == nullptr) return nullptr;
        auto* pScript = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        pScript->Setup(base::global::CRntString("SCRIPT"), 0, 0.0f);
        pEntity->AddComponent(pScript);
        pEntity->UpdateComponentCache();
        SComponentMessage message("SCRIPT", "SetParams", E_MESSAGE_SET);
        if (pPath != nullptr) message.m_Parameters.WriteFormat("s", pPath);
        if (pNamespace != nullptr) message.m_Parameters.WriteFormat("s", pNamespace);
        pEntity->SendMessage(message);
        if (ppEntity != nullptr) *ppEntity = pEntity;
        return pScript;
    }

    CMemoryScriptFiles m_files;
    CGameManager* m_pGame = nullptr;
};
