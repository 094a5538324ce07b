// SScriptComponentSeams: what the script component's properties ask of the
// life component, which is not built yet, and of the entity's owner name (the
// entity keeps no such field yet). Each life entry takes the sibling component
// the script component holds (never null). An empty entry stands for a missing
// component: the property then answers as it does without that component.
#pragma once

#include "base/global/RntString.h"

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

    // The owner name stored in the entity (the entity that threw or spawned
    // it): read ("" when none) and replace. Empty: "" and nothing stored.
    base::global::CRntString (*GetOwnerEntityName)(CEntity* pEntity) = nullptr;
    void (*SetOwnerEntityName)(CEntity* pEntity, const base::global::CRntString& sName) = nullptr;
};

extern SScriptComponentSeams g_ScriptComponentSeams;
