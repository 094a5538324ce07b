// STriggeredAction: an action record of level data, run by its owner (a
// trigger, a grip or quick-hang point, a spawn group, a smart object) on the
// entity that caused an event. In this order, each step on its own: a script
// event on a named entity, a switch to a logic camera, a scenario change with
// a fade, and damage or a kill of the activator. Every step skips silently
// what it lacks (an unknown entity, no script, no life component).
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"

namespace base::file {
class CRntFile;
}

class CEntity;
class CTypedObject;

struct STriggeredAction {
    // Reaction intensities of the damage.
    enum EIntensity : int32_t { E_INTENSITY_LOW = 0, E_INTENSITY_MEDIUM = 1, E_INTENSITY_HARD = 2 };

    // Damage at or below this is not dealt.
    static constexpr float kMinDamage = 1.1920929e-7f;
    // Start point of a scenario change whose record names none.
    static constexpr const char* kDefaultStartPoint = "StartPoint0";
    // Fade-out time of the scenario change.
    static constexpr float kScenarioFadeTime = 0.66f;
    // Action requested before a dive death.
    static constexpr const char* kDiveDeathAction = "divedeath";

    STriggeredAction() = default;

    // Fills the record from level data: "bssbsbsss", then, each only while data
    // is left, "fbbs" (damage, kill, spare flag, intensity text), "b" (kill
    // animation) and "b" (fall to void).
    void Read(base::file::CRntFile& stream);
    // Stores the owner and its script component, then Read.
    void ReadWithOwner(CEntity* pOwner, base::file::CRntFile& stream);
    // Runs the four steps on the activator (null: the first three only).
    void Execute(CEntity* pActivator);

    // The owner, or null once it died.
    CEntity* GetOwner() const { return m_wpOwner.Get(); }
    // The owner's script component, or null (none, or gone).
    CTypedObject* GetOwnerScript() const { return m_wpOwnerScript.Get(); }

    bool m_bScriptEvent = false;
    base::global::CRntString m_sTargetEntity;
    base::global::CRntString m_sEventFunction;
    bool m_bEventFlag = false;
    base::global::CRntString m_sLogicCamera;
    bool m_bCameraFlag = true;
    base::global::CRntString m_sLevel;
    base::global::CRntString m_sScenario;
    base::global::CRntString m_sStartPoint;
    float m_fDamage = 0.0f;
    bool m_bKill = false;
    bool m_bSpareFlag = false;
    int32_t m_iIntensity = E_INTENSITY_LOW;
    bool m_bNoReaction = false;
    bool m_bKillAnimation = true;
    bool m_bFallToVoid = false;

private:
    void RaiseScriptEvent() const;
    void ActivateLogicCamera() const;
    void ChangeScenario() const;
    void DamageOrKill(CEntity* pActivator) const;

    // Held by weak reference: the record may outlive a component of its owner.
    base::global::CWeakPtr<CEntity> m_wpOwner;
    base::global::CWeakPtr<CTypedObject> m_wpOwnerScript;
};
