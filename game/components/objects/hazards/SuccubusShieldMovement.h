// CSuccubusShieldMovement: the succubus's shield. It loops "loop" and sits on
// her pelvis node (else at her movement's last position) with her angles,
// snapped while the game blackboard says she multiplies, eased otherwise; its
// scenario collision goes with it. The host is found by name, else as the
// first "succubus". Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/movement/movers/DummyMovement.h"

class CSuccubusShieldMovement : public CDummyMovement {
    DECLARE_TYPE(CSuccubusShieldMovement, CDummyMovement)

public:
    // The component as a shield movement, or null (null included).
    static CSuccubusShieldMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CSuccubusShieldMovement*>(pComponent)
                                                              : nullptr;
    }

    CSuccubusShieldMovement() = default;
    ~CSuccubusShieldMovement() override;

    // The base's, then "loop".
    void Reset() override;
    // Placed on the host.
    void Update(float fStep) override;

    // ---- Fields, in order

    base::global::CWeakPtr<CEntity> m_Held;
    base::global::CRntString m_sHostName;
};
