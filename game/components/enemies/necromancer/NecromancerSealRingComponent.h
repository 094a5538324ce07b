// CNecromancerSealRingComponent: the necromancer's "SEAL_RING". Concentric turning
// bands centred on the boss's "DC_Root" that knock back a target crossing or
// standing in them outside their gaps, and the trap's outcome (success near the
// boss, failure on time or when the boss is no longer crazy) told to the script
// and to the AI blackboard's "SEALRING" section.
#pragma once

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/WeakPtr.h"
#include "base/math/Box.h"
#include "base/math/Vector3D.h"
#include "game/components/enemies/necromancer/SealRing.h"
#include "game/core/entity/Component.h"

class CAIComponent;
class CAnimationComponent;
class CAttackComponent;
class CEntity;
class CLifeComponent;
class CModelUpdaterComponent;
class CScriptComponent;

class CNecromancerSealRingComponent : public CComponent {
    DECLARE_TYPE(CNecromancerSealRingComponent, CComponent)

public:
    using TRingList = base::global::CRntVector<SSealRing>;

    // The ring sets ApplySealRingParams can build.
    enum ERingSet : int32_t {
        E_RINGS_DEFAULT = 0,
        E_RINGS_WITHOUT_REAPER = 1,
        E_RINGS_WITH_REAPER = 2,
    };

    static constexpr const char* kSection = "SEALRING";
    static constexpr const char* kModelFolder = "actors/characters/necromancer/models/";
    static constexpr const char* kTextureFolder = "actors/characters/necromancer/models/textures/";
    // The ring models stand this far in front of the centre.
    static constexpr float kModelDepthOffset = 200.0f;

    // Builds the default set.
    CNecromancerSealRingComponent();
    // Destroys every ring model.
    ~CNecromancerSealRingComponent() override;

    // Disabled until the fight enables it.
    bool Initialize() override;
    // "MODELUPDATER", "ATTACK", "AI", "SCRIPT", "ANIMATION", "LIFE", each when empty or dead.
    bool BindSiblings() override;
    // Outcome tests, the centre, the turn and the strikes.
    void Update(float fElapsed) override;
    int32_t OnMessage(SComponentMessage& message) override;
    // A change tells "OnSealRingSetEnabled" and shows or hides the rings.
    void SetEnabled(bool bEnabled) override;
    void SetVisible(bool bVisible) override;

    // Reads the AI blackboard's "SEALRING": the ring set and the outcome rules.
    void ApplySealRingParams();
    // The box that holds every ring around the centre.
    base::math::CBox GetBounds() const;
    // Whether the ring strikes the target between its previous and current positions.
    bool HitTest(const SSealRing& ring, const base::math::CVector3D& vTarget) const;
    // Replaces the rings by one of the sets.
    void BuildRingSet(ERingSet eSet);

    const TRingList& GetRings() const { return m_Rings; }
    TRingList& GetRings() { return m_Rings; }
    const base::math::CVector3D& GetCentre() const { return m_vCentre; }
    void SetCentre(const base::math::CVector3D& vCentre) { m_vCentre = vCentre; }
    const base::math::CVector3D& GetPrevTargetPos() const { return m_vPrevTargetPos; }
    void SetPrevTargetPos(const base::math::CVector3D& vPosition) { m_vPrevTargetPos = vPosition; }
    const base::global::CRntString& GetRingType() const { return m_sType; }
    float GetSuccessDist() const { return m_fSuccessDist; }
    float GetSuccessTime() const { return m_fSuccessTime; }
    float GetFailTime() const { return m_fFailTime; }
    bool GetFailIfNotCrazy() const { return m_bFailIfNotCrazy; }
    const base::global::CRntString& GetSuccessCallback() const { return m_sSuccessCallback; }
    const base::global::CRntString& GetFailCallback() const { return m_sFailCallback; }

private:
    void DestroyRingModels();
    // The six siblings, live or null.
    CModelUpdaterComponent* GetModelUpdater() const;
    CAttackComponent* GetAttack() const;
    CAIComponent* GetAI() const;
    CScriptComponent* GetScript() const;
    CAnimationComponent* GetAnimation() const;
    CLifeComponent* GetLife() const;
    // The success test; true while the target is near.
    bool UpdateSuccess(float fElapsed, CEntity* pTarget);
    // The two failure tests; true when the trap failed this frame.
    bool UpdateFailure(float fElapsed);
    void TurnRings(float fElapsed);
    void StrikeTarget(CEntity* pTarget);

    base::math::CVector3D m_vCentre;
    TRingList m_Rings;
    base::math::CVector3D m_vPrevTargetPos;
    base::global::CRntString m_sType;
    float m_fSuccessDist = -1.0f;
    float m_fSuccessTime = 0.0f;
    float m_fSuccessDelay = 0.3f;
    base::global::CRntString m_sSuccessCallback;
    float m_fFailTime = -1.0f;
    bool m_bFailIfNotCrazy = false;
    base::global::CRntString m_sFailCallback;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_Attack;
    base::global::CWeakPtr<CTypedObject> m_AI;
    base::global::CWeakPtr<CTypedObject> m_Script;
    base::global::CWeakPtr<CTypedObject> m_Animation;
    base::global::CWeakPtr<CTypedObject> m_Life;
};
