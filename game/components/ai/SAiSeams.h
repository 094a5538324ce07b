// SAiSeams: what the game asks of the AI components, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CEntity;
class CTypedObject;
class CAttackDefinition;
class CScenarioPoly;

// The reaction values of a behaviour preset, with the defaults of a preset as constructed.
struct SAIReactionPreset {
    float m_fReactProbability = 0.0f;
    float m_fDodgeProbability = 0.0f;
    bool m_bDodgePathCheck = true;
    float m_fBlockProbability = 0.0f;
    float m_fAnimBlockDurationMin = 1.0f;
    float m_fAnimBlockDurationMax = 1.5f;
    float m_fHitBlockDurationMin = 2.0f;
    float m_fHitBlockDurationMax = 3.5f;
    float m_fCounterProbability = 0.7f;
    float m_fHitUpDodgeProbability = 1.0f;
    float m_fDodgeInterval = 5.0f;
    float m_fBlockCooldown = 5.0f;
};

struct SAiSeams {
    // Hand-back of a level entity: resets its AI and its model updater,
    // (the player: its loop action becomes the default loop for 5 s), then
    // CAnimationComponent::StartHandBackAction with the action and the time. Empty: nothing.
    void (*StartHandBackAction)(CEntity* pEntity, const base::global::CRntString& sAction, float fTime) = nullptr;
};

// Every entry starts empty.
extern SAiSeams g_AiSeams;
