// CCompMsgBindingSource: the answer of a component to a query message
// ("CompMsg:[PLAYER]->LIFE->Life", "CompMsg:Boss01->ATTACK->Ammo(1,2)").
// Holds the entity and the component weakly and finds them again by name.
#pragma once

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/core/types/TypedObject.h"
#include "gui/core/BindingSource.h"

class CEntity;

namespace GUI {

class CCompMsgBindingSource : public CBindingSource {
public:
    // "entity->component->message" with optional "(a,b)"; false unless three parts.
    bool Init(CBinding* pBinding, const char* pszSpec) override;
    // The query sent; true when its answer differs from the stored one.
    bool Poll() override;

    const base::global::CRntString& GetEntityName() const { return m_sEntity; }
    const base::global::CRntString& GetComponentKey() const { return m_sComponent; }
    const base::global::CRntString& GetMessageName() const { return m_sMessage; }
    const base::global::CRntList<base::global::CRntString>& GetArguments() const { return m_arguments; }

private:
    // The entity by name ("[PLAYER]": the player's), then its component by key.
    void Resolve();

    bool m_bAccepted = false;
    base::global::CRntString m_sEntity{""};
    base::global::CRntString m_sComponent{""};
    base::global::CRntString m_sMessage{""};
    base::global::CRntList<base::global::CRntString> m_arguments;
    base::global::CWeakPtr<CEntity> m_entity;
    base::global::CWeakPtr<CTypedObject> m_component;
};

}  // namespace GUI
