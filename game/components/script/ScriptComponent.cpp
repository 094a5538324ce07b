// CScriptComponent: parameters, events, callbacks and namespace calls.
#include "game/components/script/ScriptComponent.h"

#include <cstdarg>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/LuaProps.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/script/ScriptCompile.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"

using base::file::CRntFile;
using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

DEFINE_TYPE(CScriptComponent) {}

CScriptComponent::CScriptComponent() = default;

CScriptComponent::~CScriptComponent() {
    m_Movement.Reset();
    m_Animation.Reset();
    m_Life.Reset();
    m_Effects.Reset();
    m_ModelUpdater.Reset();
}

namespace {

// Refills the reference from the owner's component under the key when it is empty or dead.
void Rebind(CEntity* pOwner, base::global::CWeakPtr<CTypedObject>& reference, const CRntString& sKey) {
    // Still bound to a living sibling.
    if (reference.Get() != nullptr) return;
    // Looked up only when the old reference is empty or dead, so a living sibling stays bound even
    // if the key now names another component. A missing component leaves the reference empty, and
    // the next bind tries again.
    CComponent* pComponent = pOwner->GetComponentByName(sKey.CStr());
    reference.Assign(pComponent != nullptr ? pComponent->GetWeakRefTarget() : nullptr);
}

// The text property under the name, or the empty text when it is missing or of another type.
CRntString GetTextParam(CProps& params, const CRntString& sName) {
    CRntString sValue;
    if (!params.GetString(sName, sValue, false)) return CRntString("");
    return sValue;
}

}  // namespace

// Can be called repeatedly, since living references are kept. It answers true even when siblings
// are missing, so users of the getters must expect null.
bool CScriptComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    Rebind(m_pOwner, m_ModelUpdater, pKeys->m_sMODELUPDATER);
    Rebind(m_pOwner, m_Effects, pKeys->m_sFX);
    Rebind(m_pOwner, m_Life, pKeys->m_sLIFE);
    Rebind(m_pOwner, m_Animation, pKeys->m_sANIMATION);
    Rebind(m_pOwner, m_Movement, pKeys->m_sMOVEMENT);
    return true;
}

// The references are stored as CTypedObject; the casts down in these getters hold because Rebind
// fills them only from components.
CComponent* CScriptComponent::GetModelUpdater() const { return static_cast<CComponent*>(m_ModelUpdater.Get()); }
CComponent* CScriptComponent::GetEffects() const { return static_cast<CComponent*>(m_Effects.Get()); }
CComponent* CScriptComponent::GetLife() const { return static_cast<CComponent*>(m_Life.Get()); }
CComponent* CScriptComponent::GetAnimation() const { return static_cast<CComponent*>(m_Animation.Get()); }
CComponent* CScriptComponent::GetMovement() const { return static_cast<CComponent*>(m_Movement.Get()); }

void CScriptComponent::SetUnderwaterMode(bool bUnderwater) {
    CComponent* pMovement = GetMovement();
    // The type test also turns away a null sibling, so an entity without a suitable movement
    // ignores the call.
    if (CTypedObject::IsA(pMovement, CMovementComponent::GetStaticType()))
        static_cast<CMovementComponent*>(pMovement)->SetUnderwater(bUnderwater);
}

const char* CScriptComponent::GetOwnerName() const { return m_pOwner != nullptr ? m_pOwner->GetName().CStr() : ""; }

void CScriptComponent::SetParams(CRntFile& params) { Load(params); }

// Reads two text fields from the start of the data, the script path and then the namespace. A
// field missing at the end of the data stays empty, and if either is empty no library is imported.
void CScriptComponent::Load(CRntFile& params) {
    params.Seek(0, 0);
    char acPath[CRntFile::kTextFieldSize] = {};
    char acNamespace[CRntFile::kTextFieldSize] = {};
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("s", acPath);
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("s", acNamespace);
    // Cuts both texts to kMaxParamLength characters, whatever length was read.
    acPath[kMaxParamLength] = '\0';
    acNamespace[kMaxParamLength] = '\0';
    m_sLuaFilePath = acPath;
    m_sLuaNamespace = acNamespace;
    if (m_sLuaFilePath.IsEmpty() || m_sLuaNamespace.IsEmpty()) return;
    CLuaLibraryManager* pLibraries = CLuaLibraryManager::GetInstance();
    if (pLibraries == nullptr) return;  // no script library manager (shut down): nothing to import
    // The warning needs both an import result of 0 and a script absent from the data; a 0 for a
    // script that is there passes silently. Path and namespace stay set in either case.
    if (pLibraries->ImportLibraryWithName(m_sLuaNamespace, m_sLuaFilePath, false) == 0 &&
        !IsScriptInData(m_sLuaFilePath))
        LOG_WARN("script", "the script \"%s\" of \"%s\" is not in the data; its calls of \"%s\" do nothing",
                 m_sLuaFilePath.CStr(), GetOwnerName(), m_sLuaNamespace.CStr());
}

// With the namespace "Door" this calls "Door.PreBeginPlay" with the owner's name. The result is
// ignored, so a script without that function is no error here.
void CScriptComponent::PreBeginPlay() { CallNamespaceFunction("PreBeginPlay", "s", GetOwnerName()); }

void CScriptComponent::BeginPlay() { CallNamespaceFunction("BeginPlay", "s", GetOwnerName()); }

int32_t CScriptComponent::OnMessage(SComponentMessage& message) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    CRntFile& params = message.m_Parameters;
    // Query writes the path and set replaces it; a message in another direction goes on to the
    // base.
    if (message.m_sName == pKeys->m_sLuaFilePath) {
        if (message.m_uDirection == E_MESSAGE_QUERY) {
            return params.WriteFormat("s", m_sLuaFilePath.CStr()) > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
        }
        if (message.m_uDirection == E_MESSAGE_SET) {
            char acPath[CRntFile::kTextFieldSize] = {};
            if (params.ReadFormatFromStart("s", acPath) == 0) return E_MESSAGE_FAILED;
            // Changes the stored path only: no library is imported here, and the namespace stays
            // as it was.
            m_sLuaFilePath = acPath;
            return E_MESSAGE_HANDLED;
        }
    }
    // Lets a message run the script's PreBeginPlay, once for every such message. It counts as
    // handled even when the script has no such function.
    if (message.m_uDirection == E_MESSAGE_SET && message.m_sName == pKeys->m_sPreBeginPlay) {
        PreBeginPlay();
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

// The id decides how many texts follow the entity's name: none for 1, one for 12, two for 13. With
// id 12, callback "Door.Open" and first parameter "fast", the call is Door.Open(entity, "fast").
// The component's namespace is not put in front, and a missing parameter is passed as empty text.
void CScriptComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    if (iCallbackId != 1 && iCallbackId != 12 && iCallbackId != 13) return;
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    CRntString sCallback = GetTextParam(params, pKeys->m_sCallbackName);
    if (sCallback.IsEmpty()) return;
    const char* pEntity = GetOwnerName();
    if (iCallbackId == 1) {
        CallLuaFunctionByName(sCallback.CStr(), "s", pEntity);
        return;
    }
    CRntString sParam1 = GetTextParam(params, pKeys->m_sParam1);
    if (iCallbackId == 12) {
        CallLuaFunctionByName(sCallback.CStr(), "ss", pEntity, sParam1.CStr());
        return;
    }
    CRntString sParam2 = GetTextParam(params, pKeys->m_sParam2);
    CallLuaFunctionByName(sCallback.CStr(), "sss", pEntity, sParam1.CStr(), sParam2.CStr());
}

bool CScriptComponent::CallNamespaceFunctionUnchecked(const char* pName, CProps* pResult, const char* pFormat, ...) {
    va_list args;
    va_start(args, pFormat);
    const bool bRan = CallNamespaceFunctionV(pName, pResult, pFormat, args);
    va_end(args);
    return bRan;
}

// Builds "namespace.name", pushes that function and its arguments, and runs it in protected mode.
// True means the function ran to its end, whatever it returned; pResult is written only then.
bool CScriptComponent::CallNamespaceFunctionV(const char* pName, CProps* pResult, const char* pFormat, va_list args) {
    lua_State* pState = g_pScriptState;
    // Without the script state (a game not started, tools), a null name, or a component without a
    // script namespace, nothing is called.
    if (pState == nullptr || pName == nullptr || m_sLuaNamespace.IsEmpty()) return false;
    const size_t uNamespace = static_cast<size_t>(m_sLuaNamespace.GetLength());
    const size_t uName = std::strlen(pName);
    // The 1 is the dot: "Door" and "BeginPlay" need 4 + 1 + 9 = 14 characters. The terminator has
    // its own extra place in the buffer, so a name of exactly kMaxFunctionNameLength still fits.
    if (uNamespace + 1 + uName > kMaxFunctionNameLength) return false;
    char acName[kMaxFunctionNameLength + 1];
    std::memcpy(acName, m_sLuaNamespace.CStr(), uNamespace);
    acName[uNamespace] = '.';
    // The extra character copied is the terminator of pName, which closes the joined name.
    std::memcpy(acName + uNamespace + 1, pName, uName + 1);

    // The stack height to return to, so that neither results nor error values pile up over many
    // calls.
    const int iTop = lua_gettop(pState);
    if (!LuaPushDottedFunction(pState, acName)) return false;
    va_list argsCopy;
    // The arguments are read from a copy, which leaves the caller's list for the caller to end.
    va_copy(argsCopy, args);
    const int iArgs = LuaPushResultsDeferred(pState, pFormat != nullptr ? pFormat : "", argsCopy);
    va_end(argsCopy);
    // Raised only after va_end, because a Lua error leaves the function without returning and
    // would skip it.
    LuaRaiseDeferredPushError(pState, iArgs);
    // Exactly one result is asked for, so a function that returns nothing leaves nil on top. On
    // failure the error value is dropped with the rest of the stack and is not logged, so the
    // caller learns only false.
    if (lua_pcall(pState, iArgs, 1, 0) != 0) {
        lua_settop(pState, iTop);
        return false;
    }
    // Must come before the stack is restored, which removes the result at the top.
    if (pResult != nullptr) LuaTableToProps(pState, pResult, -1);
    lua_settop(pState, iTop);
    return true;
}

int CScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    // The rows act on the owner.
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The method is found by name in the shared table and acts on this component. A negative
    // answer is turned into 0, so callers never receive one.
    const int iAnswer = GetScriptMethodTable().Dispatch(*this, pName, pArgs, pState);
    return iAnswer >= 0 ? iAnswer : 0;
}
