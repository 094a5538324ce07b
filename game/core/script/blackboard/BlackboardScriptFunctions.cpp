// Script access to a blackboard's sections and values.
#include "game/core/script/blackboard/BlackboardScriptFunctions.h"

#include <cstring>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

// Carries script calls to the blackboard that the library wrappers pass in, and keeps no state of
// its own. Most functions read their arguments with LuaReadArgs and do nothing when it answers
// false; BlackboardSetProp uses the raising checks instead, which dictates the order of its steps.
// The result count tells a script about failure: no result reads as nil in an assignment.
int BlackboardExistsProps(lua_State* pState, CBlackboard* pBlackboard) {
    const char* pszSection = nullptr;
    bool bExists = false;
    if (LuaReadArgs(pState, "s", &pszSection) && pBlackboard != nullptr) {
        // Searches the section list directly, because GetSection makes a missing section and the
        // question itself would then change the answer.
        bExists = pBlackboard->GetSections().Find(CRntString(pszSection)) != nullptr;
    }
    return LuaPushResults(pState, "b", bExists ? 1 : 0);
}

int BlackboardExistsProp(lua_State* pState, CBlackboard* pBlackboard) {
    const char* pszSection = nullptr;
    const char* pszName = nullptr;
    bool bExists = false;
    // The arguments are read first, even without a board; either failure leaves bExists false, so
    // the script still gets one boolean.
    if (LuaReadArgs(pState, "ss", &pszSection, &pszName) && pBlackboard != nullptr) {
        bExists = pBlackboard->ExistsProp(CRntString(pszSection), CRntString(pszName));
    }
    return LuaPushResults(pState, "b", bExists ? 1 : 0);
}

int BlackboardGetProp(lua_State* pState, CBlackboard* pBlackboard) {
    const char* pszSection = nullptr;
    const char* pszName = nullptr;
    // Wrong arguments, or no board installed (the game installs both): no value.
    if (!LuaReadArgs(pState, "ss", &pszSection, &pszName) || pBlackboard == nullptr) return 0;
    CBlackboard::CSection* pSection = pBlackboard->GetSection(CRntString(pszSection));
    if (pSection == nullptr || pSection->GetProps() == nullptr) return 0;  // an empty section: no value
    CRntString sName(pszName);
    // The stored type letter picks the getter and the type of the pushed result. An unknown name
    // or another letter gives no result.
    switch (pSection->GetProps()->GetType(sName)) {
        case 'b': {
            bool bValue = false;
            pSection->GetBool(sName, bValue);
            return LuaPushResults(pState, "b", bValue ? 1 : 0);
        }
        case 'i': {
            int32_t iValue = 0;
            pSection->GetInt(sName, iValue);
            return LuaPushResults(pState, "i", iValue);
        }
        case 'f': {
            float fValue = 0.0f;
            pSection->GetFloat(sName, fValue);
            return LuaPushResults(pState, "f", static_cast<double>(fValue));
        }
        case 's': {
            CRntString sValue("");
            pSection->GetProps()->GetString(sName, sValue);
            // Pushed inside this scope, because the text belongs to sValue and goes with it.
            return LuaPushResults(pState, "s", sValue.CStr());
        }
        default: return 0;
    }
}

// The section is looked up (and made) in a scope of its own: an argument error
// raised below must not skip the destructors of live strings.
namespace {
// Lets a write through when the name is new or already holds the same letter: a name stored as 'i'
// takes another 'i' but refuses 'f'.
bool SetPropAllowed(CBlackboard* pBlackboard, const char* pszSection, const char* pszName, char cLetter) {
    CBlackboard::CSection* pSection = pBlackboard->GetSection(CRntString(pszSection));
    if (pSection == nullptr || pSection->GetProps() == nullptr) return false;  // no memory
    int32_t iType = pSection->GetProps()->GetType(CRntString(pszName));
    return iType == CProps::kNoType || iType == cLetter;
}
}  // namespace

// The value is checked last, so a call refused for its letter or for a missing board never raises
// an error about argument 4. Refused and completed writes both return no result.
int BlackboardSetProp(lua_State* pState, CBlackboard* pBlackboard) {
    const char* pszSection = luaL_checkstring(pState, 1);
    const char* pszName = luaL_checkstring(pState, 2);
    size_t letterLength = 0;
    const char* pszLetter = luaL_checklstring(pState, 3, &letterLength);
    // A type of one letter only; no board installed: nothing set.
    if (letterLength != 1 || pBlackboard == nullptr) return 0;
    char cLetter = pszLetter[0];
    if (!SetPropAllowed(pBlackboard, pszSection, pszName, cLetter)) return 0;
    switch (cLetter) {
        case 'b': {
            // Here and in the other cases the value goes into a plain local before the CRntString
            // temporaries exist: a failed check leaves the function at once and could skip their
            // destructors.
            bool bValue = LuaCheckBoolean(pState, 4);
            pBlackboard->SetBool(CRntString(pszSection), CRntString(pszName), bValue);
            break;
        }
        case 'f': {
            float fValue = static_cast<float>(luaL_checknumber(pState, 4));
            pBlackboard->SetFloat(CRntString(pszSection), CRntString(pszName), fValue);
            break;
        }
        case 'i': {
            int32_t iValue = LuaCheckInteger(pState, 4);
            pBlackboard->SetInt(CRntString(pszSection), CRntString(pszName), iValue);
            break;
        }
        case 's': {
            const char* pszValue = luaL_checkstring(pState, 4);
            pBlackboard->SetString(CRntString(pszSection), CRntString(pszName), pszValue);
            break;
        }
        // A letter without a case above, such as 'v', gets this far when the name is new, and no
        // value is stored.
        default: break;
    }
    return 0;
}

int BlackboardReset(lua_State*, CBlackboard* pBlackboard) {
    if (pBlackboard != nullptr) pBlackboard->Clear();
    return 0;
}

int BlackboardResetWithExceptionList(lua_State* pState, CBlackboard* pBlackboard) {
    base::global::CRntList<CRntString> names;
    // An unreadable list removes nothing; going on with an empty one would remove every section.
    if (LuaReadArgs(pState, "S", &names) && pBlackboard != nullptr) pBlackboard->ResetWithExceptionList(names);
    return 0;
}

int BlackboardLog(lua_State*, CBlackboard* pBlackboard) {
    if (pBlackboard != nullptr) pBlackboard->Log();
    return 0;
}

int BlackboardLoad(lua_State* pState, CBlackboard* pBlackboard) {
    // Failure gives no result instead of false, which a script's condition treats alike.
    if (pBlackboard == nullptr || !pBlackboard->LoadFiles()) return 0;
    return LuaPushResults(pState, "b", 1);
}

int BlackboardAddPackage(lua_State* pState, CBlackboard* pBlackboard) {
    const char* pszName = nullptr;
    base::global::CRntList<CRntString> sections;
    // Both arguments must be readable; a name without a proper section list adds no package.
    if (LuaReadArgs(pState, "sS", &pszName, &sections) && pBlackboard != nullptr)
        pBlackboard->AddPackage(CRntString(pszName), sections);
    return 0;
}

int BlackboardSetDefaultPackage(lua_State* pState, CBlackboard* pBlackboard) {
    const char* pszName = nullptr;
    if (LuaReadArgs(pState, "s", &pszName) && pBlackboard != nullptr)
        pBlackboard->SetDefaultPackage(CRntString(pszName));
    return 0;
}
