// The world's namespace-call entries, answered by the script component.
#include "game/components/script/ScriptComponentWorldSeams.h"

#include <cstdarg>

#include "game/components/script/ScriptComponent.h"
#include "game/world/scenario/SWorldSeams.h"

namespace {

// Plugs two functions into g_WorldSeams, through which world code can ask a plain component for a
// script namespace and call into it. Both go through AsScript, so null or another component class
// means false or no call.
CScriptComponent* AsScript(CComponent* pComponent) {
    return pComponent != nullptr && pComponent->IsA(CScriptComponent::GetStaticType())
               ? static_cast<CScriptComponent*>(pComponent)
               : nullptr;
}

bool HasScriptName(CComponent* pComponent) {
    CScriptComponent* pScript = AsScript(pComponent);
    return pScript != nullptr && !pScript->GetLuaNamespace().IsEmpty();
}

void CallNamespaceFunction(CComponent* pComponent, const char* pFunction, const char* pFormat, ...) {
    CScriptComponent* pScript = AsScript(pComponent);
    if (pScript == nullptr) return;
    va_list args;
    va_start(args, pFormat);
    // A variadic function cannot pass on its "...", hence the va_list form. The letters must
    // describe the values exactly, as nothing checks them; a table result is discarded.
    pScript->CallNamespaceFunctionV(pFunction, nullptr, pFormat, args);
    va_end(args);
}

}  // namespace

void InstallScriptComponentSeams() {
    g_WorldSeams.HasScriptName = &HasScriptName;
    g_WorldSeams.CallNamespaceFunction = &CallNamespaceFunction;
}

void RemoveScriptComponentSeams() {
    g_WorldSeams.HasScriptName = nullptr;
    g_WorldSeams.CallNamespaceFunction = nullptr;
}
