// STriggerSeams: what the game asks of the trigger components, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

struct STriggerSeams {
    // Trigger component of the entity: forgets the last position it saw. Empty: nothing.
    void (*ForgetTriggerPosition)(CEntity* pTrigger) = nullptr;
    // Trigger: whether the trigger component is active, has one of its two activator
    // flags set and its box holds the point (radius given). Empty: false.
    bool (*TriggerContainsPoint)(CComponent* pTrigger, const base::math::CVector3D& vPoint, float fRadius) = nullptr;
    // Trigger component: whether either of its two dive-death flags is set. Empty: false.
    bool (*HasDiveDeathFlag)(CComponent* pTrigger) = nullptr;
    // Trigger component: tests the entity as if it stood at the point. Empty: nothing.
    void (*TestTriggerAt)(CComponent* pTrigger, CEntity* pEntity, const base::math::CVector3D& vPoint) = nullptr;
    // Trigger component: half the height of its box. Empty: 0.
    float (*GetTriggerHalfHeight)(CComponent* pTrigger) = nullptr;
    // Trigger component: its swim-water, respectively dive-water flag. Empty: false.
    bool (*IsSwimWater)(CComponent* pTrigger) = nullptr;
    bool (*IsDiveWater)(CComponent* pTrigger) = nullptr;
};

// Every entry starts empty.
extern STriggerSeams g_TriggerSeams;
