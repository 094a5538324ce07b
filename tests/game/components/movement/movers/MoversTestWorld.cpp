// The movers' tests' world.
#include "tests/game/components/movement/movers/MoversTestWorld.h"

#include <cctype>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/IScriptFileAccess.h"
#include "game/core/script/ScriptState.h"
#include "game/world/charclass/CharClass.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;

// The base world comes up first. A failed script state ends this function at the ASSERT, before
// the file access is set.
void MoversWorld::SetUp() {
    MovementWorld::SetUp();
    base::global::CGlobalRntStringsMng::GetInstance();
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    SetScriptFileAccess(&m_Files);
}

// The base teardown runs while the script state still exists. The file access is cleared last
// because m_Files is a member and dies with the fixture.
void MoversWorld::TearDown() {
    MovementWorld::TearDown();
    DestroyScriptState();
    SetScriptFileAccess(nullptr);
}

CTestEntity* MoversWorld::MakeMover(const char* szName, const char* szMover, const SParts& parts) {
    auto* pEntity = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
    m_Entities.push_back(pEntity);
    // A repeated name replaces the earlier registry entry, while m_Entities keeps both: the ledge
    // test makes five crates called "CrateA".
    m_Registry.m_Entities[szName] = pEntity;
    pEntity->SetSize(parts.m_fRadius, parts.m_fHalfHeight, parts.m_fCentreHeight);
    if (parts.m_pClassSource != nullptr) {
        CCharClass* pClass = test_support::LoadClassSource(parts.m_pClassSource);
        // A fatal ASSERT needs a void function, so a failed load is only recorded here and the
        // entity goes on without a class.
        EXPECT_NE(pClass, nullptr);
        if (pClass != nullptr) {
            m_Classes.push_back(pClass);
            pEntity->SetCharClass(pClass, pClass->GetName());
        }
    }
    AddComponent(pEntity, szMover, "MOVEMENT");
    if (parts.m_bAnimation) AddComponent(pEntity, "CAnimationComponent", "ANIMATION");
    if (parts.m_bModel) AddComponent(pEntity, "CModelUpdaterComponent", "MODELUPDATER");
    if (CAnimationComponent* pAnim = AnimationOf(pEntity)) pAnim->PopulateActions("DEFAULT");
    if (m_pScenario != nullptr) pEntity->SetScenario(m_pScenario);
    return pEntity;
}

CScriptComponent* MoversWorld::AddScript(CEntity* pEntity, const char* szNamespace, const std::string& sSource) {
    std::string sLower = szNamespace;
    for (char& c : sLower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The stored key is lower case with ".lc", while the message below names the ".lua" path in
    // the given case: "Crate" is stored as "scripts/crate.lc" and sent as "scripts/Crate.lua".
    m_Files.files["scripts/" + sLower + ".lc"] = CMemoryScriptFiles::SFile{sSource, 0};
    auto* pScript = static_cast<CScriptComponent*>(AddComponent(pEntity, "CScriptComponent", "SCRIPT"));
    if (pScript == nullptr) return nullptr;
    // The parameters are positional: the path first, then the namespace.
    SComponentMessage message("SCRIPT", "SetParams", E_MESSAGE_SET);
    const std::string sPath = std::string("scripts/") + szNamespace + ".lua";
    message.m_Parameters.WriteFormat("s", sPath.c_str());
    message.m_Parameters.WriteFormat("s", szNamespace);
    pEntity->SendMessage(message);
    return pScript;
}

std::string MoversWorld::Eval(const std::string& sExpression) {
    lua_State* L = g_pScriptState;
    const int iTop = lua_gettop(L);
    // The value passes through the global __result, so "#Landings" runs as "__result =
    // tostring(#Landings)".
    const std::string sCode = "__result = tostring(" + sExpression + ")";
    std::string sResult;
    // A failed load skips the call; either failure leaves its error value on top of the stack.
    if (luaL_loadbuffer(L, sCode.data(), sCode.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* pError = lua_tostring(L, -1);
        sResult = std::string("error: ") + (pError != nullptr ? pError : "?");
    } else {
        lua_getglobal(L, "__result");
        const char* pValue = lua_tostring(L, -1);
        sResult = pValue != nullptr ? pValue : "nil";
    }
    // Restoring the top drops the result or error only after sResult has copied its text, so
    // repeated calls don't grow the stack.
    lua_settop(L, iTop);
    return sResult;
}
