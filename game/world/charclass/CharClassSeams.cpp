// The seam entries of the character classes.
#include "game/world/charclass/CharClassSeams.h"

#include "game/core/entity/Entity.h"
#include "game/core/entity/SEntityLifecycleSeams.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassCompStartup.h"
#include "game/world/charclass/CharClassComponent.h"

namespace {

CCharClass* AsCharClass(CTypedObject* pObject) {
    return CTypedObject::IsA(pObject, CCharClass::GetStaticType()) ? static_cast<CCharClass*>(pObject) : nullptr;
}

}  // namespace

void InstallCharClassSeams() {
    SEntityLifecycleSeams& lifecycle = g_EntityLifecycleSeams;
    lifecycle.GetCharClassProps = [](CTypedObject* pClass) -> CProps* {
        CCharClass* pCharClass = AsCharClass(pClass);
        return pCharClass != nullptr ? pCharClass->GetProps() : nullptr;
    };
    lifecycle.GetCharClassMessageCount = [](CTypedObject* pClass) -> int32_t {
        CCharClass* pCharClass = AsCharClass(pClass);
        return pCharClass != nullptr ? pCharClass->CountStartupMessages() : 0;
    };
    lifecycle.GetCharClassMessage = [](CTypedObject* pClass, int32_t iIndex, SCharClassMessage& out) {
        CCharClass* pCharClass = AsCharClass(pClass);
        const CCharClassComponent* pDefinition = nullptr;
        CCharClassCompStartup* pMessage =
            pCharClass != nullptr ? pCharClass->GetStartupMessage(iIndex, &pDefinition) : nullptr;
        if (pMessage == nullptr || pDefinition == nullptr) return false;
        out.m_pComponentKey = &pDefinition->m_sKey;
        out.m_pName = &pMessage->m_sMessageName;
        out.m_pParameters = pMessage->m_pParameters != nullptr ? &pMessage->m_pParameters->GetStream() : nullptr;
        out.m_bOnceOnly = pMessage->m_bOnce != 0;
        out.m_bDeferred = pMessage->m_bDeferred != 0;
        return true;
    };
}

void RemoveCharClassSeams() {
    g_EntityLifecycleSeams.GetCharClassProps = nullptr;
    g_EntityLifecycleSeams.GetCharClassMessageCount = nullptr;
    g_EntityLifecycleSeams.GetCharClassMessage = nullptr;
}
