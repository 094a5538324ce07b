// CBreathComponent: the player characters' supply of oxygen ("BREATH"). Under
// water the oxygen runs down and, once gone, the character takes drowning
// damage and gasps; out of water it recovers. The HUD element "HUD.Oxygen"
// shows while the oxygen is not full or the character dives.
//
// Siblings ("SCRIPT", "MOVEMENT", "LIFE") are weak references, all optional.
// The HUD element is a display handle tested for life before each use.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"
#include "gui/core/GUIManager.h"

class CLifeComponent;
class CPlayerMovement;
class CScriptComponent;

class CBreathComponent : public CComponent {
    DECLARE_TYPE(CBreathComponent, CComponent)

public:
    // The water test runs at most this often (game seconds).
    static constexpr float kWaterTestInterval = 0.1f;
    // A stay under water longer than this calls the surfaced event.
    static constexpr float kSurfacedAfter = 1.0f;
    static constexpr const char* kHUDPath = "HUD.Oxygen";
    static constexpr const char* kLifeBarPath = "HUD.Character.LifeBar";

    // The entity's breath component, or null.
    static CBreathComponent* Of(const CEntity* pEntity);

    bool BindSiblings() override;
    // "f" maximum, "f" recover speed, "f" loss speed, "f" drowning damage rate, "s" oxygen changed
    // event, "s" surfaced event; each read while the stream has data.
    void SetParams(base::file::CRntFile& params) override;
    // Finds the HUD element.
    void PreBeginPlay() override;
    void Update(float fElapsed) override;
    // Queries "Oxigen" and "MaxOxigen" ("f"); others to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // Oxygen = value within 0 and the maximum; the oxygen changed event when it was above 0.
    void SetOxygen(float fValue);
    // The HUD element under the GUI root, stored.
    void FindHUDElement();

    float GetOxygen() const { return m_fOxygen; }
    float GetMaxOxygen() const { return m_fMaxOxygen; }
    bool IsUnderWater() const { return m_bUnderWater; }
    float GetTimeUnderWater() const { return m_fTimeUnderWater; }
    float GetLastGaspTime() const { return m_fLastGasp; }
    GUI::CDisplayObject* GetHUDElement() const;

    float m_fOxigenRecoverSpeed = 5.0f;
    float m_fOxigenLossSpeed = 1.0f;
    float m_fNoOxigenDamageRate = 1.0f;

private:
    // The drowning sound of the character, at most every 1 to 2 seconds.
    void Gasp();
    // The water test at the top of the owner's bounding box.
    bool TestUnderWater() const;
    CScriptComponent* GetScript() const;
    CPlayerMovement* GetMovement() const;
    CLifeComponent* GetLife() const;

    float m_fMaxOxygen = 1.0f;
    base::global::CRntString m_sOxygenChangedEvent;
    base::global::CRntString m_sSurfacedEvent;
    float m_fOxygen = 1.0f;
    bool m_bUnderWater = false;
    float m_fTimeUnderWater = 0.0f;
    float m_fLastWaterTest = -1.0f;
    float m_fLastGasp = 0.0f;
    GUI::CDisplayObjectRef m_HUDElement;
    base::global::CWeakPtr<CTypedObject> m_Script;
    base::global::CWeakPtr<CTypedObject> m_Movement;
    base::global::CWeakPtr<CTypedObject> m_Life;
};
