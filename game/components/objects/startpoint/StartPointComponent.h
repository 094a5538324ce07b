// CStartPointComponent: under "STARTPOINT", a place where the player enters a
// scenario. The level load puts the player at its entity (dropped onto the
// floor when it asks) and then lets it act on the arrival: a script function
// of the scenario, called when the entity carries the start-point script
// component, and a rail camera. "OnTeleport" replaces the function.
//
// The script component is a weak reference. Main thread only; no work per frame.
#pragma once

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"

class CStartPointComponent : public CComponent {
    DECLARE_TYPE(CStartPointComponent, CComponent)

public:
    // The class the entity's script component must have for the function to run.
    static constexpr const char* kScriptClass = "CStartPointScriptComponent";

    CStartPointComponent();
    ~CStartPointComponent() override;
    // The component as a start point, or null (null included).
    static CStartPointComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CStartPointComponent*>(pComponent)
                                                              : nullptr;
    }
    // The entity's "STARTPOINT" component, or null (null included).
    static CStartPointComponent* Of(const CEntity* pEntity);

    // Binds the entity's start-point script component. Always true.
    bool BindSiblings() override;
    // "s" function; then, while data remains, "s" rail camera, "b" camera flag, "b" snap to floor.
    void SetScenarioParams(base::file::CRntFile& params) override;
    // "OnTeleport" ("s"): the function; the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // The player stands here: the scenario's function, then the rail camera.
    void OnPlayerPlaced(CEntity* pPlayer);

    const base::global::CRntString& GetFunction() const { return m_sFunction; }
    const base::global::CRntString& GetRailCamera() const { return m_sRailCamera; }
    bool GetCameraFlag() const { return m_bCameraFlag; }
    bool SnapsToFloor() const { return m_bSnapToFloor; }

    base::global::CRntString m_sFunction = "";
    base::global::CRntString m_sRailCamera = "";
    bool m_bCameraFlag = true;
    bool m_bSnapToFloor = false;

private:
    base::global::CWeakPtr<CTypedObject> m_wpScript;
};
