// CPuzzleRayComponent: under "PUZZLERAY", one part of the electric ray puzzle.
// An emitter casts a ray along its facing; the ray bounces off reflective
// scenario polygons, is turned by reflector boxes and ends at the first plain
// polygon, the player or 10000 units of nothing; a sensor the steady ray ends
// on is told through its script every update. The emitter draws the ray with
// up to 50 segment models, each with an end effect at its far end, and
// switches it on and off one segment at a time.
//
// An emitter makes its 50 models and effects when it gets its parameters and
// afterwards only moves, shows and hides them; they go when it is disabled or
// destroyed. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntVector.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

namespace engine::items::model {
class CSkeletalModel;
}
namespace engine::items::effect {
class CParticleSystemEffect;
}

class CPuzzleRayComponent : public CComponent {
    DECLARE_TYPE(CPuzzleRayComponent, CComponent)

public:
    // The roles; their names in data are "Emitter", "Sensor", "ReflectorBox".
    enum ERole : int32_t {
        E_ROLE_EMITTER = 0,
        E_ROLE_SENSOR = 1,
        E_ROLE_REFLECTOR_BOX = 2,
        E_ROLE_UNKNOWN = 2147483647,
    };
    // The emitter's states; any other value behaves as off.
    enum EEmitterState : int32_t {
        E_EMITTER_OFF = 0,
        E_EMITTER_ON = 1,
        E_EMITTER_SWITCHING_OFF = 2,
        E_EMITTER_SWITCHING_ON = 3,
    };
    // What one ray step met.
    enum ERayHit : int32_t {
        E_RAY_NOTHING = 0,
        E_RAY_PLAIN = 1,
        E_RAY_REFLECTIVE = 2,
        E_RAY_REFLECTOR_BOX = 3,
        E_RAY_PLAYER = 4,
        E_RAY_NO_SCENARIO = 2147483647,
    };

    // One point of the traced ray: where the segment drawn towards it ends and
    // where the next one starts (the same point but at a mirror's turn).
    struct SRayNode {
        base::math::CVector3D m_vArrival;
        base::math::CVector3D m_vDeparture;
    };

    static constexpr int32_t kMaxSegments = 50;
    static constexpr float kRayLength = 10000.0f;
    // The pace of switching on and off: one segment per step of this many seconds.
    static constexpr float kSwitchStepTime = 0.2f;
    // Scenario kind mask of the ray's segment test: every kind.
    static constexpr int32_t kRayMask = 255;
    static constexpr const char* kSegmentModelPath = "actors/props/puzzle_ray_reflector/models/ray.bcmdl";
    static constexpr const char* kEndEffectPath = "actors/props/puzzle_ray_emitter/fx/end.bcptl";

    CPuzzleRayComponent();
    // Releases the ray's items.
    ~CPuzzleRayComponent() override;

    // The entity's "PUZZLERAY" component, or null (null included).
    static CPuzzleRayComponent* Of(const CEntity* pEntity);

    // "s" the role name while data remains; an emitter then builds its items.
    void SetParams(base::file::CRntFile& params) override;
    // The command "SetRayEmitterState" ("f"); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Turning off releases the items and the nodes; turning on builds nothing.
    void SetEnabled(bool bEnabled) override;
    // The base bookkeeping, then for an emitter the emitter step.
    void Update(float fElapsed) override;

    // One step of the ray along d from the pair (a, b); what it met. Without a
    // scenario nothing changes and the answer is E_RAY_NO_SCENARIO.
    int32_t RayStep(base::math::CVector3D& vDirection, base::math::CVector3D& vArrival,
                    base::math::CVector3D& vDeparture, bool bTellSensors);
    // Traces the ray from the entity along its facing into the nodes.
    void Trace(bool bTellSensors);
    // The state's step, then the drawing.
    void EmitterStep(float fElapsed);
    // Places, shows and hides the segment models and their end effects.
    void Draw();

    int32_t GetRole() const { return m_iRole; }
    int32_t GetEmitterState() const { return m_iState; }
    const base::global::CRntVector<SRayNode>& GetNodes() const { return m_Nodes; }
    int32_t GetShownSegments() const { return m_iShownSegments; }
    float GetStepTimer() const { return m_fStepTimer; }
    const base::global::CRntVector<engine::items::model::CSkeletalModel*>& GetSegmentModels() const {
        return m_SegmentModels;
    }
    const base::global::CRntVector<engine::items::effect::CParticleSystemEffect*>& GetEndEffects() const {
        return m_EndEffects;
    }

private:
    // The 50 models and effects, the folders pushed around their loading.
    void BuildItems();
    // Destroys every model and effect and empties both lists and the nodes.
    void ReleaseItems();

    int32_t m_iState = E_EMITTER_ON;
    base::global::CRntVector<SRayNode> m_Nodes;
    int32_t m_iShownSegments = 0;
    float m_fStepTimer = -1.0f;
    base::global::CRntVector<engine::items::model::CSkeletalModel*> m_SegmentModels;
    base::global::CRntVector<engine::items::effect::CParticleSystemEffect*> m_EndEffects;
    int32_t m_iRole = E_ROLE_UNKNOWN;
};
