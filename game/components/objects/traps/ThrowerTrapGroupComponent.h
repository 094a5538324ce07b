// CThrowerTrapGroupComponent: a box of the level ("THROWERTRAPGROUP") that runs
// the thrower traps that joined it only while the player stands inside it. A
// trap that joins is taken out of the game manager's entity update; the group
// switches its components on as the player enters, off as the player leaves,
// and updates it while the player is inside.
//
// The traps are held by weak reference. Main thread only.
#pragma once

#include "base/global/RntList.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

class CThrowerTrapGroupComponent : public CComponent {
    DECLARE_TYPE(CThrowerTrapGroupComponent, CComponent)

public:
    // One trap of the group.
    struct SThrowerTrapInfo {
        base::global::CWeakPtr<CEntity> m_Entity;
        bool m_bEnabled = true;
    };
    using TTrapList = base::global::CRntList<SThrowerTrapInfo*>;

    // The size of each side without a box record.
    static constexpr float kDefaultSize = 10000.0f;

    CThrowerTrapGroupComponent() = default;
    // Deletes the records.
    ~CThrowerTrapGroupComponent() override;
    // The component as a trap group, or null (null included).
    static CThrowerTrapGroupComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CThrowerTrapGroupComponent*>(pComponent)
                                                              : nullptr;
    }

    // Optional "b" enables the group's entity (default true); then, while data remains,
    // "ffffff" offset x, y, z and size x, z, y of the box around the entity.
    void SetScenarioParams(base::file::CRntFile& params) override;
    // The player's entry and exit switch the traps; the traps are updated while inside.
    void Update(float fElapsed) override;

    // Lists the trap's entity, takes its update over and switches it to the inside flag;
    // false for null or one already listed.
    bool AddTrap(CEntity* pTrap);
    // Whether the point lies within the radius of the box (false for a box that is not valid).
    bool IsNear(const base::math::CVector3D& vPoint, float fRadius) const;

    bool IsPlayerInside() const { return m_bPlayerInside; }
    const base::math::CVector3D& GetBoxMin() const { return m_vBoxMin; }
    const base::math::CVector3D& GetBoxMax() const { return m_vBoxMax; }
    const TTrapList& GetTraps() const { return m_Traps; }

private:
    // Sets the box around the entity's position.
    void PlaceBox(const base::math::CVector3D& vOffset, const base::math::CVector3D& vSize);

    bool m_bPlayerInside = false;
    base::math::CVector3D m_vBoxMin;
    base::math::CVector3D m_vBoxMax;
    TTrapList m_Traps;
};
