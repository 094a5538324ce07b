// SScriptComponentSeams: what the script component's properties ask of
// components that are not built yet (life, movement, model updater) and of
// the entity's owner name. Each entry takes the sibling component the script
// component holds (never null). An empty entry stands for a missing component:
// the property then answers as it does without that component.
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

struct SScriptComponentSeams {
    // Life component ("LIFE"): current life; its setter (clamped to 0 and the
    // maximum, reviving a dead entity given life above 0); the life ratio
    // (current over maximum, 0 when the maximum is not above 1.1920929e-7);
    // the invulnerable flag and its setter.
    float (*GetCurrentLife)(CComponent* pLife) = nullptr;
    void (*SetCurrentLife)(CComponent* pLife, float fLife) = nullptr;
    float (*GetLifeRatio)(CComponent* pLife) = nullptr;
    bool (*IsInvulnerable)(CComponent* pLife) = nullptr;
    void (*SetInvulnerable)(CComponent* pLife, bool bInvulnerable) = nullptr;

    // Movement component (the entity's cached "MOVEMENT"): direction and view
    // direction, the gravity flag and the continuous-collision flag, each with its setter.
    base::math::CVector3D (*GetMovementDirection)(CComponent* pMovement) = nullptr;
    void (*SetMovementDirection)(CComponent* pMovement, const base::math::CVector3D& vDirection) = nullptr;
    base::math::CVector3D (*GetViewDirection)(CComponent* pMovement) = nullptr;
    void (*SetViewDirection)(CComponent* pMovement, const base::math::CVector3D& vDirection) = nullptr;
    bool (*IsGravityEnabled)(CComponent* pMovement) = nullptr;
    void (*SetGravityEnabled)(CComponent* pMovement, bool bEnabled) = nullptr;
    bool (*IsIgnoringContinuousCollision)(CComponent* pMovement) = nullptr;
    void (*SetIgnoreContinuousCollision)(CComponent* pMovement, bool bIgnore) = nullptr;

    // Model updater ("MODELUPDATER"): whether its model item is culled (false
    // without a model item) and its visible flag.
    bool (*IsModelCulled)(CComponent* pModelUpdater) = nullptr;
    bool (*IsModelVisible)(CComponent* pModelUpdater) = nullptr;

    // The owner name stored in the entity (the entity that threw or spawned
    // it): read ("" when none) and replace. Empty: "" and nothing stored.
    base::global::CRntString (*GetOwnerEntityName)(CEntity* pEntity) = nullptr;
    void (*SetOwnerEntityName)(CEntity* pEntity, const base::global::CRntString& sName) = nullptr;
};

extern SScriptComponentSeams g_ScriptComponentSeams;
