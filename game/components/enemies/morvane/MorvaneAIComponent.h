// CMorvaneAIComponent: the vampire lord's "AI". It throws his blood
// ("ThrowBlood"), taunts the dark hunter clone when the clone lets him
// ("PlayDarkVarenTaunt"), and resumes the fight in the stage the game
// blackboard saved ("MORVANE"/"stage") with the combat camera. The hunter
// clone of class "aivaren" is looked up lazily and kept until Reset or its
// death. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/component/AIComponent.h"

class CTauntComponent;

class CMorvaneAIComponent : public CAIComponent {
    DECLARE_TYPE(CMorvaneAIComponent, CAIComponent)

public:
    static constexpr const char* kStageSection = "MORVANE";
    static constexpr const char* kStageKey = "stage";
    static constexpr const char* kCloneClass = "aivaren";
    static constexpr const char* kBloodClass = "morvaneblood";
    // The blood's flight: players only, its life time and value.
    static constexpr uint32_t kBloodFactions = 1;
    static constexpr float kBloodLifeTime = 3.0f;
    static constexpr float kBloodValue = 20.0f;
    // The clone's seconds since its last preset change above which it may be taunted.
    static constexpr float kTauntWait = 4.0f;
    static constexpr const char* kCloneBusyAttack = "ATTACK_D";

    CMorvaneAIComponent();
    ~CMorvaneAIComponent() override;

    // The entity's AI component when it is the vampire lord's, else null.
    static CMorvaneAIComponent* Of(const CEntity* pEntity);

    // The base binding, then the TAUNT component.
    bool BindSiblings() override;
    // The base's, then a saved stage resumed.
    void BeginPlay() override;
    // The base's; the hunter clone is forgotten.
    void Reset() override;
    // The base's methods first; then "ThrowBlood" ("fff") and "PlayDarkVarenTaunt" ("ss").
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    // One blood projectile from his position along the direction (not normalised).
    void ThrowBlood(const base::math::CVector3D& vDirection);
    // The taunt on his taunt component, unless the named clone is grabbing, striking with
    // ATTACK_D or changed its preset within the last 4 seconds.
    void PlayDarkVarenTaunt(const base::global::CRntString& sEntity, const base::global::CRntString& sTaunt);
    // The first living entity of class "aivaren", cached; null when there is none.
    CEntity* FindHunterClone();
    CTauntComponent* GetTaunt() const;

    float m_fBloodSpeed = 1400.0f;

private:
    base::global::CWeakPtr<CTypedObject> m_Taunt;
    base::global::CWeakPtr<CEntity> m_HunterClone;
};
