// CKnightComponent: the component under "KNIGHT" that carries the friendly
// knight's scroll id, read from the level data or set by the message
// "SetScrollID"; the script method "GetScrollID" answers it.
#pragma once

#include <cstdint>

#include "game/core/entity/Component.h"

class CKnightComponent : public CComponent {
    DECLARE_TYPE(CKnightComponent, CComponent)

public:
    // The component as a knight component, or null (null included).
    static CKnightComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CKnightComponent*>(pComponent) : nullptr;
    }
    // The entity's component under "KNIGHT" when it is one, or null.
    static CKnightComponent* Of(const CEntity* pEntity);

    // "i" scroll id (low 16 bits; 0 without data), then an optional "i" visual variant that the
    // owner's model item shows (0 or more, with a model).
    void SetScenarioParams(base::file::CRntFile& params) override;
    // "SetScrollID" ("i", direction 0); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    uint16_t GetScrollID() const { return m_uScrollID; }

private:
    uint16_t m_uScrollID = 0;
};
