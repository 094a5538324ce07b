// Binding values answered by component query messages.
#include "gui/core/CompMsgBindingSource.h"

#include <cstring>

#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "gui/core/Binding.h"
#include "gui/core/BindingValue.h"

using base::global::CRntString;

namespace GUI {

bool CCompMsgBindingSource::Init(CBinding* pBinding, const char* pszSpec) {
    CBindingSource::Init(pBinding, pszSpec);
    base::global::CRntVector<CRntString> parts;
    SplitBindingSpec(pszSpec, "->", parts);
    if (parts.GetCount() != 3) return false;
    m_sEntity = parts[0];
    m_sComponent = parts[1];
    const char* pszMessage = parts[2].CStr();
    const char* pOpen = pszMessage != nullptr ? std::strchr(pszMessage, '(') : nullptr;
    if (pOpen == nullptr) {
        m_sMessage = parts[2];
    } else {
        m_sMessage = "";
        m_sMessage.Append(pszMessage, static_cast<int32_t>(pOpen - pszMessage));
        // The text between "(" and the last character, which stands for ")".
        const size_t uLength = std::strlen(pszMessage);
        const char* pFirst = pOpen + 1;
        const char* pLast = pszMessage + uLength - 1;
        CRntString sArguments("");
        if (pLast > pFirst) sArguments.Append(pFirst, static_cast<int32_t>(pLast - pFirst));
        base::global::CRntVector<CRntString> arguments;
        SplitBindingSpec(sArguments.CStr() != nullptr ? sArguments.CStr() : "", ",", arguments);
        for (uint32_t i = 0; i < arguments.GetCount(); ++i) m_arguments.PushBack(arguments[i]);
    }
    m_bAccepted = true;
    Resolve();
    return true;
}

void CCompMsgBindingSource::Resolve() {
    m_entity.Reset();
    m_component.Reset();
    // Tools and tests may run the GUI without a game manager: no entity to find.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) return;  // see above
    CRntString sName = m_sEntity;
    if (m_sEntity == "[PLAYER]") {
        CEntity* pPlayer = pManager->GetPlayer();
        if (pPlayer == nullptr) return;  // no player yet: resolved again on the next poll
        sName = pPlayer->GetName();
    }
    CEntity* pEntity = pManager->FindEntity(sName);
    if (pEntity == nullptr) return;  // the entity named by the binding may not exist yet
    m_entity.Assign(pEntity->GetWeakRefTarget());
    if (CComponent* pComponent = pEntity->GetComponentByName(m_sComponent.CStr()))
        m_component.Assign(pComponent->GetWeakRefTarget());
}

bool CCompMsgBindingSource::Poll() {
    if (!m_bAccepted) return false;
    if (m_entity.Get() == nullptr) Resolve();
    CEntity* pEntity = m_entity.Get();
    if (pEntity == nullptr || m_component.Get() == nullptr) return false;  // source not resolved yet
    SComponentMessage message(m_sComponent, m_sMessage, E_MESSAGE_QUERY);
    for (const CRntString& sArgument : m_arguments)
        message.m_Parameters.WriteFormatUnchecked("s", sArgument.CStr() != nullptr ? sArgument.CStr() : "");
    pEntity->SendMessage(message);
    return StoreIfNew(message.m_Parameters);
}

}  // namespace GUI
